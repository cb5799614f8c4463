// CManagerUI: notifications, the after-paint list, focus and invalidation.
#include <vector>

#include "ui/controls/control_ui.h"
#include "ui/core/manager_ui.h"

namespace SkinUI {

// Null listeners are refused.
bool CManagerUI::AddNotifyListener(INotifyUI* listener) {
    if (listener == nullptr) return false;
    return tree_.notifyListeners.Add(listener);
}

// Removes the entry at the index Find returns; false when the listener is not registered.
bool CManagerUI::RemoveNotifyListener(INotifyUI* listener) {
    int index = tree_.notifyListeners.Find(listener);
    if (index < 0) return false;
    return tree_.notifyListeners.Remove(index);
}

// Packs the arguments into a NotifyMsg and passes it on; with async set, it is delivered at the
// next drain of the queue.
void CManagerUI::RaiseNotify(CControlUI* control, const UiChar* type, WPARAM wParam, LPARAM lParam,
                             bool async) {
    NotifyMsg msg;
    msg.sender = control;
    msg.type = type;
    msg.wParam = wParam;
    msg.lParam = lParam;
    RaiseNotify(msg, async);
}

void CManagerUI::RaiseNotify(NotifyMsg& msg, bool async) {
    // Point and time are stamped when the message is raised, not when it is delivered, so a queued
    // message keeps the state of its moment.
    msg.mousePoint = tree_.lastMousePoint;
    msg.timestamp = GetTickCount();
    if (tree_.usesVirtualWindows && msg.sender != nullptr) msg.virtualWnd = msg.sender->VirtualWindowName();
    if (async) {
        // A heap copy goes into queued, which owns it until DrainNotifyQueue delivers and deletes
        // it.
        tree_.queued.Add(new NotifyMsg(msg));
    } else {
        DeliverNotify(msg);
    }
}

void CManagerUI::DeliverNotify(NotifyMsg& msg) {
    // The sender's own listeners hear the message before the manager-wide ones.
    if (msg.sender != nullptr && !msg.sender->NotifyListeners().IsEmpty()) {
        msg.sender->NotifyListeners().FireListeners(&msg);
    }
    // A listener may add or remove listeners (itself, when its handler
    // closes the window) while it is notified: the walk goes over the list as
    // it was at the start and skips those removed since.
    const int count = tree_.notifyListeners.GetSize();
    std::vector<INotifyUI*> listeners;
    listeners.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i)
        listeners.push_back(static_cast<INotifyUI*>(tree_.notifyListeners.GetAt(i)));
    for (INotifyUI* listener : listeners) {
        if (tree_.notifyListeners.Find(listener) >= 0) listener->Notify(msg);
    }
}

void CManagerUI::DrainNotifyQueue() {
    // Each message leaves the queue before delivery, so a listener that drains again never gets it
    // twice; async notifications raised during delivery are delivered within this same loop.
    while (!tree_.queued.IsEmpty()) {
        auto* msg = static_cast<NotifyMsg*>(tree_.queued.GetAt(0));
        tree_.queued.Remove(0);
        DeliverNotify(*msg);
        delete msg;
    }
}

bool CManagerUI::AddAfterPaint(CControlUI* control) {
    return tree_.afterPaint.Add(control);
}

bool CManagerUI::RemoveAfterPaint(CControlUI* control) {
    int index = tree_.afterPaint.Find(control);
    if (index < 0) return false;
    return tree_.afterPaint.Remove(index);
}

bool CManagerUI::SetAfterPaintIndex(CControlUI* control, int index) {
    if (!RemoveAfterPaint(control)) return false;
    return tree_.afterPaint.InsertAt(index, control);
}

// taker is the control about to gain focus, or null, and travels as the kill-focus event's sender.
// The killfocus notification goes out while tree_.focused still names the old control.
void CManagerUI::DropFocus(CControlUI* taker) {
    if (tree_.focused == nullptr) return;
    CControlUI* old = tree_.focused;
    UiEvent event;
    event.type = EventKillFocus;
    event.sender = taker;
    event.timestamp = GetTickCount();
    old->DispatchEvent(event);
    RaiseNotify(old, UI_TEXT("killfocus"));
    tree_.focused = nullptr;
    // Focus dropped because the control was hidden keeps its place in the
    // tab order.
    if (taker == nullptr && !old->IsVisible()) tree_.tabFrom = old;
}

void CManagerUI::FocusControl(CControlUI* control) {
    if (control == tree_.focused) return;
    // Focus is dropped even when the new control is then refused: focusing a hidden or disabled
    // control leaves no control focused.
    DropFocus(control);
    if (control == nullptr || control->Manager() != this || !control->IsVisible() || !control->IsEnabled())
        return;
    tree_.focused = control;
    tree_.tabFrom = nullptr;
    UiEvent event;
    event.type = EventSetFocus;
    event.sender = control;
    event.timestamp = GetTickCount();
    control->DispatchEvent(event);
    AccessibleChanged(control, AccessibleChange::Focus);
    RaiseNotify(control, UI_TEXT("setfocus"));
}

void CManagerUI::InvalidateArea(const RECT& rect) {
    // FALSE asks for no background erase, since WM_ERASEBKGND is answered without one.
    if (tree_.paintWindow != nullptr) InvalidateRect(tree_.paintWindow, &rect, FALSE);
}

void CManagerUI::InvalidateAll() {
    if (tree_.paintWindow != nullptr) InvalidateRect(tree_.paintWindow, nullptr, FALSE);
}

}  // namespace SkinUI
