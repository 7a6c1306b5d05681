#pragma once
// CViewCommandState: the enabled and checked states of the view's commands (the update
// handlers a menu or a command button asks before it shows):
//
//   57601 File > Open   enabled when the selected site is neither active nor busy
//   32784 full screen   enabled in full screen or when the selected site is active; checked
//                       in full screen
//   32798 video to top  enabled when the selected site is active, not in full screen
//   32800 1-pane layout enabled with "DirectDraw" on and the selected site active
//   32801-32809         the other full-screen layouts: enabled in full screen when their
//                       count is laid out (4, 9 and 16 panes), greyed otherwise
//   32811 real time     enabled with Panorama off and the selected site playing (pump mode
//                       13); checked by the site's real-time flag
//   33000-33009         always enabled
//   33010, 33011        print and snapshot: enabled with Panorama off when the selected site
//                       shows a picture (or stands on a single step, pump mode 17)
//
// Main thread only.

#include <windows.h>

class CCmdUI;
class IViewCommandHost;
class IViewSiteControl;
struct OptionSettings;

class CViewCommandState
{
public:
    CViewCommandState(IViewCommandHost& view, IViewSiteControl& sites, const OptionSettings& options);

    // The "DirectDraw" option as the view read it.
    void SetDirectDraw(BOOL bOn) { m_bDirectDraw = bOn; }

    // Sets the item's state when its id is one of the above; FALSE (untouched) otherwise.
    BOOL OnUpdate(CCmdUI* pCmdUI) const;
    // Whether an id has an update handler here.
    static BOOL Handles(UINT nId);

private:
    IViewCommandHost& m_view;
    IViewSiteControl& m_sites;
    const OptionSettings& m_options;
    BOOL m_bDirectDraw = TRUE;
};
