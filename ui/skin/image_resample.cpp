/*
 * Resizes premultiplied 4-byte pixels with a separable triangle filter. PlanAxis works out, once
 * per axis, which source pixels each output pixel reads and with what normalized weights.
 * ResamplePremultiplied applies the column plan along every source row into a float buffer. It
 * then applies the row plan down that buffer and rounds and clamps to bytes only at the end.
 */
#include "ui/skin/image_resample.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace SkinUI {

namespace {

// The source pixels one output pixel reads along one axis, and their weights
// (summing to 1).
struct Taps {
    int first = 0;
    std::vector<float> weights;
};

// The filter radius is the source-per-output ratio when shrinking and one source pixel when
// growing. Weights fall linearly with distance from the output centre in source coordinates and
// are normalized to sum to 1. Shrinking 4 to 2: output 0 centres at 1.0 with radius 2 and reads
// pixels 0 to 2 with raw weights 0.75, 0.75 and 0.25, which normalize to about 0.43, 0.43 and
// 0.14.
std::vector<Taps> PlanAxis(int srcSize, int dstSize) {
    const double scale = double(srcSize) / double(dstSize);
    const double support = std::max(1.0, scale);  // filter radius in source pixels
    std::vector<Taps> plan(static_cast<size_t>(dstSize));
    for (int i = 0; i < dstSize; ++i) {
        const double center = (i + 0.5) * scale;
        // lo and hi are clamped to the image, so edge pixels get fewer taps, and the normalization
        // below makes up the lost weight.
        const int lo = std::max(0, int(std::floor(center - support)));
        const int hi = std::min(srcSize, int(std::ceil(center + support)));
        Taps& taps = plan[size_t(i)];
        taps.first = lo;
        double sum = 0;
        for (int j = lo; j < hi; ++j) {
            const double w = std::max(0.0, 1.0 - std::fabs((j + 0.5 - center) / support));
            taps.weights.push_back(float(w));
            sum += w;
        }
        if (sum <= 0) {  // cannot happen for a positive size; keeps the nearest pixel then
            taps.first = std::min(srcSize - 1, std::max(0, int(center)));
            taps.weights.assign(1, 1.0f);
            continue;
        }
        for (float& w : taps.weights) w = float(w / sum);
    }
    return plan;
}

}  // namespace

void ResamplePremultiplied(const uint8_t* src, int sw, int sh, uint8_t* dst, int dw, int dh) {
    // Invalid arguments leave dst untouched; equal sizes are a plain copy.
    if (src == nullptr || dst == nullptr || sw <= 0 || sh <= 0 || dw <= 0 || dh <= 0) return;
    if (sw == dw && sh == dh) {
        std::memcpy(dst, src, size_t(sw) * size_t(sh) * 4);
        return;
    }
    const std::vector<Taps> columns = PlanAxis(sw, dw);
    const std::vector<Taps> rows = PlanAxis(sh, dh);

    // Horizontal pass into floats (dw x sh), then the vertical pass.
    std::vector<float> wide(size_t(dw) * size_t(sh) * 4);
    for (int y = 0; y < sh; ++y) {
        const uint8_t* in = src + size_t(y) * size_t(sw) * 4;
        float* out = wide.data() + size_t(y) * size_t(dw) * 4;
        for (int x = 0; x < dw; ++x, out += 4) {
            const Taps& taps = columns[size_t(x)];
            float acc[4] = {0, 0, 0, 0};
            const uint8_t* p = in + size_t(taps.first) * 4;
            for (float w : taps.weights) {
                for (int c = 0; c < 4; ++c) acc[c] += w * float(p[c]);
                p += 4;
            }
            std::memcpy(out, acc, sizeof(acc));
        }
    }
    for (int y = 0; y < dh; ++y) {
        const Taps& taps = rows[size_t(y)];
        uint8_t* out = dst + size_t(y) * size_t(dw) * 4;
        for (int x = 0; x < dw; ++x, out += 4) {
            float acc[4] = {0, 0, 0, 0};
            // Column x of row taps.first in the float buffer; each tap then steps one full row of
            // dw pixels down.
            const float* p = wide.data() + (size_t(taps.first) * size_t(dw) + size_t(x)) * 4;
            for (float w : taps.weights) {
                for (int c = 0; c < 4; ++c) acc[c] += w * p[c];
                p += size_t(dw) * 4;
            }
            int v[4];
            // Each channel is rounded to nearest and clamped to 0..255 before the colour bytes are
            // capped by alpha below.
            for (int c = 0; c < 4; ++c) v[c] = std::min(255, std::max(0, int(acc[c] + 0.5f)));
            // Rounding may lift a colour byte one above alpha; premultiplied
            // pixels never have that.
            for (int c = 0; c < 3; ++c) out[c] = uint8_t(std::min(v[c], v[3]));
            out[3] = uint8_t(v[3]);
        }
    }
}

}  // namespace SkinUI
