// The window's accessible tree in process: WM_GETOBJECT, objects held while
// their control or window goes away, default actions and the WinEvents of
// changes. The view of another process is tests/e2e/installer_msaa_test.py.
#include <gtest/gtest.h>
#include <oleacc.h>

#include <string>
#include <vector>

#include "tests/window/window_fixtures.h"
#include "ui/controls/button_ui.h"
#include "ui/controls/container_ui.h"
#include "ui/controls/progress_ui.h"
#include "ui/core/manager_ui.h"

namespace SkinUI {
namespace {

using testing_support::CountNotifications;
using testing_support::PumpPending;
using testing_support::PumpUntil;
using testing_support::TestWindow;

// Seven controls in skin order. The ok button is named by its text, while close, tick and bar are
// named by their accname. The logo label has neither text nor accname, so only six accessible
// children are expected.
const wchar_t kSkin[] =
    L"<Window size=\"300,160\"><Container name=\"page\" bkcolor=\"#FFFFFFFF\">"
    L"<Button name=\"ok\" float=\"true\" pos=\"10,10,90,40\" text=\"好\" />"
    L"<Button name=\"close\" float=\"true\" pos=\"100,10,130,40\" accname=\"关闭\" />"
    L"<Option name=\"tick\" float=\"true\" pos=\"10,50,26,66\" accname=\"同意\" selected=\"true\" />"
    L"<Label name=\"tip\" float=\"true\" pos=\"10,80,200,100\" text=\"提示\" />"
    L"<Label name=\"logo\" float=\"true\" pos=\"210,80,290,100\" />"
    L"<Progress name=\"bar\" float=\"true\" pos=\"10,110,290,114\" value=\"0\" accname=\"进度\" />"
    L"<Button name=\"web\" float=\"true\" pos=\"10,120,90,140\" text=\"网站\" accrole=\"link\" />"
    L"</Container></Window>";

// Every IAccessible method takes the child as a VT_I4 VARIANT, and CHILDID_SELF addresses the
// object itself. A VT_I4 holds no resource, so the returned copy needs no VariantClear.
VARIANT Child(long id) {
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_I4;
    v.lVal = id;
    return v;
}

std::wstring NameOf(IAccessible* object, long id = CHILDID_SELF) {
    BSTR name = nullptr;
    if (FAILED(object->get_accName(Child(id), &name)) || name == nullptr) return L"<none>";
    std::wstring out = name;
    SysFreeString(name);
    return out;
}

// A failed call leaves the VARIANT empty and yields -1. With every bit set, a state check that
// expects a bit to be clear then fails.
long StateOf(IAccessible* object, long id = CHILDID_SELF) {
    VARIANT state;
    VariantInit(&state);
    object->get_accState(Child(id), &state);
    return state.vt == VT_I4 ? state.lVal : -1;
}

// Each test gets its own COM apartment and a freshly shown window, with root holding one reference
// to the window's client object.
class AccessibleWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        CoInitialize(nullptr);
        window = new TestWindow(kSkin);
        frame = window->Create();
        ASSERT_NE(frame, nullptr);
        // Shown without activation. The pump that follows lets the first paint run, and that paint
        // gives focus to the first tab stop.
        ShowWindow(frame, SW_SHOWNOACTIVATE);
        UpdateWindow(frame);
        PumpPending();
        // AccessibleObjectFromWindow takes the object id as a DWORD, so OBJID_CLIENT is cast here.
        ASSERT_EQ(AccessibleObjectFromWindow(frame, static_cast<DWORD>(OBJID_CLIENT), IID_IAccessible,
                                             reinterpret_cast<void**>(&root)),
                  S_OK);
    }
    void TearDown() override {
        // root stays null if SetUp stopped at an assertion. It is released before the window and
        // the COM apartment go away.
        if (root != nullptr) root->Release();
        // Some tests destroy the frame themselves, so this only destroys a window that still
        // exists.
        if (IsWindow(frame)) DestroyWindow(frame);
        // window is null when a test has deleted it already, and deleting null does nothing.
        delete window;
        CoUninitialize();
    }

