// The view's own sixteen sites as its handlers ask them (CViewSiteSet over CClientSite): the
// open kind with its previous value, the return to live, the real-time flags, the alarm a
// sensor event raises, the skip number, and a local file's length and position for the
// sliders.

#include "CViewSiteSet.h"

#include "AppImageSet.h"
#include "CClientSite.h"
#include "CPellisarView.h"
#include "OptionSettings.h"
#include "PaneTestSupport.h"
#include "ScriptedMessageBoxes.h"
#include "SessionRecord.h"
#include "SiteFakes.h"
#include "SiteFlags.h"
#include "SiteMessages.h"
#include "TempFolder.h"
#include "TestData.h"
#include "TestViewApplication.h"
#include "ResourceLibrary.h"
#include "ViewFakes.h"
#include "ViewTestFrame.h"

#include <gtest/gtest.h>

#include <string>

using namespace ViewTests;

namespace
{
// The fixture creates a view in a test frame and takes the site set from the view's own
// GetPanes(), so the tests call the object the view itself uses. All sixteen sites are given the
// same option record and the same prompt object, both members of the fixture.
class ViewSiteSet : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Deleted here as well as in TearDown, so that settings left by a run that ended early
        // can't reach this one.
        m_app.DeleteProfile();
        m_app.m_pImages = &m_images;
        ASSERT_TRUE(m_folder.IsValid());
        ASSERT_TRUE(m_frame.Create());
        // The cast is to a reference: panes of another type throw std::bad_cast here instead of
        // leaving a null pointer for the tests to use.
        m_pSites = &dynamic_cast<CViewSiteSet&>(m_frame.View()->GetPanes());
        m_siteOptions.nBufferTime = 1;
        m_siteOptions.nReconnectInterval = 0;
        for (int nPane = 0; nPane < 16; ++nPane)
        {
            m_pSites->Site(nPane).SetOperatorPrompts(&m_prompts);
            m_pSites->Site(nPane).SetOptions(&m_siteOptions);
        }
    }
    void TearDown() override
    {
        // TearDown also runs when an assertion in SetUp failed, for example before the frame was
        // created, hence the null check.
        if (m_frame.View() != nullptr)
            m_frame.View()->StopAll();
        // The sites were given the addresses of m_prompts and m_siteOptions, which are declared
        // after m_frame and so are destructed before it. Stopping the sessions and destroying the
        // frame here happens while both still exist.
        m_frame.Destroy();
        m_app.m_pImages = NULL;
        m_app.DeleteProfile();
    }

    // A local copy of a recorded stream file, opened in a pane as the view opens a dropped one.
    BOOL OpenLocalFile(int nPane, const char* pszName)
    {
        // The ASSERT macros need a void function, so a failed read or write is only recorded here
        // and the open is still tried; callers assert on the returned value.
        const std::string content = TestSupport::ReadDataFile(std::string("Ostrevane/yrb/") + pszName);
        EXPECT_FALSE(content.empty()) << pszName;
        EXPECT_TRUE(m_folder.WriteFile(pszName, content));
        SessionRecord record;
        record.mode = SESSION_LOCAL_FILE;
        // For a local file the server field carries the file's path.
        record.server = m_folder.PathOf(pszName).c_str();
        record.pane = static_cast<DWORD>(nPane);
        return m_pSites->OpenSession(nPane, record, OPEN_KIND_PLAIN);
    }

    TestSupport::ResourceLibrary m_resources;
    TestSupport::ScriptedMessageBoxes m_boxes;
    FileTestSupport::TempFolder m_folder;
    AppImageSet m_images = {};
    TestViewApplication m_app{"ViewSiteSet"};
    FakeWorkerFactory m_workers;
    FakeGroupSocket m_socket;
    // Built from m_app, m_workers and m_socket, so it has to stay declared after them.
    ViewTestFrame m_frame{m_app, nullptr, m_workers, m_socket};
    CViewSiteSet* m_pSites = nullptr;
    SessionTest::ScriptedPrompts m_prompts;
    OptionSettings m_siteOptions;
};

