#pragma once
// The wave-in calls the capture makes, as a table: the system's winmm functions, or a
// test's fake driver.

#include <windows.h>

#include <mmsystem.h>

struct WaveInApi
{
    MMRESULT(WINAPI* pfnOpen)(LPHWAVEIN, UINT, LPCWAVEFORMATEX, DWORD_PTR, DWORD_PTR, DWORD);
    MMRESULT(WINAPI* pfnClose)(HWAVEIN);
    MMRESULT(WINAPI* pfnGetDevCaps)(UINT_PTR, LPWAVEINCAPSA, UINT);
    MMRESULT(WINAPI* pfnPrepareHeader)(HWAVEIN, LPWAVEHDR, UINT);
    MMRESULT(WINAPI* pfnUnprepareHeader)(HWAVEIN, LPWAVEHDR, UINT);
    MMRESULT(WINAPI* pfnAddBuffer)(HWAVEIN, LPWAVEHDR, UINT);
    MMRESULT(WINAPI* pfnStart)(HWAVEIN);
    MMRESULT(WINAPI* pfnStop)(HWAVEIN);
    MMRESULT(WINAPI* pfnReset)(HWAVEIN);

    // winmm's own functions.
    static const WaveInApi& System();
};
