/*
 * Keeps menu images in one image list as triples of normal, shaded and disabled, with one id and
 * one transparent colour in parallel arrays for each triple. Bitmaps and icons take separate ways
 * in, but both first pass the size check and then derive the two variants from an icon of the
 * normal image. The index handed back is that of the normal image, or -1 on failure. Refresh
 * relies on this layout to find each triple from its array position.
 */
#include "CImageMenuBitmaps.h"

#include "CBitmap.h"
#include "MenuGraphics.h"

IMPLEMENT_DYNAMIC(CImageMenuBitmaps, CImageMenuIcons)

CImageMenuBitmaps::CImageMenuBitmaps() = default;

CImageMenuBitmaps::~CImageMenuBitmaps() = default;

// The first image fixes the size: after a 16 x 15 image, a 16 x 16 one is refused. A list with no
// images is recreated instead, so a first add that was rolled back doesn't bind later ones to its
// size.
BOOL CImageMenuBitmaps::PrepareForSize(int cx, int cy)
{
    if (m_ImageList.GetSafeHandle() != NULL && m_ImageList.GetImageCount() > 0)
    {
        const SIZE size = GetImageSize();
        return size.cx == cx && size.cy == cy;
    }
    m_ImageList.DeleteImageList();
    return m_ImageList.Create(cx, cy, ILC_COLORDDB | ILC_MASK, 0, 10);
}

// The caller keeps ownership of hBitmap and deletes it whatever the result.
int CImageMenuBitmaps::AddLoadedBitmap(HBITMAP hBitmap, UINT nID, COLORREF crTransparent)
{
    BITMAP bm{};
    if (::GetObjectA(hBitmap, sizeof bm, &bm) == 0 || !PrepareForSize(bm.bmWidth, bm.bmHeight))
        return -1;
    const int nBefore = m_ImageList.GetImageCount();
    const int nNormal = ::ImageList_AddMasked(m_ImageList, hBitmap, crTransparent);
    if (nNormal == -1)
        return -1;
    HICON hIcon = ::ImageList_GetIcon(m_ImageList, nNormal, ILD_NORMAL);
    const bool bVariants = hIcon != NULL && AddShaded(hIcon, -1) != -1 && AddDisabled(hIcon, -1) != -1;
    if (hIcon != NULL)
        ::DestroyIcon(hIcon);
    if (!bVariants)
    {
        // Leave the list as it was: the entry is all three images or nothing.
        while (m_ImageList.GetImageCount() > nBefore)
            m_ImageList.Remove(m_ImageList.GetImageCount() - 1);
        return -1;
    }
    // Only now that the list took the images do the arrays grow, so they stay in step.
    m_TransparentArray.push_back(crTransparent);
    m_IdArray.push_back(nID);
    return nNormal;
}

int CImageMenuBitmaps::AddBitmap(UINT nBitmapID, COLORREF crTransparent)
{
    // Id 0 marks entries without a resource id, so it is never matched to an existing one.
    if (const int nFound = FindIndex(nBitmapID); nFound != -1 && nBitmapID != 0)
        return nFound;
    HBITMAP hBitmap = LoadColorBitmap(MAKEINTRESOURCEA(LOWORD(nBitmapID)), NULL, NULL);
    if (hBitmap == NULL)
        return -1;
    const int nResult = AddLoadedBitmap(hBitmap, nBitmapID, crTransparent);
    ::DeleteObject(hBitmap);
    return nResult;
}

int CImageMenuBitmaps::AddBitmapObject(CBitmap* pBitmap, COLORREF crTransparent)
{
    if (pBitmap == NULL || pBitmap->GetSafeHandle() == NULL)
        return -1;
    // Masked adds blacken the source's transparent pixels: work on a copy.
    auto hCopy = static_cast<HBITMAP>(::CopyImage(static_cast<HBITMAP>(*pBitmap), IMAGE_BITMAP, 0, 0, 0));
    if (hCopy == NULL)
        return -1;
    const int nResult = AddLoadedBitmap(hCopy, 0, crTransparent);
    ::DeleteObject(hCopy);
    return nResult;
}

int CImageMenuBitmaps::AddIcon(HICON hIcon, UINT nID)
{
    ICONINFO info{};
    if (hIcon == NULL || !::GetIconInfo(hIcon, &info))
        return -1;
    // GetIconInfo creates both bitmaps for the caller, so each must be deleted on every path.
    if (info.hbmMask != NULL)
        ::DeleteObject(info.hbmMask);
    BITMAP bm{};
    // A monochrome icon has no colour bitmap and is therefore refused.
    const bool bSized = info.hbmColor != NULL && ::GetObjectA(info.hbmColor, sizeof bm, &bm) != 0;
    if (info.hbmColor != NULL)
        ::DeleteObject(info.hbmColor);
    if (!bSized || !PrepareForSize(bm.bmWidth, bm.bmHeight))
        return -1;

    // A known id has its three images overwritten in place, so indexes already handed out stay
    // valid and the arrays don't grow.
    if (const int nFound = nID != 0 ? FindIndex(nID) : -1; nFound != -1)
    {
        if (::ImageList_ReplaceIcon(m_ImageList, nFound, hIcon) == -1 || AddShaded(hIcon, nFound + 1) == -1 ||
            AddDisabled(hIcon, nFound + 2) == -1)
            return -1;
        return nFound;
    }
    const int nBefore = m_ImageList.GetImageCount();
    const int nNormal = ::ImageList_ReplaceIcon(m_ImageList, -1, hIcon);
    if (nNormal == -1 || AddShaded(hIcon, -1) == -1 || AddDisabled(hIcon, -1) == -1)
    {
        while (m_ImageList.GetImageCount() > nBefore)
            m_ImageList.Remove(m_ImageList.GetImageCount() - 1);
        return -1;
    }
    m_TransparentArray.push_back(static_cast<COLORREF>(-1));
    m_IdArray.push_back(nID);
    return nNormal;
}

void CImageMenuBitmaps::Refresh()
{
    for (size_t i = 0; i < m_IdArray.size(); ++i)
    {
        // Entry 2, for example, has its normal image at 6, shaded at 7 and disabled at 8; only the
        // last two are redone.
        const int nNormal = static_cast<int>(3 * i);
        HICON hIcon = ::ImageList_GetIcon(m_ImageList, nNormal, ILD_NORMAL);
        if (hIcon == NULL)
            continue;
        AddShaded(hIcon, nNormal + 1);
        AddDisabled(hIcon, nNormal + 2);
        ::DestroyIcon(hIcon);
    }
}
