// The skinned button in a real dialog: which image it shows in each state (read back as
// pixels of the solid-colour test images), hover through its window region, clicks while
// latched, the press callback, and the right-click actions through the application.

#include "CTrackLookButton.h"
#include "ChildProcess.h"
#include "ModalDriver.h"
#include <dlgs.h>
#include "ResourceIds.h"
#include "ResourceLibrary.h"
#include "TempFolder.h"
#include "SkinTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

using namespace SkinTest;

namespace {
// Bind gives every button this size, so the default point for clicks and pixel reads is (24, 16).
const int kWidth = 48;
const int kHeight = 32;

struct PressLog
{
    std::vector<int> ids;
    std::vector<void*> contexts;
};

// The context is the log itself. Storing the pointer as well lets a test check that the button
// handed it over unchanged.
void RecordPress(int nControlId, void* pContext)
{
    PressLog* pLog = static_cast<PressLog*>(pContext);
    pLog->ids.push_back(nControlId);
    pLog->contexts.push_back(pContext);
}

class TrackLookButtonTest : public SkinDialogTest
{
protected:
    // The real cursor is shared by the whole desktop and MoveTo leaves it over a button. It is put
    // in the corner before the dialog goes, so that the next test's buttons do not start out under
    // it.
    void TearDown() override
    {
        ::SetCursorPos(0, 0);
        SkinDialogTest::TearDown();
    }

    // Binds button to dialog control nId, loads the state images and places it at column
    // nColumn of the first row.
    void Bind(CTrackLookButton& button, int nId, int nColumn, UINT nHover = IDB_SKIN_HOVER)
    {
        // A failed ASSERT in this helper leaves only the helper. The test that called it goes on,
        // with the failure recorded.
        ASSERT_TRUE(button.SubclassDlgItem(nId, &m_dialog));
        ASSERT_TRUE(button.LoadBitmaps(IDB_SKIN_NORMAL, nHover, IDB_SKIN_DISABLED, IDB_SKIN_PRESSED, 0));
        // Columns are 48 + 8 = 56 pixels apart: column 0 starts at x = 8, column 1 at 64 and
        // column 3 at 176.
        button.MoveWindow(8 + nColumn * (kWidth + 8), 8, kWidth, kHeight);
        button.UpdateWindow();
    }

    // The colour in the middle of the button (or at x, y).
    static COLORREF Shown(CTrackLookButton& button, int x = kWidth / 2, int y = kHeight / 2)
    {
        return Pixel(button.m_hWnd, x, y);
    }

    // A mouse move to button-local (x, y), with the real cursor put there first so that
    // the system's leave tracking agrees.
    static void MoveTo(CTrackLookButton& button, int x, int y)
    {
        POINT screen = {x, y};
        ::ClientToScreen(button.m_hWnd, &screen);
        ::SetCursorPos(screen.x, screen.y);
        // Sent straight to the button, so its handler has run on return and the test need not wait
        // for the system to report the cursor's new place.
        button.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(x, y));
    }

    // Both messages are sent and not posted, so the button has handled the press and the release
    // by the time this returns. Tests still pump before they read the dialog's clicks.
    static void Click(CTrackLookButton& button, int x = kWidth / 2, int y = kHeight / 2)
    {
        button.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
        button.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(x, y));
    }
};

