/*
 * Calls four comctl32 functions through pointers looked up at run time. Each wrapper gets the
 * shared table from Entries, which fills it on first use, and returns a failure value if its
 * pointer is null. The two class-registering helpers build on AfxInitCommonControls and remember
 * earlier calls in their own separate state.
 */
#include "AfxCommonControls.h"

#include <atomic>
#include <mutex>

namespace {

// The entry points, resolved once. comctl32 stays loaded for the life of the process.
struct CommonControlsEntries
{
    // Null means the function is not available, so every caller tests its pointer before use.
    BOOL(WINAPI* initCommonControlsEx)(const INITCOMMONCONTROLSEX*) = nullptr;
    INT_PTR(WINAPI* propertySheet)(LPCPROPSHEETHEADERA) = nullptr;
    HPROPSHEETPAGE(WINAPI* createPropertySheetPage)(LPCPROPSHEETPAGEA) = nullptr;
    BOOL(WINAPI* destroyPropertySheetPage)(HPROPSHEETPAGE) = nullptr;
};

template <class Function>
void Resolve(HMODULE hModule, const char* name, Function& function)
{
    // GetProcAddress hands out a generic FARPROC; the exported function has this signature.
    function = reinterpret_cast<Function>(reinterpret_cast<void*>(::GetProcAddress(hModule, name)));
}

const CommonControlsEntries& Entries()
{
    static CommonControlsEntries entries;
    static std::once_flag resolved;
    // Threads arriving during the first call wait until the table is filled; after that it is only
    // read, so no further locking is needed. A failed load also counts as done and is not tried
    // again.
    std::call_once(resolved, [] {
        HMODULE hModule = ::LoadLibraryA("comctl32.dll");
        if (hModule == NULL)
            return;
        Resolve(hModule, "InitCommonControlsEx", entries.initCommonControlsEx);
        Resolve(hModule, "PropertySheetA", entries.propertySheet);
        Resolve(hModule, "CreatePropertySheetPageA", entries.createPropertySheetPage);
        Resolve(hModule, "DestroyPropertySheetPage", entries.destroyPropertySheetPage);
    });
    return entries;
}

} // namespace

BOOL AfxInitCommonControls(DWORD dwIccFlags)
{
    const CommonControlsEntries& entries = Entries();
    if (entries.initCommonControlsEx == nullptr)
        return FALSE;
    INITCOMMONCONTROLSEX icc{};
    // InitCommonControlsEx requires the structure's size to be set.
    icc.dwSize = sizeof(icc);
    icc.dwICC = dwIccFlags;
    return entries.initCommonControlsEx(&icc);
}

void AfxInitDialogCommonControls()
{
    static std::once_flag registered;
    // The result is dropped, so a failed registration is neither reported nor repeated by later
    // calls.
    std::call_once(registered, [] {
        AfxInitCommonControls(ICC_WIN95_CLASSES | ICC_DATE_CLASSES | ICC_USEREX_CLASSES | ICC_COOL_CLASSES |
                              ICC_INTERNET_CLASSES);
    });
}

INT_PTR AfxPropertySheet(LPCPROPSHEETHEADERA lpHeader)
{
    const CommonControlsEntries& entries = Entries();
    return entries.propertySheet != nullptr ? entries.propertySheet(lpHeader) : -1;
}

HPROPSHEETPAGE AfxCreatePropertySheetPage(LPCPROPSHEETPAGEA lpPage)
{
    const CommonControlsEntries& entries = Entries();
    return entries.createPropertySheetPage != nullptr ? entries.createPropertySheetPage(lpPage) : NULL;
}

BOOL AfxDestroyPropertySheetPage(HPROPSHEETPAGE hPage)
{
    const CommonControlsEntries& entries = Entries();
    return entries.destroyPropertySheetPage != nullptr ? entries.destroyPropertySheetPage(hPage) : FALSE;
}

BOOL AfxEnsureCommonControls(DWORD dwIccFlags)
{
    static std::atomic<DWORD> registered{0};
    // Every requested bit must be present: with 0x5 registered, 0x4 returns at once, but 0x6 goes
    // on to register both of its bits.
    if ((registered.load() & dwIccFlags) == dwIccFlags)
        return TRUE;
    if (!AfxInitCommonControls(dwIccFlags))
        return FALSE;
    // Bits are added only after success, so a failed request is tried again next time. The atomic
    // OR keeps bits that another thread added meanwhile.
    registered.fetch_or(dwIccFlags);
    return TRUE;
}
