// The main view's channel and group buttons in its test frame: the control bar's refresh
// hands the group buttons to the view's group button handler, so one refresh decides them
// whichever path asks (selection, session open or stop, the option sheet).

#include "CPellisarView.h"

#include "CViewControlBar.h"
#include "FakeViewPanes.h"
#include "OptionSettings.h"
#include "ResourceIds.h"
#include "ResourceLibrary.h"
#include "ScriptedMessageBoxes.h"
#include "TempFolder.h"
#include "TestViewApplication.h"
#include "ViewFakes.h"
#include "ViewTestFrame.h"

#include <gtest/gtest.h>

#include <string>

using namespace ViewTests;

namespace
{
class PellisarViewButtonsTest : public ::testing::Test
{
protected:
    PellisarViewButtonsTest() : m_app(TestName().c_str()), m_frame(m_app, &m_panes, m_workers, m_socket)
    {
        DeleteRegistryKey();
        ::SetEnvironmentVariableA("VASKMORE_LOG", m_folder.PathOf("vaskmore.log").c_str());
    }
    ~PellisarViewButtonsTest() override
    {
        m_frame.Destroy();
        ::SetEnvironmentVariableA("VASKMORE_LOG", NULL);
        DeleteRegistryKey();
    }

    static std::string TestName()
    {
        return std::string("ViewButtons.") + ::testing::UnitTest::GetInstance()->current_test_info()->name();
    }

    CPellisarView& View() { return *m_frame.View(); }
    bool Enabled(int nId) { return View().GetDlgItem(nId)->IsWindowEnabled() != FALSE; }
    std::string Tip(int nId)
    {
        CString strTip;
        View().GetControlBar().GetToolTips().GetText(strTip, View().GetDlgItem(nId));
        return strTip.GetString();
    }

    // Pane 0 live and connected, its recorder reporting channels 1 and 3.
    void ConnectLivePane()
    {
        m_panes[0].bConnected = TRUE;
        m_panes[0].nMode = 1;
        m_panes[0].state.dwChannelMask = 0x5;
    }

    TestSupport::ResourceLibrary m_resources;
    TestSupport::ScriptedMessageBoxes m_boxes;
    FileTestSupport::TempFolder m_folder;
    TestViewApplication m_app;
    FakeViewPanes m_panes;
    FakeWorkerFactory m_workers;
    FakeGroupSocket m_socket;
    ViewTestFrame m_frame;
};

TEST_F(PellisarViewButtonsTest, WithoutGroupButtonsTheSelectedLiveSitesChannelsAreEnabled)
{
    ConnectLivePane();
    ASSERT_TRUE(m_frame.Create());
    View().SelectPane(0, 0);
    for (int n = 0; n < 16; ++n)
        EXPECT_EQ(n == 0 || n == 2, Enabled(IDC_VIEW_CHANNEL_1 + n)) << "channel button " << n;
    EXPECT_EQ("Channel  1", Tip(IDC_VIEW_CHANNEL_1));
}

TEST_F(PellisarViewButtonsTest, WithGroupButtonsTheGroupHandlerDecidesAndNoGroupLeavesAllSixteenOff)
{
    m_app.WriteProfileInt(OptionSettings::kSection, "UsingGroupBtn", 1);
    ConnectLivePane();
    ASSERT_TRUE(m_frame.Create());
    ASSERT_TRUE(View().GetOptions().bUsingGroupButtons);
    View().SelectPane(0, 0);
    // The view has no groups: the live site's channels do not show through the group buttons.
    for (int n = 0; n < 16; ++n)
    {
        EXPECT_FALSE(Enabled(IDC_VIEW_CHANNEL_1 + n)) << "group button " << n;
        EXPECT_EQ("", Tip(IDC_VIEW_CHANNEL_1 + n)) << "group button " << n;
    }
    EXPECT_TRUE(Enabled(IDC_VIEW_CHANNELS_LOW));
    EXPECT_TRUE(Enabled(IDC_VIEW_CHANNELS_HIGH));
}
}
