// The art set chosen at a DPI, the sizes images are brought to, and the
// resampling of premultiplied pixels.
#include "ui/skin/image_scale.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/skin/test_text.h"
#include "ui/skin/image_resample.h"

namespace {

using kelo_test::U8;
using kelo_test::W;

std::vector<int> Percents(int dpi) {
    std::vector<int> out;
    for (const SkinUI::ImageSet& set : SkinUI::ImageSetsForDpi(dpi)) out.push_back(set.percent);
    return out;
}

TEST(ImageScale, SetOrderAtEachDpi) {
    const struct {
        int dpi;
        std::vector<int> order;
    } cases[] = {
        {96, {100, 150, 200}},  {0, {100, 150, 200}},   {-5, {100, 150, 200}},  {97, {150, 200, 100}},
        {120, {150, 200, 100}}, {144, {150, 200, 100}}, {145, {200, 150, 100}}, {168, {200, 150, 100}},
        {192, {200, 150, 100}}, {288, {200, 150, 100}},
    };
    for (const auto& c : cases) EXPECT_EQ(Percents(c.dpi), c.order) << "dpi " << c.dpi;
}

TEST(ImageScale, SetFileNames) {
    const SkinUI::ImageSet one = {100, ""}, half = {150, "@1.5x"}, two = {200, "@2x"};
    const struct {
        const char* name;
        SkinUI::ImageSet set;
        const char* file;
    } cases[] = {
        {"png/banner.png", one, "png/banner.png"},
        {"png/banner.png", half, "png/banner@1.5x.png"},
        {"png/banner.png", two, "png/banner@2x.png"},
        {"PNG\\Check.On.png", two, "PNG\\Check.On@2x.png"},
        {"art.v2/logo", two, "art.v2/logo@2x"},
        {"png/.hidden", two, "png/.hidden@2x"},
        {"logo.png", two, "logo@2x.png"},
        {"", two, "@2x"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(U8(SkinUI::ImageSetFileName(W(c.name), c.set)), c.file) << c.name << " " << c.set.suffix;
    }
}

TEST(ImageScale, SidesAtDpi) {
    const struct {
        int setSize, percent, dpi, expected;
        const char* what;
    } cases[] = {
        {718, 100, 96, 718, "1x at 96 unchanged"},
        {1077, 150, 144, 1077, "1.5x at 144 as drawn"},
        {1436, 200, 192, 1436, "2x at 192 as drawn"},
        {1077, 150, 120, 898, "1.5x down to 125 % (897.5 rounds up)"},
        {1436, 200, 168, 1257, "2x down to 175 %"},
        {348, 150, 120, 290, "banner height at 125 %"},
        {2, 150, 144, 2, "1 px at 1.5x was drawn 2 px: stays"},
        {2, 150, 120, 1, "1 px at 125 %"},
        {695, 150, 96, 463, "1.5x down to 1x recovers the 1x size"},
        {16, 100, 192, 32, "1x only: grown to 2x"},
        {1, 200, 96, 1, "never 0"},
        {0, 100, 96, 0, "empty stays empty"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SkinUI::ImageSideAtDpi(c.setSize, c.percent, c.dpi), c.expected) << c.what;
    }
}

TEST(ImageScale, ImageSpaceValues) {
    EXPECT_EQ(SkinUI::ScaleImageValue(8, 96), 8);
    EXPECT_EQ(SkinUI::ScaleImageValue(8, 144), 12);
    EXPECT_EQ(SkinUI::ScaleImageValue(5, 144), 8) << "7.5 rounds up";
    EXPECT_EQ(SkinUI::ScaleImageValue(-5, 144), -8) << "halves away from zero";
    EXPECT_EQ(SkinUI::ScaleImageValue(3, 120), 4);
    EXPECT_EQ(SkinUI::ScaleImageValue(3, 0), 3) << "no DPI counts as 96";
    // Sprite cells that meet at 1x still meet: each edge is scaled alone.
    const SkinUI::UiRect a = SkinUI::ScaleImageRect(SkinUI::MakeUiRect(0, 0, 30, 30), 120);
    const SkinUI::UiRect b = SkinUI::ScaleImageRect(SkinUI::MakeUiRect(30, 0, 60, 30), 120);
    EXPECT_EQ(a.right, b.left);
    EXPECT_EQ(b.right, 75);
    EXPECT_EQ(b.bottom, 38);
}

std::vector<uint8_t> Resample(const std::vector<uint8_t>& src, int sw, int sh, int dw, int dh) {
    std::vector<uint8_t> dst(size_t(dw) * size_t(dh) * 4, 0xEE);
    SkinUI::ResamplePremultiplied(src.data(), sw, sh, dst.data(), dw, dh);
    return dst;
}

TEST(ImageResample, UniformColourStaysExactAtEverySize) {
    const uint8_t pixel[4] = {40, 80, 120, 200};  // premultiplied BGRA
    const int sizes[][4] = {{16, 16, 24, 24}, {24, 24, 20, 20}, {32, 32, 28, 28}, {3, 5, 7, 2},
                            {1, 1, 9, 9},     {9, 9, 1, 1},     {10, 4, 10, 4}};
    for (const auto& s : sizes) {
        std::vector<uint8_t> src;
        for (int i = 0; i < s[0] * s[1]; ++i) src.insert(src.end(), pixel, pixel + 4);
        const std::vector<uint8_t> dst = Resample(src, s[0], s[1], s[2], s[3]);
        for (size_t i = 0; i < dst.size(); ++i) {
            ASSERT_EQ(dst[i], pixel[i % 4])
                << s[0] << "x" << s[1] << " -> " << s[2] << "x" << s[3] << " byte " << i;
        }
    }
}

TEST(ImageResample, TransparentNeighboursLeaveNoFringe) {
    // Opaque white beside fully transparent pixels: the edge between them
    // fades in alpha only, its colour stays white once alpha is divided out.
    std::vector<uint8_t> src;
    for (int x = 0; x < 8; ++x) {
        const uint8_t v = x < 4 ? 255 : 0;
        src.insert(src.end(), {v, v, v, v});
    }
    const std::vector<uint8_t> dst = Resample(src, 8, 1, 5, 1);
    bool sawPartial = false;
    for (int x = 0; x < 5; ++x) {
        const uint8_t* p = &dst[size_t(x) * 4];
        EXPECT_EQ(p[0], p[3]) << x;
        EXPECT_EQ(p[2], p[3]) << x;
        if (p[3] > 0 && p[3] < 255) sawPartial = true;
    }
    EXPECT_TRUE(sawPartial) << "the edge is smoothed, not snapped";
    EXPECT_EQ(dst[3], 255);
    EXPECT_EQ(dst[4 * 4 + 3], 0);
}

TEST(ImageResample, ShrinkKeepsThinLinesAndCoverage) {
    // A one-pixel line in a 2x image, shrunk to 1.25x: every source pixel
    // counts, so the line fades but does not vanish, and the total alpha is
    // about the same share of the row.
    for (int at = 0; at < 16; ++at) {
        std::vector<uint8_t> src(16 * 4, 0);
        src[size_t(at) * 4 + 3] = 255;
        const std::vector<uint8_t> dst = Resample(src, 16, 1, 10, 1);
        int sum = 0, peak = 0;
        for (int x = 0; x < 10; ++x) {
            sum += dst[size_t(x) * 4 + 3];
            peak = std::max<int>(peak, dst[size_t(x) * 4 + 3]);
        }
        EXPECT_GT(peak, 60) << "line at " << at;
        EXPECT_NEAR(sum, 255 * 10 / 16, 40) << "line at " << at;
    }
}

}  // namespace
