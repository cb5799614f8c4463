// Which art set an image is loaded from at a DPI, and at what size.
//
// A skin names its images at 1x ("png/banner.png", sized in 96-DPI pixels).
// Beside each it may carry the same art drawn at 1.5x and 2x under the name
// with "@1.5x" or "@2x" before the extension ("png/banner@2x.png"). At a DPI
// the nearest set at least as large is taken and, between sets, scaled down
// to the DPI's size, so art is never a blown-up 1x bitmap where a larger set
// exists. Values a skin writes in image pixels (source rectangles, nine-grid
// corners) are 1x values too; they are multiplied by the loaded image's scale.
#pragma once

#include <array>

#include "ui/core/painter_geometry.h"
#include "ui/core/ui_string.h"

namespace SkinUI {

constexpr int kImageBaseDpi = 96;

struct ImageSet {
    int percent;         // the set's scale in percent of 1x
    const char* suffix;  // put before the file name's extension; empty for 1x
};

constexpr int kImageSetCount = 3;

// The sets in the order they are tried at dpi: the smallest set at least as
// large as dpi asks for first, then the larger ones, then the smaller ones
// from the largest down (a skin without large art still shows something).
// A DPI that is not positive counts as 96.
std::array<ImageSet, kImageSetCount> ImageSetsForDpi(int dpi);

// name with the set's suffix before the extension of its last path part:
// "png/a.png" at 2x is "png/a@2x.png"; a name without extension gets the
// suffix at its end.
UiString ImageSetFileName(const UiChar* name, const ImageSet& set);

// A 96-DPI value at dpi, rounded to the nearest pixel (halves away from 0).
int ScaleImageValue(int value, int dpi);
// Each edge scaled on its own, so rectangles that meet at 1x still meet.
UiRect ScaleImageRect(const UiRect& rect, int dpi);

// The size at dpi of an image side that is setSize pixels in the set of
// setPercent: its 1x size (recovered from the set's rounding) scaled to dpi;
// at least 1.
int ImageSideAtDpi(int setSize, int setPercent, int dpi);

}  // namespace SkinUI
