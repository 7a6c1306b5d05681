#pragma once
// Helpers of the account and site-list tests: the program's machine-wide keys (named
// after this test program, so each test program has keys of its own in the private
// prefix), raw registry reads, and building export files byte by byte.

#include <cstdio>
#include "FrameworkBase.h"

#include <string>
#include <vector>

namespace StoreTestSupport {

// HKLM\SoftWare\Brellvik\<this program>: removed before and after each test.
inline std::string ProgramKeyPath()
{
    char path[MAX_PATH] = "";
    const DWORD length = ::GetModuleFileNameA(NULL, path, MAX_PATH);
    std::string name(path, length < MAX_PATH ? length : 0);
    name = name.substr(name.find_last_of("\\/") + 1);
    name = name.substr(0, name.rfind('.'));
    return "SoftWare\\Brellvik\\" + name;
}

inline void DeleteProgramKeys()
{
    ::RegDeleteTreeA(HKEY_LOCAL_MACHINE, ProgramKeyPath().c_str());
}

inline bool KeyExists(HKEY hRoot, const std::string& path)
{
    HKEY hKey = NULL;
    if (::RegOpenKeyExA(hRoot, path.c_str(), 0, KEY_READ, &hKey) != ERROR_SUCCESS)
        return false;
    ::RegCloseKey(hKey);
    return true;
}

// A REG_SZ value's text, or "<missing>".
inline std::string ReadText(HKEY hRoot, const std::string& path, const std::string& name)
{
    HKEY hKey = NULL;
    if (::RegOpenKeyExA(hRoot, path.c_str(), 0, KEY_READ, &hKey) != ERROR_SUCCESS)
        return "<missing>";
    std::string text = "<missing>";
    DWORD type = 0;
    DWORD size = 0;
    if (::RegQueryValueExA(hKey, name.c_str(), NULL, &type, NULL, &size) == ERROR_SUCCESS && type == REG_SZ) {
        std::vector<char> data(size + 1);
        if (::RegQueryValueExA(hKey, name.c_str(), NULL, NULL, reinterpret_cast<BYTE*>(data.data()), &size) ==
            ERROR_SUCCESS)
            text = std::string(data.data());
    }
    ::RegCloseKey(hKey);
    return text;
}

inline DWORD ValueCount(HKEY hRoot, const std::string& path)
{
    HKEY hKey = NULL;
    if (::RegOpenKeyExA(hRoot, path.c_str(), 0, KEY_READ, &hKey) != ERROR_SUCCESS)
        return 0;
    DWORD count = 0;
    ::RegQueryInfoKeyA(hKey, NULL, NULL, NULL, NULL, NULL, NULL, &count, NULL, NULL, NULL, NULL);
    ::RegCloseKey(hKey);
    return count;
}

// An export file: the signature's 4 bytes, little-endian, then one record per text.
inline std::string ExportBytes(DWORD signature, const std::vector<std::string>& texts)
{
    std::string bytes;
    for (int i = 0; i < 4; ++i)
        bytes += static_cast<char>((signature >> (8 * i)) & 0xFF);
    for (const std::string& text : texts) {
        char length[16];
        std::snprintf(length, sizeof length, "%010d", static_cast<int>(text.size() + 1));
        bytes += length;
        bytes += text;
        bytes += '\0';
    }
    return bytes;
}

} // namespace StoreTestSupport
