/*
 * Implements the COM side of accessibility. AccessibleNode answers IAccessible either for the
 * window's client area (id 0) or for one control. Each call first runs Target, which resolves the
 * control through the shared AccessibleTree, and then derives names, roles, states and actions
 * from the tree's facts and the model's functions. The root node also hands out a ChildEnum, which
 * holds a snapshot of child ids and builds a fresh node per item. Nodes and enumerators share
 * reference counting through ComObject, and every node or VARIANT handed to a client carries the
 * one reference its creator made.
 */
#include "ui/core/accessibility/accessible_node.h"

#include <string>
#include <utility>
#include <vector>

#include "ui/controls/control_ui.h"
#include "ui/controls/progress_ui.h"
#include "ui/controls/button_ui.h"
#include "ui/core/manager_ui.h"

namespace SkinUI {

namespace {

// These checks let the casts in get_accRole and get_accState pass the enum values to clients
// unchanged; a build fails if an enum value ever drifts from its oleacc constant.
static_assert(static_cast<long>(AccessibleRole::PushButton) == ROLE_SYSTEM_PUSHBUTTON);
static_assert(static_cast<long>(AccessibleRole::CheckButton) == ROLE_SYSTEM_CHECKBUTTON);
static_assert(static_cast<long>(AccessibleRole::RadioButton) == ROLE_SYSTEM_RADIOBUTTON);
static_assert(static_cast<long>(AccessibleRole::StaticText) == ROLE_SYSTEM_STATICTEXT);
static_assert(static_cast<long>(AccessibleRole::Link) == ROLE_SYSTEM_LINK);
static_assert(static_cast<long>(AccessibleRole::ProgressBar) == ROLE_SYSTEM_PROGRESSBAR);
static_assert(static_cast<long>(AccessibleRole::Graphic) == ROLE_SYSTEM_GRAPHIC);
static_assert(static_cast<long>(AccessibleRole::Client) == ROLE_SYSTEM_CLIENT);
static_assert(AccessibleState::Unavailable == STATE_SYSTEM_UNAVAILABLE);
static_assert(AccessibleState::Focused == STATE_SYSTEM_FOCUSED);
static_assert(AccessibleState::Pressed == STATE_SYSTEM_PRESSED);
static_assert(AccessibleState::Checked == STATE_SYSTEM_CHECKED);
static_assert(AccessibleState::ReadOnly == STATE_SYSTEM_READONLY);
static_assert(AccessibleState::HotTracked == STATE_SYSTEM_HOTTRACKED);
static_assert(AccessibleState::Invisible == STATE_SYSTEM_INVISIBLE);
static_assert(AccessibleState::Focusable == STATE_SYSTEM_FOCUSABLE);
static_assert(AccessibleState::Linked == STATE_SYSTEM_LINKED);

// An empty text gives S_FALSE with a null BSTR rather than an empty string. SysAllocStringLen
// copies exactly text.size() characters.
HRESULT ReturnText(const std::wstring& text, BSTR* out) {
    if (out == nullptr) return E_POINTER;
    *out = nullptr;
    if (text.empty()) return S_FALSE;
    *out = SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
    return *out != nullptr ? S_OK : E_OUTOFMEMORY;
}

// The VARIANT takes over the node's single reference from NewAccessibleNode, so the caller must
// not Release the node separately.
void SetDispatch(VARIANT* out, IAccessible* node) {
    out->vt = VT_DISPATCH;
    out->pdispVal = node;  // IAccessible is an IDispatch
}

// Shared reference counting and IDispatch for the two classes below.
template <typename Interface>
class ComObject : public Interface {
public:
    // The destructor is virtual so that the delete in Release runs the derived destructor, which
    // drops the tree_ reference.
    virtual ~ComObject() = default;
    ULONG STDMETHODCALLTYPE AddRef() override { return static_cast<ULONG>(InterlockedIncrement(&refs_)); }
    ULONG STDMETHODCALLTYPE Release() override {
        const LONG left = InterlockedDecrement(&refs_);
        if (left == 0) delete this;
        return static_cast<ULONG>(left);
    }

private:
    // Counting starts at 1 because the creator holds the first reference. This is why
    // QueryInterface hands a new ChildEnum out without calling AddRef.
    LONG refs_ = 1;
};

// Enumerates a fixed list of unique ids taken when it was created. at_ is the next index to hand
// out, and Clone copies that position.
class ChildEnum final : public ComObject<IEnumVARIANT> {
public:
    ChildEnum(std::shared_ptr<AccessibleTree> tree, std::vector<long> ids, size_t at = 0)
        : tree_(std::move(tree)), ids_(std::move(ids)), at_(at) {}

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** out) override {
        if (out == nullptr) return E_POINTER;
        if (riid == __uuidof(IUnknown) || riid == __uuidof(IEnumVARIANT)) {
            *out = static_cast<IEnumVARIANT*>(this);
            AddRef();
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    // Each item is a new node built with NewAccessibleNode. For example, with 3 ids left and count
    // 5, three items are filled, fetched is 3, and the call returns S_FALSE.
    HRESULT STDMETHODCALLTYPE Next(ULONG count, VARIANT* items, ULONG* fetched) override {
        if (items == nullptr) return E_POINTER;
        ULONG n = 0;
        for (; n < count && at_ < ids_.size(); ++n, ++at_) {
            VariantInit(&items[n]);
            SetDispatch(&items[n], NewAccessibleNode(tree_, ids_[at_]));
        }
        if (fetched != nullptr) *fetched = n;
        return n == count ? S_OK : S_FALSE;
    }
    // The skip is clamped at the end of the list. Asking for more than remain moves to the end and
    // returns S_FALSE.
    HRESULT STDMETHODCALLTYPE Skip(ULONG count) override {
        const size_t left = ids_.size() - at_;
        at_ += count < left ? count : left;
        return count <= left ? S_OK : S_FALSE;
    }
    HRESULT STDMETHODCALLTYPE Reset() override {
        at_ = 0;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE Clone(IEnumVARIANT** out) override {
        if (out == nullptr) return E_POINTER;
        *out = new ChildEnum(tree_, ids_, at_);
        return S_OK;
    }

private:
    std::shared_ptr<AccessibleTree> tree_;
    std::vector<long> ids_;
    size_t at_;
};

class AccessibleNode final : public ComObject<IAccessible> {
public:
    AccessibleNode(std::shared_ptr<AccessibleTree> tree, long id) : tree_(std::move(tree)), id_(id) {}

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** out) override {
        if (out == nullptr) return E_POINTER;
        *out = nullptr;
        // Only the root of an attached tree offers IEnumVARIANT. Control nodes have no children in
        // this flat model.
        if (riid == __uuidof(IUnknown) || riid == __uuidof(IDispatch) || riid == __uuidof(IAccessible)) {
            *out = static_cast<IAccessible*>(this);
        } else if (riid == __uuidof(IEnumVARIANT) && id_ == 0 && tree_->Manager() != nullptr) {
            // A fresh enumerator of the children as they are now.
            std::vector<long> ids;
            // Ids are taken at creation, so the enumerator keeps naming the same controls even if
            // the child list later shifts.
            for (CControlUI* child : tree_->Children()) ids.push_back(tree_->IdFor(child));
            *out = static_cast<IEnumVARIANT*>(new ChildEnum(tree_, std::move(ids)));
            // Returns before AddRef because the new enumerator's initial reference already belongs
            // to the caller.
            return S_OK;
        } else {
            return E_NOINTERFACE;
        }
        AddRef();
        return S_OK;
    }

    // IDispatch: clients of this object call IAccessible directly.
    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override {
        if (count == nullptr) return E_POINTER;
        *count = 0;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo** info) override {
        if (info != nullptr) *info = nullptr;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*,
                                     UINT*) override {
        return E_NOTIMPL;
    }

    HRESULT STDMETHODCALLTYPE get_accParent(IDispatch** parent) override {
        if (parent == nullptr) return E_POINTER;
        *parent = nullptr;
        HWND window = tree_->Window();
        if (window == nullptr) return CO_E_OBJNOTCONNECTED;
        // A control's parent is a new root node. The root's own parent is the system's object for
        // the whole window.
        if (id_ != 0) {
            *parent = NewAccessibleNode(tree_, 0);
            return S_OK;
        }
        return AccessibleObjectFromWindow(window, static_cast<DWORD>(OBJID_WINDOW), __uuidof(IDispatch),
                                          reinterpret_cast<void**>(parent));
    }
    HRESULT STDMETHODCALLTYPE get_accChildCount(long* count) override {
        if (count == nullptr) return E_POINTER;
        *count = 0;
        if (tree_->Manager() == nullptr) return CO_E_OBJNOTCONNECTED;
        // Only the root reports children. A control node reports 0 children but still succeeds
        // while the tree is attached.
        if (id_ == 0) *count = static_cast<long>(tree_->Children().size());
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_accChild(VARIANT child, IDispatch** out) override {
        if (out == nullptr) return E_POINTER;
        *out = nullptr;
        CControlUI* control = nullptr;
        const HRESULT hr = Target(child, &control);
        if (FAILED(hr)) return hr;
        // Target gives null for CHILDID_SELF on the root, and a control node can only name itself,
        // so in both cases there is no child to return.
        if (control == nullptr || id_ != 0) return E_INVALIDARG;
        *out = NewAccessibleNode(tree_, tree_->IdFor(control));
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_accName(VARIANT child, BSTR* name) override {
        if (name == nullptr) return E_POINTER;
        *name = nullptr;
        CControlUI* control = nullptr;
        const HRESULT hr = Target(child, &control);
        if (FAILED(hr)) return hr;
        if (control != nullptr) return ReturnText(AccessibleTree::NameOf(control), name);
        // The window title is read into a fixed 256-character zeroed buffer, so longer titles are
        // cut to 255 characters.
        wchar_t title[256] = {};
        GetWindowTextW(tree_->Window(), title, 256);
        return ReturnText(title, name);
    }
    HRESULT STDMETHODCALLTYPE get_accValue(VARIANT child, BSTR* value) override {
        if (value == nullptr) return E_POINTER;
        *value = nullptr;
        CControlUI* control = nullptr;
        const HRESULT hr = Target(child, &control);
        if (FAILED(hr)) return hr;
        if (control == nullptr) return DISP_E_MEMBERNOTFOUND;
        // The progress bar is checked first, so a bar declared as a link still reports a
        // percentage rather than an address.
        if (auto* bar = static_cast<CProgressUI*>(control->InterfaceFor(UI_TEXT("Progress"))))
            return ReturnText(ProgressValueText(bar->MinValue(), bar->MaxValue(), bar->Value()), value);
        if (AccessibleTree::RoleOf(control) == AccessibleRole::Link) {
            if (auto* button = static_cast<CButtonUI*>(control->InterfaceFor(UI_TEXT("Button"))))
                return ReturnText(button->LinkAddress().Data(), value);
        }
        return DISP_E_MEMBERNOTFOUND;
    }
    HRESULT STDMETHODCALLTYPE get_accDescription(VARIANT child, BSTR* description) override {
        if (description == nullptr) return E_POINTER;
        *description = nullptr;
        CControlUI* control = nullptr;
        const HRESULT hr = Target(child, &control);
        if (FAILED(hr)) return hr;
        if (control == nullptr) return S_FALSE;
        const std::wstring tip = control->ToolTip().Data();
        // NameOf falls back to the tooltip, so a tooltip equal to the name is dropped here to keep
        // a reader from saying it twice.
        return ReturnText(tip == AccessibleTree::NameOf(control) ? std::wstring() : tip, description);
    }
    HRESULT STDMETHODCALLTYPE get_accRole(VARIANT child, VARIANT* role) override {
        if (role == nullptr) return E_POINTER;
        VariantInit(role);
        CControlUI* control = nullptr;
        const HRESULT hr = Target(child, &control);
        if (FAILED(hr)) return hr;
        role->vt = VT_I4;
        // The window itself reports Client, which passes the static_assert checks like the other
        // roles.
        role->lVal = static_cast<long>(control != nullptr ? AccessibleTree::RoleOf(control) : AccessibleRole::Client);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_accState(VARIANT child, VARIANT* state) override {
        if (state == nullptr) return E_POINTER;
        VariantInit(state);
        CControlUI* control = nullptr;
        const HRESULT hr = Target(child, &control);
        if (FAILED(hr)) return hr;
        state->vt = VT_I4;
        if (control != nullptr) {
            const ControlFacts facts = AccessibleTree::FactsOf(control);
            state->lVal = static_cast<long>(StatesFor(facts, RoleFor(facts)));
        } else {
            HWND window = tree_->Window();
            // The window is always marked focusable, and focus and visibility come from Win32.
            state->lVal = STATE_SYSTEM_FOCUSABLE | (GetFocus() == window ? STATE_SYSTEM_FOCUSED : 0) |
                          (IsWindowVisible(window) ? 0 : STATE_SYSTEM_INVISIBLE);
        }
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_accHelp(VARIANT, BSTR* help) override {
        if (help != nullptr) *help = nullptr;
        return DISP_E_MEMBERNOTFOUND;
    }
    HRESULT STDMETHODCALLTYPE get_accHelpTopic(BSTR* file, VARIANT, long* topic) override {
        if (file != nullptr) *file = nullptr;
        if (topic != nullptr) *topic = 0;
        return DISP_E_MEMBERNOTFOUND;
    }
    HRESULT STDMETHODCALLTYPE get_accKeyboardShortcut(VARIANT child, BSTR* shortcut) override {
        if (shortcut == nullptr) return E_POINTER;
        *shortcut = nullptr;
        CControlUI* control = nullptr;
        const HRESULT hr = Target(child, &control);
        if (FAILED(hr)) return hr;
        if (control == nullptr || control->Shortcut() == 0) return S_FALSE;
        // The shortcut character is appended after "Alt+", so a Shortcut of 'S' reads "Alt+S".
        return ReturnText(std::wstring(L"Alt+") + static_cast<wchar_t>(control->Shortcut()), shortcut);
    }
    HRESULT STDMETHODCALLTYPE get_accFocus(VARIANT* focus) override {
        if (focus == nullptr) return E_POINTER;
        VariantInit(focus);
        CManagerUI* manager = tree_->Manager();
        if (manager == nullptr) return CO_E_OBJNOTCONNECTED;
        CControlUI* focused = manager->FocusedControl();
        // A focused control with role None is not in the tree, so it is treated as no focus rather
        // than as a control the client cannot reach.
        if (focused != nullptr && AccessibleTree::RoleOf(focused) == AccessibleRole::None) focused = nullptr;
        if (id_ != 0) {
            // A control node reports focus only when it is itself the focused control.
            if (focused == nullptr || focused != tree_->Resolve(id_)) return S_FALSE;
            focus->vt = VT_I4;
            focus->lVal = CHILDID_SELF;
        } else if (focused != nullptr) {
            SetDispatch(focus, NewAccessibleNode(tree_, tree_->IdFor(focused)));
        } else if (GetFocus() == tree_->Window()) {
            focus->vt = VT_I4;
            focus->lVal = CHILDID_SELF;
        } else {
            return S_FALSE;
        }
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_accSelection(VARIANT* selection) override {
        if (selection == nullptr) return E_POINTER;
        VariantInit(selection);
        // These controls carry no selection, so an attached tree always answers "none" with an
        // empty VARIANT.
        return tree_->Manager() != nullptr ? S_FALSE : CO_E_OBJNOTCONNECTED;
    }
    HRESULT STDMETHODCALLTYPE get_accDefaultAction(VARIANT child, BSTR* action) override {
        if (action == nullptr) return E_POINTER;
        *action = nullptr;
        CControlUI* control = nullptr;
        const HRESULT hr = Target(child, &control);
        if (FAILED(hr)) return hr;
        if (control == nullptr) return DISP_E_MEMBERNOTFOUND;
        const ControlFacts facts = AccessibleTree::FactsOf(control);
        // The checked flag is the selection, so the action word matches the control's current
        // check state.
        const std::wstring text = DefaultActionFor(RoleFor(facts), facts.selected);
        return text.empty() ? DISP_E_MEMBERNOTFOUND : ReturnText(text, action);
    }
    HRESULT STDMETHODCALLTYPE accSelect(long flags, VARIANT child) override {
        CControlUI* control = nullptr;
        const HRESULT hr = Target(child, &control);
        if (FAILED(hr)) return hr;
        // Only SELFLAG_TAKEFOCUS is handled. Target runs first, so a bad child fails with its own
        // error before the flags are checked.
        if ((flags & SELFLAG_TAKEFOCUS) == 0) return DISP_E_MEMBERNOTFOUND;
        // Static text, a hidden or a disabled control never takes the focus,
        // and asking for it leaves the window's focus where it was.
        if (control != nullptr) {
            const ControlFacts facts = AccessibleTree::FactsOf(control);
            // The check runs before SetFocus, so a refused control leaves the window's focus
            // untouched.
            if ((StatesFor(facts, RoleFor(facts)) & AccessibleState::Focusable) == 0) return E_FAIL;
        }
        // The window takes Win32 focus first and then the manager moves its focus to the control.
        // For the window itself, only the first step runs.
        SetFocus(tree_->Window());
        if (control != nullptr) control->Manager()->FocusControl(control);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE accLocation(long* left, long* top, long* width, long* height, VARIANT child) override {
        if (left == nullptr || top == nullptr || width == nullptr || height == nullptr) return E_POINTER;
        *left = *top = *width = *height = 0;
        CControlUI* control = nullptr;
        const HRESULT hr = Target(child, &control);
        if (FAILED(hr)) return hr;
        RECT rect;
        if (control != nullptr) {
            // ScreenRect maps the control's rect into screen coordinates, as MSAA clients expect.
            rect = tree_->ScreenRect(control);
        } else {
            GetClientRect(tree_->Window(), &rect);
            // Passing 2 points converts the RECT's two corners, top-left and bottom-right, in
            // place.
            MapWindowPoints(tree_->Window(), HWND_DESKTOP, reinterpret_cast<POINT*>(&rect), 2);
        }
        *left = rect.left;
        *top = rect.top;
        *width = rect.right - rect.left;
        *height = rect.bottom - rect.top;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE accNavigate(long direction, VARIANT start, VARIANT* end) override {
        if (end == nullptr) return E_POINTER;
        VariantInit(end);
        CControlUI* from = nullptr;
        const HRESULT hr = Target(start, &from);
        if (FAILED(hr)) return hr;
        // Children is one flat list in tree order, so next and previous step across the whole
        // window regardless of nesting.
        const std::vector<CControlUI*> children = tree_->Children();
        CControlUI* to = nullptr;
        // From the window only FIRSTCHILD and LASTCHILD move. From a control, including a control
        // node naming itself, only NEXT and PREVIOUS move. Any other direction, or a control
        // missing from the list, ends in S_FALSE.
        if (from == nullptr) {
            if (direction == NAVDIR_FIRSTCHILD && !children.empty()) to = children.front();
            if (direction == NAVDIR_LASTCHILD && !children.empty()) to = children.back();
        } else if (direction == NAVDIR_NEXT || direction == NAVDIR_PREVIOUS) {
            for (size_t i = 0; i < children.size(); ++i) {
                if (children[i] != from) continue;
                if (direction == NAVDIR_NEXT && i + 1 < children.size()) to = children[i + 1];
                if (direction == NAVDIR_PREVIOUS && i > 0) to = children[i - 1];
            }
        }
        if (to == nullptr) return S_FALSE;
        SetDispatch(end, NewAccessibleNode(tree_, tree_->IdFor(to)));
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE accHitTest(long x, long y, VARIANT* hit) override {
        if (hit == nullptr) return E_POINTER;
        VariantInit(hit);
        HWND window = tree_->Window();
        if (window == nullptr) return CO_E_OBJNOTCONNECTED;
        POINT point = {x, y};
        // ItemRect is in client coordinates (ScreenRect maps it the same way), so the screen point
        // is converted before comparing.
        ScreenToClient(window, &point);
        RECT client;
        GetClientRect(window, &client);
        if (!PtInRect(&client, point)) return S_FALSE;
        CControlUI* self = id_ != 0 ? tree_->Resolve(id_) : nullptr;
        // A control node whose control is gone cannot answer.
        if (id_ != 0 && self == nullptr) return CO_E_OBJNOTCONNECTED;
        CControlUI* found = nullptr;
        const std::vector<CControlUI*> children = tree_->Children();
        // The last one in tree order is painted on top.
        for (auto it = children.rbegin(); it != children.rend() && found == nullptr; ++it) {
            RECT rect = (*it)->ItemRect();
            if ((*it)->IsVisible() && PtInRect(&rect, point)) found = *it;
        }
        if (id_ != 0) {
            // A control node claims the point only when it is the topmost exposed control there. A
            // control covering it, or a bare spot, gives S_FALSE.
            if (found != self) return S_FALSE;
            hit->vt = VT_I4;
            hit->lVal = CHILDID_SELF;
        } else if (found != nullptr) {
            SetDispatch(hit, NewAccessibleNode(tree_, tree_->IdFor(found)));
        } else {
            // On the root, a point inside the client area that hits no exposed control belongs to
            // the window.
            hit->vt = VT_I4;
            hit->lVal = CHILDID_SELF;
        }
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE accDoDefaultAction(VARIANT child) override {
        CControlUI* control = nullptr;
        const HRESULT hr = Target(child, &control);
        if (FAILED(hr)) return hr;
        if (control == nullptr) return DISP_E_MEMBERNOTFOUND;
        const ControlFacts facts = AccessibleTree::FactsOf(control);
        // The order decides the error: a role without an action gives DISP_E_MEMBERNOTFOUND, and
        // only a control that has one can fail with E_FAIL for being hidden or disabled.
        if (DefaultActionFor(RoleFor(facts), facts.selected).empty()) return DISP_E_MEMBERNOTFOUND;
        if (!facts.visible || !facts.enabled) return E_FAIL;
        const long id = tree_->IdFor(control);
        // The unique negative id travels as the WPARAM bits, so converting wParam back to long
        // recovers it. The call returns once the message is posted.
        return PostMessageW(tree_->Window(), AccessibleActionMessage(), static_cast<WPARAM>(id), 0) ? S_OK
                                                                                                      : E_FAIL;
    }
    // Names and values come only from the skin and the controls, so clients cannot set them.
    HRESULT STDMETHODCALLTYPE put_accName(VARIANT, BSTR) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE put_accValue(VARIANT, BSTR) override { return E_NOTIMPL; }

private:
    // The control a call is about: null for the window itself. Fails when the
    // window or the control is gone, or the child names nothing of this
    // object.
    HRESULT Target(const VARIANT& child, CControlUI** control) const {
        *control = nullptr;
        // A detached tree makes every call through Target answer CO_E_OBJNOTCONNECTED, before the
        // child is even read.
        if (tree_->Manager() == nullptr) return CO_E_OBJNOTCONNECTED;
        if (child.vt != VT_I4) return E_INVALIDARG;
        if (id_ != 0) {
            // A control node names only itself (CHILDID_SELF, which is 0). A null resolution means
            // its control was forgotten, so it is reported as disconnected.
            if (child.lVal != CHILDID_SELF) return E_INVALIDARG;
            *control = tree_->Resolve(id_);
            return *control != nullptr ? S_OK : CO_E_OBJNOTCONNECTED;
        }
        // On the root, 0 is the window. A positive lVal is a position and a negative one is a
        // unique id. Anything that resolves to nothing is a bad argument, not a disconnection.
        if (child.lVal == CHILDID_SELF) return S_OK;
        *control = tree_->Resolve(child.lVal);
        return *control != nullptr ? S_OK : E_INVALIDARG;
    }

    // The shared pointer keeps the tree alive while any node or enumerator holds it, even after
    // the window is gone.
    std::shared_ptr<AccessibleTree> tree_;
    // 0 for the window's client area; otherwise a control's unique negative id.
    const long id_;
};

}  // namespace

UINT AccessibleActionMessage() {
    // The message number is registered once by the function-local static, and the same name always
    // yields the same number on the system.
    static const UINT message = RegisterWindowMessageW(L"SkinUI.AccessibleDefaultAction");
    return message;
}

// The caller owns the single reference.
IAccessible* NewAccessibleNode(std::shared_ptr<AccessibleTree> tree, long id) {
    return new AccessibleNode(std::move(tree), id);
}

}  // namespace SkinUI
