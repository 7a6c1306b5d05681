/*
 * Computes pane rectangles and page positions from two fixed tables, one for windowed display and
 * one for full screen. The rectangle functions look up the row for a pane count and step through
 * it by slot. The page functions work on pane indices alone and find a page's first pane, from
 * which PaneAt gives the pane of each slot. Nothing is kept between calls, so the caller holds the
 * current layout and first pane and passes them in.
 */
#include "ViewLayout.h"

#include <cstdlib>
#include <cstring>

namespace ViewLayout
{
namespace
{
struct Grid
{
    int nCount;
    int nColumns;
    int nLeft;
    int nTop;
    int nWidth;
    int nHeight;
    int nGapX;
    int nGapY;
};

// Windowed: the video area begins at (24, 50).
const Grid kWindowed[] = {
    {1, 1, 24, 50, 640, 480, 0, 0},
    {4, 2, 24, 50, 320, 240, 2, 2},
    {9, 3, 24, 50, 211, 158, 3, 3},
    {16, 4, 24, 50, 158, 118, 2, 2},
};

// Full screen on 1024 x 768.
const Grid kFullScreen[] = {
    {1, 1, 0, 0, kScreenWidth, kScreenHeight, 0, 0},
    {4, 2, 30, 20, 480, 360, 2, 4},
    {9, 3, 27, 19, 320, 240, 2, 2},
    {16, 4, 6, 4, 246, 184, 2, 2},
};

const Grid* FindGrid(const Grid* pGrids, int nCount)
{
    // Both tables must keep exactly four rows, because the loop bound is fixed here and not taken
    // from the table.
    for (int i = 0; i < 4; ++i)
        if (pGrids[i].nCount == nCount)
            return &pGrids[i];
    return nullptr;
}

CRect PlaceOnGrid(const Grid* pGrid, int nSlot)
{
    if (pGrid == nullptr || nSlot < 0 || nSlot >= pGrid->nCount)
        return CRect(0, 0, 0, 0);
    const int nColumn = nSlot % pGrid->nColumns;
    const int nRow = nSlot / pGrid->nColumns;
    // The step is pane size plus gap. Windowed with 9 panes, slot 5 is column 2, row 1: left 24 +
    // 2 * 214 = 452, top 50 + 161 = 211, so the rectangle is (452, 211)-(663, 369).
    const int nLeft = pGrid->nLeft + nColumn * (pGrid->nWidth + pGrid->nGapX);
    const int nTop = pGrid->nTop + nRow * (pGrid->nHeight + pGrid->nGapY);
    return CRect(nLeft, nTop, nLeft + pGrid->nWidth, nTop + pGrid->nHeight);
}
}

bool IsLaidOut(int nCount)
{
    return nCount == 1 || nCount == 4 || nCount == 9 || nCount == 16;
}

bool WindowedPage(int nCount, int nPane, Page* pPage)
{
    if (!IsLaidOut(nCount) || nPane < 0 || nPane >= kPaneCount)
        return false;
    const int nComputed = (nPane / nCount) * nCount;
    Page page = {nComputed, nPane};
    // Only 9 panes get here, since 1, 4 and 16 divide 16 evenly. Pane 15 has a computed first pane
    // of 9, so the page starts at 7 and the selection becomes 15 + 16 - 9 - 9 = 13.
    if (nComputed + nCount > kPaneCount)
    {
        page.nFirst = kPaneCount - nCount;
        page.nSelected = nPane + kPaneCount - nCount - nComputed;
    }
    *pPage = page;
    return true;
}

int PaneAt(int nFirst, int nSlot)
{
    return (nFirst + nSlot) % kPaneCount;
}

CRect WindowedRect(int nCount, int nSlot)
{
    return PlaceOnGrid(FindGrid(kWindowed, nCount), nSlot);
}

int FullScreenFirst(int nCount, int nPane)
{
    if (nPane < 0 || nPane >= kPaneCount)
        return -1;
    switch (nCount)
    {
    case 1:
        return nPane;
    case 4:
        return (nPane / 4) * 4;
    case 9:
        // Unlike the windowed page, the second page is not moved back: it starts at 9, and PaneAt
        // wraps its slots 7 and 8 to panes 0 and 1.
        return nPane < 9 ? 0 : 9;
    case 16:
        return 0;
    default:
        return -1;
    }
}

CRect FullScreenRect(int nCount, int nSlot)
{
    return PlaceOnGrid(FindGrid(kFullScreen, nCount), nSlot);
}

int NextPagePane(int nFirst, int nCount)
{
    if (nCount == kPaneCount || !IsLaidOut(nCount))
        return -1;
    return (nFirst + nCount) % kPaneCount;
}

int LayoutForCount(int nNewSessions, int nSelectedPane, int nBusyPanes, int nCurrentLayout)
{
    const int n = nNewSessions + nSelectedPane + nBusyPanes;
    // For example, 2 new sessions, selected pane 3 and 1 busy pane give n = 6: nine panes when the
    // current layout is 4, but 0 when it is already 9 or 16.
    if (n < 5)
        return nCurrentLayout < 4 ? 4 : 0;
    if (n < 10)
        return nCurrentLayout < 9 ? 9 : 0;
    return nCurrentLayout != 16 ? 16 : 0;
}

bool ParseSwitchPair(const char* pszExtra, int* pnA, int* pnB)
{
    if (pszExtra == nullptr)
        return false;
    const char* pszSlash = std::strchr(pszExtra, '/');
    if (pszSlash == nullptr || pszSlash == pszExtra || pszSlash[1] == '\0')
        return false;
    // Digits only, so signs, blanks and a second slash are refused: "3/12" gives 3 and 12, "3/1/2"
    // gives nothing. The outputs are written only after every test has passed.
    for (const char* p = pszExtra; p < pszSlash; ++p)
        if (*p < '0' || *p > '9')
            return false;
    for (const char* p = pszSlash + 1; *p != '\0'; ++p)
        if (*p < '0' || *p > '9')
            return false;
    // At most nine digits each, so the value fits an int.
    if (pszSlash - pszExtra > 9 || std::strlen(pszSlash + 1) > 9)
        return false;
    *pnA = std::atoi(pszExtra);
    *pnB = std::atoi(pszSlash + 1);
    return true;
}
}
