#pragma once
// ComClassFactory<Class>: the class factory of one class of the server. Each
// DllGetClassObject call makes a new factory; while it lives it counts as an object of the
// module, so the DLL stays loaded for as long as a client holds it. LockServer counts in the
// module's lock count.
//
// Class is a ComObjectBase-derived class with a default constructor. Aggregation is not
// supported.

#include <span>

#include "ComObjectBase.h"

template <class Class>
class ComClassFactory final : public ComObjectBase<ComClassFactory<Class>, IClassFactory>
{
public:
    // The entry of a ComClassEntry table: a new factory, asked for riid.
    static HRESULT Create(REFIID riid, void** ppv) { return ComObjectBase<ComClassFactory, IClassFactory>::Create(riid, ppv); }

    static std::span<const ComInterfaceEntry<ComClassFactory>> InterfaceTable()
    {
        static const ComInterfaceEntry<ComClassFactory> table[] = {
            ComInterfaceOf<ComClassFactory, IClassFactory>(IID_IClassFactory),
        };
        return table;
    }

    HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown* pUnkOuter, REFIID riid, void** ppvObject) override
    {
        if (ppvObject == nullptr)
            return E_POINTER;
        *ppvObject = nullptr;
        if (pUnkOuter != nullptr)
            return CLASS_E_NOAGGREGATION;
        return Class::Create(riid, ppvObject);
    }

    HRESULT STDMETHODCALLTYPE LockServer(BOOL fLock) override
    {
        if (fLock)
            ComGetModule().Lock();
        else
            ComGetModule().Unlock();
        return S_OK;
    }
};
