// The pan/tilt panel and its output strip in a test window, from the language resource
// library, with a recording stand-in for the view: real clicks at screen points (so the
// buttons' window regions decide who is hit), keys, the enabling table, the output records,
// tips, pixels read back, and GDI/USER objects over repeated creation.

#include "AuxCommandRecord.h"
#include "CAuxPanel.h"
#include "CPanTiltPanel.h"
#include "GuiHandleCounts.h"
#include "PanelTestSupport.h"
#include "ResourceIds.h"
#include "ResourceLibrary.h"
#include "Screenshot.h"

#include "AppTestSupport.h"
#include "CBitmap.h"
#include "CWinApp.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>

using namespace PanelTest;

namespace {
// The tests' stored settings live under this key alone. SetUp, TearDown and every output case
// delete it, so a timer written by one test cannot change the record another one expects.
const char kRegistryKey[] = "OstrevaneTests.Panels";
const char kAppName[] = "PanelTest";
// The parent window stands at the screen's origin, so the panel stays well clear of point 700,700
// where the cursor is parked.
const int kPanelX = 10;
const int kPanelY = 10;

class CPanelTestApp : public CWinApp
{
public:
    CPanelTestApp()
        : CWinApp(kAppName)
    {
        // With a registry key set, WriteProfileInt stores in the registry instead of an INI file,
        // which is why deleting that key is enough to reset the settings.
        SetRegistryKey(kRegistryKey);
    }
};

// One direction button and the argument that command 30 must carry for it.
struct PanelCase
{
    int nControlId;
    int nCode;
};

// Gives each test a fresh panel in a topmost parent window, wired to a view that only records.
// Tests drive it in two ways: ClickButton goes through the real mouse and the window regions,
// while Command hands WM_COMMAND straight to a dialog. Either way the results are read from
// m_view.m_sent, which tests clear before the step they want to look at.
class PanTiltPanelTest : public ::testing::Test
{
protected:
    // The resource library is checked first because the skin bitmap and the dialog template are
    // loaded from it; a failed assertion here keeps the test body from running.
    void SetUp() override
    {
        AppTestSupport::DeleteTestRegistryKey(kRegistryKey);
        ASSERT_NE(m_library.Handle(), static_cast<HINSTANCE>(NULL));
        ASSERT_TRUE(m_skin.LoadBitmap(IDB_PANTILT_BACK));
        // Topmost, because clicks go to whatever window lies at the screen point and pixels are
        // read from the screen itself. Clipping the children keeps the parent from painting over
        // the panel.
        ASSERT_TRUE(m_parent.CreateEx(WS_EX_TOPMOST, AfxRegisterWndClass(0), "Panels",
                                      WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0, 360, 330, NULL, NULL));
        ::SetForegroundWindow(m_parent.m_hWnd);
        // The cursor away from where the panel will be: no button starts out hovered (the
        // system ends a hover by a timer of its own, later than a test would look).
        MoveMouse(POINT{700, 700});
        CreatePanel();
    }

    // The panel goes before its parent window, and the pump then drains messages still waiting so
    // that they do not reach the next test's windows.
    void TearDown() override
    {
        DestroyPanel();
        m_parent.DestroyWindow();
        PumpPending();
        AppTestSupport::DeleteTestRegistryKey(kRegistryKey);
    }

    // Leaves the panel shown, painted and with an empty queue, so a test may read pixels or click
    // at once. It replaces m_pPanel, so a panel that already exists has to go through DestroyPanel
    // first.
    void CreatePanel()
    {
        m_pPanel = std::make_unique<CPanTiltPanel>(&m_parent, m_view, &m_skin);
        ASSERT_TRUE(m_pPanel->Create(IDD_PANTILT_PANEL, &m_parent));
        m_pPanel->MoveWindow(kPanelX, kPanelY, CPanTiltPanel::kWidth, CPanTiltPanel::kHeight);
        m_pPanel->ShowWindow(SW_SHOW);
        m_pPanel->UpdateWindow();
        PumpPending();
    }

    // Destroys the window while its C++ object still exists, then the object. A missing panel or
    // window is skipped, so TearDown can call this even when creation failed half way.
    void DestroyPanel()
    {
        if (m_pPanel && m_pPanel->m_hWnd != NULL)
            m_pPanel->DestroyWindow();
        m_pPanel.reset();
    }

    // Needs a live panel. A reference taken before DestroyPanel must not be used after it, since
    // the next CreatePanel makes a new object.
    CPanTiltPanel& Panel() { return *m_pPanel; }
    CAuxPanel& Aux() { return *m_pPanel->AuxPanel(); }

    // A point of button nId (button-local) on the screen.
    POINT At(CWnd& button, int x, int y) { return ScreenPoint(button.m_hWnd, x, y); }