TEST_F(TrackLookButtonTest, ShowsTheImageOfItsState)
{
    CTrackLookButton button;
    Bind(button, IDC_SKIN_ABOVE_CALLBACKS, 0);
    EXPECT_EQ(Hex(kNormal), Hex(Shown(button))) << "at rest";

    MoveTo(button, 10, 10);
    EXPECT_EQ(Hex(kHover), Hex(Shown(button))) << "after a move inside";
    // Sent by hand, so the test does not depend on when the system's leave tracking would fire.
    button.SendMessage(WM_MOUSELEAVE);
    EXPECT_EQ(Hex(kNormal), Hex(Shown(button))) << "after the mouse left";

    button.SetState(TRUE);
    // Paints whatever the state change invalidated before the pixel is read. Without it the read
    // could still find the old image.
    button.UpdateWindow();
    EXPECT_TRUE(button.IsLatched());
    EXPECT_EQ(Hex(kPressed), Hex(Shown(button))) << "latched";
    button.SetState(FALSE);
    button.UpdateWindow();
    EXPECT_EQ(Hex(kNormal), Hex(Shown(button))) << "released";

    button.EnableWindow(FALSE);
    button.UpdateWindow();
    EXPECT_EQ(Hex(kDisabled), Hex(Shown(button))) << "disabled";
    // The system gives no mouse input to a disabled window, but a message sent directly still
    // reaches it, which puts the order of the two states to the test.
    MoveTo(button, 10, 10);
    EXPECT_EQ(Hex(kDisabled), Hex(Shown(button))) << "disabled wins over hover";
}

// The view's own faces from the language library: disabling a button shows a face with
// less colour and less contrast than the normal one, drawn by the disable alone (no forced
// repaint), and enabling it brings the normal face back.
TEST_F(TrackLookButtonTest, TheViewsDisabledFacesAreGreyed)
{
    TestSupport::ResourceLibrary library;
    ASSERT_NE(static_cast<HINSTANCE>(NULL), library.Handle());
    const struct
    {
        const char* name;
        UINT nNormal; // the first of the button's four faces: normal, hover, disabled, pressed
    } cases[] = {
        {"a glyph (play)", IDB_VIEW_PLAY_NORMAL},
        {"a line glyph (9 panes)", IDB_VIEW_LAYOUT_9_NORMAL},
        {"a text label (close)", IDB_VIEW_CLOSE_PANE_NORMAL},
        {"two text lines (close all)", IDB_VIEW_CLOSE_ALL_NORMAL},
        {"a channel number", IDB_VIEW_CHANNEL_12_NORMAL},
    };
    for (const auto& c : cases)
    {
        // Adds the case's name to every failure reported during this pass of the loop.
        SCOPED_TRACE(c.name);
        CTrackLookButton button;
        ASSERT_TRUE(button.SubclassDlgItem(IDC_SKIN_ABOVE_CALLBACKS, &m_dialog));
        ASSERT_TRUE(button.LoadBitmaps(c.nNormal, c.nNormal + 1, c.nNormal + 2, c.nNormal + 3, 0));
        CBitmap face;
        BITMAP size{};
        // The bitmap is loaded here only for its dimensions, so that the button can be made
        // exactly as large as its face.
        ASSERT_TRUE(face.LoadBitmap(c.nNormal) && face.GetBitmap(&size));
        button.MoveWindow(8, 8, size.bmWidth, size.bmHeight);
        button.RedrawWindow(NULL, NULL, RDW_INVALIDATE | RDW_UPDATENOW);
        const Look normal = LookOf(button.m_hWnd);

        button.EnableWindow(FALSE);
        PumpPending();
        const Look disabled = LookOf(button.m_hWnd);
        EXPECT_FALSE(normal.pixels == disabled.pixels) << "disabling repaints the button";
        EXPECT_LT(disabled.meanSaturation, normal.meanSaturation / 2) << "greyed: far less colour";
        // Strict: against a normal spread of 40, a disabled spread of 19 passes (38 < 40) and one
        // of 20 does not.
        EXPECT_LT(disabled.lumaSpread * 2, normal.lumaSpread) << "greyed: less than half the contrast";

        button.EnableWindow(TRUE);
        PumpPending();
        EXPECT_TRUE(normal.pixels == LookOf(button.m_hWnd).pixels) << "enabled again";
        // The next case binds a new button object to the same dialog control, so this one has to
        // let go of the window first.
        button.UnsubclassWindow();
    }
}

