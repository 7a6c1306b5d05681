/*
 * Runs dialogs built on the IDD_PERSON template in real windows, first modally and then
 * modelessly, and compares their controls, members and call counters with what each action should
 * produce. A modal test queues its steps on a ModalDriver before calling DoModal, because DoModal
 * returns only once the dialog has ended; the checks after it read what the dialog left behind.
 * The modeless tests have no such loop, so they post messages and empty the thread's queue
 * themselves through PumpPending. Where validation matters, ScriptedMessageBoxes records the
 * message boxes so that they can be counted and read.
 */
#include "CDialog.h"

#include <gtest/gtest.h>

#include <string>

#include "CWinApp.h"
#include "DDX.h"
#include "DialogTestResources.h"
#include "ModalDriver.h"
#include "ScriptedMessageBoxes.h"

using TestSupport::ModalDriver;
using TestSupport::ScriptedMessageBoxes;

namespace {

// A name of at most 20 characters and an age from 1 to 120.
class PersonDialog : public CDialog
{
public:
    explicit PersonDialog(CWnd* pParentWnd = NULL) : CDialog(IDD_PERSON, pParentWnd) {}

    // Both defaults satisfy the checks in DoDataExchange, so a test may edit one field and still
    // press OK. The cancel tests look for these same values to prove that nothing was written.
    CString m_strName = "Ann";
    int m_nAge = 30;

    // Each override counts before it calls the base class, so an OK that validation then refuses
    // is counted too.
    int m_initCalls = 0;
    int m_okCalls = 0;
    int m_cancelCalls = 0;
    int m_destroyCalls = 0;
    int m_nameChanges = 0;
    HWND m_hFocusAfterInit = NULL;

    BOOL OnInitDialog() override
    {
        ++m_initCalls;
        return CDialog::OnInitDialog();
    }
    void OnOK() override
    {
        ++m_okCalls;
        CDialog::OnOK();
    }
    void OnCancel() override
    {
        ++m_cancelCalls;
        CDialog::OnCancel();
    }
    // Counts the destruction that ends DoModal. A window still open when the object dies is not
    // counted, since a virtual call made from a base destructor no longer reaches this override.
    BOOL DestroyWindow() override
    {
        ++m_destroyCalls;
        return CDialog::DestroyWindow();
    }

protected:
    // Serves both directions: pDX decides whether controls are loaded or members saved. Each DDV
    // check must directly follow the DDX call for its control, because a failure returns the focus
    // to the control exchanged last. The name comes first, so it is already stored when the age is
    // refused.
    void DoDataExchange(CDataExchange* pDX) override
    {
        DDX_Text(pDX, IDC_PERSON_NAME, m_strName);
        DDV_MaxChars(pDX, m_strName, 20);
        DDX_Text(pDX, IDC_PERSON_AGE, m_nAge);
        DDV_MinMaxInt(pDX, m_nAge, 1, 120);
    }

    // A single-line edit control also sends EN_CHANGE when the program sets its text, so loading
    // the dialog can raise this count. Tests should ask for more than zero, not an exact number.
    afx_msg void OnNameChange() { ++m_nameChanges; }

    DECLARE_MESSAGE_MAP()
};

// Naming CDialog as the base map lets messages not listed here go on to CDialog's own handlers.
BEGIN_MESSAGE_MAP(PersonDialog, CDialog)
    ON_EN_CHANGE(IDC_PERSON_NAME, &PersonDialog::OnNameChange)
END_MESSAGE_MAP()

std::string ControlText(HWND hDlg, int id)
{
    // Starts empty so that a control that cannot be read gives "". Text beyond 255 characters is
    // cut.
    char text[256] = "";
    ::GetDlgItemTextA(hDlg, id, text, sizeof text);
    return text;
}

// Handles what is waiting in this thread's queue, offering each message to the
// pre-translation chain first when preTranslate is set (as an application's loop does).
void PumpPending(bool preTranslate)
{
    MSG msg;
    // PeekMessageA returns at once when the queue is empty, where GetMessageA would block. The
    // limit of 1000 stops a window that keeps producing messages, such as endless repaints, from
    // hanging the test.
    for (int handled = 0; handled < 1000 && ::PeekMessageA(&msg, NULL, 0, 0, PM_REMOVE); ++handled) {
        if (preTranslate && AfxPreTranslateMessage(&msg))
            continue;
        ::TranslateMessage(&msg);
        ::DispatchMessageA(&msg);
    }
}

// A plain top-level window, with a child window, to own dialogs.
class OwnerWindows
{
public:
    OwnerWindows()
    {
        m_frame.CreateEx(0, AfxRegisterWndClass(0), "Owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 10, 10, 300, 200, NULL,
                         NULL);
        // The frame must exist by now, as its handle is the parent. For a WS_CHILD window the menu
        // argument carries the child's ID, here 1.
        m_child.CreateEx(0, AfxRegisterWndClass(0), "", WS_CHILD | WS_VISIBLE, 0, 0, 100, 100, m_frame.m_hWnd,
                         reinterpret_cast<HMENU>(1));
    }
    ~OwnerWindows()
    {
        // The child goes first because destroying the frame would take the child's window with it.
        m_child.DestroyWindow();
        m_frame.DestroyWindow();
    }

