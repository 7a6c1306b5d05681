/*
 * Checks the arithmetic that places up to sixteen panes on the windowed and full-screen grids. The
 * functions are called with plain numbers and keep no visible state between calls, so the tests
 * need no window and can run in any order. Tables of worked cases pin exact results, and one sweep
 * over the accepted counts and panes checks that a page stays in range and holds its selection.
 * Refusals are pinned too: FALSE, -1, 0 or an empty rectangle, depending on the function.
 */
#include "ViewLayout.h"

#include <gtest/gtest.h>

#include <set>

using ViewLayout::Page;

// Pages start at multiples of the count unless the last one would pass pane 15; then the page is
// moved back to end there and the selection moves with it. Nine panes at pane 15: the page would
// begin at 9, place 6, so it begins at 7 and place 6 is pane 13.
TEST(ViewLayout, WindowedPageKeepsTheSelectionWithinAPageThatFits)
{
    struct Case
    {
        int nCount;
        int nPane;
        int nFirst;
        int nSelected;
    };
    const Case cases[] = {
        {9, 10, 7, 8},     // 9..17 does not fit: panes 7..15, pane 8 keeps place 1
        {9, 0, 0, 0},
        {9, 8, 0, 8},
        {9, 15, 7, 13},
        {16, 0, 0, 0},     // sixteen panes always begin at pane 0
        {16, 11, 0, 11},
        {4, 0, 0, 0},
        {4, 5, 4, 5},
        {4, 15, 12, 15},
        {1, 0, 0, 0},
        {1, 15, 15, 15},
    };
    for (const Case& c : cases)
    {
        // Starts from values no page can have, so a result left unwritten fails the comparison.
        Page page = {-1, -1};
        ASSERT_TRUE(ViewLayout::WindowedPage(c.nCount, c.nPane, &page)) << c.nCount << " " << c.nPane;
        EXPECT_EQ(c.nFirst, page.nFirst) << c.nCount << " panes, pane " << c.nPane;
        EXPECT_EQ(c.nSelected, page.nSelected) << c.nCount << " panes, pane " << c.nPane;
    }
}

TEST(ViewLayout, EveryWindowedPageShowsPanesWithinRange)
{
    for (int nCount : {1, 4, 9, 16})
        for (int nPane = 0; nPane < 16; ++nPane)
        {
            Page page = {};
            ASSERT_TRUE(ViewLayout::WindowedPage(nCount, nPane, &page));
            // A set drops repeats, so its size equals the count only if the places show different
            // panes.
            std::set<int> shown;
            for (int nSlot = 0; nSlot < nCount; ++nSlot)
            {
                const int nShown = ViewLayout::PaneAt(page.nFirst, nSlot);
                EXPECT_GE(nShown, 0);
                EXPECT_LT(nShown, 16);
                shown.insert(nShown);
            }
            EXPECT_EQ(static_cast<size_t>(nCount), shown.size());
            EXPECT_EQ(1u, shown.count(page.nSelected)) << "the selected pane is on its page";
        }
}

// Covers numbers next to the accepted ones, multiples of them, zero and a negative count.
TEST(ViewLayout, CountsOtherThanOneFourNineSixteenAreRefused)
{
    for (int nCount : {0, 2, 3, 6, 12, 15, 18, 24, -1})
    {
        // Arbitrary marks: a refused call must leave the caller's page as it was.
        Page page = {42, 43};
        EXPECT_FALSE(ViewLayout::WindowedPage(nCount, 10, &page)) << nCount;
        EXPECT_EQ(42, page.nFirst);
        EXPECT_EQ(43, page.nSelected);
        EXPECT_EQ(-1, ViewLayout::FullScreenFirst(nCount, 10)) << nCount;
        EXPECT_TRUE(ViewLayout::WindowedRect(nCount, 0).IsRectEmpty()) << nCount;
        EXPECT_TRUE(ViewLayout::FullScreenRect(nCount, 0).IsRectEmpty()) << nCount;
    }
    Page page = {};
    // With an accepted count, panes just outside 0 to 15 are refused as well.
    EXPECT_FALSE(ViewLayout::WindowedPage(4, 16, &page));
    EXPECT_FALSE(ViewLayout::WindowedPage(4, -1, &page));
    EXPECT_EQ(-1, ViewLayout::FullScreenFirst(4, 16));
}

