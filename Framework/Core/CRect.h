/*
 * Does integer rectangle arithmetic in place on the four edges inherited from RECT. Nearly all
 * changes funnel into SetRect, OffsetRect and the four-edge InflateRect; deflating is inflating by
 * negated amounts. The compound operators forward to these methods, and the binary ones apply them
 * to a copy or a fresh result. Edges may be stored inverted, since only NormalizeRect puts them in
 * order. The CPoint and CSize operators that return another of the three classes are defined at
 * the end.
 */
#pragma once
// CRect: a rectangle (left, top, right, bottom), usable wherever a Win32 RECT or LPRECT is
// expected. As in Win32, the right and bottom edges are outside the rectangle.
// See CSize.h for how CPoint, CSize and CRect share their definitions.

#include "FrameworkBase.h"
#include "CSize.h"
#include "CPoint.h"

// Adds no data members or virtual functions, so the layout stays that of RECT. The corner
// accessors and the pointer conversions depend on this.
class CRect : public tagRECT
{
public:
    CRect() noexcept { SetRectEmpty(); }
    CRect(int l, int t, int r, int b) noexcept { SetRect(l, t, r, b); }
    CRect(const RECT& srcRect) noexcept { CopyRect(&srcRect); }
    CRect(LPCRECT lpSrcRect) noexcept { CopyRect(lpSrcRect); }
    // The size becomes the far corner: point (10, 20) with size (30, 40) gives (10, 20, 40, 60).
    CRect(POINT point, SIZE size) noexcept
    {
        SetRect(point.x, point.y, point.x + size.cx, point.y + size.cy);
    }
    CRect(POINT topLeft, POINT bottomRight) noexcept
    {
        SetRect(topLeft.x, topLeft.y, bottomRight.x, bottomRight.y);
    }

    // Negative when the edges are inverted: left 30 and right 10 give -20.
    int Width() const noexcept { return right - left; }
    int Height() const noexcept { return bottom - top; }
    CSize Size() const noexcept { return CSize(Width(), Height()); }

    // The two corners, as references into this rectangle.
    CPoint& TopLeft() noexcept { return *reinterpret_cast<CPoint*>(&left); }
    // Treats the adjacent right and bottom fields as the x and y of a point, so writing through
    // the reference moves that corner and resizes the rectangle.
    CPoint& BottomRight() noexcept { return *reinterpret_cast<CPoint*>(&right); }
    const CPoint& TopLeft() const noexcept { return *reinterpret_cast<const CPoint*>(&left); }
    const CPoint& BottomRight() const noexcept { return *reinterpret_cast<const CPoint*>(&right); }
    // Integer division drops the fraction towards zero: edges 1 and 4 give 2, edges -4 and 1 give
    // -1.
    CPoint CenterPoint() const noexcept { return CPoint((left + right) / 2, (top + bottom) / 2); }

    // The pointer refers to this object, so a function that writes through it changes this
    // rectangle directly.
    operator LPRECT() noexcept { return this; }
    operator LPCRECT() const noexcept { return this; }

    // Empty: no area (width or height zero or negative). Null: all four coordinates zero.
    BOOL IsRectEmpty() const noexcept { return left >= right || top >= bottom; }
    // Stricter than empty: (5, 5, 5, 5) is empty but not null.
    BOOL IsRectNull() const noexcept { return left == 0 && top == 0 && right == 0 && bottom == 0; }
    BOOL PtInRect(POINT point) const noexcept
    {
        // For (0, 0, 10, 10) the point (9, 9) is inside and (10, 9) is not. An empty or inverted
        // rectangle contains no point, as no x or y can meet both bounds.
        return point.x >= left && point.x < right && point.y >= top && point.y < bottom;
    }

    void SetRect(int x1, int y1, int x2, int y2) noexcept
    {
        left = x1;
        top = y1;
        right = x2;
        bottom = y2;
    }
    void SetRect(POINT topLeft, POINT bottomRight) noexcept
    {
        SetRect(topLeft.x, topLeft.y, bottomRight.x, bottomRight.y);
    }
    void SetRectEmpty() noexcept { SetRect(0, 0, 0, 0); }
    void CopyRect(LPCRECT lpSrcRect) noexcept
    {
        // The pointer is read unconditionally below, so callers must pass a real rectangle.
        ASSERT(lpSrcRect != nullptr);
        SetRect(lpSrcRect->left, lpSrcRect->top, lpSrcRect->right, lpSrcRect->bottom);
    }
    BOOL EqualRect(LPCRECT lpRect) const noexcept
    {
        ASSERT(lpRect != nullptr);
        // Compares coordinates, not areas, so two empty rectangles at different places are
        // unequal.
        return left == lpRect->left && top == lpRect->top && right == lpRect->right &&
               bottom == lpRect->bottom;
    }

