// CManagerUI: the window messages turned into control events.
#include "ui/controls/control_ui.h"
#include "ui/core/manager_ui.h"

namespace SkinUI {

namespace {

// Private message number; its arrival runs DeleteDelayedControls.
constexpr UINT kDeleteLaterMessage = WM_APP + 1;
// Messages reflected to the child window that sent them.
constexpr UINT kReflectBase = 0x2000;

// Builds an event stamped with GetTickCount milliseconds; callers fill in the point, keys and
// parameters they need.
UiEvent MakeEvent(int type, CControlUI* sender) {
    UiEvent event;
    event.type = type;
    event.sender = sender;
    event.timestamp = GetTickCount();
    return event;
}

}  // namespace

// Sets the sender to the receiving control before dispatch, so one event object can be sent to
// several controls in turn, as the leave and enter in the mouse code are.
void CManagerUI::DispatchTo(CControlUI* control, UiEvent& event) {
    event.sender = control;
    control->DispatchEvent(event);
}

// True for null or for a control bound to another manager; such a control gets no mouse input from
// this window.
bool CManagerUI::IsForeign(const CControlUI* control) const {
    return control == nullptr || control->Manager() != this;
}

// Returns true when the message is fully handled and result holds its answer; false lets the
// caller run its default processing. Async notifications queued earlier are delivered first. The
// filters then run in list order, and the first one to set handled decides the result, before the
// accessibility layer and the switch below get the message.
bool CManagerUI::HandleWindowMessage(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) {
    HWND window = tree_.paintWindow;
    if (window == nullptr) return false;
    DrainNotifyQueue();
    for (int i = 0; i < tree_.filters.GetSize(); ++i) {
        bool handled = false;
        LRESULT filtered = static_cast<IMessageFilterUI*>(tree_.filters.GetAt(i))
                               ->MessageHandler(msg, wParam, lParam, handled);
        if (handled) {
            result = filtered;
            return true;
        }
    }
    if (accessible_.HandleMessage(msg, wParam, lParam, result)) return true;

    switch (msg) {
        case kDeleteLaterMessage:
            DeleteDelayedControls();
            break;
        case WM_CLOSE: {
            // Type 0 is only a placeholder: the event is sent just when a hover control exists,
            // and then as EventMouseLeave.
            UiEvent event = MakeEvent(0, nullptr);
            event.mousePoint = tree_.lastMousePoint;
            if (tree_.hover != nullptr) {
                event.type = EventMouseLeave;
                DispatchTo(tree_.hover, event);
            }
            // A press the close interrupts is not a click.
            CancelPress();
            // Clearing focus sends kill-focus and its notification; focus then goes to the owner
            // window, if there is one, rather than staying on a window about to close.
            FocusControl(nullptr);
            HWND owner = GetWindow(window, GW_OWNER);
            if (owner != nullptr) SetFocus(owner);
            break;
        }
        case WM_ERASEBKGND:
            // Nonzero tells Windows the background is erased; the paint paths draw the whole
            // update area themselves, so an erase first would only flicker.
            result = 1;
            return true;
        case WM_PAINT:
            OnPaintMessage();
            return true;
        case WM_PRINTCLIENT:
            OnPrintClient(reinterpret_cast<HDC>(wParam), lParam);
            break;
        case WM_GETMINMAXINFO: {
            // A zero in either axis leaves the system's own limit; e.g. a minimum of 300 by 0 sets
            // only the minimum width, to 300.
            auto* info = reinterpret_cast<MINMAXINFO*>(lParam);
            if (info == nullptr) break;
            const SIZE minimum = MinTrackSize();
            const SIZE maximum = MaxTrackSize();
            if (minimum.cx > 0) info->ptMinTrackSize.x = minimum.cx;
            if (minimum.cy > 0) info->ptMinTrackSize.y = minimum.cy;
            if (maximum.cx > 0) info->ptMaxTrackSize.x = maximum.cx;
            if (maximum.cy > 0) info->ptMaxTrackSize.y = maximum.cy;
            break;
        }
        case WM_SIZE: {
            // The focused control hears of the resize first, then the root asks for a new layout.
            // Returning true here skips the second drain of the notify queue below.
            if (tree_.focused != nullptr) {
                UiEvent event = MakeEvent(EventWindowSize, tree_.focused);
                tree_.focused->DispatchEvent(event);
            }
            if (tree_.root != nullptr) tree_.root->RequestLayout();
            return true;
        }
        case WM_TIMER:
            // Only the first live entry of this window whose native id matches the low word of
            // wParam gets the tick; the event's wParam carries the id the control chose, not the
            // one given to SetTimer.
            for (int i = 0; i < tree_.timers.GetSize(); ++i) {
                auto* timer = static_cast<TimerEntry*>(tree_.timers.GetAt(i));
                if (timer->window == window && timer->nativeId == LOWORD(wParam) && !timer->stopped) {
                    UiEvent event = MakeEvent(EventTimer, timer->control);
                    event.wParam = timer->localId;
                    timer->control->DispatchEvent(event);
                    break;
                }
            }
            break;
        case WM_MOUSEHOVER:
            // A shown tooltip makes the message count as handled.
            if (ShowTooltip(lParam)) return true;
            break;
        case WM_MOUSELEAVE:
            HideTooltip();
            // A shown tooltip turns tracking off, yet the leave still ends the
            // hover. Tracking counts as on during the synthetic move, so that
            // the move does not arm it again for a pointer now outside.
            if (tree_.mouseTracking || tree_.hover != nullptr) {
                tree_.mouseTracking = true;
                SendMessageW(window, WM_MOUSEMOVE, 0, static_cast<LPARAM>(-1));
            }
            // Cleared afterwards, so the next real move calls TrackMouseEvent again.
            tree_.mouseTracking = false;
            break;
        case WM_CAPTURECHANGED:
            // Taken away (a pop-up, a system menu, Alt+Tab) rather than let go
            // of by the manager: the press ends without a click.
            if (tree_.mouseCaptured && reinterpret_cast<HWND>(lParam) != window) {
                tree_.mouseCaptured = false;
                CancelPress();
            }
            break;
        case WM_CANCELMODE:
            // The system asks the window to end modes such as capture: an open press ends without
            // a click.
            CancelPress();
            break;
        case WM_MOUSEMOVE:
            OnMouseMove(lParam);
            break;
        case WM_LBUTTONDOWN:
        case WM_LBUTTONUP:
        case WM_LBUTTONDBLCLK:
        case WM_RBUTTONDOWN:
        case WM_CONTEXTMENU:
        case WM_MOUSEWHEEL:
            OnMouseButton(msg, wParam, lParam);
            break;
        case WM_SETCURSOR: {
            // Only client-area hits are handled here; the border and caption keep the default
            // cursor.
            if (LOWORD(lParam) != HTCLIENT) break;
            // While the mouse is captured, the cursor is left as it is and the message counts as
            // handled.
            if (tree_.mouseCaptured) return true;
            POINT point;
            GetCursorPos(&point);
            ScreenToClient(window, &point);
            CControlUI* control = FindControlAt(point);
            // A control without the InputSetCursor flag falls through to default processing, which
            // sets the window class cursor.
            if (IsForeign(control) || (control->InputFlags() & InputSetCursor) == 0) break;
            UiEvent event = MakeEvent(EventSetCursor, control);
            event.mousePoint = point;
            event.wParam = wParam;
            event.lParam = lParam;
            event.keyState = CurrentKeyState();
            control->DispatchEvent(event);
            return true;
        }
        case WM_NCLBUTTONDOWN:
            // A click on the caption or frame takes focus from every control; break lets default
            // processing still start the move or size.
            FocusControl(nullptr);
            break;
        case WM_KEYDOWN:
        case WM_CHAR:
            if (tree_.focused != nullptr) {
                CControlUI* focused = tree_.focused;
                // keyChar is the virtual-key code for WM_KEYDOWN and the character code for
                // WM_CHAR.
                UiEvent event = MakeEvent(msg == WM_KEYDOWN ? EventKeyDown : EventChar, focused);
                event.mousePoint = tree_.lastMousePoint;
                event.keyChar = LOWORD(wParam);
                event.keyState = CurrentKeyState();
                focused->DispatchEvent(event);
                // tree_.focused is read again after dispatch: if the key-down handler moved focus,
                // the matching key-up goes to the newly focused control.
                if (msg == WM_KEYDOWN) tree_.key = tree_.focused;
            }
            break;
        case WM_KEYUP:
            if (tree_.key != nullptr) {
                CControlUI* key = tree_.key;
                // Cleared before dispatch, so one key-down yields at most one key-up, and a key-up
                // with no recorded key-down reaches no control.
                tree_.key = nullptr;
                UiEvent event = MakeEvent(EventKeyUp, key);
                event.mousePoint = tree_.lastMousePoint;
                event.keyChar = LOWORD(wParam);
                event.keyState = CurrentKeyState();
                key->DispatchEvent(event);
            }
            break;
        case WM_NOTIFY: {
            auto* header = reinterpret_cast<NMHDR*>(lParam);
            // Sent back to the child that sent it, at kReflectBase above the message number; the
            // child's answer becomes the result. A null header still returns true, with result
            // untouched.
            if (header != nullptr)
                result = SendMessageW(header->hwndFrom, kReflectBase + WM_NOTIFY, wParam, lParam);
            return true;
        }
        case WM_COMMAND:
            // A zero lParam marks a menu or accelerator command rather than a control, so it goes
            // to default processing.
            if (lParam == 0) break;
            result = SendMessageW(reinterpret_cast<HWND>(lParam), kReflectBase + WM_COMMAND, wParam, lParam);
            return true;
        case WM_CTLCOLOREDIT:
        case WM_CTLCOLORSTATIC:
            if (lParam == 0) break;
            // The child's answer, for these messages a brush, becomes the result.
            result = SendMessageW(reinterpret_cast<HWND>(lParam), kReflectBase + msg, wParam, lParam);
            return true;
        default:
            break;
    }
    // Delivers the async notifications raised while this message was handled; the early returns
    // above skip this second drain.
    DrainNotifyQueue();
    return false;
}

void CManagerUI::OnPrintClient(HDC dc, LPARAM flags) {
    // Paints into the caller's DC; SaveDC and RestoreDC undo the origin changes made for the
    // children.
    if (tree_.root == nullptr || dc == nullptr) return;
    RECT client;
    GetClientRect(tree_.paintWindow, &client);
    const int saved = SaveDC(dc);
    tree_.root->Paint(dc, client);
    if ((flags & PRF_CHILDREN) != 0) {
        for (HWND child = GetWindow(tree_.paintWindow, GW_CHILD); child != nullptr;
             child = GetWindow(child, GW_HWNDNEXT)) {
            RECT rect;
            GetWindowRect(child, &rect);
            MapWindowPoints(HWND_DESKTOP, tree_.paintWindow, reinterpret_cast<POINT*>(&rect), 2);
            // The origin is set to minus the child's offset: a child at client (20, 30) gets
            // origin (-20, -30), so its own (0, 0) lands at device (20, 30).
            SetWindowOrgEx(dc, -rect.left, -rect.top, nullptr);
            // PRF_NONCLIENT is added so each child's border and scroll bars are printed too.
            SendMessageW(child, WM_PRINT, reinterpret_cast<WPARAM>(dc), flags | PRF_NONCLIENT);
        }
    }
    RestoreDC(dc, saved);
}

}  // namespace SkinUI
