// The program's host of the Option sheet: what it answers for the application and where its
// posts go, and the main view's Configure running the real sheet with it: the event page's
// list button reaches the view's event thread through the frame's view link, and after OK the
// view's options hold what the pages wrote.

// The view's command ids come before the resource ids, whose macros share some names.
#include "ViewCommandIds.h"

#include "CProgramOptionSheetHost.h"

#include "CPellisarView.h"
#include "CUserManager.h"
#include "CPellisarViewLink.h"
#include "ModalDriver.h"
#include "OptionSettings.h"
#include "ResourceIds.h"
#include "ResourceLibrary.h"
#include "ScriptedMessageBoxes.h"
#include "TempFolder.h"
#include "TestViewApplication.h"
#include "ViewFakes.h"
#include "ViewMessages.h"
#include "ViewTestFrame.h"

#include <gtest/gtest.h>

#include <commctrl.h>

#include <memory>
#include <vector>

using namespace ViewTests;
using TestSupport::ModalDriver;

namespace
{
struct Post
{
    UINT nMessage;
    WPARAM wParam;
    LPARAM lParam;
};

TEST(ProgramOptionSheetHost, AnswersForTheApplicationAndPostsThroughItsPoster)
{
    TestViewApplication app("ProgramOptionSheetHost");
    CUserManager users;
    std::vector<Post> posts;
    BOOL bPosterWorks = TRUE;
    CProgramOptionSheetHost host(app, users, [&](UINT nMessage, WPARAM wParam, LPARAM lParam) {
        posts.push_back({nMessage, wParam, lParam});
        return bPosterWorks;
    });
    EXPECT_EQ(&users, &host.GetUsers());
    for (BOOL bWin2000 : {TRUE, FALSE})
    {
        app.m_bWinNT = bWin2000;   // the test application answers both flags with it
        EXPECT_EQ(bWin2000, host.IsWin2000());
    }
    EXPECT_TRUE(host.PostToEventThread(WM_EVT_SHOW, 1, 7));
    bPosterWorks = FALSE;
    EXPECT_FALSE(host.PostToEventThread(WM_EVT_SAVELOG, 0, 0));
    ASSERT_EQ(2u, posts.size());
    EXPECT_EQ(static_cast<UINT>(WM_EVT_SHOW), posts[0].nMessage);
    EXPECT_EQ(1u, posts[0].wParam);
    EXPECT_EQ(7, posts[0].lParam);
    EXPECT_EQ(static_cast<UINT>(WM_EVT_SAVELOG), posts[1].nMessage);

    CProgramOptionSheetHost noPoster(app, users, nullptr);
    EXPECT_FALSE(noPoster.PostToEventThread(WM_EVT_SHOW, 1, 0));
}

// The test application with the program's host, whose posts go through the view link of
// the view it is given, as the program's go through its frame's.
class HostingApplication : public TestViewApplication
{
public:
    explicit HostingApplication(const char* pszName)
        : TestViewApplication(pszName),
          m_host(*this, m_users, [this](UINT nMessage, WPARAM wParam, LPARAM lParam) {
              return m_pLink != nullptr && m_pLink->PostToEventThread(nMessage, wParam, lParam);
          })
    {
    }
    IOptionSheetHost* GetOptionSheetHost() override { return &m_host; }

    CUserManager m_users;
    std::unique_ptr<CPellisarViewLink> m_pLink;

private:
    CProgramOptionSheetHost m_host;
};

TEST(ProgramOptionSheetHost, TheViewsConfigureRunsTheRealSheetWithIt)
{
    TestSupport::ResourceLibrary resources;
    TestSupport::ScriptedMessageBoxes boxes;
    FileTestSupport::TempFolder folder;
    ASSERT_TRUE(folder.IsValid());
    DeleteRegistryKey("ProgramOptionSheetHost.View");
    HostingApplication app("ProgramOptionSheetHost.View");
    app.m_LogFile.SetLogFolder(folder.Path().c_str());
    app.WriteProfileInt(OptionSettings::kSection, "SaveLogFileInterval", 3);
    app.WriteProfileInt(OptionSettings::kSection, "MonitorTime", 3);
    FakeViewPanes panes;
    FakeWorkerFactory workers;
    FakeGroupSocket socket;
    {
        ViewTestFrame frame(app, &panes, workers, socket);
        ASSERT_TRUE(frame.Create());
        CPellisarView& view = *frame.View();
        app.m_pLink = std::make_unique<CPellisarViewLink>(&view);
        ASSERT_EQ(3, view.GetOptions().nSaveLogFileInterval);
        const int nShowsBefore = workers.m_log.nShowPosts;
        const int nSaveLogsBefore = workers.m_log.nSaveLogPosts;

        ModalDriver driver;
        driver.SelectPage(3)
            .Click(IDC_EVENT_SHOW_LIST)
            .SetText(IDC_EVENT_SAVE_LOG_DAYS, "5")
            .SetText(IDC_EVENT_MONITOR_TIME, "9")
            .Screenshot("view-configure-event-page")
            .Do([](HWND hSheet) { ::SendMessageA(hSheet, PSM_PRESSBUTTON, PSBTN_OK, 0); });
        view.SendMessage(WM_COMMAND, MAKEWPARAM(ID_VIEW_CONFIGURE, BN_CLICKED), 0);
        EXPECT_TRUE(driver.SawWindow());
        EXPECT_TRUE(driver.RanAllSteps());

        EXPECT_EQ(nShowsBefore + 1, workers.m_log.nShowPosts.load()) << "the list button reached the event thread";
        EXPECT_EQ(nSaveLogsBefore + 1, workers.m_log.nSaveLogPosts.load()) << "the longer interval was told";
        EXPECT_EQ(5, view.GetOptions().nSaveLogFileInterval);
        EXPECT_EQ(9, view.GetOptions().nMonitorTime);
        EXPECT_EQ(9u, app.GetProfileInt(OptionSettings::kSection, "MonitorTime", 0));
        EXPECT_EQ(0u, boxes.Count());
        app.m_pLink.reset();
        frame.Destroy();
    }
    DeleteRegistryKey("ProgramOptionSheetHost.View");
}
}
