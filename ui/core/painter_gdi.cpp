/*
 * Provides the GDI helpers the painter draws through: a saved clip region, top-down 32-bit DIB
 * sections, msimg32 entry points looked up once, and a direct pixel path. DirectCanvasOf checks a
 * memory DC's selected DIB section. When that DC's mapping is a plain offset and its clip one
 * rectangle, it exposes the pixels so that CopyPixels and BlendPremultiplied can use
 * DrawPixelBlock; otherwise they fall back to BitBlt or AlphaBlend. DrawThroughCoverage runs GDI
 * drawing in white on a scratch DIB, turns that coverage into premultiplied colour and blends it,
 * so the canvas' alpha byte gets set.
 */
#include "ui/core/painter_gdi.h"

#include <string>

#include "ui/core/painter_color.h"

namespace SkinUI {

ScopedClipRect::ScopedClipRect(HDC dc, const RECT& rect) : dc_(dc) {
    HRGN current = CreateRectRgn(0, 0, 0, 0);
    // GetClipRgn returns 1 only when the DC has a clip region; then the copy is kept, otherwise
    // previous_ stays null.
    if (current != nullptr && GetClipRgn(dc, current) == 1) {
        previous_ = current;
    } else if (current != nullptr) {
        DeleteObject(current);
    }
    HRGN clip = CreateRectRgnIndirect(&rect);
    if (clip != nullptr) {
        // RGN_AND intersects with the current clip. The DC keeps its own copy of the region, so
        // clip can be deleted at once.
        ExtSelectClipRgn(dc, clip, RGN_AND);
        DeleteObject(clip);
    }
}

ScopedClipRect::~ScopedClipRect() {
    // A null previous_ removes the clip again, which restores an unclipped DC.
    SelectClipRgn(dc_, previous_);
    if (previous_ != nullptr) DeleteObject(previous_);
}

HBITMAP CreateDib32(HDC dc, int width, int height, uint32_t** bits) {
    *bits = nullptr;
    if (width <= 0 || height <= 0) return nullptr;
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    // A negative height makes the section top-down: bits points at the top row.
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    // For example, 3x2 pixels gives 24 bytes.
    info.bmiHeader.biSizeImage = DWORD(width) * DWORD(height) * 4;
    void* pixels = nullptr;
    HBITMAP bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &pixels, nullptr, 0);
    if (bitmap == nullptr) return nullptr;
    *bits = static_cast<uint32_t*>(pixels);
    return bitmap;
}

namespace {

// Through a generic function pointer, the one cast GetProcAddress results
// allow without a warning.
using AnyFn = void (*)();

AnyFn Msimg32Entry(const char* name) {
    HMODULE module = GetModuleHandleW(L"msimg32.dll");
    // Nothing may have loaded it yet (the program does not import it).
    if (module == nullptr) module = LoadSystemLibrary(L"msimg32.dll");
    return module != nullptr ? reinterpret_cast<AnyFn>(GetProcAddress(module, name)) : nullptr;
}

}  // namespace

