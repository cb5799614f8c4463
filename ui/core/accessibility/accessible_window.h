// AccessibleWindow: the manager's side of the accessible tree. It answers
// WM_GETOBJECT for the client area with an IAccessible whose children are
// the controls a user reads or operates, runs their posted default actions,
// and raises WinEvents when focus, a check mark, a text, a visibility or a
// progress value changes. One per CManagerUI; UI thread only.
#pragma once

#include <windows.h>

#include <memory>

#include "ui/core/accessibility/accessible_model.h"
#include "ui/core/com_apartment.h"

struct IAccessible;

namespace SkinUI {

class AccessibleTree;
class CControlUI;
class CManagerUI;

class AccessibleWindow {
public:
    explicit AccessibleWindow(CManagerUI* manager);
    ~AccessibleWindow();
    AccessibleWindow(const AccessibleWindow&) = delete;
    AccessibleWindow& operator=(const AccessibleWindow&) = delete;

    // Called for every window message the manager sees. True when the message
    // was answered here (WM_GETOBJECT for the client area, a posted default
    // action); WM_SETFOCUS and WM_DESTROY are noted and passed on.
    bool HandleMessage(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result);
    void Changed(CControlUI* control, AccessibleChange change);
    // The control is being deleted.
    void Forget(CControlUI* control);

private:
    void Raise(DWORD event, CControlUI* control);
    // Every object handed out answers "disconnected" from now on.
    void Disconnect();

    // Entered at the first request: LresultFromObject marshals through COM.
    // Declared first, so it is left after the root is disconnected.
    ComApartment com_;
    std::shared_ptr<AccessibleTree> tree_;
    IAccessible* root_ = nullptr;  // made at the first request
};

}  // namespace SkinUI
