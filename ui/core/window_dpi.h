// The DPI a window is shown at (Windows only).
#pragma once

#include <windows.h>

namespace SkinUI {

// GetDpiForWindow where the system has it (Windows 10 1607 and later, looked
// up at run time); elsewhere the screen's LOGPIXELSX, the system DPI.
int WindowDpi(HWND window);

// The system's message font (the one tooltips use) at a DPI. The caller
// deletes it; null when the system gives none.
HFONT CreateMessageFontForDpi(int dpi);

}  // namespace SkinUI
