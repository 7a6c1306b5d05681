// CImageMenu: the images of its items, taken from the shared holders.

#include "AfxGlobals.h"
#include "CBitmap.h"
#include "CImageList.h"
#include "CImageMenu.h"
#include "CImageMenuBitmaps.h"
#include "CImageMenuIcons.h"
#include "ImageMenuSystem.h"

namespace {

const LPCTSTR kRtToolBar = MAKEINTRESOURCEA(241);

} // namespace

// A stored 0xFF000000 stands for the system's 3D face colour, looked up at each call so that a
// change of system colours is followed.
COLORREF CImageMenu::GetBitmapBackColor() const
{
    return m_crBitmapBack == 0xFF000000 ? MenuSystem().getSysColor(COLOR_3DFACE) : m_crBitmapBack;
}

// Offers the bitmap to the listed bitmap holders in creation order, and the first to accept it
// wins. When none does, a new holder is made. No reference is counted here.
CImageMenuIcons* CImageMenu::GetBitmapHolder(int* pnIndex, UINT nBitmapID)
{
    if (CImageMenuIcons::HasHolderList())
    {
        for (CImageMenuIcons* pHolder : CImageMenuIcons::Holders())
        {
            // Toolbar holders are in the same list and have no AddBitmap, so the cast below
            // depends on this test.
            if (!pHolder->IsKindOf(RUNTIME_CLASS(CImageMenuBitmaps)))
                continue;
            // A refusal is -1 and leaves the holder unchanged, so trying one after another has no
            // side effects.
            const int nIndex = static_cast<CImageMenuBitmaps*>(pHolder)->AddBitmap(nBitmapID, m_crBitmapBack);
            if (nIndex != -1)
            {
                *pnIndex = nIndex;
                return pHolder;
            }
        }
    }
    auto* pHolder = new CImageMenuBitmaps;
    pHolder->m_crTransparent = m_crBitmapBack;
    const int nIndex = pHolder->AddBitmap(nBitmapID, m_crBitmapBack);
    if (nIndex == -1)
    {
        // The new holder is not listed yet, so deleting it is enough.
        delete pHolder;
        *pnIndex = -1;
        return NULL;
    }
    CImageMenuIcons::ListHolder(pHolder);
    *pnIndex = nIndex;
    return pHolder;
}

CImageMenuIcons* CImageMenu::GetIconHolder(int* pnIndex, UINT nID, CImageList* pImageList, int nImageIndex)
{
    *pnIndex = -1;
    if (pImageList == NULL || pImageList->GetSafeHandle() == NULL)
        return NULL;
    // ExtractIcon makes an icon that belongs to this function. That is why the search below leaves
    // by break and not by return: every path from here has to reach DestroyIcon.
    HICON hIcon = pImageList->ExtractIcon(nImageIndex);
    if (hIcon == NULL)
        return NULL;
    CImageMenuIcons* pFound = NULL;
    if (CImageMenuIcons::HasHolderList())
    {
        for (CImageMenuIcons* pHolder : CImageMenuIcons::Holders())
        {
            if (!pHolder->IsKindOf(RUNTIME_CLASS(CImageMenuBitmaps)))
                continue;
            const int nIndex = static_cast<CImageMenuBitmaps*>(pHolder)->AddIcon(hIcon, nID);
            if (nIndex != -1)
            {
                *pnIndex = nIndex;
                pFound = pHolder;
                break;
            }
        }
    }
    if (pFound == NULL)
    {
        auto* pHolder = new CImageMenuBitmaps;
        pHolder->m_crTransparent = m_crBitmapBack;
        const int nIndex = pHolder->AddIcon(hIcon, nID);
        if (nIndex == -1)
        {
            delete pHolder;
        }
        else
        {
            CImageMenuIcons::ListHolder(pHolder);
            *pnIndex = nIndex;
            pFound = pHolder;
        }
    }
    ::DestroyIcon(hIcon);
    return pFound;
}

// Works like GetBitmapHolder, but for a bitmap object, which has no resource id to be found by.
CImageMenuIcons* CImageMenu::GetBitmapObjectHolder(int* pnIndex, CBitmap* pBitmap)
{
    *pnIndex = -1;
    if (CImageMenuIcons::HasHolderList())
    {
        for (CImageMenuIcons* pHolder : CImageMenuIcons::Holders())
        {
            if (!pHolder->IsKindOf(RUNTIME_CLASS(CImageMenuBitmaps)))
                continue;
            const int nIndex = static_cast<CImageMenuBitmaps*>(pHolder)->AddBitmapObject(pBitmap, m_crBitmapBack);
            if (nIndex != -1)
            {
                *pnIndex = nIndex;
                return pHolder;
            }
        }
    }
    auto* pHolder = new CImageMenuBitmaps;
    pHolder->m_crTransparent = m_crBitmapBack;
    const int nIndex = pHolder->AddBitmapObject(pBitmap, m_crBitmapBack);
    if (nIndex == -1)
    {
        delete pHolder;
        return NULL;
    }
    CImageMenuIcons::ListHolder(pHolder);
    *pnIndex = nIndex;
    return pHolder;
}

