#pragma once
// ComObjectBase: IUnknown for the COM objects of an in-process server.
//
// A class derives from ComObjectBase<Itself, Interface1, Interface2, ...> and lists, in a
// static function InterfaceTable(), which IID each of its interfaces answers:
//
//   class Calculator final : public ComObjectBase<Calculator, ICalculator, IPersist>
//   {
//   public:
//       static std::span<const ComInterfaceEntry<Calculator>> InterfaceTable()
//       {
//           static const ComInterfaceEntry<Calculator> table[] = {
//               ComInterfaceOf<Calculator, ICalculator>(IID_ICalculator),
//               ComInterfaceOf<Calculator, ICalculator>(IID_IDispatch), // a dual interface
//               ComInterfaceOf<Calculator, IPersist>(IID_IPersist),
//           };
//           return table;
//       }
//       ... the interfaces' methods ...
//   };
//
// QueryInterface walks that table; IID_IUnknown is answered by the first row's interface,
// so every IUnknown pointer of the object is the same (COM's identity rule). An object
// starts with one reference, held by its creator, and deletes itself on its last Release.
// While it lives it counts in the server module's object count (DllCanUnloadNow).

#include <objbase.h>

#include <new>
#include <span>

#include "ComServerModule.h"

// One row of an object's interface table: an IID and how to reach the interface that
// answers it.
template <class Object>
struct ComInterfaceEntry
{
    const IID* piid;
    IUnknown* (*pfnInterface)(Object* pObject);
};

// The row answering iid with the object's Interface base.
template <class Object, class Interface>
ComInterfaceEntry<Object> ComInterfaceOf(const IID& iid)
{
    return {&iid, [](Object* pObject) -> IUnknown* { return static_cast<Interface*>(pObject); }};
}

template <class Derived, class... Interfaces>
class ComObjectBase : public Interfaces...
{
    static_assert(sizeof...(Interfaces) > 0, "a COM object has at least one interface");

public:
    ComObjectBase(const ComObjectBase&) = delete;
    ComObjectBase& operator=(const ComObjectBase&) = delete;

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppvObject) override
    {
        if (ppvObject == nullptr)
            return E_POINTER;
        *ppvObject = nullptr;
        Derived* self = static_cast<Derived*>(this);
        const std::span<const ComInterfaceEntry<Derived>> table = Derived::InterfaceTable();
        IUnknown* found = nullptr;
        if (IsEqualIID(riid, IID_IUnknown) && !table.empty()) {
            found = table.front().pfnInterface(self);
        } else {
            for (const ComInterfaceEntry<Derived>& entry : table) {
                if (IsEqualIID(riid, *entry.piid)) {
                    found = entry.pfnInterface(self);
                    break;
                }
            }
        }
        if (found == nullptr)
            return E_NOINTERFACE;
        found->AddRef();
        *ppvObject = found;
        return S_OK;
    }

    ULONG STDMETHODCALLTYPE AddRef() override { return static_cast<ULONG>(::InterlockedIncrement(&m_nRefs)); }

    ULONG STDMETHODCALLTYPE Release() override
    {
        const LONG nLeft = ::InterlockedDecrement(&m_nRefs);
        if (nLeft == 0)
            delete this;
        return static_cast<ULONG>(nLeft);
    }

    // A new object of class Derived (default-constructed), asked for riid. On success the
    // caller holds the one reference; on failure nothing is left behind.
    static HRESULT Create(REFIID riid, void** ppvObject)
    {
        if (ppvObject == nullptr)
            return E_POINTER;
        *ppvObject = nullptr;
        Derived* pObject = new (std::nothrow) Derived;
        if (pObject == nullptr)
            return E_OUTOFMEMORY;
        const HRESULT hr = pObject->QueryInterface(riid, ppvObject);
        pObject->Release(); // the creator's reference: what remains is the caller's, if any
        return hr;
    }

protected:
    ComObjectBase() { ComGetModule().ObjectCreated(); }
    virtual ~ComObjectBase() { ComGetModule().ObjectDestroyed(); }

private:
    LONG m_nRefs = 1;
};
