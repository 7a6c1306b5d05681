/*
 * Paints an etched line as a 3D rectangle two pixels thick, in the system's shadow and highlight
 * colours, and then lays the text over it. The line has to come first, since the text covers part
 * of it. A vertical separator returns before the text is looked at.
 */
#include "CSeparator.h"

#include "CDC.h"
#include "CRect.h"

BEGIN_MESSAGE_MAP(CSeparator, CStatic)
    ON_WM_PAINT()
END_MESSAGE_MAP()

void CSeparator::OnPaint()
{
    CPaintDC dc(this);
    const DWORD dwStyle = GetStyle();
    CRect rectWindow;
    GetWindowRect(&rectWindow);
    CRect rectClient;
    GetClientRect(&rectClient);
    const int nWidth = rectWindow.Width();
    const int nHeight = rectWindow.Height();
    const COLORREF clrShadow = ::GetSysColor(COLOR_BTNSHADOW);
    const COLORREF clrHighlight = ::GetSysColor(COLOR_BTNHIGHLIGHT);

    if (nHeight > nWidth)
    {
        dc.Draw3dRect(nWidth / 2, 0, 2, nHeight, clrShadow, clrHighlight);
        return;
    }
    dc.Draw3dRect(0, nHeight / 2, nWidth, 2, clrShadow, clrHighlight);

    CString strText;
    GetWindowText(strText);
    if (strText.IsEmpty())
        return;

    UINT nFormat = 0;
    if (dwStyle & SS_NOPREFIX)
        nFormat |= DT_NOPREFIX;
    // The alignment styles are values of one field, not separate bits, so they are masked out and
    // compared whole. Any other type falls through to left alignment, padded on the right alone.
    const DWORD dwAlign = dwStyle & SS_TYPEMASK;
    if (dwAlign == SS_CENTER)
    {
        strText = "  " + strText + "  ";
        nFormat |= DT_CENTER;
    }
    else if (dwAlign == SS_RIGHT)
    {
        strText = "  " + strText;
        nFormat |= DT_RIGHT;
    }
    else
    {
        strText += "  ";
    }

    // The text and its padding are drawn opaque in the face colour, blanking the line.
    const HFONT hFont = reinterpret_cast<HFONT>(SendMessage(WM_GETFONT));
    const HGDIOBJ hOldFont = hFont != NULL ? dc.SelectObject(static_cast<HGDIOBJ>(hFont)) : NULL;
    dc.SetBkColor(::GetSysColor(COLOR_BTNFACE));
    dc.DrawText(strText, &rectClient, nFormat);
    if (hOldFont != NULL)
        dc.SelectObject(hOldFont);
}
