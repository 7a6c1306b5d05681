#pragma once
// COleDataSource: the giving side of an OLE data transfer. Holds data in one or more
// clipboard formats and offers it through its own IDataObject — to a drop target by
// DoDragDrop.
//
// The object belongs to its C++ owner (often a local variable around DoDragDrop); OLE's
// references to its IDataObject must be gone before it is destroyed, as they are when
// DoDragDrop returns.

#include <vector>

#include "CCmdTarget.h"
#include "OleDragDropTypes.h"
#include "OleEmbeddedInterface.h"

class COleDropSource;

class COleDataSource : public CCmdTarget
{
    DECLARE_DYNAMIC(COleDataSource)

public:
    COleDataSource();
    // Frees the cached data.
    ~COleDataSource() override;

    // Offers hGlobal in cfFormat (content aspect unless lpFormatEtc says otherwise). The
    // data source owns hGlobal from now on and frees it in Empty; receivers get copies.
    // Caching a format again replaces (and frees) the earlier data.
    void CacheGlobalData(CLIPFORMAT cfFormat, HGLOBAL hGlobal, LPFORMATETC lpFormatEtc = NULL);
    // The same for any storage medium; the data source owns *lpStgMedium from now on.
    // Receivers get a copy of global memory, a stream of their own over a cached stream
    // (positioned at its start), and other media lent (released through this object).
    void CacheData(CLIPFORMAT cfFormat, LPSTGMEDIUM lpStgMedium, LPFORMATETC lpFormatEtc = NULL);
    // Frees every cached format.
    void Empty();

    // Runs a drag-and-drop operation with this object's data and returns what the drop
    // did (DROPEFFECT_NONE when it was cancelled or did not start). dwEffects are the
    // effects the drop may have. The drag begins once the cursor leaves lpRectStartDrag
    // (screen coordinates; NULL: a few pixels around the cursor) or after a moment; see
    // COleDropSource::OnBeginDrag. pDropSource NULL uses a default COleDropSource.
    DROPEFFECT DoDragDrop(DWORD dwEffects = DROPEFFECT_COPY | DROPEFFECT_MOVE, LPCRECT lpRectStartDrag = NULL,
                          COleDropSource* pDropSource = NULL);

    // This object's IDataObject (IID_IDataObject or IID_IUnknown), without a reference
    // added; NULL for other interfaces.
    LPUNKNOWN GetInterface(const void* iid);

private:
    struct CacheEntry
    {
        FORMATETC formatEtc; // ptd is always NULL
        STGMEDIUM medium;
    };

    // The entry answering *lpFormatEtc; NULL with *phr saying why not.
    const CacheEntry* Lookup(const FORMATETC* lpFormatEtc, HRESULT* phr) const;

    friend class OleEmbeddedInterface<IDataObject, COleDataSource>;
    class XDataObject : public OleEmbeddedInterface<IDataObject, COleDataSource>
    {
    public:
        using OleEmbeddedInterface::OleEmbeddedInterface;
        HRESULT STDMETHODCALLTYPE GetData(FORMATETC* pformatetcIn, STGMEDIUM* pmedium) override;
        HRESULT STDMETHODCALLTYPE GetDataHere(FORMATETC* pformatetc, STGMEDIUM* pmedium) override;
        HRESULT STDMETHODCALLTYPE QueryGetData(FORMATETC* pformatetc) override;
        HRESULT STDMETHODCALLTYPE GetCanonicalFormatEtc(FORMATETC* pformatectIn, FORMATETC* pformatetcOut) override;
        HRESULT STDMETHODCALLTYPE SetData(FORMATETC* pformatetc, STGMEDIUM* pmedium, BOOL fRelease) override;
        HRESULT STDMETHODCALLTYPE EnumFormatEtc(DWORD dwDirection, IEnumFORMATETC** ppenumFormatEtc) override;
        HRESULT STDMETHODCALLTYPE DAdvise(FORMATETC* pformatetc, DWORD advf, IAdviseSink* pAdvSink,
                                          DWORD* pdwConnection) override;
        HRESULT STDMETHODCALLTYPE DUnadvise(DWORD dwConnection) override;
        HRESULT STDMETHODCALLTYPE EnumDAdvise(IEnumSTATDATA** ppenumAdvise) override;
    };

    std::vector<CacheEntry> m_cache;
    XDataObject m_xDataObject;
    // References held by OLE and receivers.
    LONG m_nRefs;
};