CImageMenuIcons* CImageMenu::GetToolBarHolder(UINT nToolBarID, HINSTANCE hInstance)
{
    const LPCTSTR lpszName = MAKEINTRESOURCEA(nToolBarID);
    if (CImageMenuIcons::HasHolderList())
    {
        for (CImageMenuIcons* pHolder : CImageMenuIcons::Holders())
        {
            if (pHolder->MatchesResource(lpszName, hInstance))
                return pHolder;
        }
    }
    auto* pHolder = new CImageMenuIcons;
    // Set before the load, because LoadToolBarResource takes no colour and masks with this member.
    pHolder->m_crTransparent = m_crBitmapBack;
    if (!pHolder->LoadToolBarResource(lpszName, hInstance))
    {
        delete pHolder;
        return NULL;
    }
    CImageMenuIcons::ListHolder(pHolder);
    return pHolder;
}

// Reuses a holder built from the same data and colour, or builds and lists one, then gives its
// images to the items of this menu. Fails just when a new holder can't be loaded.
BOOL CImageMenu::LoadToolBar(const WORD* pData, COLORREF crTransparent)
{
    // -1 means the menu's own colour. It is replaced before the search, so that the comparison
    // uses the colour a holder would be stored with.
    if (crTransparent == static_cast<COLORREF>(-1))
        crTransparent = m_crBitmapBack;
    CImageMenuIcons* pFound = NULL;
    if (CImageMenuIcons::HasHolderList())
    {
        for (CImageMenuIcons* pHolder : CImageMenuIcons::Holders())
        {
            if (pHolder->MatchesToolBar(pData, crTransparent))
            {
                pFound = pHolder;
                break;
            }
        }
    }
    if (pFound == NULL)
    {
        auto* pHolder = new CImageMenuIcons;
        if (!pHolder->LoadToolBar(pData, crTransparent))
        {
            delete pHolder;
            return FALSE;
        }
        CImageMenuIcons::ListHolder(pHolder);
        pFound = pHolder;
    }
    ApplyImages(pFound);
    return TRUE;
}

// Passes each command id of the holder to ModifyItemImpl with its normal image: id position 2 goes
// with image 6. The result is the holder's whole reference count, which includes items of other
// menus.
DWORD CImageMenu::ApplyImages(CImageMenuIcons* pImages)
{
    if (pImages == NULL)
        return 0;
    for (size_t i = pImages->m_IdArray.size(); i-- > 0;)
        ModifyItemImpl(NULL, pImages->m_IdArray[i], pImages, static_cast<int>(3 * i));
    return pImages->m_dwRefCount;
}

// Reads the toolbar resource itself, so the answer needs no holder and loads no bitmap.
BOOL CImageMenu::FindToolBarImage(UINT nID, UINT nToolBarID) const
{
    const LPCTSTR lpszName = MAKEINTRESOURCEA(nToolBarID);
    HINSTANCE hModule = AfxFindResourceHandle(lpszName, kRtToolBar);
    HRSRC hRsrc = ::FindResourceA(hModule, lpszName, kRtToolBar);
    if (hRsrc == NULL)
        return FALSE;
    const auto* pWords = static_cast<const WORD*>(::LockResource(::LoadResource(hModule, hRsrc)));
    const DWORD nBytes = ::SizeofResource(hModule, hRsrc);
    // The count in word 3 is read after the first test has shown that four words exist.
    if (pWords == NULL || nBytes < 4 * sizeof(WORD) || nBytes < (4u + pWords[3]) * sizeof(WORD))
        return FALSE;
    for (WORD i = 0; i < pWords[3]; ++i)
    {
        if (pWords[4 + i] != 0 && pWords[4 + i] == nID)
            return TRUE;
    }
    return FALSE;
}

// Image 0 of the list comes from nID0 and image 1 from nID1. If either can't be added the list is
// deleted and the pointer is NULL, though both ids stay stored.
void CImageMenu::SetCheckImages(int nID0, int nID1)
{
    if (nID0 <= 0 || nID1 <= 0)
        return;
    m_idCheckImage1 = nID1;
    m_idCheckImage0 = nID0;
    // A shared list is not this menu's to empty, so it is left alone and a new one takes its
    // place; an own list is emptied and used again.
    if (m_pCheckImages == NULL || m_bCheckImagesShared)
        m_pCheckImages = new CImageList;
    else
        m_pCheckImages->DeleteImageList();
    m_bCheckImagesShared = FALSE;
    BOOL bDone = m_pCheckImages->Create(m_sizeImage.cx, m_sizeImage.cy, ILC_MASK, 2, 1);
    for (int nID : {nID0, nID1})
    {
        if (!bDone)
            break;
        const LPCTSTR lpszName = MAKEINTRESOURCEA(nID);
        HBITMAP hBitmap = ::LoadBitmapA(AfxFindResourceHandle(lpszName, RT_BITMAP), lpszName);
        // A bitmap narrower than the images adds none (and still answers an index).
        const int nBefore = m_pCheckImages->GetImageCount();
        bDone = hBitmap != NULL && ::ImageList_AddMasked(*m_pCheckImages, hBitmap, GetBitmapBackColor()) != -1 &&
                m_pCheckImages->GetImageCount() > nBefore;
        if (hBitmap != NULL)
            ::DeleteObject(hBitmap);
    }
    if (!bDone)
    {
        delete m_pCheckImages;
        m_pCheckImages = NULL;
    }
}

