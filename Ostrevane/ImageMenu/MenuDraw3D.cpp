// The raised looks: 3D (styles 0, 1), flat bar (4, 5: bar items filled, popups as 3D) and
// gradient (6, 7: the 3D look over gradients).

#include "CDC.h"
#include "CImageList.h"
#include "CImageMenu.h"
#include "CImageMenuIcons.h"
#include "CImageMenuItemData.h"
#include "CImageMenuStyleManager.h"
#include "ImageMenuDrawing.h"
#include "ImageMenuSystem.h"
#include "MenuColors.h"
#include "MenuDrawSupport.h"
#include "MenuGraphics.h"
#include "MenuItemFonts.h"

namespace {

// Chooses between solid and gradient fills in DrawClassicItem, and with them the raised edge of a
// selected popup row.
enum class Look
{
    ThreeD,
    Gradient
};

BOOL HighContrast()
{
    const CImageMenuStyleManager* pManager = CImageMenuStyleManager::Instance();
    return pManager != nullptr && pManager->IsHighContrast();
}

void FillBackground(CDC* pDC, const RECT& rc, COLORREF cr, BOOL bGradient)
{
    // High contrast forces the solid fill, so the system colour appears unchanged. Otherwise the
    // gradient's two colours lie on either side of cr: a channel of 200 gives 206 and 176.
    if (bGradient && !HighContrast())
        DrawGradient(pDC, &rc, LightenColor(30, cr), ScaleColor(30, cr), FALSE, TRUE);
    else
        FillSolid(pDC->m_hDC, rc, cr);
}

void DrawText3D(HDC hDC, const CString& text, const RECT& rc, UINT nFormat, UINT nState, BOOL bSelected)
{
    const ImageMenuSystem& system = MenuSystem();
    // Tested before bSelected matters, so a grayed item keeps its embossed text even on a
    // highlighted row.
    if (nState & ODS_GRAYED)
    {
        // Embossed: a light copy one pixel down and right, the grey text over it.
        RECT rcLight = rc;
        ::OffsetRect(&rcLight, 1, 1);
        DrawMenuText(hDC, text.GetString(), rcLight, nFormat, system.getSysColor(COLOR_BTNHIGHLIGHT));
        DrawMenuText(hDC, text.GetString(), rc, nFormat, system.getSysColor(COLOR_GRAYTEXT));
        return;
    }
    DrawMenuText(hDC, text.GetString(), rc, nFormat,
                 system.getSysColor(bSelected ? COLOR_HIGHLIGHTTEXT : COLOR_MENUTEXT));
}

// Paints one item in layers, each over the one before: the background, the selection, the text,
// and last the image or check mark. Separators, titles and bar items return early, so the code
// after the bar branch deals with popup rows only. The order matters, because the selection fill
// would cover text or images drawn before it.
void DrawClassicItem(CImageMenu& menu, LPDRAWITEMSTRUCT lpDrawItemStruct, BOOL bMenuBar, Look look)
{
    auto* pData = reinterpret_cast<CImageMenuItemData*>(lpDrawItemStruct->itemData);
    if (pData == NULL)
        return;
    const ImageMenuSystem& system = MenuSystem();
    const HDC hDC = lpDrawItemStruct->hDC;
    CDC* pDC = CDC::FromHandle(hDC);
    // A reference into the structure, not a copy, so a change to the state is also seen by
    // menu.DrawTitle, which receives the same structure.
    UINT& nState = lpDrawItemStruct->itemState;
    const RECT& rcItem = lpDrawItemStruct->rcItem;
    const COLORREF crBack = bMenuBar ? CImageMenu::GetMenuBackColor() : system.getSysColor(COLOR_MENU);
    const BOOL bGradient = look == Look::Gradient;

    // Comes before the flags below, which must reflect nState as this call leaves it.
    const BOOL bKeyboardOnDisabled = TakeKeyboardSelection(nState);
    const BOOL bSelected = (nState & ODS_SELECTED) != 0;
    const BOOL bHot = (nState & ODS_HOTLIGHT) != 0;
    const BOOL bInactive = (nState & ODS_INACTIVE) != 0;

    // A bar item gets the gradient only while it is hot or selected in an active window; at rest
    // it is filled solid in the bar colour. Popup rows have the gradient in every state.
    if (bMenuBar)
        FillBackground(pDC, rcItem, crBack, bGradient && (bHot || bSelected) && !bInactive);
    else
        FillBackground(pDC, rcItem, crBack, bGradient);

    if (pData->m_nFlags & MF_SEPARATOR)
    {
        // Titles are stored as separators with an extra flag, so they must be picked out before
        // the line is drawn.
        if (pData->m_nTitleFlags & kTitleItem)
        {
            menu.DrawTitle(lpDrawItemStruct, bMenuBar);
            return;
        }
        RECT rc = rcItem;
        rc.left += 1;
        FillSolid(hDC, rc, crBack);
        // The etched edge is two pixels thick, and starting one above the middle centres it: a row
        // from 40 to 48 gets its line at 43 and 44.
        rc.top = (rc.top + rc.bottom) / 2 - 1;
        ::DrawEdge(hDC, &rc, EDGE_ETCHED, BF_TOP);
        return;
    }

    CString label;
    CString accelerator;
    const BOOL bTab = SplitMenuText(pData->m_szMenuText, label, accelerator);
    // The font is made anew for each item. Both the bar branch and the popup path must select the
    // old font back before deleting it, and so must any return added between.
    HFONT hFont = CreateMenuItemFont(menu, (nState & ODS_DEFAULT) != 0);
    HGDIOBJ hOldFont = ::SelectObject(hDC, hFont);

    if (bMenuBar)
    {
        RECT rc = rcItem;
        // A hot item is raised; one that is selected but not hot is sunken, and its label moves
        // one pixel right and down with it. When both bits are set, the raised look wins.
        if ((bSelected || bHot) && !bInactive)
        {
            menu.SetBarItemRect(hDC, &rcItem);
            ::DrawEdge(hDC, &rc, bSelected && !bHot ? BDR_SUNKENOUTER : BDR_RAISEDINNER, BF_RECT);
            if (bSelected && !bHot)
                ::OffsetRect(&rc, 1, 1);
        }
        // Passes FALSE even for a selected item, because the bar item keeps a background made from
        // the menu colour, not the highlight colour.
        DrawText3D(hDC, label, rc, DT_CENTER | DT_VCENTER | DT_SINGLELINE, nState, FALSE);
        ::SelectObject(hDC, hOldFont);
        ::DeleteObject(hFont);
        return;
    }

    const BOOL bChecked = (nState & ODS_CHECKED) != 0;
    const BOOL bHasImage = pData->m_nImageIndex != -1 && pData->m_pImages != NULL;
    // The check image stands in only for a checked item without an image of its own. If only
    // m_idCheckImage1 is set, it appears just while the row is selected, and the drawn glyph
    // serves otherwise.
    const BOOL bCheckImage = bChecked && !bHasImage && menu.m_pCheckImages != NULL &&
                             (menu.m_idCheckImage0 > 0 || (bSelected && menu.m_idCheckImage1 > 0));
    RECT rcIcon = rcItem;
    // With images 16 wide the icon cell takes 20 pixels, a shortened highlight starts at 22 and
    // the text at 24, all counted from the left of the row.
    rcIcon.right = rcIcon.left + menu.m_sizeImage.cx + 4;

    if (bSelected && !bInactive)
    {
        RECT rc = rcItem;
        // With an image or a check mark the highlight starts to the right of the icon cell, so
        // that the cell keeps the menu background; otherwise it fills the whole row.
        if (bHasImage || bChecked)
            rc.left += menu.m_sizeImage.cx + 6;
        const COLORREF crHighlight = system.getSysColor(COLOR_HIGHLIGHT);
        FillBackground(pDC, rc, crHighlight, bGradient);
        if (bGradient && !HighContrast())
            ::DrawEdge(hDC, &rc, BDR_RAISEDINNER, BF_RECT);
    }
    // DrawFocusRect works by XOR, so a second call on the same rectangle would erase the frame; it
    // runs once, after the fills.
    if (bKeyboardOnDisabled)
        ::DrawFocusRect(hDC, &rcItem);

    RECT rcText = rcItem;
    rcText.left += menu.m_sizeImage.cx + 8;
    rcText.right -= 15;
    // A selected row in an inactive window gets no highlight fill, so its text must not take the
    // highlight text colour either.
    const BOOL bTextSelected = bSelected && !bInactive;
    DrawText3D(hDC, label, rcText, DT_LEFT | DT_VCENTER | DT_SINGLELINE, nState, bTextSelected);
    if (bTab)
        DrawText3D(hDC, accelerator, rcText, DT_RIGHT | DT_VCENTER | DT_SINGLELINE, nState, bTextSelected);
    ::SelectObject(hDC, hOldFont);
    ::DeleteObject(hFont);

    // Image 1 of the list belongs to the selected state, image 0 to the normal one.
    if (bCheckImage)
        ::ImageList_Draw(*menu.m_pCheckImages, bSelected ? 1 : 0, hDC, rcIcon.left + 2, rcIcon.top + 2,
                         ILD_TRANSPARENT);

    if (bHasImage)
    {
        CImageMenuIcons* pImages = pData->m_pImages;
        const SIZE size = pImages->GetImageSize();
        // A narrower image is centred in the column: 12 wide in a column of 16 starts 4 pixels
        // from the left. One as wide or wider starts at 2, so it is never pushed further left.
        const int x = rcIcon.left + 2 + (size.cx < menu.m_sizeImage.cx ? (menu.m_sizeImage.cx - size.cx) / 2 : 0);
        // Centred in the row's height: an image 16 high in a row of 22 starts 3 pixels down.
        const int y = rcIcon.top + ((rcIcon.bottom - rcIcon.top) - size.cy) / 2;
        RECT rcFrame = {x - 1, y - 1, x + size.cx + 1, y + size.cy + 1};
        // A disabled image gets no frame, even when the item is checked. Otherwise the check wins
        // over the selection: sunken when checked, raised when only selected.
        if (nState & ODS_DISABLED)
        {
            DrawHolderDisabled(hDC, pImages, pData->m_nImageIndex, x, y);
        }
        else
        {
            if (bChecked)
                ::DrawEdge(hDC, &rcFrame, BDR_SUNKENOUTER, BF_RECT);
            else if (bSelected)
                ::DrawEdge(hDC, &rcFrame, BDR_RAISEDINNER, BF_RECT);
            DrawHolderIcon(hDC, pImages, pData->m_nImageIndex, x, y);
        }
    }

    // Only a checked item with neither its own image nor a check image goes on to the box and
    // glyph below. The others are finished here, apart from system commands, whose glyph is drawn
    // in the icon cell.
    if (bHasImage || !bChecked || bCheckImage)
    {
        if (IsSysCommandItem(pData->m_nID))
            menu.DrawSysCommandGlyph3D(pDC, &rcIcon, static_cast<UINT>(pData->m_nID), nState);
        return;
    }
    // hwndItem holds the menu handle, and FALSE looks the item up by its id. The structure starts
    // zeroed, so if the call fails the item counts as having no bitmap and no radio type.
    MENUITEMINFOA info{};
    info.cbSize = sizeof info;
    info.fMask = MIIM_CHECKMARKS | MIIM_FTYPE;
    ::GetMenuItemInfoA(reinterpret_cast<HMENU>(lpDrawItemStruct->hwndItem), lpDrawItemStruct->itemID, FALSE, &info);
    RECT rcBox = rcIcon;
    ::InflateRect(&rcBox, -1, -1);
    // Lower version classes get the glyph without a box around it.
    if (CImageMenuLibrary::WinVersion() >= kWinVersion95)
        ::DrawEdge(hDC, &rcBox, BDR_SUNKENOUTER, BF_RECT);
    // Two pixels larger than the box on each side, and so one pixel larger than the icon cell.
    RECT rcGlyph = rcBox;
    ::InflateRect(&rcGlyph, 2, 2);
    // A checked bitmap set on the item is not drawn itself; its presence merely selects the
    // bullet, just as the radio type does.
    const BOOL bBullet = info.hbmpChecked != NULL || (info.fType & MFT_RADIOCHECK);
    // The other glyph sits one pixel right and two down, while the bullet keeps the unshifted
    // rectangle.
    if (!bBullet)
        ::OffsetRect(&rcGlyph, 1, 2);
    menu.DrawGlyph(pDC, &rcGlyph, bBullet ? 'i' : 'b', nState);
}

} // namespace

