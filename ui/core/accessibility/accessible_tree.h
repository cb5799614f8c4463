// The window's accessible tree as the COM objects see it: the controls a user
// reads or operates, in tree order, their facts, and the ids clients name them
// by. The COM objects share it, so it outlives the manager: once the window is
// gone, Detach leaves it answering "no manager" and no object touches a
// control again.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "ui/core/accessibility/accessible_model.h"

namespace SkinUI {

class CControlUI;
class CManagerUI;

class AccessibleTree {
public:
    explicit AccessibleTree(CManagerUI* manager) : manager_(manager) {}

    // Null once the window is destroyed.
    CManagerUI* Manager() const { return manager_; }
    HWND Window() const;
    void Detach();

    // Every control of the tree with a role, hidden ones included (they
    // carry the invisible state), in tree order.
    std::vector<CControlUI*> Children() const;
    // A unique id (negative) or a position (positive) to its control; null
    // when detached, forgotten or unknown.
    CControlUI* Resolve(long id) const;
    long IdFor(CControlUI* control) { return ids_.IdFor(control); }
    void Forget(CControlUI* control) { ids_.Forget(control); }

    static ControlFacts FactsOf(CControlUI* control);
    static AccessibleRole RoleOf(CControlUI* control) { return RoleFor(FactsOf(control)); }
    // "accname", else the text, else the tooltip.
    static std::wstring NameOf(CControlUI* control);
    // Screen coordinates.
    RECT ScreenRect(CControlUI* control) const;

private:
    CManagerUI* manager_;
    AccessibleIds ids_;
};

}  // namespace SkinUI
