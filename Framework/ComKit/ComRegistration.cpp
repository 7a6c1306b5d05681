/*
 * Writes and removes the registry entries of COM classes and type libraries. The public class
 * functions turn a GUID into text, build key paths from it and hand them to small helpers that
 * close any key they open, so no handle or other state survives a call. The helpers that write and
 * delete mostly report Win32 codes, where ERROR_SUCCESS lets the next step run, and the class
 * functions convert the result to an HRESULT. Type libraries go through OLE Automation instead,
 * and must be loadable from the given path both to register and to unregister.
 */
#include "ComRegistration.h"

#include <cstring>

namespace {

BOOL IsGiven(LPCSTR psz)
{
    return psz != nullptr && psz[0] != '\0';
}

// The first conversion call only measures. With a length of -1 the count includes the NUL: "abc"
// gives 4, so four characters are filled and the last resize trims the string to 3. A failed
// measurement gives an empty string.
std::wstring Widen(LPCSTR psz)
{
    const int nChars = ::MultiByteToWideChar(CP_ACP, 0, psz, -1, nullptr, 0);
    if (nChars <= 0)
        return std::wstring();
    std::wstring wide(static_cast<size_t>(nChars), L'\0');
    ::MultiByteToWideChar(CP_ACP, 0, psz, -1, wide.data(), nChars);
    wide.resize(static_cast<size_t>(nChars - 1));
    return wide;
}

// Sets value pszName (NULL: the default value) of HKCR\subKey to a string, creating the key.
LONG SetClassesString(const std::string& subKey, LPCSTR pszName, LPCSTR pszValue)
{
    HKEY hKey = nullptr;
    LONG rc = ::RegCreateKeyExA(HKEY_CLASSES_ROOT, subKey.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                                KEY_SET_VALUE, nullptr, &hKey, nullptr);
    if (rc != ERROR_SUCCESS)
        return rc;
    // The size of a REG_SZ value counts its NUL, so "Both" is written as 5 bytes. pszValue must
    // not be NULL, because strlen reads it.
    const DWORD cbValue = static_cast<DWORD>(std::strlen(pszValue) + 1);
    rc = ::RegSetValueExA(hKey, pszName, 0, REG_SZ, reinterpret_cast<const BYTE*>(pszValue), cbValue);
    ::RegCloseKey(hKey);
    return rc;
}

// The default value of HKCR\subKey; FALSE when the key or the value does not exist.
BOOL GetClassesString(const std::string& subKey, std::string& value)
{
    char buffer[256];
    LONG cbBuffer = sizeof buffer;
    if (::RegQueryValueA(HKEY_CLASSES_ROOT, subKey.c_str(), buffer, &cbBuffer) != ERROR_SUCCESS)
        return FALSE;
    value.assign(buffer);
    return TRUE;
}

BOOL ClassesKeyExists(const std::string& subKey)
{
    HKEY hKey = nullptr;
    if (::RegOpenKeyExA(HKEY_CLASSES_ROOT, subKey.c_str(), 0, KEY_READ, &hKey) != ERROR_SUCCESS)
        return FALSE;
    ::RegCloseKey(hKey);
    return TRUE;
}

// Deletes HKCR\subKey with everything below it; a missing key is no error.
LONG DeleteClassesTree(const std::string& subKey)
{
    const LONG rc = ::RegDeleteTreeA(HKEY_CLASSES_ROOT, subKey.c_str());
    return rc == ERROR_FILE_NOT_FOUND ? ERROR_SUCCESS : rc;
}

// Deletes a ProgID key unless it now names another class.
LONG DeleteProgID(LPCSTR pszProgID, const std::string& clsidString)
{
    // An absent ProgID has to stop here, because an empty name would aim the tree delete at
    // HKEY_CLASSES_ROOT itself instead of one key.
    if (!IsGiven(pszProgID))
        return ERROR_SUCCESS;
    std::string named;
    // The comparison ignores case because hex digits in a GUID may be spelled either way. When no
    // CLSID can be read the key is deleted, so a ProgID left half written by a failed registration
    // goes too.
    if (GetClassesString(std::string(pszProgID) + "\\CLSID", named) && lstrcmpiA(named.c_str(), clsidString.c_str()) != 0)
        return ERROR_SUCCESS;
    return DeleteClassesTree(pszProgID);
}

// Deletes HKCR\subKey when it has neither subkeys nor values left.
void DeleteClassesKeyIfEmpty(const std::string& subKey)
{
    HKEY hKey = nullptr;
    if (::RegOpenKeyExA(HKEY_CLASSES_ROOT, subKey.c_str(), 0, KEY_READ, &hKey) != ERROR_SUCCESS)
        return;
    DWORD nSubKeys = 0;
    DWORD nValues = 0;
    // Both counts matter: RegDeleteKey refuses a key with subkeys but would take remaining values
    // along with the key.
    const LONG rc = ::RegQueryInfoKeyA(hKey, nullptr, nullptr, nullptr, &nSubKeys, nullptr, nullptr, &nValues,
                                       nullptr, nullptr, nullptr, nullptr);
    ::RegCloseKey(hKey);
    if (rc == ERROR_SUCCESS && nSubKeys == 0 && nValues == 0)
        ::RegDeleteKeyA(HKEY_CLASSES_ROOT, subKey.c_str());
}

// Each write runs only while rc is still ERROR_SUCCESS, so the first error skips the rest and is
// what the caller gets. Keys written before it stay in place; ComRegisterClass removes them.
LONG WriteClassKeys(const std::string& clsidString, const ComClassRegistration& registration, LPCSTR pszModulePath)
{
    const std::string clsidKey = "CLSID\\" + clsidString;
    // A missing description becomes an empty default value, since SetClassesString needs a real
    // string.
    const LPCSTR pszDescription = IsGiven(registration.pszDescription) ? registration.pszDescription : "";

    LONG rc = SetClassesString(clsidKey, nullptr, pszDescription);
    if (rc == ERROR_SUCCESS)
        rc = SetClassesString(clsidKey + "\\InprocServer32", nullptr, pszModulePath);
    if (rc == ERROR_SUCCESS && IsGiven(registration.pszThreadingModel))
        rc = SetClassesString(clsidKey + "\\InprocServer32", "ThreadingModel", registration.pszThreadingModel);

    const LPCSTR pszProgID = registration.pszProgID;
    if (rc == ERROR_SUCCESS && IsGiven(pszProgID)) {
        rc = SetClassesString(clsidKey + "\\ProgID", nullptr, pszProgID);
        if (rc == ERROR_SUCCESS)
            rc = SetClassesString(pszProgID, nullptr, pszDescription);
        if (rc == ERROR_SUCCESS)
            rc = SetClassesString(std::string(pszProgID) + "\\CLSID", nullptr, clsidString.c_str());
    }

    const LPCSTR pszIndependent = registration.pszVersionIndependentProgID;
    if (rc == ERROR_SUCCESS && IsGiven(pszIndependent)) {
        rc = SetClassesString(clsidKey + "\\VersionIndependentProgID", nullptr, pszIndependent);
        if (rc == ERROR_SUCCESS)
            rc = SetClassesString(pszIndependent, nullptr, pszDescription);
        if (rc == ERROR_SUCCESS)
            rc = SetClassesString(std::string(pszIndependent) + "\\CLSID", nullptr, clsidString.c_str());
        // CurVer points from the version-independent name to the versioned one, for example from
        // "Vendor.Component" to "Vendor.Component.1", so it is written only when both names are
        // given.
        if (rc == ERROR_SUCCESS && IsGiven(pszProgID))
            rc = SetClassesString(std::string(pszIndependent) + "\\CurVer", nullptr, pszProgID);
    }
    return rc;
}

// The identity of a type library: what UnRegisterTypeLib needs.
struct TypeLibIdentity
{
    GUID libid;
    WORD wMajorVerNum;
    WORD wMinorVerNum;
    LCID lcid;
    SYSKIND syskind;
};

HRESULT ReadTypeLibIdentity(LPCSTR pszPath, TypeLibIdentity& identity)
{
    ITypeLib* pTypeLib = nullptr;
    HRESULT hr = ComLoadModuleTypeLib(pszPath, &pTypeLib);
    if (FAILED(hr))
        return hr;
    TLIBATTR* pAttr = nullptr;
    hr = pTypeLib->GetLibAttr(&pAttr);
    if (SUCCEEDED(hr)) {
        // The fields are copied out because pAttr belongs to the type library and is gone after
        // ReleaseTLibAttr, which must itself come before the library is released.
        identity = {pAttr->guid, pAttr->wMajorVerNum, pAttr->wMinorVerNum, pAttr->lcid, pAttr->syskind};
        pTypeLib->ReleaseTLibAttr(pAttr);
    }
    pTypeLib->Release();
    return hr;
}

} // namespace

