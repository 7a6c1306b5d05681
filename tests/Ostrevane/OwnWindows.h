#pragma once
// Finds a top-level window of this process by class and caption. FindWindow would search the
// whole desktop, where test programs running side by side show their own dialogs.

#include "FrameworkBase.h"

#include <cstring>

namespace OwnWindows
{
struct Search
{
    const char* pszClass;
    const char* pszCaption;
    HWND hFound;
};

inline BOOL CALLBACK Match(HWND hWnd, LPARAM lParam)
{
    Search* pSearch = reinterpret_cast<Search*>(lParam);
    DWORD dwProcess = 0;
    ::GetWindowThreadProcessId(hWnd, &dwProcess);
    if (dwProcess != ::GetCurrentProcessId())
        return TRUE;
    char className[64] = {};
    char caption[128] = {};
    ::GetClassNameA(hWnd, className, sizeof(className));
    ::GetWindowTextA(hWnd, caption, sizeof(caption));
    if (std::strcmp(className, pSearch->pszClass) != 0 || std::strcmp(caption, pSearch->pszCaption) != 0)
        return TRUE;
    pSearch->hFound = hWnd;
    return FALSE;
}

inline HWND Find(const char* pszClass, const char* pszCaption)
{
    Search search = {pszClass, pszCaption, NULL};
    ::EnumWindows(&Match, reinterpret_cast<LPARAM>(&search));
    return search.hFound;
}
} // namespace OwnWindows
