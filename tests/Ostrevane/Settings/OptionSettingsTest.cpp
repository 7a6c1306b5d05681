/*
 * Checks how stored options travel from the registry profile into the plain members of
 * OptionSettings, and how two of them decide which panes get sound. The tests write values with
 * the reg tool or WriteProfileInt, read them through Load or a Read function with the same m_app,
 * and compare. A member keeps what the last read gave it, so a change in the registry shows only
 * after another read. The profile outlives a test, which is why the fixture deletes it on both
 * sides. For the audio tests RecordingSites notes what RouteAllPanes told each pane.
 */
#include "OptionSettings.h"

#include "ChildProcess.h"
#include "IViewSites.h"
#include "TestViewApplication.h"
#include "ViewAudioRouting.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {
class OptionSettingsTest : public ::testing::Test
{
protected:
    // Deleting before as well as after keeps the leftovers of an aborted run from hiding the
    // defaults.
    void SetUp() override { m_app.DeleteProfile(); }
    void TearDown() override { m_app.DeleteProfile(); }

    // Sets a value the way an administrator would, with the system's `reg` tool.
    void RegAdd(const char* name, const char* type, const std::string& data)
    {
        // The data is quoted so that a value with a space, such as WINE virtmodem, stays one
        // argument. /f overwrites without a prompt, which the second write of BufTime needs. A
        // failed ASSERT leaves only this helper; the calling test goes on.
        const std::string command =
            "reg add \"" + m_app.OptionsKey() + "\" /v \"" + name + "\" /t " + type + " /d \"" + data + "\" /f";
        ASSERT_EQ(0u, TestSupport::RunAndWait(command, true)) << command;
    }

    ViewTests::TestViewApplication m_app{"Options"};
};

// One row of the defaults table. The member pointer lets a single loop check many int members; the
// name serves only as the failure text.
struct IntMember
{
    const char* name;
    int OptionSettings::*member;
    int value;
};

// Sixteen panes that remember what they were told last.
class RecordingSites : public IViewSites
{
public:
    // Starting at UNTOLD separates a pane that was never addressed from one that was muted. The
    // at() calls below throw for a pane number outside the vector, which fails the test.
    RecordingSites()
        : m_state(kPaneCount, UNTOLD)
    {}
    BOOL IsConnected(int) const override { return TRUE; }
    void RouteAudio(int nPane) override { m_state.at(nPane) = ROUTED; }
    void MuteAudio(int nPane) override { m_state.at(nPane) = MUTED; }

    enum State
    {
        UNTOLD,
        ROUTED,
        MUTED
    };
    std::vector<State> m_state;
};
} // namespace

