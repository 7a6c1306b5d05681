#pragma once
// PaneMenuState: what the pane's context menu is built from: the selected pane's site
// (open, session mode, current channel, the two per-channel flag arrays, picture size, its
// video window) and the view's full-screen state.

#include <windows.h>

struct PaneMenuState
{
    static const int kChannels = 16;

    BOOL bSiteOpen = FALSE;
    int nSessionMode = 0;          // 1 live
    BYTE nCurrentChannel = 0;      // 0..15
    BYTE channelPresent[kChannels] = {};   // both flags of a channel set: it is listed
    BYTE channelEnabled[kChannels] = {};
    int nPictureWidth = 0;
    int nPictureHeight = 0;
    HWND hVideoWnd = NULL;         // the selected pane's video window

    BOOL bFullScreen = FALSE;      // the view shows its panes full screen
    int nFullScreenLayout = 0;     // panes of the full-screen layout (1, 4, 6, 9, 12, 16, 18)
    BOOL bHideChannelList = FALSE; // the view keeps a live site's channels off the menu
};
