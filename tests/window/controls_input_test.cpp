// The controls in a real window, driven by real input: SendInput goes through
// the system's input queue (cursor position, hit testing, capture, focus and
// key state), as a user's mouse and keyboard would.
#include <gtest/gtest.h>

#include <string>

#include "tests/window/window_fixtures.h"
#include "ui/controls/button_ui.h"
#include "ui/core/manager_ui.h"

namespace SkinUI {
namespace {

using testing_support::CenterOf;
using testing_support::CountNotifications;
using testing_support::PumpUntil;
using testing_support::TestWindow;

const wchar_t kSkin[] =
    L"<Window size=\"300,120\"><Container bkcolor=\"#FFFFFFFF\">"
    L"<Button name=\"ok\" float=\"true\" pos=\"10,10,90,40\" text=\"OK\" />"
    L"<Button name=\"skip\" float=\"true\" pos=\"100,10,180,40\" keyboard=\"false\" />"
    L"<Button name=\"next\" float=\"true\" pos=\"190,10,270,40\" tooltip=\"next tip\" />"
    L"<Option name=\"tick\" float=\"true\" pos=\"10,60,90,90\" />"
    L"<Option name=\"g1\" float=\"true\" pos=\"100,60,180,90\" group=\"g\" selected=\"true\" />"
    L"<Option name=\"g2\" float=\"true\" pos=\"190,60,270,90\" group=\"g\" />"
    L"</Container></Window>";

class ControlsInput : public ::testing::Test {
protected:
    void SetUp() override {
        frame = ShowInFront(window, kLeft, kTop);
        ASSERT_NE(frame, nullptr);
    }
    // The window shown at (x, y) in front, so it gets the input.
    static HWND ShowInFront(TestWindow& w, int x, int y) {
        HWND shown = w.Create(nullptr, x, y);
        if (shown == nullptr) return nullptr;
        ShowWindow(shown, SW_SHOW);
        SetForegroundWindow(shown);
        UpdateWindow(shown);
        PumpUntil([&] { return GetForegroundWindow() == shown; }, 3000);
        return shown;
    }
    void TearDown() override {
        Release();
        // The pointer leaves no window under it for the tests that follow.
        MoveToScreen(GetSystemMetrics(SM_CXSCREEN) - 2, GetSystemMetrics(SM_CYSCREEN) - 2);
        DestroyWindow(frame);
    }

    // Input at client coordinates of the window.
    void MoveTo(int x, int y) {
        POINT screen = {x, y};
        ClientToScreen(frame, &screen);
        MoveToScreen(screen.x, screen.y);
    }
    void MoveToScreen(int x, int y) {
        const int w = GetSystemMetrics(SM_CXSCREEN), h = GetSystemMetrics(SM_CYSCREEN);
        INPUT input = {};
        input.type = INPUT_MOUSE;
        input.mi.dx = (x * 65536 + w - 1) / w;
        input.mi.dy = (y * 65536 + h - 1) / h;
        input.mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
        SendInput(1, &input, sizeof(input));
        Settle();
    }
    void Button(bool down) {
        INPUT input = {};
        input.type = INPUT_MOUSE;
        input.mi.dwFlags = down ? MOUSEEVENTF_LEFTDOWN : MOUSEEVENTF_LEFTUP;
        SendInput(1, &input, sizeof(input));
        pressed = down;
        Settle();
    }
    void ClickAt(POINT p) {
        MoveTo(p.x, p.y);
        Button(true);
        Button(false);
    }
    void Key(WORD vk) {
        INPUT keys[2] = {};
        keys[0].type = keys[1].type = INPUT_KEYBOARD;
        keys[0].ki.wVk = keys[1].ki.wVk = vk;
        keys[1].ki.dwFlags = KEYEVENTF_KEYUP;
        SendInput(2, keys, sizeof(INPUT));
        Settle();
    }
    void Release() {
        if (pressed) Button(false);
    }
    // Lets the input arrive and be handled.
    void Settle() {
        const DWORD until = GetTickCount() + 60;
        PumpUntil([&] { return GetTickCount() >= until; }, 1000);
    }
    int Count(const wchar_t* type, const wchar_t* sender) { return CountIn(window, type, sender); }
    static int CountIn(const TestWindow& w, const wchar_t* type, const wchar_t* sender) {
        int n = 0;
        for (const auto& r : w.notifications) n += r.type == type && r.sender == sender ? 1 : 0;
        return n;
    }
    CButtonUI* Btn(const wchar_t* name) { return static_cast<CButtonUI*>(window.Find(name)); }
    COptionUI* Opt(const wchar_t* name) { return static_cast<COptionUI*>(window.Find(name)); }

