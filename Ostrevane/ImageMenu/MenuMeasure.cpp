// Measuring of menu items: the same in every look but for the bar width and the row height.

#include <algorithm>

#include "CImageMenu.h"
#include "CImageMenuItemData.h"
#include "ImageMenuDrawing.h"
#include "ImageMenuSystem.h"
#include "MenuItemFonts.h"

namespace {

// Holds the only points in which the three looks differ; each public measuring function passes its
// own pair, so a change in the shared code below affects all of them.
struct MeasureRule
{
    BOOL bBarLessHalfCheck; // bar items are text width - SM_CXMENUCHECK / 2 wide
    int nImageMargin;       // rows are at least the image height + this
};

// Returns the raw size of an ordinary item. The width can be negative when a bar item's text is
// narrower than half a check mark, so the caller has to clamp it before converting to UINT.
SIZE MeasureOne(const CImageMenu& menu, const CImageMenuItemData* pData, BOOL bMenuBar, const MeasureRule& rule)
{
    const ImageMenuSystem& system = MenuSystem();
    // The MF_MENUBARBREAK bit serves as the bold mark here, and the font belongs to this function
    // until it is deleted below.
    HFONT hFont = CreateMenuItemFont(menu, (pData->m_nFlags & MF_MENUBARBREAK) != 0);
    const SIZE text = MeasureMenuText(hFont, pData->m_szMenuText);
    ::DeleteObject(hFont);
    SIZE size{};
    // With a text 60 wide and images 16 wide, a popup item is 60 + 32 + 2 = 94 pixels wide, or 109
    // when the text holds a tab.
    if (bMenuBar)
        size.cx = rule.bBarLessHalfCheck ? text.cx - system.getSystemMetrics(SM_CXMENUCHECK) / 2 : text.cx;
    else
        size.cx = text.cx + 2 * menu.m_sizeImage.cx + 2;
    if (pData->m_szMenuText.Find('\t') >= 0)
        size.cx += 15;
    size.cy = std::max<int>(system.getSystemMetrics(SM_CYMENU), menu.m_sizeImage.cy + rule.nImageMargin);
    return size;
}

void Measure(CImageMenu& menu, LPMEASUREITEMSTRUCT lpMeasureItemStruct, BOOL bMenuBar, const MeasureRule& rule)
{
    const auto* pData = reinterpret_cast<const CImageMenuItemData*>(lpMeasureItemStruct->itemData);
    if (pData == NULL)
        return;
    const ImageMenuSystem& system = MenuSystem();
    // Titles are tested before separators, so an item carrying both marks is measured as a title.
    if (pData->m_nTitleFlags & kTitleItem)
    {
        // The horizontal font is used for vertical titles too: the height of the level text
        // becomes the width of the strip.
        HFONT hFont = CreateMenuTitleFont(FALSE);
        const SIZE text = MeasureMenuText(hFont, pData->m_szMenuText);
        ::DeleteObject(hFont);
        if (pData->m_nTitleFlags & kTitleVertical)
        {
            // A title lower than a check mark is 0 wide, never negative.
            const int nWidth = text.cy - system.getSystemMetrics(SM_CXMENUCHECK);
            lpMeasureItemStruct->itemWidth = static_cast<UINT>(std::max(nWidth, 0));
            lpMeasureItemStruct->itemHeight = 0;
            // The groove room is added after the clamp, so a title clamped to 0 still gets 8
            // pixels.
            if (pData->m_nTitleFlags & kTitleGrooves)
                lpMeasureItemStruct->itemWidth += 8;
        }
        else
        {
            lpMeasureItemStruct->itemWidth = static_cast<UINT>(text.cx);
            lpMeasureItemStruct->itemHeight = static_cast<UINT>(text.cy);
            if (pData->m_nTitleFlags & kTitleGrooves)
                lpMeasureItemStruct->itemHeight += 8;
        }
        return;
    }
    if (pData->m_nFlags & MF_SEPARATOR)
    {
        lpMeasureItemStruct->itemHeight = 3;
        return;
    }
    SIZE size = MeasureOne(menu, pData, bMenuBar, rule);
    if (IsSysCommandItem(pData->m_nID))
    {
        // A system command is as wide as the next item with a command.
        const auto it = std::find(menu.m_ItemDataArray.begin(), menu.m_ItemDataArray.end(), pData);
        // An item that is not in the menu's own array keeps its own width; the test also keeps it
        // + 1 from stepping past the end.
        if (it != menu.m_ItemDataArray.end())
        {
            for (auto next = it + 1; next != menu.m_ItemDataArray.end(); ++next)
            {
                if ((*next)->m_nID != 0)
                {
                    // Only the first following item with a nonzero id counts, and a system command
                    // that is already wider keeps its width.
                    size.cx = std::max(size.cx, MeasureOne(menu, *next, bMenuBar, rule).cx);
                    break;
                }
            }
        }
        // Replaces the image-based row height, so large menu images do not stretch system
        // commands.
        size.cy = system.getSystemMetrics(SM_CYMENU);
    }
    // Clamped while still signed: -3 cast to UINT would ask for a width of over four billion.
    lpMeasureItemStruct->itemWidth = static_cast<UINT>(std::max<int>(size.cx, 0));
    lpMeasureItemStruct->itemHeight = static_cast<UINT>(size.cy);
}

} // namespace

// With images 16 high, a row is at least 24 pixels high here, against 20 and 22 in the two
// functions below.
void MeasureItemFlat(CImageMenu& menu, LPMEASUREITEMSTRUCT lpMeasureItemStruct, BOOL bMenuBar)
{
    Measure(menu, lpMeasureItemStruct, bMenuBar, MeasureRule{FALSE, 8});
}

void MeasureItem3D(CImageMenu& menu, LPMEASUREITEMSTRUCT lpMeasureItemStruct, BOOL bMenuBar)
{
    Measure(menu, lpMeasureItemStruct, bMenuBar, MeasureRule{TRUE, 4});
}

void MeasureItemGradient(CImageMenu& menu, LPMEASUREITEMSTRUCT lpMeasureItemStruct, BOOL bMenuBar)
{
    Measure(menu, lpMeasureItemStruct, bMenuBar, MeasureRule{TRUE, 6});
}

// The caller owns the returned font and has to delete it.
HFONT CreateMenuTitleFont(BOOL bVertical)
{
    LOGFONTA lf{};
    lf.lfHeight = 16;
    lf.lfWeight = FW_BOLD;
    lf.lfCharSet = DEFAULT_CHARSET;
    if (bVertical)
    {
        // Angles are in tenths of a degree, so 900 turns the text by 90 degrees and it reads
        // upwards.
        lf.lfEscapement = 900;
        lf.lfOrientation = 900;
    }
    lstrcpyA(lf.lfFaceName, "Arial");
    return ::CreateFontIndirectA(&lf);
}
