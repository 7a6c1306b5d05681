// The program's start-up log-on (CStartupLogOn over the user store) against the accounts in
// the prefix's registry (the machine-wide key of this program), driven through the real
// log-on and confirmation dialogs from the language resource library: the first run's fixed
// "Administrator" and second typing, the next start's preset ID, a wrong password, and
// cancelling.

#include "AfxGlobals.h"
#include "CEncryption.h"
#include "CLogOnDlg.h"
#include "CPwdConfirmDlg.h"
#include "CStartupLogOn.h"
#include "CUserManager.h"
#include "DialogInput.h"
#include "ModalDriver.h"
#include "ResourceLibrary.h"
#include "ScriptedMessageBoxes.h"
#include "StoreTestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

using namespace StoreTestSupport;
using TestSupport::ModalDriver;

namespace {

const char kInconsistent[] = "Password is inconsistent, Retry";
const char kIncorrect[] = "User ID or Password is incorrect.";

// The result is padded with zeros to eight upper-case hex digits, the form in which a stored
// account holds its password, so it can be compared with registry text as it stands.
std::string Hash(const std::string& password)
{
    char hash[16];
    std::snprintf(hash, sizeof hash, "%8.8X",
                  static_cast<unsigned>(CEncryption().CalcCrc32(password.c_str(), static_cast<int>(password.size()))));
    return hash;
}

std::string Encoded(const std::string& text)
{
    // The std::string is built within the return expression, while the temporaries that own the
    // encoded text still exist.
    return CEncryption().Encode(text.c_str()).GetString();
}

class LogOnTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Keys are deleted here as well as in TearDown, because a run that broke off would leave
        // accounts behind and the first-run tests need a store without any.
        DeleteProgramKeys();
        ASSERT_NE(static_cast<HINSTANCE>(NULL), m_library.Handle());
    }
    void TearDown() override { DeleteProgramKeys(); }

    // A store made by an earlier first run, with the administrator's password "admin" and
    // an operator "Operator" / "night".
    static void MakeStore()
    {
        // This manager ends with the helper, so the tests log on with a manager of their own and
        // find the accounts only through the registry.
        CUserManager users;
        ASSERT_TRUE(users.CheckLogOn("Administrator", "admin", TRUE));
        // The rights value 0x41 is the one NextStartPresetsTheLastUserAndAsksOnce expects back
        // after the operator's log-on.
        ASSERT_TRUE(users.SetUser(0x41, "Operator", "night", "Night shift", FALSE));
        users.SaveRecentUser("Operator");
    }

    // Steps that type a password into the log-on dialog and press OK, answering the
    // confirmation dialog with confirmText, or cancelling it when confirmText is null.
    static void TypeAndConfirm(ModalDriver& driver, const char* password, const char* confirmText)
    {
        // The steps run later, inside the dialog's modal loop, so they capture copies by value and
        // not this function's locals.
        const std::string typed = password;
        const bool cancel = confirmText == nullptr;
        // A std::string must not be built from null, so cancelling travels as a flag of its own.
        // That also keeps it apart from "", which is a real answer: an empty second typing.
        const std::string confirm = cancel ? "" : confirmText;
        driver.Do([typed](HWND h) { DialogInput::Type(::GetDlgItem(h, IDC_LOGON_PASSWORD), typed); })
            .Do([](HWND h) { DialogInput::PostCommand(h, IDOK); })
            .Do([](HWND) {})
            .Do([confirm, cancel](HWND h) {
                // The steps still receive the log-on dialog's handle, so the confirmation has to
                // be looked up from it.
                HWND hConfirm = DialogInput::OtherDialog(h);
                // A failed ASSERT leaves only this lambda. The remaining checks of the step are
                // skipped, but the modal loop goes on.
                ASSERT_NE(static_cast<HWND>(NULL), hConfirm) << "the confirmation dialog is open";
                EXPECT_EQ("Confirm Password", DialogInput::Text(hConfirm));
                EXPECT_FALSE(::IsWindowEnabled(h)) << "the log-on dialog waits behind it";
                if (cancel) {
                    DialogInput::PostCommand(hConfirm, IDCANCEL);
                    return;
                }
                DialogInput::Type(::GetDlgItem(hConfirm, IDC_PASSWORD_CONFIRM), confirm);
                DialogInput::PostCommand(hConfirm, IDOK);
            });
    }

    // The same, when the log-on dialog is to stay open afterwards: one more tick lets the
    // confirmation's answer be handled before the next step.
    static void TypeAndConfirmInVain(ModalDriver& driver, const char* password, const char* confirmText)
    {
        TypeAndConfirm(driver, password, confirmText);
        driver.Do([](HWND) {});
    }

    TestSupport::ResourceLibrary m_library;
    // Each test gets a new fixture, so the count of message boxes starts at zero every time.
    TestSupport::ScriptedMessageBoxes m_boxes;
};