// Places run left to right, then down. For four panes a cell is 320 by 240 with a gap of 2, so
// place 1 begins at 24 + 320 + 2 = 346 and place 3 also moves down to 50 + 240 + 2 = 292. Nine
// panes use a gap of 3. A place outside the grid gives the empty rectangle.
TEST(ViewLayout, WindowedRectangles)
{
    struct Case
    {
        int nCount;
        int nSlot;
        CRect rect;
    };
    const Case cases[] = {
        {1, 0, CRect(24, 50, 664, 530)},
        {4, 0, CRect(24, 50, 344, 290)},
        {4, 1, CRect(346, 50, 666, 290)},
        {4, 3, CRect(346, 292, 666, 532)},
        {9, 0, CRect(24, 50, 235, 208)},
        {9, 4, CRect(238, 211, 449, 369)},
        {9, 8, CRect(452, 372, 663, 530)},
        {16, 0, CRect(24, 50, 182, 168)},
        {16, 5, CRect(184, 170, 342, 288)},
        {16, 15, CRect(504, 410, 662, 528)},
        {4, 4, CRect(0, 0, 0, 0)},   // past the grid
        {9, -1, CRect(0, 0, 0, 0)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.rect, ViewLayout::WindowedRect(c.nCount, c.nSlot)) << c.nCount << " panes, place " << c.nSlot;
}

// Full-screen grids are laid out on 1024 by 768 with their own cell sizes and margins. For sixteen
// panes the step is 248 by 186, which puts place 15 at 6 + 3 * 248 = 750 and 4 + 3 * 186 = 562.
TEST(ViewLayout, FullScreenRectanglesAndFirstPanes)
{
    struct RectCase
    {
        int nCount;
        int nSlot;
        CRect rect;
    };
    const RectCase rects[] = {
        {1, 0, CRect(0, 0, 1024, 768)},
        {4, 0, CRect(30, 20, 510, 380)},
        {4, 3, CRect(512, 384, 992, 744)},
        {9, 0, CRect(27, 19, 347, 259)},
        {9, 5, CRect(671, 261, 991, 501)},
        {9, 8, CRect(671, 503, 991, 743)},
        {16, 0, CRect(6, 4, 252, 188)},
        {16, 15, CRect(750, 562, 996, 746)},
    };
    for (const RectCase& c : rects)
        EXPECT_EQ(c.rect, ViewLayout::FullScreenRect(c.nCount, c.nSlot)) << c.nCount << " panes, place " << c.nSlot;

    struct FirstCase
    {
        int nCount;
        int nPane;
        int nFirst;
    };
    // Unlike the windowed page, the last page isn't pulled back: pane 15 with nine panes gives 9
    // here and 7 there, so the places after pane 15 have no pane.
    const FirstCase firsts[] = {
        {1, 7, 7}, {4, 0, 0}, {4, 7, 4}, {4, 15, 12}, {9, 8, 0}, {9, 9, 9}, {9, 15, 9}, {16, 15, 0},
    };
    for (const FirstCase& c : firsts)
        EXPECT_EQ(c.nFirst, ViewLayout::FullScreenFirst(c.nCount, c.nPane)) << c.nCount << " panes, pane " << c.nPane;
}

// The arguments are the first pane shown and the count. Their sum wraps at 16: 12 + 4 gives 0, and
// so does 7 + 9, the pulled-back page of nine. A layout with no next page, or an unknown count,
// gives -1.
TEST(ViewLayout, NextPageWrapsAndSixteenPanesHaveNone)
{
    EXPECT_EQ(4, ViewLayout::NextPagePane(0, 4));
    EXPECT_EQ(0, ViewLayout::NextPagePane(12, 4));
    EXPECT_EQ(0, ViewLayout::NextPagePane(7, 9));
    EXPECT_EQ(9, ViewLayout::NextPagePane(0, 9));
    EXPECT_EQ(0, ViewLayout::NextPagePane(15, 1));
    EXPECT_EQ(-1, ViewLayout::NextPagePane(0, 16));
    EXPECT_EQ(-1, ViewLayout::NextPagePane(0, 6));
}

// The first three numbers are added and the sum picks the layout: up to 4 gives four panes, 5 to 9
// nine, and 10 or more sixteen. The result is 0, meaning leave the layout alone, when the current
// one is already that large. So 2 + 2 + 1 = 5 with four shown gives 9, while 3 with nine shown
// gives 0.
TEST(ViewLayout, LayoutForCountGrowsOnly)
{
    struct Case
    {
        int nNew;
        int nSelected;
        int nBusy;
        int nCurrent;
        int nLayout;
    };
    const Case cases[] = {
        {1, 0, 0, 1, 4},     // n 1
        {1, 0, 0, 4, 0},     // already four
        {4, 0, 0, 1, 4},     // n 4
        {5, 0, 0, 1, 9},     // n 5
        {2, 2, 1, 4, 9},     // n 5 with the selection and a busy pane
        {9, 0, 0, 9, 0},     // n 9, nine already
        {9, 0, 0, 16, 0},    // never shrinks
        {10, 0, 0, 9, 16},
        {16, 0, 0, 4, 16},
        {16, 15, 16, 1, 16},   // n >= 17
        {16, 15, 16, 16, 0},
        {3, 0, 0, 9, 0},     // n < 5 with nine shown: nothing
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.nLayout, ViewLayout::LayoutForCount(c.nNew, c.nSelected, c.nBusy, c.nCurrent))
            << c.nNew << " + " << c.nSelected << " + " << c.nBusy << " with " << c.nCurrent;
}

// A pair needs digits on both sides of exactly one slash, with nothing else around them, not even
// a blank.
TEST(ViewLayout, SwitchPairFromTheExtraText)
{
    struct Case
    {
        const char* pszExtra;
        bool bFound;
        int nA;
        int nB;
    };
    const Case cases[] = {
        {"3/5", true, 3, 5},
        {"12/0", true, 12, 0},
        {"3/", false, 0, 0},
        {"/5", false, 0, 0},
        {"", false, 0, 0},
        {"35", false, 0, 0},
        {"3/5/7", false, 0, 0},
        {"a/b", false, 0, 0},
        {" 3/5", false, 0, 0},
        {"1234567890/1", false, 0, 0},   // too long for an int
    };
    for (const Case& c : cases)
    {
        int nA = -1;
        int nB = -1;
        EXPECT_EQ(c.bFound, ViewLayout::ParseSwitchPair(c.pszExtra, &nA, &nB)) << c.pszExtra;
        // The numbers are compared for accepted texts only; what a refusal leaves in nA and nB
        // isn't pinned here.
        if (c.bFound)
        {
            EXPECT_EQ(c.nA, nA) << c.pszExtra;
            EXPECT_EQ(c.nB, nB) << c.pszExtra;
        }
    }
    // A null text must be refused before either output pointer is used, since those are null too.
    EXPECT_FALSE(ViewLayout::ParseSwitchPair(nullptr, nullptr, nullptr));
}
