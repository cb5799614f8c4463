// Copies and blends of premultiplied BGRA pixels straight on a canvas's
// memory, for the common 1:1 cases of the painter; the results are those of
// the canvas's own AlphaBlend and BitBlt, pixel for pixel. Plain code, tested
// natively; the GDI side (painter_gdi.cpp) finds the pixels and the clip.
#pragma once

#include <cstddef>
#include <cstdint>

#include "ui/core/painter_geometry.h"

namespace SkinUI {

// Rows of 32-bit pixels: row y starts at top + y * stride (stride in pixels,
// negative for a bottom-up bitmap).
struct PixelSurface {
    uint32_t* top = nullptr;
    int width = 0;
    int height = 0;
    ptrdiff_t stride = 0;
    uint32_t* Row(int y) const { return top + y * stride; }
};

// src over dst, both premultiplied, as AlphaBlend (AC_SRC_OVER, AC_SRC_ALPHA,
// constant alpha 255) computes it: each byte s + (d * (255 - sa) + 127) / 255,
// the four sums or-ed together in their places (a sum past 255, possible only
// for a pixel whose colour exceeds its alpha, spills into the next byte).
inline uint32_t BlendPixelOver(uint32_t dst, uint32_t src) {
    const uint32_t keep = 255 - (src >> 24);
    uint32_t out = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        const uint32_t s = (src >> shift) & 0xFF;
        const uint32_t d = (dst >> shift) & 0xFF;
        out |= (s + (d * keep + 127) / 255) << shift;
    }
    return out;
}

// BlendPixelOver along a row; an opaque source pixel is copied and an
// all-zero one leaves the destination as it is, which is what the sum gives.
void BlendRowOver(uint32_t* dst, const uint32_t* src, int count);

enum class PixelOp { kCopy, kBlendOver };

// The w x h block of src at (sx, sy) copied or blended to (x, y) of dest,
// one pixel to one, only where the destination lies inside clip and inside
// dest. False, drawing nothing, when the block is empty or reaches outside
// src (GDI's own rules for such a source then apply), or when src and dest
// are the same pixels.
bool DrawPixelBlock(const PixelSurface& dest, const UiRect& clip, int x, int y, const PixelSurface& src,
                    int sx, int sy, int w, int h, PixelOp op);

// Every pixel of rect inside clip and dest gets the premultiplied colour
// blended over it (set, for an opaque colour).
void FillPixels(const PixelSurface& dest, const UiRect& clip, const UiRect& rect, uint32_t premultiplied);

}  // namespace SkinUI
