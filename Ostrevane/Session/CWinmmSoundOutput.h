#pragma once
// CWinmmSoundOutput: the alarm sounds through winmm's PlaySound.

#include "IAlarmSoundOutput.h"

class CWinmmSoundOutput : public IAlarmSoundOutput
{
public:
    BOOL Play(LPCTSTR pszSound, HMODULE hModule, DWORD dwFlags) override;
};
