// The user dialog from the language resource library, driven as an administrator does:
// the rights lists built from a rights mask, granting and revoking in right-number order,
// the buttons that follow the selection, the administrator's fixed rights, the questions
// and refusals of OK and its change flags; and the right names per language.

#include "CAddUserDlg.h"
#include "CResourceLibraryLoader.h"
#include "CUserManager.h"
#include "DialogInput.h"
#include "ModalDriver.h"
#include "ResourceLibrary.h"
#include "ScriptedMessageBoxes.h"
#include "StoreTestSupport.h"
#include "UserRightNames.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using TestSupport::ModalDriver;
using Entries = std::vector<std::string>;

namespace {

// The index is the right number, and right n is bit n of the rights mask: entry 4, Local File
// Playback, is 0x10. The order must therefore stay as it is, and the list needs at least
// RIGHT_NAME_COUNT entries for the last test.
const Entries kAllNames = {"Live Monitoring",  "Remote Playback (VOD)", "Pan/Tilt/Zoom (PTZ)",
                           "Remote File Copy", "Local File Playback",   "Site Detail Viewing",
                           "Group Monitoring", "Companion Program",     "Group Connection"};

// Turns right numbers into the texts the list boxes show, in the order given, so that a comparison
// checks order as well as content. The numbers must lie between 0 and 8, as the index is not
// checked.
Entries NamesOf(const std::vector<int>& rights)
{
    Entries names;
    for (int n : rights)
        names.push_back(kAllNames[static_cast<size_t>(n)]);
    return names;
}

// Widens the bytes to int so that they compare with plain number lists and print as numbers, not
// characters, when a check fails.
std::vector<int> RightsOf(const CByteArray& rights)
{
    std::vector<int> numbers;
    for (INT_PTR i = 0; i < rights.GetSize(); ++i)
        numbers.push_back(rights[i]);
    return numbers;
}

// This and the next helper read the list box itself, so they work only inside a driver step, while
// the dialog is open. After it has closed, the tests look at m_arrAvailable and m_arrGranted
// instead.
Entries Available(HWND h)
{
    return DialogInput::ListEntries(::GetDlgItem(h, IDC_USER_AVAILABLE));
}

Entries Granted(HWND h)
{
    return DialogInput::ListEntries(::GetDlgItem(h, IDC_USER_GRANTED));
}

bool Enabled(HWND h, int id)
{
    return ::IsWindowEnabled(::GetDlgItem(h, id)) != FALSE;
}

// Gives the position in the list, not the right number, and LB_ERR (-1) when nothing is selected.
int Selected(HWND h, int id)
{
    return static_cast<int>(::SendDlgItemMessageA(h, id, LB_GETCURSEL, 0, 0));
}

// Base for the tests that open the dialog. The language number is a global that outlives a test,
// so it is set to 3 on both sides; the expected texts and window titles are the English ones.
// Message boxes raised by the dialog are recorded in m_boxes, which also supplies the queued
// answers.
class AddUserDialogTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        g_LanguageId = 3;
        ASSERT_NE(static_cast<HINSTANCE>(NULL), m_library.Handle());
    }
    void TearDown() override { g_LanguageId = 3; }

    TestSupport::ResourceLibrary m_library;
    TestSupport::ScriptedMessageBoxes m_boxes;
};