TEST_F(OptionSettingsTest, EmptyProfileGivesTheLoaderDefaults)
{
    OptionSettings options;
    // Load gets an object that is already filled: 77 must survive, because SensorTime is not read
    // in the default mode 1001, while the 5 must go back to 0.
    options.nSensorTime = 77;
    options.nCleared = 5;
    options.Load(m_app);
    const IntMember expected[] = {
        {"Receive TimeOut", &OptionSettings::nReceiveTimeOut, 5},
        {"Reconnect Interval", &OptionSettings::nReconnectInterval, 3},
        {"Eternity", &OptionSettings::bReconnectAlways, 0},
        {"BufTime", &OptionSettings::nBufferTime, 4},
        {"ShowLastFrame", &OptionSettings::bShowLastFrame, 0},
        {"PrintHQ", &OptionSettings::bPrintHighQuality, 0},
        {"AllAudio", &OptionSettings::bAllAudio, 0},
        {"DisableAudio", &OptionSettings::bDisableAudio, 0},
        {"SensorMode", &OptionSettings::nSensorMode, 1001},
        {"SensorTime (not read)", &OptionSettings::nSensorTime, 77},
        {"SoundEvent", &OptionSettings::bSoundEvent, 0},
        {"RemoteEvent", &OptionSettings::bRemoteEvent, 1},
        {"RebootEvent", &OptionSettings::bRebootEvent, 1},
        {"SensorEvent", &OptionSettings::bSensorEvent, 1},
        {"GeneralEvent", &OptionSettings::bGeneralEvent, 1},
        {"SensorAutoConnect", &OptionSettings::bSensorAutoConnect, 1},
        {"RemoteMonitor", &OptionSettings::bRemoteMonitor, 0},
        {"MonitorTime", &OptionSettings::nMonitorTime, 3},
        {"RemoteFullSwitch", &OptionSettings::bRemoteFullSwitch, 1},
        {"VideoLossEvent", &OptionSettings::bVideoLossEvent, 1},
        {"SaveLogFileInterval", &OptionSettings::nSaveLogFileInterval, 3},
        {"ApproximateChannel", &OptionSettings::nApproximateChannel, 0},
        {"ShowServerCaption", &OptionSettings::bShowServerCaption, 1},
        {"ShowChannelCaption", &OptionSettings::bShowChannelCaption, 1},
        {"ShowStatusCaption", &OptionSettings::bShowStatusCaption, 1},
        {"ShowTimeCaption", &OptionSettings::bShowTimeCaption, 1},
        {"(cleared)", &OptionSettings::nCleared, 0},
        {"GroupRealTime", &OptionSettings::bGroupRealTime, 0},
        {"UsingGroupBtn", &OptionSettings::bUsingGroupButtons, 0},
        {"GroupInterval", &OptionSettings::nGroupInterval, 15},
        {"Panorama", &OptionSettings::bPanorama, 0},
        {"EventVODTunningValue", &OptionSettings::nEventPlaybackTuning, 0},
        {"MaxMonitorErrCnt", &OptionSettings::nMaxMonitorErrors, 1},
    };
    for (const IntMember& m : expected)
        EXPECT_EQ(m.value, options.*m.member) << m.name;
    // Both pacing times fit the default buffer time of 4: 4 * 1000 / 3 is 1333 and 4 * 2000 / 3 is
    // 2666, with the fraction dropped.
    EXPECT_EQ(1333u, options.nLowPacingMs);
    EXPECT_EQ(2666u, options.nHighPacingMs);
    // With nothing stored, each joystick button gets its own index as its value.
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(i, options.nJoystickButton[i]);
    EXPECT_TRUE(options.strPlaybackFolder.IsEmpty());
    EXPECT_TRUE(options.strWaveFile.IsEmpty());
    EXPECT_TRUE(options.strModem.IsEmpty());
    EXPECT_EQ(9, ReadScreenMode(m_app));
    EXPECT_EQ(1, ReadDirectDraw(m_app));
}

TEST_F(OptionSettingsTest, ValuesSetWithRegLoad)
{
    RegAdd("BufTime", "REG_DWORD", "7");
    RegAdd("SensorMode", "REG_DWORD", "1003");
    RegAdd("SensorTime", "REG_DWORD", "30");
    RegAdd("SaveLogFileInterval", "REG_DWORD", "0");
    // The value names count from 1 and the array from 0, so this one lands in nJoystickButton[2].
    RegAdd("JOYSTICK_BUTTON3", "REG_DWORD", "9");
    RegAdd("VODFolder", "REG_SZ", "C:\\Playback");
    RegAdd("Modem", "REG_SZ", "WINE virtmodem");
    OptionSettings options;
    options.Load(m_app);
    EXPECT_EQ(7, options.nBufferTime);
    // The pacing follows the stored buffer time: 7 * 1000 / 3 is 2333 and 7 * 2000 / 3 is 4666.
    EXPECT_EQ(2333u, options.nLowPacingMs);
    EXPECT_EQ(4666u, options.nHighPacingMs);
    EXPECT_EQ(1003, options.nSensorMode);
    EXPECT_EQ(30, options.nSensorTime);
    // A stored 0 counts as a value and is not replaced by the default of 3.
    EXPECT_EQ(0, options.nSaveLogFileInterval);
    EXPECT_EQ(9, options.nJoystickButton[2]);
    EXPECT_STREQ("C:\\Playback", options.strPlaybackFolder);
    EXPECT_STREQ("WINE virtmodem", options.strModem);

    // A re-read after the registry changed (the Option sheet wrote it) takes the new values.
    RegAdd("BufTime", "REG_DWORD", "0");
    RegAdd("SensorMode", "REG_DWORD", "1002");
    // The 45 is written to show that it is not picked up: in mode 1002 the member keeps the 30 of
    // the first Load.
    RegAdd("SensorTime", "REG_DWORD", "45");
    options.Load(m_app);
    EXPECT_EQ(0u, options.nLowPacingMs);
    EXPECT_EQ(0u, options.nHighPacingMs);
    EXPECT_EQ(1002, options.nSensorMode);
    EXPECT_EQ(30, options.nSensorTime); // read only with 1003

    RegAdd("ShowLastFrame", "REG_DWORD", "1");
    // Writing to the registry leaves the object alone; ReloadShowLastFrame then fetches this value
    // without a full Load.
    EXPECT_EQ(0, options.bShowLastFrame);
    options.ReloadShowLastFrame(m_app);
    EXPECT_EQ(1, options.bShowLastFrame);
}

