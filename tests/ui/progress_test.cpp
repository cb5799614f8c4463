/*
 * Places progress bars under a container root attached to a windowed manager, paints them into a
 * canvas, and checks both the foreground image spec that painting computes and the resulting
 * pixels. The fixture points the process-wide skin folder at the controls skin before each test
 * and clears it afterwards. Painting is the step that repairs the range and clamps the value, so
 * every check follows a Paint call.
 */
#include "ui/controls/progress_ui.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "tests/ui/controls_fixtures.h"
#include "ui/controls/container_ui.h"
#include "ui/controls/vertical_layout_ui.h"
#include "ui/core/manager_ui.h"

namespace SkinUI {
namespace {

using testing_support::AddPlaced;
using testing_support::Canvas;
using testing_support::SkinFolder;
using testing_support::WindowedManager;

class ProgressTree : public ::testing::Test {
protected:
    void SetUp() override {
        CManagerUI::SetSkinFolderPath(SkinFolder("controls").c_str());
        root = new CContainerUI;
        ASSERT_TRUE(wm.manager().AttachRoot(root, nullptr));
    }
    // The skin folder is static state, so it is reset here to keep it from leaking into later
    // tests.
    void TearDown() override { CManagerUI::SetSkinFolderPath(L""); }

    CProgressUI* AddBar(const wchar_t* attributes) {
        return AddPlaced(root, new CProgressUI, attributes, {0, 0, 800, 220});
    }

    WindowedManager wm;
    CContainerUI* root = nullptr;
};

TEST_F(ProgressTree, FillWidthsOnASevenHundredPixelBar) {
    CProgressUI* bar =
        AddBar(L"float=\"true\" pos=\"0,0,700,4\" bkimage=\"png/track.png\" foreimage=\"png/fill.png\"");
    Canvas canvas(800, 220);
    for (int value : {0, 1, 33, 50, 100}) {
        bar->SetValue(value);
        root->Paint(canvas.dc(), canvas.Whole());
        // With the 0..100 range this expects, value 33 gives 700 * 33 / 100 = 23100 / 100 = 231
        // pixels, and value 1 gives 7.
        const int width = 700 * value / 100;
        EXPECT_EQ(bar->ForeImageSpec().dest.right, width) << value;
        // The fill's last column, and the track right after it.
        if (width > 0) {
            // Row 1 lies inside the 4-pixel-tall bar; 0xDCDCDC is the track colour.
            EXPECT_NE(canvas.Rgb(width - 1, 1), 0xDCDCDCu) << value;
        }
        if (width < 700) {
            EXPECT_EQ(canvas.Rgb(width, 1), 0xDCDCDCu) << value;
        }
    }
}

TEST_F(ProgressTree, RangeIsRepairedAndValueClampedOnlyAtPaint) {
    struct Case {
        const wchar_t* range;
        int minimum, maximum, value, fill;
    };
    const Case cases[] = {
        {L"min=\"10\" max=\"10\"", 10, 11, 10, 0},
        // No room above the largest minimum: the range moves down a step.
        {L"min=\"2147483647\" value=\"5\"", INT32_MAX - 1, INT32_MAX, INT32_MAX - 1, 0},
        {L"min=\"2147483647\" max=\"2147483647\" value=\"2147483647\"", INT32_MAX - 1, INT32_MAX, INT32_MAX,
         700},
    };
    Canvas canvas(800, 220);
    for (const Case& c : cases) {
        CProgressUI* repaired =
            AddBar((std::wstring(L"float=\"true\" pos=\"0,0,700,4\" foreimage=\"png/fill.png\" ") + c.range)
                       .c_str());
        root->Paint(canvas.dc(), canvas.Whole());
        EXPECT_EQ(repaired->MinValue(), c.minimum) << c.range;
        EXPECT_EQ(repaired->MaxValue(), c.maximum) << c.range;
        EXPECT_EQ(repaired->Value(), c.value) << c.range;
        EXPECT_EQ(repaired->ForeImageSpec().dest.right, c.fill) << c.range;
        // Each case's bar is removed before the next is added.
        root->Remove(repaired);
    }
    CProgressUI* bar = AddBar(L"float=\"true\" pos=\"0,0,700,4\" foreimage=\"png/fill.png\"");
    bar->SetMinValue(0);
    bar->SetMaxValue(100);
    bar->SetValue(150);
    // The setter stores 150 beyond the maximum; only the paint below clamps it to 100.
    EXPECT_EQ(bar->Value(), 150);
    root->Paint(canvas.dc(), canvas.Whole());
    EXPECT_EQ(bar->Value(), 100);
    EXPECT_EQ(bar->ForeImageSpec().dest.right, 700);
}

TEST_F(ProgressTree, VerticalBarFillsFromTheBottom) {
    CProgressUI* bar =
        AddBar(L"float=\"true\" pos=\"10,10,30,210\" hor=\"false\" value=\"25\" foreimage=\"png/fill.png\"");
    Canvas canvas(800, 220);
    root->Paint(canvas.dc(), canvas.Whole());
    const UiRect dest = bar->ForeImageSpec().dest;
    // Value 25 of 200 pixels is 50 pixels, so the fill spans 150..200 in the bar's own
    // coordinates, 160..210 on the canvas.
    EXPECT_EQ(dest.top, 150);
    EXPECT_EQ(dest.bottom, 200);
    EXPECT_EQ(canvas.Pixel(20, 159) >> 24, 0u);  // above the fill: nothing
    EXPECT_EQ(canvas.Pixel(20, 161) >> 24, 0xFFu);
}

TEST_F(ProgressTree, UnstretchedShowsTheImageAtItsOwnSize) {
    CProgressUI* stretched =
        AddBar(L"float=\"true\" pos=\"0,0,700,4\" value=\"50\" foreimage=\"png/fill.png\"");
    CProgressUI* cut = AddBar(
        L"float=\"true\" pos=\"0,10,700,14\" value=\"50\" isstretchfore=\"false\" "
        L"foreimage=\"png/fill.png\"");
    Canvas canvas(800, 220);
    root->Paint(canvas.dc(), canvas.Whole());
    // The image's red byte counts its columns (mod 256).
    EXPECT_EQ((canvas.Rgb(200, 11) >> 16) & 0xFF, 200u);  // column 200 at 200
    // Unstretched, half of 700 takes the image's first 350 columns unscaled.
    EXPECT_EQ(cut->ForeImageSpec().source.right, 350);
    // Stretched: the whole 800 columns squeezed into 350 pixels.
    EXPECT_EQ(stretched->ForeImageSpec().source.right, 800);
    const uint32_t red = (canvas.Rgb(200, 1) >> 16) & 0xFF;
    const uint32_t green = (canvas.Rgb(200, 1) >> 8) & 0xFF;
    EXPECT_EQ(green, 80u);  // column 457 (256..511)
    // Canvas column 200 of a 350-pixel fill maps to about 200 * 800 / 350 = 457 in the image,
    // whose red byte is 457 - 256 = 201, within scaling error.
    EXPECT_NEAR(int(red), 457 - 256, 3);
}

TEST_F(ProgressTree, DefaultHeightInAVerticalLayout) {
    auto* layout = new CVerticalLayoutUI;
    root->Add(layout);
    auto* bar = new CProgressUI;
    layout->Add(bar);
    // The layout offers 200 pixels of height, yet the bar keeps a default of 12.
    layout->Place({0, 0, 300, 200}, false);
    EXPECT_EQ(bar->Height(), 12);
    EXPECT_EQ(bar->TextStyle(), 0x21u);
}

}  // namespace
}  // namespace SkinUI
