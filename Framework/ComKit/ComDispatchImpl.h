#pragma once
// ComDispatchImpl<DualInterface, iid>: IDispatch for a dual interface, answered from the
// interface's description in the server's own type library (resource TYPELIB 1 of the DLL).
// Use it in place of the interface in a ComObjectBase's list:
//
//   class Calculator final : public ComObjectBase<Calculator, ComDispatchImpl<ICalculator, IID_ICalculator>>
//
// Names and calls go through DispGetIDsOfNames and DispInvoke, which call the interface's
// own methods through its vtable. The type information is loaded on first use and kept
// for the life of the object.

#include <oaidl.h>
#include <oleauto.h>

#include "ComServerModule.h"

template <class DualInterface, const IID& InterfaceId>
class ComDispatchImpl : public DualInterface
{
public:
    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* pctinfo) override
    {
        if (pctinfo == nullptr)
            return E_POINTER;
        *pctinfo = 1;
        return S_OK;
    }

    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT iTInfo, LCID, ITypeInfo** ppTInfo) override
    {
        if (ppTInfo == nullptr)
            return E_POINTER;
        *ppTInfo = nullptr;
        if (iTInfo != 0)
            return DISP_E_BADINDEX;
        ITypeInfo* pTypeInfo = nullptr;
        const HRESULT hr = GetInterfaceTypeInfo(&pTypeInfo);
        if (FAILED(hr))
            return hr;
        pTypeInfo->AddRef();
        *ppTInfo = pTypeInfo;
        return S_OK;
    }

    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID riid, LPOLESTR* rgszNames, UINT cNames, LCID,
                                            DISPID* rgDispId) override
    {
        if (!IsEqualIID(riid, IID_NULL))
            return DISP_E_UNKNOWNINTERFACE;
        ITypeInfo* pTypeInfo = nullptr;
        const HRESULT hr = GetInterfaceTypeInfo(&pTypeInfo);
        if (FAILED(hr))
            return hr;
        return ::DispGetIDsOfNames(pTypeInfo, rgszNames, cNames, rgDispId);
    }

    HRESULT STDMETHODCALLTYPE Invoke(DISPID dispIdMember, REFIID riid, LCID, WORD wFlags, DISPPARAMS* pDispParams,
                                     VARIANT* pVarResult, EXCEPINFO* pExcepInfo, UINT* puArgErr) override
    {
        if (!IsEqualIID(riid, IID_NULL))
            return DISP_E_UNKNOWNINTERFACE;
        ITypeInfo* pTypeInfo = nullptr;
        const HRESULT hr = GetInterfaceTypeInfo(&pTypeInfo);
        if (FAILED(hr))
            return hr;
        return ::DispInvoke(static_cast<DualInterface*>(this), pTypeInfo, dispIdMember, wFlags, pDispParams,
                            pVarResult, pExcepInfo, puArgErr);
    }

protected:
    ComDispatchImpl() = default;
    ~ComDispatchImpl()
    {
        if (m_pTypeInfo != nullptr)
            m_pTypeInfo->Release();
    }

private:
    // The interface's type information, without a reference for the caller.
    HRESULT GetInterfaceTypeInfo(ITypeInfo** ppTypeInfo)
    {
        if (m_pTypeInfo == nullptr) {
            ITypeLib* pTypeLib = nullptr;
            HRESULT hr = ComGetModule().LoadTypeLib(&pTypeLib);
            if (FAILED(hr))
                return hr;
            ITypeInfo* pLoaded = nullptr;
            hr = pTypeLib->GetTypeInfoOfGuid(InterfaceId, &pLoaded);
            pTypeLib->Release();
            if (FAILED(hr))
                return hr;
            // Two threads may race here: the first one's copy is kept.
            if (::InterlockedCompareExchangePointer(reinterpret_cast<void**>(&m_pTypeInfo), pLoaded, nullptr) != nullptr)
                pLoaded->Release();
        }
        *ppTypeInfo = m_pTypeInfo;
        return S_OK;
    }

    ITypeInfo* m_pTypeInfo = nullptr;
};
