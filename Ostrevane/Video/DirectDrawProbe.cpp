/*
 * The answer starts as 1 and turns to 0 only when QueryInterface and GetCaps both succeed and free
 * memory reaches the threshold, so a failure after the object exists still passes through its
 * release.
 */
#include "DirectDrawProbe.h"

#include <windows.h>

#include <ddraw.h>

namespace {

const DWORD kVideoMemoryNeeded = 0x1000000;

} // namespace

int ProbeDirectDraw()
{
    OSVERSIONINFOA version{};
    version.dwOSVersionInfoSize = sizeof(version);
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
    const BOOL bVersion = ::GetVersionExA(&version);
#pragma GCC diagnostic pop
    if (bVersion && version.dwPlatformId == VER_PLATFORM_WIN32_NT && version.dwMajorVersion < 5)
        return 1;
    LPDIRECTDRAW pDirectDraw = nullptr;
    if (FAILED(::DirectDrawCreate(nullptr, &pDirectDraw, nullptr)) || pDirectDraw == nullptr)
        return 1;
    int nUnsuitable = 1;
    IDirectDraw2* pDirectDraw2 = nullptr;
    if (SUCCEEDED(pDirectDraw->QueryInterface(IID_IDirectDraw2, reinterpret_cast<void**>(&pDirectDraw2))))
    {
        DDCAPS_DX5 caps{};
        // DirectDraw tells from dwSize which form of the structure it was handed, so it is set
        // before the call.
        caps.dwSize = sizeof(caps);
        if (SUCCEEDED(pDirectDraw2->GetCaps(reinterpret_cast<DDCAPS*>(&caps), nullptr)) &&
            caps.dwVidMemFree >= kVideoMemoryNeeded)
            nUnsuitable = 0;
        pDirectDraw2->Release();
    }
    pDirectDraw->Release();
    return nUnsuitable;
}
