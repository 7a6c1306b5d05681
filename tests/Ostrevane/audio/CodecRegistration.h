#pragma once
// Registers and unregisters the audio codec stand-in (AudioCodec.dll beside the test
// program) with regsvr32, as an installer would.

#include "AudioCodecInterfaces.h"
#include "ChildProcess.h"

#include <objbase.h>

#include <string>

namespace CodecRegistration
{
inline DWORD Regsvr32(const char* pszOptions)
{
    return TestSupport::RunAndWait(std::string("regsvr32.exe ") + pszOptions + " \"" +
                                   TestSupport::BesideThisProgram("AudioCodec.dll") + "\"");
}

inline bool Register()
{
    return Regsvr32("/s") == 0;
}

inline bool Unregister()
{
    return Regsvr32("/s /u") == 0;
}

// Whether the prefix's registry names a library for the codec's class now (the registration
// outlives the test program that made it).
inline bool IsRegistered()
{
    WCHAR szClass[40] = L"";
    ::StringFromGUID2(CLSID_AudioCodecClass, szClass, 40);
    const std::wstring key = std::wstring(L"CLSID\\") + szClass + L"\\InprocServer32";
    HKEY hKey = NULL;
    if (::RegOpenKeyExW(HKEY_CLASSES_ROOT, key.c_str(), 0, KEY_READ, &hKey) != ERROR_SUCCESS)
        return false;
    ::RegCloseKey(hKey);
    return true;
}

// The codec unregistered for a scope, whatever an earlier test left registered, and
// registered again after it when it was before.
class Unregistered
{
public:
    Unregistered() : m_bWasRegistered(IsRegistered()), m_bDone(Unregister() && !IsRegistered()) {}
    ~Unregistered()
    {
        if (m_bWasRegistered)
            Register();
    }
    Unregistered(const Unregistered&) = delete;
    Unregistered& operator=(const Unregistered&) = delete;

    // The codec is not registered now.
    bool Done() const { return m_bDone; }

private:
    const bool m_bWasRegistered;
    const bool m_bDone;
};
} // namespace CodecRegistration
