/*
 * Wraps common-controls image lists in objects that own and destroy them, using a per-thread
 * handle map of their own. The Create overloads each obtain a handle and end in Attach, which
 * registers the owner; DeleteImageList and the destructor undo this through Detach. The image and
 * drawing calls pass the stored handle straight to the ImageList_ functions and return their
 * results.
 */
#include "CImageList.h"

#include "AfxGlobals.h"
#include "AfxPerThread.h"
#include "CBitmap.h"
#include "CDC.h"
#include "CHandleMap.h"

IMPLEMENT_DYNCREATE(CImageList, CObject)

namespace {

struct ImageListThreadMap : CHandleMap<CImageList, HIMAGELIST>
{
    ImageListThreadMap()
        : CHandleMap(
              [](HIMAGELIST h) {
                  CImageList* p = new CImageList;
                  // The handle is stored directly rather than through Attach, so the wrapper never
                  // enters the permanent map as an owner.
                  p->m_hImageList = h;
                  return p;
              },
              [](CImageList* p) {
                  p->m_hImageList = NULL; // a temporary wrapper never destroys the image list
                  delete p;
              })
    {
    }
};

CHandleMap<CImageList, HIMAGELIST>& ImageListMap()
{
    return AfxPerThread<ImageListThreadMap>::Get();
}

// Lets a CBitmap pointer be left out: NULL becomes a NULL handle, which ImageList_Add and
// ImageList_Replace take as "no mask".
HBITMAP BitmapOf(CBitmap* pBitmap)
{
    return pBitmap != NULL ? static_cast<HBITMAP>(pBitmap->m_hObject) : NULL;
}

} // namespace

void AfxDeleteTempImageListMap()
{
    ImageListMap().DeleteTemporaries();
}

CImageList::CImageList() : m_hImageList(NULL) {}

CImageList::~CImageList()
{
    DeleteImageList();
}

CImageList* CImageList::FromHandle(HIMAGELIST hImageList)
{
    return ImageListMap().FromHandle(hImageList);
}

// Unlike FromHandle, this makes no wrapper: NULL means that no object of this thread owns the
// handle.
CImageList* CImageList::FromHandlePermanent(HIMAGELIST hImageList)
{
    return hImageList != NULL ? ImageListMap().LookupPermanent(hImageList) : NULL;
}

BOOL CImageList::Attach(HIMAGELIST hImageList)
{
    // The object must be empty here, since storing a new handle over an old one would lose track
    // of the old image list.
    ASSERT(m_hImageList == NULL);
    if (hImageList == NULL)
        return FALSE;
    m_hImageList = hImageList;
    // This frees a temporary wrapper of the same handle, so a pointer obtained earlier from
    // FromHandle must not be used afterwards.
    ImageListMap().SetPermanent(hImageList, this);
    return TRUE;
}

HIMAGELIST CImageList::Detach()
{
    HIMAGELIST h = m_hImageList;
    if (h != NULL && ImageListMap().LookupPermanent(h) == this)
        ImageListMap().RemoveHandle(h);
    m_hImageList = NULL;
    return h;
}

BOOL CImageList::DeleteImageList()
{
    if (m_hImageList == NULL)
        return FALSE;
    return ImageList_Destroy(Detach());
}

BOOL CImageList::Create(int cx, int cy, UINT nFlags, int nInitial, int nGrow)
{
    // When creation fails the handle is NULL and Attach returns FALSE; the other overloads report
    // failure the same way.
    return Attach(ImageList_Create(cx, cy, nFlags, nInitial, nGrow));
}

BOOL CImageList::Create(UINT nBitmapID, int cx, int nGrow, COLORREF crMask)
{
    return Create(MAKEINTRESOURCE(nBitmapID), cx, nGrow, crMask);
}

BOOL CImageList::Create(LPCTSTR lpszBitmapID, int cx, int nGrow, COLORREF crMask)
{
    HINSTANCE hInst = AfxFindResourceHandle(lpszBitmapID, RT_BITMAP);
    return Attach(ImageList_LoadImageA(hInst, lpszBitmapID, cx, nGrow, crMask, IMAGE_BITMAP, LR_CREATEDIBSECTION));
}

BOOL CImageList::Create(CImageList& imagelist1, int nImage1, CImageList& imagelist2, int nImage2, int dx, int dy)
{
    return Attach(ImageList_Merge(imagelist1.m_hImageList, nImage1, imagelist2.m_hImageList, nImage2, dx, dy));
}

BOOL CImageList::Create(CImageList* pImageList)
{
    // The duplicate has its own handle, so each object destroys its own list and neither depends
    // on the other's lifetime.
    return pImageList != NULL && Attach(ImageList_Duplicate(pImageList->m_hImageList));
}

int CImageList::Add(CBitmap* pbmImage, CBitmap* pbmMask)
{
    return ImageList_Add(m_hImageList, BitmapOf(pbmImage), BitmapOf(pbmMask));
}

int CImageList::Add(CBitmap* pbmImage, COLORREF crMask)
{
    return ImageList_AddMasked(m_hImageList, BitmapOf(pbmImage), crMask);
}

BOOL CImageList::Replace(int nImage, CBitmap* pbmImage, CBitmap* pbmMask)
{
    return ImageList_Replace(m_hImageList, nImage, BitmapOf(pbmImage), BitmapOf(pbmMask));
}

BOOL CImageList::Draw(CDC* pDC, int nImage, POINT pt, UINT nStyle)
{
    return ImageList_Draw(m_hImageList, nImage, pDC->m_hDC, pt.x, pt.y, nStyle);
}

BOOL CImageList::DrawIndirect(IMAGELISTDRAWPARAMS* pimldp)
{
    // The size and list fields of the caller's structure are overwritten; the caller fills in the
    // rest, including the target device context.
    pimldp->cbSize = sizeof(IMAGELISTDRAWPARAMS);
    pimldp->himl = m_hImageList;
    return ImageList_DrawIndirect(pimldp);
}
