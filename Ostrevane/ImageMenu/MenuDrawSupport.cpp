/*
 * Wraps the short GDI sequences that item drawing repeats; objects made or selected here are
 * released or restored before the helper returns. Image drawing goes through a temporary icon
 * taken from the holder's image list, and the silhouette and greyed forms share DrawIconState.
 * TakeKeyboardSelection stands apart: it edits the item state and keeps the last message position
 * in CImageMenu between calls.
 */
#include "MenuDrawSupport.h"

#include "CImageMenu.h"
#include "CImageMenuIcons.h"

void FillSolid(HDC hDC, const RECT& rc, COLORREF cr)
{
    HBRUSH hBrush = ::CreateSolidBrush(cr);
    ::FillRect(hDC, &rc, hBrush);
    ::DeleteObject(hBrush);
}

void FrameWithPen(HDC hDC, const RECT& rc, HPEN hPen)
{
    HGDIOBJ hOldPen = ::SelectObject(hDC, hPen);
    HGDIOBJ hOldBrush = ::SelectObject(hDC, ::GetStockObject(NULL_BRUSH));
    ::Rectangle(hDC, rc.left, rc.top, rc.right, rc.bottom);
    ::SelectObject(hDC, hOldBrush);
    ::SelectObject(hDC, hOldPen);
}

namespace {

void DrawIconState(HDC hDC, CImageMenuIcons* pImages, int nIndex, int x, int y, HBRUSH hBrush, UINT nFlags)
{
    // ImageList_GetIcon creates a new icon, so it must be destroyed after drawing. If it gives
    // none, nothing is drawn.
    HICON hIcon = ::ImageList_GetIcon(pImages->m_ImageList, nIndex, ILD_NORMAL);
    if (hIcon == NULL)
        return;
    const SIZE size = pImages->GetImageSize();
    ::DrawStateA(hDC, hBrush, NULL, reinterpret_cast<LPARAM>(hIcon), 0, x, y, size.cx, size.cy, DST_ICON | nFlags);
    ::DestroyIcon(hIcon);
}

} // namespace

void DrawHolderIcon(HDC hDC, CImageMenuIcons* pImages, int nIndex, int x, int y)
{
    HICON hIcon = ::ImageList_GetIcon(pImages->m_ImageList, nIndex, ILD_NORMAL);
    if (hIcon == NULL)
        return;
    const SIZE size = pImages->GetImageSize();
    ::DrawIconEx(hDC, x, y, hIcon, size.cx, size.cy, 0, NULL, DI_NORMAL);
    ::DestroyIcon(hIcon);
}

void DrawHolderSilhouette(HDC hDC, CImageMenuIcons* pImages, int nIndex, int x, int y, COLORREF crMono)
{
    HBRUSH hBrush = ::CreateSolidBrush(crMono);
    DrawIconState(hDC, pImages, nIndex, x, y, hBrush, DSS_MONO);
    ::DeleteObject(hBrush);
}

void DrawHolderDisabled(HDC hDC, CImageMenuIcons* pImages, int nIndex, int x, int y)
{
    DrawIconState(hDC, pImages, nIndex, x, y, NULL, DSS_DISABLED);
}

void DrawMenuText(HDC hDC, const char* text, RECT rc, UINT nFormat, COLORREF crText)
{
    const COLORREF crOld = ::SetTextColor(hDC, crText);
    const int nOldMode = ::SetBkMode(hDC, TRANSPARENT);
    ::DrawTextA(hDC, text, -1, &rc, nFormat);
    ::SetBkMode(hDC, nOldMode);
    ::SetTextColor(hDC, crOld);
}

BOOL TakeKeyboardSelection(UINT& nItemState)
{
    // Anything but a grayed, selected item with option 2 off keeps its state, and the remembered
    // position is not touched.
    if (!(nItemState & ODS_GRAYED) || CImageMenu::GetDrawOption2() != 0 || !(nItemState & ODS_SELECTED))
        return FALSE;
    nItemState &= ~ODS_SELECTED;
    const DWORD dwPos = ::GetMessagePos();
    // An unchanged message position means the mouse has not moved since the last such call, so the
    // keyboard made the selection. A new position is remembered and counts as the mouse.
    if (dwPos == CImageMenu::g_dwLastMessagePos)
        return TRUE;
    CImageMenu::g_dwLastMessagePos = dwPos;
    return FALSE;
}
