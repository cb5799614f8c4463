// The COM objects a screen reader talks to: AccessibleNode is IAccessible for
// the window's client area (id 0) or for one control (its unique id), and
// hands out an IEnumVARIANT of its children. Each call resolves its control
// through the shared AccessibleTree, so an object held after its control or
// window is gone answers CO_E_OBJNOTCONNECTED and touches nothing freed.
// Everything runs on the window's thread: COM delivers calls from other
// processes there.
#pragma once

#include <windows.h>
#include <oleacc.h>

#include <memory>

#include "ui/core/accessibility/accessible_tree.h"

namespace SkinUI {

// Registered window message posted by accDoDefaultAction; wParam is the
// control's unique id. The action runs when the window handles it, so a
// client never waits for what the action starts (a dialog, a closed window).
UINT AccessibleActionMessage();

// A new object with one reference.
IAccessible* NewAccessibleNode(std::shared_ptr<AccessibleTree> tree, long id);

}  // namespace SkinUI
