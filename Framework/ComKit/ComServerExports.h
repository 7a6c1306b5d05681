/*
 * Generates the entry points of a server DLL as thin forwards to the one module object from
 * ComGetModule(). Process attach hands over the instance handle and the class table, which the
 * class lookup and registration exports depend on later. The exports keep no state of their own.
 */
#pragma once
// COMKIT_SERVER_EXPORTS(classes): DllMain and the four exports of an in-process server
// whose classes are listed in the ComClassEntry array `classes` (list them in the .def).
//
//     const ComClassEntry kClasses[] = {...};
//     COMKIT_SERVER_EXPORTS(kClasses)

#include "ComServerModule.h"

#include <windows.h>

// Use it once per DLL, at namespace scope, since it defines DllMain. The module keeps a span over
// the array rather than a copy, so the array must have static lifetime. Thread notifications are
// switched off because DllMain acts on process attach alone.
#define COMKIT_SERVER_EXPORTS(classes)                                                           \
    extern "C" BOOL WINAPI DllMain(HINSTANCE hInstance, DWORD dwReason, LPVOID)                  \
    {                                                                                            \
        if (dwReason == DLL_PROCESS_ATTACH)                                                      \
        {                                                                                        \
            ComGetModule().Init(hInstance, classes);                                             \
            ::DisableThreadLibraryCalls(hInstance);                                              \
        }                                                                                        \
        return TRUE;                                                                             \
    }                                                                                            \
    STDAPI DllGetClassObject(REFCLSID rclsid, REFIID riid, LPVOID* ppv)                          \
    {                                                                                            \
        return ComGetModule().GetClassObject(rclsid, riid, ppv);                                 \
    }                                                                                            \
    STDAPI DllCanUnloadNow() { return ComGetModule().CanUnloadNow(); }                           \
    STDAPI DllRegisterServer() { return ComGetModule().RegisterServer(); }                       \
    STDAPI DllUnregisterServer() { return ComGetModule().UnregisterServer(); }
