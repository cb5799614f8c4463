// Lengths at a display's DPI. Skins are written for 96 DPI (100 %); every
// length a skin gives on screen (positions, sizes, paddings, font sizes) is
// multiplied by dpi / 96 when it is applied. Edges are scaled one by one, so
// controls that touch at 96 DPI still touch, and the result is truncated
// toward zero (718 x 463 at 144 DPI is 1077 x 694).
//
// Image-space lengths (an image's source rectangle and nine-grid corners)
// follow the DPI the image was loaded for instead (its bitmap was resampled
// to that DPI's size at load): an image loaded for 144 DPI has 1.5 pixels
// for every pixel of its 1 x original, and they are rounded, not truncated.
#pragma once

#include "ui/core/painter_geometry.h"

namespace SkinUI {

constexpr int kBaseDpi = 96;

// A DPI that makes sense for a display (the value itself, or 96 for zero,
// negative or absurd values a broken system call might give).
int SaneDpi(int dpi);

int ScaleForDpi(int length, int dpi);
UiRect ScaleRectForDpi(const UiRect& rect, int dpi);

// Image-space lengths: rounded to the nearest pixel.
int ScaleByFactor(int length, double factor);
UiRect ScaleRectByFactor(const UiRect& rect, double factor);

}  // namespace SkinUI