TEST_F(AddUserDialogTest, RightsMaskFillsTheTwoLists)
{
    CAddUserDlg dlg;
    dlg.m_strId = "Operator";
    dlg.m_strDescription = "Night shift";
    // 0x41 is 0x40 + 0x01, bits 6 and 0, so rights 0 and 6 start in the granted list and the other
    // seven in the available one.
    dlg.m_dwRights = 0x41;
    ModalDriver driver("User Account");
    // Steps are queued before DoModal, because DoModal returns only once the dialog has closed.
    // RanAllSteps afterwards shows that no step, with the checks in it, was left out.
    driver.Do([](HWND h) {
        EXPECT_EQ(NamesOf({0, 6}), Granted(h));
        EXPECT_EQ(NamesOf({1, 2, 3, 4, 5, 7, 8}), Available(h));
        EXPECT_EQ(0, Selected(h, IDC_USER_AVAILABLE));
        EXPECT_EQ("Operator", DialogInput::ItemText(h, IDC_USER_ID));
        EXPECT_EQ("Night shift", DialogInput::ItemText(h, IDC_USER_DESCRIPTION));
        EXPECT_TRUE(::IsWindowVisible(::GetDlgItem(h, IDC_USER_PASSWORD_NOTE))) << "an account being edited";
        EXPECT_TRUE(Enabled(h, IDC_USER_ID));
    });
    driver.Screenshot("user-dialog-edit").Click(IDCANCEL);
    EXPECT_EQ(IDCANCEL, dlg.DoModal());
    EXPECT_TRUE(driver.RanAllSteps());
    // The arrays hold the right numbers in the order of the two lists and can still be read after
    // the dialog has closed.
    EXPECT_EQ((std::vector<int>{0, 6}), RightsOf(dlg.m_arrGranted));
    EXPECT_EQ((std::vector<int>{1, 2, 3, 4, 5, 7, 8}), RightsOf(dlg.m_arrAvailable));
    EXPECT_EQ(0x41u, dlg.m_dwRights) << "Cancel leaves the rights";
}

TEST_F(AddUserDialogTest, NewAccountWithoutRights)
{
    CAddUserDlg dlg;
    // The flag also changes the window title, so the driver has to look for the title with (New).
    dlg.m_bNew = TRUE;
    ModalDriver driver("User Account (New)");
    driver.Do([](HWND h) {
        EXPECT_EQ(kAllNames, Available(h));
        EXPECT_TRUE(Granted(h).empty());
        EXPECT_EQ(0, Selected(h, IDC_USER_AVAILABLE));
        EXPECT_TRUE(Enabled(h, IDC_USER_GRANT));
        EXPECT_FALSE(Enabled(h, IDC_USER_REVOKE));
        EXPECT_FALSE(::IsWindowVisible(::GetDlgItem(h, IDC_USER_PASSWORD_NOTE)));
        EXPECT_EQ(::GetDlgItem(h, IDC_USER_ID), ::GetFocus());
    });
    driver.Screenshot("user-dialog-new");
    driver.Do([](HWND h) {
        DialogInput::Type(::GetDlgItem(h, IDC_USER_ID), "Guard");
        DialogInput::Type(::GetDlgItem(h, IDC_USER_PASSWORD), "gate");
        DialogInput::Type(::GetDlgItem(h, IDC_USER_CONFIRM), "gate");
        // Nothing is granted yet, so position and right number agree here: entry 4 is right 4, and
        // granting it gives the mask 0x10 checked below.
        DialogInput::SelectEntry(h, IDC_USER_AVAILABLE, 4); // Local File Playback
    });
    driver.Click(IDC_USER_GRANT).Click(IDOK);
    EXPECT_EQ(IDOK, dlg.DoModal());
    EXPECT_STREQ("Guard", dlg.m_strId);
    EXPECT_STREQ("gate", dlg.m_strPassword);
    EXPECT_EQ(0x10u, dlg.m_dwRights);
    EXPECT_TRUE(dlg.m_bChanged);
    EXPECT_TRUE(dlg.m_bPasswordChanged);
}