TEST_F(TrackLookButtonTest, LatchingADisabledButtonChangesNothingUntilItIsEnabledAndSetAgain)
{
    CTrackLookButton button;
    Bind(button, IDC_SKIN_ABOVE_CALLBACKS, 0);
    button.EnableWindow(FALSE);
    // The call on a disabled button is dropped, not remembered: enabling it later does not latch
    // it, and SetState has to be called again.
    button.SetState(TRUE);
    EXPECT_FALSE(button.IsLatched());

    button.EnableWindow(TRUE);
    button.UpdateWindow();
    EXPECT_FALSE(button.IsLatched());
    EXPECT_EQ(Hex(kNormal), Hex(Shown(button))) << "enabled again, still not latched";

    button.SetState(TRUE);
    button.UpdateWindow();
    EXPECT_TRUE(button.IsLatched());
    EXPECT_EQ(Hex(kPressed), Hex(Shown(button)));

    // A latched button that is disabled keeps its latch.
    button.EnableWindow(FALSE);
    // The rule holds in both directions, so a disabled button cannot be released either.
    button.SetState(FALSE);
    EXPECT_TRUE(button.IsLatched());
}

TEST_F(TrackLookButtonTest, AMissingHoverImageFallsBackToTheNormalOne)
{
    CTrackLookButton button;
    // The last 0 is the hover id and means that there is no such image.
    Bind(button, IDC_SKIN_ABOVE_CALLBACKS, 0, 0);
    MoveTo(button, 10, 10);
    EXPECT_EQ(Hex(kNormal), Hex(Shown(button)));
}

TEST_F(TrackLookButtonTest, HoverFollowsAPolygonRegionNotItsBoundingBox)
{
    CTrackLookButton button;
    Bind(button, IDC_SKIN_ABOVE_CALLBACKS, 0);
    // A triangle over the lower left half: (0,0), (0,32), (48,32).
    const POINT triangle[] = {{0, 0}, {0, kHeight}, {kWidth, kHeight}};
    HRGN hTriangle = ::CreatePolygonRgn(triangle, 3, ALTERNATE);
    ASSERT_NE(hTriangle, nullptr);
    // Once this succeeds the system owns the region, so the test must neither use nor delete
    // hTriangle afterwards.
    ASSERT_NE(button.SetWindowRgn(hTriangle, TRUE), 0);
    button.UpdateWindow();

    // The diagonal runs along y = x * 32 / 48. At x = 6 it is at y = 4, so (6, 28) lies below it
    // and inside. At x = 42 it is at y = 28, so (42, 4) lies above it and outside.
    const POINT inside = {6, kHeight - 4};
    const POINT outside = {kWidth - 6, 4}; // in the bounding box, above the diagonal
    struct Case
    {
        const char* name;
        POINT move;
        COLORREF expected;
    };
    const Case cases[] = {
        {"outside the triangle", outside, kNormal},
        {"inside the triangle", inside, kHover},
        {"back outside", outside, kNormal},
    };
    for (const Case& c : cases)
    {
        MoveTo(button, c.move.x, c.move.y);
        // The colour is read at the inside point wherever the mouse went, because the button does
        // not draw outside its region.
        EXPECT_EQ(Hex(c.expected), Hex(Shown(button, inside.x, inside.y))) << c.name;
    }
}

TEST_F(TrackLookButtonTest, ALatchedButtonClicksOnlyWhenClickableWhileLatched)
{
    struct Case
    {
        const char* name;
        BOOL latched;
        BOOL clickableWhileLatched;
        int expectedClicks;
    };
    const Case cases[] = {
        {"not latched", FALSE, FALSE, 1},
        {"latched", TRUE, FALSE, 0},
        {"latched, clickable while latched", TRUE, TRUE, 1},
    };
    for (const Case& c : cases)
    {
        CTrackLookButton button;
        Bind(button, IDC_SKIN_ABOVE_CALLBACKS, 0);
        button.m_bClickableWhileLatched = c.clickableWhileLatched;
        button.SetState(c.latched);
        m_dialog.m_clicks.clear();
        Click(button);
        PumpPending();
        EXPECT_EQ(c.expectedClicks, m_dialog.m_clicks[IDC_SKIN_ABOVE_CALLBACKS]) << c.name;
        // The click must not change the latch: a latched button still shows the pressed image, an
        // unlatched one the normal image.
        EXPECT_EQ(Hex(c.latched ? kPressed : kNormal), Hex(Shown(button))) << c.name << ": after the click";
        button.UnsubclassWindow();
    }
}

