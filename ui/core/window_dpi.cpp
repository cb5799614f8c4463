/*
 * Finds the DPI a window is shown at and creates the system status font scaled to a DPI. The
 * per-DPI user32 entry points are looked up by name at run time, once per process, through
 * function-local statics. When they are absent or give nothing, both functions fall back to the
 * screen's LOGPIXELSX.
 */
#include "ui/core/window_dpi.h"

#include "ui/core/dpi_scale.h"

namespace SkinUI {

namespace {

FARPROC User32Entry(const char* name) {
    // GetModuleHandleW only finds an already loaded user32 and does not load it.
    HMODULE user32 = GetModuleHandleW(L"user32.dll");
    return user32 != nullptr ? GetProcAddress(user32, name) : nullptr;
}

int ScreenDpi() {
    HDC screen = GetDC(nullptr);
    // Without a screen DC the base DPI is used as it is, without SaneDpi.
    if (screen == nullptr) return kBaseDpi;
    const int dpi = GetDeviceCaps(screen, LOGPIXELSX);
    ReleaseDC(nullptr, screen);
    return SaneDpi(dpi);
}

}  // namespace

int WindowDpi(HWND window) {
    using GetDpiForWindowFn = UINT(WINAPI*)(HWND);
    static const auto getDpiForWindow =
        reinterpret_cast<GetDpiForWindowFn>(reinterpret_cast<void*>(User32Entry("GetDpiForWindow")));
    if (getDpiForWindow != nullptr && window != nullptr) {
        const UINT dpi = getDpiForWindow(window);
        // A zero answer, or a null window, falls back to the system DPI.
        if (dpi != 0) return SaneDpi(static_cast<int>(dpi));
    }
    return ScreenDpi();
}

HFONT CreateMessageFontForDpi(int dpi) {
    using ParametersForDpiFn = BOOL(WINAPI*)(UINT, UINT, PVOID, UINT, UINT);
    static const auto parametersForDpi = reinterpret_cast<ParametersForDpiFn>(
        reinterpret_cast<void*>(User32Entry("SystemParametersInfoForDpi")));
    NONCLIENTMETRICSW metrics = {};
    metrics.cbSize = sizeof(metrics);
    if (parametersForDpi != nullptr &&
        parametersForDpi(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0, static_cast<UINT>(dpi))) {
        return CreateFontIndirectW(&metrics.lfStatusFont);
    }
    // Older systems answer at the system DPI.
    if (!SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0)) return nullptr;
    LOGFONTW font = metrics.lfStatusFont;
    // The system answers at its own DPI, so the height is rescaled. For example, -12 at 96 becomes
    // -12 * 144 / 96 = -18 at 144. The product is taken in long long.
    font.lfHeight = static_cast<LONG>(static_cast<long long>(font.lfHeight) * dpi / ScreenDpi());
    return CreateFontIndirectW(&font);
}

}  // namespace SkinUI
