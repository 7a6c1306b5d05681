// A minute of the main view under load: sixteen panes playing live cameras of the recorder
// simulator's 16-channel recorder while the main thread opens, closes, re-opens, hands one
// session over all panes and back, switches layouts, selects and zooms panes, in an order a
// seeded random generator chooses (the seed is printed; OSTR_STRESS_SEED replays one,
// OSTR_STRESS_SECONDS changes the minute). The view is driven only through its messages,
// commands and public state, so that the sites' and panes' insides may change under it.
//
// It fails on a deadlock (an operation not done within its bound: a watchdog thread names
// the operation, dumps every thread's stack and ends the program), on any message box
// (raised through the framework on any thread, or a dialog window of the process), and
// when the process's allocations, stream blocks, threads or handles after the minute are
// not back where they were after a warm-up cycle of the same operations.

// The view's command ids come before the resource ids, whose macros share some names.
#include "ViewCommandIds.h"

#include "AllocationCounter.h"
#include "App/PanePictures.h"
#include "AppImageSet.h"
#include "CPellisarView.h"
#include "CViewHandlerSet.h"
#include "OperationWatchdog.h"
#include "OptionSettings.h"
#include "PaneTestSupport.h"
#include "ProcessCounts.h"
#include "RecorderSimProcess.h"
#include "ResourceLibrary.h"
#include "Screenshot.h"
#include "ScriptedMessageBoxes.h"
#include "SessionRecord.h"
#include "SiteFlags.h"
#include "TestData.h"
#include "TestViewApplication.h"
#include "ThreadDump.h"
#include "ViewFakes.h"
#include "ViewLayout.h"
#include "ViewMessages.h"
#include "ViewTestFrame.h"
#include "WinSockSupport.h"
#include "audio/CodecRegistration.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

using namespace ViewTests;

