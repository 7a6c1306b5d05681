#pragma once
// The system calls of the two-way audio window that a test records or answers: the tray
// icon and the wave-out volume of device 0. The program uses System(); a test hands the
// dialog a table of its own.

#include <windows.h>

#include <mmsystem.h>
#include <shellapi.h>

struct TwoWayShellApi
{
    BOOL(WINAPI* pfnShellNotifyIcon)(DWORD dwMessage, PNOTIFYICONDATAA pData);
    MMRESULT(WINAPI* pfnWaveOutGetDevCaps)(UINT_PTR uDeviceID, LPWAVEOUTCAPSA pCaps, UINT cbCaps);
    MMRESULT(WINAPI* pfnWaveOutGetVolume)(HWAVEOUT hWaveOut, LPDWORD pdwVolume);
    MMRESULT(WINAPI* pfnWaveOutSetVolume)(HWAVEOUT hWaveOut, DWORD dwVolume);
    MMRESULT(WINAPI* pfnWaveOutOpen)(LPHWAVEOUT phWaveOut, UINT uDeviceID, LPCWAVEFORMATEX pFormat,
                                     DWORD_PTR dwCallback, DWORD_PTR dwInstance, DWORD fdwOpen);
    MMRESULT(WINAPI* pfnWaveOutClose)(HWAVEOUT hWaveOut);

    // The shell's and winmm's own functions.
    static const TwoWayShellApi& System();
};
