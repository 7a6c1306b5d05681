#pragma once
// The IUnknown part shared by the COM interfaces that an OLE class of the library embeds
// (its IDataObject, IDropSource, IDropTarget): QueryInterface asks the owner's
// GetInterface, and the reference count is the owner's. A COM reference never owns the
// object; its C++ owner does.

#include <objbase.h>

template <class Interface, class Owner>
class OleEmbeddedInterface : public Interface
{
public:
    explicit OleEmbeddedInterface(Owner* pOwner) : m_pOwner(pOwner) {}

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppvObject) override
    {
        if (ppvObject == NULL)
            return E_POINTER;
        *ppvObject = m_pOwner->GetInterface(&riid);
        if (*ppvObject == NULL)
            return E_NOINTERFACE;
        AddRef();
        return S_OK;
    }
    ULONG STDMETHODCALLTYPE AddRef() override
    {
        return static_cast<ULONG>(::InterlockedIncrement(&m_pOwner->m_nRefs));
    }
    ULONG STDMETHODCALLTYPE Release() override
    {
        return static_cast<ULONG>(::InterlockedDecrement(&m_pOwner->m_nRefs));
    }

protected:
    Owner* m_pOwner;
};