TEST_F(AddUserDialogTest, GrantingAndRevokingKeepRightNumberOrder)
{
    CAddUserDlg dlg;
    dlg.m_strId = "Operator";
    dlg.m_dwRights = 0x22; // 1 and 5
    ModalDriver driver("User Account");
    driver.Do([](HWND h) {
        // The entry chosen next depends on this order. List positions shift as rights move: entry
        // 2 is right 3 here, since right 1 is missing from the list.
        ASSERT_EQ(NamesOf({0, 2, 3, 4, 6, 7, 8}), Available(h));
        DialogInput::SelectEntry(h, IDC_USER_AVAILABLE, 2); // right 3
    });
    driver.Click(IDC_USER_GRANT);
    driver.Do([](HWND h) {
        EXPECT_EQ(NamesOf({1, 3, 5}), Granted(h)) << "3 lands between 1 and 5";
        EXPECT_EQ(NamesOf({0, 2, 4, 6, 7, 8}), Available(h));
        // After a move the list that lost the entry selects its first one. Revoking does the same
        // in the granted list further down.
        EXPECT_EQ(0, Selected(h, IDC_USER_AVAILABLE));
        // Selecting in the granted list turns the buttons round.
        DialogInput::SelectEntry(h, IDC_USER_GRANTED, 2); // right 5
        EXPECT_FALSE(Enabled(h, IDC_USER_GRANT));
        EXPECT_TRUE(Enabled(h, IDC_USER_REVOKE));
    });
    driver.Click(IDC_USER_REVOKE);
    driver.Do([](HWND h) {
        EXPECT_EQ(NamesOf({1, 3}), Granted(h));
        EXPECT_EQ(NamesOf({0, 2, 4, 5, 6, 7, 8}), Available(h)) << "5 goes back between 4 and 6";
        EXPECT_EQ(0, Selected(h, IDC_USER_GRANTED));
        DialogInput::SelectEntry(h, IDC_USER_AVAILABLE, 6); // right 8, the last
        EXPECT_TRUE(Enabled(h, IDC_USER_GRANT));
        EXPECT_FALSE(Enabled(h, IDC_USER_REVOKE));
    });
    driver.Click(IDC_USER_GRANT);
    driver.Do([](HWND h) { EXPECT_EQ(NamesOf({1, 3, 8}), Granted(h)) << "a higher number than all goes last"; });
    driver.Click(IDOK);
    EXPECT_EQ(IDOK, dlg.DoModal());
    EXPECT_TRUE(driver.RanAllSteps());
    EXPECT_EQ(0u, m_boxes.Count());
    // 0x10A is 0x100 + 0x08 + 0x02, bits 8, 3 and 1. The mask is built from the final lists, not
    // from the 0x22 the dialog was opened with.
    EXPECT_EQ(0x10Au, dlg.m_dwRights);
    EXPECT_EQ((std::vector<int>{1, 3, 8}), RightsOf(dlg.m_arrGranted));
    // The flag follows typing in the edit fields only. Moving rights leaves it FALSE, so a changed
    // right has to be found by comparing m_dwRights.
    EXPECT_FALSE(dlg.m_bChanged) << "no edit was touched";
    EXPECT_FALSE(dlg.m_bPasswordChanged);
}

TEST_F(AddUserDialogTest, GrantWithNothingSelectedDoesNothing)
{
    CAddUserDlg dlg;
    dlg.m_dwRights = 0xFF; // everything but right 8
    ModalDriver driver("User Account");
    // LB_SETCURSEL with -1 clears the selection. Sent as a message it raises no LBN_SELCHANGE, so
    // the dialog is not told that the selection has gone.
    driver.Do([](HWND h) {
        ::SendDlgItemMessageA(h, IDC_USER_AVAILABLE, LB_SETCURSEL, static_cast<WPARAM>(-1), 0);
        ::SendDlgItemMessageA(h, IDC_USER_GRANTED, LB_SETCURSEL, static_cast<WPARAM>(-1), 0);
    });
    driver.Click(IDC_USER_GRANT).Click(IDC_USER_REVOKE);
    driver.Do([](HWND h) {
        EXPECT_EQ(NamesOf({8}), Available(h));
        EXPECT_EQ(NamesOf({0, 1, 2, 3, 4, 5, 6, 7}), Granted(h));
    });
    driver.Click(IDCANCEL);
    EXPECT_EQ(IDCANCEL, dlg.DoModal());
    EXPECT_TRUE(driver.RanAllSteps());
}

struct AdministratorCase
{
    // Becomes the last part of the test name, so it may hold only letters and digits and must be
    // unique.
    const char* what;
    const char* id;
    DWORD rightsIn;
};

// Takes WithParamInterface and not TestWithParam, because the latter would bring in
// ::testing::Test a second time beside the fixture's own.
class AdministratorRights : public AddUserDialogTest, public ::testing::WithParamInterface<AdministratorCase>
{};

