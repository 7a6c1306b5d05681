// Title items: a separator whose record has the title bit, drawn alike in every look.

#include <algorithm>

#include "CDC.h"
#include "CImageMenu.h"
#include "CImageMenuItemData.h"
#include "ImageMenuDrawing.h"
#include "ImageMenuSystem.h"
#include "MenuColors.h"
#include "MenuDrawSupport.h"
#include "MenuGraphics.h"

namespace {

// An etched groove from (x1, y1) to (x2, y2): the first colour top-left, the second below.
void DrawGroove(HDC hDC, int x1, int y1, int x2, int y2, int nTopLeft, int nBottomRight)
{
    const ImageMenuSystem& system = MenuSystem();
    RECT rc = {x1, y1, x2, y2};
    HBRUSH hTopLeft = ::CreateSolidBrush(system.getSysColor(nTopLeft));
    HBRUSH hBottomRight = ::CreateSolidBrush(system.getSysColor(nBottomRight));
    // The second colour is painted last and so owns the bottom-left and top-right corners. In a
    // groove 2 pixels high the four edges come down to one line of each colour.
    RECT edge = {rc.left, rc.top, rc.right, rc.top + 1};
    ::FillRect(hDC, &edge, hTopLeft);
    edge = {rc.left, rc.top, rc.left + 1, rc.bottom};
    ::FillRect(hDC, &edge, hTopLeft);
    edge = {rc.left, rc.bottom - 1, rc.right, rc.bottom};
    ::FillRect(hDC, &edge, hBottomRight);
    edge = {rc.right - 1, rc.top, rc.right, rc.bottom};
    ::FillRect(hDC, &edge, hBottomRight);
    ::DeleteObject(hTopLeft);
    ::DeleteObject(hBottomRight);
}

} // namespace