    // Inflate moves the edges outwards, Deflate inwards.
    void InflateRect(int x, int y) noexcept { InflateRect(x, y, x, y); }
    void InflateRect(SIZE size) noexcept { InflateRect(size.cx, size.cy); }
    void InflateRect(LPCRECT lpRect) noexcept
    {
        ASSERT(lpRect != nullptr);
        // The four fields are amounts for the matching edges here, not a position.
        InflateRect(lpRect->left, lpRect->top, lpRect->right, lpRect->bottom);
    }
    void InflateRect(int l, int t, int r, int b) noexcept
    {
        // Width grows by l + r and height by t + b: (10, 10, 20, 20) with amounts 1, 2, 3, 4
        // becomes (9, 8, 23, 24).
        left -= l;
        top -= t;
        right += r;
        bottom += b;
    }
    // Nothing stops the edges from crossing: a width of 10 deflated by 6 on each side becomes -2.
    void DeflateRect(int x, int y) noexcept { InflateRect(-x, -y); }
    void DeflateRect(SIZE size) noexcept { InflateRect(-size.cx, -size.cy); }
    void DeflateRect(LPCRECT lpRect) noexcept
    {
        ASSERT(lpRect != nullptr);
        DeflateRect(lpRect->left, lpRect->top, lpRect->right, lpRect->bottom);
    }
    void DeflateRect(int l, int t, int r, int b) noexcept { InflateRect(-l, -t, -r, -b); }

    void OffsetRect(int x, int y) noexcept
    {
        left += x;
        top += y;
        right += x;
        bottom += y;
    }
    void OffsetRect(POINT point) noexcept { OffsetRect(point.x, point.y); }
    void OffsetRect(SIZE size) noexcept { OffsetRect(size.cx, size.cy); }

    // Moves the rectangle so that its top-left corner is at the given place, keeping its size.
    void MoveToX(int x) noexcept
    {
        // The right edge must be set first, because Width still needs the old left. Moving left
        // 10, right 30 to x = 5 sets right to 25, then left to 5.
        right = Width() + x;
        left = x;
    }
    void MoveToY(int y) noexcept
    {
        // Same order as in MoveToX: Height reads the old top, so top changes last.
        bottom = Height() + y;
        top = y;
    }
    void MoveToXY(int x, int y) noexcept
    {
        MoveToX(x);
        MoveToY(y);
    }
    void MoveToXY(POINT point) noexcept { MoveToXY(point.x, point.y); }

    // Swaps left with right and top with bottom where needed, so that the size is positive.
    void NormalizeRect() noexcept
    {
        // Each axis is handled on its own: (30, 5, 10, 20) becomes (10, 5, 30, 20), with top and
        // bottom untouched.
        if (left > right)
            SwapLeftRight();
        if (top > bottom) {
            LONG t = top;
            top = bottom;
            bottom = t;
        }
    }
    void SwapLeftRight() noexcept { SwapLeftRight(this); }
    // Swaps unconditionally and without a null check; deciding whether a swap is needed is left to
    // the caller.
    static void SwapLeftRight(LPRECT lpRect) noexcept
    {
        LONG t = lpRect->left;
        lpRect->left = lpRect->right;
        lpRect->right = t;
    }

    // The common part of two rectangles. When they do not overlap (an empty rectangle
    // overlaps nothing) this becomes the null rectangle and the result is FALSE.
    BOOL IntersectRect(LPCRECT lpRect1, LPCRECT lpRect2) noexcept
    {
        ASSERT(lpRect1 != nullptr && lpRect2 != nullptr);
        // Working on copies keeps the inputs intact when one of them is this rectangle, as in
        // operator&=.
        const CRect a(lpRect1), b(lpRect2);
        // Takes the larger left and top and the smaller right and bottom: (0, 0, 10, 10) and (5,
        // 5, 20, 20) give (5, 5, 10, 10).
        const CRect common(a.left > b.left ? a.left : b.left, a.top > b.top ? a.top : b.top,
                           a.right < b.right ? a.right : b.right,
                           a.bottom < b.bottom ? a.bottom : b.bottom);
        // Rectangles that only share an edge also end here: spans 0 to 10 and 10 to 20 give left =
        // right = 10, which is empty.
        if (a.IsRectEmpty() || b.IsRectEmpty() || common.IsRectEmpty()) {
            SetRectEmpty();
            return FALSE;
        }
        *this = common;
        return TRUE;
    }
    // The smallest rectangle holding both. An empty rectangle takes no part; when both are
    // empty this becomes the null rectangle and the result is FALSE.
    BOOL UnionRect(LPCRECT lpRect1, LPCRECT lpRect2) noexcept
    {
        ASSERT(lpRect1 != nullptr && lpRect2 != nullptr);
        const CRect a(lpRect1), b(lpRect2);
        if (a.IsRectEmpty() && b.IsRectEmpty()) {
            SetRectEmpty();
            return FALSE;
        }
        // Without this case an empty (0, 0, 0, 0) would drag the result to the origin: joined with
        // (50, 50, 60, 60) it would give (0, 0, 60, 60).
        if (a.IsRectEmpty()) {
            *this = b;
        } else if (b.IsRectEmpty()) {
            *this = a;
        } else {
            // Any gap between the two is included: (0, 0, 10, 10) and (20, 20, 30, 30) give (0, 0,
            // 30, 30).
            SetRect(a.left < b.left ? a.left : b.left, a.top < b.top ? a.top : b.top,
                    a.right > b.right ? a.right : b.right,
                    a.bottom > b.bottom ? a.bottom : b.bottom);
        }
        return TRUE;
    }

