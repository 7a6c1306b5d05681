// CImageMenu: glyphs of the "Marlett" symbol font (check marks, system commands).

#include "CDC.h"
#include "CImageMenu.h"
#include "ImageMenuSystem.h"

namespace {

// DrawMarlettGlyph sets no text colour of its own, so this helper sets it around the call and puts
// the old one back, leaving the caller's DC as it was.
void DrawColouredGlyph(CImageMenu& menu, CDC* pDC, const RECT* pRect, char chGlyph, BOOL bBold, COLORREF crText)
{
    const COLORREF crOld = ::SetTextColor(pDC->m_hDC, crText);
    menu.DrawMarlettGlyph(pDC, pRect, chGlyph, bBold);
    ::SetTextColor(pDC->m_hDC, crOld);
}

} // namespace

// The glyph is centred inside the rectangle less 2 pixels on each side. The DC gets its old font
// and background mode back.
void CImageMenu::DrawMarlettGlyph(CDC* pDC, const RECT* pRect, char chGlyph, BOOL bBold)
{
    RECT rc = *pRect;
    ::InflateRect(&rc, -2, -2);
    LOGFONTA lf{};
    // A negative height asks for the character height rather than the cell height: a 16-pixel
    // rectangle is inset to 12, giving -12.
    lf.lfHeight = -(rc.bottom - rc.top);
    lf.lfWeight = bBold ? FW_BOLD : FW_NORMAL;
    lf.lfCharSet = DEFAULT_CHARSET;
    lstrcpyA(lf.lfFaceName, "Marlett");
    HFONT hFont = ::CreateFontIndirectA(&lf);
    HGDIOBJ hOldFont = ::SelectObject(pDC->m_hDC, hFont);
    // Transparent mode keeps the item background already painted behind the glyph.
    const int nOldMode = ::SetBkMode(pDC->m_hDC, TRANSPARENT);
    ::DrawTextA(pDC->m_hDC, &chGlyph, 1, &rc, DT_CENTER | DT_SINGLELINE);
    ::SetBkMode(pDC->m_hDC, nOldMode);
    ::SelectObject(pDC->m_hDC, hOldFont);
    ::DeleteObject(hFont);
}

char CImageMenu::SysCommandGlyph(UINT nCommand)
{
    // The system uses the low four bits of a WM_SYSCOMMAND value itself, so they are masked off:
    // 0xF063 becomes 0xF060, SC_CLOSE. Other commands give 0, on which the callers draw nothing.
    switch (nCommand & 0xFFF0)
    {
        case SC_MINIMIZE:
            return '0';
        case SC_MAXIMIZE:
            return '1';
        case SC_CLOSE:
            return 'r';
        case SC_RESTORE:
            return '2';
        default:
            return 0;
    }
}

void CImageMenu::DrawGlyph(CDC* pDC, const RECT* pRect, char chGlyph, UINT nItemState)
{
    const int nColour = (nItemState & (ODS_GRAYED | ODS_INACTIVE)) ? COLOR_GRAYTEXT : COLOR_MENUTEXT;
    DrawColouredGlyph(*this, pDC, pRect, chGlyph, nItemState & ODS_DEFAULT, MenuSystem().getSysColor(nColour));
}

void CImageMenu::DrawSysCommandGlyph(CDC* pDC, const RECT* pRect, UINT nCommand, UINT nItemState)
{
    const char chGlyph = SysCommandGlyph(nCommand);
    if (chGlyph == 0)
        return;
    // Grey is tested before selection, so a disabled item stays grey while highlighted.
    int nColour = COLOR_MENUTEXT;
    if (nItemState & (ODS_GRAYED | ODS_INACTIVE))
        nColour = COLOR_GRAYTEXT;
    else if (nItemState & ODS_SELECTED)
        nColour = COLOR_HIGHLIGHTTEXT;
    DrawColouredGlyph(*this, pDC, pRect, chGlyph, nItemState & ODS_DEFAULT, MenuSystem().getSysColor(nColour));
}

void CImageMenu::DrawSysCommandGlyph3D(CDC* pDC, const RECT* pRect, UINT nCommand, UINT nItemState)
{
    const char chGlyph = SysCommandGlyph(nCommand);
    if (chGlyph == 0)
        return;
    // With images 15 high and a rectangle 22 high, -7 >> 1 is -4, which leaves 14 rows; a division
    // would give -3 and leave 16.
    RECT rc = *pRect;
    // Centred on the menu's image height (arithmetic halving, as a shift).
    ::InflateRect(&rc, 0, (m_sizeImage.cy - (rc.bottom - rc.top)) >> 1);
    const ImageMenuSystem& system = MenuSystem();
    const BOOL bBold = nItemState & ODS_DEFAULT;
    if (nItemState & (ODS_GRAYED | ODS_INACTIVE))
    {
        DrawColouredGlyph(*this, pDC, &rc, chGlyph, bBold, system.getSysColor(COLOR_GRAYTEXT));
    }
    else if (nItemState & ODS_SELECTED)
    {
        // The grey copy goes one pixel down and right, and must be drawn first so that the
        // text-coloured copy, one pixel up and left, lies over it.
        RECT rcShadow = rc;
        ::OffsetRect(&rcShadow, 1, 1);
        DrawColouredGlyph(*this, pDC, &rcShadow, chGlyph, bBold, system.getSysColor(COLOR_GRAYTEXT));
        RECT rcRaised = rc;
        ::OffsetRect(&rcRaised, -1, -1);
        DrawColouredGlyph(*this, pDC, &rcRaised, chGlyph, bBold, system.getSysColor(COLOR_MENUTEXT));
    }
    else
    {
        DrawColouredGlyph(*this, pDC, &rc, chGlyph, bBold, system.getSysColor(COLOR_MENUTEXT));
    }
}
