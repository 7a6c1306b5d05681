/*
 * Offers cached data to other programs through a COM data object. CacheData and CacheGlobalData
 * fill m_cache, whose media this object owns. DoDragDrop hands the inner XDataObject to the
 * system, and the calls that come back for data, format checks and format lists read that same
 * cache, so it must be filled before the drag starts. Empty frees the media, at the latest in the
 * destructor, when nobody may still hold a reference to the data object.
 */
#include "COleDataSource.h"

#include <shlobj.h>

#include <cstring>

#include "COleDropSource.h"
#include "CWnd.h"
#include "GlobalMemoryCopy.h"

IMPLEMENT_DYNAMIC(COleDataSource, CCmdTarget)

COleDataSource::COleDataSource() : m_xDataObject(this), m_nRefs(0) {}

COleDataSource::~COleDataSource()
{
    ASSERT(m_nRefs == 0); // someone still holds this object's IDataObject
    Empty();
}

// Takes over the medium: the caller must not release it afterwards.
void COleDataSource::CacheData(CLIPFORMAT cfFormat, LPSTGMEDIUM lpStgMedium, LPFORMATETC lpFormatEtc)
{
    ASSERT(lpStgMedium != NULL);
    // The tymed comes from the medium itself, and only aspect and index from lpFormatEtc, so an
    // entry describes what it really holds.
    FORMATETC formatEtc = {cfFormat, NULL, DVASPECT_CONTENT, -1, lpStgMedium->tymed};
    if (lpFormatEtc != NULL) {
        formatEtc.dwAspect = lpFormatEtc->dwAspect;
        formatEtc.lindex = lpFormatEtc->lindex;
    }
    // Formats are offered in the order they were first cached; new data for a format
    // takes the place of the old.
    for (CacheEntry& entry : m_cache) {
        // The medium type is not part of the key: caching a stream for a format that held global
        // memory replaces the memory.
        if (entry.formatEtc.cfFormat == cfFormat && entry.formatEtc.dwAspect == formatEtc.dwAspect &&
            entry.formatEtc.lindex == formatEtc.lindex) {
            ::ReleaseStgMedium(&entry.medium);
            entry = CacheEntry{formatEtc, *lpStgMedium};
            return;
        }
    }
    m_cache.push_back(CacheEntry{formatEtc, *lpStgMedium});
}

// hGlobal belongs to this object from here on, as in CacheData.
void COleDataSource::CacheGlobalData(CLIPFORMAT cfFormat, HGLOBAL hGlobal, LPFORMATETC lpFormatEtc)
{
    STGMEDIUM medium;
    medium.tymed = TYMED_HGLOBAL;
    medium.hGlobal = hGlobal;
    medium.pUnkForRelease = NULL;
    CacheData(cfFormat, &medium, lpFormatEtc);
}

void COleDataSource::Empty()
{
    for (CacheEntry& entry : m_cache)
        ::ReleaseStgMedium(&entry.medium);
    // Without this a second Empty would release the same media again.
    m_cache.clear();
}

