#pragma once
// IMainFrameView: what the main frame asks of the view it hosts: stopping everything before
// the frame goes, the exit command, the move notice, the selected pane's site and the
// full-screen state its context menu reads. The frame finds it on its active view.

#include "PaneMenuState.h"

#include <windows.h>

class CClientSite;

class IMainFrameView
{
public:
    virtual ~IMainFrameView() = default;

    // Stops timers, event server, watchdog, the sixteen sites, the multicast socket and
    // the worker threads (WM_CLOSE of the frame, before the frame goes).
    virtual void StopAll() = 0;
    // The frame has moved: the view looks for its first playing site (the result is not
    // used).
    virtual void FindFirstPlayingSite() = 0;
    // The site of the selected pane (0..15), or NULL.
    virtual CClientSite* GetSelectedSite() = 0;
    // The view shows its panes full screen (the about command waits until it does not).
    virtual BOOL IsFullScreen() const = 0;
    // What the context menu reads of the selected pane's site and of the view; FALSE when
    // the selected pane has no site.
    virtual BOOL GetPaneMenuState(PaneMenuState& state) = 0;
    // Posts a thread message to the view's event thread; FALSE (nothing posted) when the view
    // has none.
    virtual BOOL PostToEventThread(UINT, WPARAM, LPARAM) { return FALSE; }
};
