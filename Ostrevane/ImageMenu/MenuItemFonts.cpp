/*
 * Makes the font of menu items, measures text in a given font, splits item text at its tab and
 * recognises system command ids. The caller owns the font CreateMenuItemFont returns and must
 * delete it.
 */
#include "MenuItemFonts.h"

#include "CImageMenu.h"
#include "ImageMenuSystem.h"

namespace {

// NONCLIENTMETRICS as the menus ask for it: without the padded border of later systems.
constexpr UINT kNonClientMetricsSize = 340;
// The system call is told it may fill 340 bytes of metrics, so the structure must be at least that
// large.
static_assert(sizeof(NONCLIENTMETRICSA) >= kNonClientMetricsSize);

} // namespace

HFONT CreateMenuItemFont(const CImageMenu& menu, BOOL bBold)
{
    LOGFONTA lf{};
    if (menu.m_bFontSet)
    {
        lf = menu.m_logFont;
    }
    else
    {
        NONCLIENTMETRICSA metrics{};
        metrics.cbSize = kNonClientMetricsSize;
        if (MenuSystem().systemParametersInfo(SPI_GETNONCLIENTMETRICS, kNonClientMetricsSize, &metrics, 0))
            lf = metrics.lfMenuFont;
        else
            ::GetObjectA(::GetStockObject(DEFAULT_GUI_FONT), sizeof lf, &lf);
    }
    if (bBold)
        lf.lfWeight = FW_BOLD;
    return ::CreateFontIndirectA(&lf);
}

SIZE MeasureMenuText(HFONT hFont, const CString& text)
{
    SIZE size{0, 0};
    HWND hDesktop = ::GetDesktopWindow();
    HDC hDC = ::GetDC(hDesktop);
    HGDIOBJ hOld = ::SelectObject(hDC, hFont);
    ::GetTextExtentPoint32A(hDC, text.GetString(), text.GetLength(), &size);
    ::SelectObject(hDC, hOld);
    ::ReleaseDC(hDesktop, hDC);
    return size;
}

BOOL SplitMenuText(const CString& text, CString& label, CString& accelerator)
{
    // Splits at the last tab, so earlier tabs stay in the label.
    const int nTab = text.ReverseFind('\t');
    if (nTab < 0)
    {
        label = text;
        accelerator.Empty();
        return FALSE;
    }
    label = text.Left(nTab);
    accelerator = text.Mid(nTab + 1);
    return TRUE;
}

BOOL IsSysCommandItem(UINT_PTR nID)
{
    // Drops the low four bits, so 0xF012 counts as 0xF010 and is in range, while 0xF160 is not.
    const UINT_PTR nCommand = nID & 0xFFF0;
    return nCommand >= 0xF000 && nCommand <= 0xF150;
}