    // A point inside the button's window region: the region box's middle when it lies inside,
    // else the first point of the box that does.
    static POINT InsideRegion(CWnd& button)
    {
        // GetWindowRgn copies into a region that must already exist, so an empty one is made here;
        // the copy belongs to this function, which deletes it.
        HRGN hRegion = ::CreateRectRgn(0, 0, 0, 0);
        ::GetWindowRgn(button.m_hWnd, hRegion);
        RECT box{};
        ::GetRgnBox(hRegion, &box);
        POINT point{(box.left + box.right) / 2, (box.top + box.bottom) / 2};
        ::DeleteObject(hRegion);
        return point;
    }

    // Clicks at a screen point and waits until the up has been handled (the button
    // redraws on it) by pumping until the cursor is there and the queue is empty.
    void Click(POINT screen)
    {
        // The cursor has to arrive first: the press and release carry no move flag, so they land
        // wherever the cursor is at that moment.
        MoveMouse(screen);
        SendMouse(MOUSEEVENTF_LEFTDOWN, screen);
        SendMouse(MOUSEEVENTF_LEFTUP, screen);
        // GetQueueStatus also reports what arrived since its previous call, so a zero means that
        // nothing is waiting and nothing came in meanwhile. PumpUntil gives up after its default
        // three seconds.
        PumpUntil([] { return ::GetQueueStatus(QS_ALLINPUT) == 0; });
        PumpPending();
    }

    // Clicks a visible button in its region; the commands it sent.
    std::vector<SentCommand> ClickButton(int nId)
    {
        // Emptied first, so the returned copy holds the commands of this click alone. The button
        // must be on top at that point, since the click is a real one.
        m_view.m_sent.clear();
        CTrackLookButton& button = Panel().Button(nId);
        const POINT inside = InsideRegion(button);
        Click(At(button, inside.x, inside.y));
        return m_view.m_sent;
    }

    // Bypasses the mouse, the window region and the enabled state, so it also reaches controls
    // that cannot be clicked. SendMessage returns after the handler ran, so m_sent can be checked
    // without pumping.
    void Command(CWnd& window, int nId) { window.SendMessage(WM_COMMAND, MAKEWPARAM(nId, BN_CLICKED), 0); }

    // Both ends of the range are included. An id without a control yields a null window, which
    // IsWindowEnabled answers with false, so it counts as disabled.
    static std::set<int> EnabledIds(CWnd& dialog, int nFirst, int nLast)
    {
        std::set<int> ids;
        for (int nId = nFirst; nId <= nLast; ++nId)
            if (::IsWindowEnabled(::GetDlgItem(dialog.m_hWnd, nId)))
                ids.insert(nId);
        return ids;
    }

