#pragma once
// Registration of an in-process COM server under HKEY_CLASSES_ROOT:
//
//   CLSID\{clsid}                          (default) = description
//   CLSID\{clsid}\InprocServer32           (default) = the DLL's path, ThreadingModel = model
//   CLSID\{clsid}\ProgID                   (default) = ProgID              (when it has one)
//   CLSID\{clsid}\VersionIndependentProgID (default) = version-independent ProgID
//   <ProgID>                               (default) = description
//   <ProgID>\CLSID                         (default) = {clsid}
//   <VersionIndependentProgID>             (default) = description
//   <VersionIndependentProgID>\CLSID       (default) = {clsid}
//   <VersionIndependentProgID>\CurVer      (default) = ProgID
//
// and the type library the DLL carries as resource TYPELIB 1 (TypeLib\{libid}\..., and
// Interface\{iid} for its automation interfaces), through RegisterTypeLib.

#include <objbase.h>
#include <oaidl.h>

#include <string>

// What is written for one class. Empty or NULL strings are left out.
struct ComClassRegistration
{
    LPCSTR pszDescription;               // the class's readable name
    LPCSTR pszProgID;                    // "Vendor.Component.1"
    LPCSTR pszVersionIndependentProgID;  // "Vendor.Component"
    LPCSTR pszThreadingModel;            // "Apartment", "Both", "Free", "Neutral"; NULL: main apartment
};

// "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}", as the registry spells GUIDs.
std::string ComGuidString(REFGUID guid);

// Writes the keys of one class served by the DLL at pszModulePath. When a key cannot be
// written the class's keys are removed again and the error is returned.
HRESULT ComRegisterClass(REFCLSID clsid, const ComClassRegistration& registration, LPCSTR pszModulePath);
// Removes the class's keys. A ProgID key whose CLSID names another class (a newer server
// took it over) is left alone. Keys that are already gone are no error.
HRESULT ComUnregisterClass(REFCLSID clsid, const ComClassRegistration& registration);

// Loads the type library embedded in the DLL or file at pszPath, without registering it.
HRESULT ComLoadModuleTypeLib(LPCSTR pszPath, ITypeLib** ppTypeLib);
// Registers the type library embedded in the DLL at pszModulePath (RegisterTypeLib).
HRESULT ComRegisterTypeLib(LPCSTR pszModulePath);
// Removes that registration (UnRegisterTypeLib), and the library's TypeLib\{libid} key
// once no version of it is left. A library that is not registered is no error.
HRESULT ComUnregisterTypeLib(LPCSTR pszModulePath);
