#pragma once
// ComServerModule: the state an in-process COM server keeps for its exports — which
// classes it serves, how many of its objects are alive and how many server locks are held
// (DllCanUnloadNow), and its registration (DllRegisterServer / DllUnregisterServer).
//
// There is one module per DLL that links ComKit: ComGetModule(). The DLL's DllMain gives it
// the module handle and the table of classes; its exports forward to it:
//
//   const ComClassEntry kClasses[] = {
//       {&CLSID_Calculator, &ComClassFactory<Calculator>::Create,
//        {"Calculator", "Vendor.Calculator.1", "Vendor.Calculator", "Apartment"}},
//   };
//   BOOL WINAPI DllMain(HINSTANCE h, DWORD reason, LPVOID)
//   {
//       if (reason == DLL_PROCESS_ATTACH)
//           ComGetModule().Init(h, kClasses);
//       return TRUE;
//   }
//   STDAPI DllGetClassObject(REFCLSID c, REFIID i, void** p) { return ComGetModule().GetClassObject(c, i, p); }
//   STDAPI DllCanUnloadNow() { return ComGetModule().CanUnloadNow(); }
//   STDAPI DllRegisterServer() { return ComGetModule().RegisterServer(); }
//   STDAPI DllUnregisterServer() { return ComGetModule().UnregisterServer(); }

#include <objbase.h>
#include <oaidl.h>

#include <span>
#include <string>

#include "ComRegistration.h"

// One class the server creates.
struct ComClassEntry
{
    const CLSID* pclsid;
    // Makes the class's class factory and returns its riid interface
    // (ComClassFactory<Class>::Create).
    HRESULT (*pfnGetClassObject)(REFIID riid, void** ppv);
    // What DllRegisterServer writes for the class.
    ComClassRegistration registration;
};

class ComServerModule
{
public:
    constexpr ComServerModule() = default;
    ComServerModule(const ComServerModule&) = delete;
    ComServerModule& operator=(const ComServerModule&) = delete;

    // Called once from DllMain (DLL_PROCESS_ATTACH). The table must outlive the module.
    void Init(HINSTANCE hInstance, std::span<const ComClassEntry> classes);
    HINSTANCE GetModuleInstance() const { return m_hInstance; }
    // The full path of the DLL ("" before Init).
    std::string GetModulePath() const;

    // ---- lifetime counts ---------------------------------------------------------------
    // Every COM object of the server counts itself while alive (ComObjectBase does this).
    void ObjectCreated() { ::InterlockedIncrement(&m_nObjects); }
    void ObjectDestroyed() { ::InterlockedDecrement(&m_nObjects); }
    // IClassFactory::LockServer.
    void Lock() { ::InterlockedIncrement(&m_nLocks); }
    void Unlock() { ::InterlockedDecrement(&m_nLocks); }
    LONG GetObjectCount() const { return m_nObjects; }
    LONG GetLockCount() const { return m_nLocks; }

    // ---- the exports -------------------------------------------------------------------
    // S_OK when no object is alive and no lock is held, else S_FALSE.
    HRESULT CanUnloadNow() const;
    // The class factory of clsid; CLASS_E_CLASSNOTAVAILABLE for a class not in the table.
    HRESULT GetClassObject(REFCLSID clsid, REFIID riid, void** ppv) const;
    // Registers every class of the table under HKEY_CLASSES_ROOT and, when the DLL carries
    // a type library (resource TYPELIB 1), the type library. On failure whatever was
    // written is removed again: SELFREG_E_CLASS or SELFREG_E_TYPELIB.
    HRESULT RegisterServer() const;
    // Removes what RegisterServer wrote; keys that are already gone are no error.
    HRESULT UnregisterServer() const;

    // ---- the type library --------------------------------------------------------------
    // TRUE when the DLL carries resource TYPELIB 1.
    BOOL HasTypeLib() const;
    // The DLL's own type library, loaded without registering it (the caller releases it).
    HRESULT LoadTypeLib(ITypeLib** ppTypeLib) const;

private:
    HINSTANCE m_hInstance = nullptr;
    std::span<const ComClassEntry> m_classes;
    LONG m_nObjects = 0;
    LONG m_nLocks = 0;
};

// The module of the DLL (or program) this code is linked into.
ComServerModule& ComGetModule();
