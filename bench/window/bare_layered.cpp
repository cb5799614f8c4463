// The peer of window_bench: a bare Win32 program that creates a 718 × 463
// layered window (scaled by the system DPI, as the skinned window is) and
// pushes one premultiplied bitmap of that size with UpdateLayeredWindow,
// nothing else.
//   first-frame   ms from process creation to the first layered update
//   resident      shows the window and waits (the script reads memory)
#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "bench/window/process_clock.h"

namespace {

// Base size at 96 DPI; ShowLayered scales both by the system DPI, e.g. at 192 DPI MulDiv gives
// 1436 × 926.
constexpr int kBaseWidth = 718;
constexpr int kBaseHeight = 463;

HWND ShowLayered() {
    HDC screenDc = GetDC(nullptr);
    const int dpi = GetDeviceCaps(screenDc, LOGPIXELSX);
    ReleaseDC(nullptr, screenDc);
    // A DPI of zero or below falls back to 96, leaving the base size unscaled.
    const int width = MulDiv(kBaseWidth, dpi > 0 ? dpi : 96, 96);
    const int height = MulDiv(kBaseHeight, dpi > 0 ? dpi : 96, 96);
    WNDCLASSW wc = {};
    wc.lpfnWndProc = DefWindowProcW;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.lpszClassName = L"BareLayered";
    RegisterClassW(&wc);
    MONITORINFO monitor = {};
    monitor.cbSize = sizeof(monitor);
    // Centred on the work area of the monitor holding the point (0, 0), or on the primary monitor
    // if none holds it.
    GetMonitorInfoW(MonitorFromPoint({0, 0}, MONITOR_DEFAULTTOPRIMARY), &monitor);
    const RECT& work = monitor.rcWork;
    // For a work area from 0 to 1000 and a 718-pixel window, x = 500 - 359 = 141.
    const int x = (work.left + work.right) / 2 - width / 2;
    const int y = (work.top + work.bottom) / 2 - height / 2;
    HWND window = CreateWindowExW(WS_EX_LAYERED, L"BareLayered", L"bare", WS_POPUP, x, y, width, height,
                                  nullptr, nullptr, wc.hInstance, nullptr);
    ShowWindow(window, SW_SHOWNORMAL);

    HDC screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    // A negative height makes the DIB top-down, so row y starts at pixels[y * width], as the fill
    // loop assumes.
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ old = SelectObject(dc, bitmap);
    auto* pixels = static_cast<uint32_t*>(bits);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // Premultiplied colour, as AC_SRC_ALPHA expects. A 3-pixel band along the left and top
            // has alpha 128, giving r, g, b = 20, 55, 110; elsewhere they are 40, 110, 220 at
            // alpha 255.
            const uint32_t a = (x < 3 || y < 3) ? 128 : 255;
            const uint32_t r = 40 * a / 255, g = 110 * a / 255, b = 220 * a / 255;
            pixels[y * width + x] = (a << 24) | (r << 16) | (g << 8) | b;
        }
    }
    // These are the outer x and y, the centred position; the loop's own x and y ended with the
    // loop.
    POINT destination = {x, y};
    POINT source = {0, 0};
    SIZE size = {width, height};
    // A constant alpha of 255 leaves the per-pixel alpha alone to decide the blend.
    BLENDFUNCTION blend = {AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
    UpdateLayeredWindow(window, nullptr, &destination, &size, dc, &source, 0, &blend, ULW_ALPHA);
    // The bitmap is selected out before it and the memory DC are deleted.
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
    ReleaseDC(nullptr, screen);
    return window;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    // Taken before any window work, so the output separates start-up from the window's creation.
    const double atMain = MsSinceProcessStart();
    const std::wstring mode = argc > 1 ? argv[1] : L"first-frame";
    ShowLayered();
    if (mode == L"first-frame") {
        std::printf("first-frame %.1f main %.1f\n", MsSinceProcessStart(), atMain);
        std::fflush(stdout);
        // Ends right after the figure is printed; stdout is flushed first so the figure reaches
        // the reader.
        ExitProcess(0);
    }
    std::printf("ready\n");
    std::fflush(stdout);
    // Resident mode pumps messages for about four seconds while the window stays shown.
    const DWORD until = GetTickCount() + 4000;
    while (GetTickCount() < until) {
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
        Sleep(20);
    }
    return 0;
}
