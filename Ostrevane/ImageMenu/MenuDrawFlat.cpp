// The flat look (styles 2, 3): a light icon column, a white text area, a framed selection.

#include "CDC.h"
#include "CImageList.h"
#include "CImageMenu.h"
#include "CImageMenuIcons.h"
#include "CImageMenuItemData.h"
#include "ImageMenuDrawing.h"
#include "ImageMenuSystem.h"
#include "MenuColors.h"
#include "MenuDrawSupport.h"
#include "MenuItemFonts.h"

// The text area and the icon column mix the same two colours with the arguments swapped, so a
// device with few colours can round both to one. The check below therefore compares them as hDC
// would show them, not as computed. crSelect is not part of that fallback.
FlatMenuColours GetFlatMenuColours(HDC hDC)
{
    const ImageMenuSystem& system = MenuSystem();
    const COLORREF crMenu = CImageMenu::GetMenuBackColor();
    const COLORREF crWindow = system.getSysColor(COLOR_WINDOW);
    FlatMenuColours colours{};
    colours.crMenu = crMenu;
    colours.crBack = MixColor86(crWindow, crMenu);
    colours.crIcons = MixColor86(crMenu, crWindow);
    colours.crSelect = MixColor70(system.getSysColor(COLOR_HIGHLIGHT), crWindow);
    // A device that cannot tell them apart gets the window and menu colours instead.
    if (system.getNearestColor(hDC, colours.crBack) == system.getNearestColor(hDC, colours.crIcons))
    {
        colours.crBack = crWindow;
        colours.crIcons = crMenu;
    }
    return colours;
}

namespace {

// The pressed bar item's shadow: 4 columns left of right, fading in over rows 4..7.
void DrawBarItemShadow(HDC hDC, const RECT& rcText, COLORREF crMenu)
{
    // i counts columns from the right edge and also scales the factor, so the outermost column
    // gets the smallest. For i = 4 rows 4 to 7 use 24, 48, 72 and 96, and the rows from 8 down use
    // 120; rows 0 to 3 stay in crMenu.
    const int nHeight = rcText.bottom - rcText.top;
    for (int i = 1; i <= 4; ++i)
    {
        const int x = rcText.right - i;
        for (int j = 0; j < nHeight; ++j)
        {
            COLORREF cr = crMenu;
            if (j >= 4 && j <= 7)
                cr = ScaleColor(6 * i * (j - 3), crMenu);
            else if (j >= 8)
                cr = ScaleColor(30 * i, crMenu);
            ::SetPixel(hDC, x, rcText.top + j, cr);
        }
    }
}

} // namespace

