/*
 * Places children in a row or a column and gives separator_ the first say over input flags, events
 * and after-paint. When a separator drag ends, the new item rectangle is taken and the parent is
 * asked to lay out again.
 */
#include "ui/controls/linear_layout_ui.h"

#include "ui/controls/attribute_values.h"

namespace SkinUI {

uint32_t CLinearLayoutUI::InputFlags() {
    return separator_.InputFlags(this);
}

// The base Place must run first, so the children are placed inside the new item rectangle.
void CLinearLayoutUI::Place(RECT rect, bool repaint) {
    CControlUI::Place(rect, repaint);
    PlaceLinearChildren(vertical_);
}

void CLinearLayoutUI::HandleEvent(UiEvent& event) {
    switch (separator_.HandleEvent(this, event)) {
        case DragOutcome::kHandled:
            return;
        case DragOutcome::kApplyNewRect:
            // Only the stored rectangle changes here; the parent's layout does the real placing.
            SetItemRect(separator_.NewRect());
            RequestParentLayout();
            return;
        case DragOutcome::kNotHandled:
            break;
    }
    CContainerUI::HandleEvent(event);
}

void CLinearLayoutUI::SetAttribute(const UiChar* name, const UiChar* value) {
    if (name == nullptr || value == nullptr) return;
    // The accepted name follows the orientation at this moment, so "sepheight" on a horizontal
    // layout goes on to the container.
    if (UiStrEq(name, vertical_ ? UI_TEXT("sepheight") : UI_TEXT("sepwidth"))) {
        RememberLengthAttribute(name, value);
        separator_.SetSize(Scaled(ParseDecimal(value)));
    } else if (UiStrEq(name, UI_TEXT("sepimm"))) {
        separator_.SetImmediate(this, ParseTrue(value));
    } else {
        CContainerUI::SetAttribute(name, value);
    }
}

void CLinearLayoutUI::AfterPaint(HDC hdc, const RECT& paintRect) {
    separator_.AfterPaint(hdc);
}

RECT CLinearLayoutUI::SeparatorThumbRect() const {
    // A separator of size 0 has no thumb.
    if (separator_.Size() == 0) return {0, 0, 0, 0};
    return separator_.Thumb(ItemRect());
}

}  // namespace SkinUI