    // The child objects in order (AccessibleChildren, through IEnumVARIANT).
    std::vector<IAccessible*> Children() {
        // The child count sizes the buffer, and only the got entries that AccessibleChildren
        // filled are read. Each entry is queried for IAccessible and then cleared, so every
        // returned pointer holds exactly one reference, which the caller must release.
        long count = 0;
        EXPECT_EQ(root->get_accChildCount(&count), S_OK);
        std::vector<VARIANT> items(count);
        long got = 0;
        EXPECT_EQ(AccessibleChildren(root, 0, count, items.data(), &got), S_OK);
        std::vector<IAccessible*> out;
        for (long i = 0; i < got; ++i) {
            EXPECT_EQ(items[i].vt, VT_DISPATCH);
            IAccessible* child = nullptr;
            if (items[i].vt == VT_DISPATCH)
                items[i].pdispVal->QueryInterface(IID_IAccessible, reinterpret_cast<void**>(&child));
            VariantClear(&items[i]);
            if (child != nullptr) out.push_back(child);
        }
        return out;
    }
    // Keeps the first child whose name matches and releases all the others. Returns null when no
    // child matches; otherwise the caller owns the reference.
    IAccessible* ChildNamed(const std::wstring& name) {
        IAccessible* found = nullptr;
        for (IAccessible* child : Children()) {
            if (found == nullptr && NameOf(child) == name) {
                found = child;
            } else {
                child->Release();
            }
        }
        return found;
    }

    TestWindow* window = nullptr;
    HWND frame = nullptr;
    IAccessible* root = nullptr;
};

TEST_F(AccessibleWindowTest, AnswersTheClientObjectIdSignOrZeroExtended) {
    // OBJID_CLIENT is negative, so on a 64-bit LPARAM the sign-extended and zero-extended forms
    // are different values. The window must recognise both.
    const LPARAM signExtended = static_cast<LPARAM>(static_cast<LONG>(OBJID_CLIENT));
    const LPARAM zeroExtended = static_cast<LPARAM>(static_cast<DWORD>(OBJID_CLIENT));
    for (LPARAM id : {signExtended, zeroExtended}) {
        const LRESULT answer = SendMessageW(frame, WM_GETOBJECT, 0xffffffff, id);
        // A positive answer is a reference marshalled by LresultFromObject. ObjectFromLresult must
        // be called with the same wParam to take it back.
        EXPECT_GT(answer, 0) << id;
        IAccessible* object = nullptr;
        // Taking the object back frees what LresultFromObject marshalled.
        EXPECT_EQ(ObjectFromLresult(answer, IID_IAccessible, 0xffffffff, reinterpret_cast<void**>(&object)), S_OK);
        if (object != nullptr) object->Release();
    }
    // Other objects (the frame, the caret, ...) are the system's.
    EXPECT_EQ(SendMessageW(frame, WM_GETOBJECT, 0, static_cast<LPARAM>(static_cast<LONG>(OBJID_CARET))), 0);
}

TEST_F(AccessibleWindowTest, ChildrenAreTheControlsAUserReadsOrOperates) {
    struct Expected {
        const wchar_t* name;
        long role;
        long state;
    };
    // Listed in skin order, without the logo. STATE_SYSTEM_FOCUSED is masked off below because the
    // first button holds focus.
    const Expected expected[] = {
        {L"好", ROLE_SYSTEM_PUSHBUTTON, STATE_SYSTEM_FOCUSABLE},
        {L"关闭", ROLE_SYSTEM_PUSHBUTTON, STATE_SYSTEM_FOCUSABLE},
        {L"同意", ROLE_SYSTEM_CHECKBUTTON, STATE_SYSTEM_FOCUSABLE | STATE_SYSTEM_CHECKED},
        {L"提示", ROLE_SYSTEM_STATICTEXT, STATE_SYSTEM_READONLY},
        {L"进度", ROLE_SYSTEM_PROGRESSBAR, STATE_SYSTEM_READONLY},
        {L"网站", ROLE_SYSTEM_LINK, STATE_SYSTEM_FOCUSABLE | STATE_SYSTEM_LINKED},
    };
    std::vector<IAccessible*> children = Children();
    ASSERT_EQ(children.size(), std::size(expected));  // the text-less logo label is left out
    for (size_t i = 0; i < children.size(); ++i) {
        EXPECT_EQ(NameOf(children[i]), expected[i].name) << i;
        VARIANT role;
        VariantInit(&role);
        EXPECT_EQ(children[i]->get_accRole(Child(CHILDID_SELF), &role), S_OK);
        EXPECT_EQ(role.lVal, expected[i].role) << i;
        // Focus went to the first tab stop at the first paint.
        EXPECT_EQ(StateOf(children[i]) & ~STATE_SYSTEM_FOCUSED, expected[i].state) << i;
        children[i]->Release();
    }
    // Positions name the same children as the objects do.
    EXPECT_EQ(NameOf(root, 1), L"好");
    EXPECT_EQ(NameOf(root, 3), L"同意");

    long left, top, width, height;
    IAccessible* ok = ChildNamed(L"好");
    ASSERT_NE(ok, nullptr);
    // accLocation reports screen coordinates. They are the client origin plus pos "10,10,90,40",
    // which gives an offset of 10,10 and a size of 80x30.
    ASSERT_EQ(ok->accLocation(&left, &top, &width, &height, Child(CHILDID_SELF)), S_OK);
    POINT origin = {0, 0};
    ClientToScreen(frame, &origin);
    EXPECT_EQ(left, origin.x + 10);
    EXPECT_EQ(top, origin.y + 10);
    EXPECT_EQ(width, 80);
    EXPECT_EQ(height, 30);
    ok->Release();

    window->Find(L"ok")->SetVisible(false);
    window->Find(L"tick")->SetEnabled(false);
    // States are read through root by child id after the change. The hidden button reports
    // INVISIBLE, and the disabled option reports UNAVAILABLE and is no longer FOCUSABLE.
    EXPECT_EQ(StateOf(root, 1) & STATE_SYSTEM_INVISIBLE, STATE_SYSTEM_INVISIBLE);
    EXPECT_EQ(StateOf(root, 3) & (STATE_SYSTEM_UNAVAILABLE | STATE_SYSTEM_FOCUSABLE), STATE_SYSTEM_UNAVAILABLE);
}

