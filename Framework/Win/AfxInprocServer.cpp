/*
 * Reads an interface pointer's function table address and asks the loader to pin whichever module
 * contains it, permanently.
 */
#include "AfxInprocServer.h"

BOOL AfxPinInprocServer(const void* pObject)
{
    if (pObject == NULL)
        return FALSE;
    const void* pTable = *static_cast<const void* const*>(pObject);
    HMODULE hModule = NULL;
    return ::GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_PIN,
                                static_cast<LPCWSTR>(pTable), &hModule);
}
