// The audio codec DLL: one class, AudioCodecClass, registered with regsvr32.
#include <windows.h>

#include "CAudioCodec.h"

namespace
{
const ComClassEntry kClasses[] = {
    {&CLSID_AudioCodecClass, &ComClassFactory<CAudioCodec>::Create,
     {"Audio codec (G.711 mu-law)", nullptr, nullptr, "Both"}},
};
} // namespace

extern "C" BOOL WINAPI DllMain(HINSTANCE hInstance, DWORD dwReason, LPVOID /*lpReserved*/)
{
    if (dwReason == DLL_PROCESS_ATTACH)
    {
        ::DisableThreadLibraryCalls(hInstance);
        ComGetModule().Init(hInstance, kClasses);
    }
    return TRUE;
}

extern "C" HRESULT STDAPICALLTYPE DllGetClassObject(REFCLSID clsid, REFIID riid, void** ppv)
{
    return ComGetModule().GetClassObject(clsid, riid, ppv);
}

extern "C" HRESULT STDAPICALLTYPE DllCanUnloadNow()
{
    return ComGetModule().CanUnloadNow();
}

extern "C" HRESULT STDAPICALLTYPE DllRegisterServer()
{
    return ComGetModule().RegisterServer();
}

extern "C" HRESULT STDAPICALLTYPE DllUnregisterServer()
{
    return ComGetModule().UnregisterServer();
}
