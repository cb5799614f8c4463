// COptionUI: selection, groups, and the selected images and text colour.
#include "ui/controls/attribute_values.h"
#include "ui/controls/button_ui.h"
#include "ui/core/manager_ui.h"
#include "ui/core/painter.h"

namespace SkinUI {

COptionUI::COptionUI() = default;

// Only a bound option joined its group, so only a bound one leaves it.
COptionUI::~COptionUI() {
    if (!group_.IsEmpty() && IsBound()) Manager()->LeaveOptionGroup(group_.Data(), this);
}

// An option without a group toggles. A grouped one always selects, so invoking the selected member
// keeps it selected.
bool COptionUI::Invoke() {
    if (!CButtonUI::Invoke()) return false;
    Select(group_.IsEmpty() ? !selected_ : true);
    return true;
}

void COptionUI::AttachToManager(CManagerUI* manager, CControlUI* parent, bool init) {
    // Read before the base call replaces Manager(), and before leaving the old manager's group.
    const bool wasBound = IsBound() && manager == Manager();
    if (IsBound() && manager != Manager() && !group_.IsEmpty())
        Manager()->LeaveOptionGroup(group_.Data(), this);
    CButtonUI::AttachToManager(manager, parent, init);
    // Bound only with a manager and either an initialising attach or an earlier binding to the
    // same manager. Only an initialising attach joins the group.
    bound_ = manager != nullptr && (init || wasBound);
    if (init && !group_.IsEmpty() && manager != nullptr) manager->JoinOptionGroup(group_.Data(), this);
}

void COptionUI::SetEnabled(bool enabled) {
    CButtonUI::SetEnabled(enabled);
    // A disabled option keeps only its selected bit, so hot and pushed looks are dropped.
    if (!IsEnabled()) MutableState() = selected_ ? kSelected : 0;
}

// Repeating the current value does nothing. An unbound option changes only its own state and
// repaints. A bound ungrouped one notifies "selectchanged" both ways. A grouped one notifies only
// when selected, after deselecting the other members, which raise nothing because they are set to
// false.
void COptionUI::Select(bool selected) {
    if (selected_ == selected) return;
    selected_ = selected;
    if (selected) {
        MutableState() |= kSelected;
    } else {
        MutableState() &= ~kSelected;
    }
    NotifyAccessible(AccessibleChange::State);
    if (IsBound()) {
        CManagerUI* manager = Manager();
        if (group_.IsEmpty()) {
            manager->RaiseNotify(this, UI_TEXT("selectchanged"));
        } else if (selected) {
            PtrArray* members = manager->OptionGroupMembers(group_.Data());
            for (int i = 0; members != nullptr && i < members->GetSize(); ++i) {
                auto* other = static_cast<COptionUI*>(members->GetAt(i));
                if (other != this) other->Select(false);
            }
            manager->RaiseNotify(this, UI_TEXT("selectchanged"));
        }
    }
    Repaint();
}

void COptionUI::SetGroup(const UiChar* name) {
    // The same name does nothing; otherwise a bound option moves from the old group to the new
    // one.
    if (group_ == name) return;
    if (!group_.IsEmpty() && IsBound()) Manager()->LeaveOptionGroup(group_.Data(), this);
    group_ = name;
    if (!group_.IsEmpty() && IsBound()) Manager()->JoinOptionGroup(group_.Data(), this);
}

void COptionUI::SetAttribute(const UiChar* name, const UiChar* value) {
    if (name == nullptr || value == nullptr) return;
    if (UiStrEq(name, UI_TEXT("group"))) {
        SetGroup(value);
    } else if (UiStrEq(name, UI_TEXT("selected"))) {
        Select(ParseTrue(value));
    } else if (UiStrEq(name, UI_TEXT("selectedimage"))) {
        SetSelectedImage(value);
    } else if (UiStrEq(name, UI_TEXT("selectedhotimage"))) {
        SetSelectedHotImage(value);
    } else if (UiStrEq(name, UI_TEXT("foreimage"))) {
        SetOptionForeImage(value);
    } else if (UiStrEq(name, UI_TEXT("selectedbkcolor"))) {
        selectedBackColor_ = ParseHexColor(value);
    } else if (UiStrEq(name, UI_TEXT("selectedtextcolor"))) {
        selectedTextColor_ = ParseHexColor(value);
    } else {
        CButtonUI::SetAttribute(name, value);
    }
}

void COptionUI::DrawStateImages(HDC hdc) {
    // The first match wins: the selected hot image when hot, then the selected image, then a fill
    // in the selected back colour. If none applies, the button's images are drawn with the pushed
    // bit hidden. The fore image is always drawn last, on top.
    bool drawn = false;
    if (selected_) {
        if ((State() & kHot) != 0) drawn = DrawSpec(hdc, selectedHotImage_);
        if (!drawn) drawn = DrawSpec(hdc, selectedImage_);
        if (!drawn && selectedBackColor_ != 0) {
            CPainter::FillColor(hdc, PaintRect(), AdjustedColor(selectedBackColor_));
            drawn = true;
        }
    }
    if (!drawn) {
        // An option never shows its pushed image.
        const uint32_t saved = State();
        MutableState() &= ~kPushed;
        CButtonUI::DrawStateImages(hdc);
        // Brings back the saved pushed bit and keeps the other bits as the drawing left them.
        MutableState() = (saved & kPushed) | (State() & ~kPushed);
    }
    DrawSpec(hdc, optionForeImage_);
}

void COptionUI::DrawTextContent(HDC hdc) {
    if (!selected_) {
        const uint32_t saved = State();
        MutableState() &= ~kPushed;
        CButtonUI::DrawTextContent(hdc);
        MutableState() = (saved & kPushed) | (State() & ~kPushed);
        return;
    }
    DrawStateText(hdc, [this]() -> uint32_t {
        // A selected text colour of 0 falls back to the normal text colour. A disabled option uses
        // the disabled colour.
        const uint32_t textColor = selectedTextColor_ != 0 ? selectedTextColor_ : TextColor();
        return IsEnabled() ? textColor : DisabledTextColor();
    });
}

}  // namespace SkinUI