HMODULE LoadSystemLibrary(const wchar_t* name) {
    wchar_t folder[MAX_PATH] = {};
    const UINT length = GetSystemDirectoryW(folder, MAX_PATH);
    // 0 means failure; a length of MAX_PATH or more means the buffer was too small for the folder.
    if (length == 0 || length >= MAX_PATH) return nullptr;
    const std::wstring path = std::wstring(folder, length) + L"\\" + name;
    // LOAD_WITH_ALTERED_SEARCH_PATH makes the DLL's own dependencies resolve from the system
    // folder as well.
    return LoadLibraryExW(path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
}

AlphaBlendFn AlphaBlendEntry() {
    // A function-local static does the lookup on the first call only; a null result is kept as
    // well.
    static const AlphaBlendFn entry = reinterpret_cast<AlphaBlendFn>(Msimg32Entry("AlphaBlend"));
    return entry;
}

GradientFillFn GradientFillEntry() {
    static const GradientFillFn entry = reinterpret_cast<GradientFillFn>(Msimg32Entry("GradientFill"));
    return entry;
}

namespace {

// Whether the bitmap's first row in memory is its top row. GetObject does not
// tell (it gives every DIB section a positive height), so the first and last
// rows' first pixels are marked apart in memory for a moment and the top-left
// pixel is read back through GDI, which answers only inside the clip region.
bool FirstRowIsTop(HDC dc, HRGN clip, uint32_t* first, uint32_t* last) {
    // With a single row, the orientation makes no difference.
    if (first == last) return true;
    const uint32_t keepFirst = *first, keepLast = *last;
    *first = 0;
    *last = 0x00FFFFFFu;
    if (clip != nullptr) SelectClipRgn(dc, nullptr);
    POINT corner = {0, 0};
    // GetPixel takes logical coordinates, so device pixel (0,0) is converted first.
    DPtoLP(dc, &corner, 1);
    const COLORREF top = GetPixel(dc, corner.x, corner.y);
    if (clip != nullptr) SelectClipRgn(dc, clip);
    *first = keepFirst;
    *last = keepLast;
    // The marked values are restored before returning. A black top-left pixel means the first row
    // in memory is the top row.
    return top == 0;
}

}  // namespace

bool DirectCanvasOf(HDC dc, DirectCanvas* canvas) {
    // Only a memory DC has a selectable bitmap whose bits can be reached.
    if (dc == nullptr || GetObjectType(dc) != OBJ_MEMDC) return false;
    if (GetMapMode(dc) != MM_TEXT || GetGraphicsMode(dc) != GM_COMPATIBLE || GetLayout(dc) != 0) return false;
    DIBSECTION dib = {};
    // GetObjectW fills a whole DIBSECTION only for a DIB section, so any other bitmap fails the
    // size check.
    if (GetObjectW(GetCurrentObject(dc, OBJ_BITMAP), sizeof(dib), &dib) != int(sizeof(dib))) return false;
    if (dib.dsBm.bmBits == nullptr || dib.dsBm.bmBitsPixel != 32 || dib.dsBmih.biCompression != BI_RGB)
        return false;
    PixelSurface& pixels = canvas->pixels;
    pixels.width = dib.dsBm.bmWidth;
    pixels.height = dib.dsBm.bmHeight;
    // The stride is in pixels, not bytes.
    pixels.stride = dib.dsBm.bmWidthBytes / 4;
    pixels.top = static_cast<uint32_t*>(dib.dsBm.bmBits);

    canvas->clip = {0, 0, pixels.width, pixels.height};
    ScopedGdiObject<HRGN> region(CreateRectRgn(0, 0, 0, 0));
    if (region.get() == nullptr) return false;
    // GetClipRgn returns -1 on error, 0 for no clip and 1 for a clip region.
    const int clipped = GetClipRgn(dc, region.get());
    if (clipped < 0) return false;
    if (clipped == 1) {
        RECT box;
        const int kind = GetRgnBox(region.get(), &box);
        // A complex region cannot be expressed as one rectangle, so GDI has to draw.
        if (kind != SIMPLEREGION && kind != NULLREGION) return false;
        // An empty clip becomes a zero rectangle, so direct drawing writes nothing.
        if (kind == NULLREGION || !IntersectRect(&canvas->clip, &canvas->clip, &box))
            canvas->clip = {0, 0, 0, 0};
    }
    canvas->offset = {0, 0};
    // The device position of logical (0,0) is the offset: a window origin of (5,5) gives (-5,-5).
    if (!LPtoDP(dc, &canvas->offset, 1)) return false;

    // GDI may still hold drawing on the bitmap in its batch.
    GdiFlush();
    uint32_t* last = pixels.top + (pixels.height - 1) * pixels.stride;
    if (!FirstRowIsTop(dc, clipped == 1 ? region.get() : nullptr, pixels.top, last)) {
        // In a bottom-up bitmap the top row is the last one in memory, so the walk starts there
        // with a negative stride.
        pixels.top = last;
        pixels.stride = -pixels.stride;
    }
    return true;
}

namespace {

// The block drawn straight on the pixels; false when GDI has to draw it.
bool DrawDirect(HDC dest, int x, int y, int width, int height, HDC source, int sx, int sy, PixelOp op) {
    DirectCanvas to, from;
    // Both DCs must qualify; if either one doesn't, or DrawPixelBlock returns false, the caller
    // uses GDI.
    if (!DirectCanvasOf(dest, &to) || !DirectCanvasOf(source, &from)) return false;
    return DrawPixelBlock(to.pixels, to.clip, x + to.offset.x, y + to.offset.y, from.pixels,
                          sx + from.offset.x, sy + from.offset.y, width, height, op);
}

}  // namespace

void CopyPixels(HDC dest, int x, int y, int width, int height, HDC source, int sx, int sy) {
    if (DrawDirect(dest, x, y, width, height, source, sx, sy, PixelOp::kCopy)) return;
    BitBlt(dest, x, y, width, height, source, sx, sy, SRCCOPY);
}

bool BlendPremultiplied(HDC dest, int x, int y, int width, int height, HDC source, int sx, int sy, int sw,
                        int sh, uint8_t constantAlpha) {
    // The pixel path handles only full constant alpha without stretching; everything else goes to
    // AlphaBlend.
    if (constantAlpha == 255 && width == sw && height == sh &&
        DrawDirect(dest, x, y, width, height, source, sx, sy, PixelOp::kBlendOver)) {
        return true;
    }
    AlphaBlendFn blend = AlphaBlendEntry();
    if (blend == nullptr) return false;
    // AC_SRC_ALPHA makes AlphaBlend use the source's per-pixel alpha as premultiplied, scaled by
    // the constant alpha.
    BLENDFUNCTION bf = {AC_SRC_OVER, 0, constantAlpha, AC_SRC_ALPHA};
    return blend(dest, x, y, width, height, source, sx, sy, sw, sh, bf) != FALSE;
}

void DrawThroughCoverage(HDC dc, const RECT& bounds, uint32_t rgb, const std::function<void(HDC)>& draw) {
    const int width = bounds.right - bounds.left;
    const int height = bounds.bottom - bounds.top;
    if (dc == nullptr || width <= 0 || height <= 0) return;
    ScopedMemoryDC memory(dc);
    uint32_t* bits = nullptr;
    ScopedGdiObject<HBITMAP> bitmap(CreateDib32(dc, width, height, &bits));
    if (memory.get() == nullptr || bitmap.get() == nullptr) return;
    ScopedSelect select(memory.get(), bitmap.get());
    // Logical (bounds.left, bounds.top) now lands on scratch pixel (0,0), so draw can use the
    // caller's coordinates.
    SetWindowOrgEx(memory.get(), bounds.left, bounds.top, nullptr);
    draw(memory.get());
    // Pending GDI drawing must reach the bits before they are read.
    GdiFlush();
    const size_t count = size_t(width) * size_t(height);
    // The top-down scratch bits are contiguous, width times height, so one pass maps each pixel
    // from white-on-black coverage to rgb.
    for (size_t i = 0; i < count; ++i) bits[i] = CoverageToPremultipliedExact(bits[i], rgb & 0x00FFFFFFu);
    // Reset so that source (0,0) in the blend means the scratch bitmap's first pixel.
    SetWindowOrgEx(memory.get(), 0, 0, nullptr);
    BlendPremultiplied(dc, bounds.left, bounds.top, width, height, memory.get(), 0, 0, width, height, 255);
}

}  // namespace SkinUI
