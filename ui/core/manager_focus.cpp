// CManagerUI: focus requests and Tab order.
#include "ui/controls/control_ui.h"
#include "ui/core/manager_ui.h"

namespace SkinUI {

namespace {

// The state of one walk through the tab stops.
struct TabSearch {
    CControlUI* focus = nullptr;  // the control to search from
    CControlUI* last = nullptr;   // the last tab stop seen
    bool forward = true;
    bool nextIsIt = false;
};

// A tab stop that is shown and enabled, inside shown and enabled containers.
bool TakesTab(CControlUI* control) {
    if ((control->InputFlags() & InputTabStop) == 0) return false;
    for (CControlUI* c = control; c != nullptr; c = c->Parent()) {
        if (!c->IsVisible() || !c->IsEnabled()) return false;
    }
    return true;
}

CControlUI* VisitTabStop(CControlUI* control, void* data) {
    auto* search = static_cast<TabSearch*>(data);
    if (control == search->focus) {
        if (search->forward) {
            search->nextIsIt = true;
            return nullptr;
        }
        return search->last;
    }
    if (!TakesTab(control)) return nullptr;
    search->last = control;
    return (search->nextIsIt || search->focus == nullptr) ? control : nullptr;
}

// The walk visits hidden and disabled controls too (the visitor skips them
// as tab stops): the control to search from keeps its place in the order
// even after it was disabled or hidden.
constexpr uint32_t kTabSearchFlags = SearchMeFirst;

}  // namespace

CControlUI* CManagerUI::TabTarget(CControlUI* from, bool forward, CControlUI** last) {
    TabSearch search;
    search.focus = from;
    search.forward = forward;
    CControlUI* found = tree_.root->Search(VisitTabStop, &search, kTabSearchFlags);
    if (last != nullptr) *last = search.last;
    return found;
}

void CManagerUI::RequestFocus(CControlUI* control) {
    SetFocus(tree_.paintWindow);
    if (control == nullptr || tree_.root == nullptr) return;
    // The first tab stop at or after the control (the control itself when it
    // is one) takes focus now, so keys never reach another control first;
    // the first paint must not move it on.
    CControlUI* target = TabTarget(TabTarget(control, false, nullptr), true, nullptr);
    if (target == nullptr) target = TabTarget(nullptr, true, nullptr);
    tree_.focusNeeded = false;
    if (target != nullptr) {
        FocusControl(target);
    } else {
        DropFocus(control);
    }
}

bool CManagerUI::MoveFocus(bool forward) {
    if (tree_.layoutDirty && forward) {
        tree_.focusNeeded = true;
        if (tree_.paintWindow != nullptr) InvalidateRect(tree_.paintWindow, nullptr, FALSE);
        return true;
    }
    if (tree_.root != nullptr) {
        CControlUI* last = nullptr;
        // With no focus, Tab goes on from a control that lost it by hiding.
        CControlUI* from = tree_.focused != nullptr ? tree_.focused : tree_.tabFrom;
        CControlUI* found = TabTarget(from, forward, &last);
        if (found != nullptr) {
            FocusControl(found);
        } else if (forward) {
            found = TabTarget(nullptr, true, nullptr);
            if (found != nullptr) FocusControl(found);
        } else if (last != nullptr) {
            FocusControl(last);
        }
    }
    tree_.focusNeeded = false;
    return true;
}

}  // namespace SkinUI
