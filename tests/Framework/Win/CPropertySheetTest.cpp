/*
 * Runs real modal property sheets and checks how pages are created, validated, applied, cancelled,
 * added and removed. The tests queue user actions on a ModalDriver and then call DoModal, which
 * blocks while those steps run; lambdas among the steps inspect the open sheet. The sheet and its
 * pages write to one event log, whose order is compared along with the values that OnOK stored.
 * Tests that expect a value to be refused count the message boxes through ScriptedMessageBoxes.
 */
#include "CPropertySheet.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DDX.h"
#include "DialogTestResources.h"
#include "ModalDriver.h"
#include "ScriptedMessageBoxes.h"

using TestSupport::ModalDriver;
using TestSupport::ScriptedMessageBoxes;

namespace {

// Given both to the sheet and to the ModalDriver, so the two have to agree.
const char* const kCaption = "Sheet under test";
const UINT kApplyNowId = 0x3021;

// What the sheet did to its pages, in order ("init second", "ok first", ...).
using EventLog = std::vector<std::string>;

// The events of one kind ("ok", "cancel", "init") with the page names.
std::vector<std::string> EventsOf(const EventLog& log, const std::string& kind)
{
    std::vector<std::string> found;
    for (const std::string& event : log) {
        // The blank is part of the comparison, so a kind matches only as a whole word. For "init
        // second" and kind "init", the first 5 characters match and substr(5) leaves "second". The
        // order of the log is kept.
        if (event.compare(0, kind.size() + 1, kind + " ") == 0)
            found.push_back(event.substr(kind.size() + 1));
    }
    return found;
}

// A page holding a number from 1 to 10. OnOK stores it in m_nStored, standing for the
// settings a real page writes.
class NumberPage : public CPropertyPage
{
public:
    // The page keeps a reference to the log, so the log must outlive it.
    NumberPage(UINT nIDTemplate, const char* name, EventLog& log, int value, UINT nIDCaption = 0)
        : CPropertyPage(nIDTemplate, nIDCaption), m_nValue(value), m_name(name), m_log(log)
    {
    }

    int m_nValue;
    // Changed by OnOK alone. As 0 lies outside the valid range of 1 to 10, a 0 here after the run
    // means that the page was never applied.
    int m_nStored = 0;

    BOOL OnInitDialog() override
    {
        // Logged before the base class does its work, so the entry is there even if the first data
        // exchange fails.
        m_log.push_back("init " + m_name);
        return CPropertyPage::OnInitDialog();
    }
    void OnOK() override
    {
        m_log.push_back("ok " + m_name);
        // Takes the member and not the text of the edit control, so the sheet must have exchanged
        // the data before it calls OnOK.
        m_nStored = m_nValue;
    }
    // Only records the call; m_nValue keeps what earlier exchanges put there.
    void OnCancel() override { m_log.push_back("cancel " + m_name); }

    // Gives NULL until the page has been shown, because there is no page window before that.
    HWND Edit() const { return ::GetDlgItem(m_hWnd, IDC_PAGE_VALUE); }

protected:
    void DoDataExchange(CDataExchange* pDX) override
    {
        // The exchange comes before the range check of the same control, the order in which DDX
        // and DDV routines are meant to be called. With these limits 0 and 99 are refused, while
        // 10 passes.
        DDX_Text(pDX, IDC_PAGE_VALUE, m_nValue);
        DDV_MinMaxInt(pDX, m_nValue, 1, 10);
    }

private:
    std::string m_name;
    EventLog& m_log;
};

// A sheet whose pages are its own members, starting with the values 1, 2 and 3. Each override
// records what happened and leaves the real work to the base class.
class ThreePageSheet : public CPropertySheet
{
public:
    explicit ThreePageSheet(UINT iSelectPage = 0)
        : CPropertySheet(kCaption, NULL, iSelectPage)
        , m_first(IDD_PAGE_FIRST, "first", m_log, 1)
        , m_second(IDD_PAGE_SECOND, "second", m_log, 2, IDS_PAGE_SECOND_TITLE)
        , m_third(IDD_PAGE_THIRD, "third", m_log, 3)
    {
        // The order of these calls gives the pages their indexes 0, 1 and 2, which is also the
        // order in which they are applied.
        AddPage(&m_first);
        AddPage(&m_second);
        AddPage(&m_third);
    }

