#pragma once
// CPaneContextMenu: the right-click menu over the selected video pane (menu resource 131 of
// the language library, its popup 0). Positions of the popup as loaded: 4 the channel list,
// 6 the full-screen layouts, 8 and 10 items the session's state greys or enables; the
// "Video: w * h" line goes in before the last item, which stands at position 11 or later,
// so it never moves the others.
//
// Which channels are listed, which is checked and which layout is checked follow the state
// record alone, so the rules are tested without a view. A layout entry whose count is not
// laid out (6, 12, 18 and other counts) stays greyed.

#include "PaneMenuState.h"

#include "CString.h"

#include <windows.h>

class CPaneContextMenu
{
public:
    enum
    {
        POS_CHANNELS = 4,
        POS_LAYOUTS = 6,
        POS_OPEN_ONLY = 8,   // greyed while a session is open
        POS_SESSION_ONLY = 10, // greyed unless a session is open
        LAYOUT_POSITIONS = 8,
        FIRST_CHANNEL_ID = 800
    };

    // Whether a menu is shown for a right click at ptScreen: no while the image set's
    // zoom slot is set over an open site, nor in full screen with one pane, nor outside the
    // selected pane's video window.
    static BOOL ShouldShow(const PaneMenuState& state, BOOL bZoomMode, POINT ptScreen);

    // Prepares the loaded popup for the state: greys item 10, lists the live site's channels
    // (ids 800 + channel, texts from the format string 0xE821) with the current one as the
    // radio choice, inserts "Video: w * h" before the last item, and in full screen checks
    // the layout and greys the entries that are not laid out. strChannelFormat is the format text ("%d" for the channel number).
    static void Prepare(HMENU hPopup, const PaneMenuState& state, const CString& strChannelFormat);

    // The position (0..7) of the layout entry for a full-screen layout of nPanes panes.
    static int LayoutPosition(int nPanes);
    // The pane count of the layout entry at nPosition (0..7); 0 for "Other" and outside.
    static int LayoutCount(int nPosition);

    // "Video: %d * %d" with the picture size.
    static CString VideoSizeText(int nWidth, int nHeight);

private:
    static void ListChannels(HMENU hChannels, const PaneMenuState& state, const CString& strChannelFormat);
};
