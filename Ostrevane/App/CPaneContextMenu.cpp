/*
 * Decides whether the pane's popup may appear and shapes it from a PaneMenuState record, without
 * asking the view anything. ShouldShow is the gate; Prepare then edits a freshly loaded popup in
 * place, so a second run on the same popup with an open session would insert the video line again.
 * Pane counts and layout positions are translated both ways through one table, kLayoutCounts.
 */
#include "CPaneContextMenu.h"

#include "ViewLayout.h"

namespace {
// The pane counts of the layout entries by position; the last one is "Other".
const int kLayoutCounts[CPaneContextMenu::LAYOUT_POSITIONS] = {1, 4, 6, 9, 12, 16, 18, 0};
} // namespace

BOOL CPaneContextMenu::ShouldShow(const PaneMenuState& state, BOOL bZoomMode, POINT ptScreen)
{
    if (state.bSiteOpen && bZoomMode)
        return FALSE;
    if (state.bFullScreen && state.nFullScreenLayout == 1)
        return FALSE;
    // The window may be gone while its handle is still in the record; GetWindowRect would then
    // fail and leave rcPane unset.
    if (state.hVideoWnd == NULL || !::IsWindow(state.hVideoWnd))
        return FALSE;
    RECT rcPane;
    ::GetWindowRect(state.hVideoWnd, &rcPane);
    // Both are in screen coordinates. PtInRect counts the left and top edges as inside, the right
    // and bottom edges as outside.
    return ::PtInRect(&rcPane, ptScreen);
}

void CPaneContextMenu::Prepare(HMENU hPopup, const PaneMenuState& state, const CString& strChannelFormat)
{
    ::EnableMenuItem(hPopup, POS_SESSION_ONLY, MF_BYPOSITION | MF_GRAYED);

    if (state.bSiteOpen) {
        if (state.nSessionMode == 1 && !state.bHideChannelList) {
            ::EnableMenuItem(hPopup, POS_CHANNELS, MF_BYPOSITION | MF_ENABLED);
            HMENU hChannels = ::GetSubMenu(hPopup, POS_CHANNELS);
            if (hChannels != NULL)
                ListChannels(hChannels, state, strChannelFormat);
        }
        // With 12 items nLast is 11: the new line takes position 11 and the old last item moves to
        // 12, so the fixed positions used below stay right.
        const int nLast = ::GetMenuItemCount(hPopup) - 1;
        const CString strVideo = VideoSizeText(state.nPictureWidth, state.nPictureHeight);
        ::InsertMenuA(hPopup, static_cast<UINT>(nLast), MF_BYPOSITION | MF_STRING, 0, strVideo.GetString());
        ::EnableMenuItem(hPopup, POS_OPEN_ONLY, MF_BYPOSITION | MF_GRAYED);
        ::EnableMenuItem(hPopup, POS_SESSION_ONLY, MF_BYPOSITION | MF_ENABLED);
    }

    if (state.bFullScreen) {
        ::EnableMenuItem(hPopup, POS_LAYOUTS, MF_BYPOSITION | MF_ENABLED);
        HMENU hLayouts = ::GetSubMenu(hPopup, POS_LAYOUTS);
        if (hLayouts != NULL) {
            for (int i = 0; i < LAYOUT_POSITIONS; ++i) {
                const UINT nEnable = ViewLayout::IsLaidOut(LayoutCount(i)) ? MF_ENABLED : MF_GRAYED;
                ::EnableMenuItem(hLayouts, static_cast<UINT>(i), MF_BYPOSITION | nEnable);
            }
            ::CheckMenuRadioItem(hLayouts, 0, LAYOUT_POSITIONS - 1, static_cast<UINT>(LayoutPosition(state.nFullScreenLayout)),
                                 MF_BYPOSITION);
        }
    }
}

void CPaneContextMenu::ListChannels(HMENU hChannels, const PaneMenuState& state, const CString& strChannelFormat)
{
    ::DeleteMenu(hChannels, 0, MF_BYPOSITION);
    // Positions count the listed channels only, while ids keep the channel index: with channels 0,
    // 2 and 3 listed and 3 current, the ids are 800, 802 and 803 and position 2 gets the mark.
    int nCount = 0;
    int nCurrentPosition = -1;
    for (int i = 0; i < PaneMenuState::kChannels; ++i) {
        if (!state.channelPresent[i] || !state.channelEnabled[i])
            continue;
        CString strItem;
        strItem.Format(strChannelFormat.GetString(), i + 1);
        ::AppendMenuA(hChannels, MF_STRING, static_cast<UINT_PTR>(FIRST_CHANNEL_ID + i), strItem.GetString());
        if (i == state.nCurrentChannel)
            nCurrentPosition = nCount;
        ++nCount;
    }
    // A current channel that is not listed gets no mark.
    if (nCurrentPosition >= 0)
        ::CheckMenuRadioItem(hChannels, 0, static_cast<UINT>(nCount - 1), static_cast<UINT>(nCurrentPosition),
                             MF_BYPOSITION);
}

// The search leaves out the last entry, so its 0 is never matched and an unlisted count falls to
// it: 9 panes give position 3, 5 panes give 7.
int CPaneContextMenu::LayoutPosition(int nPanes)
{
    for (int i = 0; i < LAYOUT_POSITIONS - 1; ++i) {
        if (kLayoutCounts[i] == nPanes)
            return i;
    }
    return LAYOUT_POSITIONS - 1;
}

int CPaneContextMenu::LayoutCount(int nPosition)
{
    return (nPosition >= 0 && nPosition < LAYOUT_POSITIONS) ? kLayoutCounts[nPosition] : 0;
}

CString CPaneContextMenu::VideoSizeText(int nWidth, int nHeight)
{
    CString strText;
    strText.Format("Video: %d * %d", nWidth, nHeight);
    return strText;
}
