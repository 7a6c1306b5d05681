// The two-way audio window in a test program: its tray calls and wave-out volume calls
// recorded through the dialog's table, its drag area, and how it answers its workers'
// messages (generation numbers, the accepted peer's address) against the simulator's
// two-way peer on 127.0.0.x.

#include "AudioWire.h"
#include "CAudioListener.h"
#include "CSkellandrioDlg.h"
#include "SimTwoWayPeer.h"
#include "SkellandrioGlobals.h"
#include "SkellandrioMessages.h"
#include "SkellandrioProgramIds.h"
#include "SkellandrioUiSupport.h"
#include "TwoWayTestSupport.h"
#include "TwoWayWindowRules.h"

#include "CRegistry.h"
#include "Screenshot.h"
#include "ScriptedMessageBoxes.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

using SkellandrioUi::PumpUntil;
using SkellandrioUi::Drain;
using TwoWayTest::HostOrder;

namespace
{
// What the dialog asked of the shell and of wave-out.
struct TrayCall
{
    DWORD dwMessage;
    // This is a copy of the structure, because the caller's own may be gone once the call returns.
    NOTIFYICONDATAA data;
};
// The table holds plain function pointers, which cannot capture a test's state, so the recorders
// write to globals that SetUp clears.
std::vector<TrayCall> g_trayCalls;
std::vector<DWORD> g_volumeSets;
// The handle of the last volume call that succeeded, kept so that a test can read the level back
// from the same target.
HWAVEOUT g_hVolumeTarget = NULL;

// TRUE tells the dialog that the shell agreed, although no real icon is added or removed.
BOOL WINAPI RecordTray(DWORD dwMessage, PNOTIFYICONDATAA pData)
{
    g_trayCalls.push_back({dwMessage, *pData});
    return TRUE;
}

// The value is recorded before the device is asked, so a call that the device rejects still counts
// as a request.
MMRESULT WINAPI RecordSetVolume(HWAVEOUT hWaveOut, DWORD dwVolume)
{
    g_volumeSets.push_back(dwVolume);
    const MMRESULT result = ::waveOutSetVolume(hWaveOut, dwVolume); // Wine's device, read back by the test
    if (result == MMSYSERR_NOERROR)
        g_hVolumeTarget = hWaveOut;
    return result;
}

// Only the tray and set-volume entries are replaced; the rest go to the real wave-out. The entries
// are matched by position, so their order must follow the members of TwoWayShellApi.
const TwoWayShellApi kRecordingApi = {&RecordTray,       &::waveOutGetDevCapsA, &::waveOutGetVolume,
                                      &RecordSetVolume, &::waveOutOpen,        &::waveOutClose};

// A device as a test describes it: with or without a volume control, at a volume.
DWORD g_dwFakeSupport = 0;
DWORD g_dwFakeVolume = 0;
MMRESULT WINAPI FakeGetDevCaps(UINT_PTR, LPWAVEOUTCAPSA pCaps, UINT)
{
    *pCaps = WAVEOUTCAPSA{};
    // Just the support flags matter to these tests; every other capability stays zero.
    pCaps->dwSupport = g_dwFakeSupport;
    return MMSYSERR_NOERROR;
}
MMRESULT WINAPI FakeGetVolume(HWAVEOUT, LPDWORD pdwVolume)
{
    *pdwVolume = g_dwFakeVolume;
    return MMSYSERR_NOERROR;
}
// The value is recorded but not stored, so FakeGetVolume goes on reporting the volume that the
// test chose.
MMRESULT WINAPI FakeSetVolume(HWAVEOUT, DWORD dwVolume)
{
    g_volumeSets.push_back(dwVolume);
    return MMSYSERR_NOERROR;
}
// Open and close stay real, while capabilities and volume come from the two globals above.
const TwoWayShellApi kFakeDeviceApi = {&RecordTray, &FakeGetDevCaps, &FakeGetVolume, &FakeSetVolume, &::waveOutOpen,
                                       &::waveOutClose};

class SkellandrioDlgTest : public ::testing::Test
{
protected:
    // The dialog takes up the address, host flag and port when it is created, so they are reset
    // before any test calls Open. The registry entry goes too, because each closing dialog writes
    // its settings there and the next test would start with them.
    void SetUp() override
    {
        g_trayCalls.clear();
        g_volumeSets.clear();
        g_hVolumeTarget = NULL;
        g_strPeerAddress.Empty();
        g_strHostFlag.Empty();
        g_nAudioPort = AUDIO_DEFAULT_PORT;
        CRegistry(HKEY_CURRENT_USER).DeleteEntry(CSkellandrioDlg::kRegistryKey, NULL);
        ::SetCursorPos(1270, 1010);
    }
    void TearDown() override
    {
        // The window goes while its C++ object still exists, so its closing code has an object to
        // work on. A test that has already destroyed the window leaves a NULL handle and skips
        // this step.
        if (m_pDialog != nullptr && m_pDialog->GetSafeHwnd() != NULL)
            m_pDialog->DestroyWindow();
        m_pDialog.reset();
        // Whatever the workers posted is used up here, so it cannot reach the next test's dialog.
        Drain();
        g_strPeerAddress.Empty();
        g_strHostFlag.Empty();
    }
    // The dialog, made and shown as the program makes it (modeless here).
    void Open(const TwoWayShellApi& api = kRecordingApi)
    {
        // The table goes in through the constructor, so calls made while the window is being
        // created are already recorded.
        m_pDialog = std::make_unique<CSkellandrioDlg>(nullptr, api);
        ASSERT_TRUE(m_pDialog->Create(IDD_SKELLANDRIO_DIALOG)) << "error " << ::GetLastError();
        Drain();
    }
    HWND Dialog() const { return m_pDialog->GetSafeHwnd(); }
    HWND Item(int nId) const { return ::GetDlgItem(Dialog(), nId); }
    bool Enabled(int nId) const { return ::IsWindowEnabled(Item(nId)) != FALSE; }
    std::size_t TrayCalls(DWORD dwMessage) const
    {
        std::size_t n = 0;
        for (const TrayCall& call : g_trayCalls)
            n += call.dwMessage == dwMessage ? 1 : 0;
        return n;
    }