// All steps are queued before Run, which blocks in the dialog until it closes. The dialog then
// sees three tries in turn: "s3cret" against "secret", "s3cret" with the confirmation cancelled,
// and "s3cret" twice.
TEST_F(LogOnTest, FirstRunFixesTheAdministratorAndWantsThePasswordTwice)
{
    ModalDriver driver("Log On");
    driver.Do([](HWND h) {
        EXPECT_EQ("Administrator", DialogInput::ItemText(h, IDC_LOGON_ID));
        EXPECT_FALSE(::IsWindowEnabled(::GetDlgItem(h, IDC_LOGON_ID)));
        EXPECT_EQ(::GetDlgItem(h, IDC_LOGON_PASSWORD), ::GetFocus()) << "typing starts in the password";
    });
    driver.Screenshot("logon-first-run");
    // A different second typing, then a cancelled one: the same message, the dialog stays
    // with its fields as typed.
    TypeAndConfirmInVain(driver, "s3cret", "secret");
    driver.Do([this](HWND h) {
        ASSERT_EQ(1u, m_boxes.Count());
        EXPECT_EQ(kInconsistent, m_boxes.Boxes()[0].text);
        EXPECT_EQ(AfxGetAppName(), m_boxes.Boxes()[0].caption);
        // The mask drops the button and default bits, so only the icon is compared.
        EXPECT_EQ(static_cast<UINT>(MB_ICONHAND), m_boxes.Boxes()[0].type & MB_ICONMASK);
        EXPECT_TRUE(::IsWindowVisible(h));
        EXPECT_EQ("s3cret", DialogInput::ItemText(h, IDC_LOGON_PASSWORD));
    });
    TypeAndConfirmInVain(driver, "s3cret", nullptr);
    driver.Do([this](HWND) {
        ASSERT_EQ(2u, m_boxes.Count());
        EXPECT_EQ(kInconsistent, m_boxes.Boxes()[1].text);
        EXPECT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, ProgramKeyPath() + "\\Users")) << "nothing stored yet";
    });
    // The same password twice logs on.
    TypeAndConfirm(driver, "s3cret", "s3cret");

    CUserManager users;
    EXPECT_TRUE(CStartupLogOn(users).Run());
    // A dialog that closed early would leave steps unrun, and the checks inside them would be
    // passed over in silence. This line turns that into a failure.
    EXPECT_TRUE(driver.RanAllSteps());
    EXPECT_EQ(2u, m_boxes.Count());
    EXPECT_TRUE(users.IsAdministrator());
    EXPECT_STREQ("Administrator", users.m_strLoggedOnId);
    // The value's name is the encoded ID. Its text is three parts without separators: eight hex
    // digits of the password's CRC-32, then FFFFFFFF, then the encoded description.
    EXPECT_EQ(ReadText(HKEY_LOCAL_MACHINE, ProgramKeyPath() + "\\Users", Encoded("Administrator")),
              Hash("s3cret") + "FFFFFFFF" + Encoded(CUserManager::BuiltInDescription()));
    EXPECT_EQ(ReadText(HKEY_LOCAL_MACHINE, ProgramKeyPath() + "\\Recent User", "Recent"), Encoded("Administrator"));
}

