#pragma once
// The mouse as the program's end-to-end tests give it to the program: a click at a screen
// point, and a file dropped there as the shell drops one.

#include <windows.h>

#include <shlobj.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace ProgramTest {

inline POINT CenterOf(const RECT& rc)
{
    return {(rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2};
}

// A left click at a screen point, to the window there, as the mouse gives it.
inline void ClickAt(POINT screen)
{
    HWND hWnd = ::WindowFromPoint(screen);
    ASSERT_NE(static_cast<HWND>(NULL), hWnd);
    POINT client = screen;
    ::ScreenToClient(hWnd, &client);
    const LPARAM at = MAKELPARAM(client.x, client.y);
    ::PostMessageA(hWnd, WM_LBUTTONDOWN, MK_LBUTTON, at);
    ::PostMessageA(hWnd, WM_LBUTTONUP, 0, at);
}

// Drops a file on the window at a screen point as the shell does: WM_DROPFILES with a
// drop block (DROPFILES and the path, twice NUL-ended) that lives in the window's process.
// False when the block could not be placed there.
inline bool DropFileAt(POINT screen, const std::string& path)
{
    HWND hWnd = ::WindowFromPoint(screen);
    DWORD dwProcessId = 0;
    if (hWnd == NULL || ::GetWindowThreadProcessId(hWnd, &dwProcessId) == 0)
        return false;
    std::vector<char> block(sizeof(DROPFILES) + path.size() + 2, '\0');
    DROPFILES* pDrop = reinterpret_cast<DROPFILES*>(block.data());
    pDrop->pFiles = sizeof(DROPFILES);
    POINT client = screen;
    ::ScreenToClient(hWnd, &client);
    pDrop->pt = client;
    pDrop->fWide = FALSE;
    std::copy(path.begin(), path.end(), block.begin() + sizeof(DROPFILES));
    HANDLE hProcess = ::OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_WRITE, FALSE, dwProcessId);
    if (hProcess == NULL)
        return false;
    void* pRemote = ::VirtualAllocEx(hProcess, NULL, block.size(), MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
    const bool bWritten = pRemote != nullptr &&
                          ::WriteProcessMemory(hProcess, pRemote, block.data(), block.size(), NULL) != FALSE;
    ::CloseHandle(hProcess);
    // The pane's drop handler reads the block where it stands (a fixed block's handle is its
    // address) and gives it back.
    return bWritten && ::PostMessageA(hWnd, WM_DROPFILES, reinterpret_cast<WPARAM>(pRemote), 0) != FALSE;
}

} // namespace ProgramTest