std::string ComGuidString(REFGUID guid)
{
    // A GUID in braces takes 38 characters, 39 with the NUL, so 40 is enough.
    wchar_t wide[40];
    if (::StringFromGUID2(guid, wide, 40) == 0)
        return std::string();
    std::string text;
    for (const wchar_t* p = wide; *p != L'\0'; ++p)
        text.push_back(static_cast<char>(*p)); // hex digits, dashes and braces only
    return text;
}

HRESULT ComRegisterClass(REFCLSID clsid, const ComClassRegistration& registration, LPCSTR pszModulePath)
{
    if (!IsGiven(pszModulePath))
        return E_INVALIDARG;
    const LONG rc = WriteClassKeys(ComGuidString(clsid), registration, pszModulePath);
    if (rc != ERROR_SUCCESS) {
        // The result of this clean-up is dropped on purpose of reporting rc, the write error that
        // caused it. Missing keys count as success, so it works however far the writing got.
        ComUnregisterClass(clsid, registration);
        return HRESULT_FROM_WIN32(rc);
    }
    return S_OK;
}

HRESULT ComUnregisterClass(REFCLSID clsid, const ComClassRegistration& registration)
{
    const std::string clsidString = ComGuidString(clsid);
    // All three deletions are tried even when one fails, so as much as possible is removed. The
    // first error in the order ProgID, version-independent ProgID, CLSID tree is returned.
    LONG rc = DeleteProgID(registration.pszProgID, clsidString);
    const LONG rcIndependent = DeleteProgID(registration.pszVersionIndependentProgID, clsidString);
    const LONG rcClass = DeleteClassesTree("CLSID\\" + clsidString);
    if (rc == ERROR_SUCCESS)
        rc = rcIndependent;
    if (rc == ERROR_SUCCESS)
        rc = rcClass;
    return HRESULT_FROM_WIN32(rc);
}