    CWnd m_frame;
    CWnd m_child;
};

// ---- modal dialogs -------------------------------------------------------------------------------

TEST(CDialogModal, RangeFailureKeepsTheDialogOpenUntilTheValueIsFixed)
{
    ScriptedMessageBoxes boxes;
    PersonDialog dlg;
    ModalDriver driver("Person");
    // 150 lies outside 1 to 120, so the first OK leaves the dialog open for the checks. " 42 " is
    // then read as 42 despite its spaces, and the second OK ends the dialog.
    driver.SetText(IDC_PERSON_NAME, "Bob")
        .SetText(IDC_PERSON_AGE, "150")
        .Click(IDOK)
        .Do([&](HWND hDlg) {
            // A failed ASSERT returns from this lambda only, not from the test. It has to precede
            // the access to box 0, which would not exist if nothing had been reported.
            ASSERT_EQ(boxes.Count(), 1u);
            EXPECT_EQ(boxes.Boxes()[0].text, "Please enter an integer between 1 and 120.");
            EXPECT_TRUE(::IsWindowVisible(hDlg));
            // The focus is back on the age, its text selected to be typed over.
            HWND hAge = ::GetDlgItem(hDlg, IDC_PERSON_AGE);
            EXPECT_EQ(::GetFocus(), hAge);
            // 99 is no possible answer for a three-character text, so a message that filled in
            // nothing would be noticed. Selecting all of "150" gives 0 to 3, the end being the
            // position after the last character.
            DWORD start = 99, end = 99;
            ::SendMessageA(hAge, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
            EXPECT_EQ(start, 0u);
            EXPECT_EQ(end, 3u);
            // The refused age never reached the member.
            EXPECT_EQ(dlg.m_nAge, 30);
        })
        .SetText(IDC_PERSON_AGE, " 42 ")
        .Screenshot("CDialog-person")
        .Click(IDOK);

    EXPECT_EQ(dlg.DoModal(), IDOK);

    EXPECT_TRUE(driver.RanAllSteps());
    EXPECT_EQ(dlg.m_strName, "Bob");
    EXPECT_EQ(dlg.m_nAge, 42);
    EXPECT_EQ(boxes.Count(), 1u);
    // One refused click and one accepted click.
    EXPECT_EQ(dlg.m_okCalls, 2);
    EXPECT_GT(dlg.m_nameChanges, 0); // the derived map's entry ran beside CDialog's
    // The refused OK destroyed nothing; the window went once, as DoModal finished. The C++ object
    // outlives it, which is why its members can still be read here.
    EXPECT_EQ(dlg.m_destroyCalls, 1);
    EXPECT_EQ(dlg.m_hWnd, static_cast<HWND>(NULL));
}

TEST(CDialogModal, ControlsStartFromTheMembersWithFocusOnTheFirstTabStop)
{
    PersonDialog dlg;
    // Both values differ from the defaults, so finding them in the controls proves that they came
    // from the members at the time of DoModal.
    dlg.m_strName = "Carla";
    dlg.m_nAge = 77;
    ModalDriver driver("Person");
    driver
        .Do([&](HWND hDlg) {
            EXPECT_EQ(dlg.m_initCalls, 1);
            EXPECT_EQ(ControlText(hDlg, IDC_PERSON_NAME), "Carla");
            EXPECT_EQ(ControlText(hDlg, IDC_PERSON_AGE), "77");
            EXPECT_EQ(::GetFocus(), ::GetDlgItem(hDlg, IDC_PERSON_NAME));
            // Limited by DDV_MaxChars when loading.
            EXPECT_EQ(::SendDlgItemMessageA(hDlg, IDC_PERSON_NAME, EM_GETLIMITTEXT, 0, 0), 20);
        })
        .Click(IDCANCEL);
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_TRUE(driver.RanAllSteps());
}

// Each way the user can back out of a dialog ends it with IDCANCEL and writes nothing.
struct CancelWay
{
    const char* name;
    // A plain function pointer, so the lambdas assigned to it must capture nothing. It adds the
    // step that backs out to the driver it is given.
    void (*script)(ModalDriver& driver);
};

// GoogleTest finds this through argument-dependent lookup, so it must stay in the namespace of
// CancelWay. Failure messages then show the name instead of raw bytes.
void PrintTo(const CancelWay& c, std::ostream* os)
{
    *os << c.name;
}

class CDialogCancel : public ::testing::TestWithParam<CancelWay>
{
};

TEST_P(CDialogCancel, EndsWithIdCancelAndWritesNothing)
{
    ScriptedMessageBoxes boxes;
    PersonDialog dlg;
    ModalDriver driver("Person");
    // Both entries are valid and differ from the defaults, so a cancel that saved them by mistake
    // would show up in the members.
    driver.SetText(IDC_PERSON_NAME, "Zed").SetText(IDC_PERSON_AGE, "5");
    GetParam().script(driver);

    EXPECT_EQ(dlg.DoModal(), IDCANCEL);

    EXPECT_TRUE(driver.RanAllSteps());
    EXPECT_EQ(dlg.m_cancelCalls, 1);
    EXPECT_EQ(dlg.m_okCalls, 0);
    EXPECT_EQ(dlg.m_strName, "Ann");
    EXPECT_EQ(dlg.m_nAge, 30);
    EXPECT_EQ(boxes.Count(), 0u);
}

// The last argument turns each case's name into part of the test name, so names must be unique and
// made of characters GoogleTest accepts there.
INSTANTIATE_TEST_SUITE_P(
    DialogCancelWays, CDialogCancel,
    ::testing::Values(CancelWay{"CancelButton", [](ModalDriver& d) { d.Click(IDCANCEL); }},
                      CancelWay{"EscapeKey", [](ModalDriver& d) { d.PressKey(VK_ESCAPE); }},
                      CancelWay{"CloseBox",
                                [](ModalDriver& d) {
                                    // Clicking the close box produces this same command. It is
                                    // posted, not sent, so the step returns before the dialog
                                    // starts to close.
                                    d.Do([](HWND h) { ::PostMessageA(h, WM_SYSCOMMAND, SC_CLOSE, 0); });
                                }}),
    [](const ::testing::TestParamInfo<CancelWay>& info) { return std::string(info.param.name); });

TEST(CDialogModal, EnterKeyRunsOnOkThroughTheModalLoop)
{
    ScriptedMessageBoxes boxes;
    PersonDialog dlg;
    ModalDriver driver("Person");
    // With the focus in an edit control instead of on a button, Enter has to be translated into a
    // press of the default button, IDOK.
    driver.SetText(IDC_PERSON_AGE, "55")
        .Do([](HWND hDlg) { ::SetFocus(::GetDlgItem(hDlg, IDC_PERSON_AGE)); })
        .PressKey(VK_RETURN);
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_TRUE(driver.RanAllSteps());
    EXPECT_EQ(dlg.m_okCalls, 1);
    EXPECT_EQ(dlg.m_nAge, 55);
}

// Ends the dialog from OnInitDialog: the modal loop never runs.
class EndsAtOnce : public PersonDialog
{
public:
    BOOL OnInitDialog() override
    {
        PersonDialog::OnInitDialog();
        // 42 is neither IDOK nor IDCANCEL, so DoModal can only have obtained it from this call.
        EndDialog(42);
        return TRUE;
    }
};

TEST(CDialogModal, EndDialogFromOnInitDialogIsTheResult)
{
    EndsAtOnce dlg;
    ModalDriver driver("Person"); // would cancel the dialog (and fail) if the loop ran
    EXPECT_EQ(dlg.DoModal(), 42);
    EXPECT_EQ(dlg.m_initCalls, 1);
    EXPECT_EQ(dlg.m_destroyCalls, 1);
    EXPECT_EQ(dlg.m_hWnd, static_cast<HWND>(NULL));
    EXPECT_FALSE(driver.SawWindow());
}

// Puts the focus on the age itself and says so by returning FALSE.
class FocusOnAge : public PersonDialog
{
public:
    BOOL OnInitDialog() override
    {
        // The base class loads the controls first. Its return value is dropped because this class
        // gives its own answer about the focus.
        PersonDialog::OnInitDialog();
        GotoDlgCtrl(GetDlgItem(IDC_PERSON_AGE));
        // TRUE would let the dialog manager move the focus to the first tab stop, the name.
        return FALSE;
    }
};

TEST(CDialogModal, OnInitDialogReturningFalseKeepsItsOwnFocus)
{
    FocusOnAge dlg;
    ModalDriver driver("Person");
    driver.Do([](HWND hDlg) { EXPECT_EQ(::GetFocus(), ::GetDlgItem(hDlg, IDC_PERSON_AGE)); }).Click(IDCANCEL);
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_TRUE(driver.RanAllSteps());
}

TEST(CDialogModal, MissingTemplateGivesMinusOne)
{
    CDialog dlg(IDD_MISSING);
    // -1 cannot be mistaken for the ID of a button that ended the dialog. Lookup by number and by
    // name must fail alike, and Create reports the same failure as FALSE.
    EXPECT_EQ(dlg.DoModal(), -1);
    CDialog named("NO_SUCH_DIALOG");
    EXPECT_EQ(named.DoModal(), -1);
    EXPECT_FALSE(named.Create("NO_SUCH_DIALOG"));
}

TEST(CDialogModal, TemplateInMemoryThroughInitModalIndirect)
{
    HINSTANCE hInst = ::GetModuleHandleA(NULL);
    HRSRC hResource = ::FindResourceA(hInst, MAKEINTRESOURCEA(IDD_PERSON), RT_DIALOG);
    ASSERT_NE(hResource, static_cast<HRSRC>(NULL));
    // Resource memory stays valid while its module is loaded and needs no release, so the pointer
    // remains good throughout DoModal.
    auto* pTemplate = static_cast<LPCDLGTEMPLATE>(::LockResource(::LoadResource(hInst, hResource)));

    PersonDialog dlg;
    // Only hands over the template; the window is made in DoModal, so this call has to come first.
    ASSERT_TRUE(dlg.InitModalIndirect(pTemplate));
    ModalDriver driver("Person");
    driver.Do([](HWND hDlg) { EXPECT_EQ(ControlText(hDlg, IDC_PERSON_AGE), "30"); }).Click(IDCANCEL);
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_TRUE(driver.RanAllSteps());
    EXPECT_EQ(dlg.m_initCalls, 1);
}

// The owner: the top-level window of the parent given, else the application's main window,
// else (no application) the thread's active window.
// It is disabled while the dialog is up, then enabled and active again.
struct OwnerCase
{
    const char* name;
    bool parentIsChildWindow; // else no parent: the active window owns the dialog
};

void PrintTo(const OwnerCase& c, std::ostream* os)
{
    *os << c.name;
}

class CDialogOwner : public ::testing::TestWithParam<OwnerCase>
{
};

TEST_P(CDialogOwner, IsDisabledDuringTheDialogAndActiveAfter)
{
    OwnerWindows owner;
    ASSERT_NE(owner.m_child.m_hWnd, static_cast<HWND>(NULL));
    ::SetActiveWindow(owner.m_frame.m_hWnd);
    // Without a parent the active window becomes the owner, so that case means nothing unless the
    // frame really is active.
    ASSERT_EQ(::GetActiveWindow(), owner.m_frame.m_hWnd);

    PersonDialog dlg(GetParam().parentIsChildWindow ? &owner.m_child : NULL);
    ModalDriver driver("Person");
    driver
        .Do([&](HWND hDlg) {
            // A child window cannot own a dialog, so passing m_child must still give its top-level
            // frame. Both cases therefore expect the same owner.
            EXPECT_EQ(::GetWindow(hDlg, GW_OWNER), owner.m_frame.m_hWnd);
            EXPECT_FALSE(::IsWindowEnabled(owner.m_frame.m_hWnd));
        })
        .Click(IDCANCEL);
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);

    EXPECT_TRUE(driver.RanAllSteps());
    EXPECT_TRUE(::IsWindowEnabled(owner.m_frame.m_hWnd));
    // This depends on the owner being enabled before the dialog's window is destroyed; Windows
    // would otherwise activate some other window.
    EXPECT_EQ(::GetActiveWindow(), owner.m_frame.m_hWnd);
}

INSTANTIATE_TEST_SUITE_P(DialogOwners, CDialogOwner,
                         ::testing::Values(OwnerCase{"ChildOfAFrame", true}, OwnerCase{"ActiveWindow", false}),
                         [](const ::testing::TestParamInfo<OwnerCase>& info) { return std::string(info.param.name); });

TEST(CDialogOwnerWithoutParent, IsTheApplicationsMainWindowEvenWhenAnotherWindowIsActive)
{
    // While this object exists there is an application whose main window can be chosen as owner.
    CWinApp app("OwnerTestApp");
    OwnerWindows mainWindows;
    OwnerWindows otherWindows;
    app.m_pMainWnd = &mainWindows.m_frame;
    ::SetActiveWindow(otherWindows.m_frame.m_hWnd);
    // The active window and the main window now differ, so choosing the wrong one cannot pass
    // unnoticed.
    ASSERT_EQ(::GetActiveWindow(), otherWindows.m_frame.m_hWnd);

    PersonDialog dlg(NULL);
    ModalDriver driver("Person");
    driver
        .Do([&](HWND hDlg) {
            EXPECT_EQ(::GetWindow(hDlg, GW_OWNER), mainWindows.m_frame.m_hWnd);
            EXPECT_FALSE(::IsWindowEnabled(mainWindows.m_frame.m_hWnd));
            EXPECT_TRUE(::IsWindowEnabled(otherWindows.m_frame.m_hWnd));
        })
        .Click(IDCANCEL);
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_TRUE(driver.RanAllSteps());
    EXPECT_TRUE(::IsWindowEnabled(mainWindows.m_frame.m_hWnd));
    // mainWindows is declared after app and so is destroyed before it; clearing the pointer keeps
    // app from holding the address of a dead window.
    app.m_pMainWnd = NULL;
}

// ---- modeless dialogs ----------------------------------------------------------------------------

class CDialogModeless : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A failed ASSERT in SetUp makes GoogleTest skip the test body, so the tests can rely on
        // having a window.
        ASSERT_TRUE(m_dlg.Create(IDD_PERSON));
        m_dlg.ShowWindow(SW_SHOW);
        m_dlg.SetActiveWindow();
        // Works off the messages left by creation and activation, so that each test starts from a
        // settled focus.
        PumpPending(false);
    }
    void TearDown() override
    {
        // Needed even after a test has ended the dialog, since that only hides it. The pump that
        // follows keeps leftover messages out of the next test.
        m_dlg.DestroyWindow();
        PumpPending(false);
    }

    HWND Item(int id) const { return ::GetDlgItem(m_dlg.m_hWnd, id); }

    PersonDialog m_dlg;
};