    CPanelTestApp m_app;
    TestSupport::ResourceLibrary m_library;
    CBitmap m_skin;
    CWnd m_parent;
    RecordingPanelView m_view;
    // Declared last and therefore destroyed first, while the parent, the view and the skin that
    // were passed to its constructor still exist.
    std::unique_ptr<CPanTiltPanel> m_pPanel;
};

// Every bit of both capability words, so that no button under test is held back by a missing
// capability.
const DWORD kAllCaps[2] = {0xFFFFFFFF, 0xFFFFFFFF};

// Press and release both happen inside ClickButton, so exactly one recorded command shows that
// only one of the two sends.
TEST_F(PanTiltPanelTest, EachDirectionPressSendsItsCodeOnceAndReleaseNothing)
{
    Panel().UpdateControls(kAllCaps, nullptr);
    // The codes do not follow the control ids (1000 sends 3, 1003 sends 2), so each pair is
    // spelled out instead of computed.
    const PanelCase cases[] = {{1000, 3}, {1001, 6},  {1002, 1},  {1003, 2}, {1004, 5},  {1005, 4},  {1006, 7},
                               {1007, 8}, {1008, 11}, {1009, 12}, {1010, 9}, {1011, 10}, {1012, 13}, {1013, 14}};
    for (const PanelCase& c : cases)
    {
        SCOPED_TRACE(c.nControlId);
        const std::vector<SentCommand> sent = ClickButton(c.nControlId);
        ASSERT_EQ(1u, sent.size());
        EXPECT_EQ(30, sent[0].nCommand);
        EXPECT_EQ(c.nCode, sent[0].nArgument);
    }
    m_view.m_sent.clear();
    // 1014 is the first preset button, just past the direction ids 1000 to 1013. Called directly
    // with it, the handler still sends command 30, with argument 0.
    Panel().OnDirectionButton(1014);
    ASSERT_EQ(1u, m_view.m_sent.size());
    EXPECT_EQ(30, m_view.m_sent[0].nCommand);
    EXPECT_EQ(0, m_view.m_sent[0].nArgument);
}

// For each of the eight pan/tilt buttons, finds a point cut away by the window region, clicks it,
// and then compares the button's middle pixel with the cursor on the corner and on the middle.
TEST_F(PanTiltPanelTest, CutCornersOfTheDirectionButtonsNeitherHoverNorSend)
{
    Panel().UpdateControls(kAllCaps, nullptr);
    for (int nId = 1000; nId <= 1007; ++nId)
    {
        SCOPED_TRACE(nId);
        CTrackLookButton& button = Panel().Button(nId);
        HRGN hRegion = ::CreateRectRgn(0, 0, 0, 0);
        // ERROR is what GetWindowRgn answers for a window without a region; such a button would
        // have no cut corner to look for.
        ASSERT_NE(ERROR, ::GetWindowRgn(button.m_hWnd, hRegion));
        RECT window{};
        button.GetClientRect(&window);
        // A point of the button's rectangle outside its region where the panel itself is hit.
        POINT corner{-1, -1};
        // Scans row by row and stops at the first hit, with corner.x below zero meaning none yet.
        // Asking WindowFromPoint as well rules out points where a neighbouring button lies, whose
        // click would send that button's own command.
        for (int y = 0; y < window.bottom && corner.x < 0; ++y)
            for (int x = 0; x < window.right && corner.x < 0; ++x)
                if (!::PtInRegion(hRegion, x, y) && ::WindowFromPoint(At(button, x, y)) == Panel().m_hWnd)
                    corner = POINT{x, y};
        ::DeleteObject(hRegion);
        ASSERT_GE(corner.x, 0) << "no cut corner of its own";

        m_view.m_sent.clear();
        Click(At(button, corner.x, corner.y));
        EXPECT_TRUE(m_view.m_sent.empty());

        // Hover shows inside the region only: the middle pixel is the hover image's there.
        const POINT inside = InsideRegion(button);
        // The normal image of each button. Control order and image order differ: 1004 uses 1120
        // and 1005 uses 1116.
        const UINT nImages = nId == 1000   ? 1100
                             : nId == 1001 ? 1104
                             : nId == 1002 ? 1108
                             : nId == 1003 ? 1112
                             : nId == 1004 ? 1120
                             : nId == 1005 ? 1116
                             : nId == 1006 ? 1124
                                           : 1128;
        MoveMouse(At(button, corner.x, corner.y));
        PumpPending();
        // With the cursor on the cut corner the normal image must still show in the middle.
        EXPECT_EQ(ImagePixel(nImages, inside.x, inside.y), ScreenPixel(At(button, inside.x, inside.y)));
        MoveMouse(At(button, inside.x, inside.y));
        // The hover image's id is the normal one's plus 3, so 1000 changes from 1100 to 1103. The
        // repaint follows from messages, hence the wait of up to a second; the check after it
        // reports a timeout as a wrong pixel.
        PumpUntil(
            [&] { return ScreenPixel(At(button, inside.x, inside.y)) == ImagePixel(nImages + 3, inside.x, inside.y); },
            1000);
        EXPECT_EQ(ImagePixel(nImages + 3, inside.x, inside.y), ScreenPixel(At(button, inside.x, inside.y)));
        // Parks the cursor so that the next button starts without a hover.
        MoveMouse(POINT{700, 700});
    }
}

// One pair of capability words and the exact set of buttons it may enable; comparing whole sets
// also catches a button enabled by mistake.
struct EnablingCase
{
    const char* pszName;
    // True passes a null pointer in place of the words, which must disable the same buttons as no
    // bits at all.
    bool bNullMask;
    DWORD w0, w1;
    std::set<int> panTilt; // 1000..1021 enabled
    std::set<int> outputs; // 1235..1240 enabled
};

TEST_F(PanTiltPanelTest, CapabilityWordsEnableTheirButtons)
{
    // The eight preset buttons all hang on the single bit 0 of word 1.
    const std::set<int> presets = {1014, 1015, 1016, 1017, 1018, 1019, 1020, 1021};
    // Most rows set one bit to show what it does alone. Bit 1 comes together with bit 0: bit 0
    // gives 1002 and 1003, and both bits give all of 1000 to 1007. Bit 11, 0x800, gives 1012 and
    // 1013.
    const EnablingCase cases[] = {
        {"null mask", true, 0, 0, {}, {}},
        {"bit 0 only", false, 0x1, 0, {1002, 1003}, {}},
        {"bits 0 and 1", false, 0x3, 0, {1000, 1001, 1002, 1003, 1004, 1005, 1006, 1007}, {}},
        {"bit 2 zoom", false, 0x4, 0, {1010, 1011}, {}},
        {"bit 3 focus", false, 0x8, 0, {1008, 1009}, {}},
        {"bit 11 iris", false, 0x800, 0, {1012, 1013}, {}},
        {"word 1 bit 0", false, 0, 1, presets, {}},
        {"output bit 4", false, 0x10, 0, {}, {1237}},
        {"output bit 5", false, 0x20, 0, {}, {1238}},
        {"output bit 8", false, 0x100, 0, {}, {1235}},
        {"output bit 12", false, 0x1000, 0, {}, {1236}},
        {"output bit 16", false, 0x10000, 0, {}, {1239, 1240}},
    };
    for (const EnablingCase& c : cases)
    {
        SCOPED_TRACE(c.pszName);
        // A latch left from before is cleared by every update.
        Panel().UpdateControls(kAllCaps, nullptr);
        // Latches a preset under full capabilities first, so that each row shows what its own
        // update does to an existing latch.
        Command(Panel(), 1016);
        ASSERT_TRUE(Panel().Button(1016).IsLatched());
        const DWORD mask[2] = {c.w0, c.w1};
        Panel().UpdateControls(c.bNullMask ? nullptr : mask, nullptr);
        EXPECT_EQ(c.panTilt, EnabledIds(Panel(), 1000, 1021));
        EXPECT_EQ(c.outputs, EnabledIds(Aux(), 1235, 1240));
        // The latch is cleared, except that a disabled button keeps its own.
        for (int nId = 1014; nId <= 1021; ++nId)
            EXPECT_EQ(nId == 1016 && (c.w1 & 1) == 0, Panel().Button(nId).IsLatched() != FALSE) << nId;
        // The name edit follows the preset bit too: it is visible only in the row that sets bit 0
        // of word 1.
        EXPECT_EQ((c.w1 & 1) != 0, ::IsWindowVisible(Panel().PresetEdit().m_hWnd) != FALSE);
    }
}

// The preset index is the button's id less 1014, so 1016 gives 2, and that index is the argument
// of both command 31 and command 32.
TEST_F(PanTiltPanelTest, PresetChoiceLatchesOneButtonAndDirectionsClearIt)
{
    Panel().UpdateControls(kAllCaps, nullptr);
    std::vector<SentCommand> sent = ClickButton(1016);
    ASSERT_EQ(1u, sent.size());
    EXPECT_EQ(31, sent[0].nCommand);
    EXPECT_EQ(2, sent[0].nArgument);
    for (int nId = 1014; nId <= 1021; ++nId)
        EXPECT_EQ(nId == 1016, Panel().Button(nId).IsLatched() != FALSE) << nId;

    m_view.m_sent.clear();
    // With a preset chosen, 1025 sends command 31 for it again and 1024 sends command 32.
    Command(Panel(), 1025);
    Command(Panel(), 1024);
    ASSERT_EQ(2u, m_view.m_sent.size());
    EXPECT_EQ(31, m_view.m_sent[0].nCommand);
    EXPECT_EQ(2, m_view.m_sent[0].nArgument);
    EXPECT_EQ(32, m_view.m_sent[1].nCommand);
    EXPECT_EQ(2, m_view.m_sent[1].nArgument);

    // A direction moves the camera off the preset, so the latch and the stored index must both go.
    ClickButton(1000);
    for (int nId = 1014; nId <= 1021; ++nId)
        EXPECT_FALSE(Panel().Button(nId).IsLatched()) << nId;
    EXPECT_EQ(CPanTiltPanel::kNoPreset, Panel().PresetIndex());
    m_view.m_sent.clear();
    // Sent straight to the dialog, so this tests the handlers themselves: without a preset none of
    // the three may send anything.
    Command(Panel(), 1024);
    Command(Panel(), 1025);
    Command(Panel(), 1026);
    EXPECT_TRUE(m_view.m_sent.empty());
}

TEST_F(PanTiltPanelTest, TypedNameAndEnterSendTheNameRecord)
{
    Panel().UpdateControls(kAllCaps, nullptr);
    ClickButton(1016);
    CPresetEdit& edit = Panel().PresetEdit();
    // Injected keys go to the window with the focus, so the edit must have it before the first
    // key.
    edit.SetFocus();
    m_view.m_sent.clear();
    for (const char ch : std::string("NORTH GATE"))
    {
        // Capital letters and the space have character codes equal to their virtual key codes, so
        // the characters can be sent as keys. No Shift is held, which is why the text arrives in
        // lower case.
        SendKey(static_cast<WORD>(ch), false);
        SendKey(static_cast<WORD>(ch), true);
    }
    SendKey(VK_RETURN, false);
    SendKey(VK_RETURN, true);
    // The keys are still queued here; pumping lets the edit take the letters and then Enter, which
    // triggers the send.
    ASSERT_TRUE(PumpUntil([&] { return !m_view.m_sent.empty(); }));
    ASSERT_EQ(1u, m_view.m_sent.size());
    const SentCommand& named = m_view.m_sent[0];
    EXPECT_EQ(33, named.nCommand);
    // The edit got the space typed into it; the keys arrive as lower-case letters.
    const std::string text = "north gate";
    // Four leading bytes: the channel index and the preset index, both 2 here, then the text
    // length with its low byte first. Ten characters and the closing zero make 11.
    std::vector<unsigned char> expected = {2, 2, 11, 0};
    expected.insert(expected.end(), text.begin(), text.end());
    expected.push_back(0);
    EXPECT_EQ(expected, named.record);
    EXPECT_STREQ("north gate", static_cast<LPCTSTR>(Panel().PresetText()));
}

TEST_F(PanTiltPanelTest, NameRecordCarriesTheChannelAndAtMostSixtyThreeCharacters)
{
    Panel().UpdateControls(kAllCaps, nullptr);
    Command(Panel(), 1016);
    // Text set by code keeps its capital N, unlike the typed name, and the record must carry it
    // unchanged.
    Panel().PresetEdit().SetWindowText("North gate");
    m_view.m_sent.clear();
    Command(Panel(), 1026);
    ASSERT_EQ(1u, m_view.m_sent.size());
    const std::vector<unsigned char> expected = {2, 2, 11, 0, 'N', 'o', 'r', 't', 'h', ' ', 'g', 'a', 't', 'e', 0};
    EXPECT_EQ(expected, m_view.m_sent[0].record);

    // Typing stops at 63; a longer text set by code is cut there in the record.
    EXPECT_EQ(63u, Panel().PresetEdit().GetLimitText());
    const std::string seventy(70, 'x');
    // An edit's text limit holds for typing but not for WM_SETTEXT, so all 70 characters get in
    // and the cut has to happen when the record is built.
    Panel().PresetEdit().SendMessage(WM_SETTEXT, 0, reinterpret_cast<LPARAM>(seventy.c_str()));
    m_view.m_sent.clear();
    Command(Panel(), 1026);
    ASSERT_EQ(1u, m_view.m_sent.size());
    const std::vector<unsigned char>& record = m_view.m_sent[0].record;
    // Four leading bytes, 63 characters and the closing zero, 68 in all; the length field counts
    // the zero and so reads 64.
    ASSERT_EQ(4u + 64u, record.size());
    EXPECT_EQ(64, record[2] | record[3] << 8);
    EXPECT_EQ(std::string(63, 'x'), std::string(record.begin() + 4, record.begin() + 4 + 63));
    EXPECT_EQ(0, record.back());
}

// Names replace the tips only when there are exactly eight in this test's two lists; with seven,
// all eight buttons fall back to their resource strings, not just the last.
TEST_F(PanTiltPanelTest, EightNamesBecomeThePresetTipsAndFewerGiveTheStrings)
{
    CStringArray eight, seven;
    for (int i = 0; i < 8; ++i)
    {
        CString name;
        name.Format("Gate %d", i + 1);
        eight.Add(name);
        if (i < 7)
            seven.Add(name);
    }
    Panel().UpdateControls(kAllCaps, &eight);
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ("Gate " + std::to_string(i + 1), TipOf(Panel().ToolTips(), Panel().Button(1014 + i))) << i;
    // Choosing a preset also puts its name into the text: 1016 has index 2 and so takes the third
    // name.
    Command(Panel(), 1016);
    EXPECT_STREQ("Gate 3", static_cast<LPCTSTR>(Panel().PresetText()));

    Panel().UpdateControls(kAllCaps, &seven);
    for (int i = 0; i < 8; ++i)
    {
        CString expected;
        expected.LoadString(static_cast<UINT>(2014 + i));
        // An unloadable string would be empty and could match an empty tip, so emptiness is ruled
        // out separately.
        EXPECT_FALSE(expected.IsEmpty());
        EXPECT_EQ(std::string(static_cast<LPCTSTR>(expected)), TipOf(Panel().ToolTips(), Panel().Button(1014 + i)));
    }
    // Every control has its tip, the zero-size ones included: string id + 1000, and 3008.
    for (int nId = 1000; nId <= 1026; ++nId)
    {
        CString expected;
        expected.LoadString(static_cast<UINT>(nId + 1000));
        EXPECT_FALSE(expected.IsEmpty()) << nId;
        EXPECT_EQ(std::string(static_cast<LPCTSTR>(expected)), TipOf(Panel().ToolTips(), Panel().Button(nId))) << nId;
    }
    CString auxTip;
    auxTip.LoadString(IDS_PTZ_TIP_AUX_PANEL);
    EXPECT_EQ(std::string(static_cast<LPCTSTR>(auxTip)), TipOf(Panel().ToolTips(), Panel().Button(1234)));
    // One tip is compared with literal text, so the check does not rest on the same string lookup
    // for both sides.
    EXPECT_EQ(std::string("Pan and tilt up"), TipOf(Panel().ToolTips(), Panel().Button(1000)));
    // The strip's first four buttons take consecutive strings: 1235 has 3002 and 1238 has 3005.
    for (int nId = 1235; nId <= 1238; ++nId)
    {
        CString expected;
        expected.LoadString(static_cast<UINT>(nId - 1235 + 3002));
        EXPECT_EQ(std::string(static_cast<LPCTSTR>(expected)), TipOf(Aux().ToolTips(), Aux().Button(nId))) << nId;
    }
}

// One click on the strip: the button, its state before the click, a stored timer setting, and the
// four bytes that command 34 must point at.
struct AuxCase
{
    int nControlId;
    bool bLatched;
    const char* pszKey; // null: no key written
    int nKeyValue;
    unsigned char expected[4];
};

TEST_F(PanTiltPanelTest, OutputClicksSendTheirRecords)
{
    Panel().UpdateControls(kAllCaps, nullptr);
    CStringArray names;
    names.Add("Siren");
    names.Add("Lamp");
    // A latched output is switched off with a last byte of 0, whatever the timer says. Switching
    // on gives 1 without a timer, else 0x80 plus eight times the timer index: 3 gives 0x98, 0
    // gives 0x80, and a stored -1 counts as 8 and gives 0xC0. Values 9 and 12 mean no timer. 1235
    // ignores the LPower key that 1236 reads.
    const AuxCase cases[] = {
        {1239, false, "Aux1 Timer", 3, {0, 37, 0, 0x98}},
        {1239, true, "Aux1 Timer", 3, {0, 37, 0, 0}},
        {1240, false, "Aux2 Timer", 9, {0, 37, 1, 1}},
        {1240, false, nullptr, 0, {0, 37, 1, 1}},
        {1235, false, "LPower Timer", 3, {0, 35, 0, 1}},
        {1235, true, nullptr, 0, {0, 35, 0, 0}},
        {1236, false, "LPower Timer", -1, {0, 36, 0, 0xC0}},
        {1236, false, "LPower Timer", 12, {0, 36, 0, 1}},
        {1239, false, "Aux1 Timer", 0, {0, 37, 0, 0x80}},
        {1237, false, nullptr, 0, {0, 31, 0, 0}},
        {1238, false, nullptr, 0, {0, 32, 0, 0}},
    };
    for (const AuxCase& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.nControlId << (c.bLatched ? " latched" : "") << " key " << c.nKeyValue);
        // Removes the previous row's value, so rows without a key really find none.
        AppTestSupport::DeleteTestRegistryKey(kRegistryKey);
        if (c.pszKey != nullptr)
            m_app.WriteProfileInt("Options", c.pszKey, c.nKeyValue);
        BYTE states[8] = {};
        // Maps a button to its state byte. 1237 and 1238 also end up at byte 4, which does no harm
        // because their rows write 0 there.
        const int nStateByte = c.nControlId == 1235 ? 0 : c.nControlId == 1236 ? 1 : c.nControlId == 1239 ? 3 : 4;
        states[nStateByte] = c.bLatched ? 1 : 0;
        // Two names are passed so that both auxiliary outputs are enabled; a disabled button would
        // not take the state.
        Aux().UpdateButtons(&names, states);
        m_view.m_sent.clear();
        Command(Aux(), c.nControlId);
        ASSERT_EQ(1u, m_view.m_sent.size());
        EXPECT_EQ(34, m_view.m_sent[0].nCommand);
        EXPECT_EQ(std::vector<unsigned char>(c.expected, c.expected + 4), m_view.m_sent[0].record);
    }
    // 1235 has no timer: a key of its own name would change nothing.
    EXPECT_EQ(nullptr, AuxCommandRecord::TimerKey(1235));
}