// The cases sit on both sides of each end of the range, so an end that was off by one would show
// up as a call too many or too few.
TEST_F(TrackLookButtonTest, ThePressCallbackRunsOncePerPressForControls1000To1013)
{
    struct Case
    {
        int id;
        size_t expectedCalls;
    };
    const Case cases[] = {
        {IDC_SKIN_BELOW_CALLBACKS, 0},
        {IDC_SKIN_FIRST_CALLBACK, 1},
        {IDC_SKIN_LAST_CALLBACK, 1},
        {IDC_SKIN_ABOVE_CALLBACKS, 0},
    };
    int column = 0;
    for (const Case& c : cases)
    {
        CTrackLookButton button;
        // Each button goes into its own column, so the four controls do not cover one another.
        Bind(button, c.id, column++);
        PressLog log;
        button.m_pfnPressCallback = &RecordPress;
        // The button gets only the address of the log, so the log has to stay alive as long as the
        // button can still be pressed.
        button.m_pCallbackContext = &log;
        m_dialog.m_clicks.clear();

        Click(button);
        PumpPending();
        ASSERT_EQ(c.expectedCalls, log.ids.size()) << c.id;
        EXPECT_EQ(1, m_dialog.m_clicks[c.id]) << c.id << ": the click itself always happens";
        EXPECT_EQ(c.id, button.m_nControlId) << "the id is taken from the window on the press";
        if (c.expectedCalls != 0)
        {
            EXPECT_EQ(c.id, log.ids[0]);
            EXPECT_EQ(static_cast<void*>(&log), log.contexts[0]);
        }

        // A double click shows the pressed image but never calls back.
        button.SendMessage(WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(10, 10));
        button.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(10, 10));
        PumpPending();
        EXPECT_EQ(c.expectedCalls, log.ids.size()) << c.id << ": after a double click";
        button.UnsubclassWindow();
    }
}

// The value "UserDefinedProgram" as reg query prints it, or "<missing>".
std::string QueryUserProgram()
{
    // The application's profile functions store under Software, then the registry key, the
    // application name and the section. This path has to match those names.
    return TestSupport::RegQueryString(std::string("HKCU\\Software\\") + kRegistryKey + "\\" + kAppName + "\\Options",
                                       "UserDefinedProgram");
}

TEST_F(TrackLookButtonTest, RightClicksActThroughTheApplication)
{
    struct Case
    {
        const char* name;
        // Put into m_nControlId by the test. In normal use a left press fills that field in from
        // the window.
        int storedId;
        const char* chooserAnswer; // "" cancels
        int expectedChooserCalls;
        std::vector<int> expectedTimers;
        const char* expectedProgram;
    };
    const Case cases[] = {
        {"program chosen", IDC_SKIN_USER_PROGRAM, "C:\\Tools\\clip.exe", 1, {}, "C:\\Tools\\clip.exe"},
        {"chooser cancelled", IDC_SKIN_USER_PROGRAM, "", 1, {}, "C:\\before.exe"},
        {"output timer", IDC_SKIN_OUTPUT_TIMER, "C:\\Tools\\clip.exe", 0, {IDC_SKIN_OUTPUT_TIMER}, "C:\\before.exe"},
        {"any other control", IDC_SKIN_ABOVE_CALLBACKS, "C:\\Tools\\clip.exe", 0, {}, "C:\\before.exe"},
        {"no id stored yet", -1, "C:\\Tools\\clip.exe", 0, {}, "C:\\before.exe"},
    };
    for (const Case& c : cases)
    {
        // Declared before the application, so that it is constructed first and destroyed last in
        // each pass.
        AppTestSupport::AppNameRestorer restoreName;
        AppTestSupport::DeleteTestRegistryKey(kRegistryKey);
        CSkinTestApp app;
        // A known starting value makes "left alone" distinguishable from both "overwritten" and
        // "deleted".
        ASSERT_TRUE(app.WriteProfileString("Options", "UserDefinedProgram", "C:\\before.exe"));
        app.m_chooserAnswer = c.chooserAnswer;

        CTrackLookButton button;
        Bind(button, IDC_SKIN_USER_PROGRAM, 0);
        // The window's own id is IDC_SKIN_USER_PROGRAM in every case and only the stored id
        // varies, so the results show that a right click goes by the stored one.
        button.m_nControlId = c.storedId;
        button.SendMessage(WM_RBUTTONUP, 0, MAKELPARAM(10, 10));

        EXPECT_EQ(c.expectedChooserCalls, app.m_chooserCalls) << c.name;
        EXPECT_EQ(c.expectedTimers, app.m_outputTimers) << c.name;
        EXPECT_EQ(c.expectedProgram, QueryUserProgram()) << c.name;
        button.UnsubclassWindow();
    }
    AppTestSupport::DeleteTestRegistryKey(kRegistryKey);
}