TEST_F(AccessibleWindowTest, DefaultActionIsAClickRunOnTheWindowsOwnTurn) {
    IAccessible* ok = ChildNamed(L"好");
    IAccessible* tick = ChildNamed(L"同意");
    ASSERT_TRUE(ok != nullptr && tick != nullptr);
    BSTR action = nullptr;
    ASSERT_EQ(tick->get_accDefaultAction(Child(CHILDID_SELF), &action), S_OK);
    // The option starts selected, so its default action is to uncheck it.
    EXPECT_STREQ(action, L"取消选中");
    SysFreeString(action);

    EXPECT_EQ(ok->accDoDefaultAction(Child(CHILDID_SELF)), S_OK);
    // Posted: the client does not wait for what the click starts.
    EXPECT_EQ(CountNotifications(*window, L"click"), 0);
    // The click is delivered only once the message loop runs, so the test pumps until exactly one
    // click notification arrives.
    EXPECT_TRUE(PumpUntil([&] { return CountNotifications(*window, L"click") == 1; }));
    EXPECT_EQ(window->notifications.back().sender, L"ok");

    EXPECT_EQ(tick->accDoDefaultAction(Child(CHILDID_SELF)), S_OK);
    EXPECT_TRUE(PumpUntil([&] { return CountNotifications(*window, L"selectchanged") == 1; }));
    // The default action deselected the option: selectchanged was raised and CHECKED is now clear.
    EXPECT_EQ(StateOf(tick) & STATE_SYSTEM_CHECKED, 0);

    window->Find(L"ok")->SetEnabled(false);
    // A disabled button refuses its default action with E_FAIL, and a label, which has no default
    // action, answers DISP_E_MEMBERNOTFOUND.
    EXPECT_EQ(ok->accDoDefaultAction(Child(CHILDID_SELF)), E_FAIL);
    IAccessible* tip = ChildNamed(L"提示");
    ASSERT_NE(tip, nullptr);
    EXPECT_EQ(tip->accDoDefaultAction(Child(CHILDID_SELF)), DISP_E_MEMBERNOTFOUND);
    tip->Release();
    ok->Release();
    tick->Release();
}