TEST_F(CDialogModeless, KeyboardNavigationNeedsThePreTranslationChain)
{
    EXPECT_EQ(m_dlg.m_initCalls, 1);
    ::SetFocus(Item(IDC_PERSON_NAME));

    // A loop that does not offer messages for pre-translation gets no dialog keys.
    ::PostMessageA(Item(IDC_PERSON_NAME), WM_KEYDOWN, VK_TAB, 1);
    // The Tab goes straight to the edit control, which does not move the focus. The same key
    // through PumpPending(true) does.
    PumpPending(false);
    EXPECT_EQ(::GetFocus(), Item(IDC_PERSON_NAME));

    ::PostMessageA(Item(IDC_PERSON_NAME), WM_KEYDOWN, VK_TAB, 1);
    PumpPending(true);
    EXPECT_EQ(::GetFocus(), Item(IDC_PERSON_AGE));

    ::PostMessageA(Item(IDC_PERSON_AGE), WM_KEYDOWN, VK_TAB, 1);
    PumpPending(true);
    EXPECT_EQ(::GetFocus(), Item(IDOK));

    ::PostMessageA(Item(IDOK), WM_KEYDOWN, VK_ESCAPE, 1);
    PumpPending(true);
    // Escape was translated into the IDCANCEL command, which reached the virtual OnCancel once.
    EXPECT_EQ(m_dlg.m_cancelCalls, 1);
    EXPECT_FALSE(m_dlg.IsWindowVisible()); // EndDialog hides a modeless dialog ...
    EXPECT_TRUE(m_dlg.IsWindow());         // ... and leaves destroying it to its owner
}

