// Resampling of premultiplied 32-bit pixels: how an image of one art set is
// brought to the size a DPI asks for.
#pragma once

#include <cstdint>

namespace SkinUI {

// Resamples src (sw x sh pixels of 4 premultiplied bytes, rows tightly packed)
// into dst (dw x dh). Each output pixel is a weighted average of the source
// pixels under it with a triangle filter as wide as one output pixel when
// shrinking (every source pixel counts, so thin lines fade instead of
// vanishing) and as one source pixel when growing (bilinear). Premultiplied
// values average without dark or coloured fringes at transparent edges; the
// colour bytes never exceed alpha.
void ResamplePremultiplied(const uint8_t* src, int sw, int sh, uint8_t* dst, int dw, int dh);

}  // namespace SkinUI