namespace {
const char kRecorderAddress[] = "127.0.45.16";
const int kPaneCount = 16;
// An operation of the main thread (a command, a message, a layout) is done within this.
const unsigned kOperationBoundMs = 10000;
// Sixteen sessions starting at once on a loaded machine show their pictures within this.
const unsigned kPicturesBoundMs = 90000;
// A step that waits for pictures waits twice at most.
const unsigned kPicturesWatchMs = 2 * kPicturesBoundMs + 30000;
const unsigned kDefaultSeconds = 60;
// After the last close, the time the process has to hand back what its sessions held.
const unsigned kSettleMs = 15000;
// What may differ between the end and the warm-up: nothing. The warm-up runs every kind of
// operation once, so whatever the process makes once (libraries, COM, shared buffers, audio
// devices, the system's thread pools) is made before the counts are taken, and with every
// session closed the process must hold again exactly what it held. Threads and stream
// blocks have come back exactly in every run measured here.
const long long kAllocationSlack = 0;
const DWORD kHandleSlack = 0;
// The one exception: an object that lives as long as the process (the thread runtime's
// mutexes, Wine's own pools and tables) makes an event the first time two threads meet in it
// and keeps it, and that first meeting can fall after the warm-up. At most this many events
// come that way; a handle lost per session would leave hundreds, of any kind.
const DWORD kFirstContentionEvents = 4;

// The windowed layouts' commands.
struct LayoutCommand
{
    int nPanes;
    UINT nId;
};
const LayoutCommand kLayouts[] = {{1, 1332}, {4, 1334}, {9, 1336}, {16, 1339}};

unsigned EnvironmentNumber(const char* pszName, unsigned nDefault)
{
    char text[32] = "";
    if (::GetEnvironmentVariableA(pszName, text, sizeof text) == 0)
        return nDefault;
    return static_cast<unsigned>(std::strtoul(text, nullptr, 10));
}

// The visible dialog windows (message boxes among them) of this process's threads.
std::set<HWND> ShownDialogs()
{
    std::set<HWND> dialogs;
    ::EnumWindows(
        [](HWND hWnd, LPARAM lParam) -> BOOL {
            DWORD dwProcess = 0;
            ::GetWindowThreadProcessId(hWnd, &dwProcess);
            char szClass[16] = "";
            ::GetClassNameA(hWnd, szClass, sizeof szClass);
            if (dwProcess == ::GetCurrentProcessId() && ::IsWindowVisible(hWnd) && std::string(szClass) == "#32770")
                reinterpret_cast<std::set<HWND>*>(lParam)->insert(hWnd);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&dialogs));
    return dialogs;
}

std::string WindowText(HWND hWnd)
{
    char text[256] = "";
    ::GetWindowTextA(hWnd, text, sizeof text);
    std::string result = text;
    // A message box's text is its static control 0xFFFF.
    if (HWND hText = ::GetDlgItem(hWnd, 0xFFFF))
    {
        ::GetWindowTextA(hText, text, sizeof text);
        result += std::string(": ") + text;
    }
    return result;
}

// What the process holds: compared after the minute with what it held after the warm-up.
struct Holdings
{
    long long nAllocations;
    long long nStreamBlocks;
    std::size_t nThreads;
    DWORD dwHandles;
};

std::string Describe(const Holdings& held)
{
    std::ostringstream text;
    text << held.nAllocations << " allocations (" << held.nStreamBlocks << " arrays), " << held.nThreads << " threads, "
         << held.dwHandles << " handles";
    return text.str();
}

// The array sizes whose live count changed between two readings, as "+2 x 65536 bytes".
std::string DescribeArrayChange(const std::vector<AllocationCounter::SizeCount>& before,
                                const std::vector<AllocationCounter::SizeCount>& after)
{
    std::map<std::size_t, long long> change;
    for (const AllocationCounter::SizeCount& entry : after)
        change[entry.nSize] += entry.nCount;
    for (const AllocationCounter::SizeCount& entry : before)
        change[entry.nSize] -= entry.nCount;
    std::ostringstream text;
    for (const auto& [nSize, nCount] : change)
        if (nCount != 0)
            text << (nCount > 0 ? "+" : "") << nCount << " x " << nSize << " bytes; ";
    return text.str();
}

// Where a code address lies, as "Module.exe+0x1a2b3" (addr2line -e Module.exe 0x<base+offset>
// names the line; the module's image base is in its header).
std::string DescribeCodeAddress(void* pAddress)
{
    HMODULE hModule = nullptr;
    char szPath[MAX_PATH] = "?";
    if (::GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                             static_cast<LPCSTR>(pAddress), &hModule))
        ::GetModuleFileNameA(hModule, szPath, MAX_PATH);
    const char* pszName = std::strrchr(szPath, '\\');
    std::ostringstream text;
    text << (pszName != nullptr ? pszName + 1 : szPath) << "+0x" << std::hex
         << (reinterpret_cast<UINT_PTR>(pAddress) - reinterpret_cast<UINT_PTR>(hModule));
    return text.str();
}

// The small arrays whose live count changed between two readings, by size and maker, as
// "+2 x 12 bytes from Module.exe+0x1a2b3".
std::string DescribeSmallArrayMakers(const std::vector<AllocationCounter::CallerCount>& before,
                                     const std::vector<AllocationCounter::CallerCount>& after)
{
    std::map<std::pair<std::size_t, void*>, long long> change;
    for (const AllocationCounter::CallerCount& entry : after)
        change[{entry.nSize, entry.pCaller}] += entry.nCount;
    for (const AllocationCounter::CallerCount& entry : before)
        change[{entry.nSize, entry.pCaller}] -= entry.nCount;
    std::ostringstream text;
    for (const auto& [key, nCount] : change)
        if (nCount != 0)
            text << (nCount > 0 ? "+" : "") << nCount << " x " << key.first << " bytes from "
                 << DescribeCodeAddress(key.second) << "; ";
    return text.str();
}

class ViewStressTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        ASSERT_EQ(0u, PaneTest::RegisterDecoder()) << "regsvr32 Drummaveltz.dll";
        // The live-16 stream carries sound: without the codec every session would report it.
        ASSERT_TRUE(CodecRegistration::Register()) << "regsvr32 AudioCodec.dll";
    }
    static void TearDownTestSuite()
    {
        CodecRegistration::Unregister();
        PaneTest::RegisterDecoder(true);
    }

    void SetUp() override
    {
        m_app.DeleteProfile();
        ASSERT_TRUE(InitWinSock());
        ASSERT_TRUE(m_recorder.Start(kRecorderAddress, "live-16", TestSupport::DataPath(PaneTest::kClip320x240)))
            << m_recorder.ErrorText();
        m_app.m_pImages = &m_images;
        ASSERT_TRUE(m_frame.Create());
        // Half a second of stream is buffered before it is shown. The sessions reconnect as the
        // program's default has it (3 s): a session whose pane could not start its decoder
        // under the load reconnects and plays, as a user's would.
        View().GetOptions().nBufferTime = 1;
        ASSERT_EQ(3, View().GetOptions().nReconnectInterval);
        View().GetOptions().bPanorama = 0;
        m_dialogsBefore = ShownDialogs();
    }

    void TearDown() override
    {
        m_frame.Destroy();
        m_recorder.Stop();
        m_app.m_pImages = NULL;
        m_app.DeleteProfile();
    }

    CPellisarView& View() { return *m_frame.View(); }
    IViewSiteControl& Panes() { return View().GetPanes(); }

    // ---- one watched step ---------------------------------------------------------------------

    // Runs op under the watchdog, lets the view handle what it posted, and fails on any box
    // raised meanwhile. False once the test has failed.
    template<class Operation> bool Step(const std::string& name, Operation op, unsigned boundMs = kOperationBoundMs)
    {
        m_strStep = name;
        {
            OperationWatchdog::Scope watched(m_watchdog, name, boundMs);
            op();
            PumpPending();
        }
        CheckNoBox(name);
        return GoesOn();
    }

    // A pane that does not play is noted and closed, and the run goes on: the minute still
    // looks for deadlocks, boxes and leaks. Any other failure ends it.
    bool GoesOn() const { return !HasFailure(); }

    // The note is kept in storage of its own until the counts are taken (a failure recorded
    // now would hold allocations of the test framework), and reported then.
    void NotePlayFailure(const std::string& text)
    {
        if (m_nPlayFailures < kKeptPlayFailures)
            std::snprintf(m_playFailures[m_nPlayFailures], sizeof m_playFailures[0], "%s", text.c_str());
        ++m_nPlayFailures;
        std::printf("[ stress   ] %s\n", text.c_str());
        std::fflush(stdout);
    }

    void ReportPlayFailures()
    {
        for (int i = 0; i < m_nPlayFailures && i < kKeptPlayFailures; ++i)
            ADD_FAILURE() << m_playFailures[i] << " (seed " << m_nSeed << ")";
        if (m_nPlayFailures > kKeptPlayFailures)
            ADD_FAILURE() << m_nPlayFailures - kKeptPlayFailures << " more times panes did not play";
        if (m_nPlayFailures != 0)
            std::printf("[ stress   ] the simulator's last words:\n%s\n", m_recorder.Output().c_str());
    }

    void PumpPending()
    {
        MSG msg;
        while (::PeekMessageA(&msg, NULL, 0, 0, PM_REMOVE))
        {
            ::TranslateMessage(&msg);
            ::DispatchMessageA(&msg);
        }
    }

    // Lets the panes play for nMs while the main thread keeps handling messages.
    void PumpFor(DWORD nMs)
    {
        const ULONGLONG end = ::GetTickCount64() + nMs;
        for (ULONGLONG now = ::GetTickCount64(); now < end; now = ::GetTickCount64())
        {
            ::MsgWaitForMultipleObjects(0, nullptr, FALSE, static_cast<DWORD>(end - now), QS_ALLINPUT);
            PumpPending();
        }
    }

    void CheckNoBox(const std::string& step)
    {
        const std::vector<TestSupport::ScriptedMessageBoxes::Box> boxes = m_boxes.Boxes();
        for (std::size_t i = m_nBoxesSeen; i < boxes.size(); ++i)
            ADD_FAILURE() << "a box during \"" << step << "\" (seed " << m_nSeed << ") on thread " << boxes[i].threadId
                          << (boxes[i].threadId == m_dwMainThread ? " (main)" : " (worker)") << ": ["
                          << boxes[i].caption << "] " << boxes[i].text;
        m_nBoxesSeen = boxes.size();
        for (HWND hDialog : ShownDialogs())
        {
            if (m_dialogsBefore.count(hDialog) != 0)
                continue;
            ADD_FAILURE() << "a dialog window during \"" << step << "\" (seed " << m_nSeed
                          << "): " << WindowText(hDialog);
            // Answered, so that the thread that raised it goes on.
            ::PostMessageA(hDialog, WM_COMMAND, IDOK, 0);
            ::PostMessageA(hDialog, WM_CLOSE, 0, 0);
        }
    }

    // ---- the operations -----------------------------------------------------------------------

    LRESULT Command(UINT nId) { return View().SendMessage(WM_COMMAND, MAKEWPARAM(nId, BN_CLICKED), 0); }

    // Opens the pane's camera (channel pane + 1) as File>Open would.
    void Open(int nPane)
    {
        m_record.channel = static_cast<BYTE>(nPane + 1);
        EXPECT_EQ(1,
                  View().SendMessage(WM_OPEN_SESSION, static_cast<WPARAM>(nPane), reinterpret_cast<LPARAM>(&m_record)));
        if (View().GetOptions().bPanorama)
        {
            // Everything closed, pane 0 shows the session over all panes.
            EXPECT_EQ(OPEN_KIND_ALL_PANES, Panes().GetOpenKind(0)) << m_strStep;
            for (int nOther = 1; nOther < kPaneCount; ++nOther)
                EXPECT_FALSE(Panes().IsConnected(nOther)) << m_strStep << ": pane " << nOther;
            m_opened = {0};
        }
        else
        {
            EXPECT_EQ(OPEN_KIND_PLAIN, Panes().GetOpenKind(nPane)) << m_strStep;
            EXPECT_EQ(static_cast<DWORD>(nPane), Panes().GetSessionRecord(nPane).pane) << m_strStep;
            m_opened.insert(nPane);
        }
    }

    void Close(int nPane)
    {
        View().SelectPane(0, nPane);
        Command(ID_VIEW_CLOSE_PANE_BUTTON);
        EXPECT_FALSE(Panes().IsConnected(nPane)) << m_strStep;
        m_opened.erase(nPane);
    }

    void CloseAll()
    {
        Command(ID_VIEW_CLOSE_ALL_BUTTON);
        for (int nPane = 0; nPane < kPaneCount; ++nPane)
            EXPECT_FALSE(Panes().IsConnected(nPane)) << m_strStep << ": pane " << nPane;
        m_opened.clear();
    }

    void Layout(const LayoutCommand& layout)
    {
        Command(layout.nId);
        EXPECT_EQ(layout.nPanes, View().GetScreenMode()) << m_strStep;
    }

    // Panorama on or off: the open sessions close, and opens then hand one session over all
    // panes.
    void TogglePanorama()
    {
        const int nBefore = View().GetOptions().bPanorama;
        Command(ID_VIEW_PANORAMA);
        EXPECT_NE(nBefore, View().GetOptions().bPanorama) << m_strStep;
        for (int nPane = 0; nPane < kPaneCount; ++nPane)
            EXPECT_FALSE(Panes().IsConnected(nPane)) << m_strStep << ": pane " << nPane;
        m_opened.clear();
    }

    // The panes of the page on screen.
    std::vector<int> ShownPanes()
    {
        std::vector<int> shown;
        for (int nSlot = 0; nSlot < View().GetScreenMode(); ++nSlot)
            shown.push_back(ViewLayout::PaneAt(View().GetPageFirstPane(), nSlot));
        return shown;
    }

    // The centre of a shown pane on screen (the frame is at the screen's origin).
    POINT PaneCentre(int nPane)
    {
        const std::vector<int> shown = ShownPanes();
        for (std::size_t nSlot = 0; nSlot < shown.size(); ++nSlot)
            if (shown[nSlot] == nPane)
                return CRect(ViewLayout::WindowedRect(View().GetScreenMode(), static_cast<int>(nSlot))).CenterPoint();
        return POINT{-1, -1};
    }

    // A click on a shown pane: it selects the pane, or in zoom mode zooms a selected one in
    // (left button) or out (right button).
    void Click(int nPane, bool bLeft)
    {
        const POINT centre = PaneCentre(nPane);
        HWND hPane = ::WindowFromPoint(centre);
        ASSERT_NE(static_cast<HWND>(NULL), hPane) << m_strStep;
        POINT client = centre;
        ::ScreenToClient(hPane, &client);
        const LPARAM lPoint = MAKELPARAM(client.x, client.y);
        ::SendMessageA(hPane, bLeft ? WM_LBUTTONDOWN : WM_RBUTTONDOWN, bLeft ? MK_LBUTTON : MK_RBUTTON, lPoint);
        ::SendMessageA(hPane, bLeft ? WM_LBUTTONUP : WM_RBUTTONUP, 0, lPoint);
    }

    void Select(int nPane)
    {
        const std::vector<int> shown = ShownPanes();
        const bool bShown = std::find(shown.begin(), shown.end(), nPane) != shown.end();
        if (bShown && !View().GetHandlers().IsZoomMode())
            Click(nPane, true);
        else
            View().SelectPane(0, nPane);
        PumpPending();
        EXPECT_EQ(nPane, View().GetSelectedPane()) << m_strStep;
    }

    // The mouse wheel over the selected pane zooms it in and out again; in zoom mode clicks
    // do it.
    void Zoom(int nPane, int nSteps)
    {
        View().SelectPane(0, nPane);
        const POINT centre = PaneCentre(nPane);
        if (centre.x < 0)
            return;
        const bool bClicks = View().GetHandlers().IsZoomMode();
        for (int nStep = 0; nStep < 2 * nSteps; ++nStep)
        {
            const bool bIn = nStep < nSteps;
            if (bClicks)
                Click(nPane, bIn);
            else
                View().SendMessage(WM_MOUSEWHEEL, MAKEWPARAM(0, bIn ? WHEEL_DELTA : -WHEEL_DELTA),
                                   MAKELPARAM(centre.x, centre.y));
            PumpPending();
        }
    }

    // Every pane opened shows its session within the bound.
    void WaitUntilOpenedPanesPlay()
    {
        const std::set<int> opened = m_opened;
        const bool bPlaying = PaneTest::PumpUntil(
            [&] {
                for (int nPane : opened)
                    if (!Panes().IsConnected(nPane) || !Panes().IsPlaying(nPane))
                        return false;
                return true;
            },
            kPicturesBoundMs);
        if (bPlaying)
            return;
        std::ostringstream stuck;
        for (int nPane : opened)
            if (!Panes().IsConnected(nPane) || !Panes().IsPlaying(nPane))
                stuck << " " << nPane << (Panes().IsConnected(nPane) ? "(connected)" : "");
        NotePlayFailure(m_strStep + ": panes not playing:" + stuck.str());
        TestSupport::SaveScreenshot(m_frame.Frame()->GetSafeHwnd(), "view-stress-not-playing");
        for (int nPane : opened)
            if (!Panes().IsConnected(nPane) || !Panes().IsPlaying(nPane))
                Close(nPane);
    }

    // The sixteen cameras in the 16-pane layout, each pane showing its pictures on screen.
    void OpenAllAndSeePictures(const char* pszScreenshot)
    {
        if (View().GetOptions().bPanorama && !Step("panorama off", [&] { TogglePanorama(); }))
            return;
        if (!Step("layout 16", [&] { Layout(kLayouts[3]); }))
            return;
        for (int nPane = 0; nPane < kPaneCount; ++nPane)
            if (!Step("open pane " + std::to_string(nPane), [&] { Open(nPane); }))
                return;
        Step(
            "sixteen panes show pictures",
            [&] {
                const int nFailedBefore = m_nPlayFailures;
                WaitUntilOpenedPanesPlay();
                if (m_nPlayFailures != nFailedBefore)
                    return;
                const bool bShown = PaneTest::PumpUntil(
                    [&] { return PanePictures::PanesShowVideo(m_frame.Frame()->GetSafeHwnd(), kPaneCount); },
                    kPicturesBoundMs);
                if (!bShown)
                    NotePlayFailure(m_strStep + ": not every pane shows the clip");
            },
            kPicturesWatchMs);
        TestSupport::SaveScreenshot(m_frame.Frame()->GetSafeHwnd(), pszScreenshot);
    }

    // One of each operation: what the minute does, once.
    void WarmUp()
    {
        OpenAllAndSeePictures("view-stress-warm-up");
        Step("zoom pane 0", [&] { Zoom(0, 3); });
        Step("zoom mode on", [&] { Command(ID_VIEW_ZOOM_MODE); });
        Step("zoom pane 5 by clicks", [&] { Zoom(5, 2); });
        Step("zoom mode off", [&] { Command(ID_VIEW_ZOOM_MODE); });
        for (const LayoutCommand& layout : kLayouts)
            Step("layout " + std::to_string(layout.nPanes), [&] { Layout(layout); });
        Step("close pane 3", [&] { Close(3); });
        Step("panorama on", [&] { TogglePanorama(); });
        Step("hand pane 0's session over all panes", [&] { Open(0); });
        Step(
            "all panes play", [&] { WaitUntilOpenedPanesPlay(); }, kPicturesWatchMs);
        Step("panorama off", [&] { TogglePanorama(); });
        Step("close all", [&] { CloseAll(); });
    }

    // Every thread the sessions started has ended (they end a moment after their close).
    bool WaitForThreadsAtMost(std::size_t nThreads)
    {
        return PaneTest::PumpUntil([&] { return TestSupport::CountThreads() <= nThreads; }, 30000);
    }

    Holdings Held() const
    {
        return Holdings{AllocationCounter::Live(), AllocationCounter::LiveArrays(), TestSupport::CountThreads(),
                        TestSupport::CountHandlesByScan()};
    }

    // One operation of the minute, chosen by the generator.
    void RandomStep(int nStep, std::mt19937& random)
    {
        auto pick = [&](int nCount) { return static_cast<int>(random() % static_cast<unsigned>(nCount)); };
        const std::string prefix = "step " + std::to_string(nStep) + ": ";
        std::vector<int> idle;
        for (int nPane = 0; nPane < kPaneCount; ++nPane)
            if (m_opened.count(nPane) == 0)
                idle.push_back(nPane);
        const int nRoll = pick(100);
        if (nRoll < 30)
        {
            // Mostly an idle pane; sometimes a playing one, which the site closes first.
            const int nPane =
                idle.empty() || pick(5) == 0 ? pick(kPaneCount) : idle[pick(static_cast<int>(idle.size()))];
            Step(prefix + "open pane " + std::to_string(nPane), [&] { Open(nPane); });
        }
        else if (nRoll < 45 && !m_opened.empty())
        {
            std::vector<int> opened(m_opened.begin(), m_opened.end());
            const int nPane = opened[pick(static_cast<int>(opened.size()))];
            Step(prefix + "close pane " + std::to_string(nPane), [&] { Close(nPane); });
        }
        else if (nRoll < 55)
        {
            const LayoutCommand& layout = kLayouts[pick(4)];
            Step(prefix + "layout " + std::to_string(layout.nPanes), [&] { Layout(layout); });
        }
        else if (nRoll < 67)
        {
            const std::vector<int> shown = ShownPanes();
            const int nPane = shown[pick(static_cast<int>(shown.size()))];
            Step(prefix + "zoom pane " + std::to_string(nPane), [&] { Zoom(nPane, 1 + pick(4)); });
        }
        else if (nRoll < 70)
            Step(prefix + "zoom mode", [&] { Command(ID_VIEW_ZOOM_MODE); });
        else if (nRoll < 80)
        {
            const int nPane = pick(kPaneCount);
            Step(prefix + "select pane " + std::to_string(nPane), [&] { Select(nPane); });
        }
        else if (nRoll < 85)
        {
            // All-panes mode on, one session handed over all panes; or back to plain panes.
            const bool bOn = View().GetOptions().bPanorama == 0;
            Step(prefix + (bOn ? "panorama on" : "panorama off"), [&] { TogglePanorama(); });
            if (bOn)
            {
                const int nPane = pick(kPaneCount);
                Step(prefix + "hand pane " + std::to_string(nPane) + "'s session over all panes", [&] { Open(nPane); });
            }
        }
        else if (nRoll < 87)
            Step(prefix + "close all", [&] { CloseAll(); });
        else if (nRoll < 90)
            Step(
                prefix + "every opened pane plays", [&] { WaitUntilOpenedPanesPlay(); }, kPicturesWatchMs);
        else
            Step(prefix + "play", [&] { PumpFor(50 + pick(400)); });
    }

    // Called on the watchdog's thread when the main thread is stuck: nothing can be
    // reported from the test any more, so the report is printed and the program ends.
    void OnStuck(const std::string& operation, unsigned boundMs)
    {
        std::printf("[  FAILED  ] ViewStressTest: \"%s\" not done within %u ms (seed %u); main thread %lu; the "
                    "threads:\n%s",
                    operation.c_str(), boundMs, m_nSeed, static_cast<unsigned long>(m_dwMainThread),
                    ThreadDump::DescribeOtherThreads().c_str());
        std::fflush(stdout);
        m_recorder.Kill();
        ::TerminateProcess(::GetCurrentProcess(), 3);
    }

    TestSupport::ResourceLibrary m_resources;
    TestSupport::ScriptedMessageBoxes m_boxes;
    RecorderSimProcess m_recorder;
    AppImageSet m_images = {};
    TestViewApplication m_app{"ViewStress"};
    FakeWorkerFactory m_workers;
    FakeGroupSocket m_socket;
    ViewTestFrame m_frame{m_app, nullptr, m_workers, m_socket};
    SessionRecord m_record = [] {
        SessionRecord record;
        record.mode = SESSION_LIVE;
        record.server = kRecorderAddress;
        record.user = "admin";
        record.password = "secret";
        record.siteName = "Stress";
        record.channel = 1;
        return record;
    }();
    std::set<HWND> m_dialogsBefore;
    std::size_t m_nBoxesSeen = 0;
    static const int kKeptPlayFailures = 16;
    int m_nPlayFailures = 0;
    char m_playFailures[kKeptPlayFailures][512] = {};
    std::set<int> m_opened;
    std::string m_strStep;
    unsigned m_nSeed = 0;
    const DWORD m_dwMainThread = ::GetCurrentThreadId();
    OperationWatchdog m_watchdog{
        [this](const std::string& operation, unsigned boundMs) { OnStuck(operation, boundMs); }};
};