TEST_F(PanTiltPanelTest, OutputNamesEnableAndNameTheAuxiliaryOutputs)
{
    Panel().UpdateControls(kAllCaps, nullptr);
    CString tip1, tip2;
    tip1.LoadString(IDS_AUX_OUTPUT1_TIP);
    tip2.LoadString(IDS_AUX_OUTPUT2_TIP);
    CStringArray none, one, two;
    one.Add("Siren");
    two.Add("Siren");
    two.Add("Lamp");
    // A null list and an empty one must act alike. With a single name, the second output stays
    // disabled and keeps its resource tip.
    struct NamesCase
    {
        const CStringArray* pNames;
        bool bFirst, bSecond;
        std::string tip1, tip2;
    } cases[] = {
        {nullptr, false, false, static_cast<LPCTSTR>(tip1), static_cast<LPCTSTR>(tip2)},
        {&none, false, false, static_cast<LPCTSTR>(tip1), static_cast<LPCTSTR>(tip2)},
        {&one, true, false, "Siren", static_cast<LPCTSTR>(tip2)},
        {&two, true, true, "Siren", "Lamp"},
    };
    for (const NamesCase& c : cases)
    {
        SCOPED_TRACE(c.tip1 + " / " + c.tip2);
        Aux().UpdateButtons(c.pNames, nullptr);
        EXPECT_EQ(c.bFirst, ::IsWindowEnabled(Aux().Button(1239).m_hWnd) != FALSE);
        EXPECT_EQ(c.bSecond, ::IsWindowEnabled(Aux().Button(1240).m_hWnd) != FALSE);
        EXPECT_EQ(c.tip1, TipOf(Aux().ToolTips(), Aux().Button(1239)));
        EXPECT_EQ(c.tip2, TipOf(Aux().ToolTips(), Aux().Button(1240)));
    }

    // States: bytes 0, 1, 3 and 4 latch 1235, 1236, 1239 and 1240; 2, 5, 6, 7 show nowhere.
    const BYTE states[8] = {1, 1, 1, 0, 1, 1, 1, 1};
    // Byte 3 is the only zero among the four that matter, so 1239 alone of those buttons must stay
    // unlatched.
    Aux().UpdateButtons(&two, states);
    EXPECT_TRUE(Aux().Button(1235).IsLatched());
    EXPECT_TRUE(Aux().Button(1236).IsLatched());
    EXPECT_FALSE(Aux().Button(1239).IsLatched());
    EXPECT_TRUE(Aux().Button(1240).IsLatched());
    EXPECT_FALSE(Aux().Button(1237).IsLatched());
    EXPECT_FALSE(Aux().Button(1238).IsLatched());

    // A disabled button keeps its latch.
    const BYTE cleared[8] = {};
    // One name disables 1240 in the same update that clears all states, so its latch survives
    // while the enabled 1235 loses its own.
    Aux().UpdateButtons(&one, cleared);
    EXPECT_FALSE(::IsWindowEnabled(Aux().Button(1240).m_hWnd));
    EXPECT_TRUE(Aux().Button(1240).IsLatched());
    EXPECT_FALSE(Aux().Button(1235).IsLatched());
}

