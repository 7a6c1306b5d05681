// The output-timer dialog from the language resource library, run modally as a right click
// on an output button runs it (through the application's own CTrackLookHost), and driven as
// an operator would: what each opening shows and what OK and Cancel store in "Options".

#include "AppTestSupport.h"
#include "CTimerSettingDlg.h"
#include "CTrackLookButton.h"
#include "CTrackLookHost.h"
#include "CWinApp.h"
#include "ModalDriver.h"
#include "ResourceIds.h"
#include "ResourceLibrary.h"

#include <gtest/gtest.h>

#include <string>

using TestSupport::ModalDriver;

namespace {
const char kRegistryKey[] = "OstrevaneTimerDialogTest";
const char kAppName[] = "TimerDialogTest";

// The application with the program's own right-click actions.
class CTimerTestApp : public CWinApp, public CTrackLookHost
{
public:
    CTimerTestApp()
        : CWinApp(kAppName)
    {
        SetRegistryKey(kRegistryKey);
    }
};

std::string SelectedText(HWND hDialog)
{
    HWND hCombo = ModalDriver::Control(hDialog, IDC_OUTPUT_TIMER_CHOICE);
    const int nSelected = static_cast<int>(::SendMessageA(hCombo, CB_GETCURSEL, 0, 0));
    if (nSelected < 0)
        return "<none>";
    char text[32] = "";
    ::SendMessageA(hCombo, CB_GETLBTEXT, static_cast<WPARAM>(nSelected), reinterpret_cast<LPARAM>(text));
    return text;
}

class TimerDialogTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        AppTestSupport::DeleteTestRegistryKey(kRegistryKey);
        ASSERT_NE(m_library.Handle(), static_cast<HINSTANCE>(NULL));
        ASSERT_TRUE(m_parent.CreateEx(0, AfxRegisterWndClass(0), "Outputs", WS_POPUP | WS_VISIBLE, 40, 40, 200, 80,
                                      NULL, NULL));
    }
    void TearDown() override
    {
        m_parent.DestroyWindow();
        AppTestSupport::DeleteTestRegistryKey(kRegistryKey);
    }

    // A right click on output button nControlId while the driver plays the operator.
    void RightClick(int nControlId)
    {
        const HWND hButton = ::CreateWindowExA(
            0, "BUTTON", "", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, 10, 10, 40, 30, m_parent.GetSafeHwnd(),
            reinterpret_cast<HMENU>(static_cast<INT_PTR>(nControlId)), ::GetModuleHandleA(NULL), NULL);
        CTrackLookButton button;
        ASSERT_TRUE(button.SubclassWindow(hButton));
        button.m_nControlId = nControlId;
        button.SendMessage(WM_RBUTTONUP, 0, MAKELPARAM(10, 10));
        button.DestroyWindow();
    }

    // The stored value of key, or "<missing>".
    std::string Stored(const char* pszKey)
    {
        const UINT nMissing = 0x7FFFFFF0u;
        const UINT nValue = m_app.GetProfileInt("Options", pszKey, static_cast<int>(nMissing));
        return nValue == nMissing ? "<missing>" : std::to_string(static_cast<int>(nValue));
    }

    AppTestSupport::AppNameRestorer m_restoreName;
    CTimerTestApp m_app;
    TestSupport::ResourceLibrary m_library;
    CWnd m_parent;
};

TEST_F(TimerDialogTest, FirstOpeningShowsDefaultAndOkWithoutChoiceStoresMinusOneShownAsCont)
{
    std::string seen;
    {
        ModalDriver driver("Output Timer");
        driver.Do([&seen](HWND h) { seen = SelectedText(h); })
            .Screenshot("output-timer-dialog")
            .SelectComboItem(IDC_OUTPUT_TIMER_CHOICE, -1)
            .Click(IDOK);
        RightClick(1239);
        EXPECT_TRUE(driver.RanAllSteps());
    }
    EXPECT_EQ("default", seen);
    EXPECT_EQ("-1", Stored("Aux1 Timer"));

    ModalDriver driver("Output Timer");
    driver.Do([&seen](HWND h) { seen = SelectedText(h); }).Click(IDCANCEL);
    RightClick(1239);
    EXPECT_TRUE(driver.RanAllSteps());
    EXPECT_EQ("cont.", seen);
}

TEST_F(TimerDialogTest, EachOutputButtonWritesItsOwnKeyAndCancelWritesNothing)
{
    const struct
    {
        int nButton;
        int nChoice;
    } clicks[] = {{1236, 3}, {1239, 0}, {1240, 7}};
    for (const auto& click : clicks)
    {
        ModalDriver driver("Output Timer");
        driver.SelectComboItem(IDC_OUTPUT_TIMER_CHOICE, click.nChoice).Click(IDOK);
        RightClick(click.nButton);
        EXPECT_TRUE(driver.RanAllSteps()) << click.nButton;
    }
    EXPECT_EQ("3", Stored("LPower Timer"));
    EXPECT_EQ("0", Stored("Aux1 Timer"));
    EXPECT_EQ("7", Stored("Aux2 Timer"));

    // Cancel after a change leaves the stored choice, which the next opening shows.
    std::string seen;
    {
        ModalDriver driver("Output Timer");
        driver.SelectComboItem(IDC_OUTPUT_TIMER_CHOICE, 5).Click(IDCANCEL);
        RightClick(1240);
        EXPECT_TRUE(driver.RanAllSteps());
    }
    EXPECT_EQ("7", Stored("Aux2 Timer"));
    ModalDriver driver("Output Timer");
    driver.Do([&seen](HWND h) { seen = SelectedText(h); }).Click(IDCANCEL);
    RightClick(1240);
    EXPECT_EQ("30", seen);
}

TEST_F(TimerDialogTest, AStoredValueOutsideTheListSelectsNothingAndAnotherButtonStoresNothing)
{
    m_app.WriteProfileInt("Options", "LPower Timer", 12);
    std::string seen;
    {
        ModalDriver driver("Output Timer");
        driver.Do([&seen](HWND h) { seen = SelectedText(h); }).Click(IDCANCEL);
        RightClick(1236);
    }
    EXPECT_EQ("<none>", seen);

    // Run directly for a control that is no output: it shows "cont." and OK writes nothing.
    CTimerSettingDlg dialog(&m_parent);
    dialog.m_nButtonId = 1237;
    ModalDriver driver("Output Timer");
    driver.Do([&seen](HWND h) { seen = SelectedText(h); }).SelectComboItem(IDC_OUTPUT_TIMER_CHOICE, 1).Click(IDOK);
    EXPECT_EQ(IDOK, dialog.DoModal());
    EXPECT_EQ("cont.", seen);
    for (const char* pszKey : {"Aux1 Timer", "Aux2 Timer"})
        EXPECT_EQ("<missing>", Stored(pszKey)) << pszKey;
    EXPECT_EQ("12", Stored("LPower Timer"));
}
} // namespace