TEST_F(AccessibleWindowTest, ObjectsOfADeletedControlOrWindowAnswerDisconnected) {
    IAccessible* ok = ChildNamed(L"好");
    ASSERT_NE(ok, nullptr);
    // Removal goes through the container interface of the page control.
    auto* page = static_cast<CContainerUI*>(window->Find(L"page")->InterfaceFor(L"Container"));
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(page->Remove(window->Find(L"ok")));
    PumpPending();  // a delayed deletion happens now

    BSTR name = nullptr;
    // Once its control is deleted, every call on the held object answers CO_E_OBJNOTCONNECTED and
    // writes no name.
    EXPECT_EQ(ok->get_accName(Child(CHILDID_SELF), &name), CO_E_OBJNOTCONNECTED);
    EXPECT_EQ(name, nullptr);
    long left, top, width, height;
    EXPECT_EQ(ok->accLocation(&left, &top, &width, &height, Child(CHILDID_SELF)), CO_E_OBJNOTCONNECTED);
    EXPECT_EQ(ok->accDoDefaultAction(Child(CHILDID_SELF)), CO_E_OBJNOTCONNECTED);
    VARIANT state;
    VariantInit(&state);
    EXPECT_EQ(ok->get_accState(Child(CHILDID_SELF), &state), CO_E_OBJNOTCONNECTED);

    // A new control, maybe where the old one was, is a new child.
    auto* again = new CButtonUI;
    // The new button is named by its text. Adding it does not reconnect the old object, which
    // still answers disconnected.
    again->SetText(L"又一个");
    page->Add(again);
    EXPECT_EQ(ok->get_accName(Child(CHILDID_SELF), &name), CO_E_OBJNOTCONNECTED);
    IAccessible* fresh = ChildNamed(L"又一个");
    ASSERT_NE(fresh, nullptr);

    // Destroying the frame disconnects root and every child object that is still held.
    DestroyWindow(frame);
    long count = -1;
    EXPECT_EQ(root->get_accChildCount(&count), CO_E_OBJNOTCONNECTED);
    EXPECT_EQ(fresh->get_accName(Child(CHILDID_SELF), &name), CO_E_OBJNOTCONNECTED);
    EXPECT_EQ(root->get_accName(Child(CHILDID_SELF), &name), CO_E_OBJNOTCONNECTED);
    delete window;  // the manager and its tree go; the objects still answer
    window = nullptr;
    // The objects outlive the manager and its tree, so calling and releasing them after the delete
    // must not touch the freed controls.
    EXPECT_EQ(fresh->get_accName(Child(CHILDID_SELF), &name), CO_E_OBJNOTCONNECTED);
    fresh->Release();
    ok->Release();
}

// A snapshot of name, state and value taken inside the callback, so the checks see each object as
// it was when its event was raised.
struct SeenEvent {
    DWORD event;
    std::wstring name;
    long state;
    std::wstring value;
};
// The hook callback receives no context pointer, so the recording and the window to watch are kept
// in globals.
std::vector<SeenEvent> g_seen;
HWND g_hooked = nullptr;

void CALLBACK Record(HWINEVENTHOOK, DWORD event, HWND window, LONG object, LONG child, DWORD, DWORD) {
    // Only events about a child of the watched window's client object are recorded; events about
    // the object itself are skipped.
    if (window != g_hooked || object != OBJID_CLIENT || child == CHILDID_SELF) return;
    IAccessible* target = nullptr;
    VARIANT id;
    VariantInit(&id);
    if (FAILED(AccessibleObjectFromEvent(window, object, child, &target, &id))) return;
    // AccessibleObjectFromEvent returns the parent object together with the child id, and both are
    // used to read the child's name and state.
    SeenEvent seen{event, NameOf(target, id.lVal), StateOf(target, id.lVal), L""};
    BSTR value = nullptr;
    // The value is copied only when the call succeeds with a string, and SysFreeString accepts the
    // null left by a failed call.
    if (SUCCEEDED(target->get_accValue(id, &value)) && value != nullptr) seen.value = value;
    SysFreeString(value);
    target->Release();
    g_seen.push_back(seen);
}

bool Seen(DWORD event, const wchar_t* name) {
    for (const SeenEvent& e : g_seen) {
        if (e.event == event && e.name == name) return true;
    }
    return false;
}

// Records the window's events in g_seen from now on.
HWINEVENTHOOK HookEventsOf(HWND frame) {
    // Clears earlier records before hooking. EVENT_OBJECT_SHOW through EVENT_OBJECT_VALUECHANGE
    // covers show, hide, focus, state, name and value changes. The hook is limited to this
    // process, and out of context its callbacks run while this thread pumps messages.
    g_seen.clear();
    g_hooked = frame;
    return SetWinEventHook(EVENT_OBJECT_SHOW, EVENT_OBJECT_VALUECHANGE, nullptr, Record,
                           GetCurrentProcessId(), 0, WINEVENT_OUTOFCONTEXT);
}

