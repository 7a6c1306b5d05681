/*
 * Reads data from an IDataObject, held with or without ownership. Queries describe what they want
 * through MakeFormatEtc and put it to the source; GetGlobalData builds on GetData and narrows the
 * result to memory the caller owns. Release builds on Detach, which also drops the format
 * enumerator, since that belongs to the object being let go.
 */
#include "COleDataObject.h"

#include <cstring>

#include "GlobalMemoryCopy.h"

namespace {

// Every storage medium: "whichever the source has".
const DWORD kAnyMedium = TYMED_HGLOBAL | TYMED_FILE | TYMED_ISTREAM | TYMED_ISTORAGE | TYMED_GDI | TYMED_MFPICT |
                         TYMED_ENHMF;

// lpFormatEtc with cfFormat, or the content aspect of cfFormat in the media given.
FORMATETC MakeFormatEtc(CLIPFORMAT cfFormat, const FORMATETC* lpFormatEtc, DWORD tymed)
{
    // The caller's structure is copied, not changed; its own tymed counts and the tymed argument
    // is ignored.
    if (lpFormatEtc != NULL) {
        FORMATETC formatEtc = *lpFormatEtc;
        formatEtc.cfFormat = cfFormat;
        return formatEtc;
    }
    return FORMATETC{cfFormat, NULL, DVASPECT_CONTENT, -1, tymed};
}

} // namespace

COleDataObject::COleDataObject() : m_lpDataObject(NULL), m_lpEnumerator(NULL), m_bAutoRelease(TRUE) {}

COleDataObject::~COleDataObject()
{
    Release();
}

void COleDataObject::Attach(LPDATAOBJECT lpDataObject, BOOL bAutoRelease)
{
    // The old object is released first, so attaching the same pointer again needs a reference of
    // its own.
    Release();
    m_lpDataObject = lpDataObject;
    m_bAutoRelease = bAutoRelease;
}

LPDATAOBJECT COleDataObject::Detach()
{
    LPDATAOBJECT lpDataObject = m_lpDataObject;
    if (m_lpEnumerator != NULL) {
        m_lpEnumerator->Release();
        m_lpEnumerator = NULL;
    }
    m_lpDataObject = NULL;
    return lpDataObject;
}

void COleDataObject::Release()
{
    const BOOL bAutoRelease = m_bAutoRelease;
    // Detach clears the members before the source is released, so a call back into this wrapper
    // finds it empty.
    LPDATAOBJECT lpDataObject = Detach();
    if (lpDataObject != NULL && bAutoRelease)
        lpDataObject->Release();
    m_bAutoRelease = TRUE;
}

void COleDataObject::BeginEnumFormats()
{
    // Calling this again starts the listing over from the first format.
    if (m_lpEnumerator != NULL) {
        m_lpEnumerator->Release();
        m_lpEnumerator = NULL;
    }
    if (m_lpDataObject != NULL && FAILED(m_lpDataObject->EnumFormatEtc(DATADIR_GET, &m_lpEnumerator)))
        m_lpEnumerator = NULL;
}

BOOL COleDataObject::GetNextFormat(LPFORMATETC lpFormatEtc)
{
    if (m_lpEnumerator == NULL || lpFormatEtc == NULL)
        return FALSE;
    ULONG nFetched = 0;
    if (m_lpEnumerator->Next(1, lpFormatEtc, &nFetched) != S_OK || nFetched != 1)
        return FALSE;
    // The caller gets the format, not the target device (which it would have to free).
    if (lpFormatEtc->ptd != NULL) {
        ::CoTaskMemFree(lpFormatEtc->ptd);
        lpFormatEtc->ptd = NULL;
    }
    return TRUE;
}

BOOL COleDataObject::IsDataAvailable(CLIPFORMAT cfFormat, LPFORMATETC lpFormatEtc)
{
    if (m_lpDataObject == NULL)
        return FALSE;
    FORMATETC formatEtc = MakeFormatEtc(cfFormat, lpFormatEtc, kAnyMedium);
    // Compared with S_OK because S_FALSE would also pass as success.
    return m_lpDataObject->QueryGetData(&formatEtc) == S_OK;
}

BOOL COleDataObject::GetData(CLIPFORMAT cfFormat, LPSTGMEDIUM lpStgMedium, LPFORMATETC lpFormatEtc)
{
    if (m_lpDataObject == NULL || lpStgMedium == NULL)
        return FALSE;
    FORMATETC formatEtc = MakeFormatEtc(cfFormat, lpFormatEtc, kAnyMedium);
    // Cleared so that a failed call does not leave the caller with stray handles in the medium.
    std::memset(lpStgMedium, 0, sizeof(STGMEDIUM));
    return SUCCEEDED(m_lpDataObject->GetData(&formatEtc, lpStgMedium));
}

HGLOBAL COleDataObject::GetGlobalData(CLIPFORMAT cfFormat, LPFORMATETC lpFormatEtc)
{
    FORMATETC formatEtc = MakeFormatEtc(cfFormat, lpFormatEtc, TYMED_HGLOBAL);
    // Narrows a caller's wider request too: TYMED_HGLOBAL | TYMED_ISTREAM becomes TYMED_HGLOBAL
    // alone.
    formatEtc.tymed = TYMED_HGLOBAL;
    STGMEDIUM medium;
    if (!GetData(cfFormat, &medium, &formatEtc))
        return NULL;
    // A source may still answer in another medium, which has to be freed here.
    if (medium.tymed != TYMED_HGLOBAL) {
        ::ReleaseStgMedium(&medium);
        return NULL;
    }
    // Without pUnkForRelease the memory is already ours to keep.
    if (medium.pUnkForRelease == NULL)
        return medium.hGlobal;
    // Otherwise the source keeps it: take a copy.
    HGLOBAL hCopy = CopyGlobalMemory(medium.hGlobal);
    ::ReleaseStgMedium(&medium);
    // NULL when the copy failed; the source's medium has been released either way.
    return hCopy;
}
