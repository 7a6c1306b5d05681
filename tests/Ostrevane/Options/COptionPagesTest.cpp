// The rules of the network, playback, alarm, event, joystick and caption pages: controls
// that depend on others, what a stored value shows and what OK writes back, the choosers
// and the modem control panel, and a screenshot of each page.
#include "COptionSheet.h"
#include "OptionSheetTestSupport.h"
#include "ResourceIds.h"

#include <gtest/gtest.h>

using namespace OptionSheetTestSupport;
using TestSupport::ModalDriver;

namespace {

// Checks the rules of the single option pages through the real sheet. Each test seeds the
// registry, queues operator steps and checks on a ModalDriver, runs the sheet modally and then
// reads back what was stored. The helpers here read a control's state from inside such a step,
// when the page in question is in front. Most rules sit in one table whose rows pair a seed, a set
// of steps and the expected values; the joystick lists, the choosers and the screenshots have
// tests of their own.
class OptionPages : public OptionSheetFixture
{
protected:
    // IsWindowVisible is true only if the parents are visible too, so a control on a page that is
    // not in front reads as hidden. Select its page before checking. The helpers are static so
    // that lambdas without captures can call them.
    static bool Visible(HWND hSheet, int id) { return ::IsWindowVisible(ModalDriver::Control(hSheet, id)) != FALSE; }
    static bool Enabled(HWND hSheet, int id) { return ::IsWindowEnabled(ModalDriver::Control(hSheet, id)) != FALSE; }
    // The cast gives both sides of EXPECT_EQ the same unsigned type, as the BST_ constants are
    // cast in the same way.
    static UINT Checked(HWND hSheet, int id)
    {
        return static_cast<UINT>(::SendMessageA(ModalDriver::Control(hSheet, id), BM_GETCHECK, 0, 0));
    }
    static std::string TextOf(HWND hSheet, int id)
    {
        // Starts empty, so a failed read compares as "". Text beyond 511 characters would be cut.
        // For a combo box this is the text of the selected entry.
        char text[512] = "";
        ::GetWindowTextA(ModalDriver::Control(hSheet, id), text, sizeof text);
        return text;
    }
};

// One rule: what is stored first, what the operator does (checks included), and the
// stored values afterwards (a value "<absent>" must not be there).
struct PageRule
{
    const char* what;
    // Runs before the sheet is built, so the pages find the values when they load.
    std::function<void(CWinApp&)> seed;
    // Only queues steps; the expectations inside them run later, while the sheet is open. It must
    // not close the sheet, because the loop adds the click on OK.
    std::function<void(ModalDriver&)> act;
    // Compared key by key. Stored values not named here are ignored, so a row lists just what its
    // rule is about.
    std::map<std::string, std::string> after;
};

TEST_F(OptionPages, PageRules)
{
    const std::string kAbsent = "<absent>";
    const PageRule rules[] = {
        {"a stored Eternity shows its check; Advanced hides it again",
         [](CWinApp& app) { app.WriteProfileInt("Options", "Eternity", 1); },
         [](ModalDriver& d) {
             // The stored 1 makes the check visible at once. The click on Advanced changes only
             // the visibility, so OK still writes 1.
             d.Do([](HWND h) { EXPECT_TRUE(Visible(h, IDC_NETWORK_ETERNITY)); })
                 .Click(IDC_NETWORK_SHOW_ETERNITY)
                 .Do([](HWND h) { EXPECT_FALSE(Visible(h, IDC_NETWORK_ETERNITY)); });
         },
         {{"Eternity", Dword(1)}}},
        {"Defaults hide Eternity's check and clear it",
         [](CWinApp& app) {
             // Both seeds differ from the defaults, so the 0 and 5 expected afterwards can only
             // come from the reset.
             app.WriteProfileInt("Options", "Eternity", 1);
             app.WriteProfileInt("Options", "Receive TimeOut", 30);
         },
         [](ModalDriver& d) {
             d.Click(IDC_NETWORK_RESET).Do([](HWND h) {
                 EXPECT_FALSE(Visible(h, IDC_NETWORK_ETERNITY));
                 EXPECT_EQ(TextOf(h, IDC_NETWORK_RECEIVE_TIMEOUT), "5");
             });
         },
         {{"Eternity", Dword(0)}, {"Receive TimeOut", Dword(5)}, {"Reconnect Interval", Dword(5)}}},
        {"Advanced shows the hidden Eternity check",
         [](CWinApp&) {},
         [](ModalDriver& d) {
             // With nothing stored the check starts hidden and off; it has to be shown first, and
             // then a single click turns 0 into 1.
             d.Do([](HWND h) { EXPECT_FALSE(Visible(h, IDC_NETWORK_ETERNITY)); })
                 .Click(IDC_NETWORK_SHOW_ETERNITY)
                 .Do([](HWND h) { EXPECT_TRUE(Visible(h, IDC_NETWORK_ETERNITY)); })
                 .Click(IDC_NETWORK_ETERNITY);
         },
         {{"Eternity", Dword(1)}}},
        {"Disable audio clears and disables All audio",
         [](CWinApp& app) { app.WriteProfileInt("Options", "AllAudio", 1); },
         [](ModalDriver& d) {
             // All audio is seeded on to prove that Disable audio really clears it: the stored 1
             // becomes 0, rather than being kept behind a disabled control.
             d.SelectPage(1)
                 .Do([](HWND h) { EXPECT_EQ(Checked(h, IDC_PLAY_ALL_AUDIO), static_cast<UINT>(BST_CHECKED)); })
                 .Click(IDC_PLAY_DISABLE_AUDIO)
                 .Do([](HWND h) {
                     EXPECT_EQ(Checked(h, IDC_PLAY_ALL_AUDIO), static_cast<UINT>(BST_UNCHECKED));
                     EXPECT_FALSE(Enabled(h, IDC_PLAY_ALL_AUDIO));
                 });
         },
         {{"AllAudio", Dword(0)}, {"DisableAudio", Dword(1)}}},
        {"a stored Disable audio starts with All audio disabled; clearing it enables it",
         [](CWinApp& app) { app.WriteProfileInt("Options", "DisableAudio", 1); },
         [](ModalDriver& d) {
             // The other direction enables All audio but does not check it, so both values are
             // written as 0.
             d.SelectPage(1)
                 .Do([](HWND h) { EXPECT_FALSE(Enabled(h, IDC_PLAY_ALL_AUDIO)); })
                 .Click(IDC_PLAY_DISABLE_AUDIO)
                 .Do([](HWND h) { EXPECT_TRUE(Enabled(h, IDC_PLAY_ALL_AUDIO)); });
         },
         {{"AllAudio", Dword(0)}, {"DisableAudio", Dword(0)}}},
        {"a size the list lacks is offered in its place and kept",
         [](CWinApp& app) { app.WriteProfileInt("Options", "FontSize", 13); },
         [](ModalDriver& d) {
             // The standard list has eight sizes from 8 to 18. The stored 13 is inserted in
             // numeric order between 12 and 14, giving nine entries, and is the one selected.
             d.SelectPage(1).Do([](HWND h) {
                 EXPECT_EQ(TextOf(h, IDC_PLAY_FONT_SIZE), "13");
                 EXPECT_EQ(ComboEntries(ModalDriver::Control(h, IDC_PLAY_FONT_SIZE)),
                           (std::vector<std::string>{"8", "9", "10", "11", "12", "13", "14", "16", "18"}));
             });
         },
         {{"FontSize", Dword(13)}}},
        {"a size above the list is offered last and kept",
         [](CWinApp& app) { app.WriteProfileInt("Options", "FontSize", 24); },
         [](ModalDriver& d) {
             // 24 is greater than the last size, 18, so it goes to the end of the list.
             d.SelectPage(1).Do([](HWND h) {
                 EXPECT_EQ(TextOf(h, IDC_PLAY_FONT_SIZE), "24");
                 EXPECT_EQ(ComboEntries(ModalDriver::Control(h, IDC_PLAY_FONT_SIZE)),
                           (std::vector<std::string>{"8", "9", "10", "11", "12", "14", "16", "18", "24"}));
             });
         },
         {{"FontSize", Dword(24)}}},
        {"a size below the list is offered first and kept",
         [](CWinApp& app) { app.WriteProfileInt("Options", "FontSize", 6); },
         [](ModalDriver& d) {
             // 6 is numerically below 8, so it comes first. Sorted as text it would have landed
             // between 18 and 8.
             d.SelectPage(1).Do([](HWND h) {
                 EXPECT_EQ(ComboEntries(ModalDriver::Control(h, IDC_PLAY_FONT_SIZE)).front(), "6");
                 EXPECT_EQ(TextOf(h, IDC_PLAY_FONT_SIZE), "6");
             });
         },
         {{"FontSize", Dword(6)}}},
        {"another size chosen from the list",
         [](CWinApp&) {},
         [](ModalDriver& d) { d.SelectPage(1).SelectComboItem(IDC_PLAY_FONT_SIZE, 7); },
         {{"FontSize", Dword(18)}}},
        {"a wave file ending in .WAV is kept",
         [](CWinApp&) {},
         [](ModalDriver& d) { d.SelectPage(2).Click(IDC_SENSOR_USE_WAVE).SetText(IDC_SENSOR_WAVE_FILE, "C:\\x.WAV"); },
         {{"WaveFile", Text("C:\\x.WAV")}}},
        {"a file ending in .mp3 is stored empty",
         [](CWinApp&) {},
         [](ModalDriver& d) { d.SelectPage(2).Click(IDC_SENSOR_USE_WAVE).SetText(IDC_SENSOR_WAVE_FILE, "C:\\x.mp3"); },
         {{"WaveFile", Text("")}}},
        {"clearing the wave file's check removes WaveFile",
         [](CWinApp& app) { app.WriteProfileString("Options", "WaveFile", "C:\\alarm.wav"); },
         [](ModalDriver& d) {
             // The check is derived from the stored value: a wave file is present, so it starts
             // checked. Unchecking disables the edit and the browse button, and OK then deletes
             // the value, whereas a refused file type is stored as empty text.
             d.SelectPage(2)
                 .Do([](HWND h) {
                     EXPECT_EQ(Checked(h, IDC_SENSOR_USE_WAVE), static_cast<UINT>(BST_CHECKED));
                     EXPECT_TRUE(Enabled(h, IDC_SENSOR_WAVE_FILE));
                     EXPECT_TRUE(Enabled(h, IDC_SENSOR_BROWSE_WAVE));
                 })
                 .Click(IDC_SENSOR_USE_WAVE)
                 .Do([](HWND h) {
                     EXPECT_FALSE(Enabled(h, IDC_SENSOR_WAVE_FILE));
                     EXPECT_FALSE(Enabled(h, IDC_SENSOR_BROWSE_WAVE));
                 });
         },
         {{"WaveFile", kAbsent}}},
        {"mode 1002 checks its button and leaves the alarm time disabled and untouched",
         [](CWinApp& app) {
             // The 77 must survive: outside mode 1003 the page neither reads nor writes
             // "SensorTime".
             app.WriteProfileInt("Options", "SensorMode", 1002);
             app.WriteProfileInt("Options", "SensorTime", 77);
         },
         [](ModalDriver& d) {
             d.SelectPage(2).Do([](HWND h) {
                 EXPECT_EQ(Checked(h, IDC_SENSOR_MODE_1001), static_cast<UINT>(BST_UNCHECKED));
                 EXPECT_EQ(Checked(h, IDC_SENSOR_MODE_1002), static_cast<UINT>(BST_CHECKED));
                 EXPECT_EQ(Checked(h, IDC_SENSOR_MODE_1003), static_cast<UINT>(BST_UNCHECKED));
                 EXPECT_FALSE(Enabled(h, IDC_SENSOR_TIME));
                 EXPECT_FALSE(Visible(h, IDC_SENSOR_SPLASH)) << "the splash switch is never shown";
             });
         },
         {{"SensorMode", Dword(1002)}, {"SensorTime", Dword(77)}, {"SplashWnd", Dword(1)}}},
        {"mode 1004 checks none and is written back",
         [](CWinApp& app) { app.WriteProfileInt("Options", "SensorMode", 1004); },
         [](ModalDriver& d) {
             // No button stands for 1004, so the page has to keep the loaded number. Working the
             // mode out from the buttons alone would lose it on OK.
             d.SelectPage(2).Do([](HWND h) {
                 for (int id : {IDC_SENSOR_MODE_1001, IDC_SENSOR_MODE_1002, IDC_SENSOR_MODE_1003})
                     EXPECT_EQ(Checked(h, id), static_cast<UINT>(BST_UNCHECKED)) << id;
             });
         },
         {{"SensorMode", Dword(1004)}, {"SensorTime", kAbsent}}},
        {"mode 1003 enables and writes the alarm time",
         [](CWinApp& app) { app.WriteProfileInt("Options", "SensorTime", 77); },
         [](ModalDriver& d) {
             // No mode is stored, so the page starts in 1001 and shows the default 10, not the
             // seeded 77. Choosing 1003 enables the edit, and the 90 typed there replaces the 77.
             d.SelectPage(2)
                 .Do([](HWND h) {
                     EXPECT_FALSE(Enabled(h, IDC_SENSOR_TIME));
                     EXPECT_EQ(TextOf(h, IDC_SENSOR_TIME), "10") << "outside 1003 the stored time is not even read";
                 })
                 .Click(IDC_SENSOR_MODE_1003)
                 .Do([](HWND h) { EXPECT_TRUE(Enabled(h, IDC_SENSOR_TIME)); })
                 .SetText(IDC_SENSOR_TIME, "90");
         },
         {{"SensorMode", Dword(1003)}, {"SensorTime", Dword(90)}}},
        {"RemoteEvent off disables five checks that keep and save their values",
         [](CWinApp& app) {
             // Two of the dependent checks are seeded off and the others left at their default of
             // 1, so the row shows that disabled checks save both kinds of value unchanged.
             app.WriteProfileInt("Options", "RemoteEvent", 0);
             app.WriteProfileInt("Options", "RebootEvent", 0);
             app.WriteProfileInt("Options", "VideoLossEvent", 0);
         },
         [](ModalDriver& d) {
             d.SelectPage(3).Do([](HWND h) {
                 for (int id : {IDC_EVENT_AUTO_CONNECT, IDC_EVENT_REBOOT, IDC_EVENT_SENSOR, IDC_EVENT_GENERAL,
                                IDC_EVENT_VIDEO_LOSS})
                     EXPECT_FALSE(Enabled(h, id)) << id;
                 // The full switch does not depend on RemoteEvent and stays usable while the five
                 // checks above are disabled.
                 EXPECT_TRUE(Enabled(h, IDC_EVENT_FULL_SWITCH));
                 EXPECT_FALSE(Enabled(h, IDC_EVENT_MONITOR_TIME)) << "the watchdog is off by default";
                 EXPECT_FALSE(Enabled(h, IDC_EVENT_MAX_ERRORS));
             });
         },
         {{"RemoteEvent", Dword(0)},
          {"RebootEvent", Dword(0)},
          {"VideoLossEvent", Dword(0)},
          {"SensorEvent", Dword(1)},
          {"GeneralEvent", Dword(1)},
          {"SensorAutoConnect", Dword(1)}}},
        {"the event checks follow RemoteEvent, the watchdog edits RemoteMonitor, auto-connect SensorEvent",
         [](CWinApp&) {},
         [](ModalDriver& d) {
             // The first click turns RemoteEvent off and the second turns it on again, which must
             // bring the dependent checks back. Auto-connect needs SensorEvent as well, so it is
             // disabled once that is off, yet its value is still saved as 1.
             d.SelectPage(3)
                 .Click(IDC_EVENT_REMOTE)
                 .Do([](HWND h) { EXPECT_FALSE(Enabled(h, IDC_EVENT_GENERAL)); })
                 .Click(IDC_EVENT_REMOTE)
                 .Click(IDC_EVENT_SENSOR)
                 .Do([](HWND h) {
                     EXPECT_TRUE(Enabled(h, IDC_EVENT_GENERAL));
                     EXPECT_FALSE(Enabled(h, IDC_EVENT_AUTO_CONNECT));
                 })
                 .Click(IDC_EVENT_REMOTE_MONITOR)
                 .Do([](HWND h) {
                     EXPECT_TRUE(Enabled(h, IDC_EVENT_MONITOR_TIME));
                     EXPECT_TRUE(Enabled(h, IDC_EVENT_MAX_ERRORS));
                 });
         },
         {{"RemoteEvent", Dword(1)},
          {"SensorEvent", Dword(0)},
          {"SensorAutoConnect", Dword(1)},
          {"RemoteMonitor", Dword(1)}}},
        {"the caption checks round-trip as 0 or 1",
         [](CWinApp& app) {
             app.WriteProfileInt("Options", "ShowTimeCaption", 0);
             app.WriteProfileInt("Options", "Panorama", 5);
         },
         [](ModalDriver& d) {
             // The time caption follows the stored 0; the server caption has nothing stored and
             // shows its default of 1.
             d.SelectPage(6).Do([](HWND h) {
                 EXPECT_EQ(Checked(h, IDC_MISC_TIME_CAPTION), static_cast<UINT>(BST_UNCHECKED));
                 EXPECT_EQ(Checked(h, IDC_MISC_SERVER_CAPTION), static_cast<UINT>(BST_CHECKED));
             });
         },
         {{"ShowTimeCaption", Dword(0)}, {"ShowServerCaption", Dword(1)}}},
    };
    for (const PageRule& rule : rules)
    {
        SCOPED_TRACE(rule.what);
        // Each rule starts from an empty key, so whatever its seed leaves out has the page's
        // default and not the outcome of the rule before.
        AppTestSupport::DeleteTestRegistryKey(kRegistryKey);
        rule.seed(m_app);
        COptionSheet sheet("Options", &m_host, &m_dialogs);
        ModalDriver driver;
        // The rule's own steps are queued first and OK last, so every expectation has run before
        // the sheet closes and the values are written.
        rule.act(driver);
        driver.Click(IDOK);
        // A sheet that did not end with OK wrote nothing, so comparing stored values would only
        // add misleading failures.
        ASSERT_EQ(RunSheet(sheet, driver), IDOK);
        const auto stored = ReadOptions();
        for (const auto& expected : rule.after)
        {
            // Looks up without inserting, so a missing value can be told from an empty one. The
            // missing one turns into "<absent>", which makes absence an ordinary expected value.
            const auto found = stored.find(expected.first);
            EXPECT_EQ(found == stored.end() ? kAbsent : found->second, expected.second) << expected.first;
        }
    }
    EXPECT_EQ(m_boxes.Count(), 0u);
}

TEST_F(OptionPages, JoystickListsOfferTwelveActionsAndAnUnknownStoredValueSavesMinusOne)
{
    // The list has twelve actions with indexes 0 to 11, so 12 is the first value without an entry.
    m_app.WriteProfileInt("Options", "JOYSTICK_BUTTON1", 12);
    // Index 4 follows Hold, Zoom, Focus and Iris, which makes it "Go to preset 1". Buttons 2 and 4
    // are not seeded and show their defaults, 1 and 3.
    m_app.WriteProfileInt("Options", "JOYSTICK_BUTTON3", 4);
    COptionSheet sheet("Options", &m_host, &m_dialogs);
    ModalDriver driver;
    driver.SelectPage(5)
        .Do([](HWND h) {
            const std::vector<std::string> expected = {"Hold",           "Zoom",           "Focus",
                                                       "Iris",           "Go to preset 1", "Go to preset 2",
                                                       "Go to preset 3", "Go to preset 4", "Go to preset 5",
                                                       "Go to preset 6", "Go to preset 7", "Go to preset 8"};
            for (int id : {IDC_JOYSTICK_BUTTON1, IDC_JOYSTICK_BUTTON2, IDC_JOYSTICK_BUTTON3, IDC_JOYSTICK_BUTTON4})
            {
                EXPECT_EQ(ComboEntries(ModalDriver::Control(h, id)), expected) << id;
            }
            // The unknown 12 selects nothing; it is neither clamped to 11 nor replaced by the
            // button's default.
            EXPECT_EQ(::SendMessageA(ModalDriver::Control(h, IDC_JOYSTICK_BUTTON1), CB_GETCURSEL, 0, 0), CB_ERR);
            EXPECT_EQ(::SendMessageA(ModalDriver::Control(h, IDC_JOYSTICK_BUTTON2), CB_GETCURSEL, 0, 0), 1);
            EXPECT_EQ(TextOf(h, IDC_JOYSTICK_BUTTON3), "Go to preset 1");
            EXPECT_EQ(TextOf(h, IDC_JOYSTICK_BUTTON4), "Iris");
        })
        .Click(IDOK);
    ASSERT_EQ(RunSheet(sheet, driver), IDOK);
    auto stored = ReadOptions();
    // CB_ERR is -1, and the registry holds it as an unsigned 32-bit value, hence 0xFFFFFFFF. The
    // original 12 is lost on OK.
    EXPECT_EQ(stored["JOYSTICK_BUTTON1"], Dword(0xFFFFFFFFu));
    EXPECT_EQ(stored["JOYSTICK_BUTTON2"], Dword(1));
    EXPECT_EQ(stored["JOYSTICK_BUTTON3"], Dword(4));
    EXPECT_EQ(stored["JOYSTICK_BUTTON4"], Dword(3));
}

TEST_F(OptionPages, ChoosersSetTheFolderAndTheWaveFileAndTheModemButtonStartsTheControlPanel)
{
    m_app.WriteProfileString("Options", "VODFolder", "C:\\Old");
    // The answers are used in order, one for each click on a browse button. The first is a
    // cancelled chooser and the second an accepted one, so each button is tried both ways in one
    // run.
    m_dialogs.m_folderAnswers = {{FALSE, ""}, {TRUE, "C:\\Recordings"}};
    m_dialogs.m_fileAnswers = {{FALSE, ""}, {TRUE, "C:\\Sounds\\bell.wav"}};
    COptionSheet sheet("Options", &m_host, &m_dialogs);
    ModalDriver driver;
    // The modem button comes first because the network page is in front when the sheet opens. The
    // wave file's check has to be clicked before its browse button, which is disabled until then.
    driver.Click(IDC_NETWORK_MODEM_SETUP)
        .SelectPage(1)
        .Click(IDC_PLAY_BROWSE_FOLDER)
        .Do([](HWND h) { EXPECT_EQ(TextOf(h, IDC_PLAY_FOLDER), "C:\\Old") << "a cancelled browser changes nothing"; })
        .Click(IDC_PLAY_BROWSE_FOLDER)
        .Do([](HWND h) { EXPECT_EQ(TextOf(h, IDC_PLAY_FOLDER), "C:\\Recordings"); })
        .SelectPage(2)
        .Click(IDC_SENSOR_USE_WAVE)
        .Click(IDC_SENSOR_BROWSE_WAVE)
        .Do([](HWND h) { EXPECT_EQ(TextOf(h, IDC_SENSOR_WAVE_FILE), ""); })
        .Click(IDC_SENSOR_BROWSE_WAVE)
        .Do([](HWND h) { EXPECT_EQ(TextOf(h, IDC_SENSOR_WAVE_FILE), "C:\\Sounds\\bell.wav"); })
        .Do([&](HWND) { EXPECT_TRUE(::IsWindowVisible(sheet.GetSafeHwnd())); })
        .Click(IDOK);
    ASSERT_EQ(RunSheet(sheet, driver), IDOK);

    // Stops the test if nothing was recorded, since the next check reads element 0.
    ASSERT_EQ(m_dialogs.m_commandLines.size(), 1u);
    // rundll32 of the system folder, never one found on the search path.
    char szSystem[MAX_PATH] = "";
    ::GetSystemDirectoryA(szSystem, MAX_PATH);
    // The path is quoted, so a system folder with a space in its name would still be taken as one
    // program.
    EXPECT_EQ(m_dialogs.m_commandLines[0],
              "\"" + std::string(szSystem) + "\\rundll32.exe\" shell32.dll,Control_RunDLL Modem.cpl,@0");
    // Both browsers start at the folder shown at that moment. The first was cancelled, so the
    // second starts at "C:\\Old" again.
    EXPECT_EQ(m_dialogs.m_folderStarts, (std::vector<std::string>{"C:\\Old", "C:\\Old"}));
    ASSERT_EQ(m_dialogs.m_files.size(), 2u);
    // The chooser has to be the one for opening a file, not for saving, even though the flags
    // include the overwrite prompt.
    EXPECT_TRUE(m_dialogs.m_files[0].bOpen);
    EXPECT_EQ(m_dialogs.m_files[0].filter, "WAV Files (*.wav)|*.wav||");
    EXPECT_EQ(m_dialogs.m_files[0].flags, static_cast<DWORD>(OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT));
    auto stored = ReadOptions();
    EXPECT_EQ(stored["VODFolder"], Text("C:\\Recordings"));
    EXPECT_EQ(stored["WaveFile"], Text("C:\\Sounds\\bell.wav"));
}

TEST_F(OptionPages, ScreenshotOfEachPage)
{
    // The seeds bring out the states that depend on a value: Eternity shows its hidden check, mode
    // 1003 enables the alarm time, RemoteMonitor the watchdog's edits, and the wave file its edit
    // and browse button.
    m_app.WriteProfileInt("Options", "Eternity", 1);
    m_app.WriteProfileInt("Options", "Receive TimeOut", 10);
    m_app.WriteProfileInt("Options", "FontSize", 12);
    m_app.WriteProfileString("Options", "VODFolder", "C:\\Recordings\\Gate");
    m_app.WriteProfileString("Options", "WaveFile", "C:\\Sounds\\bell.wav");
    m_app.WriteProfileInt("Options", "SoundEvent", 1);
    m_app.WriteProfileInt("Options", "SensorMode", 1003);
    m_app.WriteProfileInt("Options", "SensorTime", 30);
    m_app.WriteProfileInt("Options", "RemoteMonitor", 1);
    m_app.WriteProfileInt("Options", "JOYSTICK_BUTTON3", 6);
    // Two users give the user page something to show. The test stops if one cannot be set, as the
    // picture would be incomplete.
    ASSERT_TRUE(m_host.m_users.SetUser(0x7F, "Operator", "op", "Night shift, gate cameras", FALSE));
    ASSERT_TRUE(m_host.m_users.SetUser(0x01, "Viewer", "v", "Live pictures only", FALSE));
    CString strCaption;
    // The caption comes from the resources here, unlike in the other tests, so that the text in
    // the title bar can be checked below. If the string failed to load, that check would fail.
    strCaption.LoadString(IDS_OPTION_SHEET_CAPTION);
    COptionSheet sheet(strCaption, &m_host, &m_dialogs);
    ModalDriver driver;
    // The position in this array is the page index, from 0 for network to 6 for misc. It has to
    // change along with the order of the pages and the 7 in the loop.
    const char* const names[] = {"option-network", "option-play",     "option-sensor", "option-event",
                                 "option-user",    "option-joystick", "option-misc"};
    for (int page = 0; page < 7; ++page)
        driver.SelectPage(page).Screenshot(names[page]);
    driver.Do([](HWND h) {
        char caption[64] = "";
        ::GetWindowTextA(h, caption, sizeof caption);
        EXPECT_STREQ(caption, "Options");
        // IsWindowVisible gives FALSE for a null handle as well, so this passes whether the button
        // is hidden or was never created.
        EXPECT_FALSE(::IsWindowVisible(::GetDlgItem(h, 0x3021))) << "no Apply button";
    });
    driver.Click(IDCANCEL);
    EXPECT_EQ(RunSheet(sheet, driver), IDCANCEL);
}

} // namespace
