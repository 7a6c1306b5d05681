/*
 * Passes its arguments to PlaySound unchanged and returns its result.
 */
#include "CWinmmSoundOutput.h"

#include <windows.h>
#include <mmsystem.h>

BOOL CWinmmSoundOutput::Play(LPCTSTR pszSound, HMODULE hModule, DWORD dwFlags)
{
    return ::PlaySound(pszSound, hModule, dwFlags);
}