TEST_F(AccessibleWindowTest, ChangesRaiseWinEvents) {
    HWINEVENTHOOK hook = HookEventsOf(frame);
    ASSERT_NE(hook, nullptr);
    // The window takes the keyboard: the first tab stop is announced.
    SetFocus(frame);
    // This first focus event comes from giving the window the keyboard. Clearing afterwards leaves
    // only the events of the changes that follow.
    ASSERT_TRUE(PumpUntil([&] { return Seen(EVENT_OBJECT_FOCUS, L"好"); }));
    g_seen.clear();
    CManagerUI& manager = window->Manager();
    manager.FocusControl(window->Find(L"web"));
    static_cast<COptionUI*>(window->Find(L"tick")->InterfaceFor(L"Option"))->Select(false);
    window->Find(L"tip")->SetText(L"正在下载");
    static_cast<CProgressUI*>(window->Find(L"bar")->InterfaceFor(L"Progress"))->SetValue(40);
    window->Find(L"close")->SetVisible(false);
    // Hiding the close button is the last change made, so the test pumps until its HIDE event
    // arrives and then checks the earlier events among the records.
    EXPECT_TRUE(PumpUntil([&] { return Seen(EVENT_OBJECT_HIDE, L"关闭"); }));
    UnhookWinEvent(hook);
    ASSERT_TRUE(Seen(EVENT_OBJECT_FOCUS, L"网站"));
    EXPECT_TRUE(Seen(EVENT_OBJECT_STATECHANGE, L"同意"));
    // The name change is recorded under the label's new text, since the name is read when the
    // event arrives.
    EXPECT_TRUE(Seen(EVENT_OBJECT_NAMECHANGE, L"正在下载"));
    bool valueSeen = false;
    for (const SeenEvent& e : g_seen) {
        if (e.event == EVENT_OBJECT_FOCUS) {
            EXPECT_NE(e.state & STATE_SYSTEM_FOCUSED, 0);
        }
        if (e.event == EVENT_OBJECT_STATECHANGE) {
            EXPECT_EQ(e.state & STATE_SYSTEM_CHECKED, 0);
        }
        // The progress value is read as "40%" after SetValue(40).
        if (e.event == EVENT_OBJECT_VALUECHANGE) valueSeen = valueSeen || e.value == L"40%";
    }
    EXPECT_TRUE(valueSeen);
}

// A control focused while the user works in another program (立即使用
// appearing at the end of an install) must not pull the reader away; it is
// announced when the window gets the keyboard.
TEST_F(AccessibleWindowTest, FocusIsAnnouncedOnlyWhileTheWindowHasTheKeyboard) {
    HWINEVENTHOOK hook = HookEventsOf(frame);
    ASSERT_NE(hook, nullptr);
    // Takes the keyboard away from the frame, so the control focused next gets no focus event.
    SetFocus(nullptr);
    ASSERT_NE(GetFocus(), frame);
    CManagerUI& manager = window->Manager();
    manager.FocusControl(window->Find(L"web"));
    // Raised after the focus change: once it arrives, a focus event would have.
    window->Find(L"tip")->SetText(L"安装成功");
    EXPECT_TRUE(PumpUntil([&] { return Seen(EVENT_OBJECT_NAMECHANGE, L"安装成功"); }));
    EXPECT_FALSE(Seen(EVENT_OBJECT_FOCUS, L"网站"));

    SetFocus(frame);
    // Giving the window the keyboard announces the control that was focused while it lacked it.
    // After that, a focus change is announced directly.
    EXPECT_TRUE(PumpUntil([&] { return Seen(EVENT_OBJECT_FOCUS, L"网站"); }));
    manager.FocusControl(window->Find(L"ok"));
    EXPECT_TRUE(PumpUntil([&] { return Seen(EVENT_OBJECT_FOCUS, L"好"); }));
    UnhookWinEvent(hook);
}

TEST_F(AccessibleWindowTest, SelectGivesTheFocusOnlyToWhatCanTakeIt) {
    CManagerUI& manager = window->Manager();
    IAccessible* web = ChildNamed(L"网站");
    ASSERT_NE(web, nullptr);
    // SELFLAG_TAKEFOCUS moves the manager's focus to the control, and the object then reports
    // FOCUSED.
    EXPECT_EQ(web->accSelect(SELFLAG_TAKEFOCUS, Child(CHILDID_SELF)), S_OK);
    EXPECT_EQ(manager.FocusedControl(), window->Find(L"web"));
    EXPECT_NE(StateOf(web) & STATE_SYSTEM_FOCUSED, 0);
    web->Release();

    // Text and the bar are read, not operated; a disabled button waits.
    window->Find(L"ok")->SetEnabled(false);
    // The label and the progress bar cannot take focus, and neither can the button now that it is
    // disabled. Each one answers E_FAIL, focus stays on web, and none of them reports FOCUSED.
    for (const wchar_t* name : {L"提示", L"进度", L"好"}) {
        IAccessible* object = ChildNamed(name);
        ASSERT_NE(object, nullptr) << name;
        EXPECT_EQ(object->accSelect(SELFLAG_TAKEFOCUS, Child(CHILDID_SELF)), E_FAIL) << name;
        EXPECT_EQ(manager.FocusedControl(), window->Find(L"web")) << name;
        EXPECT_EQ(StateOf(object) & STATE_SYSTEM_FOCUSED, 0) << name;
        object->Release();
    }
}

}  // namespace
}  // namespace SkinUI
