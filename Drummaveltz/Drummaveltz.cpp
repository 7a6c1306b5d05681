// Drummaveltz.dll: the in-process server of the class Mpeg2VDecoder (interface
// IVideoDecoder), registered with its ProgIDs and its type library.
#include <windows.h>

#include "CMpeg2VDecoder.h"
#include "ComKit.h"
#include "Drummaveltz_h.h"

namespace {

const ComClassEntry kClasses[] = {
    {&CLSID_Mpeg2VDecoder, &ComClassFactory<CMpeg2VDecoder>::Create,
     {"Mpeg2Decode Class", "Quelm.D2ODizevur.1", "Quelm.D2ODizevur", "Apartment"}},
};

} // namespace

extern "C" BOOL WINAPI DllMain(HINSTANCE hInstance, DWORD dwReason, LPVOID)
{
    if (dwReason == DLL_PROCESS_ATTACH) {
        ComGetModule().Init(hInstance, kClasses);
        ::DisableThreadLibraryCalls(hInstance);
    }
    return TRUE;
}

STDAPI DllGetClassObject(REFCLSID rclsid, REFIID riid, LPVOID* ppv)
{
    return ComGetModule().GetClassObject(rclsid, riid, ppv);
}

STDAPI DllCanUnloadNow()
{
    return ComGetModule().CanUnloadNow();
}

STDAPI DllRegisterServer()
{
    return ComGetModule().RegisterServer();
}

STDAPI DllUnregisterServer()
{
    return ComGetModule().UnregisterServer();
}
