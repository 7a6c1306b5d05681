#pragma once
// The menu library's process-wide state and what it reads of the system at its start: the
// Windows version class, and the box that tells the last system error.

#include <windows.h>

// The version classes of GetWinVersionClass.
enum : int
{
    kWinVersionWin32s = 0,
    kWinVersionCurrent = 1, // NT 6 and later, and any NT not listed
    kWinVersion95 = 2,
    kWinVersion98 = 3,
    kWinVersionMe = 4,
    kWinVersionNT4 = 5,
    kWinVersion2000 = 6,
    kWinVersionXP = 7,
};

// The Windows version class (kWinVersion...): computed from GetVersion and GetVersionEx.
int GetWinVersionClass();
// A box with the system's text for GetLastError (nothing when it is 0), through the
// message-box sink.
void ShowLastErrorBox();

// The menu library's process-wide state: built by Start (or the first use) on the UI thread in
// this order: the version class, the style manager, the menu-window hook of that thread
// (a hook that cannot be set is reported once; menus then keep the system's frames). Stop
// releases the menu windows, removes the hook, tears the rest down and deletes the image
// holders still listed, so every menu with images must be gone by then.
class CImageMenuLibrary
{
public:
    static void Start();
    static void Stop();
    static void EnsureStarted();
    static BOOL IsStarted();
    // The version class computed at the start (the start happens on first call).
    static int WinVersion();
    // Tests pin the class (and what follows from it) to one value.
    static void SetWinVersion(int nVersion);
};
