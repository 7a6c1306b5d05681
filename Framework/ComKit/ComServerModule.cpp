/*
 * Holds the DLL's single module object and answers class lookup, unload and registration requests
 * from the table given to Init. Init must come first: without it the table and instance handle are
 * not set. Registration is all or nothing in intent, with a failure triggering UnregisterServer.
 */
#include "ComServerModule.h"

#include <olectl.h>

namespace {

ComServerModule g_module;

} // namespace

ComServerModule& ComGetModule()
{
    return g_module;
}

void ComServerModule::Init(HINSTANCE hInstance, std::span<const ComClassEntry> classes)
{
    m_hInstance = hInstance;
    m_classes = classes;
}

std::string ComServerModule::GetModulePath() const
{
    if (m_hInstance == nullptr)
        return std::string();
    // Paths may be longer than MAX_PATH: grow until the whole name fits.
    std::string path(MAX_PATH, '\0');
    for (;;) {
        const DWORD nLength = ::GetModuleFileNameA(m_hInstance, path.data(), static_cast<DWORD>(path.size()));
        if (nLength == 0)
            return std::string();
        // GetModuleFileName returns the length without the NUL when the name fits and the buffer
        // size when it is cut off. The size doubles from 260 up to 33280, the last one tried.
        if (nLength < path.size()) {
            path.resize(nLength);
            return path;
        }
        if (path.size() >= 32768)
            return std::string();
        path.resize(path.size() * 2);
    }
}

HRESULT ComServerModule::CanUnloadNow() const
{
    return (m_nObjects == 0 && m_nLocks == 0) ? S_OK : S_FALSE;
}

HRESULT ComServerModule::GetClassObject(REFCLSID clsid, REFIID riid, void** ppv) const
{
    if (ppv == nullptr)
        return E_POINTER;
    *ppv = nullptr;
    // The first matching row wins, and its function sets the result for riid.
    for (const ComClassEntry& entry : m_classes) {
        if (IsEqualCLSID(clsid, *entry.pclsid))
            return entry.pfnGetClassObject(riid, ppv);
    }
    return CLASS_E_CLASSNOTAVAILABLE;
}

HRESULT ComServerModule::RegisterServer() const
{
    const std::string path = GetModulePath();
    if (path.empty())
        return SELFREG_E_CLASS;
    for (const ComClassEntry& entry : m_classes) {
        if (FAILED(ComRegisterClass(*entry.pclsid, entry.registration, path.c_str()))) {
            // This also covers classes not reached yet, which is harmless because absent keys are
            // no error.
            UnregisterServer();
            return SELFREG_E_CLASS;
        }
    }
    if (HasTypeLib() && FAILED(ComRegisterTypeLib(path.c_str()))) {
        UnregisterServer();
        return SELFREG_E_TYPELIB;
    }
    return S_OK;
}

HRESULT ComServerModule::UnregisterServer() const
{
    HRESULT result = S_OK;
    // The loop continues after a failure so that the other classes are still removed. A class
    // error takes precedence over a type library error.
    for (const ComClassEntry& entry : m_classes) {
        if (FAILED(ComUnregisterClass(*entry.pclsid, entry.registration)))
            result = SELFREG_E_CLASS;
    }
    if (HasTypeLib()) {
        const std::string path = GetModulePath();
        if (FAILED(ComUnregisterTypeLib(path.c_str())) && result == S_OK)
            result = SELFREG_E_TYPELIB;
    }
    return result;
}

BOOL ComServerModule::HasTypeLib() const
{
    // The resource is looked up by number 1 and type "TYPELIB"; a server without it skips the type
    // library steps.
    return m_hInstance != nullptr && ::FindResourceA(m_hInstance, MAKEINTRESOURCEA(1), "TYPELIB") != nullptr;
}

HRESULT ComServerModule::LoadTypeLib(ITypeLib** ppTypeLib) const
{
    if (ppTypeLib == nullptr)
        return E_POINTER;
    *ppTypeLib = nullptr;
    return ComLoadModuleTypeLib(GetModulePath().c_str(), ppTypeLib);
}
