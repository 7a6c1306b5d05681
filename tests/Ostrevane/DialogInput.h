#pragma once
// Small helpers of the dialog tests: typing as a user does (the edit control marks itself
// modified), reading controls back, and finding a second dialog that a modal dialog opened.

#include "FrameworkBase.h"

#include <string>
#include <vector>

namespace DialogInput {

// Replaces the edit's text with text, one typed character at a time.
inline void Type(HWND hEdit, const std::string& text)
{
    ::SendMessageA(hEdit, EM_SETSEL, 0, -1);
    ::SendMessageA(hEdit, WM_CHAR, VK_BACK, 1);
    for (char c : text)
        ::SendMessageA(hEdit, WM_CHAR, static_cast<WPARAM>(static_cast<unsigned char>(c)), 1);
}

inline std::string Text(HWND hWnd)
{
    char text[512] = "";
    ::GetWindowTextA(hWnd, text, sizeof text);
    return text;
}

inline std::string ItemText(HWND hDialog, int id)
{
    return Text(::GetDlgItem(hDialog, id));
}

inline bool IsModified(HWND hDialog, int id)
{
    return ::SendDlgItemMessageA(hDialog, id, EM_GETMODIFY, 0, 0) != 0;
}

// Every entry of a list box, in order.
inline std::vector<std::string> ListEntries(HWND hList)
{
    std::vector<std::string> entries;
    const int count = static_cast<int>(::SendMessageA(hList, LB_GETCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
        std::string entry(static_cast<size_t>(::SendMessageA(hList, LB_GETTEXTLEN, i, 0)) + 1, '\0');
        ::SendMessageA(hList, LB_GETTEXT, i, reinterpret_cast<LPARAM>(&entry[0]));
        entry.resize(entry.size() - 1);
        entries.push_back(entry);
    }
    return entries;
}

// Selects entry index of a list box and tells its dialog, as a click does.
inline void SelectEntry(HWND hDialog, int id, int index)
{
    HWND hList = ::GetDlgItem(hDialog, id);
    ::SendMessageA(hList, LB_SETCURSEL, static_cast<WPARAM>(index), 0);
    ::SendMessageA(hDialog, WM_COMMAND, MAKEWPARAM(id, LBN_SELCHANGE), reinterpret_cast<LPARAM>(hList));
}

// Posts the command of button id, so that whatever it opens runs after the caller returns.
inline void PostCommand(HWND hDialog, int id)
{
    ::PostMessageA(hDialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(::GetDlgItem(hDialog, id)));
}

struct OtherDialogSearch
{
    HWND except;
    HWND found;
};

inline BOOL CALLBACK MatchOtherDialog(HWND hWnd, LPARAM lParam)
{
    auto* search = reinterpret_cast<OtherDialogSearch*>(lParam);
    char className[16] = "";
    ::GetClassNameA(hWnd, className, sizeof className);
    if (hWnd == search->except || std::string(className) != "#32770" || !::IsWindowVisible(hWnd) ||
        !::IsWindowEnabled(hWnd))
        return TRUE;
    search->found = hWnd;
    return FALSE;
}

// A visible, enabled dialog of this thread other than hExcept (the one a modal dialog
// opened over itself); NULL when there is none.
inline HWND OtherDialog(HWND hExcept)
{
    OtherDialogSearch search{hExcept, NULL};
    ::EnumThreadWindows(::GetCurrentThreadId(), &MatchOtherDialog, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

} // namespace DialogInput
