/*
 * Stateless arithmetic for the label, button and progress controls: every function here takes
 * plain values and returns a result without touching shared state. Attribute strings become
 * DrawText-style flags, a polar shadow offset becomes an x and y, and effect text gets a cut
 * drawing area. For dragging, the edge mask DragEdgesAt returns is the input that CursorForEdges
 * and ResizeStep read, while MoveStepAllowed accepts or rejects a whole move step.
 * RepairProgressRange is meant to run before ProgressFill, which relies on the value lying inside
 * the range.
 */
#include "ui/controls/control_math.h"

#include <algorithm>
#include <cmath>

#include "ui/core/ui_string.h"

namespace SkinUI {

namespace {

// A null text never matches; otherwise any occurrence counts, so a value like "left right"
// triggers two branches of ApplyAlignValue.
bool Contains(const UiChar* text, const UiChar* part) {
    if (text == nullptr) return false;
    return UiString(text).Find(part) >= 0;
}

}  // namespace

// The checks run in a fixed order and later matches win: "left right" first clears TextCenter,
// TextRight and TextSingleLine, then sets TextRight. Left alignment is the absence of both
// horizontal flags, and only "left" and "right" drop TextSingleLine; "center" keeps it. Example:
// style 0x21 with "left" gives 0x0.
uint32_t ApplyAlignValue(uint32_t style, const UiChar* value) {
    if (Contains(value, UI_TEXT("left"))) style &= ~(TextCenter | TextRight | TextSingleLine);
    if (Contains(value, UI_TEXT("center"))) {
        style &= ~TextRight;
        style |= TextCenter;
    }
    if (Contains(value, UI_TEXT("right"))) {
        style &= ~(TextCenter | TextSingleLine);
        style |= TextRight;
    }
    return style;
}

// Top alignment is the absence of TextVCenter and TextBottom, so "top" only clears them. All three
// values set TextSingleLine, since DrawText honours vertical alignment only for single-line text.
// Example: style 0x8 with "vcenter" gives 0x24.
uint32_t ApplyVAlignValue(uint32_t style, const UiChar* value) {
    if (Contains(value, UI_TEXT("top"))) {
        style &= ~(TextBottom | TextVCenter);
        style |= TextSingleLine;
    }
    if (Contains(value, UI_TEXT("vcenter"))) {
        style &= ~TextBottom;
        style |= TextVCenter | TextSingleLine;
    }
    if (Contains(value, UI_TEXT("bottom"))) {
        style &= ~TextVCenter;
        style |= TextBottom | TextSingleLine;
    }
    return style;
}

bool ShadowOffsetFromPolar(int32_t distance, int32_t angle, int32_t left, int32_t top, float* x, float* y) {
    if (angle < -180 || angle > 180) return false;
    int32_t yPrime = top;
    // Angles 0..180 subtract the distance from top, -179..-1 add it, and -180 keeps top unchanged.
    if (angle >= 0) {
        yPrime = top - distance;
    } else if (angle >= -179) {
        yPrime = top + distance;
    }
    int32_t xPrime = left + distance;
    // Angles -89..90 subtract the distance from left, -90 keeps left, and the rest (-180..-91 and
    // 91..180) add it. Example: distance 3, angle 45, left 10, top 20 gives yPrime 17 and xPrime
    // 7, written out as x 17, y 7.
    if (angle >= -89 && angle <= 90) {
        xPrime = left - distance;
    } else if (angle == -90) {
        xPrime = left;
    }
    *x = static_cast<float>(yPrime);
    *y = static_cast<float>(xPrime);
    return true;
}

uint32_t DragEdgesAt(const LayoutRect& item, int32_t x, int32_t y, int32_t border) {
    uint32_t edges = 0;
    // A zero or negative border yields no edge. Each strip includes both its ends, and on a
    // rectangle narrower than twice the border a point can hit opposite strips at once: left 0,
    // right 6, border 4, x 3 sets both DragEdgeLeft and DragEdgeRight.
    if (border <= 0) return 0;
    if (x >= item.left && x <= item.left + border) edges |= DragEdgeLeft;
    if (y >= item.top && y <= item.top + border) edges |= DragEdgeTop;
    if (x >= item.right - border && x <= item.right) edges |= DragEdgeRight;
    if (y >= item.bottom - border && y <= item.bottom) edges |= DragEdgeBottom;
    return edges;
}

EdgeCursor CursorForEdges(uint32_t edges) {
    const bool left = (edges & DragEdgeLeft) != 0;
    const bool top = (edges & DragEdgeTop) != 0;
    const bool right = (edges & DragEdgeRight) != 0;
    const bool bottom = (edges & DragEdgeBottom) != 0;
    // Corner pairs are tested first, so any mask holding a corner picks a diagonal cursor even if
    // opposite edges are also set; left plus right alone gives kSizeWE, and an empty mask leaves
    // the cursor as it is.
    if ((left && top) || (right && bottom)) return EdgeCursor::kSizeNWSE;
    if ((left && bottom) || (right && top)) return EdgeCursor::kSizeNESW;
    if (left || right) return EdgeCursor::kSizeWE;
    if (top || bottom) return EdgeCursor::kSizeNS;
    return EdgeCursor::kUnchanged;
}

LayoutRect ResizeStep(LayoutRect r, uint32_t edges, int32_t dx, int32_t dy, int32_t border,
                      int32_t parentWidth, int32_t parentHeight) {
    // Edges are handled left, top, right, bottom, so the right and bottom limits use the already
    // moved left and top. The minimum-size clamp comes before the clamp to the parent, which can
    // win: with right 5 and border 4, a dragged left is first held at -3 and then raised to 0.
    // Example: rect 10,10,50,50, border 4, left dragged by +45 gives left 55, held back to 42.
    const int32_t least = 2 * border;
    if ((edges & DragEdgeLeft) != 0) {
        r.left += dx;
        if (r.left + least > r.right) r.left = r.right - least;
        if (r.left < 0) r.left = 0;
    }
    if ((edges & DragEdgeTop) != 0) {
        r.top += dy;
        if (r.top + least > r.bottom) r.top = r.bottom - least;
        if (r.top < 0) r.top = 0;
    }
    if ((edges & DragEdgeRight) != 0) {
        r.right += dx;
        if (r.right - least < r.left) r.right = r.left + least;
        if (r.right > parentWidth) r.right = parentWidth;
    }
    if ((edges & DragEdgeBottom) != 0) {
        r.bottom += dy;
        if (r.bottom - least < r.top) r.bottom = r.top + least;
        if (r.bottom > parentHeight) r.bottom = parentHeight;
    }
    return r;
}

bool MoveStepAllowed(const LayoutRect& r, int32_t dx, int32_t dy, int32_t parentWidth, int32_t parentHeight) {
    // All four sides are tested at the moved position against a parent whose origin is 0,0, so the
    // rect must already be in parent coordinates.
    return r.left + dx >= 0 && r.right + dx <= parentWidth && r.top + dy >= 0 &&
           r.bottom + dy <= parentHeight;
}

LayoutRect EffectTextArea(const LayoutRect& text, float shadowX, float shadowY, const LayoutRect& item) {
    // In double until cut: a large shadow offset must not overflow an int.
    const double left =
        std::max(std::floor(std::min(0.0, double(shadowX)) + text.left) - 1, double(item.left));
    const double top = std::max(std::floor(std::min(0.0, double(shadowY)) + text.top) - 1, double(item.top));
    const double right =
        std::min(std::ceil(std::max(0.0, double(shadowX)) + text.right) + 1, double(item.right));
    const double bottom =
        std::min(std::ceil(std::max(0.0, double(shadowY)) + text.bottom) + 1, double(item.bottom));
    // When the text lies outside the item the cut edges cross, and a default LayoutRect comes
    // back.
    if (!(right > left && bottom > top)) return {};
    return {int32_t(left), int32_t(top), int32_t(right), int32_t(bottom)};
}

ProgressRange RepairProgressRange(ProgressRange range) {
    if (range.maximum <= range.minimum) {
        // At the top of the int range there is no room above the minimum:
        // the one-step range ends at the maximum int instead.
        if (range.minimum == INT32_MAX) range.minimum = INT32_MAX - 1;
        // Example: minimum 5, maximum 3 becomes 5..6, and a value of 9 is then clamped to 6.
        range.maximum = range.minimum + 1;
    }
    if (range.value > range.maximum) range.value = range.maximum;
    if (range.value < range.minimum) range.value = range.minimum;
    return range;
}

LayoutRect ProgressFill(const ProgressRange& range, bool horizontal, int32_t width, int32_t height) {
    // 64-bit products: a wide bar with a large range must not wrap.
    const int64_t span = int64_t(range.maximum) - range.minimum;
    // Only an unrepaired range can have no span; it gives a default rectangle.
    if (span <= 0) return {};
    if (horizontal) {
        // Integer division truncates: width 200, range 0..100, value 25 gives right 50, and value
        // 33 gives 66.
        return {0, 0, int32_t(int64_t(width) * (int64_t(range.value) - range.minimum) / span), height};
    }
    // The vertical fill grows upward: its top is the unfilled share of the height, so height 200,
    // range 0..100, value 25 gives top 150.
    return {0, int32_t(int64_t(height) * (int64_t(range.maximum) - range.value) / span), width, height};
}

}  // namespace SkinUI