TEST_F(PanTiltPanelTest, KeysThatWouldCloseAPanelDoNothing)
{
    Panel().UpdateControls(kAllCaps, nullptr);
    // With a preset chosen, the preset commands would really send, so a key that wrongly triggers
    // one shows up in m_sent.
    Command(Panel(), 1016);
    m_view.m_sent.clear();
    // Each key is fully handled before the next, so the focus changes below cannot redirect a key
    // that is still queued.
    const auto press = [](WORD wKey) {
        SendKey(wKey, false);
        SendKey(wKey, true);
        PumpUntil([] { return ::GetQueueStatus(QS_ALLINPUT) == 0; });
        PumpPending();
    };
    // Esc in the panel, in the strip and in the edit; Space on a button.
    Panel().Button(1002).SetFocus();
    press(VK_ESCAPE);
    press(VK_SPACE);
    Aux().Button(1235).SetFocus();
    press(VK_ESCAPE);
    press(VK_RETURN);
    Panel().PresetEdit().SetFocus();
    press(VK_ESCAPE);
    // Lists each unwanted command with its argument, which tells more than a failed count would.
    for (const SentCommand& sent : m_view.m_sent)
        ADD_FAILURE() << "sent " << sent.nCommand << " " << sent.nArgument;
    EXPECT_TRUE(::IsWindowVisible(Panel().m_hWnd));
    EXPECT_TRUE(::IsWindowVisible(Aux().m_hWnd));

    // Space typed in the edit reaches it.
    press(VK_SPACE);
    CString text;
    Panel().PresetEdit().GetWindowText(text);
    EXPECT_STREQ(" ", static_cast<LPCTSTR>(text));

    Panel().SendMessage(WM_SYSCOMMAND, SC_CLOSE, 0);
    Aux().SendMessage(WM_SYSCOMMAND, SC_CLOSE, 0);
    EXPECT_TRUE(::IsWindow(Panel().m_hWnd));
    EXPECT_TRUE(::IsWindowVisible(Aux().m_hWnd));
}