    BOOL OnInitDialog() override
    {
        // The base class creates the start page in this call, which is why the log reads "init
        // first" and then "init sheet". The active page can be sampled only afterwards.
        const BOOL result = CPropertySheet::OnInitDialog();
        m_log.push_back("init sheet");
        m_startPageAtInit = GetActivePage();
        m_startPageHadWindow = m_startPageAtInit != NULL && m_startPageAtInit->m_hWnd != NULL;
        return result;
    }

    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override
    {
        // The low word holds the control id. The command is logged before the base class handles
        // it, so an OK that is then refused counts too.
        if (LOWORD(wParam) == IDOK)
            m_log.push_back("command sheet");
        return CPropertySheet::OnCommand(wParam, lParam);
    }

    // Declared ahead of the pages, so it is built before them and destroyed after them; they hold
    // references to it.
    EventLog m_log;
    NumberPage m_first;
    NumberPage m_second;
    NumberPage m_third;
    // Sampled while the sheet initializes, since later page changes would hide which page it
    // started with.
    CPropertyPage* m_startPageAtInit = NULL;
    bool m_startPageHadWindow = false;
};

// ---- OK --------------------------------------------------------------------------------------------

TEST(CPropertySheetOk, FailingPageIsShownAndNothingIsAppliedUntilItIsFixed)
{
    ScriptedMessageBoxes boxes;
    ThreePageSheet sheet;
    ModalDriver driver(kCaption);
    // Leaving a page exchanges its data, so by the return to page 0 the members hold 4 and 5.
    // Writing 99 into the hidden second page afterwards means that only the check made by OK can
    // find it.
    driver.SetText(IDC_PAGE_VALUE, "4")
        .SelectPage(1)
        .SetText(IDC_PAGE_VALUE, "5")
        .SelectPage(0)
        // The second page, now hidden, gets a value out of range.
        .Do([&](HWND) { ::SetWindowTextA(sheet.m_second.Edit(), "99"); })
        .Click(IDOK)
        .Do([&](HWND hSheet) {
            // On failure ASSERT_EQ leaves just this lambda, not the test; it protects the access
            // to the first box below.
            ASSERT_EQ(boxes.Count(), 1u);
            EXPECT_EQ(boxes.Boxes()[0].text, "Please enter an integer between 1 and 10.");
            EXPECT_TRUE(::IsWindowVisible(hSheet));
            EXPECT_EQ(sheet.GetActiveIndex(), 1);
            EXPECT_EQ(sheet.GetActivePage(), &sheet.m_second);
            EXPECT_TRUE(::IsWindowVisible(sheet.m_second.Edit()));
            EXPECT_EQ(::GetFocus(), sheet.m_second.Edit());
            // The first page was valid, yet it was not applied either: all shown pages are checked
            // before OnOK is called on the first of them.
            EXPECT_TRUE(EventsOf(sheet.m_log, "ok").empty());
            EXPECT_EQ(sheet.m_second.m_nValue, 5); // the refused value did not reach the member
        })
        .SetText(IDC_PAGE_VALUE, "6")
        .Screenshot("CPropertySheet-second-page")
        .Click(IDOK);

    // The steps queued above run inside this call; what follows sees the final state.
    EXPECT_EQ(sheet.DoModal(), IDOK);

    EXPECT_TRUE(driver.RanAllSteps());
    EXPECT_EQ(boxes.Count(), 1u);
    EXPECT_EQ(EventsOf(sheet.m_log, "ok"), (std::vector<std::string>{"first", "second"}));
    EXPECT_EQ(sheet.m_first.m_nStored, 4);
    EXPECT_EQ(sheet.m_second.m_nStored, 6);
    // The third page was never shown: never created, checked or applied.
    EXPECT_EQ(EventsOf(sheet.m_log, "init"), (std::vector<std::string>{"first", "sheet", "second"}));
    // 3 is still the value from the constructor, and 0 shows that OnOK never ran.
    EXPECT_EQ(sheet.m_third.m_nStored, 0);
    EXPECT_EQ(sheet.m_third.m_nValue, 3);
    // The derived sheet saw the OK commands first.
    EXPECT_EQ(EventsOf(sheet.m_log, "command"), (std::vector<std::string>{"sheet", "sheet"}));
    // The objects outlive their windows, so the handles must be NULL again after DoModal.
    EXPECT_EQ(sheet.m_hWnd, static_cast<HWND>(NULL));
    EXPECT_EQ(sheet.m_second.m_hWnd, static_cast<HWND>(NULL));
}

TEST(CPropertySheetOk, PagesApplyInPageOrderWhateverOrderTheyWereShownIn)
{
    // Starts on the third page, so the pages are created in the order third, first.
    ThreePageSheet sheet(2);
    ModalDriver driver(kCaption);
    driver.SetText(IDC_PAGE_VALUE, "9").SelectPage(0).SetText(IDC_PAGE_VALUE, "8").Click(IDOK);

    EXPECT_EQ(sheet.DoModal(), IDOK);

    EXPECT_TRUE(driver.RanAllSteps());
    EXPECT_EQ(EventsOf(sheet.m_log, "init"), (std::vector<std::string>{"third", "sheet", "first"}));
    // Index order, not the order of showing; the second page was never created and is left out.
    EXPECT_EQ(EventsOf(sheet.m_log, "ok"), (std::vector<std::string>{"first", "third"}));
    EXPECT_EQ(sheet.m_first.m_nStored, 8);
    EXPECT_EQ(sheet.m_second.m_nStored, 0);
    EXPECT_EQ(sheet.m_third.m_nStored, 9);
}

TEST(CPropertySheetOk, EnterKeyPressesOk)
{
    ThreePageSheet sheet;
    ModalDriver driver(kCaption);
    // The focus is put in an edit control of the page, so Enter arrives at a child of the page and
    // still has to reach the OK button of the sheet.
    driver.SetText(IDC_PAGE_VALUE, "7")
        .Do([&](HWND) { ::SetFocus(sheet.m_first.Edit()); })
        .PressKey(VK_RETURN);
    EXPECT_EQ(sheet.DoModal(), IDOK);
    EXPECT_TRUE(driver.RanAllSteps());
    EXPECT_EQ(sheet.m_first.m_nStored, 7);
}

// ---- Cancel ----------------------------------------------------------------------------------------

struct CancelWay
{
    // Also used as the suffix of the test name, so it must be unique and free of blanks and
    // punctuation.
    const char* name;
    // A plain function pointer, so the lambdas given for it cannot capture anything.
    void (*script)(ModalDriver& driver);
};

// GoogleTest finds this overload through the argument type and prints the name instead of the raw
// bytes of the struct.
void PrintTo(const CancelWay& c, std::ostream* os)
{
    *os << c.name;
}

class CPropertySheetCancel : public ::testing::TestWithParam<CancelWay>
{
};

TEST_P(CPropertySheetCancel, ResetsTheShownPagesAndAppliesNothing)
{
    ScriptedMessageBoxes boxes;
    ThreePageSheet sheet;
    ModalDriver driver(kCaption);
    // Both values are in range, so no message box may appear whichever way the sheet is closed.
    // The way under test is appended as the last step.
    driver.SetText(IDC_PAGE_VALUE, "4").SelectPage(1).SetText(IDC_PAGE_VALUE, "5");
    GetParam().script(driver);

    EXPECT_EQ(sheet.DoModal(), IDCANCEL);

    EXPECT_TRUE(driver.RanAllSteps());
    // Only pages that have been created are told of the cancel; the third was never shown and gets
    // no call.
    EXPECT_EQ(EventsOf(sheet.m_log, "cancel"), (std::vector<std::string>{"first", "second"}));
    EXPECT_TRUE(EventsOf(sheet.m_log, "ok").empty());
    EXPECT_EQ(sheet.m_first.m_nStored, 0);
    EXPECT_EQ(sheet.m_second.m_nStored, 0);
    EXPECT_EQ(sheet.m_third.m_nStored, 0);
    EXPECT_EQ(boxes.Count(), 0u);
}

INSTANTIATE_TEST_SUITE_P(
    SheetCancelWays, CPropertySheetCancel,
    ::testing::Values(CancelWay{"CancelButton", [](ModalDriver& d) { d.Click(IDCANCEL); }},
                      CancelWay{"EscapeKey", [](ModalDriver& d) { d.PressKey(VK_ESCAPE); }},
                      CancelWay{"CloseBox",
                                [](ModalDriver& d) {
                                    // Posted and not sent, so this step returns before the sheet
                                    // begins to close.
                                    d.Do([](HWND h) { ::PostMessageA(h, WM_SYSCOMMAND, SC_CLOSE, 0); });
                                }},
                      CancelWay{"PressButtonMessage",
                                [](ModalDriver& d) {
                                    d.Do([](HWND h) { ::PostMessageA(h, PSM_PRESSBUTTON, PSBTN_CANCEL, 0); });
                                }}),
    [](const ::testing::TestParamInfo<CancelWay>& info) { return std::string(info.param.name); });

// ---- Apply Now ---------------------------------------------------------------------------------------

TEST(CPropertySheetApply, AppliesTheShownPagesAndStaysOpen)
{
    ScriptedMessageBoxes boxes;
    ThreePageSheet sheet;
    ModalDriver driver(kCaption);
    driver.SelectPage(1)
        .SetText(IDC_PAGE_VALUE, "0")
        .Do([&](HWND hSheet) {
            // Typing the 0 did not enable the button; the page has to report the change through
            // SetModified.
            EXPECT_FALSE(::IsWindowEnabled(::GetDlgItem(hSheet, kApplyNowId)));
            sheet.m_second.SetModified();
            EXPECT_TRUE(::IsWindowEnabled(::GetDlgItem(hSheet, kApplyNowId)));
        })
        .Click(kApplyNowId)
        .Do([&](HWND) {
            EXPECT_EQ(boxes.Count(), 1u); // 0 is out of range: nothing applied
            EXPECT_TRUE(EventsOf(sheet.m_log, "ok").empty());
        })
        .SetText(IDC_PAGE_VALUE, "10")
        .Click(kApplyNowId)
        .Do([&](HWND hSheet) {
            EXPECT_TRUE(::IsWindowVisible(hSheet));
            // The first page is applied as well, although only the second called SetModified:
            // being shown is what counts.
            EXPECT_EQ(EventsOf(sheet.m_log, "ok"), (std::vector<std::string>{"first", "second"}));
            EXPECT_EQ(sheet.m_second.m_nStored, 10);
            // After a successful apply nothing is pending, so the button is disabled again.
            EXPECT_FALSE(::IsWindowEnabled(::GetDlgItem(hSheet, kApplyNowId)));
        })
        .Click(IDCANCEL);

    // Cancel decides the result even though values were applied before; what Apply stored is not
    // taken back.
    EXPECT_EQ(sheet.DoModal(), IDCANCEL);
    EXPECT_TRUE(driver.RanAllSteps());
    EXPECT_EQ(boxes.Count(), 1u);
}

// ---- the sheet and its pages -------------------------------------------------------------------------

TEST(CPropertySheetPages, IndexesAndTheCurrentPage)
{
    // Before DoModal there are no windows, so these calls work on the list of pages alone. An
    // index past the end, here 3 of 3 pages, gives NULL.
    ThreePageSheet sheet(1);
    EXPECT_EQ(sheet.GetPageCount(), 3);
    EXPECT_EQ(sheet.GetPage(2), &sheet.m_third);
    EXPECT_EQ(sheet.GetPage(3), static_cast<CPropertyPage*>(NULL));
    EXPECT_EQ(sheet.GetPageIndex(&sheet.m_third), 2);
    EXPECT_EQ(sheet.GetActiveIndex(), 1);
    EXPECT_EQ(sheet.GetTabControl(), static_cast<CWnd*>(NULL));
    // With no window yet, this only changes which page the sheet will start with; the lambda below
    // finds the first page and not the second.
    EXPECT_TRUE(sheet.SetActivePage(&sheet.m_first));
    EXPECT_EQ(sheet.GetActivePage(), &sheet.m_first);

    ModalDriver driver(kCaption);
    driver
        .Do([&](HWND hSheet) {
            EXPECT_EQ(sheet.m_hWnd, hSheet);
            EXPECT_EQ(sheet.m_startPageAtInit, &sheet.m_first);
            EXPECT_TRUE(sheet.m_startPageHadWindow);
            CWnd* pTab = sheet.GetTabControl();
            ASSERT_NE(pTab, static_cast<CWnd*>(NULL));
            EXPECT_EQ(::SendMessageA(pTab->m_hWnd, TCM_GETITEMCOUNT, 0, 0), 3);
            // The second page's title comes from its string resource.
            char title[64] = "";
            TCITEMA item{};
            // The mask asks for the text alone; the buffer and its size must be set for the
            // control to copy the title.
            item.mask = TCIF_TEXT;
            item.pszText = title;
            item.cchTextMax = sizeof title;
            ::SendMessageA(pTab->m_hWnd, TCM_GETITEMA, 1, reinterpret_cast<LPARAM>(&item));
            EXPECT_STREQ(title, "Second (titled)");

            // While the sheet is open the same call must create the page window and move the tab
            // selection too, so index, page, window and tab are all compared.
            EXPECT_TRUE(sheet.SetActivePage(2));
            EXPECT_EQ(sheet.GetActiveIndex(), 2);
            EXPECT_EQ(sheet.GetActivePage(), &sheet.m_third);
            EXPECT_NE(sheet.m_third.m_hWnd, static_cast<HWND>(NULL));
            EXPECT_EQ(::SendMessageA(pTab->m_hWnd, TCM_GETCURSEL, 0, 0), 2);
            // The constructor chose this page, but another was selected before the sheet opened,
            // so its window was never needed.
            EXPECT_EQ(sheet.m_second.m_hWnd, static_cast<HWND>(NULL));
        })
        .Click(IDCANCEL);
    EXPECT_EQ(sheet.DoModal(), IDCANCEL);
    EXPECT_TRUE(driver.RanAllSteps());
    EXPECT_EQ(EventsOf(sheet.m_log, "init"), (std::vector<std::string>{"first", "sheet", "third"}));
}

TEST(CPropertySheetPages, LeavingAPageWithABadValueIsRefused)
{
    ScriptedMessageBoxes boxes;
    ThreePageSheet sheet;
    ModalDriver driver(kCaption);
    driver.SetText(IDC_PAGE_VALUE, "x")
        .SelectPage(2)
        .Do([&](HWND) {
            // "x" is not a number, so the exchange on leaving fails with one box. The sheet stays
            // on page 0, and the target page is not even created.
            EXPECT_EQ(boxes.Count(), 1u);
            EXPECT_EQ(sheet.GetActiveIndex(), 0);
            EXPECT_EQ(sheet.m_third.m_hWnd, static_cast<HWND>(NULL));
        })
        .Click(IDCANCEL);
    // Cancel needs no valid data: the "x" is still in the control and the sheet closes all the
    // same.
    EXPECT_EQ(sheet.DoModal(), IDCANCEL);
    EXPECT_TRUE(driver.RanAllSteps());
}

TEST(CPropertySheetPages, PagesCanBeRemovedAndAddedBeforeAndWhileOpen)
{
    ThreePageSheet sheet;
    // The pages behind the removed one move up, so the third page goes from index 2 to 1.
    sheet.RemovePage(&sheet.m_second);
    EXPECT_EQ(sheet.GetPageCount(), 2);
    EXPECT_EQ(sheet.GetPage(1), &sheet.m_third);
    ModalDriver driver(kCaption);
    driver
        .Do([&](HWND) {
            // The tab control exists only while the sheet is open, so its handle is fetched inside
            // the step.
            HWND hTab = sheet.GetTabControl()->m_hWnd;
            EXPECT_EQ(::SendMessageA(hTab, TCM_GETITEMCOUNT, 0, 0), 2);
            EXPECT_TRUE(sheet.SetActivePage(1));
            EXPECT_EQ(sheet.GetActivePage(), &sheet.m_third);
            ASSERT_NE(sheet.m_third.m_hWnd, static_cast<HWND>(NULL));

            // Removing a shown page destroys its window; an added page is created when shown.
            sheet.RemovePage(1);
            EXPECT_EQ(sheet.m_third.m_hWnd, static_cast<HWND>(NULL));
            EXPECT_EQ(sheet.GetPageCount(), 1);
            sheet.AddPage(&sheet.m_second);
            EXPECT_EQ(sheet.GetPageCount(), 2);
            // The tab appears at once, whereas the page window waits until the page is selected.
            EXPECT_EQ(::SendMessageA(hTab, TCM_GETITEMCOUNT, 0, 0), 2);
            EXPECT_EQ(sheet.m_second.m_hWnd, static_cast<HWND>(NULL));
            EXPECT_TRUE(sheet.SetActivePage(&sheet.m_second));
            EXPECT_NE(sheet.m_second.m_hWnd, static_cast<HWND>(NULL));
            EXPECT_EQ(sheet.GetActiveIndex(), 1);
        })
        .SetText(IDC_PAGE_VALUE, "9")
        .Click(IDOK);
    EXPECT_EQ(sheet.DoModal(), IDOK);
    EXPECT_TRUE(driver.RanAllSteps());
    // The third page was shown but is no longer in the list when OK is clicked, so it is not
    // applied.
    EXPECT_EQ(EventsOf(sheet.m_log, "ok"), (std::vector<std::string>{"first", "second"}));
    EXPECT_EQ(sheet.m_second.m_nStored, 9);
    EXPECT_EQ(sheet.m_third.m_nStored, 0);
}

TEST(CPropertySheetPages, CaptionFromAStringResource)
{
    EventLog log;
    NumberPage page(IDD_PAGE_FIRST, "only", log, 1);
    CPropertySheet sheet(IDS_SHEET_CAPTION);
    sheet.AddPage(&page);
    // The driver is given the text expected from the string resource, so its steps depend on the
    // sheet having loaded that caption.
    ModalDriver driver("Settings");
    driver.Click(IDCANCEL);
    EXPECT_EQ(sheet.DoModal(), IDCANCEL);
    EXPECT_TRUE(driver.RanAllSteps());
}

// The caller's header flags decide which buttons the sheet has.
struct ButtonsCase
{
    const char* name;
    DWORD flags;
    bool apply;
    bool help;
};

void PrintTo(const ButtonsCase& c, std::ostream* os)
{
    *os << c.name;
}

class CPropertySheetButtons : public ::testing::TestWithParam<ButtonsCase>
{
};

// Treats a missing button and a hidden one alike, so the test does not depend on which of the two
// the sheet uses.
bool ButtonShown(HWND hSheet, int id)
{
    HWND hButton = ::GetDlgItem(hSheet, id);
    return hButton != NULL && ::IsWindowVisible(hButton);
}

TEST_P(CPropertySheetButtons, FollowTheHeaderFlags)
{
    const ButtonsCase& c = GetParam();
    ThreePageSheet sheet;
    // Added to the flags the constructor set, and before DoModal, because the header describes the
    // sheet that is about to be created.
    sheet.m_psh.dwFlags |= c.flags;
    ModalDriver driver(kCaption);
    driver
        .Do([&](HWND hSheet) {
            EXPECT_EQ(ButtonShown(hSheet, kApplyNowId), c.apply);
            EXPECT_EQ(ButtonShown(hSheet, IDHELP), c.help);
            EXPECT_TRUE(ButtonShown(hSheet, IDOK));
            EXPECT_TRUE(ButtonShown(hSheet, IDCANCEL));
            // Checked for every combination: even PSH_HASHELP must not bring the question mark
            // into the title bar.
            EXPECT_FALSE(::GetWindowLongPtrA(hSheet, GWL_EXSTYLE) & WS_EX_CONTEXTHELP);
        })
        .Click(IDCANCEL);
    EXPECT_EQ(sheet.DoModal(), IDCANCEL);
    EXPECT_TRUE(driver.RanAllSteps());
}

// Apply is there unless its flag removes it, Help only when its flag asks for it; "Both" shows
// that the two flags do not affect each other.
INSTANTIATE_TEST_SUITE_P(SheetFlags, CPropertySheetButtons,
                         ::testing::Values(ButtonsCase{"Default", 0, true, false},
                                           ButtonsCase{"NoApplyNow", PSH_NOAPPLYNOW, false, false},
                                           ButtonsCase{"HasHelp", PSH_HASHELP, true, true},
                                           ButtonsCase{"Both", PSH_NOAPPLYNOW | PSH_HASHELP, false, true}),
                         [](const ::testing::TestParamInfo<ButtonsCase>& info) {
                             return std::string(info.param.name);
                         });

} // namespace