// REGKIND_NONE keeps the load from registering anything. On success the caller owns the reference
// in *ppTypeLib and must release it.
HRESULT ComLoadModuleTypeLib(LPCSTR pszPath, ITypeLib** ppTypeLib)
{
    if (ppTypeLib == nullptr)
        return E_POINTER;
    *ppTypeLib = nullptr;
    if (!IsGiven(pszPath))
        return E_INVALIDARG;
    // For a DLL this loads its resource TYPELIB 1.
    return ::LoadTypeLibEx(Widen(pszPath).c_str(), REGKIND_NONE, ppTypeLib);
}

HRESULT ComRegisterTypeLib(LPCSTR pszModulePath)
{
    ITypeLib* pTypeLib = nullptr;
    HRESULT hr = ComLoadModuleTypeLib(pszModulePath, &pTypeLib);
    if (FAILED(hr))
        return hr;
    std::wstring path = Widen(pszModulePath);
    hr = ::RegisterTypeLib(pTypeLib, path.data(), nullptr);
    pTypeLib->Release();
    return hr;
}

HRESULT ComUnregisterTypeLib(LPCSTR pszModulePath)
{
    TypeLibIdentity identity{};
    // The library's GUID and version come from the file itself, so unregistering fails if the
    // library can no longer be loaded.
    HRESULT hr = ReadTypeLibIdentity(pszModulePath, identity);
    if (FAILED(hr))
        return hr;
    const std::string libKey = "TypeLib\\" + ComGuidString(identity.libid);
    char version[16];
    // Version keys are spelled in hexadecimal: version 1.10 gives "\1.a". The longest result,
    // "\ffff.ffff", needs 11 bytes with its NUL.
    wsprintfA(version, "\\%x.%x", identity.wMajorVerNum, identity.wMinorVerNum);
    // UnRegisterTypeLib is called only when this version's key exists, which makes a repeated
    // unregistration succeed. The parent key is then dropped unless another version still keeps it
    // filled.
    if (ClassesKeyExists(libKey + version)) {
        hr = ::UnRegisterTypeLib(identity.libid, identity.wMajorVerNum, identity.wMinorVerNum, identity.lcid,
                                 identity.syskind);
        if (FAILED(hr))
            return hr;
    }
    DeleteClassesKeyIfEmpty(libKey);
    return S_OK;
}