// The ID "Administrator" always gets every right; an account opened with every right keeps
// them whatever its ID, so editing its description never demotes it.
TEST_P(AdministratorRights, StayAllRights)
{
    CAddUserDlg dlg;
    dlg.m_strId = GetParam().id;
    dlg.m_dwRights = GetParam().rightsIn;
    ModalDriver driver("User Account");
    // Typing the description is what sets m_bChanged; the password fields stay untouched, so
    // m_bPasswordChanged stays FALSE.
    driver.Do([](HWND h) { DialogInput::Type(::GetDlgItem(h, IDC_USER_DESCRIPTION), "Supervisor desk"); });
    driver.Click(IDOK);
    EXPECT_EQ(IDOK, dlg.DoModal());
    // All 32 bits are expected, not just the nine with a name, which would give 0x1FF. An input of
    // 0x1 or 0 is raised to this value when the ID is Administrator.
    EXPECT_EQ(0xFFFFFFFFu, dlg.m_dwRights);
    EXPECT_TRUE(dlg.m_bChanged);
    EXPECT_FALSE(dlg.m_bPasswordChanged);
    EXPECT_STREQ("Supervisor desk", dlg.m_strDescription);
}

// The lambda puts the case's text in place of a running number, giving for example
// Accounts/AdministratorRights.StayAllRights/BuiltInWithNone.
INSTANTIATE_TEST_SUITE_P(Accounts, AdministratorRights,
                         ::testing::Values(AdministratorCase{"BuiltInWithFewRights", "Administrator", 0x1},
                                           AdministratorCase{"BuiltInWithNone", "Administrator", 0},
                                           AdministratorCase{"OtherIdWithAllRights", "Chief", 0xFFFFFFFF}),
                         [](const ::testing::TestParamInfo<AdministratorCase>& info) { return info.param.what; });

TEST_F(AddUserDialogTest, AdministratorCannotBeChanged)
{
    CAddUserDlg dlg;
    dlg.m_strId = "Administrator";
    dlg.m_dwRights = 0xFFFFFFFF;
    ModalDriver driver("User Account");
    driver.Do([](HWND h) {
        EXPECT_EQ(kAllNames, Granted(h));
        EXPECT_TRUE(Available(h).empty());
        EXPECT_FALSE(Enabled(h, IDC_USER_ID));
        EXPECT_FALSE(Enabled(h, IDC_USER_GRANT));
        EXPECT_FALSE(Enabled(h, IDC_USER_REVOKE));
        // For another account, selecting a granted entry enables the revoke button; here it must
        // stay disabled.
        DialogInput::SelectEntry(h, IDC_USER_GRANTED, 3);
        EXPECT_FALSE(Enabled(h, IDC_USER_REVOKE)) << "selecting does not unlock revoking";
    });
    driver.Screenshot("user-dialog-administrator").Click(IDCANCEL);
    EXPECT_EQ(IDCANCEL, dlg.DoModal());
    EXPECT_TRUE(driver.RanAllSteps());
}

TEST_F(AddUserDialogTest, LockedIdCannotBeEdited)
{
    CAddUserDlg dlg;
    dlg.m_strId = "Operator";
    dlg.m_dwRights = 1;
    // Locks the ID field alone. The rights can still be edited, and with only right 0 granted
    // there are entries left to grant.
    dlg.m_bIdLocked = TRUE;
    ModalDriver driver("User Account");
    driver.Do([](HWND h) {
        EXPECT_FALSE(Enabled(h, IDC_USER_ID));
        EXPECT_TRUE(Enabled(h, IDC_USER_GRANT));
    });
    driver.Click(IDCANCEL);
    EXPECT_EQ(IDCANCEL, dlg.DoModal());
    EXPECT_TRUE(driver.RanAllSteps());
}

// The password flag reports typing, not content: a preset text in both fields passes through OK
// without setting it, so a caller can tell a preset from a new password.
TEST_F(AddUserDialogTest, UntouchedPasswordsLeavePasswordChangedAtZero)
{
    CAddUserDlg dlg;
    dlg.m_strId = "Operator";
    dlg.m_strPassword = "CBF43926"; // what a caller may preset; it is not typed
    dlg.m_strConfirm = "CBF43926";
    dlg.m_dwRights = 1;
    ModalDriver driver("User Account");
    driver.Click(IDOK);
    EXPECT_EQ(IDOK, dlg.DoModal());
    EXPECT_FALSE(dlg.m_bChanged);
    EXPECT_FALSE(dlg.m_bPasswordChanged);
    EXPECT_EQ(1u, dlg.m_dwRights);
    EXPECT_EQ(0u, m_boxes.Count());
}

