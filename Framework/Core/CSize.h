#pragma once
// CSize: an extent (cx, cy), usable wherever a Win32 SIZE is expected.
//
// CPoint, CSize and CRect refer to each other in their operators. Each header defines its
// own class first and then pulls in the other two, so including any one of them gives all
// three; the members that mix the types are defined at the end of CRect.h.

#include "FrameworkBase.h"

class CPoint;
class CRect;

class CSize : public tagSIZE
{
public:
    CSize() noexcept { cx = 0; cy = 0; }
    CSize(int initCX, int initCY) noexcept { cx = initCX; cy = initCY; }
    CSize(SIZE initSize) noexcept { cx = initSize.cx; cy = initSize.cy; }
    CSize(POINT initPt) noexcept { cx = initPt.x; cy = initPt.y; }
    // cx from the low word, cy from the high word, each sign-extended.
    CSize(DWORD dwSize) noexcept
    {
        cx = static_cast<short>(dwSize & 0xFFFF);
        cy = static_cast<short>((dwSize >> 16) & 0xFFFF);
    }

    void SetSize(int CX, int CY) noexcept { cx = CX; cy = CY; }

    bool operator==(SIZE size) const noexcept { return cx == size.cx && cy == size.cy; }
    bool operator!=(SIZE size) const noexcept { return !(*this == size); }

    void operator+=(SIZE size) noexcept { cx += size.cx; cy += size.cy; }
    void operator-=(SIZE size) noexcept { cx -= size.cx; cy -= size.cy; }

    CSize operator+(SIZE size) const noexcept { return CSize(cx + size.cx, cy + size.cy); }
    CSize operator-(SIZE size) const noexcept { return CSize(cx - size.cx, cy - size.cy); }
    CSize operator-() const noexcept { return CSize(-cx, -cy); }

    // A size added to a point or rectangle moves it.
    CPoint operator+(POINT point) const noexcept;
    CPoint operator-(POINT point) const noexcept;
    CRect operator+(const RECT* lpRect) const noexcept;
    CRect operator-(const RECT* lpRect) const noexcept;
};

#include "CPoint.h"
#include "CRect.h"