DROPEFFECT COleDataSource::DoDragDrop(DWORD dwEffects, LPCRECT lpRectStartDrag, COleDropSource* pDropSource)
{
    // May live on the stack because the system's DoDragDrop returns only when the drag is over.
    COleDropSource defaultSource;
    COleDropSource* pSource = pDropSource != NULL ? pDropSource : &defaultSource;

    if (lpRectStartDrag != NULL) {
        pSource->m_rectStartDrag = *lpRectStartDrag;
    } else {
        // The pixel under the cursor, and as far around it as the cursor may wander.
        POINT cursor = {0, 0};
        ::GetCursorPos(&cursor);
        pSource->m_rectStartDrag.SetRect(cursor.x, cursor.y, cursor.x + 1, cursor.y + 1);
        const int nSlack = static_cast<int>(COleDropSource::nDragMinDist);
        // The one-pixel rectangle grows on all four sides: with the cursor at (100, 50) and a
        // slack of 2, say, 100,50,101,51 becomes 98,48,103,53.
        pSource->m_rectStartDrag.InflateRect(nSlack, nSlack);
    }

    // The window the user is dragging from holds the focus (or is at least active).
    HWND hWndFrom = ::GetFocus();
    if (hWndFrom == NULL)
        hWndFrom = ::GetActiveWindow();
    // The drag source may call the drag off here, before the system's drag loop starts.
    if (!pSource->OnBeginDrag(CWnd::FromHandle(hWndFrom)))
        return DROPEFFECT_NONE;

    DWORD dwEffect = DROPEFFECT_NONE;
    const HRESULT hr = ::DoDragDrop(&m_xDataObject, static_cast<IDropSource*>(pSource->GetInterface(&IID_IDropSource)),
                                    dwEffects, &dwEffect);
    // Only a completed drop reports the target's effect. A cancelled or failed drag gives
    // DROPEFFECT_NONE, so a caller that deletes its data after a move does not do so then.
    return hr == DRAGDROP_S_DROP ? dwEffect : DROPEFFECT_NONE;
}

LPUNKNOWN COleDataSource::GetInterface(const void* iid)
{
    const IID& riid = *static_cast<const IID*>(iid);
    // Both ids get the same pointer, as COM expects of an object's identity. No reference is added
    // here.
    if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IDataObject))
        return &m_xDataObject;
    return NULL;
}

// Finds the entry that satisfies a request. On failure *phr tells how far the last entry of that
// format got: wrong aspect, index or medium, or DV_E_FORMATETC when the format is not cached at
// all.
const COleDataSource::CacheEntry* COleDataSource::Lookup(const FORMATETC* lpFormatEtc, HRESULT* phr) const
{
    *phr = DV_E_FORMATETC;
    if (lpFormatEtc == NULL) {
        *phr = E_INVALIDARG;
        return NULL;
    }
    for (const CacheEntry& entry : m_cache) {
        if (entry.formatEtc.cfFormat != lpFormatEtc->cfFormat)
            continue;
        if (entry.formatEtc.dwAspect != lpFormatEtc->dwAspect) {
            *phr = DV_E_DVASPECT;
            continue;
        }
        if (entry.formatEtc.lindex != lpFormatEtc->lindex) {
            *phr = DV_E_LINDEX;
            continue;
        }
        // The request's tymed is a set of acceptable media, so one common bit is enough. A cached
        // stream (4) meets a request for memory or stream (1 | 4 = 5), but a request for memory
        // alone (1) gives DV_E_TYMED.
        if ((entry.formatEtc.tymed & lpFormatEtc->tymed) == 0) {
            *phr = DV_E_TYMED;
            continue;
        }
        *phr = S_OK;
        return &entry;
    }
    return NULL;
}

// ---- IDataObject -------------------------------------------------------------------------

