// The video-switch driver stand-in: logs each call (see Vaskmore.h).

#include "Vaskmore.h"

#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace
{
// Appends one line to the log named by VASKMORE_LOG; nothing when it is not set.
void AppendLine(const char* pszLine)
{
    char szPath[MAX_PATH];
    const DWORD n = ::GetEnvironmentVariableA("VASKMORE_LOG", szPath, sizeof(szPath));
    // The call returns 0 when the variable is unset or empty, and the size needed when the buffer
    // is too small; szPath holds no usable path in either case.
    if (n == 0 || n >= sizeof(szPath))
        return;
    // Opened and closed for each line, so every logged call is in the file before the export
    // returns.
    FILE* pFile = std::fopen(szPath, "ab");
    if (pFile == NULL)
        return;
    std::fputs(pszLine, pFile);
    std::fputs("\n", pFile);
    std::fclose(pFile);
}

bool OpenIsRefused()
{
    char szValue[8];
    const DWORD n = ::GetEnvironmentVariableA("VASKMORE_REFUSE_OPEN", szValue, sizeof(szValue));
    return n > 0 && n < sizeof(szValue) && std::strcmp(szValue, "1") == 0;
}
}

extern "C" __declspec(dllexport) int OpenPort(void* pPortSettings)
{
    const int nResult = OpenIsRefused() ? 0 : 1;
    // Two hex digits per byte plus text: 9 + 128 + 5 characters and the terminator make 143 of the
    // 160 available.
    char szLine[32 + 2 * VASKMORE_PORT_SETTINGS_SIZE];
    int nUsed = std::snprintf(szLine, sizeof(szLine), "OpenPort ");
    if (pPortSettings == NULL)
        nUsed += std::snprintf(szLine + nUsed, sizeof(szLine) - nUsed, "null");
    else
    {
        // Unsigned, so that 0xFF prints as FF and is not sign-extended to FFFFFFFF. The caller's
        // block must have all 64 bytes readable.
        const unsigned char* pBytes = static_cast<const unsigned char*>(pPortSettings);
        for (int i = 0; i < VASKMORE_PORT_SETTINGS_SIZE; ++i)
            nUsed += std::snprintf(szLine + nUsed, sizeof(szLine) - nUsed, "%02X", pBytes[i]);
    }
    std::snprintf(szLine + nUsed, sizeof(szLine) - nUsed, " -> %d", nResult);
    AppendLine(szLine);
    return nResult;
}

extern "C" __declspec(dllexport) int VideoSwitch(int nA, int nB, int nC)
{
    char szLine[64];
    std::snprintf(szLine, sizeof(szLine), "VideoSwitch %d %d %d", nA, nB, nC);
    AppendLine(szLine);
    // Reports success whether or not the line could be logged.
    return 1;
}

extern "C" __declspec(dllexport) int ClosePort(void)
{
    AppendLine("ClosePort");
    return 1;
}
