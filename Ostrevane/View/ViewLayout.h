#pragma once
// ViewLayout: where the main view puts its sixteen panes. Only 1, 4, 9 and 16 panes are
// laid out, windowed (inside the video area (24, 50)-(664, 530) of the control surface) and
// full screen (on a 1024 x 768 display); a page of panes begins at its first pane and wraps
// after pane 15 to pane 0. Other counts are refused: nothing changes for them, so no pane
// index ever leaves 0..15.
//
// Pure arithmetic, no windows.

#include "CRect.h"

namespace ViewLayout
{
const int kPaneCount = 16;
const int kScreenWidth = 1024;
const int kScreenHeight = 768;

// 1, 4, 9 or 16.
bool IsLaidOut(int nCount);

// The windowed page that shows nPane with nCount panes: its first pane and the pane that is
// then selected. A page that would run past pane 15 moves back to 16 - nCount, and the
// selection keeps its place within the page (9 panes with pane 10: panes 7..15, pane 8).
struct Page
{
    int nFirst;
    int nSelected;
};
// False (and *pPage untouched) for a count that is not laid out or a pane outside 0..15.
bool WindowedPage(int nCount, int nPane, Page* pPage);

// The pane shown in place nSlot (0..nCount-1, row by row) of a page beginning at nFirst.
int PaneAt(int nFirst, int nSlot);

// The rectangle of place nSlot in the windowed layout of nCount panes (view coordinates);
// empty for a count that is not laid out or a slot outside it.
CRect WindowedRect(int nCount, int nSlot);

// The first pane of the full-screen layout of nCount panes that shows nPane: 1 the pane, 4
// its multiple of 4 below, 9: 0 below 9 else 9, 16: 0. -1 for a count that is not laid out
// or a pane outside 0..15.
int FullScreenFirst(int nCount, int nPane);

// The rectangle of place nSlot of the full-screen layout of nCount panes (screen
// coordinates); one pane fills the screen.
CRect FullScreenRect(int nCount, int nSlot);

// The next page of the windowed layout: the pane (first + count) modulo 16; -1 with 16
// panes (there is only one page).
int NextPagePane(int nFirst, int nCount);

// The layout that fits nNewSessions more sessions: n = nNewSessions + nSelectedPane +
// nBusyPanes; below 5 four panes, below 10 nine, otherwise sixteen, each only when the
// current layout is smaller. 0 when nothing is to change.
int LayoutForCount(int nNewSessions, int nSelectedPane, int nBusyPanes, int nCurrentLayout);

// The video-switch pair of a session's extra text: two decimal numbers a and b separated by
// its first "/", b not empty. False when the text holds no such pair.
bool ParseSwitchPair(const char* pszExtra, int* pnA, int* pnB);
}
