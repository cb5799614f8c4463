// The program's own skin archive at 96, 120, 144 and 192 DPI: each image comes
// from the matching art set at the DPI's size, is cached per DPI, and drawn at
// 2x from the 2x set it is sharp where a blown-up 1x image is not.
#include <gtest/gtest.h>

#include <string>

#include "ui/core/image_spec.h"
#include "ui/core/manager_ui.h"
#include "ui/core/painter.h"
#include "ui/core/painter_gdi.h"
#include "ui/skin/image_entry.h"
#include "ui/skin/skin_sources.h"

namespace SkinUI {
namespace {

class SkinArchiveAtDpi : public ::testing::Test {
protected:
    void SetUp() override {
        SkinSources::Reset();
        // The archive the program carries, as the build packed it.
        const std::string zip = KELO_SKIN_ZIP;
        const size_t slash = zip.find_last_of('/');
        CManagerUI::SetSkinFolderPath(UiString::FromAnsi(("Z:" + zip.substr(0, slash + 1)).c_str()));
        CManagerUI::UseSkinArchiveFile(UiString::FromAnsi(zip.substr(slash + 1).c_str()), true);
        ASSERT_NE(CManagerUI::OpenSkinArchive(), nullptr) << zip;
    }
    void TearDown() override { SkinSources::Reset(); }
};

TEST_F(SkinArchiveAtDpi, ImagesComeAtTheSizeOfTheDpi) {
    // The banner is 718 x 232 at 1x; its 1.5x art is 1077 x 348, its 2x art
    // 1436 x 464; 125 % is the 1.5x art scaled down.
    const struct {
        int dpi, width, height;
    } cases[] = {{96, 718, 232}, {120, 898, 290}, {144, 1077, 348}, {192, 1436, 464}};
    CManagerUI manager;
    for (const auto& c : cases) {
        manager.SetDpi(c.dpi);
        ImageEntry* banner = manager.FindOrLoadImage(L"png/banner.png", nullptr, 0, false);
        ASSERT_NE(banner, nullptr) << c.dpi;
        EXPECT_EQ(banner->width, c.width) << c.dpi;
        EXPECT_EQ(banner->height, c.height) << c.dpi;
        EXPECT_EQ(banner->dpi, c.dpi);
        ImageEntry* check = manager.FindOrLoadImage(L"png/check_on.png", nullptr, 0, false);
        ASSERT_NE(check, nullptr) << c.dpi;
        EXPECT_EQ(check->width, c.dpi / 6) << "16 px at 1x, dpi " << c.dpi;
    }
    // Each DPI keeps its own entries: back at 96 the first banner is found.
    manager.SetDpi(192);
    ImageEntry* large = manager.FindImage(L"png/banner.png");
    manager.SetDpi(96);
    ImageEntry* small = manager.FindImage(L"png/banner.png");
    ASSERT_NE(large, nullptr);
    ASSERT_NE(small, nullptr);
    EXPECT_NE(large, small);
    EXPECT_EQ(small->width, 718);
}

TEST_F(SkinArchiveAtDpi, SkinImageValuesFollowTheImageScale) {
    // The primary button's art is 48 x 42 at 1x with 8-pixel side corners.
    CManagerUI manager;
    const struct {
        int dpi;
        RECT source, corner;
    } cases[] = {{96, {0, 0, 48, 42}, {8, 0, 8, 0}},
                 {120, {0, 0, 60, 53}, {10, 0, 10, 0}},
                 {192, {0, 0, 96, 84}, {16, 0, 16, 0}}};
    for (const auto& c : cases) {
        manager.SetDpi(c.dpi);
        ImageSpec spec;
        SetImageSpecText(&spec, L"file='png/btn_primary_normal.png' source='0,0,48,42' corner='8,0,8,0'");
        ASSERT_TRUE(CPainter::DrawImageSpec(nullptr, &manager, RECT{0, 0, 10, 10}, RECT{0, 0, 10, 10}, spec));
        EXPECT_TRUE(RectEquals(spec.source, c.source))
            << c.dpi << ": " << spec.source.right << "x" << spec.source.bottom;
        EXPECT_TRUE(RectEquals(spec.corner, c.corner)) << c.dpi << ": " << spec.corner.left;
    }
    // A spec resolved at one DPI takes the image of the next when the
    // window's DPI changes, with its values read again from the text.
    manager.SetDpi(96);
    ImageSpec spec;
    SetImageSpecText(&spec, L"file='png/btn_primary_normal.png' corner='8,0,8,0'");
    const RECT item = {0, 0, 96, 84};
    ASSERT_TRUE(CPainter::DrawImageSpec(nullptr, &manager, item, item, spec));
    EXPECT_EQ(spec.image->width, 48);
    manager.SetDpi(192);
    ASSERT_TRUE(CPainter::DrawImageSpec(nullptr, &manager, item, item, spec));
    EXPECT_EQ(spec.image->width, 96);
    EXPECT_EQ(spec.corner.left, 16) << "scaled once, from the text";
    EXPECT_EQ(spec.source.right, 96);
}

// Pixels of a w x h transparent canvas that are neither transparent nor
// opaque: the anti-aliased rim of a round icon.
int PartlyCoveredPixels(const ImageSpec& prototype, CManagerUI& manager, int w, int h) {
    HDC dc = CreateCompatibleDC(nullptr);
    uint32_t* bits = nullptr;
    HBITMAP canvas = CreateDib32(dc, w, h, &bits);
    HGDIOBJ old = SelectObject(dc, canvas);
    for (int i = 0; i < w * h; ++i) bits[i] = 0;
    ImageSpec spec;
    SetImageSpecText(&spec, prototype.text);
    const RECT item = {0, 0, w, h};
    CPainter::DrawImageSpec(dc, &manager, item, item, spec);
    GdiFlush();
    int partial = 0;
    for (int i = 0; i < w * h; ++i) {
        const uint32_t alpha = bits[i] >> 24;
        partial += alpha > 16 && alpha < 239;
    }
    SelectObject(dc, old);
    DeleteObject(canvas);
    DeleteDC(dc);
    return partial;
}

TEST_F(SkinArchiveAtDpi, TwoTimesArtIsSharpWhereBlownUpArtIsNot) {
    // The notice icon is a 44 px disc at 1x; drawn 88 px wide at 192 DPI.
    ImageSpec warning;
    SetImageSpecText(&warning, L"png/warning.png");
    CManagerUI sharp, blownUp;
    sharp.SetDpi(192);
    const int fromSet = PartlyCoveredPixels(warning, sharp, 88, 88);
    const int stretched = PartlyCoveredPixels(warning, blownUp, 88, 88);  // 1x art, stretched
    // The disc's rim is about one pixel wide in the 2x art and two in the
    // 1x art stretched to twice its size.
    EXPECT_GT(fromSet, 100);
    EXPECT_LT(fromSet * 10, stretched * 7) << "2x set " << fromSet << ", blown-up 1x " << stretched;
}

}  // namespace
}  // namespace SkinUI