    static constexpr int kLeft = 50;
    static constexpr int kTop = 50;
    TestWindow window{kSkin};
    HWND frame = nullptr;
    bool pressed = false;
};

TEST_F(ControlsInput, ClickHotPushedAndReleaseOutside) {
    const POINT ok = CenterOf(Btn(L"ok"));
    MoveTo(ok.x, ok.y);
    EXPECT_TRUE(PumpUntil([&] { return (Btn(L"ok")->State() & CButtonUI::kHot) != 0; }, 2000));
    Button(true);
    EXPECT_EQ(Btn(L"ok")->State() & (CButtonUI::kPushed | CButtonUI::kCaptured),
              CButtonUI::kPushed | CButtonUI::kCaptured);
    // Out of the button (still inside the window), then out of the window.
    MoveTo(150, 100);
    EXPECT_EQ(Btn(L"ok")->State() & CButtonUI::kPushed, 0u);
    MoveTo(400, 300);
    Button(false);
    EXPECT_EQ(Count(L"click", L"ok"), 0);
    EXPECT_EQ(Btn(L"ok")->State() & (CButtonUI::kPushed | CButtonUI::kCaptured), 0u);

    // Down, out and back in: the release inside clicks.
    MoveTo(ok.x, ok.y);
    Button(true);
    MoveTo(150, 100);
    MoveTo(ok.x, ok.y);
    EXPECT_NE(Btn(L"ok")->State() & CButtonUI::kPushed, 0u);
    Button(false);
    EXPECT_EQ(Count(L"click", L"ok"), 1);
    EXPECT_GE(Count(L"mouseenter", L"ok"), 1);
}

TEST_F(ControlsInput, HoverEndsWhenThePointerLeavesTheWindowAfterATooltip) {
    CManagerUI* manager = Btn(L"next")->Manager();
    const POINT next = CenterOf(Btn(L"next"));
    MoveTo(next.x, next.y);
    // Resting past the hover delay shows the tooltip (which turns tracking off).
    ASSERT_TRUE(PumpUntil(
        [&] { return manager->TooltipWindow() != nullptr && IsWindowVisible(manager->TooltipWindow()); },
        3000));
    EXPECT_NE(Btn(L"next")->State() & CButtonUI::kHot, 0u);
    // Out of the window, far off: Wine turns a move to just past an edge
    // into a move onto the edge, which would end the hover by itself; only
    // the leave may end it here.
    MoveToScreen(GetSystemMetrics(SM_CXSCREEN) - 2, GetSystemMetrics(SM_CYSCREEN) - 2);
    EXPECT_TRUE(PumpUntil([&] { return (Btn(L"next")->State() & CButtonUI::kHot) == 0; }, 2000));
    EXPECT_EQ(Count(L"mouseleave", L"next"), 1);
    EXPECT_FALSE(IsWindowVisible(manager->TooltipWindow()));
}

TEST_F(ControlsInput, EscapeWhileAButtonIsHeldClosesWithoutAClick) {
    const POINT ok = CenterOf(Btn(L"ok"));
    MoveTo(ok.x, ok.y);
    Button(true);
    ASSERT_NE(Btn(L"ok")->State() & CButtonUI::kPushed, 0u);
    Key(VK_ESCAPE);
    EXPECT_TRUE(PumpUntil([&] { return !IsWindow(frame); }, 2000));
    Button(false);
    EXPECT_EQ(Count(L"click", L"ok"), 0);
}

TEST_F(ControlsInput, LosingTheCaptureMidPressReleasesTheButtonAndTheCursor) {
    CManagerUI* manager = Btn(L"ok")->Manager();
    const POINT ok = CenterOf(Btn(L"ok"));
    MoveTo(ok.x, ok.y);
    Button(true);
    ASSERT_EQ(GetCapture(), frame);
    // What the system sends when a menu or Alt+Tab interrupts the press.
    SendMessageW(frame, WM_CANCELMODE, 0, 0);
    EXPECT_NE(GetCapture(), frame);
    EXPECT_FALSE(manager->HasCapture());
    EXPECT_EQ(Btn(L"ok")->State() & (CButtonUI::kPushed | CButtonUI::kCaptured), 0u);
    // Off the button the cursor follows the pointer again (the window's
    // arrow), and back over it the button does not show pushed.
    MoveTo(150, 100);
    EXPECT_EQ(GetCursor(), LoadCursorW(nullptr, IDC_ARROW));
    MoveTo(ok.x, ok.y);
    EXPECT_EQ(GetCursor(), LoadCursorW(nullptr, IDC_HAND));
    EXPECT_EQ(Btn(L"ok")->State() & CButtonUI::kPushed, 0u);
    Button(false);
    EXPECT_EQ(Count(L"click", L"ok"), 0);
    // The next press and release clicks as usual.
    Button(true);
    Button(false);
    EXPECT_EQ(Count(L"click", L"ok"), 1);
}

TEST_F(ControlsInput, CheckBoxInTheCaptionBandTogglesInsteadOfDragging) {
    TestWindow captioned(
        L"<Window size=\"200,80\" caption=\"0,0,0,40\"><Container bkcolor=\"#FFFFFFFF\">"
        L"<CheckBox name=\"check\" float=\"true\" pos=\"10,10,90,30\" />"
        L"<Label name=\"title\" float=\"true\" pos=\"100,10,190,30\" />"
        L"</Container></Window>");
    HWND other = ShowInFront(captioned, 420, 300);
    ASSERT_NE(other, nullptr);
    auto* check = static_cast<COptionUI*>(captioned.Find(L"check"));
    POINT p = CenterOf(check);
    ClientToScreen(other, &p);
    POINT label = CenterOf(captioned.Find(L"title"));
    ClientToScreen(other, &label);
    EXPECT_EQ(SendMessageW(other, WM_NCHITTEST, 0, MAKELPARAM(label.x, label.y)), HTCAPTION);
    // Checked before clicking: with the band's answer a real click would
    // start the system's move loop.
    ASSERT_EQ(SendMessageW(other, WM_NCHITTEST, 0, MAKELPARAM(p.x, p.y)), HTCLIENT);
    RECT before;
    GetWindowRect(other, &before);
    MoveToScreen(p.x, p.y);
    Button(true);
    Button(false);
    EXPECT_TRUE(check->IsSelected());
    RECT after;
    GetWindowRect(other, &after);
    EXPECT_EQ(after.left, before.left);
    EXPECT_EQ(after.top, before.top);
    DestroyWindow(other);
}

// The window handles the second press of a double-click only after the first
// click's work kept it busy past the double-click time, as on a loaded
// machine: the system still pairs the presses by when they were made.
TEST_F(ControlsInput, ADoubleClickHandledLateIsStillOneClick) {
    TestWindow busy(
        L"<Window size=\"200,80\"><Container bkcolor=\"#FFFFFFFF\">"
        L"<Button name=\"install\" float=\"true\" pos=\"10,10,110,50\" />"
        L"<Button name=\"cancel\" float=\"true\" pos=\"10,10,110,50\" visible=\"false\" />"
        L"<Button name=\"plain\" float=\"true\" pos=\"120,10,190,50\" />"
        L"</Container></Window>");
    HWND other = ShowInFront(busy, 420, 300);
    ASSERT_NE(other, nullptr);
    auto clicks = [&](const wchar_t* name) { return CountIn(busy, L"click", name); };
    auto pressAndReleaseLate = [&] {
        INPUT input[2] = {};
        input[0].type = input[1].type = INPUT_MOUSE;
        input[0].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
        input[1].mi.dwFlags = MOUSEEVENTF_LEFTUP;
        SendInput(2, input, sizeof(INPUT));
        Sleep(GetDoubleClickTime() + 200);
        Settle();
    };

    // The first click puts cancel where install was, under the pointer.
    POINT p = CenterOf(busy.Find(L"install"));
    ClientToScreen(other, &p);
    MoveToScreen(p.x, p.y);
    Button(true);
    Button(false);
    ASSERT_EQ(clicks(L"install"), 1);
    busy.Find(L"install")->SetVisible(false);
    busy.Find(L"cancel")->SetVisible(true);
    UpdateWindow(other);  // laid out where install was
    pressAndReleaseLate();
    EXPECT_EQ(clicks(L"cancel"), 0);

    // Both presses on one button: the second adds no click.
    p = CenterOf(busy.Find(L"plain"));
    ClientToScreen(other, &p);
    Sleep(GetDoubleClickTime());
    MoveToScreen(p.x, p.y);
    Button(true);
    Button(false);
    pressAndReleaseLate();
    EXPECT_EQ(clicks(L"plain"), 1);

    // A click made after the double-click time is a click again.
    Sleep(GetDoubleClickTime());
    Button(true);
    Button(false);
    EXPECT_EQ(clicks(L"plain"), 2);
    DestroyWindow(other);
}

TEST_F(ControlsInput, OptionsToggleAndGroupsSelectOne) {
    ClickAt(CenterOf(Opt(L"tick")));
    EXPECT_TRUE(Opt(L"tick")->IsSelected());
    // A second click within the double-click time is the second half of a
    // double-click, which does what one click does.
    ClickAt(CenterOf(Opt(L"tick")));
    EXPECT_TRUE(Opt(L"tick")->IsSelected());
    Sleep(GetDoubleClickTime());
    ClickAt(CenterOf(Opt(L"tick")));
    EXPECT_FALSE(Opt(L"tick")->IsSelected());
    EXPECT_EQ(Count(L"selectchanged", L"tick"), 2);

    EXPECT_TRUE(Opt(L"g1")->IsSelected());
    ClickAt(CenterOf(Opt(L"g2")));
    EXPECT_FALSE(Opt(L"g1")->IsSelected());
    EXPECT_TRUE(Opt(L"g2")->IsSelected());
    Sleep(GetDoubleClickTime());
    ClickAt(CenterOf(Opt(L"g2")));
    EXPECT_TRUE(Opt(L"g2")->IsSelected());
    EXPECT_EQ(Count(L"click", L"g2"), 2);
    EXPECT_EQ(Count(L"selectchanged", L"g2"), 1);
    EXPECT_EQ(Count(L"selectchanged", L"g1"), 0);
}

TEST_F(ControlsInput, TabSkipsTheButtonWithoutKeyboardAndSpaceClicks) {
    CManagerUI* manager = Btn(L"ok")->Manager();
    ASSERT_NE(manager, nullptr);
    // Tab through the controls and note which ones took focus.
    std::wstring visited;
    for (int i = 0; i < 6; ++i) {
        Key(VK_TAB);
        CControlUI* focused = manager->FocusedControl();
        visited += focused != nullptr ? std::wstring(focused->GetName().Data()) + L" " : L"- ";
    }
    EXPECT_EQ(visited.find(L"skip"), std::wstring::npos) << std::string(visited.begin(), visited.end());
    EXPECT_NE(visited.find(L"ok"), std::wstring::npos) << std::string(visited.begin(), visited.end());

    Btn(L"next")->TakeFocus();
    Key(VK_SPACE);
    Key(VK_RETURN);
    EXPECT_EQ(Count(L"click", L"next"), 2);
    Btn(L"skip")->TakeFocus();
    Key(VK_SPACE);
    EXPECT_EQ(Count(L"click", L"skip"), 0);
}

}  // namespace
}  // namespace SkinUI
