#include "ui/core/accessibility/accessible_window.h"

#include <oleacc.h>

#include "ui/controls/control_ui.h"
#include "ui/core/accessibility/accessible_node.h"
#include "ui/core/accessibility/accessible_tree.h"
#include "ui/core/manager_ui.h"

namespace SkinUI {

namespace {

// lParam carries a 32-bit object id: Windows sign-extends OBJID_CLIENT on
// 64-bit systems, other senders pass it zero-extended.
bool IsClientObject(LPARAM lParam) {
    return static_cast<LONG>(static_cast<DWORD>(lParam)) == OBJID_CLIENT;
}

}  // namespace

AccessibleWindow::AccessibleWindow(CManagerUI* manager) : tree_(std::make_shared<AccessibleTree>(manager)) {}

AccessibleWindow::~AccessibleWindow() {
    Disconnect();
}

void AccessibleWindow::Disconnect() {
    tree_->Detach();
    if (root_ == nullptr) return;
    CoDisconnectObject(root_, 0);
    root_->Release();
    root_ = nullptr;
}

bool AccessibleWindow::HandleMessage(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) {
    if (msg == WM_GETOBJECT) {
        if (!IsClientObject(lParam) || tree_->Manager() == nullptr || !com_.Enter()) return false;
        if (root_ == nullptr) root_ = NewAccessibleNode(tree_, 0);
        result = LresultFromObject(__uuidof(IAccessible), wParam, root_);
        return true;
    }
    if (msg == AccessibleActionMessage()) {
        // What a click or the keyboard would do; the control checks that it
        // is still visible and enabled.
        CControlUI* control = tree_->Resolve(static_cast<long>(wParam));
        if (control != nullptr && control->Manager() != nullptr) control->Invoke();
        result = 0;
        return true;
    }
    if (msg == WM_SETFOCUS) {
        // The window got the keyboard: tell readers which control has it.
        CManagerUI* manager = tree_->Manager();
        if (manager != nullptr && manager->FocusedControl() != nullptr)
            Raise(EVENT_OBJECT_FOCUS, manager->FocusedControl());
    } else if (msg == WM_DESTROY) {
        Disconnect();
    }
    return false;
}

void AccessibleWindow::Changed(CControlUI* control, AccessibleChange change) {
    if (control == nullptr || tree_->Manager() == nullptr) return;
    // A reader follows the keyboard: a control focused while the window is
    // in the background is announced when the window gets the keyboard
    // (WM_SETFOCUS).
    if (change == AccessibleChange::Focus && GetFocus() != tree_->Window()) return;
    switch (change) {
        case AccessibleChange::Focus: Raise(EVENT_OBJECT_FOCUS, control); break;
        case AccessibleChange::State: Raise(EVENT_OBJECT_STATECHANGE, control); break;
        case AccessibleChange::Name: Raise(EVENT_OBJECT_NAMECHANGE, control); break;
        case AccessibleChange::Value: Raise(EVENT_OBJECT_VALUECHANGE, control); break;
        case AccessibleChange::Shown: Raise(EVENT_OBJECT_SHOW, control); break;
        case AccessibleChange::Hidden: Raise(EVENT_OBJECT_HIDE, control); break;
    }
}

void AccessibleWindow::Raise(DWORD event, CControlUI* control) {
    HWND window = tree_->Window();
    // A window nobody sees has nothing to say yet (the skin is being built).
    if (window == nullptr || !IsWindowVisible(window)) return;
    if (AccessibleTree::RoleOf(control) != AccessibleRole::None) {
        NotifyWinEvent(event, window, OBJID_CLIENT, tree_->IdFor(control));
    } else if (event == EVENT_OBJECT_SHOW || event == EVENT_OBJECT_HIDE) {
        // A container shown or hidden changes which children can be seen.
        NotifyWinEvent(EVENT_OBJECT_REORDER, window, OBJID_CLIENT, CHILDID_SELF);
    }
}

void AccessibleWindow::Forget(CControlUI* control) {
    tree_->Forget(control);
}

}  // namespace SkinUI