    // Declared before the dialog, so it is built first and destroyed last and stays in place for
    // the dialog's whole life.
    TestSupport::ScriptedMessageBoxes m_boxes;
    std::unique_ptr<CSkellandrioDlg> m_pDialog;
};

TEST_F(SkellandrioDlgTest, OpensAsASkinnedTopmostWindowOfFixedSize)
{
    Open();
    RECT rc = {};
    ::GetWindowRect(Dialog(), &rc);
    EXPECT_EQ(rc.right - rc.left, CSkellandrioDlg::kWidth);
    EXPECT_EQ(rc.bottom - rc.top, CSkellandrioDlg::kHeight);
    EXPECT_NE(::GetWindowLongPtrA(Dialog(), GWL_EXSTYLE) & WS_EX_TOPMOST, 0);
    char title[64] = {};
    ::GetWindowTextA(Dialog(), title, sizeof title);
    EXPECT_STREQ(title, "Two-way Audio");
    struct Placed
    {
        int nId;
        RECT rc;
    };
    // Edges are left, top, right and bottom in client coordinates; IDC_CONNECT, from 74,81 to
    // 156,104, is thus 82 wide and 23 high.
    const Placed placed[] = {{IDC_OPTION, {6, 7, 72, 28}},        {IDC_CONNECT, {74, 81, 156, 104}},
                             {IDC_CLOSE_BUTTON, {141, 3, 153, 18}}, {IDC_HELP_BUTTON, {123, 3, 136, 17}},
                             {IDC_LAMP, {23, 80, 48, 106}},        {IDC_VOLUME, {81, 43, 165, 59}}};
    for (const Placed& p : placed)
    {
        // GetWindowRect answers in screen coordinates. The mapping below treats the rectangle as
        // two points and brings both corners into the dialog's client area, where the table's
        // numbers apply.
        RECT rcItem = {};
        ::GetWindowRect(Item(p.nId), &rcItem);
        ::MapWindowPoints(NULL, Dialog(), reinterpret_cast<POINT*>(&rcItem), 2);
        EXPECT_EQ(rcItem.left, p.rc.left) << p.nId;
        EXPECT_EQ(rcItem.top, p.rc.top) << p.nId;
        EXPECT_EQ(rcItem.right, p.rc.right) << p.nId;
        EXPECT_EQ(rcItem.bottom, p.rc.bottom) << p.nId;
    }
    // Idle: lamp off, both buttons enabled, nothing connected, the volume slider 0..16.
    EXPECT_EQ(m_pDialog->GetLampState(), 0);
    EXPECT_TRUE(Enabled(IDC_CONNECT));
    EXPECT_TRUE(Enabled(IDC_OPTION));
    EXPECT_FALSE(m_pDialog->HasReceiver());
    EXPECT_EQ(::SendMessageA(Item(IDC_VOLUME), TBM_GETRANGEMAX, 0, 0), VOLUME_SLIDER_MAX);
    // The system menu carries the About item.
    HMENU hSysMenu = ::GetSystemMenu(Dialog(), FALSE);
    char item[64] = {};
    // GetMenuString returns the length of the text, so 0 would mean that the item is missing.
    EXPECT_GT(::GetMenuStringA(hSysMenu, IDM_ABOUTBOX, item, sizeof item, MF_BYCOMMAND), 0);
    EXPECT_STREQ(item, "About Skellandrio(&A)...");
    // The skin shows where no control lies (the "Volume" label's band at the left).
    const SkellandrioUi::Face skin(IDB_SKELLANDRIO_SKIN);
    ::RedrawWindow(Dialog(), NULL, NULL, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    // Nine points from y 30 to 70 are compared at x 3, which is left of every control in the table
    // above. The redraw just before makes sure that the skin is on the screen when the pixels are
    // read.
    for (int y = 30; y < 75; y += 5)
        EXPECT_EQ(SkellandrioUi::ScreenPixel(Dialog(), 3, y), skin.At(3, y)) << y;
    TestSupport::SaveScreenshot(Dialog(), "skellandrio-dialog-idle");
}

TEST_F(SkellandrioDlgTest, HostModeHidesToTheTrayAndTheTrayIconBringsItBack)
{
    // The flag has to be set before Open, since it decides while the dialog starts whether it will
    // hide.
    g_strHostFlag = "h";
    g_nAudioPort = AUDIO_DEFAULT_PORT;
    Open();
    // The timer's message arrives only while this thread pumps, so a plain sleep would wait for
    // nothing.
    ASSERT_TRUE(PumpUntil([&] { return m_pDialog->IsInTray() != 0; })); // after its 500 ms timer
    EXPECT_FALSE(::IsWindowVisible(Dialog()));
    ASSERT_EQ(g_trayCalls.size(), 1u);
    const TrayCall& add = g_trayCalls[0];
    EXPECT_EQ(add.dwMessage, static_cast<DWORD>(NIM_ADD));
    EXPECT_EQ(add.data.hWnd, Dialog());
    // The shell hands this number back as the wParam of each icon message, which is why the
    // messages sent below carry 130.
    EXPECT_EQ(add.data.uID, 130u);
    EXPECT_EQ(add.data.uCallbackMessage, static_cast<UINT>(WM_AUDIO_TRAY_NOTIFY));
    EXPECT_EQ(add.data.uFlags, static_cast<UINT>(NIF_MESSAGE | NIF_ICON | NIF_TIP));
    EXPECT_NE(add.data.hIcon, static_cast<HICON>(NULL));
    EXPECT_STREQ(add.data.szTip, "Two-way Audio");

    // A right click on the icon does nothing; a left press restores the window.
    ::SendMessageA(Dialog(), WM_AUDIO_TRAY_NOTIFY, 130, WM_RBUTTONDOWN);
    // The count is still one, so the right button has neither removed the icon nor added another.
    EXPECT_EQ(g_trayCalls.size(), 1u);
    ::SendMessageA(Dialog(), WM_AUDIO_TRAY_NOTIFY, 130, WM_LBUTTONDOWN);
    EXPECT_TRUE(::IsWindowVisible(Dialog()));
    ASSERT_EQ(g_trayCalls.size(), 2u);
    // Restoring the window also takes the icon away; otherwise the next hide would add a second
    // one.
    EXPECT_EQ(g_trayCalls[1].dwMessage, static_cast<DWORD>(NIM_DELETE));
    EXPECT_EQ(g_trayCalls[1].data.uID, 130u);

    // A right click on the window hides it again (host mode only).
    ::SendMessageA(Dialog(), WM_RBUTTONUP, 0, MAKELPARAM(10, 60));
    EXPECT_FALSE(::IsWindowVisible(Dialog()));
    // Add, delete, add: three calls so far, with one icon now in the tray.
    EXPECT_EQ(TrayCalls(NIM_ADD), 2u);

    // Closing removes the icon.
    m_pDialog->DestroyWindow();
    // The first delete came from restoring the window, this one from closing it while hidden, so
    // each add has its delete.
    EXPECT_EQ(TrayCalls(NIM_DELETE), 2u);
    EXPECT_EQ(g_trayCalls.back().dwMessage, static_cast<DWORD>(NIM_DELETE));
}

TEST_F(SkellandrioDlgTest, OutsideHostModeARightClickLeavesTheWindowShown)
{
    Open();
    ::SendMessageA(Dialog(), WM_RBUTTONUP, 0, MAKELPARAM(10, 60));
    EXPECT_TRUE(::IsWindowVisible(Dialog()));
    m_pDialog->DestroyWindow();
    // Closing must not ask the shell to delete an icon that was never added, so even NIM_DELETE
    // would fail this check.
    EXPECT_TRUE(g_trayCalls.empty());
}

struct DragCase
{
    const char* pszName;
    POINT ptPress; // client
    // Whether the window must follow the 30,20 pixel move that the test makes after the press.
    bool bMoves;
};

class SkellandrioDragTest : public SkellandrioDlgTest, public ::testing::WithParamInterface<DragCase>
{
};

// The press, the move and the release are sent, not posted, so each has been handled before the
// next and the real mouse plays no part.
TEST_P(SkellandrioDragTest, OnlyAPressInsideTheDragAreaMovesTheWindow)
{
    const DragCase& c = GetParam();
    Open();
    ::SetWindowPos(Dialog(), NULL, 300, 300, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    RECT rcBefore = {};
    ::GetWindowRect(Dialog(), &rcBefore);
    ::SendMessageA(Dialog(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(c.ptPress.x, c.ptPress.y));
    ::SendMessageA(Dialog(), WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(c.ptPress.x + 30, c.ptPress.y + 20));
    ::SendMessageA(Dialog(), WM_LBUTTONUP, 0, MAKELPARAM(c.ptPress.x + 30, c.ptPress.y + 20));
    RECT rcAfter = {};
    ::GetWindowRect(Dialog(), &rcAfter);
    // With the window placed at 300,300, a press inside the area ends at 330,320 and one outside
    // stays at 300,300.
    EXPECT_EQ(rcAfter.left, rcBefore.left + (c.bMoves ? 30 : 0));
    EXPECT_EQ(rcAfter.top, rcBefore.top + (c.bMoves ? 20 : 0));
    // The mouse capture must be free after the release, whether or not the press began a drag; a
    // window that kept it would go on receiving the mouse.
    EXPECT_EQ(::GetCapture(), static_cast<HWND>(NULL));
}

// The cases sit on both sides of the edges: x 74 and 123 still drag while 73 and 124 do not, and y
// 27 drags while 28 does not.
INSTANTIATE_TEST_SUITE_P(Presses, SkellandrioDragTest,
                         ::testing::Values(DragCase{"TopLeftOfArea", {74, 1}, true},
                                           DragCase{"InsideArea", {100, 20}, true},
                                           DragCase{"BottomRightOfArea", {123, 27}, true},
                                           DragCase{"LeftOfArea", {73, 10}, false},
                                           DragCase{"BelowArea", {100, 28}, false},
                                           DragCase{"RightOfArea", {124, 10}, false},
                                           DragCase{"VolumeLabel", {10, 60}, false}),
                         [](const ::testing::TestParamInfo<DragCase>& info) { return std::string(info.param.pszName); });

// The press is inside the drag area, so it is the Shift flag in the move's key state that stops
// the drag. The handler must compare the whole key state with MK_LBUTTON and not just test that
// bit.
TEST_F(SkellandrioDlgTest, AMoveWithoutTheLeftButtonAloneDoesNotDrag)
{
    Open();
    ::SetWindowPos(Dialog(), NULL, 300, 300, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    ::SendMessageA(Dialog(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(90, 10));
    ::SendMessageA(Dialog(), WM_MOUSEMOVE, MK_LBUTTON | MK_SHIFT, MAKELPARAM(120, 30));
    RECT rc = {};
    ::GetWindowRect(Dialog(), &rc);
    EXPECT_EQ(rc.left, 300);
    EXPECT_EQ(rc.top, 300);
    ::SendMessageA(Dialog(), WM_LBUTTONUP, 0, MAKELPARAM(120, 30));
}

TEST_F(SkellandrioDlgTest, ReleasingTheSliderSetsDeviceZerosVolume)
{
    Open();
    WAVEOUTCAPSA caps = {};
    ASSERT_EQ(::waveOutGetDevCapsA(0, &caps, sizeof caps), static_cast<MMRESULT>(MMSYSERR_NOERROR));
    // Without a volume control the level read back below would prove nothing, so the test stops
    // here.
    ASSERT_NE(caps.dwSupport & WAVECAPS_VOLUME, 0u) << "the test's sound device has no volume control";
    const HWND hSlider = Item(IDC_VOLUME);
    // The list takes in both ends of the slider, 0 and 16, and goes down as well as up.
    for (int nPos : {5, 16, 0, 11})
    {
        // Cleared in each round, so the count below belongs to this release alone.
        g_volumeSets.clear();
        ::SendMessageA(hSlider, TBM_SETPOS, TRUE, nPos);
        // Dragging: nothing yet.
        ::SendMessageA(Dialog(), WM_HSCROLL, MAKEWPARAM(SB_THUMBTRACK, nPos), reinterpret_cast<LPARAM>(hSlider));
        ::SendMessageA(Dialog(), WM_HSCROLL, MAKEWPARAM(SB_THUMBPOSITION, nPos), reinterpret_cast<LPARAM>(hSlider));
        EXPECT_TRUE(g_volumeSets.empty()) << nPos;
        // Let go.
        ::SendMessageA(Dialog(), WM_HSCROLL, MAKEWPARAM(SB_ENDSCROLL, 0), reinterpret_cast<LPARAM>(hSlider));
        ASSERT_EQ(g_volumeSets.size(), 1u) << nPos;
        // One step is 0x0FFF in each 16-bit half, so both channels get the same level. Position 5
        // gives 0x4FFB4FFB and position 16 gives 0xFFF0FFF0; as 16 * 4095 is 65520, the low half
        // never carries into the high one.
        EXPECT_EQ(g_volumeSets[0], static_cast<DWORD>(nPos) * 0x0FFF0FFFu);
        // The device took it: Wine reads back the level set.
        ASSERT_NE(g_hVolumeTarget, static_cast<HWAVEOUT>(NULL)) << "no volume call succeeded";
        DWORD dwVolume = 0;
        ASSERT_EQ(::waveOutGetVolume(g_hVolumeTarget, &dwVolume), static_cast<MMRESULT>(MMSYSERR_NOERROR));
        // The low half divided by one step, 4095, gives the position again; for 11 that is 45045 /
        // 4095.
        EXPECT_EQ(static_cast<int>((dwVolume & 0xFFFF) / 4095), nPos);
        EXPECT_EQ(m_pDialog->GetVolume(), nPos);
    }
}

struct StartVolumeCase
{
    const char* pszName;
    DWORD dwSupport;
    DWORD dwVolume;
    int nSliderPos;
    // This differs from the slider where the device has no volume control: the slider stands at 0,
    // but the volume reads -1 for unknown.
    int nGetVolume;
};

class SkellandrioStartVolumeTest : public SkellandrioDlgTest, public ::testing::WithParamInterface<StartVolumeCase>
{
};

TEST_P(SkellandrioStartVolumeTest, TheSliderStartsAtTheDevicesVolume)
{
    const StartVolumeCase& c = GetParam();
    // Set before Open, because the dialog asks the device for its volume while it is being
    // created.
    g_dwFakeSupport = c.dwSupport;
    g_dwFakeVolume = c.dwVolume;
    Open(kFakeDeviceApi);
    EXPECT_EQ(::SendMessageA(Item(IDC_VOLUME), TBM_GETPOS, 0, 0), c.nSliderPos);
    EXPECT_EQ(m_pDialog->GetVolume(), c.nGetVolume);
    // Without a volume control the slider still sets the volume when let go.
    ::SendMessageA(Item(IDC_VOLUME), TBM_SETPOS, TRUE, 3);
    ::SendMessageA(Dialog(), WM_HSCROLL, MAKEWPARAM(SB_ENDSCROLL, 0), reinterpret_cast<LPARAM>(Item(IDC_VOLUME)));
    // SetUp emptied the list before the dialog opened, so a count of one also shows that opening
    // only reads the volume and does not set it.
    ASSERT_EQ(g_volumeSets.size(), 1u);
    // Three steps give 0x2FFD in each half, that is 0x2FFD2FFD.
    EXPECT_EQ(g_volumeSets[0], 3 * 0x0FFF0FFFu);
}

// A full device reads 65535 per channel, and 65535 / 4095 is 16 in whole numbers, the slider's
// top. NoVolumeControl also reports full volume but lacks the WAVECAPS_VOLUME bit, so the reading
// must be ignored; the left-right bit alone does not count.
INSTANTIATE_TEST_SUITE_P(
    Devices, SkellandrioStartVolumeTest,
    ::testing::Values(StartVolumeCase{"Seven", WAVECAPS_VOLUME, 7 * 0x0FFF0FFFu, 7, 7},
                      StartVolumeCase{"Full", WAVECAPS_VOLUME | WAVECAPS_LRVOLUME, 0xFFFFFFFFu, 16, 16},
                      StartVolumeCase{"NoVolumeControl", WAVECAPS_LRVOLUME, 0xFFFFFFFFu, 0, -1}),
    [](const ::testing::TestParamInfo<StartVolumeCase>& info) { return std::string(info.param.pszName); });

TEST_F(SkellandrioDlgTest, MissingSettingsStartWithDefaultsAndAreWrittenBackAtClose)
{
    Open();
    m_pDialog->DestroyWindow();
    CRegistry registry(HKEY_CURRENT_USER);
    // 99 is neither default, so a value that the registry did not supply would show in the checks
    // below.
    DWORD dwDevice = 99;
    DWORD dwRate = 99;
    ASSERT_TRUE(registry.GetDWORD(CSkellandrioDlg::kRegistryKey, "SKD:AudioDeviceID", dwDevice));
    ASSERT_TRUE(registry.GetDWORD(CSkellandrioDlg::kRegistryKey, "SKD:SamplingRate", dwRate));
    EXPECT_EQ(dwDevice, 0u);
    EXPECT_EQ(dwRate, 8000u);
    CString strAddress("untouched");
    // An unknown address is not written as an empty string; the entry must be missing altogether.
    EXPECT_FALSE(registry.GetString(CSkellandrioDlg::kRegistryKey, "SKD:TryIP", strAddress)); // none known
}

TEST_F(SkellandrioDlgTest, StoredSettingsTravelBackUnchanged)
{
    CRegistry registry(HKEY_CURRENT_USER);
    // The stored values differ from the defaults 0 and 8000, so a close that wrote the defaults
    // over them would be noticed.
    ASSERT_TRUE(registry.SetDWORD(CSkellandrioDlg::kRegistryKey, "SKD:AudioDeviceID", 3));
    ASSERT_TRUE(registry.SetDWORD(CSkellandrioDlg::kRegistryKey, "SKD:SamplingRate", 11025));
    ASSERT_TRUE(registry.SetString(CSkellandrioDlg::kRegistryKey, "SKD:TryIP", "127.0.0.64"));
    Open();
    EXPECT_STREQ(static_cast<LPCTSTR>(m_pDialog->GetPeerAddress()), "127.0.0.64");
    EXPECT_FALSE(m_pDialog->HasReceiver()); // a stored address does not connect by itself
    m_pDialog->DestroyWindow();
    // Starting from zero makes sure that the values compared below really came from the registry.
    DWORD dwDevice = 0;
    DWORD dwRate = 0;
    CString strAddress;
    ASSERT_TRUE(registry.GetDWORD(CSkellandrioDlg::kRegistryKey, "SKD:AudioDeviceID", dwDevice));
    ASSERT_TRUE(registry.GetDWORD(CSkellandrioDlg::kRegistryKey, "SKD:SamplingRate", dwRate));
    ASSERT_TRUE(registry.GetString(CSkellandrioDlg::kRegistryKey, "SKD:TryIP", strAddress));
    EXPECT_EQ(dwDevice, 3u);
    EXPECT_EQ(dwRate, 11025u);
    EXPECT_STREQ(static_cast<LPCTSTR>(strAddress), "127.0.0.64");
}

// A recorder on 127.0.0.x that serves the dialog's receiver (no connect-back: the test
// plays the listener's part with its own 8091 where it needs one).
struct Recorder
{
    // GoogleTest's fatal assertions cannot be used in a constructor, so the result is kept in
    // started for the test to assert.
    explicit Recorder(const char* pszAddress)
    {
        RecorderSim::TwoWayConfig config;
        config.connectBack = false;
        started = peer.Start(pszAddress, config);
    }
    // The count covers all links served since the start, so a second connection from the same
    // dialog is awaited with 2, not 1. The result is false when the time bound passes first.
    bool WaitForHellos(std::size_t count) const
    {
        return peer.WaitUntil([&](const RecorderSim::TwoWayLog& log) { return log.served.size() >= count; },
                              TwoWayTest::kBoundMs);
    }
    bool WaitForEnded(std::size_t index) const
    {
        // The size is checked before the index, so a link that has not been made yet counts as not
        // ended.
        return peer.WaitUntil([&](const RecorderSim::TwoWayLog& log) { return log.served.size() > index && log.served[index].ended; },
                              TwoWayTest::kBoundMs);
    }
    RecorderSim::SimTwoWayPeer peer;
    bool started = false;
};

TEST_F(SkellandrioDlgTest, ALateCloseOfAnotherGenerationIsIgnored)
{
    Recorder recorder("127.0.0.61");
    ASSERT_TRUE(recorder.started) << recorder.peer.ErrorText();
    g_strPeerAddress = "127.0.0.61"; // as /a gives it: connects at once
    Open();
    ASSERT_TRUE(m_pDialog->HasReceiver());
    EXPECT_TRUE(m_pDialog->IsConnected());
    EXPECT_EQ(m_pDialog->GetLampState(), 1);
    // The options are locked during a call, but the connect button stays enabled because the same
    // button also ends the call.
    EXPECT_FALSE(Enabled(IDC_OPTION));
    EXPECT_TRUE(Enabled(IDC_CONNECT));
    ASSERT_TRUE(recorder.WaitForHellos(1));

    const UINT nGeneration = m_pDialog->GetReceiverGeneration();
    // One below, one above and zero: the generation must match exactly. A handler that checked
    // only for older or only for newer numbers would let one of these end the running call.
    for (UINT nStale : {nGeneration - 1, nGeneration + 1, 0u})
        ::SendMessageA(Dialog(), WM_AUDIO_RECEIVER_CLOSED, nStale, 0);
    EXPECT_TRUE(m_pDialog->HasReceiver());
    EXPECT_TRUE(m_pDialog->IsConnected());
    EXPECT_EQ(m_pDialog->GetLampState(), 1);

    // Its own generation ends it.
    ::SendMessageA(Dialog(), WM_AUDIO_RECEIVER_CLOSED, nGeneration, 0);
    EXPECT_FALSE(m_pDialog->HasReceiver());
    EXPECT_FALSE(m_pDialog->IsConnected());
    EXPECT_EQ(m_pDialog->GetLampState(), 0);
    EXPECT_TRUE(Enabled(IDC_OPTION));
    EXPECT_TRUE(Enabled(IDC_CONNECT));
    // The recorder's link was healthy until the message came, so the handler itself must shut the
    // receiver down and not just forget it.
    EXPECT_TRUE(recorder.WaitForEnded(0));
}

// This follows one dialog through a peer's call, a second peer's attempt, a disconnect, a
// reconnect and a new peer. The steps build on each other: each starts from the receiver and the
// address that the step before has left.
TEST_F(SkellandrioDlgTest, APeerIsConnectedBackAtTheAddressItsMessageCarriesAndNeverTakesOverACall)
{
    Recorder first("127.0.0.62");
    Recorder second("127.0.0.63");
    ASSERT_TRUE(first.started && second.started);
    Open();
    ::SendMessageA(Dialog(), WM_AUDIO_PEER_ACCEPTED, HostOrder("127.0.0.62"), 0);
    // The message's wParam carries the address as a number, and the dialog keeps it as text.
    EXPECT_STREQ(static_cast<LPCTSTR>(m_pDialog->GetPeerAddress()), "127.0.0.62");
    EXPECT_TRUE(m_pDialog->IsPeerAccepted());
    // A call begun by a peer sets the accepted flag and one begun from this side sets the
    // connected flag; the lamp shows 1 for either.
    EXPECT_FALSE(m_pDialog->IsConnected());
    EXPECT_EQ(m_pDialog->GetLampState(), 1);
    ASSERT_TRUE(first.WaitForHellos(1));

    // Another peer while that call runs never takes it over: the receiver and the address
    // stay.
    const UINT nFirst = m_pDialog->GetReceiverGeneration();
    ::SendMessageA(Dialog(), WM_AUDIO_PEER_ACCEPTED, HostOrder("127.0.0.63"), 0);
    // An unchanged generation shows that the receiver was kept and not replaced by a new one to
    // the same address.
    EXPECT_EQ(m_pDialog->GetReceiverGeneration(), nFirst);
    EXPECT_STREQ(static_cast<LPCTSTR>(m_pDialog->GetPeerAddress()), "127.0.0.62");
    EXPECT_TRUE(m_pDialog->IsPeerAccepted());

    // Connect while a peer-made connection runs disconnects it ...
    ::SendMessageA(Item(IDC_CONNECT), BM_CLICK, 0, 0);
    // The click is sent, so the receiver must be gone by the time the call returns, with no
    // pumping in between.
    EXPECT_FALSE(m_pDialog->HasReceiver());
    EXPECT_FALSE(m_pDialog->IsPeerAccepted());
    EXPECT_EQ(m_pDialog->GetLampState(), 0);
    EXPECT_TRUE(first.WaitForEnded(0));
    Drain(); // the receiver's own late word, if any, finds nothing to end

    // ... and the next click connects to that peer again; the other one was never called.
    ::SendMessageA(Item(IDC_CONNECT), BM_CLICK, 0, 0);
    // The address outlives the disconnect, so this click has a peer to call, and the call now
    // counts as the dialog's own.
    EXPECT_TRUE(m_pDialog->IsConnected());
    EXPECT_EQ(m_pDialog->GetLampState(), 1);
    EXPECT_TRUE(first.WaitForHellos(2));
    // The refused peer's address must not have been kept for later either, or this click would
    // have gone to that peer.
    EXPECT_TRUE(second.peer.Log().served.empty());

    // Once no call runs, an accepted peer is connected back again.
    ::SendMessageA(Item(IDC_CONNECT), BM_CLICK, 0, 0);
    // The third click ends the call again, because the refusal above applies only while a receiver
    // exists.
    ASSERT_FALSE(m_pDialog->HasReceiver());
    ::SendMessageA(Dialog(), WM_AUDIO_PEER_ACCEPTED, HostOrder("127.0.0.63"), 0);
    EXPECT_STREQ(static_cast<LPCTSTR>(m_pDialog->GetPeerAddress()), "127.0.0.63");
    EXPECT_TRUE(second.WaitForHellos(1));
}

// The refusal also has to hold when the running call was begun from this side and not by a peer.
TEST_F(SkellandrioDlgTest, APeerMetWhileConnectedIsNotConnectedBack)
{
    Recorder recorder("127.0.0.65");
    ASSERT_TRUE(recorder.started);
    g_strPeerAddress = "127.0.0.65";
    Open();
    ASSERT_TRUE(recorder.WaitForHellos(1));
    const UINT nGeneration = m_pDialog->GetReceiverGeneration();
    // The recorder's call-back to our listener.
    ::SendMessageA(Dialog(), WM_AUDIO_PEER_ACCEPTED, HostOrder("127.0.0.66"), 0);
    EXPECT_EQ(m_pDialog->GetReceiverGeneration(), nGeneration);
    EXPECT_STREQ(static_cast<LPCTSTR>(m_pDialog->GetPeerAddress()), "127.0.0.65");
    // Setting the flag here would mark the dialog's own call as one that a peer had begun.
    EXPECT_FALSE(m_pDialog->IsPeerAccepted());
}

TEST_F(SkellandrioDlgTest, AnUnreachablePeerTurnsTheLampOffAgain)
{
    g_strPeerAddress = "127.0.0.67"; // nobody listens there
    Open();
    // The receiver is released when its CLOSED message is handled, so the test has to pump until
    // then.
    ASSERT_TRUE(PumpUntil([&] { return !m_pDialog->HasReceiver(); }));
    EXPECT_FALSE(m_pDialog->IsConnected());
    EXPECT_EQ(m_pDialog->GetLampState(), 0);
    EXPECT_TRUE(Enabled(IDC_CONNECT));
    EXPECT_TRUE(Enabled(IDC_OPTION));
}

TEST_F(SkellandrioDlgTest, ClosingWhileConnectedEndsEveryWorkerOnce)
{
    Recorder recorder("127.0.0.68");
    ASSERT_TRUE(recorder.started);
    g_strPeerAddress = "127.0.0.68";
    Open();
    ASSERT_TRUE(recorder.WaitForHellos(1));
    // Messages a worker may still have in flight when the window goes.
    const UINT nGeneration = m_pDialog->GetReceiverGeneration();
    ::PostMessageA(Dialog(), WM_AUDIO_RECEIVER_CLOSED, nGeneration, 0);
    ::PostMessageA(Dialog(), WM_AUDIO_PEER_ACCEPTED, HostOrder("127.0.0.69"), 0);
    // Both messages were posted and not sent, so they are still waiting in the queue when the
    // window starts to close.
    EXPECT_TRUE(m_pDialog->DestroyWindow());
    EXPECT_FALSE(m_pDialog->HasReceiver());
    // Both workers must be gone once DestroyWindow returns, so that none of them goes on posting
    // to a dead window.
    EXPECT_EQ(m_pDialog->GetListener(), nullptr);
    EXPECT_TRUE(recorder.WaitForEnded(0));
    Drain();
    CString strAddress;
    ASSERT_TRUE(CRegistry(HKEY_CURRENT_USER).GetString(CSkellandrioDlg::kRegistryKey, "SKD:TryIP", strAddress));
    // The saved address is that of the running call; the late peer message must not have changed
    // it on the way out.
    EXPECT_STREQ(static_cast<LPCTSTR>(strAddress), "127.0.0.68");
}

// The recorder's role on 127.0.0.2: serves the dialog's receiver on 7021 and connects back
// to the dialog's port 1 from its own address to fetch the microphone's frames.
struct TalkingRecorder
{
    TalkingRecorder()
    {
        RecorderSim::TwoWayConfig config;
        config.frameCount = 100000;
        started = peer.Start("127.0.0.2", config);
    }
    // Frames the recorder fetched from the dialog so far (0 before its connect-back).
    std::size_t Fetched() const
    {
        // One copy of the log serves both the check for empty and the access, so the two cannot
        // see different states.
        const RecorderSim::TwoWayLog log = peer.Log();
        return log.fetched.empty() ? 0 : log.fetched[0].frames.size();
    }
    bool FetchEnded() const
    {
        const RecorderSim::TwoWayLog log = peer.Log();
        // False also covers the time before the connect-back, so a test should first see frames
        // arrive and then check this.
        return !log.fetched.empty() && log.fetched[0].ended;
    }
    RecorderSim::SimTwoWayPeer peer;
    bool started = false;
};

// Another host on 127.0.0.3 that connects to the dialog's port 1 as a program would.
struct OtherHost
{
    // With no listening port and no connect-back this peer just dials out. The dialled link is
    // logged under fetched, and destroying the object ends it, which the tests use to free places
    // in the listener.
    explicit OtherHost(RecorderSim::TwoWayFault fault = RecorderSim::TwoWayFault::None, int nReceiveBuffer = 0)
    {
        RecorderSim::TwoWayConfig config;
        config.listenPort = 0;
        config.connectBack = false;
        config.connectFault = fault;
        config.receiveBufferBytes = nReceiveBuffer;
        started = peer.Start("127.0.0.3", config);
        peer.ConnectToProgram("127.0.0.1", AUDIO_RETURN_PORT);
    }
    RecorderSim::TwoWayConnection Link() const
    {
        const RecorderSim::TwoWayLog log = peer.Log();
        // Until a link is logged the answer is a default connection with no frames, so tests wait
        // for ended before they trust an empty frame list.
        return log.fetched.empty() ? RecorderSim::TwoWayConnection{} : log.fetched[0];
    }
    RecorderSim::SimTwoWayPeer peer;
    bool started = false;
};

// Asks the window for an answer, from another thread, again and again until stopped; counts
// the times it did not answer within 100 ms.
class AnswerProbe
{
public:
    // The thread asks without a break, so a window that blocks for longer than 100 ms is caught
    // whenever that happens.
    explicit AnswerProbe(HWND hWnd) : m_thread([this, hWnd] {
        while (!m_bStop)
        {
            DWORD_PTR dwResult = 0;
            // Zero means that no answer came in time. WM_NULL asks nothing of the window, so a
            // late answer can only mean that its thread was not handling messages.
            if (::SendMessageTimeoutA(hWnd, WM_NULL, 0, 0, SMTO_NORMAL, 100, &dwResult) == 0)
                ++m_nLate;
            ++m_nAsked;
        }
        m_bDone = true;
    })
    {
    }
    // A failed assertion leaves the test early, and destroying a thread that is still joinable
    // would end the whole program.
    ~AnswerProbe() { Stop(); }
    // Pumps while the probe's last question is answered, then joins it.
    void Stop()
    {
        // A second call does no harm: the flags are already set and the thread is no longer
        // joinable, so the destructor can follow an explicit Stop.
        m_bStop = true;
        // The last question can be answered only by this thread. Joining without pumping would
        // leave it waiting for its 100 ms and count a late answer that the window did not cause.
        PumpUntil([this] { return m_bDone.load(); });
        if (m_thread.joinable())
            m_thread.join();
    }
    int Late() const { return m_nLate; }
    int Asked() const { return m_nAsked; }

private:
    std::atomic<bool> m_bStop{false};
    std::atomic<bool> m_bDone{false};
    std::atomic<int> m_nLate{0};
    std::atomic<int> m_nAsked{0};
    // This has to stay the last member: members are built in the order of declaration, and the
    // thread uses the flags and counters as soon as it starts.
    std::thread m_thread;
};

TEST_F(SkellandrioDlgTest, StartedForARecorderAnotherHostIsRefusedAndHearsNothing)
{
    TalkingRecorder recorder;
    ASSERT_TRUE(recorder.started) << recorder.peer.ErrorText();
    g_strPeerAddress = "127.0.0.2"; // as /a gives it
    Open();
    // Two fetched frames prove that the recorder has been admitted and is being fed before the
    // other host calls.
    ASSERT_TRUE(PumpUntil([&] { return recorder.Fetched() >= 2; }));

    OtherHost other;
    ASSERT_TRUE(other.started) << other.peer.ErrorText();
    ASSERT_TRUE(PumpUntil([&] { return other.Link().ended; }));
    // The count is taken after the refusal, so the three further frames show that the recorder's
    // feed survived it.
    const std::size_t nBefore = recorder.Fetched();
    ASSERT_TRUE(PumpUntil([&] { return recorder.Fetched() >= nBefore + 3; }));
    // The refusal has to come before any sound is sent, so the other host's list must be empty and
    // not merely short.
    EXPECT_TRUE(other.Link().frames.empty());
    EXPECT_FALSE(recorder.FetchEnded());
    EXPECT_EQ(m_pDialog->GetListener()->GetPeerCount(), 1);
    EXPECT_STREQ(static_cast<LPCTSTR>(m_pDialog->GetPeerAddress()), "127.0.0.2");
    EXPECT_TRUE(m_pDialog->IsConnected());
}

TEST_F(SkellandrioDlgTest, WithoutAnAddressSilentSurplusAndStalledPeersGoWhileTheWindowAnswers)
{
    TalkingRecorder recorder;
    ASSERT_TRUE(recorder.started) << recorder.peer.ErrorText();
    // The address comes from the settings and not from g_strPeerAddress. The dialog then knows
    // whom to call, but its listener also admits other hosts, unlike in the test above.
    ASSERT_TRUE(CRegistry(HKEY_CURRENT_USER).SetString(CSkellandrioDlg::kRegistryKey, "SKD:TryIP", "127.0.0.2"));
    Open();
    CAudioListener& listener = *m_pDialog->GetListener();
    // Set before the first link is made, so that the silent host below is dropped quickly.
    listener.SetHelloTimeOut(300);
    ::SendMessageA(Item(IDC_CONNECT), BM_CLICK, 0, 0);
    ASSERT_TRUE(PumpUntil([&] { return recorder.Fetched() >= 2; }));

    // A host that never says hello is dropped after the hello time-out, having heard nothing.
    {
        // The block makes sure that this host is gone before the places are counted again.
        OtherHost silent(RecorderSim::TwoWayFault::NoHello);
        ASSERT_TRUE(PumpUntil([&] { return silent.Link().ended; }));
        EXPECT_TRUE(silent.Link().frames.empty());
    }
    // Waiting until the recorder alone is left gives the next step its full number of free places.
    ASSERT_TRUE(PumpUntil([&] { return listener.GetPeerCount() == 1; }));

    // Beside the recorder, three more are served; a fifth is refused.
    {
        std::vector<std::unique_ptr<OtherHost>> others;
        for (int n = 0; n < CAudioListener::kMaxPeers - 1; ++n)
            others.push_back(std::make_unique<OtherHost>());
        // GetPeerCount includes links that have not said hello yet. Waiting for the greeted count
        // makes sure that every place is really taken before the fifth host calls.
        ASSERT_TRUE(PumpUntil([&] { return listener.GetGreetedPeerCount() == CAudioListener::kMaxPeers; }));
        OtherHost fifth;
        ASSERT_TRUE(PumpUntil([&] { return fifth.Link().ended; }));
        EXPECT_TRUE(fifth.Link().frames.empty());
        // The count is still full, so the newcomer was turned away and did not push out a peer
        // already served.
        EXPECT_EQ(listener.GetPeerCount(), CAudioListener::kMaxPeers);
    }
    // The three extra hosts ended with the block, and the listener must notice that by itself and
    // free their places.
    ASSERT_TRUE(PumpUntil([&] { return listener.GetPeerCount() == 1; }));

    // A host that stops reading falls two seconds behind and is dropped; the window answers
    // all along (the test thread only pumps meanwhile) and the recorder keeps hearing.
    OtherHost stalled(RecorderSim::TwoWayFault::StopReading, 2048);
    // Started before the stalled host is admitted, so the whole time from its hello to its removal
    // is watched.
    AnswerProbe probe(Dialog());
    // Without this wait the next one could succeed at once, because the count is also 1 before the
    // stalled host has arrived.
    ASSERT_TRUE(PumpUntil([&] { return listener.GetGreetedPeerCount() == 2; }));
    ASSERT_TRUE(PumpUntil([&] { return listener.GetPeerCount() == 1; }));
    // Counted after the drop, so the new frames show that the recorder was not held up or removed
    // along with the stalled host.
    const std::size_t nBefore = recorder.Fetched();
    ASSERT_TRUE(PumpUntil([&] { return recorder.Fetched() >= nBefore + 3; }));
    // Stopped before the counters are read, so they no longer change between the checks.
    probe.Stop();
    // Zero late answers would mean nothing if the probe had never asked.
    EXPECT_GT(probe.Asked(), 0);
    EXPECT_EQ(probe.Late(), 0) << "of " << probe.Asked();
    EXPECT_FALSE(recorder.FetchEnded());
    EXPECT_STREQ(static_cast<LPCTSTR>(m_pDialog->GetPeerAddress()), "127.0.0.2");
}

} // namespace
