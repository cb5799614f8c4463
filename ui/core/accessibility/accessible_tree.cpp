/*
 * Reads live controls into the plain values the model decides on. FactsOf gathers a control's
 * kind, flags and option or button state, and RoleOf in turn depends on them. Children walks the
 * manager's tree and keeps every control whose role is not None, giving one flat list in search
 * order. Resolve maps a client's id through that list and the AccessibleIds maps. Detach drops the
 * manager and all ids at once, so every node still held by a client answers as disconnected.
 */
#include "ui/core/accessibility/accessible_tree.h"

#include "ui/controls/button_ui.h"
#include "ui/controls/control_ui.h"
#include "ui/core/manager_ui.h"

namespace SkinUI {

namespace {

// The order matters when a control answers several interfaces: one that answers both CheckBox and
// Button is a CheckBox.
ControlKind KindOf(CControlUI* control) {
    if (control->InterfaceFor(UI_TEXT("Progress")) != nullptr) return ControlKind::Progress;
    if (control->InterfaceFor(UI_TEXT("CheckBox")) != nullptr) return ControlKind::CheckBox;
    if (control->InterfaceFor(UI_TEXT("Option")) != nullptr) return ControlKind::Option;
    if (control->InterfaceFor(UI_TEXT("Button")) != nullptr) return ControlKind::Button;
    if (control->InterfaceFor(UI_TEXT("Label")) != nullptr) return ControlKind::Label;
    return ControlKind::Other;
}

// data is the vector passed in by Children. Only controls with a role other than None are added.
CControlUI* CollectExposed(CControlUI* control, void* data) {
    if (AccessibleTree::RoleOf(control) != AccessibleRole::None)
        static_cast<std::vector<CControlUI*>*>(data)->push_back(control);
    return nullptr;
}

}  // namespace

HWND AccessibleTree::Window() const {
    // Null once detached, which the nodes report as CO_E_OBJNOTCONNECTED.
    return manager_ != nullptr ? manager_->PaintWindow() : nullptr;
}

void AccessibleTree::Detach() {
    manager_ = nullptr;
    // Clearing the ids together with dropping the manager means that no id handed out before can
    // name a control again.
    ids_.Clear();
}

std::vector<CControlUI*> AccessibleTree::Children() const {
    std::vector<CControlUI*> children;
    if (manager_ == nullptr || manager_->Root() == nullptr) return children;
    manager_->Root()->Search(CollectExposed, &children, SearchMeFirst);
    return children;
}

// Id 0 is the window and has no control. Only positive ids need the current child list, so
// negative ids skip the tree walk.
CControlUI* AccessibleTree::Resolve(long id) const {
    if (manager_ == nullptr || id == 0) return nullptr;
    std::vector<const void*> positions;
    if (id > 0) {
        for (CControlUI* child : Children()) positions.push_back(child);
    }
    return static_cast<CControlUI*>(const_cast<void*>(ids_.Resolve(id, positions)));
}

ControlFacts AccessibleTree::FactsOf(CControlUI* control) {
    ControlFacts facts;
    facts.kind = KindOf(control);
    facts.declared = ParseDeclaredRole(control->AccessibleRoleText().Data());
    // Only presence is recorded here. NameOf reads the actual text when it is needed.
    facts.hasAccessibleName = !control->AccessibleName().IsEmpty();
    facts.hasText = !control->GetText().IsEmpty();
    facts.visible = control->IsVisible();
    facts.enabled = control->IsEnabled();
    facts.tabStop = (control->InputFlags() & InputTabStop) != 0;
    CManagerUI* manager = control->Manager();
    // A control without a manager is never reported as focused.
    facts.focused = manager != nullptr && manager->FocusedControl() == control;
    if (auto* option = static_cast<COptionUI*>(control->InterfaceFor(UI_TEXT("Option")))) {
        facts.inGroup = !option->Group().IsEmpty();
        facts.selected = option->IsSelected();
    }
    if (auto* button = static_cast<CButtonUI*>(control->InterfaceFor(UI_TEXT("Button")))) {
        facts.hot = (button->State() & CButtonUI::kHot) != 0;
        facts.pushed = (button->State() & CButtonUI::kPushed) != 0;
    }
    return facts;
}

// The skin's "accname" comes first, then the control's text, then the tooltip, which may leave an
// empty name.
std::wstring AccessibleTree::NameOf(CControlUI* control) {
    if (!control->AccessibleName().IsEmpty()) return control->AccessibleName().Data();
    const UiString text = control->GetText();
    if (!text.IsEmpty()) return text.Data();
    return control->ToolTip().Data();
}

RECT AccessibleTree::ScreenRect(CControlUI* control) const {
    RECT rect = control->ItemRect();
    HWND window = Window();
    // When detached, the rect is returned in client coordinates unmapped.
    if (window != nullptr) MapWindowPoints(window, HWND_DESKTOP, reinterpret_cast<POINT*>(&rect), 2);
    return rect;
}

}  // namespace SkinUI