// A plain CWinApp does not derive from CTrackLookHost, so the button finds nobody to carry out the
// action, although its stored id is the one that would open the chooser. The key was deleted
// beforehand, so any write would be seen.
TEST_F(TrackLookButtonTest, WithoutTheApplicationsActionsARightClickDoesNothing)
{
    AppTestSupport::AppNameRestorer restoreName;
    AppTestSupport::DeleteTestRegistryKey(kRegistryKey);
    CWinApp app(kAppName);
    app.SetRegistryKey(kRegistryKey);
    CTrackLookButton button;
    Bind(button, IDC_SKIN_USER_PROGRAM, 0);
    button.m_nControlId = IDC_SKIN_USER_PROGRAM;
    button.SendMessage(WM_RBUTTONUP, 0, MAKELPARAM(10, 10));
    EXPECT_EQ("<missing>", QueryUserProgram());
    AppTestSupport::DeleteTestRegistryKey(kRegistryKey);
}

// The program's own chooser: the system's open-file dialog for executables, driven as an
// operator would.
class CProgramChooserApp : public CWinApp, public CTrackLookHost
{
public:
    CProgramChooserApp()
        : CWinApp(kAppName)
    {
        SetRegistryKey(kRegistryKey);
    }
};

TEST_F(TrackLookButtonTest, TheProgramChooserIsTheOpenDialogForExecutables)
{
    FileTestSupport::TempFolder folder;
    ASSERT_TRUE(folder.IsValid());
    // Gives the dialog an existing file to choose. Its full path is what gets typed in and what
    // the registry must hold afterwards.
    ASSERT_TRUE(folder.WriteFile("tool.exe", "MZ"));
    const std::string tool = folder.PathOf("tool.exe");

    struct Case
    {
        const char* name;
        bool choose;
        std::string expected;
    };
    const Case cases[] = {
        {"chosen", true, tool},
        {"cancelled", false, "C:\\before.exe"},
    };
    for (const Case& c : cases)
    {
        AppTestSupport::AppNameRestorer restoreName;
        AppTestSupport::DeleteTestRegistryKey(kRegistryKey);
        CProgramChooserApp app;
        ASSERT_TRUE(app.WriteProfileString("Options", "UserDefinedProgram", "C:\\before.exe"));
        CTrackLookButton button;
        Bind(button, IDC_SKIN_USER_PROGRAM, 0);
        button.m_nControlId = IDC_SKIN_USER_PROGRAM;

        std::string fileTypes;
        HWND hOwner = NULL;
        // The steps are queued before the right click, because that call does not return until the
        // dialog has closed. The lambda writes to fileTypes and hOwner by reference, so both are
        // declared before the driver.
        TestSupport::ModalDriver driver;
        driver.Do([&](HWND hModal) {
            // cmb1 from dlgs.h is the file-type list of the system's dialog. Its text and the
            // dialog's owner can be read only while the dialog is open.
            char text[128] = {};
            ::GetDlgItemTextA(hModal, cmb1, text, sizeof text);
            fileTypes = text;
            hOwner = ::GetWindow(hModal, GW_OWNER);
        });
        // cmb13 is the file-name box. Typing a full path there makes the choice independent of the
        // folder the dialog opens in.
        if (c.choose)
            driver.SetText(cmb13, tool.c_str()).Command(IDOK);
        else
            driver.Command(IDCANCEL);
        button.SendMessage(WM_RBUTTONUP, 0, MAKELPARAM(10, 10));
        EXPECT_TRUE(driver.RanAllSteps()) << c.name;
        EXPECT_EQ("Executable Files (*.exe)", fileTypes) << c.name;
        // The button is a child window, and the system makes the top-level window above a child
        // the owner of a dialog. Either handle is accepted.
        EXPECT_TRUE(hOwner == button.m_hWnd || hOwner == m_dialog.m_hWnd) << c.name << ": owned by the button's window";
        // Windows paths ignore case, so a path that comes back with different capitals is still
        // the same file.
        EXPECT_STRCASEEQ(c.expected.c_str(), QueryUserProgram().c_str()) << c.name;
        button.UnsubclassWindow();
    }
    AppTestSupport::DeleteTestRegistryKey(kRegistryKey);
}

