// CButtonUI: attributes, activation and the state machine of its events.
#include "ui/controls/button_ui.h"

#include "ui/controls/attribute_values.h"
#include "ui/controls/control_math.h"
#include "ui/core/manager_ui.h"
#include "ui/core/painter.h"

namespace SkinUI {

// Buttons default to one line of text, centred both horizontally and vertically.
CButtonUI::CButtonUI() {
    SetTextStyle(TextSingleLine | TextVCenter | TextCenter);
}

CButtonUI::~CButtonUI() = default;

uint32_t CButtonUI::InputFlags() {
    // The two flags are independent. For example, an enabled button that does not accept the
    // keyboard returns only InputSetCursor, so the hand cursor still shows but tabbing skips it.
    return (AcceptsKeyboard() ? InputTabStop : 0) | (IsEnabled() ? InputSetCursor : 0);
}

bool CButtonUI::Invoke() {
    // The base decides whether the button may act. When it refuses, no "click" is sent and false
    // tells the caller nothing happened.
    if (!CLabelUI::Invoke()) return false;
    if (Manager() != nullptr) Manager()->RaiseNotify(this, UI_TEXT("click"));
    return true;
}

bool CButtonUI::AppearedUnderPointer() const {
    // ShownAt of zero means no appearance was recorded. For example, shown at tick 1000, now 1300,
    // with a double-click time of 500: 300 < 500, so the pointer position is checked next.
    if (ShownAt() == 0 || GetTickCount() - ShownAt() >= GetDoubleClickTime() || Manager() == nullptr)
        return false;
    // The pointer was noted in screen coordinates. It is converted to the paint window's client
    // coordinates before it is compared with the item rectangle.
    POINT pointer = PointerWhenShown();
    ScreenToClient(Manager()->PaintWindow(), &pointer);
    const RECT item = ItemRect();
    return PtInRect(&item, pointer) != FALSE;
}

bool CButtonUI::SincePreviousPress(unsigned pressCount) const {
    // The PressCount() > 0 test keeps the subtraction from wrapping. For example, with a current
    // count of 5, a noted count of 4 or more is true and 3 is false.
    return Manager() != nullptr && Manager()->PressCount() > 0 && pressCount >= Manager()->PressCount() - 1;
}

void CButtonUI::SetEnabled(bool enabled) {
    CLabelUI::SetEnabled(enabled);
    // This clears every bit, including captured. A press that is in progress therefore produces no
    // click on the later button-up.
    if (!IsEnabled()) state_ = 0;
}

void CButtonUI::HandleEvent(UiEvent& event) {
    if (PassOnRefusedMouse(event)) return;
    const RECT item = ItemRect();
    const bool in = PtInRect(&item, event.mousePoint) != FALSE;
    switch (event.type) {
        case EventSetFocus:
        case EventKillFocus:
            // Repaints so the focused image and text colour follow the new focus.
            Repaint();
            break;
        case EventKeyDown:
            if (AcceptsKeyboard() && (event.keyChar == VK_SPACE || event.keyChar == VK_RETURN)) {
                // Returns so the base handler does not also act on the key.
                Invoke();
                return;
            }
            break;
        case EventDoubleClick:
            // The second press of a double-click whose first press clicked
            // this button: a double-click does what one click does.
            if (lastClickAt_ != 0 && GetTickCount() - lastClickAt_ < GetDoubleClickTime()) return;
            // The system pairs the presses by the times they were made, so
            // the press counts hold however long the first click's work
            // kept the window from handling the second press: the first
            // press clicked this button, or it came into view after it and
            // the double-click was aimed at what stood there before.
            if (lastClickAt_ != 0 && SincePreviousPress(lastClickPress_)) return;
            if (ShownAt() != 0 && SincePreviousPress(PressesWhenShown())) return;
            // A double-click that none of the checks above stop is handled exactly like a fresh
            // press.
            [[fallthrough]];
        case EventButtonDown:
            // A press within the double-click time of the button coming into
            // view under the pointer was aimed at whatever stood there before:
            // the second half of a double-click on a button that the first
            // half replaced.
            if (in && IsEnabled() && !AppearedUnderPointer()) {
                // Captured keeps mouse moves and the release tracked even outside the rectangle.
                // Pushed gives the pressed look.
                state_ |= kPushed | kCaptured;
                Repaint();
            }
            return;
        case EventMouseMove:
            // While captured, the pushed look follows the pointer. Dragging out releases it and
            // moving back in presses it again.
            if ((state_ & kCaptured) != 0) {
                if (in) {
                    state_ |= kPushed;
                } else {
                    state_ &= ~kPushed;
                }
                Repaint();
            }
            return;
        case EventButtonUp:
            if ((state_ & kCaptured) != 0) {
                // Both bits are cleared before Invoke, so anything the click runs sees the button
                // released.
                state_ &= ~(kPushed | kCaptured);
                Repaint();
                // Releasing outside the rectangle cancels the click.
                if (in) {
                    // The time and press count of this click are what the double-click checks
                    // above compare against.
                    lastClickAt_ = GetTickCount();
                    lastClickPress_ = Manager() != nullptr ? Manager()->PressCount() : 0;
                    Invoke();
                }
            }
            return;
        case EventContextMenu:
            if (WantsContextMenu() && Manager() != nullptr) {
                // The event's wParam and lParam are passed on with the "menu" notification.
                Manager()->RaiseNotify(this, UI_TEXT("menu"), event.wParam, event.lParam);
            }
            return;
        case EventMouseEnter:
            // Hot tracking happens only when enabled and not turned off by "hot_disable".
            if (IsEnabled() && hotAllowed_) {
                state_ |= kHot;
                Repaint();
            }
            break;
        case EventMouseLeave:
            if (IsEnabled() && hotAllowed_) {
                state_ &= ~kHot;
                Repaint();
            }
            break;
        case EventSetCursor:
            SetCursor(LoadCursorW(nullptr, IDC_HAND));
            return;
        default:
            break;
    }
    // Cases that break reach the base handler. Cases that return skip it.
    CLabelUI::HandleEvent(event);
}

void CButtonUI::SetAttribute(const UiChar* name, const UiChar* value) {
    if (name == nullptr || value == nullptr) return;
    if (UiStrEq(name, UI_TEXT("normalimage"))) {
        SetNormalImage(value);
    } else if (UiStrEq(name, UI_TEXT("hotimage"))) {
        SetHotImage(value);
    } else if (UiStrEq(name, UI_TEXT("pushedimage"))) {
        SetPushedImage(value);
    } else if (UiStrEq(name, UI_TEXT("focusedimage"))) {
        SetFocusedImage(value);
    } else if (UiStrEq(name, UI_TEXT("disabledimage"))) {
        SetDisabledImage(value);
    } else if (UiStrEq(name, UI_TEXT("foreimage"))) {
        SetForeImage(value);
    } else if (UiStrEq(name, UI_TEXT("hotforeimage"))) {
        SetHotForeImage(value);
    } else if (UiStrEq(name, UI_TEXT("hot_disable"))) {
        // A true value turns hot tracking off.
        hotAllowed_ = !ParseTrue(value);
    } else if (UiStrEq(name, UI_TEXT("hotbkcolor"))) {
        hotBackColor_ = ParseHexColor(value);
    } else if (UiStrEq(name, UI_TEXT("hottextcolor"))) {
        hotTextColor_ = ParseHexColor(value);
    } else if (UiStrEq(name, UI_TEXT("pushedtextcolor"))) {
        pushedTextColor_ = ParseHexColor(value);
    } else if (UiStrEq(name, UI_TEXT("focusedtextcolor"))) {
        focusedTextColor_ = ParseHexColor(value);
    } else if (UiStrEq(name, UI_TEXT("link_url"))) {
        linkAddress_ = value;
    } else {
        CLabelUI::SetAttribute(name, value);
    }
}

SIZE CButtonUI::DesiredSize(SIZE available) {
    // For example, a font height of 16 gives a height of 24, with the declared width, which may be
    // 0.
    if (DeclaredHeight() > 0) return CControlUI::DesiredSize(available);
    LONG fontHeight = 0;
    if (Manager() != nullptr) {
        const FontEntry* entry = Manager()->FontInfo(Font());
        if (entry != nullptr) fontHeight = entry->metrics.tmHeight;
    }
    return {DeclaredWidth(), fontHeight + 8};
}

void CButtonUI::SetStateImage(ImageSpec* spec, const UiChar* text) {
    // Does nothing when the text is unchanged and the image is already loaded. Otherwise the text
    // is stored and a repaint lets the image load at the next paint.
    if (spec->text == text && spec->image != nullptr) return;
    SetImageSpecText(spec, text);
    Repaint();
}

bool CButtonUI::DrawSpec(HDC hdc, ImageSpec& spec) {
    // Empty text draws nothing and reports false, so the caller can choose another image.
    if (spec.text.IsEmpty()) return false;
    return CPainter::DrawImageSpec(hdc, Manager(), ItemRect(), PaintRect(), spec);
}

void CButtonUI::RefreshPaintState() {
    // Focused and disabled bits are recomputed from the live state just before painting, since
    // focus and enabling can change without passing through this class.
    if (HasFocus()) {
        state_ |= kFocused;
    } else {
        state_ &= ~kFocused;
    }
    if (!IsEnabled()) {
        state_ |= kDisabled;
    } else {
        state_ &= ~kDisabled;
    }
}

}  // namespace SkinUI