// Settles the item state first, then paints from back to front: column and text backgrounds,
// selection, text, images, glyphs. Separators and titles leave after step 7. The state steps must
// keep their order, because step 4 builds on the hot state of step 2, and steps 8 to 14 read what
// TakeKeyboardSelection leaves.
void DrawItemFlat(CImageMenu& menu, LPDRAWITEMSTRUCT lpDrawItemStruct, BOOL bMenuBar)
{
    auto* pData = reinterpret_cast<CImageMenuItemData*>(lpDrawItemStruct->itemData);
    if (pData == NULL)
        return;
    const ImageMenuSystem& system = MenuSystem();
    const HDC hDC = lpDrawItemStruct->hDC;
    CDC* pDC = CDC::FromHandle(hDC);
    // A reference, so each change below is written into the caller's structure, and DrawTitle,
    // which gets that structure, sees the adjusted state.
    UINT& nState = lpDrawItemStruct->itemState;

    // 1. Colours and the frame pen.
    const FlatMenuColours colours = GetFlatMenuColours(hDC);
    const COLORREF crHighlight = system.getSysColor(COLOR_HIGHLIGHT);
    // Owned here and possibly replaced in step 5; both later exits, after a separator and at the
    // end, must delete it.
    HPEN hPen = ::CreatePen(PS_SOLID, 1, crHighlight);
    COLORREF crBack = colours.crBack;
    COLORREF crSelect = colours.crSelect;

    // 2. A bar item is hot, not pressed, while none of the bar's popups is open.
    if (bMenuBar)
    {
        // Step 4 puts ODS_SELECTED back, but ODS_HOTLIGHT stays set, and that is how the later
        // steps tell a hot bar item from a pressed one.
        if (menu.m_nOpenPopups == 0 && (nState & ODS_SELECTED))
            nState = (nState & ~ODS_SELECTED) | ODS_HOTLIGHT;
        crBack = colours.crMenu;
        // A hot item keeps the highlight mix as its fill, a pressed one takes the icon column's
        // colour.
        if (!(nState & ODS_HOTLIGHT))
            crSelect = colours.crIcons;
    }

    // 3. Icon column, text area, selection.
    const RECT& rcItem = lpDrawItemStruct->rcItem;
    RECT rcIcon = rcItem;
    RECT rcText = rcItem;
    RECT rcSelect = rcItem;
    if (!bMenuBar)
    {
        // Images 16 pixels wide give a column of 24. The column is as wide for items without an
        // image, so the texts of a popup line up.
        rcIcon.right = rcIcon.left + 8 + menu.m_sizeImage.cx;
        rcText.left = rcIcon.right;
        FillSolid(hDC, rcIcon, colours.crIcons);
        FillSolid(hDC, rcText, crBack);
        // Narrowed only after the fill, so the background still reaches both edges while the text
        // keeps 4 pixels on the left and 15 on the right.
        rcText.left += 4;
        rcText.right -= 15;
    }
    else
    {
        FillSolid(hDC, rcText, crBack);
        rcSelect.right -= 4; // room for the pressed item's shadow
    }

    // 4.
    if (nState & (ODS_HOTLIGHT | ODS_INACTIVE))
        nState |= ODS_SELECTED;

    // 5. A pressed bar item: its place for the popup's border, its shadow and a darker frame.
    if (bMenuBar && (nState & ODS_SELECTED) && !(nState & ODS_INACTIVE))
    {
        menu.SetBarItemRect(hDC, &rcItem);
        // A hot item keeps the highlight pen and gets no shadow. The old pen can be deleted here
        // because it is not selected into hDC; FrameWithPen selects it only while it draws. rcText
        // is still the whole item, so the shadow falls on the 4 columns that rcSelect gave up.
        if (!(nState & ODS_HOTLIGHT))
        {
            ::DeleteObject(hPen);
            hPen = ::CreatePen(PS_SOLID, 1, ScaleColor(128, colours.crMenu));
            DrawBarItemShadow(hDC, rcText, colours.crMenu);
        }
    }

    // 6.
    const BOOL bKeyboardOnDisabled = TakeKeyboardSelection(nState);

    // 7. Separators and titles.
    if (pData->m_nFlags & MF_SEPARATOR)
    {
        if (pData->m_nTitleFlags & kTitleItem)
        {
            menu.DrawTitle(lpDrawItemStruct, bMenuBar);
        }
        else
        {
            HPEN hLine = ::CreatePen(PS_SOLID, 1, system.getSysColor(COLOR_GRAYTEXT));
            HGDIOBJ hOld = ::SelectObject(hDC, hLine);
            // The line starts after the icon column but ends at rcItem.right, through the 15
            // pixels kept free of text. Rows 10 to 16 put it at y = 13.
            const int y = (rcText.top + rcText.bottom) / 2;
            ::MoveToEx(hDC, rcText.left, y, NULL);
            ::LineTo(hDC, rcItem.right, y);
            ::SelectObject(hDC, hOld);
            ::DeleteObject(hLine);
        }
        ::DeleteObject(hPen);
        return;
    }

    // 8. The selection.
    if ((nState & ODS_SELECTED) && !(nState & ODS_INACTIVE))
    {
        FillSolid(hDC, rcSelect, crSelect);
        FrameWithPen(hDC, rcSelect, hPen);
    }
    else if (bKeyboardOnDisabled)
    {
        FillSolid(hDC, rcSelect, crBack);
        FrameWithPen(hDC, rcSelect, hPen);
    }

    // 9. What the icon column shows.
    const BOOL bSelected = (nState & ODS_SELECTED) != 0;
    const BOOL bChecked = (nState & ODS_CHECKED) != 0;
    const BOOL bHasImage = !bMenuBar && pData->m_nImageIndex != -1 && pData->m_pImages != NULL;
    // A check image only stands in for a missing item image. If only m_idCheckImage1 is set, it is
    // used while the item is selected; unselected, the item falls through to the check glyph of
    // step 14.
    const BOOL bCheckImage = !bMenuBar && bChecked && !bHasImage && menu.m_pCheckImages != NULL &&
                             (menu.m_idCheckImage0 > 0 || (bSelected && menu.m_idCheckImage1 > 0));

    // 10. The text, and the accelerator right-aligned.
    if (!pData->m_szMenuText.IsEmpty())
    {
        HFONT hFont = CreateMenuItemFont(menu, (nState & ODS_DEFAULT) != 0);
        HGDIOBJ hOldFont = ::SelectObject(hDC, hFont);
        CString label;
        CString accelerator;
        const BOOL bTab = SplitMenuText(pData->m_szMenuText, label, accelerator);
        // ODS_INACTIVE grays bar items only; in a popup just ODS_GRAYED does.
        const BOOL bGray = (nState & ODS_GRAYED) || (bMenuBar && (nState & ODS_INACTIVE));
        const COLORREF crText = system.getSysColor(bGray ? COLOR_GRAYTEXT : COLOR_MENUTEXT);
        if (!bMenuBar)
        {
            DrawMenuText(hDC, label.GetString(), rcText, DT_LEFT | DT_VCENTER | DT_SINGLELINE, crText);
            if (bTab)
                DrawMenuText(hDC, accelerator.GetString(), rcText, DT_RIGHT | DT_VCENTER | DT_SINGLELINE, crText);
        }
        else
        {
            // Centred in rcSelect, not in the item, so the label sits in the middle of the frame.
            // An accelerator part is not drawn on the bar.
            DrawMenuText(hDC, label.GetString(), rcSelect, DT_CENTER | DT_VCENTER | DT_SINGLELINE, crText);
        }
        ::SelectObject(hDC, hOldFont);
        ::DeleteObject(hFont);
    }

    // 11. The check image.
    if (bCheckImage)
        ::ImageList_Draw(*menu.m_pCheckImages, bSelected ? 1 : 0, hDC, rcIcon.left + 3, rcIcon.top + 4,
                         ILD_TRANSPARENT);

    // 12. The item's image.
    const COLORREF crCheckBox = MixColor86(bSelected ? colours.crSelect : colours.crIcons, crHighlight);
    // One pixel smaller on each side, so a rim of the column's colour stays around the check box.
    RECT rcBox = rcIcon;
    ::InflateRect(&rcBox, -1, -1);
    if (bHasImage)
    {
        CImageMenuIcons* pImages = pData->m_pImages;
        const int nIndex = pData->m_nImageIndex;
        const SIZE size = pImages->GetImageSize();
        int x = rcIcon.left + 3;
        // Images narrower than the menu's image size are centred in the column: 16 in 24 moves x
        // by 4. Wider ones start at the 3 pixel margin.
        if (size.cx < menu.m_sizeImage.cx)
            x += (menu.m_sizeImage.cx - size.cx) / 2;
        const int y = rcIcon.top + ((rcIcon.bottom - rcIcon.top) - size.cy) / 2;
        if (bChecked)
        {
            // The box must come before the image, which is drawn on top of it.
            FillSolid(hDC, rcBox, crCheckBox);
            FrameWithPen(hDC, rcBox, hPen);
        }
        if (nState & ODS_DISABLED)
        {
            // With option 1 the holder keeps three images in a row for an item: nIndex for
            // selected, nIndex + 1 for normal, nIndex + 2 for disabled. An item at 6 uses 6, 7 and
            // 8. Without the option one image serves all states, and the disabled look is a
            // silhouette of it.
            if (CImageMenu::GetDrawOption1())
                DrawHolderIcon(hDC, pImages, nIndex + 2, x, y);
            else
                DrawHolderSilhouette(hDC, pImages, nIndex, x, y,
                                     system.getNearestColor(hDC, ScaleColor(70, colours.crIcons)));
        }
        else if (bSelected)
        {
            if (!bChecked)
            {
                // The silhouette goes first, as a shadow, and the icon lies over it 2 pixels up
                // and left, which makes it look raised. A checked image stays flat in its box.
                DrawHolderSilhouette(hDC, pImages, nIndex, x + 1, y + 1,
                                     system.getNearestColor(hDC, DarkenColor(colours.crSelect)));
                DrawHolderIcon(hDC, pImages, nIndex, x - 1, y - 1);
            }
            else
            {
                DrawHolderIcon(hDC, pImages, nIndex, x, y);
            }
        }
        else
        {
            DrawHolderIcon(hDC, pImages, CImageMenu::GetDrawOption1() ? nIndex + 1 : nIndex, x, y);
        }
    }

    // 13, 14. A system command's glyph, or the check glyph of a checked item without images.
    if (bHasImage || !bChecked || bCheckImage)
    {
        if (IsSysCommandItem(pData->m_nID))
            menu.DrawSysCommandGlyph3D(pDC, &rcIcon, static_cast<UINT>(pData->m_nID), nState);
    }
    else
    {
        MENUITEMINFOA info{};
        info.cbSize = sizeof info;
        // For a menu item hwndItem carries the menu handle, hence the cast in the call. The two
        // masks fetch hbmpChecked and fType, which choose the glyph below.
        info.fMask = MIIM_CHECKMARKS | MIIM_FTYPE;
        ::GetMenuItemInfoA(reinterpret_cast<HMENU>(lpDrawItemStruct->hwndItem), lpDrawItemStruct->itemID, FALSE, &info);
        FillSolid(hDC, rcBox, crCheckBox);
        FrameWithPen(hDC, rcBox, hPen);
        // Makes the glyph's height the image height plus 4, whatever the row's height. A row of 22
        // with images of 16 gives (16 - 22) / 2 + 2 = -1, so 20 rows remain.
        RECT rcGlyph = rcIcon;
        ::InflateRect(&rcGlyph, 2, (menu.m_sizeImage.cy - (rcIcon.bottom - rcIcon.top)) / 2 + 2);
        const char chGlyph = (info.hbmpChecked != NULL || (info.fType & MFT_RADIOCHECK)) ? 'i' : 'b';
        menu.DrawGlyph(pDC, &rcGlyph, chGlyph, nState);
    }
    ::DeleteObject(hPen);
}