// Returns FALSE without drawing when the item has no record, else TRUE. The background, frame,
// text and grooves are laid over each other in that order, with origin adjusted along the way
// until step 6 uses it.
BOOL DrawMenuTitle(CImageMenu&, LPDRAWITEMSTRUCT lpDrawItemStruct, BOOL)
{
    const auto* pData = reinterpret_cast<const CImageMenuItemData*>(lpDrawItemStruct->itemData);
    if (pData == NULL)
        return FALSE;
    const ImageMenuSystem& system = MenuSystem();
    const HDC hDC = lpDrawItemStruct->hDC;
    CDC* pDC = CDC::FromHandle(hDC);
    const UINT nFlags = pData->m_nTitleFlags;
    const BOOL bVertical = (nFlags & kTitleVertical) != 0;
    const COLORREF crLight = MixColor86(system.getSysColor(COLOR_WINDOW), CImageMenu::GetMenuBackColor());
    const COLORREF crCaption = system.getSysColor(COLOR_ACTIVECAPTION);

    // 1. Where and in which font.
    RECT rc = lpDrawItemStruct->rcItem;
    POINT origin{};
    if (bVertical)
    {
        // A vertical title takes its top and bottom from the clip box instead of its own item, so
        // it runs beside the other items over the height being painted. The text reads upwards,
        // which is why origin starts near the bottom.
        RECT rcClip{};
        ::GetClipBox(hDC, &rcClip);
        rc.top = rcClip.top;
        rc.bottom = rcClip.bottom;
        rc.right += system.getSystemMetrics(SM_CXMENUCHECK);
        origin = {rc.left + 2, rc.bottom - 4};
    }
    else
    {
        origin = {rc.left + 2, rc.top};
    }
    // Stays selected until step 8, since TextOutA in step 6 draws with it.
    HFONT hFont = CreateMenuTitleFont(bVertical);
    HGDIOBJ hOldFont = ::SelectObject(hDC, hFont);

    // 2.
    const COLORREF crOldText = ::SetTextColor(hDC, system.getSysColor(COLOR_CAPTIONTEXT));
    const int nOldMode = ::SetBkMode(hDC, TRANSPARENT);
    // cx is the length along the text and cy its height. For a vertical title cx is therefore
    // compared with nHeight, and cy gives the width of the box.
    SIZE text{};
    {
        // The extent is measured unrotated.
        HFONT hFlat = CreateMenuTitleFont(FALSE);
        HGDIOBJ hOld = ::SelectObject(hDC, hFlat);
        ::GetTextExtentPoint32A(hDC, pData->m_szMenuText.GetString(), pData->m_szMenuText.GetLength(), &text);
        ::SelectObject(hDC, hOld);
        ::DeleteObject(hFlat);
    }
    const int nWidth = rc.right - rc.left;
    const int nHeight = rc.bottom - rc.top;

    // 3. The background.
    if (nFlags & kTitleGradient)
    {
        // Both directions put the caption colour where the text begins, at the bottom or on the
        // left, behind text in the caption text colour. The gradient bit wins when the rounded bit
        // is set too.
        if (bVertical)
            DrawGradient(pDC, &rc, crLight, crCaption, FALSE, FALSE);
        else
            DrawGradient(pDC, &rc, crCaption, crLight, TRUE, FALSE);
    }
    else if (nFlags & kTitleRounded)
    {
        // A copy, because the vertical box shrinks to the text's height while the frame, the
        // centring and the grooves still need the full rc.
        RECT rcBox = rc;
        if (bVertical)
        {
            origin.y -= 2;
            rcBox.right = rcBox.left + text.cy;
        }
        else
        {
            // Moves the text towards the middle by 10 pixels at most. A width of 100 with a text
            // of 60 gives 20, cut to 10; a width of 70 gives 5.
            origin.x += std::min<int>((nWidth - text.cx) / 2, 10);
        }
        HBRUSH hBrush = ::CreateSolidBrush(crCaption);
        HGDIOBJ hOldBrush = ::SelectObject(hDC, hBrush);
        HGDIOBJ hOldPen = ::SelectObject(hDC, ::GetStockObject(WHITE_PEN));
        ::RoundRect(hDC, rcBox.left, rcBox.top, rcBox.right, rcBox.bottom, 10, 10);
        ::SelectObject(hDC, hOldPen);
        ::SelectObject(hDC, hOldBrush);
        ::DeleteObject(hBrush);
    }
    else
    {
        FillSolid(hDC, rc, crCaption);
    }

    // 4.
    if (nFlags & kTitle3DFrame)
        pDC->Draw3dRect(&rc, system.getSysColor(COLOR_BTNSHADOW), system.getSysColor(COLOR_BTNHIGHLIGHT));

    // 5.
    if (nFlags & kTitleCentred)
    {
        // Replaces the coordinate set earlier, including the shift of the rounded style. With rc
        // from 0 to 200 and a text of 80, the vertical start is 200 - 60 = 140 and the text runs
        // up to 60, an equal gap at both ends.
        if (bVertical)
            origin.y = rc.bottom - (nHeight - text.cx) / 2;
        else
            origin.x = rc.left + (nWidth - text.cx) / 2;
    }

    // 6.
    ::TextOutA(hDC, origin.x, origin.y, pData->m_szMenuText.GetString(), pData->m_szMenuText.GetLength());

    // 7. Grooves.
    if (nFlags & kTitleGrooves)
    {
        if (bVertical)
        {
            DrawGroove(hDC, rc.left + 20, rc.top + 5, rc.left + 22, rc.bottom - 5, COLOR_BTNSHADOW, COLOR_BTNHIGHLIGHT);
            DrawGroove(hDC, rc.left + 23, rc.top + 15, rc.left + 25, rc.bottom - 15, COLOR_BTNSHADOW,
                       COLOR_BTNHIGHLIGHT);
        }
        else
        {
            // The horizontal grooves hang from the bottom edge, two rows each with one row between
            // them, the lower one 10 pixels shorter at each end. The vertical pair above sits at
            // fixed distances from the left edge instead.
            DrawGroove(hDC, rc.left + 2, rc.bottom - 7, rc.right - 2, rc.bottom - 5, COLOR_BTNHIGHLIGHT,
                       COLOR_BTNSHADOW);
            DrawGroove(hDC, rc.left + 12, rc.bottom - 4, rc.right - 12, rc.bottom - 2, COLOR_BTNSHADOW,
                       COLOR_BTNHIGHLIGHT);
        }
    }

    // 8.
    ::SetBkMode(hDC, nOldMode);
    ::SetTextColor(hDC, crOldText);
    ::SelectObject(hDC, hOldFont);
    ::DeleteObject(hFont);
    return TRUE;
}