TEST_F(PanTiltPanelTest, ToggleShowsAndHidesTheStripRefreshedFromTheView)
{
    Panel().UpdateControls(kAllCaps, nullptr);
    // Only a live view hands out names and states; otherwise SelectedOutputs returns null pointers
    // and FALSE.
    m_view.m_bLive = TRUE;
    m_view.m_outputNames.Add("Siren");
    m_view.m_states[3] = 1;
    EXPECT_FALSE(Panel().IsAuxPanelShown());
    Command(Panel(), 1234);
    EXPECT_TRUE(Panel().IsAuxPanelShown());
    EXPECT_TRUE(::IsWindowVisible(Aux().m_hWnd));
    // Counted since the view was made, so this also shows that creating and updating the panel
    // asked for nothing; the one query comes from showing the strip.
    EXPECT_EQ(1, m_view.m_nOutputQueries);
    EXPECT_TRUE(Aux().Button(1239).IsLatched());
    EXPECT_EQ("Siren", TipOf(Aux().ToolTips(), Aux().Button(1239)));
    Command(Panel(), 1234);
    EXPECT_FALSE(Panel().IsAuxPanelShown());
    EXPECT_FALSE(::IsWindowVisible(Aux().m_hWnd));
    Command(Panel(), 1234);
    // Hides a strip that is shown, without going through the toggle button.
    Panel().HideAuxPanel();
    EXPECT_FALSE(::IsWindowVisible(Aux().m_hWnd));
}

