/*
 * Copies and blends premultiplied 32-bit pixels straight into a PixelSurface. DrawPixelBlock and
 * FillPixels first cut their target rectangle through Visible to the part inside both the surface
 * and the clip, then walk its rows with PixelSurface::Row, so a bottom-up surface with a negative
 * stride goes through the same loop. Opaque work uses memcpy or std::fill, and the rest goes
 * through BlendPixelOver.
 */
#include "ui/core/pixel_blend.h"

#include <algorithm>
#include <cstring>

namespace SkinUI {

namespace {

// The part of the destination rectangle inside clip and inside dest.
UiRect Visible(const PixelSurface& dest, const UiRect& clip, const UiRect& rect) {
    // The rectangle is cut to the surface first. When it misses the surface, out keeps its
    // all-zero value, which both callers treat as nothing to draw.
    UiRect inside;
    UiRect out = MakeUiRect(0, 0, 0, 0);
    if (IntersectUiRects(&inside, rect, MakeUiRect(0, 0, dest.width, dest.height))) {
        IntersectUiRects(&out, inside, clip);
    }
    return out;
}

}  // namespace

void BlendRowOver(uint32_t* dst, const uint32_t* src, int count) {
    for (int i = 0; i < count; ++i) {
        const uint32_t s = src[i];
        // Alpha 255 makes keep 0, so the blend would give s anyway; a zero pixel is skipped
        // because the sum would give back dst unchanged.
        if (s >= 0xFF000000u) {
            dst[i] = s;
        } else if (s != 0) {
            dst[i] = BlendPixelOver(dst[i], s);
        }
    }
}

bool DrawPixelBlock(const PixelSurface& dest, const UiRect& clip, int x, int y, const PixelSurface& src,
                    int sx, int sy, int w, int h, PixelOp op) {
    // For example, with a source 100 wide and w 30, sx may be at most 70, so the block's last
    // column is 99.
    if (w <= 0 || h <= 0 || sx < 0 || sy < 0 || sx > src.width - w || sy > src.height - h) return false;
    if (dest.top == src.top) return false;
    const UiRect area = Visible(dest, clip, MakeUiRect(x, y, x + w, y + h));
    const int width = RectWidth(area);
    if (width <= 0) return true;
    for (int row = area.top; row < area.bottom; ++row) {
        uint32_t* to = dest.Row(row) + area.left;
        // The source row and column move by as much as the clip moved the destination. With x 10,
        // y 5 and an area starting at (12, 7), the copy reads src row sy + 2 from column sx + 2.
        const uint32_t* from = src.Row(sy + row - y) + sx + (area.left - x);
        if (op == PixelOp::kCopy) {
            std::memcpy(to, from, size_t(width) * sizeof(uint32_t));
        } else {
            BlendRowOver(to, from, width);
        }
    }
    return true;
}

void FillPixels(const PixelSurface& dest, const UiRect& clip, const UiRect& rect, uint32_t premultiplied) {
    const UiRect area = Visible(dest, clip, rect);
    // A zero colour would leave every pixel as it is, so nothing is done.
    if (RectIsEmpty(area) || premultiplied == 0) return;
    for (int row = area.top; row < area.bottom; ++row) {
        uint32_t* to = dest.Row(row);
        if (premultiplied >= 0xFF000000u) {
            std::fill(to + area.left, to + area.right, premultiplied);
        } else {
            for (int col = area.left; col < area.right; ++col)
                to[col] = BlendPixelOver(to[col], premultiplied);
        }
    }
}

}  // namespace SkinUI
