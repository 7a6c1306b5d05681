#pragma once
// COleDataObject: the receiving side of an OLE data transfer. Wraps an IDataObject (the
// one a drop target is handed, for instance) and asks it for data by clipboard format.

#include "OleDragDropTypes.h"

class COleDataObject
{
public:
    COleDataObject();
    // Releases the attached data object if it was attached with bAutoRelease.
    ~COleDataObject();

    COleDataObject(const COleDataObject&) = delete;
    COleDataObject& operator=(const COleDataObject&) = delete;

    // Wraps lpDataObject (after releasing the one attached before). With bAutoRelease the
    // wrapper releases it in Release and in its destructor; the caller's reference is taken
    // over, not added to.
    void Attach(LPDATAOBJECT lpDataObject, BOOL bAutoRelease = TRUE);
    // Gives the data object back without releasing it.
    LPDATAOBJECT Detach();
    // Lets go of the data object (releasing it when attached with bAutoRelease).
    void Release();
    LPDATAOBJECT GetIDataObject() const { return m_lpDataObject; }

    // Lists the formats on offer: BeginEnumFormats, then GetNextFormat until FALSE.
    void BeginEnumFormats();
    BOOL GetNextFormat(LPFORMATETC lpFormatEtc);

    // Whether the data is offered in cfFormat. Without lpFormatEtc: the content aspect in
    // any storage medium.
    BOOL IsDataAvailable(CLIPFORMAT cfFormat, LPFORMATETC lpFormatEtc = NULL);
    // The data in cfFormat, in the medium the source chose; the caller frees it with
    // ReleaseStgMedium. Without lpFormatEtc: the content aspect in any medium.
    BOOL GetData(CLIPFORMAT cfFormat, LPSTGMEDIUM lpStgMedium, LPFORMATETC lpFormatEtc = NULL);
    // The data in cfFormat as global memory that belongs to the caller (GlobalFree), or
    // NULL when it is not offered that way.
    HGLOBAL GetGlobalData(CLIPFORMAT cfFormat, LPFORMATETC lpFormatEtc = NULL);

private:
    LPDATAOBJECT m_lpDataObject;
    LPENUMFORMATETC m_lpEnumerator;
    BOOL m_bAutoRelease;
};
