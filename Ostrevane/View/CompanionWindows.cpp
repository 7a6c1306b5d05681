/*
 * Looks up two top-level windows by title, lifts those it finds and then stops the timer.
 */
#include "CompanionWindows.h"

#include "CString.h"
#include "IViewTimerHost.h"
#include "ResourceIds.h"
#include "ViewMessages.h"

#include <windows.h>

namespace CompanionWindows
{
namespace
{
BOOL MakeTopmost(HWND hWnd)
{
    return hWnd != NULL &&
           ::SetWindowPos(hWnd, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOREDRAW);
}
}

int RaiseToTop(IViewTimerHost& timers)
{
    // FindWindowA compares the whole title, ignoring case, so a longer title that merely contains
    // this text does not match.
    int nRaised = MakeTopmost(::FindWindowA(NULL, "App")) ? 1 : 0;
    HWND hConfiguration = ::FindWindowA(NULL, "Remote Configuration");
    if (hConfiguration == NULL)
    {
        CString strTitle;
        if (strTitle.LoadString(IDS_COMPANION_WINDOW_TITLE) && !strTitle.IsEmpty())
            hConfiguration = ::FindWindowA(NULL, strTitle);
    }
    nRaised += MakeTopmost(hConfiguration) ? 1 : 0;
    // Stopped even when nothing was found, so this call leaves no retry behind.
    timers.StopTimer(VIEW_TIMER_COMPANIONS);
    return nRaised;
}
}
