// The update handlers' states over a table of situations, read through a recording CCmdUI.

#include "CCmdUI.h"
#include "CViewCommandState.h"
#include "OptionSettings.h"
#include "ViewCommandIds.h"
#include "ViewHandlerFakes.h"

#include <gtest/gtest.h>

using namespace ViewTests;

namespace
{
// Runs the update handlers of CViewCommandState against a fake view, fake sites and plain options,
// and compares the enabled and checked states with expected numbers. RecordingCmdUI stands in for
// the menu item or button: OnUpdate gets it with a command ID and calls back into Enable and
// SetCheck, and the two fields keep what was passed. The first test builds fresh fakes for each
// row of its table, so nothing carries over between situations. The second keeps one set and
// changes just the full-screen flag.
class RecordingCmdUI : public CCmdUI
{
public:
    explicit RecordingCmdUI(UINT nId) { m_nID = nId; }
    // Folds a non-zero BOOL to 1, so the result compares with the table's 1/0 and -1 stays
    // reserved for a handler that never called Enable.
    void Enable(BOOL bOn) override { m_nEnabled = bOn ? 1 : 0; }
    void SetCheck(int nCheck) override { m_nChecked = nCheck; }

    int m_nEnabled = -1;   // -1: not set
    int m_nChecked = -1;
};

enum SiteState
{
    IDLE,
    ACTIVE,
    BUSY,
    DIALLING,
};

struct Situation
{
    const char* pszName;
    SiteState state;
    BOOL bFullScreen;
    BOOL bDirectDraw;
    BOOL bPanorama;
    DWORD dwPump;
    BOOL bRealTime;
    BOOL bPicture;
    // Expected enabled (1/0) of 57601, 32784, 32798, 32800, 32811, 33000-33009, 33010/33011;
    // checked of 32784 and 32811.
    int nOpen, nFull, nTop, nOne, nRealTime, nMenu, nPicture;
    int nFullChecked, nRealTimeChecked;
};

// Compare rows that differ in one input to see its effect. "active" and "no DirectDraw" differ in
// bDirectDraw alone, which takes nOne from 1 to 0. "real time" and "Panorama" differ in bPanorama
// alone: nRealTime and nPicture drop to 0 while nRealTimeChecked stays 1. "idle full" keeps nFull
// at 1 without a session, where plain "idle" has 0.
const Situation kSituations[] = {
    // name            state     full   dd     pano   pump real  pic    open full top one  rt menu pic  fc rc
    {"idle",           IDLE,     FALSE, TRUE,  FALSE, 0,   FALSE, FALSE, 1,   0,   0,  0,   0, 1,   0,   0, 0},
    {"active",         ACTIVE,   FALSE, TRUE,  FALSE, 0,   FALSE, FALSE, 0,   1,   1,  1,   0, 1,   0,   0, 0},
    {"busy",           BUSY,     FALSE, TRUE,  FALSE, 0,   FALSE, FALSE, 0,   0,   0,  0,   0, 1,   0,   0, 0},
    {"dialling",       DIALLING, FALSE, TRUE,  FALSE, 0,   FALSE, FALSE, 0,   0,   0,  0,   0, 1,   0,   0, 0},
    {"full screen",    ACTIVE,   TRUE,  TRUE,  FALSE, 0,   FALSE, FALSE, 0,   1,   0,  1,   0, 1,   0,   1, 0},
    {"idle full",      IDLE,     TRUE,  TRUE,  FALSE, 0,   FALSE, FALSE, 1,   1,   0,  0,   0, 1,   0,   1, 0},
    {"no DirectDraw",  ACTIVE,   FALSE, FALSE, FALSE, 0,   FALSE, FALSE, 0,   1,   1,  0,   0, 1,   0,   0, 0},
    {"playing",        ACTIVE,   FALSE, TRUE,  FALSE, 13,  FALSE, TRUE,  0,   1,   1,  1,   1, 1,   1,   0, 0},
    {"real time",      ACTIVE,   FALSE, TRUE,  FALSE, 13,  TRUE,  TRUE,  0,   1,   1,  1,   1, 1,   1,   0, 1},
    {"Panorama",       ACTIVE,   FALSE, TRUE,  TRUE,  13,  TRUE,  TRUE,  0,   1,   1,  1,   0, 1,   0,   0, 1},
    {"stepped",        ACTIVE,   FALSE, TRUE,  FALSE, 17,  FALSE, FALSE, 0,   1,   1,  1,   0, 1,   1,   0, 0},
    {"picture",        ACTIVE,   FALSE, TRUE,  FALSE, 0,   FALSE, TRUE,  0,   1,   1,  1,   0, 1,   1,   0, 0},
};

TEST(ViewCommandState, EnabledAndCheckedOverTheSituations)
{
    for (const Situation& s : kSituations)
    {
        FakeViewHost view;
        FakeSites sites;
        OptionSettings options;
        // Must be the index of the site filled in below, as the handlers are asked about the
        // selected pane.
        view.m_nSelected = 3;
        view.m_bFullScreen = s.bFullScreen;
        options.bPanorama = s.bPanorama;
        FakeSites::Site& site = sites[3];
        site.bConnected = s.state == ACTIVE;
        // A dialling site is busy as well, so DIALLING sets both flags, BUSY sets one, and IDLE
        // leaves all three clear.
        site.bBusy = s.state == BUSY || s.state == DIALLING;
        site.bDialling = s.state == DIALLING;
        site.dwPump = s.dwPump;
        site.bRealTime = s.bRealTime;
        site.bPicture = s.bPicture;
        CViewCommandState state(view, sites, options);
        state.SetDirectDraw(s.bDirectDraw);

        // Returns the recorder by value, so the enabled and checked states can both be read from a
        // single OnUpdate call. The handler must also return true, meaning that it knows the ID.
        auto update = [&](UINT nId) {
            RecordingCmdUI ui(nId);
            EXPECT_TRUE(state.OnUpdate(&ui)) << s.pszName << " " << nId;
            return ui;
        };
        EXPECT_EQ(s.nOpen, update(ID_VIEW_FILE_OPEN_MENU).m_nEnabled) << s.pszName;
        const RecordingCmdUI full = update(ID_VIEW_TOGGLE_FULL_SCREEN);
        EXPECT_EQ(s.nFull, full.m_nEnabled) << s.pszName;
        EXPECT_EQ(s.nFullChecked, full.m_nChecked) << s.pszName;
        EXPECT_EQ(s.nTop, update(ID_VIEW_VIDEO_TO_TOP).m_nEnabled) << s.pszName;
        EXPECT_EQ(s.nOne, update(ID_VIEW_FULL_LAYOUT_FIRST).m_nEnabled) << s.pszName;
        const RecordingCmdUI realTime = update(ID_VIEW_REAL_TIME);
        EXPECT_EQ(s.nRealTime, realTime.m_nEnabled) << s.pszName;
        EXPECT_EQ(s.nRealTimeChecked, realTime.m_nChecked) << s.pszName;
        // These ten IDs share one expected value; 33010 and 33011 follow nPicture instead.
        for (UINT nId = 33000; nId <= 33009; ++nId)
            EXPECT_EQ(s.nMenu, update(nId).m_nEnabled) << s.pszName << " " << nId;
        EXPECT_EQ(s.nPicture, update(ID_VIEW_MENU_PRINT).m_nEnabled) << s.pszName;
        EXPECT_EQ(s.nPicture, update(ID_VIEW_MENU_SNAPSHOT).m_nEnabled) << s.pszName;
    }
}

TEST(ViewCommandState, OtherFullScreenLayoutsAreOfferedInFullScreenOnlyWhenLaidOut)
{
    // id: the count it asks for; only 4, 9 and 16 panes are laid out.
    const struct
    {
        UINT nId;
        int nEnabledInFullScreen;
    } cases[] = {{32801, 1}, {32802, 0}, {32803, 1}, {32804, 1}, {32805, 0},
                 {32806, 1}, {32807, 0}, {32808, 1}, {32809, 0}};
    FakeViewHost view;
    FakeSites sites;
    OptionSettings options;
    CViewCommandState state(view, sites, options);
    // The same state object answers both passes, so the flag has to be read at each update and not
    // kept from construction. The test connects no site, so these layouts do not depend on a
    // session.
    for (BOOL bFullScreen : {FALSE, TRUE})
    {
        view.m_bFullScreen = bFullScreen;
        for (const auto& c : cases)
        {
            RecordingCmdUI ui(c.nId);
            EXPECT_TRUE(state.OnUpdate(&ui)) << c.nId;
            EXPECT_EQ(bFullScreen ? c.nEnabledInFullScreen : 0, ui.m_nEnabled)
                << c.nId << (bFullScreen ? " in full screen" : " windowed");
        }
    }
}
}