TEST_F(CDialogModeless, FocusMovesBetweenControls)
{
    // Sets a known starting point, because the next and previous moves count from the control
    // given the focus. The tab order is name, age, OK.
    m_dlg.GotoDlgCtrl(m_dlg.GetDlgItem(IDC_PERSON_AGE));
    EXPECT_EQ(::GetFocus(), Item(IDC_PERSON_AGE));
    m_dlg.NextDlgCtrl();
    EXPECT_EQ(::GetFocus(), Item(IDOK));
    m_dlg.PrevDlgCtrl();
    EXPECT_EQ(::GetFocus(), Item(IDC_PERSON_AGE));
    m_dlg.PrevDlgCtrl();
    EXPECT_EQ(::GetFocus(), Item(IDC_PERSON_NAME));
}

TEST_F(CDialogModeless, DefaultButton)
{
    // The answer packs two values: the button's ID in the low word and DC_HASDEFID in the high
    // word, which tells that a default exists.
    EXPECT_EQ(m_dlg.GetDefID(), static_cast<DWORD>(MAKELONG(IDOK, DC_HASDEFID)));
    m_dlg.SetDefID(IDCANCEL);
    EXPECT_EQ(m_dlg.GetDefID(), static_cast<DWORD>(MAKELONG(IDCANCEL, DC_HASDEFID)));
}