TEST_F(TrackLookButtonTest, LoadBitmapsStopsAtTheFirstImageThatFails)
{
    struct Case
    {
        const char* name;
        // In the order of the LoadBitmaps parameters: normal, hover, disabled, pressed and a fifth
        // that stays 0 in these cases.
        UINT ids[5];
        BOOL expected;
    };
    // An id of 0 skips an optional image and is no failure, except for the normal image, which is
    // required. An id that is given but cannot be loaded fails the call.
    const Case cases[] = {
        {"all four", {IDB_SKIN_NORMAL, IDB_SKIN_HOVER, IDB_SKIN_DISABLED, IDB_SKIN_PRESSED, 0}, TRUE},
        {"normal only", {IDB_SKIN_NORMAL, 0, 0, 0, 0}, TRUE},
        {"no normal image", {0, IDB_SKIN_HOVER, 0, 0, 0}, FALSE},
        {"missing normal image", {IDB_SKIN_MISSING, IDB_SKIN_HOVER, 0, 0, 0}, FALSE},
        {"missing disabled image", {IDB_SKIN_NORMAL, IDB_SKIN_HOVER, IDB_SKIN_MISSING, IDB_SKIN_PRESSED, 0}, FALSE},
    };
    for (const Case& c : cases)
    {
        CTrackLookButton button;
        // The button has no window at this point, so loading the images does not depend on being
        // bound to a control.
        EXPECT_EQ(c.expected, button.LoadBitmaps(c.ids[0], c.ids[1], c.ids[2], c.ids[3], c.ids[4])) << c.name;
    }

    // Loaded before the failure: hover shows; after it: pressed falls back to normal.
    CTrackLookButton button;
    ASSERT_TRUE(button.SubclassDlgItem(IDC_SKIN_ABOVE_CALLBACKS, &m_dialog));
    // The third id fails, so the first two images stay in use and the fourth is not reached
    // although it exists.
    EXPECT_FALSE(button.LoadBitmaps(IDB_SKIN_NORMAL, IDB_SKIN_HOVER, IDB_SKIN_MISSING, IDB_SKIN_PRESSED, 0));
    button.MoveWindow(8, 8, kWidth, kHeight);
    MoveTo(button, 10, 10);
    EXPECT_EQ(Hex(kHover), Hex(Shown(button)));
    button.SetState(TRUE);
    button.UpdateWindow();
    EXPECT_EQ(Hex(kNormal), Hex(Shown(button))) << "the pressed image was never loaded";
}
} // namespace
