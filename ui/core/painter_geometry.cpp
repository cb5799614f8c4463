/*
 * Provides the rectangle arithmetic behind image drawing. PlanNineGrid cuts a destination and a
 * source rectangle into nine-grid pieces, each a destination paired with the source rectangle that
 * fills it, and drops the pieces that miss the paint area; BlitImage then draws each piece in
 * turn. The centre may be one stretched piece, a grid of tiles, or left out. ImageDestRect places
 * an image inside its item, and ClampImageSource keeps the source within the bitmap.
 */
#include "ui/core/painter_geometry.h"

#include <algorithm>

namespace SkinUI {

bool IntersectUiRects(UiRect* out, const UiRect& a, const UiRect& b) {
    // For example, (0,0,10,10) and (5,5,20,20) give (5,5,10,10); a result with no area yields a
    // zero rectangle and false.
    UiRect r = MakeUiRect(std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
                          std::min(a.bottom, b.bottom));
    if (RectIsEmpty(r)) {
        *out = MakeUiRect(0, 0, 0, 0);
        return false;
    }
    *out = r;
    return true;
}

namespace {

// Tiles over the destination centre. Each tile covers one source centre
// (sw x sh) of destination space in the tiled directions and the whole centre
// in the others; the last tile in a direction is cut, with its source.
void PlanTiles(const UiRect& dc, const UiRect& sc, bool xtiled, bool ytiled, std::vector<BlitPart>* parts) {
    const int sw = RectWidth(sc);
    const int sh = RectHeight(sc);
    // A tiled direction without a source centre draws no centre.
    if ((xtiled && sw <= 0) || (ytiled && sh <= 0)) return;
    // In an untiled direction the step is the whole centre, so the loop runs once there and that
    // part is stretched.
    const int stepX = xtiled ? sw : RectWidth(dc);
    const int stepY = ytiled ? sh : RectHeight(dc);
    // For example, a centre 25 wide with a source centre 10 wide gives tiles at 0, 10 and 20; the
    // last is 5 wide and uses source sc.left to sc.left+5.
    for (int top = dc.top; top < dc.bottom; top += stepY) {
        const int bottom = std::min(top + stepY, int(dc.bottom));
        const int srcBottom = ytiled ? sc.top + (bottom - top) : sc.bottom;
        for (int left = dc.left; left < dc.right; left += stepX) {
            const int right = std::min(left + stepX, int(dc.right));
            const int srcRight = xtiled ? sc.left + (right - left) : sc.right;
            parts->push_back(
                {MakeUiRect(left, top, right, bottom), MakeUiRect(sc.left, sc.top, srcRight, srcBottom)});
        }
    }
}

}  // namespace

std::vector<BlitPart> PlanNineGrid(const UiRect& dest, const UiRect& paint, const UiRect& src,
                                   const UiRect& corners, bool blended, bool hole, bool xtiled, bool ytiled) {
    // The source corners are used as the destination corners too.
    return PlanNineGrid(dest, paint, src, corners, corners, blended, hole, xtiled, ytiled);
}

std::vector<BlitPart> PlanNineGrid(const UiRect& dest, const UiRect& paint, const UiRect& src,
                                   const UiRect& corners, const UiRect& destCorners, bool blended, bool hole,
                                   bool xtiled, bool ytiled) {
    std::vector<BlitPart> parts;
    // Source corners (cl..cb) are bitmap pixels, destination corners (dl..db)
    // screen pixels; they differ when the bitmap is drawn at another scale.
    const int cl = corners.left, ct = corners.top, cr = corners.right, cb = corners.bottom;
    const int dl = destCorners.left, dt = destCorners.top, dr = destCorners.right, db = destCorners.bottom;

    // An unblended, same-size image without corners becomes a single copy of only its visible
    // part. For example, dest (0,0,100,50), paint (40,0,200,50) and src (10,0,110,50) give dest
    // (40,0,100,50) and source (50,0,110,50).
    if (!blended && RectWidth(dest) == RectWidth(src) && RectHeight(dest) == RectHeight(src) && cl == 0 &&
        ct == 0 && cr == 0 && cb == 0 && dl == 0 && dt == 0 && dr == 0 && db == 0) {
        UiRect visible;
        if (IntersectUiRects(&visible, dest, paint)) {
            const int sx = src.left + (visible.left - dest.left);
            const int sy = src.top + (visible.top - dest.top);
            parts.push_back({visible, MakeUiRect(sx, sy, sx + RectWidth(visible), sy + RectHeight(visible))});
        }
        return parts;
    }

    // The centres are what the destination and source leave inside their corners.
    const UiRect dc = MakeUiRect(dest.left + dl, dest.top + dt, dest.right - dr, dest.bottom - db);
    const UiRect sc = MakeUiRect(src.left + cl, src.top + ct, src.right - cr, src.bottom - cb);

    // hole leaves the centre out. Only the whole centre is tested against paint, not each tile.
    if (!hole && RectsIntersect(dc, paint)) {
        if (xtiled || ytiled) {
            PlanTiles(dc, sc, xtiled, ytiled, &parts);
        } else if (!RectIsEmpty(sc)) {
            parts.push_back({dc, sc});
        }
    }

    auto edge = [&](const UiRect& d, const UiRect& s) {
        // Pieces of zero width or height are skipped, for example the corners when a corner size
        // is 0.
        if (RectIsEmpty(d) || RectIsEmpty(s)) return;
        if (!RectsIntersect(d, paint)) return;
        parts.push_back({d, s});
    };
    // top-left, top, top-right
    edge(MakeUiRect(dest.left, dest.top, dest.left + dl, dest.top + dt),
         MakeUiRect(src.left, src.top, src.left + cl, src.top + ct));
    edge(MakeUiRect(dest.left + dl, dest.top, dest.right - dr, dest.top + dt),
         MakeUiRect(src.left + cl, src.top, src.right - cr, src.top + ct));
    edge(MakeUiRect(dest.right - dr, dest.top, dest.right, dest.top + dt),
         MakeUiRect(src.right - cr, src.top, src.right, src.top + ct));
    // left, right
    edge(MakeUiRect(dest.left, dest.top + dt, dest.left + dl, dest.bottom - db),
         MakeUiRect(src.left, src.top + ct, src.left + cl, src.bottom - cb));
    edge(MakeUiRect(dest.right - dr, dest.top + dt, dest.right, dest.bottom - db),
         MakeUiRect(src.right - cr, src.top + ct, src.right, src.bottom - cb));
    // bottom-left, bottom, bottom-right
    edge(MakeUiRect(dest.left, dest.bottom - db, dest.left + dl, dest.bottom),
         MakeUiRect(src.left, src.bottom - cb, src.left + cl, src.bottom));
    edge(MakeUiRect(dest.left + dl, dest.bottom - db, dest.right - dr, dest.bottom),
         MakeUiRect(src.left + cl, src.bottom - cb, src.right - cr, src.bottom));
    edge(MakeUiRect(dest.right - dr, dest.bottom - db, dest.right, dest.bottom),
         MakeUiRect(src.right - cr, src.bottom - cb, src.right, src.bottom));
    return parts;
}

UiRect ImageDestRect(const UiRect& item, const UiRect& dest) {
    // A zero dest means the whole item. Otherwise dest is offset from the item's top-left corner,
    // with right and bottom capped at the item: item (100,100,200,150) and dest (10,5,30,25) give
    // (110,105,130,125).
    if (RectIsZero(dest)) return item;
    return MakeUiRect(item.left + dest.left, item.top + dest.top,
                      std::min(item.left + dest.right, item.right),
                      std::min(item.top + dest.bottom, item.bottom));
}

void ClampImageSource(UiRect* source, int imageWidth, int imageHeight) {
    if (source->right > imageWidth) source->right = imageWidth;
    if (source->bottom > imageHeight) source->bottom = imageHeight;
}

}  // namespace SkinUI
