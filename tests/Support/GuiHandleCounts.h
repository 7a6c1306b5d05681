#pragma once
// What a test counts to see that repeated creation and destruction of windows leaves no GDI
// or USER object behind. Wine 8 answers GetGuiResources with 0 (measured), so the counts come
// from asking every handle value's type: GDI and USER handles keep their table index in the
// low 16 bits, and a value whose upper bits are 0 names whichever object holds that slot.
// Windows are this process's own (test programs run side by side on one desktop); menus
// cannot be told apart by process and are counted over the whole desktop. A scan
// takes about 3 s under Wine; the first window of a thread brings its own helpers (IME
// window, DCs, fonts), so take the baseline after one warm-up cycle.

#include <windows.h>

#include <cstddef>

namespace TestSupport {

struct GuiHandleCounts
{
    std::size_t nGdiObjects = 0;
    std::size_t nWindows = 0;
    std::size_t nMenus = 0;

    bool operator==(const GuiHandleCounts&) const = default;
};

inline GuiHandleCounts CountGuiHandles()
{
    GuiHandleCounts counts;
    for (ULONG_PTR value = 1; value <= 0xFFFF; ++value)
    {
        const HANDLE hAny = reinterpret_cast<HANDLE>(value);
        if (::GetObjectType(static_cast<HGDIOBJ>(hAny)) != 0)
            ++counts.nGdiObjects;
        DWORD dwProcess = 0;
        if (::IsWindow(static_cast<HWND>(hAny)) && ::GetWindowThreadProcessId(static_cast<HWND>(hAny), &dwProcess) != 0 &&
            dwProcess == ::GetCurrentProcessId())
            ++counts.nWindows;
        if (::IsMenu(static_cast<HMENU>(hAny)))
            ++counts.nMenus;
    }
    return counts;
}

} // namespace TestSupport
