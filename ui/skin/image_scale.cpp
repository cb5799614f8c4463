/*
 * Chooses which art set is tried first at a DPI and converts 96-DPI sizes to that DPI with integer
 * rounding of halves away from zero. ImageSetsForDpi orders the three sets, and ImageSetFileName
 * builds each set's file name. ImageSideAtDpi and ScaleImageValue give pixel sizes, and all of
 * them treat a DPI that is not positive as 96.
 */
#include "ui/skin/image_scale.h"

#include <algorithm>

namespace SkinUI {

namespace {

constexpr std::array<ImageSet, kImageSetCount> kSets = {{{100, ""}, {150, "@1.5x"}, {200, "@2x"}}};

// Rounds numerator / denominator (denominator > 0) to the nearest integer,
// halves away from zero.
long long RoundDiv(long long numerator, long long denominator) {
    // Doubling the numerator and adding the denominator before dividing by twice the denominator
    // rounds halves outward: 7 / 2 becomes 16 / 4 = 4, and -7 / 2 gives -4.
    return numerator >= 0 ? (numerator * 2 + denominator) / (denominator * 2)
                          : -((-numerator * 2 + denominator) / (denominator * 2));
}

int UsableDpi(int dpi) {
    return dpi > 0 ? dpi : kImageBaseDpi;
}

}  // namespace

std::array<ImageSet, kImageSetCount> ImageSetsForDpi(int dpi) {
    dpi = UsableDpi(dpi);
    // The first set whose scale covers the DPI's: percent / 100 >= dpi / 96.
    int first = kImageSetCount;
    for (int i = 0; i < kImageSetCount; ++i) {
        // Compared in integers to avoid fractions: at 120 DPI, 100 % fails (9600 < 12000) and 150
        // % passes (14400), giving the order 150, 200, 100. Above 192 DPI no set passes, first
        // stays 3 and the order is 200, 150, 100.
        if (kSets[i].percent * kImageBaseDpi >= dpi * 100) {
            first = i;
            break;
        }
    }
    std::array<ImageSet, kImageSetCount> order = {};
    int n = 0;
    for (int i = first; i < kImageSetCount; ++i) order[n++] = kSets[i];
    for (int i = first - 1; i >= 0; --i) order[n++] = kSets[i];
    return order;
}

UiString ImageSetFileName(const UiChar* name, const ImageSet& set) {
    const UiString whole(name);
    if (set.suffix[0] == 0) return whole;
    const int slash = std::max(whole.ReverseFind('/'), whole.ReverseFind('\\'));
    int dot = whole.ReverseFind('.');
    if (dot <= slash + 1) dot = whole.Length();  // no extension (or a dot file)
    UiString out(whole.Data(), dot);
    for (const char* s = set.suffix; *s != 0; ++s) out += UiChar(*s);
    out += whole.Data() + dot;
    return out;
}

int ScaleImageValue(int value, int dpi) {
    dpi = UsableDpi(dpi);
    if (dpi == kImageBaseDpi) return value;
    return int(RoundDiv(static_cast<long long>(value) * dpi, kImageBaseDpi));
}

UiRect ScaleImageRect(const UiRect& rect, int dpi) {
    return MakeUiRect(ScaleImageValue(rect.left, dpi), ScaleImageValue(rect.top, dpi),
                      ScaleImageValue(rect.right, dpi), ScaleImageValue(rect.bottom, dpi));
}

int ImageSideAtDpi(int setSize, int setPercent, int dpi) {
    if (setSize <= 0 || setPercent <= 0) return 0;
    const int base = int(RoundDiv(static_cast<long long>(setSize) * 100, setPercent));
    return std::max(1, ScaleImageValue(std::max(1, base), dpi));
}

}  // namespace SkinUI
