/*
 * Holds the pure geometry behind a borderless frame. It hit-tests a client point against the
 * resize borders and the caption band, and decides by class name whether a control in the caption
 * drags the window. It also places a centred window back inside a work area and builds the
 * rectangle for a rounded region. None of it calls Windows.
 */
#include "ui/core/window_geometry.h"

#include <cwctype>

namespace SkinUI {

namespace {

// Compares the two strings with towlower character by character. They match only if both end at
// the same place, so "Text" does not match "TextUI".
bool EqualsNoCase(const wchar_t* a, const wchar_t* b) {
    for (; *a != 0 && *b != 0; ++a, ++b) {
        if (towlower(*a) != towlower(*b)) return false;
    }
    return *a == *b;
}

}  // namespace

int ResizeBorderHit(const FrameRect& client, const FrameRect& sizeBox, FramePoint pt) {
    // The comparisons are strict. With client 0..800 and a border of 4, x 3 counts as left, x 4
    // does not, and x 797 counts as right.
    const bool left = pt.x < client.left + sizeBox.left;
    const bool right = pt.x > client.right - sizeBox.right;
    // Corners take precedence over the edges. For example, (2, 2) gives FrameHitTopLeft and (400,
    // 2) gives FrameHitTop.
    if (pt.y < client.top + sizeBox.top) {
        return left ? FrameHitTopLeft : (right ? FrameHitTopRight : FrameHitTop);
    }
    if (pt.y > client.bottom - sizeBox.bottom) {
        return left ? FrameHitBottomLeft : (right ? FrameHitBottomRight : FrameHitBottom);
    }
    if (left) return FrameHitLeft;
    if (right) return FrameHitRight;
    return FrameHitClient;
}

bool InCaptionBand(const FrameRect& client, const FrameRect& caption, FramePoint pt) {
    // The band is half-open. Top and bottom are compared with pt.y directly, which matches the top
    // of the client rectangle from GetClientRect, where that top is 0.
    return pt.x >= client.left + caption.left && pt.x < client.right - caption.right && pt.y >= caption.top &&
           pt.y < caption.bottom;
}

bool CaptionControlDrags(const wchar_t* className) {
    // A control without a class name drags the window.
    if (className == nullptr) return true;
    return !EqualsNoCase(className, L"ButtonUI") && !EqualsNoCase(className, L"OptionUI") &&
           !EqualsNoCase(className, L"CheckBoxUI") && !EqualsNoCase(className, L"TextUI");
}

FramePoint CenteredPosition(const FrameRect& area, const FrameRect& work, int width, int height) {
    FramePoint pt;
    // For example, an area 0..1000 and a width of 400 give x = 300.
    pt.x = (area.left + area.right) / 2 - width / 2;
    pt.y = (area.top + area.bottom) / 2 - height / 2;
    // The left edge is checked first. A window wider than work that still sticks out on the right
    // is moved to work.right - width, which can lie left of work.left.
    if (pt.x < work.left) {
        pt.x = work.left;
    } else if (pt.x + width > work.right) {
        pt.x = work.right - width;
    }
    if (pt.y < work.top) {
        pt.y = work.top;
    } else if (pt.y + height > work.bottom) {
        pt.y = work.bottom - height;
    }
    return pt;
}

FrameRect RoundRegionRect(const FrameRect& window) {
    FrameRect r;
    // For example, a window at (100, 50, 500, 350) gives (0, 0, 401, 301); left and top stay 0 by
    // their defaults.
    r.right = window.right - window.left + 1;
    r.bottom = window.bottom - window.top + 1;
    return r;
}

}  // namespace SkinUI