    CRect& operator=(const RECT& srcRect) noexcept
    {
        CopyRect(&srcRect);
        return *this;
    }
    bool operator==(const RECT& rect) const noexcept { return EqualRect(&rect) != FALSE; }
    bool operator!=(const RECT& rect) const noexcept { return !EqualRect(&rect); }

    void operator+=(POINT point) noexcept { OffsetRect(point); }
    void operator+=(SIZE size) noexcept { OffsetRect(size); }
    // The operand type picks the meaning: a point or size moves the rectangle, while another
    // rectangle gives the amounts to inflate each edge by.
    void operator+=(LPCRECT lpRect) noexcept { InflateRect(lpRect); }
    void operator-=(POINT point) noexcept { OffsetRect(-point.x, -point.y); }
    void operator-=(SIZE size) noexcept { OffsetRect(-size.cx, -size.cy); }
    void operator-=(LPCRECT lpRect) noexcept { DeflateRect(lpRect); }
    // The BOOL result is dropped, so test IsRectEmpty afterwards to learn whether there was an
    // overlap.
    void operator&=(const RECT& rect) noexcept { IntersectRect(this, &rect); }
    void operator|=(const RECT& rect) noexcept { UnionRect(this, &rect); }

    CRect operator+(POINT point) const noexcept
    {
        CRect r(*this);
        r.OffsetRect(point);
        return r;
    }
    CRect operator-(POINT point) const noexcept
    {
        CRect r(*this);
        r.OffsetRect(-point.x, -point.y);
        return r;
    }
    CRect operator+(SIZE size) const noexcept
    {
        CRect r(*this);
        r.OffsetRect(size);
        return r;
    }
    CRect operator-(SIZE size) const noexcept
    {
        CRect r(*this);
        r.OffsetRect(-size.cx, -size.cy);
        return r;
    }
    // Inflates a copy edge by edge; use operator| for the rectangle that encloses both.
    CRect operator+(LPCRECT lpRect) const noexcept
    {
        CRect r(*this);
        r.InflateRect(lpRect);
        return r;
    }
    CRect operator-(LPCRECT lpRect) const noexcept
    {
        CRect r(*this);
        r.DeflateRect(lpRect);
        return r;
    }
    CRect operator&(const RECT& rect2) const noexcept
    {
        CRect r;
        r.IntersectRect(this, &rect2);
        return r;
    }
    CRect operator|(const RECT& rect2) const noexcept
    {
        CRect r;
        r.UnionRect(this, &rect2);
        return r;
    }
};

// The CPoint and CSize members that need all three classes complete.

inline CSize CPoint::operator-(POINT point) const noexcept { return CSize(x - point.x, y - point.y); }
inline CRect CPoint::operator+(const RECT* lpRect) const noexcept
{
    CRect r(lpRect);
    r.OffsetRect(x, y);
    return r;
}
// The rectangle moves by the negated point: (3, 4) minus the rectangle (10, 10, 20, 20) gives (7,
// 6, 17, 16).
inline CRect CPoint::operator-(const RECT* lpRect) const noexcept
{
    CRect r(lpRect);
    r.OffsetRect(-x, -y);
    return r;
}

inline CPoint CSize::operator+(POINT point) const noexcept { return CPoint(cx + point.x, cy + point.y); }
// The size is taken from the point although it stands on the left: size (3, 4) minus point (10,
// 10) gives (7, 6).
inline CPoint CSize::operator-(POINT point) const noexcept { return CPoint(point.x - cx, point.y - cy); }
inline CRect CSize::operator+(const RECT* lpRect) const noexcept
{
    CRect r(lpRect);
    r.OffsetRect(cx, cy);
    return r;
}
// Follows the same rule as the point version: the rectangle shifts by -cx and -cy and keeps its
// size.
inline CRect CSize::operator-(const RECT* lpRect) const noexcept
{
    CRect r(lpRect);
    r.OffsetRect(-cx, -cy);
    return r;
}
