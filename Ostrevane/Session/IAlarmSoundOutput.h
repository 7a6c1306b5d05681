#pragma once
// IAlarmSoundOutput: where the site's alarm and event sounds go. The program plays them
// with winmm's PlaySound (CWinmmSoundOutput); tests log the calls.

#include "FrameworkBase.h"

class IAlarmSoundOutput
{
public:
    virtual ~IAlarmSoundOutput() = default;

    // PlaySound's three arguments: a file name or resource name (null stops any sound), the
    // module that holds a resource (null otherwise) and the SND_ flags. PlaySound's result.
    virtual BOOL Play(LPCTSTR pszSound, HMODULE hModule, DWORD dwFlags) = 0;
};
