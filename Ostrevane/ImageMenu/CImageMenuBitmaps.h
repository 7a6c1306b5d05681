#pragma once
// CImageMenuBitmaps: an image holder filled one image at a time from bitmap resources, icons
// or bitmap objects. Every image of a holder has the size of its first; a bitmap of another
// size goes to another holder.

#include "CImageMenuIcons.h"

class CBitmap;

class CImageMenuBitmaps : public CImageMenuIcons
{
    DECLARE_DYNAMIC(CImageMenuBitmaps)

public:
    CImageMenuBitmaps();
    ~CImageMenuBitmaps() override;

    // The transparent colour each entry was added with (-1 for icons).
    std::vector<COLORREF> m_TransparentArray;

    // Each gives the normal image's index, or -1 (and then changes nothing).
    int AddBitmap(UINT nBitmapID, COLORREF crTransparent);
    int AddIcon(HICON hIcon, UINT nID);
    int AddBitmapObject(CBitmap* pBitmap, COLORREF crTransparent);

    // Rebuilds the shaded and disabled images of every entry from its normal image.
    void Refresh() override;

private:
    // Steps shared by the bitmap and bitmap-object adds, from the size check on.
    int AddLoadedBitmap(HBITMAP hBitmap, UINT nID, COLORREF crTransparent);
    // The list at the bitmap's size when there is none yet; FALSE when the size differs.
    BOOL PrepareForSize(int cx, int cy);
};
