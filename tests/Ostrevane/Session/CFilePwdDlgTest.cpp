// The stream password prompt on screen (Xvfb): its caption, notice and hidden remember box,
// OK with the typed password, the time-out timer and the end from outside.
#include "CFilePwdDlg.h"

#include "ModalDriver.h"
#include "ResourceIds.h"
#include "ResourceLibrary.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Shows the prompt as a real modal dialog and steers it from inside: DoModal blocks, so the
// driver's steps are queued beforehand and run while the dialog is up. Window texts and visibility
// have to be read within such a step, because the controls are gone once DoModal returns; the
// password, the remember flag and the timer id are read from the prompt afterwards. The remaining
// tests use the time-out setter and the static text and time helpers without opening a window.
// Control texts longer than 255 characters are cut off by the buffer here.
std::string ControlText(HWND hDialog, int nId)
{
    char sz[256] = {};
    ::GetDlgItemTextA(hDialog, nId, sz, int(sizeof sz));
    return sz;
}

TEST(FilePasswordPrompt, OkGivesTheTypedPasswordAndRemembers)
{
    TestSupport::ResourceLibrary library;
    CFilePwdDlg prompt(NULL);
    // Both values must be set before DoModal, since the caption and the notice are built from them
    // when the dialog appears.
    prompt.SetSiteText("Gate, Ch1");
    prompt.SetReceiveTimeOut(3);

    std::string caption, notice;
    BOOL bBoxVisible = TRUE;
    TestSupport::ModalDriver driver;
    driver.Do([&](HWND h) {
              char sz[256] = {};
              ::GetWindowTextA(h, sz, int(sizeof sz));
              caption = sz;
              notice = ControlText(h, IDC_FILE_PASSWORD_NOTICE);
              bBoxVisible = ::IsWindowVisible(::GetDlgItem(h, IDC_FILE_PASSWORD_REMEMBER));
          })
        .SetText(IDC_FILE_PASSWORD_EDIT, "s3cret")
        .Screenshot("FilePasswordPrompt")
        .Click(IDOK);
    EXPECT_EQ(prompt.DoModal(), IDOK);
    EXPECT_TRUE(driver.RanAllSteps());

    EXPECT_EQ(caption, "Stream Password (Gate, Ch1)");
    EXPECT_EQ(std::string(prompt.m_strTitleText.GetString()), caption);
    EXPECT_STREQ(prompt.m_strPassword.GetString(), "s3cret");
    // The flag is set although the box was hidden and the user had no way to tick it.
    EXPECT_EQ(prompt.m_bRemember, 1);
    EXPECT_FALSE(bBoxVisible);
    // A timer id of 0 means no timer is left running after the dialog has closed.
    EXPECT_EQ(prompt.m_nTimer, 0u);
    // "A" became the minutes and "B" a time; nothing of the placeholders is left.
    EXPECT_EQ(notice.rfind("The recorder waits for your answer for 3 minute(s), until ", 0), 0u) << notice;
    // The comparison text is the notice with nothing between "until " and the full stop, so a
    // longer notice proves that a time was filled in.
    EXPECT_GT(notice.size(), std::string("The recorder waits for your answer for 3 minute(s), until .").size()) << notice;
    EXPECT_EQ(notice.find('B'), std::string::npos) << notice;
}

TEST(FilePasswordPrompt, TimeOutTimerAndEndPromptCancel)
{
    TestSupport::ResourceLibrary library;
    {
        CFilePwdDlg prompt(NULL);
        TestSupport::ModalDriver driver;
        // A password is typed first to show that the time-out cancels all the same. Sending
        // WM_TIMER directly spares the test the real wait.
        driver.SetText(IDC_FILE_PASSWORD_EDIT, "typed").Do([](HWND h) {
            ::SendMessageA(h, WM_TIMER, CFilePwdDlg::kTimeOutTimer, 0);
        });
        EXPECT_EQ(prompt.DoModal(), IDCANCEL);
        EXPECT_TRUE(driver.RanAllSteps());
        EXPECT_EQ(prompt.m_nTimer, 0u);
    }
    {
        CFilePwdDlg prompt(NULL);
        TestSupport::ModalDriver driver;
        driver.Do([&prompt](HWND) { prompt.EndPrompt(); });
        EXPECT_EQ(prompt.DoModal(), IDCANCEL);
        EXPECT_TRUE(driver.RanAllSteps());
    }
}

TEST(FilePasswordPrompt, ReceiveTimeOutBelowOneCountsAsOne)
{
    CFilePwdDlg prompt(NULL);
    // A prompt that was given no time-out starts with 5 minutes.
    EXPECT_EQ(prompt.GetReceiveTimeOut(), 5);
    for (int n : {0, -7})
    {
        prompt.SetReceiveTimeOut(n);
        EXPECT_EQ(prompt.GetReceiveTimeOut(), 1);
    }
}

TEST(FilePasswordPrompt, DeadlineIsFiveSecondsBeforeTheTimeOut)
{
    // h, m, s is the current time, n the time-out in minutes, and eh, em, es the expected
    // deadline. For example 23:58:10 plus 3 minutes is 00:01:10, less 5 seconds 00:01:05.
    struct
    {
        WORD h, m, s;
        int n;
        WORD eh, em, es;
    } cases[] = {
        {10, 0, 0, 1, 10, 0, 55},   // one minute: a 55-second prompt
        {10, 0, 5, 1, 10, 1, 0},
        {10, 59, 30, 5, 11, 4, 25},
        {23, 58, 10, 3, 0, 1, 5},   // past midnight
        {0, 0, 4, 60, 0, 59, 59},
    };
    for (const auto& c : cases)
    {
        // The date fields stay zero, so the wrap past midnight has to work from the time of day
        // alone.
        SYSTEMTIME now = {};
        now.wHour = c.h;
        now.wMinute = c.m;
        now.wSecond = c.s;
        const SYSTEMTIME d = CFilePwdDlg::Deadline(now, c.n);
        EXPECT_EQ(d.wHour, c.eh) << c.h << ":" << c.m << ":" << c.s << " + " << c.n;
        EXPECT_EQ(d.wMinute, c.em) << c.h << ":" << c.m << ":" << c.s << " + " << c.n;
        EXPECT_EQ(d.wSecond, c.es) << c.h << ":" << c.m << ":" << c.s << " + " << c.n;
    }
}

TEST(FilePasswordPrompt, FormatAndNoticeTexts)
{
    // Each lower-case "h" is doubled without looking at its neighbours, so "hh" grows to "hhhh";
    // the 24-hour "HH" is left as it is.
    EXPECT_STREQ(CFilePwdDlg::DoubleHourLetters("h:mm:ss tt").GetString(), "hh:mm:ss tt");
    EXPECT_STREQ(CFilePwdDlg::DoubleHourLetters("hh:mm").GetString(), "hhhh:mm");
    EXPECT_STREQ(CFilePwdDlg::DoubleHourLetters("HH:mm").GetString(), "HH:mm");
    // The deadline's "AM" is not mistaken for the minutes' letter.
    EXPECT_STREQ(CFilePwdDlg::BuildNotice("in A min, at B.", 5, "10:04:55 AM").GetString(),
                 "in 5 min, at 10:04:55 AM.");
}

}  // namespace