TEST_F(CDialogModeless, DialogUnitsMapToTheClientArea)
{
    // The template is 200 x 80 dialog units: exactly the client area.
    RECT units = {0, 0, 200, 80};
    // The pixel size of a dialog unit depends on the dialog's font, so the result is compared with
    // the client area and not with fixed numbers.
    m_dlg.MapDialogRect(&units);
    RECT client{};
    m_dlg.GetClientRect(&client);
    EXPECT_EQ(units.right, client.right);
    EXPECT_EQ(units.bottom, client.bottom);
    // Rules out a call that left the rectangle unconverted.
    EXPECT_GT(units.right, 200);
}

TEST_F(CDialogModeless, UpdateDataSavesAndLoads)
{
    ScriptedMessageBoxes boxes;
    ::SetDlgItemTextA(m_dlg.m_hWnd, IDC_PERSON_NAME, "Dora");
    ::SetDlgItemTextA(m_dlg.m_hWnd, IDC_PERSON_AGE, "0");
    // 0 is below the minimum of 1, so the save stops at the age and reports it in one message box.
    EXPECT_FALSE(m_dlg.UpdateData(TRUE));
    EXPECT_EQ(m_dlg.m_strName, "Dora"); // exchanged before the age failed
    EXPECT_EQ(m_dlg.m_nAge, 30);
    ASSERT_EQ(boxes.Count(), 1u);

    m_dlg.m_nAge = 64;
    // Loading replaces the refused "0" in the control with "64"; without it the next save would
    // fail again.
    EXPECT_TRUE(m_dlg.UpdateData(FALSE));
    EXPECT_EQ(ControlText(m_dlg.m_hWnd, IDC_PERSON_AGE), "64");
    EXPECT_TRUE(m_dlg.UpdateData(TRUE));
    EXPECT_EQ(m_dlg.m_nAge, 64);
    EXPECT_EQ(boxes.Count(), 1u);
}

TEST(CDialogDestruction, DestroyingTheObjectDestroysItsWindow)
{
    // Kept outside the block because the dialog object, and its m_hWnd with it, is gone when the
    // handle is checked.
    HWND hDlg = NULL;
    {
        PersonDialog dlg;
        ASSERT_TRUE(dlg.Create(IDD_PERSON));
        hDlg = dlg.m_hWnd;
        EXPECT_EQ(CWnd::FromHandlePermanent(hDlg), &dlg);
    }
    EXPECT_FALSE(::IsWindow(hDlg));
    // The handle map must drop its entry too, or a later lookup would return a pointer to the
    // destroyed object.
    EXPECT_EQ(CWnd::FromHandlePermanent(hDlg), static_cast<CWnd*>(NULL));
}

} // namespace