TEST_F(AddUserDialogTest, DifferentPasswordsKeepTheDialogOpen)
{
    CAddUserDlg dlg;
    dlg.m_strId = "Operator";
    dlg.m_dwRights = 1;
    ModalDriver driver("User Account");
    driver.Do([](HWND h) {
        DialogInput::Type(::GetDlgItem(h, IDC_USER_PASSWORD), "one");
        // The two entries differ only in the case of one letter, which is enough for OK to refuse
        // them.
        DialogInput::Type(::GetDlgItem(h, IDC_USER_CONFIRM), "One");
    });
    driver.Click(IDOK);
    driver.Do([this](HWND h) {
        ASSERT_EQ(1u, m_boxes.Count());
        EXPECT_EQ("Password is inconsistent. Retry", m_boxes.Boxes()[0].text);
        EXPECT_EQ(static_cast<UINT>(MB_ICONHAND), m_boxes.Boxes()[0].type & MB_ICONMASK);
        EXPECT_TRUE(::IsWindowVisible(h));
        DialogInput::Type(::GetDlgItem(h, IDC_USER_CONFIRM), "one");
    });
    driver.Click(IDOK);
    EXPECT_EQ(IDOK, dlg.DoModal());
    EXPECT_TRUE(driver.RanAllSteps());
    // Still one box: the second OK, with matching entries, closes the dialog without another
    // message.
    EXPECT_EQ(1u, m_boxes.Count());
    EXPECT_TRUE(dlg.m_bPasswordChanged);
}

// Adds a user store with the accounts Administrator and Operator for the tests of the ID check.
// The store lives in the program's registry keys, so these are deleted before and after each test.
class AddUserWithAccounts : public AddUserDialogTest
{
protected:
    void SetUp() override
    {
        // The override replaces the base version, so it has to be called by hand. The keys are
        // deleted before the logon, so that accounts from an earlier run cannot affect it, and
        // Operator is added only after the logon has succeeded.
        AddUserDialogTest::SetUp();
        StoreTestSupport::DeleteProgramKeys();
        ASSERT_TRUE(m_users.CheckLogOn("Administrator", "admin", TRUE));
        ASSERT_TRUE(m_users.SetUser(0x1, "Operator", "night", "Night shift", FALSE));
    }
    void TearDown() override
    {
        StoreTestSupport::DeleteProgramKeys();
        AddUserDialogTest::TearDown();
    }

    CUserManager m_users;
};

TEST_F(AddUserWithAccounts, ExistingIdAsksBeforeOverwriting)
{
    CAddUserDlg dlg;
    dlg.m_pUsers = &m_users;
    dlg.m_bNew = TRUE;
    ModalDriver driver("User Account (New)");
    driver.Do([](HWND h) { DialogInput::Type(::GetDlgItem(h, IDC_USER_ID), "Operator"); });
    driver.Click(IDOK);
    driver.Do([this](HWND h) {
        ASSERT_EQ(1u, m_boxes.Count());
        EXPECT_EQ("\"Operator\" is alreay exists. Overwrite ?", m_boxes.Boxes()[0].text);
        EXPECT_EQ(static_cast<UINT>(MB_YESNO | MB_ICONQUESTION), m_boxes.Boxes()[0].type & (MB_TYPEMASK | MB_ICONMASK));
        EXPECT_TRUE(::IsWindowVisible(h)) << "No keeps the dialog";
    });
    driver.Click(IDOK);
    // Answers are used in the order queued: No for the first OK, which keeps the dialog open for
    // the check above, then Yes for the second, which closes it. They must be queued before
    // DoModal, as the boxes come up during that call.
    m_boxes.QueueAnswer(IDNO);
    m_boxes.QueueAnswer(IDYES);
    EXPECT_EQ(IDOK, dlg.DoModal());
    EXPECT_TRUE(driver.RanAllSteps());
    EXPECT_EQ(2u, m_boxes.Count());
    EXPECT_STREQ("Operator", dlg.m_strId);
}

TEST_F(AddUserWithAccounts, IdsAreComparedWithTheirLetterCase)
{
    CAddUserDlg dlg;
    dlg.m_pUsers = &m_users;
    dlg.m_strId = "OPERATOR";
    ModalDriver driver("User Account");
    driver.Click(IDOK);
    EXPECT_EQ(IDOK, dlg.DoModal());
    EXPECT_EQ(0u, m_boxes.Count());
}

