// CPainter: fills, gradients, lines, frames, bitmaps and image specs.
#include "ui/core/painter.h"

#include <algorithm>

#include "ui/core/dpi_scale.h"
#include "ui/core/manager_ui.h"
#include "ui/core/painter_gdi.h"
#include "ui/skin/image_entry.h"
#include "ui/skin/image_scale.h"

namespace SkinUI {

// Nothing is drawn for alpha 0; every other alpha, opaque included, takes one of the two blending
// paths below.
void CPainter::FillColor(HDC dc, const RECT& rect, uint32_t argb) {
    const uint8_t alpha = ColorAlpha(argb);
    if (alpha == 0) return;
    // One pixel stretched over the rectangle, for every alpha: a GDI fill
    // would leave the canvas' alpha byte at 0 (transparent on a layered
    // window). The blend treats the pixel as premultiplied, so the colour is
    // premultiplied here; as given, a translucent colour would be added at
    // full strength (too bright, and an invalid pixel on a layered canvas).
    DirectCanvas canvas;
    // Writes straight into the pixels when dc is a memory DC on a 32-bit DIB section whose mapping
    // is a plain offset and whose clip is one rectangle.
    if (DirectCanvasOf(dc, &canvas)) {
        RECT onCanvas = rect;
        // rect is in the DC's logical coordinates; the offset moves it onto pixel coordinates, and
        // the fill stays within canvas.clip.
        OffsetRect(&onCanvas, canvas.offset.x, canvas.offset.y);
        FillPixels(canvas.pixels, canvas.clip, onCanvas, PremultiplyArgb(argb));
        return;
    }
    uint32_t* bits = nullptr;
    // Otherwise a 1x1 DIB holds the premultiplied colour and GDI stretches it.
    ScopedGdiObject<HBITMAP> pixel(CreateDib32(dc, 1, 1, &bits));
    if (pixel.get() == nullptr) return;
    *bits = PremultiplyArgb(argb);
    const RECT one = {0, 0, 1, 1};
    const RECT none = {0, 0, 0, 0};
    // With blended set and zero corners, PlanNineGrid yields one centre part, so a 100x20 rect
    // becomes the single part {rect, 1x1}; its size differs from the source, so AlphaBlend does
    // the stretch.
    BlitImage(dc, pixel.get(), rect, rect, one, none, true);
}

void CPainter::FillGradient(HDC dc, const RECT& rect, uint32_t argb1, uint32_t argb2, bool vertical, int) {
    GradientFillFn gradientFill = GradientFillEntry();
    AlphaBlendFn alphaBlend = AlphaBlendEntry();
    // Both msimg32 entry points are needed; without them nothing is drawn.
    if (gradientFill == nullptr || alphaBlend == nullptr) return;
    const uint8_t alpha = GradientAlpha(argb1, argb2);
    if (alpha == 0) return;
    const int width = rect.right - rect.left;
    const int height = rect.bottom - rect.top;
    if (width <= 0 || height <= 0) return;

    // TRIVERTEX channels are 16-bit, so each 8-bit channel goes into the high byte (0x80 becomes
    // 0x8000). Alpha stays full because any translucency is applied afterwards as a constant
    // alpha.
    auto vertex = [](LONG x, LONG y, uint32_t argb) {
        TRIVERTEX v;
        v.x = x;
        v.y = y;
        v.Red = COLOR16(((argb >> 16) & 0xFF) << 8);
        v.Green = COLOR16(((argb >> 8) & 0xFF) << 8);
        v.Blue = COLOR16((argb & 0xFF) << 8);
        v.Alpha = 0xFF00;
        return v;
    };
    // Vertex 0 is the upper-left corner and vertex 1 the lower-right.
    GRADIENT_RECT order = {0, 1};
    const ULONG mode = vertical ? GRADIENT_FILL_RECT_V : GRADIENT_FILL_RECT_H;

    // An opaque gradient is drawn straight onto dc.
    if (alpha == 255) {
        TRIVERTEX v[2] = {vertex(rect.left, rect.top, argb1), vertex(rect.right, rect.bottom, argb2)};
        gradientFill(dc, v, 2, &order, 1, mode);
        return;
    }
    // A translucent one is drawn on a scratch DIB at the origin, with vertices from (0,0) to
    // (width,height), and the whole block is then blended with the constant alpha.
    ScopedMemoryDC memory(dc);
    uint32_t* bits = nullptr;
    ScopedGdiObject<HBITMAP> bitmap(CreateDib32(dc, width, height, &bits));
    if (memory.get() == nullptr || bitmap.get() == nullptr) return;
    ScopedSelect select(memory.get(), bitmap.get());
    TRIVERTEX v[2] = {vertex(0, 0, argb1), vertex(width, height, argb2)};
    gradientFill(memory.get(), v, 2, &order, 1, mode);
    BlendPremultiplied(dc, rect.left, rect.top, width, height, memory.get(), 0, 0, width, height, alpha);
}

void CPainter::DrawLineSegment(HDC dc, const RECT& rect, int width, uint32_t argb, int penStyle) {
    // The bounds are padded by the pen width, with at least 1 pixel for a zero-width pen, and
    // normalised because the endpoints may come in any order. RECT is exclusive, so right and
    // bottom get one more pixel: a width-3 line from (10,10) to (50,10) gets bounds (7,7,54,14).
    const int reach = width > 1 ? width : 1;
    const RECT bounds = {std::min(rect.left, rect.right) - reach, std::min(rect.top, rect.bottom) - reach,
                         std::max(rect.left, rect.right) + reach + 1,
                         std::max(rect.top, rect.bottom) + reach + 1};
    DrawThroughCoverage(dc, bounds, argb, [&](HDC canvas) {
        // The pen is white so the scratch bitmap records coverage only; DrawThroughCoverage
        // applies the colour afterwards.
        LOGPEN logPen = {UINT(penStyle), {width, 0}, RGB(255, 255, 255)};
        ScopedGdiObject<HPEN> pen(CreatePenIndirect(&logPen));
        if (pen.get() == nullptr) return;
        ScopedSelect select(canvas, pen.get());
        MoveToEx(canvas, rect.left, rect.top, nullptr);
        LineTo(canvas, rect.right, rect.bottom);
    });
}

void CPainter::DrawFrameRect(HDC dc, const RECT& rect, int width, uint32_t argb) {
    // rect itself is enough as bounds because a PS_INSIDEFRAME pen stays inside the figure's
    // rectangle.
    DrawThroughCoverage(dc, rect, argb, [&](HDC canvas) {
        ScopedGdiObject<HPEN> pen(CreatePen(PS_INSIDEFRAME, width, RGB(255, 255, 255)));
        if (pen.get() == nullptr) return;
        ScopedSelect selectPen(canvas, pen.get());
        // The null brush leaves the interior unfilled, so only the frame adds coverage.
        ScopedSelect selectBrush(canvas, GetStockObject(NULL_BRUSH));
        Rectangle(canvas, rect.left, rect.top, rect.right, rect.bottom);
    });
}

void CPainter::DrawRoundFrame(HDC dc, const RECT& rect, int width, int cx, int cy, uint32_t argb) {
    DrawThroughCoverage(dc, rect, argb, [&](HDC canvas) {
        ScopedGdiObject<HPEN> pen(CreatePen(PS_INSIDEFRAME, width, RGB(255, 255, 255)));
        if (pen.get() == nullptr) return;
        ScopedSelect selectPen(canvas, pen.get());
        ScopedSelect selectBrush(canvas, GetStockObject(NULL_BRUSH));
        RoundRect(canvas, rect.left, rect.top, rect.right, rect.bottom, cx, cy);
    });
}

void CPainter::BlitImage(HDC dc, HBITMAP bitmap, const RECT& dest, const RECT& paint, const RECT& source,
                         const RECT& corners, bool hasAlpha, uint8_t fade, bool hole, bool xtiled,
                         bool ytiled, const RECT* destCorners) {
    if (dc == nullptr || bitmap == nullptr) return;
    // A fade below 255 forces blending even for a bitmap without alpha.
    const bool blended = hasAlpha || fade < 255;
    const std::vector<BlitPart> parts =
        PlanNineGrid(dest, paint, source, corners, destCorners != nullptr ? *destCorners : corners, blended,
                     hole, xtiled, ytiled);
    // No parts means nothing visible in paint.
    if (parts.empty()) return;

    ScopedMemoryDC memory(dc);
    if (memory.get() == nullptr) return;
    ScopedSelect select(memory.get(), bitmap);
    // COLORONCOLOR drops the skipped pixels instead of merging them when StretchBlt shrinks a
    // part.
    SetStretchBltMode(dc, COLORONCOLOR);
    for (const BlitPart& part : parts) {
        const int dw = RectWidth(part.dest), dh = RectHeight(part.dest);
        const int sw = RectWidth(part.source), sh = RectHeight(part.source);
        // Three cases: blended parts go through AlphaBlend, which also stretches; same-size opaque
        // parts are copied pixel for pixel; other opaque parts are stretched.
        if (blended) {
            BlendPremultiplied(dc, part.dest.left, part.dest.top, dw, dh, memory.get(), part.source.left,
                               part.source.top, sw, sh, fade);
        } else if (dw == sw && dh == sh) {
            CopyPixels(dc, part.dest.left, part.dest.top, dw, dh, memory.get(), part.source.left,
                       part.source.top);
        } else {
            StretchBlt(dc, part.dest.left, part.dest.top, dw, dh, memory.get(), part.source.left,
                       part.source.top, sw, sh, SRCCOPY);
        }
    }
}

bool CPainter::DrawImageSpec(HDC dc, CManagerUI* manager, const RECT& item, const RECT& paint,
                             ImageSpec& spec) {
    const int dpi = manager != nullptr ? manager->GetDpi() : kBaseDpi;
    // A spec resolved for another DPI (the window moved to another monitor)
    // is parsed and its image chosen again.
    if (spec.tried && spec.dpi != dpi && manager != nullptr) {
        spec.tried = 0;
        spec.image = nullptr;
    }
    if (spec.image == nullptr) {
        // A spec that already failed at this DPI is not attempted again.
        if (spec.tried) return false;
        // Without a manager there is nowhere to load from; a later draw with
        // one still tries.
        if (manager == nullptr) return false;
        // tried and dpi are recorded before parsing, so an empty text, a parse that names no image
        // or a failed load all count as tried.
        spec.tried = 1;
        spec.dpi = static_cast<uint16_t>(dpi);
        if (spec.text.IsEmpty()) return false;
        ImageLoadOptions options;
        // Cleared first, because the parser fills in only the rectangles the text gives; a zero
        // source still means the whole image below.
        spec.dest = spec.source = spec.corner = MakeUiRect(0, 0, 0, 0);
        ParseImageSpecText(spec.text, &spec, &options);
        spec.imageName = options.name;
        const UiChar* type = options.isResource ? options.resourceType.Data() : nullptr;
        // The resource type is passed only for resource images; otherwise it is null.
        ImageEntry* image = manager->FindOrLoadImage(options.name, type, options.mask, options.hsl);
        if (image == nullptr) return false;
        spec.image = image;
        // dest and the on-screen corners follow the window's DPI, while corner and source follow
        // the image's own dpi.
        spec.dest = ScaleRectForDpi(spec.dest, dpi);
        spec.destCorner = ScaleRectForDpi(spec.corner, dpi);
        // The skin writes source and corners in 1x image pixels.
        spec.corner = ScaleImageRect(spec.corner, image->dpi);
        spec.source = RectIsZero(spec.source) ? MakeUiRect(0, 0, image->width, image->height)
                                              : ScaleImageRect(spec.source, image->dpi);
    }
    // Runs on every draw, including for specs resolved earlier, and clamps only the right and
    // bottom edges to the bitmap.
    ClampImageSource(&spec.source, spec.image->width, spec.image->height);
    if (dc != nullptr) {
        const RECT d = ImageDestRect(item, spec.dest);
        // The blit is skipped when the placed image lies outside item or outside the area being
        // painted.
        if (RectsIntersect(d, item) && RectsIntersect(d, paint)) {
            BlitImage(dc, spec.image->bitmap, d, paint, spec.source, spec.corner, spec.image->hasAlpha,
                      spec.fade, spec.hole != 0, spec.xtiled != 0, spec.ytiled != 0, &spec.destCorner);
        }
    }
    return true;
}

uint32_t CPainter::ShiftColorHsl(uint32_t argb, short hue, short saturation, short lightness) {
    return SkinUI::ShiftColorHsl(argb, hue, saturation, lightness);
}

}  // namespace SkinUI