TEST_F(LogOnTest, FirstRunAcceptsAnEmptyPasswordTypedTwice)
{
    ModalDriver driver("Log On");
    TypeAndConfirm(driver, "", "");
    CUserManager users;
    EXPECT_TRUE(CStartupLogOn(users).Run());
    EXPECT_EQ(0u, m_boxes.Count());
    // The CRC-32 of no bytes is 0, so the hash part is "00000000". Sixteen characters cover the
    // two fixed-width parts and leave out the description.
    EXPECT_EQ(ReadText(HKEY_LOCAL_MACHINE, ProgramKeyPath() + "\\Users", Encoded("Administrator")).substr(0, 16),
              "00000000FFFFFFFF");
}

TEST_F(LogOnTest, NextStartPresetsTheLastUserAndAsksOnce)
{
    // MakeStore saved "Operator" as the recent user, and that is the ID the dialog has to show
    // without any typing.
    MakeStore();
    ModalDriver driver("Log On");
    driver.Do([](HWND h) {
        EXPECT_EQ("Operator", DialogInput::ItemText(h, IDC_LOGON_ID));
        EXPECT_TRUE(::IsWindowEnabled(::GetDlgItem(h, IDC_LOGON_ID)));
    });
    driver.Screenshot("logon");
    driver.Do([](HWND h) { DialogInput::Type(::GetDlgItem(h, IDC_LOGON_PASSWORD), "night"); }).Click(IDOK);

    CUserManager users;
    EXPECT_TRUE(CStartupLogOn(users).Run());
    EXPECT_TRUE(driver.RanAllSteps());
    EXPECT_EQ(0u, m_boxes.Count());
    EXPECT_STREQ("Operator", users.m_strLoggedOnId);
    EXPECT_EQ(0x41u, users.m_dwLoggedOnRights);
    EXPECT_FALSE(users.IsAdministrator());
}

TEST_F(LogOnTest, AnotherUserLogsOnAndBecomesTheRecentUser)
{
    MakeStore();
    ModalDriver driver("Log On");
    // The ID field already holds "Operator" here, so the text set must replace the preset and not
    // add to it.
    driver.SetText(IDC_LOGON_ID, "Administrator").SetText(IDC_LOGON_PASSWORD, "admin").Click(IDOK);
    CUserManager users;
    EXPECT_TRUE(CStartupLogOn(users).Run());
    EXPECT_TRUE(users.IsAdministrator());
    EXPECT_STREQ("Administrator", users.GetRecentUser());
}

struct RefusedCase
{
    // This text becomes the last part of the test's name, so it must be unique among the cases and
    // hold only letters and digits.
    const char* what;
    const char* id;
    const char* password;
};

class LogOnRefused : public LogOnTest, public ::testing::WithParamInterface<RefusedCase>
{
};

// Unlike a failed confirmation on a first run, a refused log-on gives no second try: Run returns
// FALSE after one message box.
TEST_P(LogOnRefused, SaysSoOnceAndEnds)
{
    MakeStore();
    ModalDriver driver("Log On");
    driver.SetText(IDC_LOGON_ID, GetParam().id).SetText(IDC_LOGON_PASSWORD, GetParam().password).Click(IDOK);
    CUserManager users;
    EXPECT_FALSE(CStartupLogOn(users).Run());
    EXPECT_TRUE(driver.RanAllSteps());
    ASSERT_EQ(1u, m_boxes.Count());
    EXPECT_EQ(kIncorrect, m_boxes.Boxes()[0].text);
    EXPECT_EQ(AfxGetAppName(), m_boxes.Boxes()[0].caption);
    EXPECT_EQ(static_cast<UINT>(MB_ICONHAND), m_boxes.Boxes()[0].type & MB_ICONMASK);
    EXPECT_EQ(0u, users.m_dwLoggedOnRights);
    EXPECT_STREQ("Operator", users.GetRecentUser()) << "a refused log-on is not remembered";
}