TEST_F(OptionSettingsTest, ScreenModeIsOneOfTheFourLayouts)
{
    const struct
    {
        int stored;
        // Only 1, 4, 9 and 16 pass through. Numbers between them, beyond them, zero and negative
        // ones all give 9, the same as a missing value.
        int mode;
    } cases[] = {{1, 1}, {4, 4}, {9, 9}, {16, 16}, {2, 9}, {0, 9}, {6, 9}, {25, 9}, {-1, 9}};
    for (const auto& c : cases)
    {
        ASSERT_TRUE(m_app.WriteProfileInt(OptionSettings::kSection, "ScreenMode", c.stored));
        EXPECT_EQ(c.mode, ReadScreenMode(m_app)) << c.stored;
    }
}

// bDisableAudio wins over bAllAudio, as the row {1, 1, 5, 0} shows. With neither set, only the
// selected pane is routed, tried at both ends of the range, 0 and 15.
TEST(ViewAudioRouting, OnlyTheSelectedPaneOrAllOrNone)
{
    const struct
    {
        int bAllAudio;
        int bDisableAudio;
        int nSelected;
        int nRouted; // panes routed; the others muted
    } cases[] = {
        {0, 0, 5, 1}, {1, 0, 5, 16}, {0, 1, 5, 0}, {1, 1, 5, 0}, {0, 0, 0, 1}, {0, 0, 15, 1},
    };
    for (const auto& c : cases)
    {
        OptionSettings options;
        options.bAllAudio = c.bAllAudio;
        options.bDisableAudio = c.bDisableAudio;
        RecordingSites sites;
        ViewAudioRouting::RouteAllPanes(options, c.nSelected, sites);
        int nRouted = 0;
        for (int nPane = 0; nPane < IViewSites::kPaneCount; ++nPane)
        {
            // Every pane has to be told something on each call; a pane left out would otherwise
            // pass as muted.
            ASSERT_NE(RecordingSites::UNTOLD, sites.m_state[nPane]) << nPane;
            nRouted += sites.m_state[nPane] == RecordingSites::ROUTED ? 1 : 0;
        }
        EXPECT_EQ(c.nRouted, nRouted) << c.bAllAudio << c.bDisableAudio;
        // The count alone would accept the wrong pane, so a single routed pane must also be the
        // selected one.
        if (c.nRouted == 1)
        {
            EXPECT_EQ(RecordingSites::ROUTED, sites.m_state[c.nSelected]);
        }
    }
}

TEST_F(OptionSettingsTest, DisableAudioInTheProfileMutesAllSixteen)
{
    RegAdd("DisableAudio", "REG_DWORD", "1");
    RegAdd("AllAudio", "REG_DWORD", "1");
    OptionSettings options;
    options.Load(m_app);
    RecordingSites sites;
    ViewAudioRouting::RouteAllPanes(options, 0, sites);
    // Comparing the whole vector also catches a pane that was left UNTOLD. Selected pane 0 is
    // muted like the rest.
    EXPECT_EQ(std::vector<RecordingSites::State>(16, RecordingSites::MUTED), sites.m_state);
}