TEST_F(ViewSiteSet, OpenKindKeepsItsPreviousValueAndLeavingTheAllPanesDisplayGoesBackToLive)
{
    CClientSite& site = m_pSites->Site(6);
    m_pSites->SetOpenKind(6, OPEN_KIND_ALL_PANES);
    EXPECT_EQ(OPEN_KIND_ALL_PANES, m_pSites->GetOpenKind(6));
    EXPECT_EQ(OPEN_KIND_PLAIN, site.Session().PreviousOpenKind());
    // Each set moves the current kind into the previous one: plain, then all panes, then quiet
    // leaves all panes as the previous kind.
    m_pSites->SetOpenKind(6, OPEN_KIND_ALL_PANES_QUIET);
    EXPECT_EQ(OPEN_KIND_ALL_PANES, site.Session().PreviousOpenKind());

    // A recorded file was shown over all panes; leaving Panorama makes the record live again.
    ASSERT_TRUE(OpenLocalFile(6, "recorded.yrb"));
    // OpenLocalFile opened the pane as plain, so the kind is set again to give ResetToLive
    // something to undo.
    m_pSites->SetOpenKind(6, OPEN_KIND_ALL_PANES);
    // The stop keeps the session record: its mode is still the local file afterwards, which is the
    // state ResetToLive starts from.
    m_pSites->StopSession(6, TRUE, FALSE, TRUE);
    ASSERT_EQ(static_cast<DWORD>(SESSION_LOCAL_FILE), m_pSites->GetSessionRecord(6).mode);
    m_pSites->ResetToLive(6);
    EXPECT_EQ(static_cast<DWORD>(SESSION_LIVE), m_pSites->GetSessionRecord(6).mode);
    EXPECT_EQ(OPEN_KIND_PLAIN, m_pSites->GetOpenKind(6));
    EXPECT_EQ(m_pSites->GetSessionRecord(6).server, site.Session().Record().server) << "only the mode changes";
}

TEST_F(ViewSiteSet, ALocalFileGivesTheSlidersItsLengthPositionAndSkipNumber)
{
    EXPECT_EQ(0, m_pSites->GetLength(3)) << "an idle site has no length";
    ASSERT_TRUE(OpenLocalFile(3, "recorded.yrb"));
    EXPECT_EQ(320, m_pSites->GetLength(3)) << "the length the file's stream header holds";
    EXPECT_EQ(static_cast<int>(m_pSites->Site(3).Commands().GetPosition()), m_pSites->GetPosition(3));
    m_pSites->SetSkipNumber(3, 6);
    EXPECT_EQ(6, m_pSites->GetSpeed(3));
    // Going from 6 back to 0 shows that the skip number can be cleared, with the pump still in
    // play mode.
    m_pSites->SetSkipNumber(3, 0);
    EXPECT_EQ(0, m_pSites->GetSpeed(3));
    EXPECT_EQ(static_cast<DWORD>(PUMP_PLAY), m_pSites->GetPumpMode(3));

    // The real-time display follows the site's own flag; clearing leaves the stream running.
    ASSERT_FALSE(m_pSites->IsRealTime(3));
    // The toggle proves something only from a known start, so the flag is asserted to be off
    // first.
    m_pSites->ToggleRealTime(3);
    EXPECT_TRUE(m_pSites->IsRealTime(3));
    m_pSites->ClearRealTimeFlags(3);
    EXPECT_FALSE(m_pSites->IsRealTime(3));
    EXPECT_TRUE(m_pSites->IsConnected(3));
    m_pSites->StopSession(3, TRUE, FALSE, TRUE);
    EXPECT_EQ(0, m_pSites->GetLength(3)) << "the length goes with the session";
}

TEST_F(ViewSiteSet, ASensorEventRaisesThePanesAlarmAndTheStopEndsIt)
{
    ASSERT_TRUE(OpenLocalFile(9, "recorded.yrb"));
    ASSERT_EQ(0, m_pSites->GetAlarmCount());
    m_pSites->RaiseAlarm(9, 30);
    EXPECT_TRUE(m_pSites->IsAlarmActive(9));
    // The neighbouring pane stays quiet: the alarm belongs to pane 9 alone, and the count of 1
    // agrees.
    EXPECT_FALSE(m_pSites->IsAlarmActive(8));
    EXPECT_EQ(1, m_pSites->GetAlarmCount());
    // No separate call clears the alarm; stopping the session takes the count from 1 back to 0.
    m_pSites->StopSession(9, TRUE, FALSE, TRUE);
    EXPECT_FALSE(m_pSites->IsAlarmActive(9));
    EXPECT_EQ(0, m_pSites->GetAlarmCount());
}
}
