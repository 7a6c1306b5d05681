/*
 * Ties GDI handles to C++ objects that delete them, through a map kept per thread. Attach records
 * an object as the permanent owner of a handle, and Detach drops that record without freeing the
 * handle. DeleteObject, which the destructor also calls, detaches first and then frees. A handle
 * without an owner gets a temporary wrapper from FromHandle, which lasts until AfxDeleteTempGdiMap
 * runs or an owner attaches.
 */
#include "CGdiObject.h"

#include "CBitmap.h"
#include "CBrush.h"
#include "AfxPerThread.h"
#include "CHandleMap.h"
#include "CPalette.h"
#include "CPen.h"
#include "CRgn.h"

IMPLEMENT_DYNCREATE(CGdiObject, CObject)

namespace {

// A temporary wrapper of the handle's own kind, so that IsKindOf and the typed FromHandle
// calls see what the handle really is.
CGdiObject* MakeTemporaryWrapper(HGDIOBJ h)
{
    CGdiObject* p = nullptr;
    switch (::GetObjectType(h)) {
    case OBJ_PEN:
    case OBJ_EXTPEN:
        p = new CPen;
        break;
    case OBJ_BRUSH:
        p = new CBrush;
        break;
    case OBJ_FONT:
        p = new CFont;
        break;
    case OBJ_BITMAP:
        p = new CBitmap;
        break;
    case OBJ_PAL:
        p = new CPalette;
        break;
    case OBJ_REGION:
        p = new CRgn;
        break;
    // Kinds without a class of their own, and handles GetObjectType does not recognise (it returns
    // 0), still get a plain wrapper rather than NULL.
    default:
        p = new CGdiObject;
        break;
    }
    p->m_hObject = h;
    return p;
}

CHandleMap<CGdiObject, HGDIOBJ>& GdiMap()
{
    struct ThreadMap : CHandleMap<CGdiObject, HGDIOBJ>
    {
        ThreadMap() : CHandleMap(MakeTemporaryWrapper, [](CGdiObject* p) {
        p->m_hObject = NULL; // a temporary wrapper never deletes the GDI object
        delete p;
    }) {}
    };
    return AfxPerThread<ThreadMap>::Get();
}

} // namespace

void AfxDeleteTempGdiMap()
{
    GdiMap().DeleteTemporaries();
}

CGdiObject::CGdiObject() : m_hObject(NULL) {}

CGdiObject::~CGdiObject()
{
    DeleteObject();
}

CGdiObject* CGdiObject::FromHandle(HGDIOBJ hObject)
{
    return GdiMap().FromHandle(hObject);
}

BOOL CGdiObject::Attach(HGDIOBJ hObject)
{
    ASSERT(m_hObject == NULL);
    if (hObject == NULL)
        return FALSE;
    m_hObject = hObject;
    GdiMap().SetPermanent(hObject, this);
    return TRUE;
}

HGDIOBJ CGdiObject::Detach()
{
    HGDIOBJ h = m_hObject;
    // A temporary wrapper has no permanent entry, and another object may have attached the same
    // handle since, so the entry is removed only when it names this object.
    if (h != NULL && GdiMap().LookupPermanent(h) == this)
        GdiMap().RemoveHandle(h);
    m_hObject = NULL;
    return h;
}

BOOL CGdiObject::DeleteObject()
{
    if (m_hObject == NULL)
        return FALSE;
    // Detaching first clears the map entry, so a new GDI object that reuses the handle value
    // cannot be mistaken for this one.
    return ::DeleteObject(Detach());
}

BOOL CGdiObject::CreateStockObject(int nIndex)
{
    return Attach(::GetStockObject(nIndex));
}

BOOL CGdiObject::UnrealizeObject()
{
    return m_hObject != NULL && ::UnrealizeObject(m_hObject);
}
