// The smallest honest in-process COM server: one class, one interface, a class factory,
// self-registration under HKCR\CLSID.
#include <windows.h>
#include <olectl.h>

#include <atomic>
#include <cstdio>
#include <new>

#include "SmokeAdder.h"

namespace {

// Set when the DLL is attached; DllRegisterServer needs it to find the DLL's own path.
HMODULE g_module = nullptr;
// Counts live Adder objects. DllCanUnloadNow allows unloading only when this and g_locks are both
// zero.
std::atomic<long> g_objects{0};
std::atomic<long> g_locks{0};

// Starts with one reference, owned by its creator, and deletes itself when the last one is
// released. The constructor and destructor keep g_objects in step.
class Adder final : public ISmokeAdder {
public:
    Adder() { ++g_objects; }
    ~Adder() { --g_objects; }

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** out) override
    {
        if (!out)
            return E_POINTER;
        if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_ISmokeAdder)) {
            *out = static_cast<ISmokeAdder*>(this);
            // The pointer handed out carries its own reference, which the caller must release.
            AddRef();
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++m_refs; }
    ULONG STDMETHODCALLTYPE Release() override
    {
        // The count is kept in a local because m_refs no longer exists after the delete.
        const long left = --m_refs;
        if (left == 0)
            delete this;
        return left;
    }
    HRESULT STDMETHODCALLTYPE Add(LONG a, LONG b, LONG* sum) override
    {
        if (!sum)
            return E_POINTER;
        *sum = a + b;
        return S_OK;
    }

private:
    std::atomic<long> m_refs{1};
};

// Lives as a static object, so its reference counts are constants and Release deletes nothing.
// That is also why QueryInterface can hand out the pointer without calling AddRef.
class Factory final : public IClassFactory {
public:
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** out) override
    {
        if (!out)
            return E_POINTER;
        if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IClassFactory)) {
            *out = static_cast<IClassFactory*>(this);
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
    ULONG STDMETHODCALLTYPE Release() override { return 1; }
    HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown* outer, REFIID riid, void** out) override
    {
        if (!out)
            return E_POINTER;
        *out = nullptr;
        if (outer)
            return CLASS_E_NOAGGREGATION;
        Adder* adder = new (std::nothrow) Adder;
        if (!adder)
            return E_OUTOFMEMORY;
        const HRESULT hr = adder->QueryInterface(riid, out);
        // Drops the creator's reference. After a successful QueryInterface the count goes from 2
        // to 1, the caller's own; after a failed one it goes from 1 to 0 and the object is
        // destroyed.
        adder->Release();
        return hr;
    }
    HRESULT STDMETHODCALLTYPE LockServer(BOOL lock) override
    {
        lock ? ++g_locks : --g_locks;
        return S_OK;
    }
};

Factory g_factory;

// Builds the class's key path relative to HKEY_CLASSES_ROOT. A GUID in braces is 38 characters
// plus the null, so 64 is enough for both buffers.
void ClsidKey(char* buf, size_t size)
{
    wchar_t wide[64];
    StringFromGUID2(CLSID_SmokeAdder, wide, 64);
    char guid[64];
    WideCharToMultiByte(CP_ACP, 0, wide, -1, guid, sizeof guid, nullptr, nullptr);
    std::snprintf(buf, size, "CLSID\\%s", guid);
}

} // namespace

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID)
{
    if (reason == DLL_PROCESS_ATTACH) {
        g_module = instance;
        DisableThreadLibraryCalls(instance);
    }
    return TRUE;
}

extern "C" HRESULT STDAPICALLTYPE DllGetClassObject(REFCLSID clsid, REFIID riid, void** out)
{
    if (!IsEqualCLSID(clsid, CLSID_SmokeAdder))
        return CLASS_E_CLASSNOTAVAILABLE;
    return g_factory.QueryInterface(riid, out);
}

extern "C" HRESULT STDAPICALLTYPE DllCanUnloadNow()
{
    return (g_objects == 0 && g_locks == 0) ? S_OK : S_FALSE;
}

extern "C" HRESULT STDAPICALLTYPE DllRegisterServer()
{
    char key[128], path[MAX_PATH];
    ClsidKey(key, sizeof key);
    const DWORD len = GetModuleFileNameA(g_module, path, MAX_PATH);
    // A return value equal to the buffer size means the path was cut short, and a truncated path
    // must not be registered.
    if (len == 0 || len >= MAX_PATH)
        return SELFREG_E_CLASS;
    char server[160];
    std::snprintf(server, sizeof server, "%s\\InprocServer32", key);
    HKEY h = nullptr;
    if (RegCreateKeyExA(HKEY_CLASSES_ROOT, server, 0, nullptr, 0, KEY_WRITE, nullptr, &h, nullptr) != ERROR_SUCCESS)
        return SELFREG_E_CLASS;
    const char model[] = "Apartment";
    // A null name writes the key's default value, where COM looks for the DLL path. The returned
    // length leaves out the null, hence the + 1.
    LONG rc = RegSetValueExA(h, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(path), len + 1);
    if (rc == ERROR_SUCCESS)
        rc = RegSetValueExA(h, "ThreadingModel", 0, REG_SZ, reinterpret_cast<const BYTE*>(model), sizeof model);
    RegCloseKey(h);
    return rc == ERROR_SUCCESS ? S_OK : SELFREG_E_CLASS;
}

extern "C" HRESULT STDAPICALLTYPE DllUnregisterServer()
{
    char key[128];
    ClsidKey(key, sizeof key);
    const LONG rc = RegDeleteTreeA(HKEY_CLASSES_ROOT, key);
    // A key that is already gone counts as success, so unregistering twice does not fail.
    return (rc == ERROR_SUCCESS || rc == ERROR_FILE_NOT_FOUND) ? S_OK : SELFREG_E_CLASS;
}