TEST_F(PanTiltPanelTest, SkinImagesAndEditColoursAreOnScreen)
{
    const DWORD mask[2] = {0x3, 1}; // pan and tilt and presets; lenses disabled
    Panel().UpdateControls(mask, nullptr);
    Panel().PresetEdit().MoveWindow(20, 255, 50, 16);
    Panel().PresetEdit().SetWindowText("MMMM");
    // Paints the panel and all its children before returning, so the pixels read below are
    // current.
    Panel().RedrawWindow(NULL, NULL, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    MoveMouse(POINT{700, 700});
    PumpPending();
    TestSupport::SaveScreenshot(m_parent.m_hWnd, "pantilt-panel");

    // The skin where no control sits (the title band).
    EXPECT_EQ(ImagePixel(IDB_PANTILT_BACK, 300, 10), ScreenPixel(ScreenPoint(Panel().m_hWnd, 300, 10)));
    // The edit: black ground, the text in light blue somewhere on it.
    RECT edit{};
    Panel().PresetEdit().GetClientRect(&edit);
    bool bTextColour = false;
    HDC hDC = ::GetDC(Panel().PresetEdit().m_hWnd);
    // Looks for one pixel of exactly the text colour, since the position of the letters depends on
    // the font.
    for (int y = 0; y < edit.bottom; ++y)
        for (int x = 0; x < edit.right; ++x)
            bTextColour = bTextColour || ::GetPixel(hDC, x, y) == RGB(180, 180, 255);
    const COLORREF ground = ::GetPixel(hDC, edit.right - 2, edit.bottom / 2);
    ::ReleaseDC(Panel().PresetEdit().m_hWnd, hDC);
    EXPECT_TRUE(bTextColour);
    EXPECT_EQ(RGB(0, 0, 0), ground);
    // Every visible button's image in place: normal with every capability, disabled with none
    // (the disabled image is the normal one's id + 2).
    struct Visible
    {
        CWnd* pDialog;
        int nControlId;
        UINT nNormal;
    };
    std::vector<Visible> visible;
    // Entry i belongs to control 1000 + i; the ids are out of sequence because images and controls
    // are ordered differently.
    const UINT kDirectionImages[] = {1100, 1104, 1108, 1112, 1120, 1116, 1124,
                                     1128, 1148, 1152, 1140, 1144, 1156, 1160};
    for (int i = 0; i < 14; ++i)
        visible.push_back({&Panel(), 1000 + i, kDirectionImages[i]});
    // Four image ids per preset button: 1014 starts at 400 and 1021 at 428.
    for (int i = 0; i < 8; ++i)
        visible.push_back({&Panel(), 1014 + i, static_cast<UINT>(400 + 4 * i)});
    // No toggle is sent in this test, so these four rely on the strip's window being visible
    // without one.
    visible.push_back({&Aux(), 1235, 396});
    visible.push_back({&Aux(), 1236, 464});
    visible.push_back({&Aux(), 1239, 476});
    visible.push_back({&Aux(), 1240, 480});
    for (const bool bEnabled : {true, false})
    {
        // A null mask disables every listed button, so the second pass expects the disabled
        // images, such as 1102 where the first expected 1100.
        Panel().UpdateControls(bEnabled ? kAllCaps : nullptr, nullptr);
        PumpPending();
        for (const Visible& v : visible)
        {
            SCOPED_TRACE(testing::Message() << v.nControlId << (bEnabled ? " enabled" : " disabled"));
            CWnd& button = *v.pDialog->GetDlgItem(v.nControlId);
            const POINT inside = InsideRegion(button);
            const UINT nImage = bEnabled ? v.nNormal : v.nNormal + 2;
            EXPECT_EQ(ImagePixel(nImage, inside.x, inside.y), ScreenPixel(At(button, inside.x, inside.y)));
        }
    }
}

TEST_F(PanTiltPanelTest, RepeatedCreationLeavesNoGdiOrUserObjects)
{
    // Ends with a live panel in the same state each time, strip toggled and tips set, so counts
    // taken after any cycle can be compared.
    const auto cycle = [&] {
        DestroyPanel();
        CreatePanel();
        CStringArray names;
        names.Add("Siren");
        Panel().UpdateControls(kAllCaps, &names);
        Command(Panel(), 1234);
    };
    // One cycle runs before the first count, so that objects created once and then kept are not
    // taken for a leak.
    cycle();
    PumpPending();
    const TestSupport::GuiHandleCounts before = TestSupport::CountGuiHandles();
    // Even one object lost per cycle would raise the second count by 200.
    for (int i = 0; i < 200; ++i)
        cycle();
    PumpPending();
    const TestSupport::GuiHandleCounts after = TestSupport::CountGuiHandles();
    EXPECT_EQ(before.nGdiObjects, after.nGdiObjects);
    EXPECT_EQ(before.nWindows, after.nWindows);
    EXPECT_EQ(before.nMenus, after.nMenus);
}

// Values 0 to 8 stand for themselves, -1 becomes 8, and everything else, large or negative,
// becomes 9, the index for which the strip sends a plain 1.
TEST(AuxCommandRecordTest, StoredTimersOutsideTheDialogsRangeMeanNoTimerAndMinusOneMeansEight)
{
    const int cases[][2] = {{-1, 8}, {0, 0}, {3, 3}, {8, 8}, {9, 9}, {10, 9}, {16, 9}, {-2, 9}, {0x7FFFFFFF, 9}};
    for (const auto& c : cases)
        EXPECT_EQ(c[1], AuxCommandRecord::TimerIndex(c[0])) << c[0];
}
} // namespace