void DrawItem3D(CImageMenu& menu, LPDRAWITEMSTRUCT lpDrawItemStruct, BOOL bMenuBar)
{
    DrawClassicItem(menu, lpDrawItemStruct, bMenuBar, Look::ThreeD);
}

void DrawItemGradient(CImageMenu& menu, LPDRAWITEMSTRUCT lpDrawItemStruct, BOOL bMenuBar)
{
    DrawClassicItem(menu, lpDrawItemStruct, bMenuBar, Look::Gradient);
}

void DrawItemFlatBar(CImageMenu& menu, LPDRAWITEMSTRUCT lpDrawItemStruct, BOOL bMenuBar)
{
    if (!bMenuBar)
    {
        // Popup rows are passed on before anything is drawn, so the code below deals with bar
        // items only.
        DrawItem3D(menu, lpDrawItemStruct, bMenuBar);
        return;
    }
    auto* pData = reinterpret_cast<CImageMenuItemData*>(lpDrawItemStruct->itemData);
    if (pData == NULL)
        return;
    const ImageMenuSystem& system = MenuSystem();
    const HDC hDC = lpDrawItemStruct->hDC;
    const UINT nState = lpDrawItemStruct->itemState;
    // Hot and selected look the same here, and ODS_INACTIVE is not consulted, so an item lit in an
    // inactive window is still filled, unlike in DrawClassicItem.
    const BOOL bLit = (nState & (ODS_SELECTED | ODS_HOTLIGHT)) != 0;
    if (bLit)
    {
        menu.SetBarItemRect(hDC, &lpDrawItemStruct->rcItem);
        FillSolid(hDC, lpDrawItemStruct->rcItem, system.getSysColor(COLOR_HIGHLIGHT));
    }
    else
    {
        FillSolid(hDC, lpDrawItemStruct->rcItem, CImageMenu::GetMenuBackColor());
    }
    CString label;
    CString accelerator;
    SplitMenuText(pData->m_szMenuText, label, accelerator);
    int nColour = COLOR_MENUTEXT;
    // Grey takes precedence over the lit colour, so a grayed item under the mouse shows plain grey
    // text on the highlight fill, without the embossing of DrawText3D.
    if (nState & ODS_GRAYED)
        nColour = COLOR_GRAYTEXT;
    else if (bLit)
        nColour = COLOR_HIGHLIGHTTEXT;
    HFONT hFont = CreateMenuItemFont(menu, (nState & ODS_DEFAULT) != 0);
    HGDIOBJ hOldFont = ::SelectObject(hDC, hFont);
    DrawMenuText(hDC, label.GetString(), lpDrawItemStruct->rcItem, DT_CENTER | DT_VCENTER | DT_SINGLELINE,
                 system.getSysColor(nColour));
    ::SelectObject(hDC, hOldFont);
    ::DeleteObject(hFont);
}
