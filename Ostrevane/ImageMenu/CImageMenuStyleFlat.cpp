/*
 * Paints the menu windows of a style with two nested frames, an outer line and a ring one pixel
 * inside it, coloured from the menu and window colours. DrawBorder relies on the base class's
 * BeginBorder for the record, the frame rectangle and the own-border test. Window styles and sizes
 * are left to the base class, so the painting must keep to the room reserved there.
 */
#include "CImageMenuStyleFlat.h"

#include "CImageMenu.h"
#include "CImageMenuStyleManager.h"
#include "ImageMenuSystem.h"
#include "MenuColors.h"
#include "MenuDrawSupport.h"
#include "MenuWindowPainting.h"
#include "MenuWindowProc.h"
#include "MenuWindowRecord.h"

CImageMenuStyleFlat::CImageMenuStyleFlat(int nStyle, DWORD dwFlags, MeasureItemFn pfnMeasure, DrawItemFn pfnDraw,
                                         DrawTitleFn pfnTitle)
    : CImageMenuStyle(nStyle, dwFlags, pfnMeasure, pfnDraw, pfnTitle)
{}

CImageMenuStyleFlat::~CImageMenuStyleFlat() = default;

BOOL CImageMenuStyleFlat::DrawBorder(HWND hWnd, HDC hDC, BOOL bBorderOnly)
{
    RECT rcFrame{};
    MenuWindowRecord* pRecord = BeginBorder(hWnd, hDC, rcFrame);
    if (pRecord == nullptr)
        return FALSE;
    RECT rcRing = rcFrame;
    ::InflateRect(&rcRing, -1, -1);

    const ImageMenuSystem& system = MenuSystem();
    const COLORREF crMenu = CImageMenu::GetMenuBackColor();
    const COLORREF crWindow = system.getSysColor(COLOR_WINDOW);
    const COLORREF crRing = MixColor86(crWindow, crMenu);
    const COLORREF crFrame = ScaleColor(128, crMenu);
    const COLORREF crBand = MixColor86(crMenu, crWindow);
    CImageMenuStyleManager* pManager = CImageMenuStyleManager::Instance();
    const BOOL bHighContrast = pManager != nullptr && pManager->IsHighContrast();

    if (!bBorderOnly)
        FillMenuFrame(hDC, rcRing, MenuItemsRectInWindow(hWnd, *pRecord), crBand);
    // In high contrast a single line in the button text colour replaces both frames, and the mixed
    // colours are not used for them.
    if (bHighContrast)
    {
        const COLORREF crText = system.getSysColor(COLOR_BTNTEXT);
        DrawMenuFrameRect(hDC, rcFrame, crText, crText);
    }
    else
    {
        DrawMenuFrameRect(hDC, rcRing, crRing, crRing);
        DrawMenuFrameRect(hDC, rcFrame, crFrame, crFrame);
    }
    if (!m_bSystemDropShadow)
        DrawMenuShadow(hWnd, hDC);
    // Comes after the frame and the shadow, so that the join is painted over them.
    DrawMenuBarJoin(hWnd, hDC);
    return TRUE;
}

BOOL CImageMenuStyleFlat::EraseBkgnd(HWND hWnd, HDC hDC)
{
    MenuWindowRecord* pRecord = FindMenuWindowRecord(hWnd);
    // Without a record or a menu handle the base class paints, using COLOR_MENU instead of the
    // menus' own back colour.
    if (pRecord == nullptr || pRecord->hMenu == NULL)
        return CImageMenuStyle::EraseBkgnd(hWnd, hDC);
    RECT rc{};
    ::GetClientRect(hWnd, &rc);
    rc.left -= 2;
    if (IsOwnBorder())
        rc.right -= 1;
    FillSolid(hDC, rc, CImageMenu::GetMenuBackColor());
    return TRUE;
}