TEST_F(ViewStressTest, AMinuteOfOpeningClosingHandingOverAndZoomingSixteenLivePanesLeavesNothingBehind)
{
    m_nSeed = EnvironmentNumber("OSTR_STRESS_SEED",
                                static_cast<unsigned>(::GetTickCount64() ^ (::GetCurrentProcessId() << 16)));
    const unsigned nSeconds = EnvironmentNumber("OSTR_STRESS_SECONDS", kDefaultSeconds);
    std::printf("[ stress   ] seed %u (OSTR_STRESS_SEED=%u replays it), %u s\n", m_nSeed, m_nSeed, nSeconds);
    std::fflush(stdout);
    RecordProperty("seed", static_cast<int>(m_nSeed));

    // The warm-up makes what is made once (the decoder library, COM, the panes' shared
    // buffers, the audio devices, the system's thread pools).
    WarmUp();
    if (!GoesOn())
        ReportPlayFailures();
    ASSERT_TRUE(GoesOn()) << "warm-up, seed " << m_nSeed;
    // Taken first, so that its own allocations count in both sums.
    const std::map<std::wstring, DWORD> handleKindsBefore = TestSupport::CountHandlesByKind();
    const std::vector<AllocationCounter::SizeCount> arraysBefore = AllocationCounter::LiveArraysBySize();
    const std::vector<AllocationCounter::CallerCount> smallArraysBefore = AllocationCounter::LiveSmallArraysByCaller();
    const Holdings before = Held();

    std::mt19937 random(m_nSeed);
    const ULONGLONG end = ::GetTickCount64() + 1000ULL * nSeconds;
    int nSteps = 0;
    while (::GetTickCount64() < end && GoesOn())
        RandomStep(++nSteps, random);
    if (!GoesOn())
        ReportPlayFailures();
    ASSERT_TRUE(GoesOn()) << "after " << nSteps << " steps, seed " << m_nSeed;

    // Still working: sixteen cameras play again; then everything closes.
    OpenAllAndSeePictures("view-stress-end");
    Step("zoom mode off", [&] {
        if (View().GetHandlers().IsZoomMode())
            Command(ID_VIEW_ZOOM_MODE);
    });
    Step("close all", [&] { CloseAll(); });
    if (!GoesOn())
        ReportPlayFailures();
    ASSERT_TRUE(GoesOn()) << "seed " << m_nSeed;

    EXPECT_TRUE(WaitForThreadsAtMost(before.nThreads))
        << TestSupport::CountThreads() << " threads, " << before.nThreads << " after the warm-up";
    // What the ended sessions still hand back through the message loop (a thread's object and
    // handle freed on its last posted message) is given its time; what is still held after
    // that is left behind.
    PaneTest::PumpUntil(
        [&] {
            const Holdings now = Held();
            return now.nStreamBlocks <= before.nStreamBlocks && now.nAllocations <= before.nAllocations &&
                   now.dwHandles <= before.dwHandles;
        },
        kSettleMs);
    const Holdings after = Held();
    std::printf("[ stress   ] %d steps; after the warm-up: %s; at the end: %s\n", nSteps, Describe(before).c_str(),
                Describe(after).c_str());
    std::fflush(stdout);
    ReportPlayFailures();
    RecordProperty("steps", nSteps);

    // The stream blocks travel as arrays: every one of them must be back.
    EXPECT_EQ(before.nStreamBlocks, after.nStreamBlocks)
        << "stream blocks left behind, seed " << m_nSeed << "; arrays by size, held more (+) or fewer (-) than after "
        << "the warm-up: " << DescribeArrayChange(arraysBefore, AllocationCounter::LiveArraysBySize())
        << "small ones by maker: "
        << DescribeSmallArrayMakers(smallArraysBefore, AllocationCounter::LiveSmallArraysByCaller());
    EXPECT_LE(after.nAllocations, before.nAllocations + kAllocationSlack)
        << "allocations left behind, seed " << m_nSeed;
    const std::map<std::wstring, DWORD> handleKindsAfter = TestSupport::CountHandlesByKind();
    const auto countOf = [](const std::map<std::wstring, DWORD>& kinds, const std::wstring& kind) {
        const auto it = kinds.find(kind);
        return it != kinds.end() ? it->second : DWORD(0);
    };
    const DWORD dwEventsBefore = countOf(handleKindsBefore, L"Event");
    const DWORD dwEventsAfter = countOf(handleKindsAfter, L"Event");
    const DWORD dwLateEvents = dwEventsAfter > dwEventsBefore ? std::min(dwEventsAfter - dwEventsBefore, kFirstContentionEvents) : 0;
    EXPECT_LE(after.dwHandles, before.dwHandles + kHandleSlack + dwLateEvents)
        << "handles left behind, seed " << m_nSeed
        << "; after the warm-up: " << TestSupport::DescribeHandleKinds(handleKindsBefore)
        << "at the end: " << TestSupport::DescribeHandleKinds(handleKindsAfter);
    if (dwLateEvents != 0)
        std::printf("[ stress   ] %lu event(s) made by a first contention after the warm-up\n", dwLateEvents);
}
} // namespace
