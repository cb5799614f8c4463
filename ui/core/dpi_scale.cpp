/*
 * Scales skin lengths from 96 DPI to a display's DPI with truncating integer arithmetic, and
 * scales image-space lengths by a factor rounded to the nearest pixel.
 */
#include "ui/core/dpi_scale.h"

#include <cmath>
#include <cstdint>

namespace SkinUI {

int SaneDpi(int dpi) {
    return dpi >= 24 && dpi <= 2400 ? dpi : kBaseDpi;
}

int ScaleForDpi(int length, int dpi) {
    if (dpi == kBaseDpi) return length;
    // The 64-bit product keeps length * dpi from overflowing int: 5 at 144 DPI is 720 / 96 = 7.5,
    // truncated to 7.
    return static_cast<int>(static_cast<int64_t>(length) * dpi / kBaseDpi);
}

UiRect ScaleRectForDpi(const UiRect& rect, int dpi) {
    return MakeUiRect(ScaleForDpi(rect.left, dpi), ScaleForDpi(rect.top, dpi), ScaleForDpi(rect.right, dpi),
                      ScaleForDpi(rect.bottom, dpi));
}

int ScaleByFactor(int length, double factor) {
    if (factor == 1.0) return length;
    // lround takes halves away from zero, so 3 at factor 1.5 is 4.5, giving 5.
    return static_cast<int>(std::lround(length * factor));
}

UiRect ScaleRectByFactor(const UiRect& rect, double factor) {
    return MakeUiRect(ScaleByFactor(rect.left, factor), ScaleByFactor(rect.top, factor),
                      ScaleByFactor(rect.right, factor), ScaleByFactor(rect.bottom, factor));
}

}  // namespace SkinUI