// Right names per language, in the code page of that language's resource library: read
// back through the code page, they are the language's own texts.
struct LanguageCase
{
    int languageId;
    UINT codePage;
    // Holds rights 0 to 6 only. Rights 7 and 8 have the same English text in each language here
    // and are checked separately.
    std::vector<std::wstring> names;
};

// Converts by explicit length, so no terminator ends up in the result. Bytes that are not valid in
// the code page, or a name longer than 63 characters, make the call return 0; the result is then
// empty and fails the comparison with the expected name.
std::wstring Widened(const CString& text, UINT codePage)
{
    wchar_t wide[64] = {};
    const int n = ::MultiByteToWideChar(codePage, MB_ERR_INVALID_CHARS, text.GetString(), text.GetLength(), wide, 63);
    return std::wstring(wide, n > 0 ? static_cast<size_t>(n) : 0);
}

// The language number and the table of names are both global, and resetting the number does not
// rewrite the table. TearDown therefore restores both, so that later tests find English names.
class RightNamesByLanguage : public ::testing::TestWithParam<LanguageCase>
{
protected:
    void TearDown() override
    {
        g_LanguageId = 3;
        SetRightNamesForLanguage(3);
    }
};

TEST_P(RightNamesByLanguage, DialogPutsTheNamesIntoTheLibrarysLanguage)
{
    // Must come before the dialog is constructed: the constructor alone fills g_strRightNames for
    // the current language, and the dialog is never opened here.
    g_LanguageId = GetParam().languageId;
    CAddUserDlg dlg;
    for (size_t i = 0; i < GetParam().names.size(); ++i)
        EXPECT_EQ(GetParam().names[i], Widened(g_strRightNames[i], GetParam().codePage)) << "right " << i;
    EXPECT_STREQ("Companion Program", g_strRightNames[7]);
    EXPECT_STREQ("Group Connection", g_strRightNames[8]);
}

// Each row pairs a language number with the code page its names are stored in. Languages 3 and 5
// share code page 1252 and expect the same English names.
INSTANTIATE_TEST_SUITE_P(
    Languages, RightNamesByLanguage,
    ::testing::Values(
        LanguageCase{4,
                     932,
                     {L"ライブモニター", L"遠隔再生(VOD)", L"パン/チルト/ズーム(PTZ)", L"遠隔ファイルコピー",
                      L"ローカルファイル再生", L"サイトの詳細", L"グループ転換"}},
        LanguageCase{1,
                     950,
                     {L"現場監察", L"遙距視頻點播", L"水平/俯仰/變焦", L"遙距檔案拷貝", L"本地檔案回放",
                      L"觀看站點詳情", L"組別監察"}},
        LanguageCase{2,
                     936,
                     {L"现场监察", L"遥距视频点播", L"水平/俯仰/变焦", L"遥距档案拷贝", L"本地档案回放",
                      L"观看站点详情", L"组別监察"}},
        LanguageCase{3,
                     1252,
                     {L"Live Monitoring", L"Remote Playback (VOD)", L"Pan/Tilt/Zoom (PTZ)", L"Remote File Copy",
                      L"Local File Playback", L"Site Detail Viewing", L"Group Monitoring"}},
        LanguageCase{5,
                     1252,
                     {L"Live Monitoring", L"Remote Playback (VOD)", L"Pan/Tilt/Zoom (PTZ)", L"Remote File Copy",
                      L"Local File Playback", L"Site Detail Viewing", L"Group Monitoring"}}),
    [](const ::testing::TestParamInfo<LanguageCase>& info) {
        // Names the runs Language4, Language1 and so on; the language numbers must therefore
        // differ from row to row.
        return "Language" + std::to_string(info.param.languageId);
    });

// The names are rewritten in place, so switching back has to replace each text that language 4 put
// there. Ending on 3 also leaves the table in English for other tests.
TEST(RightNames, EnglishComesBackAfterAnotherLanguage)
{
    SetRightNamesForLanguage(4);
    SetRightNamesForLanguage(3);
    for (int i = 0; i < RIGHT_NAME_COUNT; ++i)
        EXPECT_EQ(kAllNames[static_cast<size_t>(i)], g_strRightNames[i].GetString()) << i;
}

} // namespace
