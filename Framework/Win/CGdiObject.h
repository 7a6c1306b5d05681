#pragma once
// CGdiObject: a GDI object handle (pen, brush, font, bitmap, palette, region), deleted
// with the object that owns it. The kinds live in their own headers (CPen.h, CBrush.h,
// CFont.h, CBitmap.h, CPalette.h, CRgn.h); CFont, the kind windows hand out (WM_GETFONT),
// comes with this header.
//
// FromHandle on a handle nobody owns gives a temporary wrapper of the handle's kind (a
// CPen for a pen, a CBitmap for a bitmap, ...), freed when the thread goes idle; it never
// deletes the GDI object.

#include "CObject.h"

class CGdiObject : public CObject
{
    DECLARE_DYNCREATE(CGdiObject)

public:
    CGdiObject();
    // Deletes the GDI object if this object still owns one.
    ~CGdiObject() override;

    HGDIOBJ m_hObject;

    // The object owning hObject, else a temporary wrapper (valid until the thread idles).
    static CGdiObject* FromHandle(HGDIOBJ hObject);
    BOOL Attach(HGDIOBJ hObject);
    HGDIOBJ Detach();
    HGDIOBJ GetSafeHandle() const { return m_hObject; }
    operator HGDIOBJ() const { return m_hObject; }
    BOOL DeleteObject();

    // One of the system's stock objects (WHITE_BRUSH, BLACK_PEN, DEFAULT_GUI_FONT, ...).
    // Deleting a stock object does nothing, so this object may own it like any other.
    BOOL CreateStockObject(int nIndex);
    // Resets a brush's origin or a palette's realization before it is selected again.
    BOOL UnrealizeObject();

    int GetObject(int nCount, LPVOID lpObject) const { return ::GetObjectA(m_hObject, nCount, lpObject); }
    // OBJ_PEN, OBJ_BRUSH, OBJ_FONT, OBJ_BITMAP, OBJ_PAL, OBJ_REGION ...; 0 without a handle.
    UINT GetObjectType() const { return m_hObject ? ::GetObjectType(m_hObject) : 0; }

    BOOL operator==(const CGdiObject& other) const { return m_hObject == other.m_hObject; }
    BOOL operator!=(const CGdiObject& other) const { return m_hObject != other.m_hObject; }

private:
    CGdiObject(const CGdiObject&) = delete;
    CGdiObject& operator=(const CGdiObject&) = delete;
};

#include "CFont.h"
