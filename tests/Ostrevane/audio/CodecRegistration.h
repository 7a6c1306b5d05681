#pragma once
// Registers and unregisters the audio codec stand-in (AudioCodec.dll beside the test
// program) with regsvr32, as an installer would.

#include "ChildProcess.h"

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
} // namespace CodecRegistration