// Gives the references left. After 0 the holder is gone and the caller must drop its pointer; a
// holder that never had a reference is deleted too.
DWORD CImageMenu::ReleaseHolder(CImageMenuIcons* pImages)
{
    if (pImages == NULL)
        return 0;
    // The test keeps a count of 0 from wrapping round to a huge number.
    if (pImages->m_dwRefCount > 0)
        --pImages->m_dwRefCount;
    if (pImages->m_dwRefCount > 0)
        return pImages->m_dwRefCount;
    // Unlisted first, so that no search meets a pointer to a deleted holder.
    CImageMenuIcons::UnlistHolder(pImages);
    delete pImages;
    return 0;
}

void CImageMenu::RefreshImages()
{
    const DWORD dwNow = MenuSystem().getTickCount();
    // Limits rebuilding to once in about two seconds. The unsigned difference stays right when the
    // tick count wraps: now 500 and last 0xFFFFFF00 give 756, so nothing is rebuilt.
    if (dwNow - g_dwLastImageRefresh < 2001)
        return;
    g_dwLastImageRefresh = dwNow;
    if (!CImageMenuIcons::HasHolderList())
        return;
    for (CImageMenuIcons* pHolder : CImageMenuIcons::Holders())
        pHolder->Refresh();
}

BOOL CImageMenu::ModifyItem(LPCTSTR lpszText, UINT nID, CBitmap* pBitmap)
{
    if (pBitmap == NULL || pBitmap->GetSafeHandle() == NULL)
        return FALSE;
    CImageList list;
    if (!list.Create(m_sizeImage.cx, m_sizeImage.cy, ILC_COLORDDB | ILC_MASK, 1, 1))
        return FALSE;
    // ImageList_AddMasked alters the masked pixels of the bitmap it is given, so it gets a copy
    // and the caller's bitmap stays as it was.
    auto hCopy = static_cast<HBITMAP>(::CopyImage(static_cast<HBITMAP>(*pBitmap), IMAGE_BITMAP, 0, 0, 0));
    const BOOL bAdded = hCopy != NULL && ::ImageList_AddMasked(list, hCopy, GetBitmapBackColor()) != -1;
    if (hCopy != NULL)
        ::DeleteObject(hCopy);
    return bAdded && ModifyItem(lpszText, nID, &list, 0);
}

// Draws a rectangle of the menu's image size, outlined in crPen and filled with crFill, and uses
// it as the item's image. A nHatchStyle of -1 gives a solid fill; other values are hatch styles.
BOOL CImageMenu::ModifyItemSwatch(LPCTSTR lpszText, UINT nID, COLORREF crFill, COLORREF crPen, int nHatchStyle)
{
    HDC hScreen = ::GetDC(NULL);
    CBitmap swatch;
    // Made from the screen DC, because a new memory DC holds a monochrome bitmap and would give
    // one without colour.
    swatch.Attach(::CreateCompatibleBitmap(hScreen, m_sizeImage.cx, m_sizeImage.cy));
    HDC hMemory = ::CreateCompatibleDC(hScreen);
    ::ReleaseDC(NULL, hScreen);
    if (swatch.GetSafeHandle() == NULL || hMemory == NULL)
    {
        if (hMemory != NULL)
            ::DeleteDC(hMemory);
        return FALSE;
    }
    // The old objects are kept so that they can be selected back: a pen or brush must be out of
    // the DC before it is deleted, and the swatch before ModifyItem copies it.
    HGDIOBJ hOldBitmap = ::SelectObject(hMemory, swatch.m_hObject);
    HPEN hPen = ::CreatePen(PS_SOLID, 1, crPen);
    HBRUSH hBrush = nHatchStyle == -1 ? ::CreateSolidBrush(crFill) : ::CreateHatchBrush(nHatchStyle, crFill);
    HGDIOBJ hOldPen = ::SelectObject(hMemory, hPen);
    HGDIOBJ hOldBrush = ::SelectObject(hMemory, hBrush);
    ::Rectangle(hMemory, 0, 0, m_sizeImage.cx, m_sizeImage.cy);
    ::SelectObject(hMemory, hOldBrush);
    ::SelectObject(hMemory, hOldPen);
    ::SelectObject(hMemory, hOldBitmap);
    ::DeleteObject(hBrush);
    ::DeleteObject(hPen);
    ::DeleteDC(hMemory);
    // Goes through the masked add, so pixels in the colour of GetBitmapBackColor become
    // transparent.
    return ModifyItem(lpszText, nID, &swatch);
}