// Apart from "WrongPassword" and "EmptyPassword", the cases use the operator's right password,
// "night", so that only the ID can be the reason for the refusal. "operator" shows that the case
// of the ID counts.
INSTANTIATE_TEST_SUITE_P(Accounts, LogOnRefused,
                         ::testing::Values(RefusedCase{"WrongPassword", "Operator", "day"},
                                           RefusedCase{"IdInAnotherCase", "operator", "night"},
                                           RefusedCase{"UnknownId", "Visitor", "night"},
                                           RefusedCase{"EmptyPassword", "Operator", ""}),
                         [](const ::testing::TestParamInfo<RefusedCase>& info) { return info.param.what; });

// The store is empty, so this is a first run. The typed password must neither ask for a
// confirmation nor create the account once the dialog is cancelled.
TEST_F(LogOnTest, CancelEndsWithoutAWordOrAnAccount)
{
    ModalDriver driver("Log On");
    driver.Do([](HWND h) { DialogInput::Type(::GetDlgItem(h, IDC_LOGON_PASSWORD), "typed"); }).Click(IDCANCEL);
    CUserManager users;
    EXPECT_FALSE(CStartupLogOn(users).Run());
    EXPECT_TRUE(driver.RanAllSteps());
    EXPECT_EQ(0u, m_boxes.Count());
    EXPECT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, ProgramKeyPath() + "\\Users"));
}

TEST_F(LogOnTest, DialogHandsBackWhatWasTyped)
{
    // The dialog is run without CStartupLogOn and its first-run flag is not set, so OK closes it
    // after a single typing.
    CLogOnDlg dlg;
    dlg.m_strID = "Operator";
    {
        ModalDriver driver("Log On");
        driver.Do([](HWND h) {
            DialogInput::Type(::GetDlgItem(h, IDC_LOGON_ID), "Someone");
            // The blank inside the password shows that the text comes back whole.
            DialogInput::Type(::GetDlgItem(h, IDC_LOGON_PASSWORD), "pa ss");
        });
        driver.Click(IDOK);
        EXPECT_EQ(IDOK, dlg.DoModal());
        EXPECT_TRUE(driver.RanAllSteps());
    }
    EXPECT_STREQ("Someone", dlg.m_strID);
    EXPECT_STREQ("pa ss", dlg.m_strPassword);
    EXPECT_EQ(0u, m_boxes.Count()) << "no second typing when it is no first run";
}

TEST_F(LogOnTest, OnlyTheAdministratorIdIsFixedOnAFirstRun)
{
    // The comparison is byte-wise: another spelling stays editable.
    CLogOnDlg dlg;
    // This differs from the fixed ID only in its first letter, while the first-run flag is set, so
    // the spelling alone decides whether the field is enabled.
    dlg.m_strID = "administrator";
    dlg.m_bFirstRun = TRUE;
    ModalDriver driver("Log On");
    driver.Do([](HWND h) { EXPECT_TRUE(::IsWindowEnabled(::GetDlgItem(h, IDC_LOGON_ID))); }).Click(IDCANCEL);
    EXPECT_EQ(IDCANCEL, dlg.DoModal());
    EXPECT_TRUE(driver.RanAllSteps());
}

TEST_F(LogOnTest, ConfirmationDialogLooksRight)
{
    CPwdConfirmDlg dlg;
    // The driver looks for the confirmation's own title here, because this dialog is opened
    // directly and no log-on dialog stands behind it.
    ModalDriver driver("Confirm Password");
    driver.Do([](HWND h) { EXPECT_EQ(::GetDlgItem(h, IDC_PASSWORD_CONFIRM), ::GetFocus()); });
    driver.Do([](HWND h) { DialogInput::Type(::GetDlgItem(h, IDC_PASSWORD_CONFIRM), "again"); });
    driver.Screenshot("logon-confirm-password").Click(IDOK);
    EXPECT_EQ(IDOK, dlg.DoModal());
    EXPECT_STREQ("again", dlg.m_strPassword);
}

} // namespace
