#include "ZoomGeometry.h"

namespace {

int RoundUp(int value, int multiple)
{
    const int remainder = value % multiple;
    return remainder == 0 ? value : value + (multiple - remainder);
}

// The start of a span of length around centre inside [0, limit), rounded up to a multiple
// of align; the end clamped to the limit.
void Place(int centre, int length, int limit, int align, LONG& start, LONG& end)
{
    int s = centre - length / 2;
    if (s + length > limit)
        s = limit - length;
    if (s < 0)
        s = 0;
    s = RoundUp(s, align);
    int e = s + length;
    if (e > limit)
        e = limit;
    start = s;
    end = e;
}

} // namespace

int MaxZoomLevel(int pictureWidth, int pictureHeight)
{
    if (pictureWidth == 320)
        return 24;
    if (pictureHeight == 240)
        return 36;
    return 48;
}

ZoomState ResetZoom(int pictureWidth, int pictureHeight)
{
    return ZoomState{0, MaxZoomLevel(pictureWidth, pictureHeight), pictureWidth, pictureHeight,
                     CRect(0, 0, pictureWidth, pictureHeight)};
}

BOOL ZoomStep(ZoomState& state, const ZoomView& view, BOOL zoomIn, int clickX, int clickY)
{
    if (zoomIn ? state.level >= state.maxLevel : state.level <= 0)
        return FALSE;
    if (view.areaWidth <= 0 || view.areaHeight <= 0 || view.pictureWidth <= 0 || view.pictureHeight <= 0)
        return FALSE;
    const int width = RoundUp(state.width + (zoomIn ? -kZoomStep : kZoomStep), 4);
    if (zoomIn && width < kMinZoomWidth)
        return FALSE;

    // The click in picture pixels, inside the current rectangle. A bottom-up bitmap drawn by
    // GDI at full height counts its rows from the bottom.
    const bool bottomUp = !view.onDirectDraw && view.areaHeight >= view.pictureHeight;
    const int clickRow = bottomUp ? view.areaHeight - clickY : clickY;
    const int x = state.rect.left + clickX * state.rect.Width() / view.areaWidth;
    const int y = state.rect.top + clickRow * state.rect.Height() / view.areaHeight;

    const int height = RoundUp(width * view.pictureHeight / view.pictureWidth, 2);
    state.level += zoomIn ? 1 : -1;
    state.width = width;
    state.height = height;
    Place(x, width, view.pictureWidth, 4, state.rect.left, state.rect.right);
    Place(y, height, view.pictureHeight, 2, state.rect.top, state.rect.bottom);
    return TRUE;
}
