#pragma once
// CImageList: a common-controls image list (HIMAGELIST), a row of same-sized images, with
// an optional mask, that list views, tree views and buttons draw from. Like the GDI
// wrappers it owns its handle through the thread's handle map: FromHandle gives the owner,
// else a temporary wrapper valid until the thread idles.

#include "CObject.h"
#include "CPoint.h"

#include <commctrl.h>
// ExtractIcon is a macro of shellapi.h; seeing it here keeps the member's name the same in
// every file.
#include <shellapi.h>

class CBitmap;
class CDC;

class CImageList : public CObject
{
    DECLARE_DYNCREATE(CImageList)

public:
    CImageList();
    // Destroys the image list if this object still owns one.
    ~CImageList() override;

    HIMAGELIST m_hImageList;

    operator HIMAGELIST() const { return m_hImageList; }
    HIMAGELIST GetSafeHandle() const { return m_hImageList; }

    // ---- handle map ------------------------------------------------------------------------
    static CImageList* FromHandle(HIMAGELIST hImageList);
    static CImageList* FromHandlePermanent(HIMAGELIST hImageList);
    // Makes this object own hImageList (FALSE for NULL).
    BOOL Attach(HIMAGELIST hImageList);
    HIMAGELIST Detach();
    // Destroys the image list (FALSE when there is none).
    BOOL DeleteImageList();

    // ---- creation --------------------------------------------------------------------------
    // An empty list of cx-by-cy images; nFlags are ILC_ flags (ILC_COLOR24 | ILC_MASK ...);
    // room for nInitial images, growing by nGrow.
    BOOL Create(int cx, int cy, UINT nFlags, int nInitial, int nGrow);
    // From a bitmap resource of the resource module, cut into images cx wide; pixels of
    // crMask (CLR_NONE: none) become transparent.
    BOOL Create(UINT nBitmapID, int cx, int nGrow, COLORREF crMask);
    BOOL Create(LPCTSTR lpszBitmapID, int cx, int nGrow, COLORREF crMask);
    // Image nImage1 of imagelist1 with image nImage2 of imagelist2 drawn over it at (dx, dy).
    BOOL Create(CImageList& imagelist1, int nImage1, CImageList& imagelist2, int nImage2, int dx, int dy);
    // A copy of pImageList.
    BOOL Create(CImageList* pImageList);

    // ---- images ----------------------------------------------------------------------------
    int GetImageCount() const { return ImageList_GetImageCount(m_hImageList); }
    BOOL SetImageCount(UINT uNewCount) { return ImageList_SetImageCount(m_hImageList, uNewCount); }
    BOOL GetImageInfo(int nImage, IMAGEINFO* pImageInfo) const
    {
        return ImageList_GetImageInfo(m_hImageList, nImage, pImageInfo);
    }
    // The size of each image.
    BOOL GetIconSize(int* pcx, int* pcy) const { return ImageList_GetIconSize(m_hImageList, pcx, pcy); }
    COLORREF GetBkColor() const { return ImageList_GetBkColor(m_hImageList); }
    // The colour masked images are drawn on (CLR_NONE: transparent); returns the previous one.
    COLORREF SetBkColor(COLORREF cr) { return ImageList_SetBkColor(m_hImageList, cr); }

    // Appends the images of pbmImage (as many as its width holds); the index of the first,
    // or -1. The mask is a monochrome bitmap, or the pixels of crMask.
    int Add(CBitmap* pbmImage, CBitmap* pbmMask);
    int Add(CBitmap* pbmImage, COLORREF crMask);
    int Add(HICON hIcon) { return ImageList_ReplaceIcon(m_hImageList, -1, hIcon); }
    BOOL Replace(int nImage, CBitmap* pbmImage, CBitmap* pbmMask);
    // Returns the index of the replaced image, or -1; nImage -1 appends.
    int Replace(int nImage, HICON hIcon) { return ImageList_ReplaceIcon(m_hImageList, nImage, hIcon); }
    // Removes image nImage (-1: all of them); later images move down.
    BOOL Remove(int nImage) { return ImageList_Remove(m_hImageList, nImage); }
    BOOL Copy(int iDst, int iSrc, UINT uFlags = ILCF_MOVE)
    {
        return ImageList_Copy(m_hImageList, iDst, m_hImageList, iSrc, uFlags);
    }
    // A new icon made from image nImage; the caller destroys it (DestroyIcon).
    HICON ExtractIcon(int nImage) { return ImageList_GetIcon(m_hImageList, nImage, ILD_NORMAL); }
    // Image nImage is used as overlay image nOverlay (1 to 15: INDEXTOOVERLAYMASK in states).
    BOOL SetOverlayImage(int nImage, int nOverlay) { return ImageList_SetOverlayImage(m_hImageList, nImage, nOverlay); }

    // ---- drawing -----------------------------------------------------------------------------
    // Draws image nImage at pt; nStyle is ILD_NORMAL, ILD_TRANSPARENT, ILD_MASK, ILD_BLEND...
    BOOL Draw(CDC* pDC, int nImage, POINT pt, UINT nStyle);
    BOOL DrawIndirect(IMAGELISTDRAWPARAMS* pimldp);

    // ---- dragging ------------------------------------------------------------------------
    BOOL BeginDrag(int nImage, CPoint ptHotSpot) { return ImageList_BeginDrag(m_hImageList, nImage, ptHotSpot.x, ptHotSpot.y); }
    static void PASCAL EndDrag() { ImageList_EndDrag(); }
    static BOOL PASCAL DragMove(CPoint pt) { return ImageList_DragMove(pt.x, pt.y); }
    static BOOL PASCAL DragShowNolock(BOOL bShow) { return ImageList_DragShowNolock(bShow); }
    static BOOL PASCAL DragEnter(HWND hWndLock, CPoint point) { return ImageList_DragEnter(hWndLock, point.x, point.y); }
    static BOOL PASCAL DragLeave(HWND hWndLock) { return ImageList_DragLeave(hWndLock); }
    BOOL SetDragCursorImage(int nDrag, CPoint ptHotSpot)
    {
        return ImageList_SetDragCursorImage(m_hImageList, nDrag, ptHotSpot.x, ptHotSpot.y);
    }

private:
    CImageList(const CImageList&) = delete;
    CImageList& operator=(const CImageList&) = delete;
};
