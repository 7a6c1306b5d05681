// The Option sheet as a whole: which keys OK writes (only the visited pages', with the
// table's defaults), Cancel, the range checks that keep the sheet open and write nothing,
// the eight values handed to the view, the event list button, and the view's re-read.
#include "COptionSheet.h"
#include "OptionSettings.h"
#include "OptionSheetTestSupport.h"
#include "ResourceIds.h"
#include "ViewMessages.h"

#include "CCriticalSection.h"
#include "CLogFileHandler.h"
#include "IViewApplication.h"
#include "SessionRecord.h"

#include <gtest/gtest.h>

#include <thread>

using namespace OptionSheetTestSupport;
using TestSupport::ModalDriver;

namespace {

using Section = std::map<std::string, std::string>;

// A step that presses one of the sheet's buttons as the system's own message does.
ModalDriver::Step Press(int button)
{
    // The button is captured by value, because the step runs long after Press has returned.
    // SendMessage comes back only when the sheet has handled the press, so the following step sees
    // its outcome.
    return [button](HWND hSheet) { ::SendMessageA(hSheet, PSM_PRESSBUTTON, static_cast<WPARAM>(button), 0); };
}

class OptionSheet : public OptionSheetFixture
{
protected:
    // The five keys of the network page with their defaults (no dial-up library here).
    static Section NetworkDefaults()
    {
        // The network page is in front when the sheet opens and so counts as visited in every run.
        // An OK therefore writes these five keys whichever other pages are opened.
        return {{"Receive TimeOut", Dword(5)},
                {"Reconnect Interval", Dword(5)},
                {"Eternity", Dword(0)},
                {"BufTime", Dword(4)},
                {"Modem", Text("")}};
    }
};

TEST_F(OptionSheet, OkAtOnceWritesExactlyTheFiveNetworkKeys)
{
    COptionSheet sheet("Options", &m_host, &m_dialogs);
    ModalDriver driver;
    driver.Do(Press(PSBTN_OK));
    ASSERT_EQ(RunSheet(sheet, driver), IDOK);
    // Whole maps are compared, so an extra key fails the test just as a missing or wrong one does.
    EXPECT_EQ(QueryOptions(), NetworkDefaults());
    EXPECT_EQ(ReadOptions(), QueryOptions()) << "the in-process reader of the other tests sees what reg sees";
    EXPECT_EQ(m_boxes.Count(), 0u);
}

TEST_F(OptionSheet, VisitingOnePageWritesThatPagesKeysWithTheDefaultsAndTouchesNoOther)
{
    const struct
    {
        int page;
        // The keys this page adds to the five of the network page. The user page, index 4, adds
        // none to this section.
        Section keys;
    } cases[] = {
        {1,
         {{"DirectDraw", Dword(1)},
          {"AllAudio", Dword(0)},
          {"DisableAudio", Dword(0)},
          {"ShowLastFrame", Dword(0)},
          {"FontSize", Dword(11)},
          {"VODFolder", Text("")},
          {"PrintHQ", Dword(0)}}},
        // Mode 1001: no "SensorTime"; no wave file: no "WaveFile".
        {2, {{"SplashWnd", Dword(1)}, {"SoundEvent", Dword(0)}, {"SensorMode", Dword(1001)}}},
        {3,
         {{"RemoteEvent", Dword(1)},
          {"RebootEvent", Dword(1)},
          {"GeneralEvent", Dword(1)},
          {"SensorEvent", Dword(1)},
          {"SensorAutoConnect", Dword(1)},
          {"RemoteMonitor", Dword(0)},
          {"MonitorTime", Dword(3)},
          {"SaveLogFileInterval", Dword(3)},
          {"RemoteFullSwitch", Dword(1)},
          {"VideoLossEvent", Dword(1)},
          {"EventVODTunningValue", Dword(0)},
          {"MaxMonitorErrCnt", Dword(1)}}},
        {4, {}},
        {5,
         {{"JOYSTICK_BUTTON1", Dword(0)},
          {"JOYSTICK_BUTTON2", Dword(1)},
          {"JOYSTICK_BUTTON3", Dword(2)},
          {"JOYSTICK_BUTTON4", Dword(3)}}},
        {6,
         {{"ApproximateChannel", Dword(0)},
          {"ShowServerCaption", Dword(1)},
          {"ShowTimeCaption", Dword(1)},
          {"ShowStatusCaption", Dword(1)},
          {"ShowChannelCaption", Dword(1)},
          {"Panorama", Dword(0)}}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE("page " + std::to_string(c.page));
        AppTestSupport::DeleteTestRegistryKey(kRegistryKey);
        // Keys of other owners, which no page may touch.
        m_app.WriteProfileInt("Options", "GroupInterval", 20);
        // These two keys have to come through with their values unchanged, and they are added to
        // the expected map below.
        m_app.WriteProfileString("Options", "LastSaveFolder", "C:\\saved");
        COptionSheet sheet("Options", &m_host, &m_dialogs);
        ModalDriver driver;
        driver.SelectPage(c.page).Do(Press(PSBTN_OK));
        ASSERT_EQ(RunSheet(sheet, driver), IDOK);
        // Expected is the sum of three sets. For the joystick page that is five network keys, four
        // button keys and the two foreign ones, eleven in all.
        Section expected = NetworkDefaults();
        expected.insert(c.keys.begin(), c.keys.end());
        expected["GroupInterval"] = Dword(20);
        expected["LastSaveFolder"] = Text("C:\\saved");
        EXPECT_EQ(QueryOptions(), expected);
    }
}

TEST_F(OptionSheet, CancelAfterEditsOnEveryPageLeavesTheSectionByteForByte)
{
    // The seeds differ from the defaults, so a page that wrote its defaults or its edits despite
    // Cancel would show up in the comparison.
    m_app.WriteProfileInt("Options", "Receive TimeOut", 7);
    m_app.WriteProfileInt("Options", "SensorMode", 1003);
    m_app.WriteProfileInt("Options", "SensorTime", 30);
    m_app.WriteProfileString("Options", "WaveFile", "C:\\alarm.wav");
    m_app.WriteProfileInt("Options", "JOYSTICK_BUTTON2", 9);
    // Keeps the raw output of reg.exe rather than a parsed map, so a change in a value's type or
    // in the set of names is noticed too.
    std::string before;
    ASSERT_EQ(TestSupport::RunAndCapture("reg.exe query \"" + OptionsKey() + "\"", &before), 0u);

    m_dialogs.m_folderAnswers.push_back({TRUE, "C:\\Recordings"});
    COptionSheet sheet("Options", &m_host, &m_dialogs);
    ModalDriver driver;
    // Mode 1003 and the wave file were seeded, so the alarm time can be edited and the click on
    // the wave file's check turns it off. The user page is only visited. Cancel must come last, as
    // it ends the sheet.
    driver.SetText(IDC_NETWORK_RECEIVE_TIMEOUT, "9")
        .Click(IDC_NETWORK_RESET)
        .SelectPage(1)
        .Click(IDC_PLAY_DISABLE_AUDIO)
        .Click(IDC_PLAY_BROWSE_FOLDER)
        .SelectPage(2)
        .Click(IDC_SENSOR_USE_WAVE)
        .SetText(IDC_SENSOR_TIME, "45")
        .SelectPage(3)
        .Click(IDC_EVENT_REMOTE)
        .SetText(IDC_EVENT_SAVE_LOG_DAYS, "0")
        .SelectPage(4)
        .SelectPage(5)
        .SelectComboItem(IDC_JOYSTICK_BUTTON1, 7)
        .SelectPage(6)
        .Click(IDC_MISC_PANORAMA)
        .Do(Press(PSBTN_CANCEL));
    ASSERT_EQ(RunSheet(sheet, driver), IDCANCEL);
    std::string after;
    ASSERT_EQ(TestSupport::RunAndCapture("reg.exe query \"" + OptionsKey() + "\"", &after), 0u);
    EXPECT_EQ(after, before);
}

// ---- range checks -------------------------------------------------------------------------

struct BoundedKey
{
    const char* key;
    int page;
    int control;
    // Both limits belong to the range. The wide type leaves room for min - 1 and max + 1, and
    // keeps the negative values signed.
    long long min, max;
    // Selects the message expected for a negative number: unsigned fields refuse it as not being 0
    // or more, before any range is mentioned.
    bool isUnsigned;
};

// The page numbers are the sheet's indexes. A new bounded key needs its controls enabled by the
// seeds in the test below, as the alarm time and the watchdog's edits do.
const BoundedKey kBoundedKeys[] = {
    {"Receive TimeOut", 0, IDC_NETWORK_RECEIVE_TIMEOUT, 1, 60, true},
    {"Reconnect Interval", 0, IDC_NETWORK_RECONNECT, 0, 86400, true},
    {"BufTime", 0, IDC_NETWORK_BUFFER_TIME, 2, 10, true},
    {"SensorTime", 2, IDC_SENSOR_TIME, 1, 100000000, true},
    {"MonitorTime", 3, IDC_EVENT_MONITOR_TIME, 1, 100000000, true},
    {"SaveLogFileInterval", 3, IDC_EVENT_SAVE_LOG_DAYS, 0, 30, true},
    {"EventVODTunningValue", 3, IDC_EVENT_PLAYBACK_TUNING, -30, 30, false},
    {"MaxMonitorErrCnt", 3, IDC_EVENT_MAX_ERRORS, 1, 6, false},
};

TEST_F(OptionSheet, EachBoundedKeyTakesItsRangeAndRefusesOneBeyondWithoutWritingAnything)
{
    for (const BoundedKey& bounded : kBoundedKeys)
    {
        // Tries both edges and one step outside each. For "Receive TimeOut" that is 0, 1, 60 and
        // 61, of which only 1 and 60 may be accepted.
        for (long long value : {bounded.min - 1, bounded.min, bounded.max, bounded.max + 1})
        {
            SCOPED_TRACE(std::string(bounded.key) + " = " + std::to_string(value));
            AppTestSupport::DeleteTestRegistryKey(kRegistryKey);
            // The alarm time and the watchdog's edits are enabled.
            m_app.WriteProfileInt("Options", "SensorMode", 1003);
            m_app.WriteProfileInt("Options", "RemoteMonitor", 1);
            // Taken after the seeds, because a refusal has to leave exactly these values and not
            // an empty section.
            const Section seeded = ReadOptions();
            const bool accepted = value >= bounded.min && value <= bounded.max;
            // The recorder keeps counting through all keys and values, so only the difference
            // tells what this run did.
            const size_t boxesBefore = m_boxes.Count();
            COptionSheet sheet("Options", &m_host, &m_dialogs);
            ModalDriver driver;
            driver.SelectPage(bounded.page).SetText(bounded.control, std::to_string(value).c_str()).Do(Press(PSBTN_OK));
            if (!accepted)
            {
                // After a refusal the modal loop is still running, so the state can be checked and
                // the sheet then has to be cancelled, or it would not return. An accepted OK has
                // already closed it, so no further step is queued.
                driver.Do([&](HWND hSheet) {
                    EXPECT_TRUE(::IsWindowVisible(hSheet)) << "the sheet stays open";
                    EXPECT_EQ(sheet.GetActiveIndex(), bounded.page);
                    // GetFocus knows only the calling thread's windows, so this check has to run
                    // as a step on the sheet's own thread.
                    EXPECT_EQ(::GetFocus(), ModalDriver::Control(hSheet, bounded.control));
                });
                driver.Do(Press(PSBTN_CANCEL));
            }
            const INT_PTR result = RunSheet(sheet, driver);
            if (accepted)
            {
                EXPECT_EQ(result, IDOK);
                // The registry holds unsigned 32-bit values: -30 for "EventVODTunningValue" is
                // expected as 4294967266, or 0xFFFFFFE2.
                EXPECT_EQ(ReadOptions()[bounded.key], Dword(static_cast<unsigned>(value)));
                EXPECT_EQ(m_boxes.Count(), boxesBefore);
                continue;
            }
            EXPECT_EQ(result, IDCANCEL);
            EXPECT_EQ(ReadOptions(), seeded) << "a refusal writes nothing";
            ASSERT_EQ(m_boxes.Count(), boxesBefore + 1);
            const std::string text = m_boxes.Boxes().back().text;
            // -1 for "Reconnect Interval" gets the first text, while 0 for "Receive TimeOut" is
            // not negative and gets "between 1 and 60". The two signed keys always get the range,
            // even for -31.
            if (bounded.isUnsigned && value < 0)
                EXPECT_EQ(text, "Please enter an integer of 0 or more.");
            else
                EXPECT_EQ(text, "Please enter an integer between " + std::to_string(bounded.min) + " and " +
                                    std::to_string(bounded.max) + ".");
        }
    }
}

TEST_F(OptionSheet, BadTextInAHiddenPageVisitedEarlierRefusesOkOnAnotherPage)
{
    COptionSheet sheet("Options", &m_host, &m_dialogs);
    ModalDriver driver;
    // Page 3 has to be visited once so that its window exists, and left again so that it is hidden
    // when its text is changed.
    driver.SelectPage(3)
        .SelectPage(6)
        .Do([&](HWND) {
            // ASSERT leaves only this lambda, not the test. The text is then set on the page's own
            // window, since the page in front is another one. 31 is one above the allowed 30.
            ASSERT_FALSE(::IsWindowVisible(sheet.m_pageEvent.GetSafeHwnd()));
            ::SetDlgItemTextA(sheet.m_pageEvent.GetSafeHwnd(), IDC_EVENT_SAVE_LOG_DAYS, "31");
        })
        .Do(Press(PSBTN_OK))
        .Do([&](HWND hSheet) {
            EXPECT_TRUE(::IsWindowVisible(hSheet));
            EXPECT_EQ(sheet.GetActiveIndex(), 3) << "the sheet turns to the page that refused";
            EXPECT_EQ(::GetFocus(), ::GetDlgItem(sheet.m_pageEvent.GetSafeHwnd(), IDC_EVENT_SAVE_LOG_DAYS));
        })
        .Do(Press(PSBTN_CANCEL));
    ASSERT_EQ(RunSheet(sheet, driver), IDCANCEL);
    // The network page and the caption page had valid input, so an empty section shows that every
    // visited page is checked before the first one writes.
    EXPECT_TRUE(QueryOptions().empty()) << "not even the pages that agreed wrote anything";
    ASSERT_EQ(m_boxes.Count(), 1u);
    EXPECT_EQ(m_boxes.Boxes()[0].text, "Please enter an integer between 0 and 30.");
}

// ---- the values handed to the view --------------------------------------------------------

std::string Describe(const OptionSheetResult& r)
{
    char text[512];
    // One line of text lets a single comparison cover all eight values and shows them together on
    // failure. The string is passed as a plain pointer, because a variadic call needs one for %s.
    std::snprintf(text, sizeof text, "log %d, event %d, watchdog %d every %d, alarm %d for %d, wave '%s', sound %d",
                  r.nSaveLogFileInterval, r.bRemoteEvent, r.bRemoteMonitor, r.nMonitorTime, r.nSensorMode,
                  r.nSensorTime, r.strWaveFile.GetString(), r.nSoundEvent);
    return text;
}

TEST_F(OptionSheet, TheEightValuesComeFromTheVisitedPageElseTheStoredValueElseTheDefault)
{
    // Stored values for the event page; the sensor page is left to its defaults.
    m_app.WriteProfileInt("Options", "SaveLogFileInterval", 12);
    // The four seeds differ from the event page's defaults, which are 3, 1, 0 and 3, so the source
    // of each value can be told apart.
    m_app.WriteProfileInt("Options", "RemoteEvent", 0);
    m_app.WriteProfileInt("Options", "RemoteMonitor", 1);
    m_app.WriteProfileInt("Options", "MonitorTime", 25);
    {
        // Only the network page is visited here. The event values must come from the registry, and
        // the alarm values from the defaults, as nothing is stored for them.
        COptionSheet sheet("Options", &m_host, &m_dialogs);
        ModalDriver driver;
        driver.Do(Press(PSBTN_OK));
        ASSERT_EQ(RunSheet(sheet, driver), IDOK);
        EXPECT_EQ(Describe(sheet.GetResult()),
                  "log 12, event 0, watchdog 1 every 25, alarm 1001 for 10, wave '', sound 0")
            << "event values stored, alarm values the table's defaults";
    }
    {
        m_dialogs.m_fileAnswers.push_back({TRUE, "C:\\Sounds\\bell.wav"});
        COptionSheet sheet("Options", &m_host, &m_dialogs);
        ModalDriver driver;
        // The seeds are still stored, because the first OK wrote network keys only. So one click
        // turns RemoteEvent from 0 to 1, and RemoteMonitor is already 1, which keeps the monitor
        // time's edit enabled for the 8.
        driver.SelectPage(2)
            .Click(IDC_SENSOR_MODE_1003)
            .SetText(IDC_SENSOR_TIME, "42")
            .Click(IDC_SENSOR_SOUND_EVENT)
            .Click(IDC_SENSOR_USE_WAVE)
            .Click(IDC_SENSOR_BROWSE_WAVE)
            .SelectPage(3)
            .SetText(IDC_EVENT_SAVE_LOG_DAYS, "0")
            .SetText(IDC_EVENT_MONITOR_TIME, "8")
            .Click(IDC_EVENT_REMOTE)
            .Do(Press(PSBTN_OK));
        ASSERT_EQ(RunSheet(sheet, driver), IDOK);
        EXPECT_EQ(Describe(sheet.GetResult()),
                  "log 0, event 1, watchdog 1 every 8, alarm 1003 for 42, wave 'C:\\Sounds\\bell.wav', sound 1")
            << "every value from its visited page";
    }
}

// ---- the event list button ----------------------------------------------------------------

// A thread with a message queue that records the first WM_EVT_SHOW it gets.
class FakeEventThread
{
public:
    FakeEventThread()
        : m_ready(::CreateEventA(NULL, TRUE, FALSE, NULL))
        , m_shown(::CreateEventA(NULL, TRUE, FALSE, NULL))
        , m_thread([this] { Run(); })
    {
        // Holds the constructor until the thread has its queue and its id. Without the wait Id()
        // could return 0, or a message could be posted before there is a queue to take it.
        EXPECT_EQ(::WaitForSingleObject(m_ready, 10000), WAIT_OBJECT_0);
    }
    ~FakeEventThread()
    {
        ::PostThreadMessageA(m_id, WM_THREAD_QUIT, 0, 0);
        // The thread still uses both events until its loop ends, so it has to be joined before
        // they are closed.
        m_thread.join();
        ::CloseHandle(m_ready);
        ::CloseHandle(m_shown);
    }

    DWORD Id() const { return m_id; }
    // The event is reset by hand only, so a successful wait does not use it up and a later call
    // succeeds too. After ten seconds it gives up and returns false.
    bool WaitShown() const { return ::WaitForSingleObject(m_shown, 10000) == WAIT_OBJECT_0; }
    // Written by the thread before it sets m_shown, so read it only after WaitShown has returned
    // true.
    WPARAM m_wParam = 0;

private:
    void Run()
    {
        MSG msg;
        ::PeekMessageA(&msg, NULL, 0, 0, PM_NOREMOVE); // the queue exists from here
        // Stored before m_ready is set; the constructor's wait then makes it visible to the
        // creating thread.
        m_id = ::GetCurrentThreadId();
        ::SetEvent(m_ready);
        // GetMessage gives 0 for WM_QUIT and -1 for an error, and both end the loop, as does the
        // destructor's own message.
        while (::GetMessageA(&msg, NULL, 0, 0) > 0 && msg.message != WM_THREAD_QUIT)
        {
            // A wait of zero milliseconds just asks whether the event is already set. Later
            // messages are taken from the queue but do not overwrite the recorded value.
            if (msg.message == WM_EVT_SHOW && ::WaitForSingleObject(m_shown, 0) != WAIT_OBJECT_0)
            {
                m_wParam = msg.wParam;
                ::SetEvent(m_shown);
            }
        }
    }

    HANDLE m_ready;
    HANDLE m_shown;
    DWORD m_id = 0;
    // Has to stay the last member. Members are initialised in the order of declaration, and the
    // thread starts using the events and the id as soon as it is constructed.
    std::thread m_thread;
};

TEST_F(OptionSheet, EventListButtonPostsShowToTheEventThreadAndTheSheetStaysOpen)
{
    {
        // Declared before the sheet, so it is destroyed after it and the id given to the host
        // stays valid for as long as the sheet can post to it.
        FakeEventThread eventThread;
        m_host.m_dwEventThread = eventThread.Id();
        COptionSheet sheet("Options", &m_host, &m_dialogs);
        ModalDriver driver;
        driver.SelectPage(3)
            .Click(IDC_EVENT_SHOW_LIST)
            .Do([&](HWND hSheet) {
                // The button posts and does not wait, so this step blocks until the other thread
                // has received the message. The sheet must still be open afterwards.
                EXPECT_TRUE(eventThread.WaitShown());
                EXPECT_TRUE(::IsWindowVisible(hSheet));
            })
            .Do(Press(PSBTN_CANCEL));
        ASSERT_EQ(RunSheet(sheet, driver), IDCANCEL);
        EXPECT_EQ(eventThread.m_wParam, 1u);
    }

    // Without an event thread there is no list to show: the button is not offered.
    m_host.m_dwEventThread = 0;
    COptionSheet alone("Options", &m_host, &m_dialogs);
    ModalDriver driverAlone;
    // Starts as true, the failing answer, so a step that never ran cannot pass as a disabled
    // button.
    bool bOffered = true;
    driverAlone.SelectPage(3)
        .Do([&](HWND hSheet) {
            // Asks the sheet for the page in front, which is the event page just selected, and
            // looks the button up there.
            HWND hPage = reinterpret_cast<HWND>(::SendMessageA(hSheet, PSM_GETCURRENTPAGEHWND, 0, 0));
            bOffered = ::IsWindowEnabled(::GetDlgItem(hPage, IDC_EVENT_SHOW_LIST)) != FALSE;
        })
        .Do(Press(PSBTN_CANCEL));
    EXPECT_EQ(alone.DoModal(), IDCANCEL);
    EXPECT_TRUE(driverAlone.RanAllSteps());
    EXPECT_FALSE(bOffered);
    EXPECT_EQ(m_boxes.Count(), 0u);
}

// ---- the view's re-read -------------------------------------------------------------------

// The application as the view's settings loader sees it: this test's profile.
class ProfileOnlyApplication : public IViewApplication
{
public:
    // Keeps a reference only, so the application passed in must outlive this object.
    explicit ProfileOnlyApplication(CWinApp& app)
        : m_app(app)
    {}
    BOOL IsWinNT() const override { return TRUE; }
    BOOL IsWin2000() const override { return TRUE; }
    BOOL HasRight(int) const override { return TRUE; }
    CCriticalSection& GetLogLock() override { return m_csLog; }
    CLogFileHandler& GetLogFile() override { return m_logFile; }
    AppImageSet* GetImages() override { return NULL; }
    int GetCommandLineSessionCount() const override { return 0; }
    // Returns a member because the interface wants a reference, which must not point to a
    // temporary. The count above is 0, so no index is valid.
    const SessionRecord& GetCommandLineSession(int) const override { return m_session; }
    // The profile calls go to the application the pages write through, so both sides share one
    // store. A negative number comes back unsigned, -12 as 4294967284, and is right again once it
    // is converted to int.
    UINT GetProfileInt(LPCTSTR pszSection, LPCTSTR pszEntry, int nDefault) override
    {
        return m_app.GetProfileInt(pszSection, pszEntry, nDefault);
    }
    CString GetProfileString(LPCTSTR pszSection, LPCTSTR pszEntry, LPCTSTR pszDefault) override
    {
        return m_app.GetProfileString(pszSection, pszEntry, pszDefault);
    }
    BOOL WriteProfileInt(LPCTSTR pszSection, LPCTSTR pszEntry, int nValue) override
    {
        return m_app.WriteProfileInt(pszSection, pszEntry, nValue);
    }
    CString GetTitle() const override { return "Ostrevane"; }

private:
    CWinApp& m_app;
    CCriticalSection m_csLog;
    CLogFileHandler m_logFile;
    SessionRecord m_session;
};

TEST_F(OptionSheet, TheViewReadsWhatThePagesWrote)
{
    ProfileOnlyApplication viewApp(m_app);
    OptionSettings settings;
    // Loaded while the key is empty, to pin down that the view's default of 3 differs from the 5
    // the page will store.
    settings.Load(viewApp);
    EXPECT_EQ(settings.nReconnectInterval, 3) << "the view's own default while nothing is stored";

    m_dialogs.m_folderAnswers.push_back({TRUE, "C:\\Recordings"});
    m_dialogs.m_fileAnswers.push_back({TRUE, "C:\\Sounds\\bell.wav"});
    COptionSheet sheet("Options", &m_host, &m_dialogs);
    ModalDriver driver;
    // A click flips a check from its default, so the results below are mostly the opposite of the
    // defaults. The order matters where one control enables another: mode 1003 before the alarm
    // time, the wave file's check before its browse button, RemoteMonitor before its two edits.
    driver.SetText(IDC_NETWORK_RECEIVE_TIMEOUT, "17")
        .SetText(IDC_NETWORK_BUFFER_TIME, "7")
        .SelectPage(1)
        .Click(IDC_PLAY_ALL_AUDIO)
        .Click(IDC_PLAY_SHOW_LAST_FRAME)
        .Click(IDC_PLAY_PRINT_HQ)
        .Click(IDC_PLAY_BROWSE_FOLDER)
        .SelectPage(2)
        .Click(IDC_SENSOR_MODE_1003)
        .SetText(IDC_SENSOR_TIME, "33")
        .Click(IDC_SENSOR_SOUND_EVENT)
        .Click(IDC_SENSOR_USE_WAVE)
        .Click(IDC_SENSOR_BROWSE_WAVE)
        .SelectPage(3)
        .Click(IDC_EVENT_REBOOT)
        .Click(IDC_EVENT_GENERAL)
        .Click(IDC_EVENT_VIDEO_LOSS)
        .Click(IDC_EVENT_SENSOR)
        .Click(IDC_EVENT_REMOTE_MONITOR)
        .SetText(IDC_EVENT_MONITOR_TIME, "11")
        .SetText(IDC_EVENT_MAX_ERRORS, "4")
        .SetText(IDC_EVENT_SAVE_LOG_DAYS, "9")
        .SetText(IDC_EVENT_PLAYBACK_TUNING, "-12")
        .Click(IDC_EVENT_FULL_SWITCH)
        .SelectPage(5)
        .SelectComboItem(IDC_JOYSTICK_BUTTON1, 11)
        .SelectComboItem(IDC_JOYSTICK_BUTTON4, 5)
        .SelectPage(6)
        .Click(IDC_MISC_APPROXIMATE_CHANNEL)
        .Click(IDC_MISC_SERVER_CAPTION)
        .Click(IDC_MISC_TIME_CAPTION)
        .Click(IDC_MISC_STATUS_CAPTION)
        .Click(IDC_MISC_CHANNEL_CAPTION)
        .Click(IDC_MISC_PANORAMA)
        .Do(Press(PSBTN_OK));
    ASSERT_EQ(RunSheet(sheet, driver), IDOK);
    // Loads into the same object, so the values below have to replace those read from the empty
    // key.
    settings.Load(viewApp);

    EXPECT_EQ(settings.nReceiveTimeOut, 17);
    EXPECT_EQ(settings.nReconnectInterval, 5) << "the page's default, now stored";
    EXPECT_EQ(settings.bReconnectAlways, 0);
    EXPECT_EQ(settings.nBufferTime, 7);
    // No dial-up library is placed in this test, so the modem list is empty and OK stores an empty
    // name.
    EXPECT_STREQ(settings.strModem, "");
    EXPECT_EQ(settings.bAllAudio, 1);
    EXPECT_EQ(settings.bDisableAudio, 0);
    EXPECT_EQ(settings.bShowLastFrame, 1);
    EXPECT_STREQ(settings.strPlaybackFolder, "C:\\Recordings");
    EXPECT_EQ(settings.bPrintHighQuality, 1);
    EXPECT_EQ(settings.nSensorMode, 1003);
    EXPECT_EQ(settings.nSensorTime, 33);
    EXPECT_STREQ(settings.strWaveFile, "C:\\Sounds\\bell.wav");
    EXPECT_EQ(settings.bSoundEvent, 1);
    // Never clicked, so this is the event page's default of 1, now stored.
    EXPECT_EQ(settings.bRemoteEvent, 1);
    EXPECT_EQ(settings.bRebootEvent, 0);
    EXPECT_EQ(settings.bGeneralEvent, 0);
    EXPECT_EQ(settings.bVideoLossEvent, 0);
    EXPECT_EQ(settings.bSensorEvent, 0);
    // Switching SensorEvent off disabled this check, but the page still saved its value of 1.
    EXPECT_EQ(settings.bSensorAutoConnect, 1);
    EXPECT_EQ(settings.bRemoteMonitor, 1);
    EXPECT_EQ(settings.nMonitorTime, 11);
    EXPECT_EQ(settings.nMaxMonitorErrors, 4);
    EXPECT_EQ(settings.nSaveLogFileInterval, 9);
    // Shows that the sign survives the trip through an unsigned registry value.
    EXPECT_EQ(settings.nEventPlaybackTuning, -12);
    EXPECT_EQ(settings.bRemoteFullSwitch, 0);
    // 11 is the last index of the action list. Buttons 2 and 3 were not touched and come back with
    // the page's defaults, 1 and 2.
    EXPECT_EQ(settings.nJoystickButton[0], 11);
    EXPECT_EQ(settings.nJoystickButton[1], 1);
    EXPECT_EQ(settings.nJoystickButton[2], 2);
    EXPECT_EQ(settings.nJoystickButton[3], 5);
    EXPECT_EQ(settings.nApproximateChannel, 1);
    EXPECT_EQ(settings.bShowServerCaption, 0);
    EXPECT_EQ(settings.bShowTimeCaption, 0);
    EXPECT_EQ(settings.bShowStatusCaption, 0);
    EXPECT_EQ(settings.bShowChannelCaption, 0);
    EXPECT_EQ(settings.bPanorama, 1);
}

} // namespace
