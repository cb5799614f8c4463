// Copies, blends and fills on pixel memory: the per-pixel arithmetic, its
// shortcuts, and which pixels a clipped block or fill reaches. (Under Wine,
// painter_test compares the same paths with GDI's own results.)
#include "ui/core/pixel_blend.h"

#include <gtest/gtest.h>

#include <vector>

namespace SkinUI {
namespace {

// Each expectation follows src + dst * (255 - src alpha) / 255 per byte, rounded; for the half
// case, alpha 0x80 leaves weight 127, so 0x80 * 127 / 255 = 63.75 rounds to 64, giving red 0x40 +
// 0x40 = 0x80 and alpha 0x80 + 127 = 0xFF.
TEST(PixelBlend, OverTable) {
    struct Case {
        uint32_t dst, src, out;
    };
    const Case cases[] = {
        {0x12345678, 0xFF102030, 0xFF102030},  // opaque source: the source
        {0x12345678, 0x00000000, 0x12345678},  // clear source: the destination
        {0xFF808080, 0x80402010, 0xFF806050},  // half: 128 * 127 / 255 rounds to 64
        {0x00000080, 0x01000000, 0x0100007F},  // alpha 1: 128 * 254 / 255 rounds down
        {0xFFFFFFFF, 0x7F000000, 0xFF808080},  // 255 * 128 / 255
        {0x00000000, 0x40102030, 0x40102030},  // over nothing
        // Red past its alpha: 255 + 120 spills one bit into the alpha byte.
        {0x00800000, 0x10FF0000, 0x11770000},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(BlendPixelOver(c.dst, c.src), c.out) << std::hex << c.dst << " " << c.src;
    }
}

// Sources of every alpha, premultiplied and not, over a spread of
// destinations: the row's shortcuts give what the sum gives.
TEST(PixelBlend, RowEqualsPixelForEveryAlpha) {
    // 256 alphas times 4 colours times 5 destinations gives 5120 pairs in one row; a colour like
    // 0xFFFFFF under a low alpha is not premultiplied, so the row's shortcuts also meet colour
    // bytes larger than alpha.
    std::vector<uint32_t> src, dst;
    const uint32_t colours[] = {0x000000, 0xFFFFFF, 0x804020, 0x01FE7F};
    const uint32_t below[] = {0x00000000, 0xFFFFFFFF, 0x80406080, 0xFF000000, 0x00FF00FF};
    for (uint32_t a = 0; a < 256; ++a) {
        for (uint32_t colour : colours) {
            for (uint32_t d : below) {
                src.push_back(a << 24 | colour);
                dst.push_back(d);
            }
        }
    }
    // The row is blended in place, so dst is kept untouched as the reference input for the
    // per-pixel check.
    std::vector<uint32_t> row = dst;
    BlendRowOver(row.data(), src.data(), int(src.size()));
    for (size_t i = 0; i < src.size(); ++i) {
        // ASSERT stops at the first mismatch rather than reporting thousands of failures.
        ASSERT_EQ(row[i], BlendPixelOver(dst[i], src[i])) << std::hex << dst[i] << " " << src[i];
    }
}

// A surface over a vector; bottomUp puts the top row last in memory.
struct Pixels {
    // Fills memory from a linear congruential sequence; a value whose top two bits are zero
    // becomes 0, so about a quarter of the pixels are fully clear and the rest carry arbitrary
    // alphas.
    Pixels(int w, int h, uint32_t seed, bool bottomUp = false) : memory(size_t(w) * h) {
        for (uint32_t& p : memory) {
            seed = seed * 1664525u + 1013904223u;
            p = (seed >> 30) == 0 ? 0 : seed;
        }
        surface.width = w;
        surface.height = h;
        // Bottom-up surfaces get a negative stride and a top pointer at the last row in memory.
        surface.stride = bottomUp ? -w : w;
        surface.top = memory.data() + (bottomUp ? size_t(w) * (h - 1) : 0);
    }
    // A copy has its own memory to point at.
    Pixels(const Pixels& other) : memory(other.memory), surface(other.surface) {
        // A memberwise copy would leave top pointing into the other vector, so the same offset is
        // reapplied to this copy's memory.
        surface.top = memory.data() + (other.surface.top - other.memory.data());
    }
    uint32_t At(int x, int y) const { return surface.Row(y)[x]; }
    std::vector<uint32_t> memory;
    PixelSurface surface;
};

struct BlockCase {
    const char* what;
    int x, y, sx, sy, w, h;
    UiRect clip;
    bool bottomUp;
    // Expected return of DrawPixelBlock; false cases are those whose source block leaves the 8x7
    // source, e.g. sx 3 plus w 6 reaches column 9, or the empty one.
    bool drawn;
};

TEST(PixelBlend, BlockReachesOnlyTheClippedDestination) {
    const BlockCase cases[] = {
        {"inside", 3, 2, 0, 0, 6, 5, {0, 0, 16, 12}, false, true},
        {"over the top-left", -2, -3, 1, 1, 6, 5, {0, 0, 16, 12}, false, true},
        {"over the bottom-right", 12, 9, 0, 0, 7, 6, {0, 0, 16, 12}, false, true},
        {"cut by the clip", 1, 1, 0, 0, 8, 6, {4, 3, 7, 20}, false, true},
        {"clip elsewhere", 1, 1, 0, 0, 4, 4, {10, 8, 16, 12}, false, true},
        {"off the surface", 20, 3, 0, 0, 4, 4, {0, 0, 16, 12}, false, true},
        {"bottom-up destination", 2, 7, 1, 2, 6, 5, {0, 0, 16, 12}, true, true},
        {"source past its right", 0, 0, 3, 0, 6, 2, {0, 0, 16, 12}, false, false},
        {"source before its top", 0, 0, 0, -1, 2, 2, {0, 0, 16, 12}, false, false},
        {"empty", 0, 0, 0, 0, 0, 3, {0, 0, 16, 12}, false, false},
    };
    for (const BlockCase& c : cases) {
        for (PixelOp op : {PixelOp::kCopy, PixelOp::kBlendOver}) {
            SCOPED_TRACE(c.what);
            // Both surfaces are rebuilt from fixed seeds each pass, so the copy and blend runs
            // start from identical pixels.
            const Pixels src(8, 7, 3);
            Pixels dest(16, 12, 9, c.bottomUp);
            const Pixels before = dest;
            EXPECT_EQ(DrawPixelBlock(dest.surface, c.clip, c.x, c.y, src.surface, c.sx, c.sy, c.w, c.h, op),
                      c.drawn);
            for (int y = 0; y < 12; ++y) {
                for (int x = 0; x < 16; ++x) {
                    // Cases that return true may still reach nothing: a clip that misses the
                    // block, or a block starting at x 20, beyond the 16 columns checked.
                    const bool reached = c.drawn && x >= c.x && x < c.x + c.w && y >= c.y && y < c.y + c.h &&
                                         x >= c.clip.left && x < c.clip.right && y >= c.clip.top &&
                                         y < c.clip.bottom;
                    uint32_t want = before.At(x, y);
                    if (reached) {
                        // The source pixel is offset by how far this pixel lies from the block's
                        // corner.
                        const uint32_t s = src.At(c.sx + x - c.x, c.sy + y - c.y);
                        want = op == PixelOp::kCopy ? s : BlendPixelOver(want, s);
                    }
                    ASSERT_EQ(dest.At(x, y), want) << x << "," << y;
                }
            }
        }
    }
}

TEST(PixelBlend, SameSurfaceIsLeftToGdi) {
    Pixels p(8, 8, 4);
    const Pixels before = p;
    EXPECT_FALSE(
        DrawPixelBlock(p.surface, MakeUiRect(0, 0, 8, 8), 2, 2, p.surface, 0, 0, 4, 4, PixelOp::kCopy));
    EXPECT_EQ(p.memory, before.memory);
}

TEST(PixelBlend, FillBlendsOrSetsInsideTheClip) {
    const uint32_t colours[] = {0xFF336699, 0x80402010, 0x00000000};
    for (uint32_t colour : colours) {
        Pixels p(10, 8, 6, true);
        const Pixels before = p;
        // Only the overlap of both rectangles with the surface is reached: x 0..5 and y 2..7.
        FillPixels(p.surface, MakeUiRect(0, 2, 10, 8), MakeUiRect(-3, 1, 6, 20), colour);
        for (int y = 0; y < 8; ++y) {
            for (int x = 0; x < 10; ++x) {
                const bool reached = x < 6 && y >= 2;
                // Blending covers all three colours: opaque overwrites, half mixes, and clear
                // leaves pixels as they were.
                const uint32_t want = reached ? BlendPixelOver(before.At(x, y), colour) : before.At(x, y);
                ASSERT_EQ(p.At(x, y), want) << std::hex << colour << " " << x << "," << y;
            }
        }
    }
}

}  // namespace
}  // namespace SkinUI