HRESULT STDMETHODCALLTYPE COleDataSource::XDataObject::GetData(FORMATETC* pformatetcIn, STGMEDIUM* pmedium)
{
    if (pmedium == NULL)
        return E_POINTER;
    // Cleared before the lookup so that error returns leave an empty medium.
    std::memset(pmedium, 0, sizeof(STGMEDIUM));
    HRESULT hr = S_OK;
    const CacheEntry* pEntry = m_pOwner->Lookup(pformatetcIn, &hr);
    if (pEntry == NULL)
        return hr;
    if (pEntry->medium.tymed == TYMED_HGLOBAL) {
        // Global memory: the receiver gets a copy of its own.
        pmedium->tymed = TYMED_HGLOBAL;
        // The cache keeps its own block, so the same format can be asked for again after the
        // receiver frees this one.
        pmedium->hGlobal = CopyGlobalMemory(pEntry->medium.hGlobal);
        return pmedium->hGlobal != NULL ? S_OK : E_OUTOFMEMORY;
    }
    if (pEntry->medium.tymed == TYMED_ISTREAM) {
        // A stream: the receiver gets one of its own over the same data, read from the start.
        IStream* pClone = NULL;
        // A clone has its own seek position, so the receiver's reading does not move the cached
        // stream. If cloning fails, the stream is lent like the other media below.
        if (SUCCEEDED(pEntry->medium.pstm->Clone(&pClone))) {
            const LARGE_INTEGER start = {};
            // A clone begins where the original stands, which after writing is often the end.
            pClone->Seek(start, STREAM_SEEK_SET, NULL);
            pmedium->tymed = TYMED_ISTREAM;
            pmedium->pstm = pClone;
            return S_OK;
        }
    }
    // Other media are lent: releasing the medium releases this object instead of the
    // data (streams and storages are released in any case, so they get a reference).
    *pmedium = pEntry->medium;
    if (pmedium->tymed == TYMED_ISTREAM)
        pmedium->pstm->AddRef();
    else if (pmedium->tymed == TYMED_ISTORAGE)
        pmedium->pstg->AddRef();
    pmedium->pUnkForRelease = this;
    // Balanced when the receiver calls ReleaseStgMedium, which releases pUnkForRelease. Until then
    // this object and its cache must stay alive.
    AddRef();
    return S_OK;
}

HRESULT STDMETHODCALLTYPE COleDataSource::XDataObject::GetDataHere(FORMATETC*, STGMEDIUM*)
{
    return E_NOTIMPL;
}

HRESULT STDMETHODCALLTYPE COleDataSource::XDataObject::QueryGetData(FORMATETC* pformatetc)
{
    HRESULT hr = S_OK;
    // Uses the same lookup as GetData, so both judge a request alike.
    m_pOwner->Lookup(pformatetc, &hr);
    return hr;
}

HRESULT STDMETHODCALLTYPE COleDataSource::XDataObject::GetCanonicalFormatEtc(FORMATETC* pformatectIn,
                                                                             FORMATETC* pformatetcOut)
{
    if (pformatectIn == NULL || pformatetcOut == NULL)
        return E_INVALIDARG;
    *pformatetcOut = *pformatectIn;
    // Cached entries carry no target device, so requests that differ only in it get the same data.
    pformatetcOut->ptd = NULL;
    return DATA_S_SAMEFORMATETC;
}

HRESULT STDMETHODCALLTYPE COleDataSource::XDataObject::SetData(FORMATETC*, STGMEDIUM*, BOOL)
{
    return E_NOTIMPL;
}

HRESULT STDMETHODCALLTYPE COleDataSource::XDataObject::EnumFormatEtc(DWORD dwDirection, IEnumFORMATETC** ppenumFormatEtc)
{
    if (ppenumFormatEtc == NULL)
        return E_POINTER;
    *ppenumFormatEtc = NULL;
    // Only reading can be listed, as SetData is not supported.
    if (dwDirection != DATADIR_GET)
        return E_NOTIMPL;
    std::vector<FORMATETC> formats;
    for (const CacheEntry& entry : m_pOwner->m_cache)
        formats.push_back(entry.formatEtc);
    // The enumerator keeps its own copy of the array, so the local vector may go, and formats
    // cached later do not appear in it.
    return ::SHCreateStdEnumFmtEtc(static_cast<UINT>(formats.size()), formats.data(), ppenumFormatEtc);
}

// Change notices are not offered, so a receiver has to ask again to see newer data.
HRESULT STDMETHODCALLTYPE COleDataSource::XDataObject::DAdvise(FORMATETC*, DWORD, IAdviseSink*, DWORD*)
{
    return OLE_E_ADVISENOTSUPPORTED;
}

HRESULT STDMETHODCALLTYPE COleDataSource::XDataObject::DUnadvise(DWORD)
{
    return OLE_E_ADVISENOTSUPPORTED;
}

HRESULT STDMETHODCALLTYPE COleDataSource::XDataObject::EnumDAdvise(IEnumSTATDATA**)
{
    return OLE_E_ADVISENOTSUPPORTED;
}
