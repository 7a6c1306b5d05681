// The user accounts in the prefix's registry (HKLM\SoftWare\Brellvik\<this program>):
// log-on, rights, storing and deleting accounts, and the user data file.
#include "CEncryption.h"
#include "CUserManager.h"
#include "ExportFile.h"
#include "ScriptedMessageBoxes.h"
#include "StoreTestSupport.h"
#include "TempFolder.h"
#include "TestData.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <tuple>
#include <vector>

using namespace StoreTestSupport;

namespace {

// The CRC-32 of "123456789", the common check value.
const char kPassword[] = "123456789";
// A stored hash is always eight upper-case hexadecimal digits here. The fixed width lets hash,
// rights and description follow one another in a record without separators.
const char kPasswordHash[] = "CBF43926";
// Stands at the start of a user data file with its lowest byte first: F8 07 DE 2F.
const DWORD kUserFileMagic = 0x2FDE07F8;

// One account gathered from the manager's four parallel arrays, so that whole lists can be
// compared. Equality covers the four fields but ordering looks at the ID alone, which is enough
// for sorting because an ID occurs once in a store.
struct Account
{
    std::string id;
    std::string hash;
    DWORD rights;
    std::string description;
    bool operator==(const Account& other) const
    {
        return std::tie(id, hash, rights, description) ==
               std::tie(other.id, other.hash, other.rights, other.description);
    }
    bool operator<(const Account& other) const { return id < other.id; }
};

// Index i means the same account in all four arrays. The result is sorted by ID in byte order, so
// comparisons do not depend on the order in which the registry enumerates the values; a test that
// cares about that order must read the arrays themselves.
std::vector<Account> Accounts(const CUserManager& users)
{
    std::vector<Account> accounts;
    for (int i = 0; i < users.GetCount(); ++i)
        accounts.push_back(Account{users.m_arrIds[i].GetString(), users.m_arrHashes[i].GetString(),
                                   users.m_arrRights[i], users.m_arrDescriptions[i].GetString()});
    std::sort(accounts.begin(), accounts.end());
    return accounts;
}

std::vector<std::string> Ids(const CUserManager& users)
{
    std::vector<std::string> ids;
    for (const Account& account : Accounts(users))
        ids.push_back(account.id);
    return ids;
}

// Gives the spelling that IDs and descriptions have in the registry and in the file. Expected
// values are built with the same CEncryption class, so these tests do not pin down the coding
// itself.
std::string Encoded(const std::string& text)
{
    return CEncryption().Encode(text.c_str()).GetString();
}

std::string UsersPath()
{
    return ProgramKeyPath() + "\\Users";
}

// Works on real registry keys under the test program's own name, deleted before and after each
// test so that a test begins without a store even when an earlier run broke off. Message boxes are
// answered from the queue in m_boxes and recorded there. Most tests call FirstRun, which leaves
// m_users logged on as the administrator, and then look at the result twice: in m_users and,
// through LogsOn, as a new manager reads it from the registry.
class UserStoreTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        DeleteProgramKeys();
        ASSERT_TRUE(m_temp.IsValid());
    }
    void TearDown() override { DeleteProgramKeys(); }

    // A store made on a first run by the administrator, with the password kPassword.
    void FirstRun()
    {
        // TRUE marks a first run, the one case in which a log-on may create the store; the
        // password given here becomes the administrator's.
        ASSERT_TRUE(m_users.CheckLogOn("Administrator", kPassword, TRUE));
    }

    // A fresh manager logging on, as the program does at its next start.
    static bool LogsOn(const char* id, const char* password)
    {
        // A log-on that succeeds also makes its user the stored last user, so calling this helper
        // can change what GetRecentUser and GetLogOnPreset give afterwards.
        CUserManager users;
        return users.CheckLogOn(id, password, FALSE) != FALSE;
    }

    TestSupport::ScriptedMessageBoxes m_boxes;
    FileTestSupport::TempFolder m_temp;
    CUserManager m_users;
};

TEST_F(UserStoreTest, KeysAreNamedAfterTheRunningProgram)
{
    // The third part of both paths is the name of the test program, so renaming the executable
    // means changing these strings.
    EXPECT_EQ(std::string(CUserManager::GetUsersKeyPath().GetString()), "SoftWare\\Brellvik\\OstrevaneStoreTest\\Users");
    EXPECT_EQ(std::string(CUserManager::GetRecentUserKeyPath().GetString()),
              "SoftWare\\Brellvik\\OstrevaneStoreTest\\Recent User");
}

TEST_F(UserStoreTest, FirstRunCreatesTheBuiltInAccountAndTheRecentUser)
{
    EXPECT_FALSE(m_users.UsersKeyExists());
    EXPECT_TRUE(m_users.GetRecentUser().IsEmpty());
    FirstRun();

    EXPECT_TRUE(m_users.UsersKeyExists());
    EXPECT_EQ(Accounts(m_users),
              (std::vector<Account>{{"Administrator", kPasswordHash, 0xFFFFFFFF, CUserManager::BuiltInDescription()}}));
    EXPECT_TRUE(m_users.IsAdministrator());
    EXPECT_STREQ(m_users.m_strLoggedOnId, "Administrator");
    EXPECT_STREQ(m_users.GetRecentUser(), "Administrator");

    // As stored: value name the encoded ID; hash, rights, encoded description.
    EXPECT_EQ(ReadText(HKEY_LOCAL_MACHINE, UsersPath(), Encoded("Administrator")),
              std::string(kPasswordHash) + "FFFFFFFF" + Encoded(CUserManager::BuiltInDescription()));
    EXPECT_EQ(ReadText(HKEY_LOCAL_MACHINE, ProgramKeyPath() + "\\Recent User", "Recent"), Encoded("Administrator"));
    EXPECT_TRUE(m_boxes.Boxes().empty());
}

// The steps share one store and build on each other, so their order matters: the refused log-on,
// for example, must still show "Operator" from the step before it. The last step shows that a
// first run is recognised by the missing store and not by the missing last user, since the ID is
// then empty while bFirstRun stays FALSE.
TEST_F(UserStoreTest, TheLogOnPresetIsTheBuiltInIdOnAFirstRunElseTheLastUser)
{
    struct Step
    {
        const char* what;
        std::function<void(CUserManager&)> before;
        const char* id;
        bool firstRun;
    } steps[] = {
        {"no store yet", [](CUserManager&) {}, "Administrator", true},
        {"store made by the first run", [this](CUserManager&) { FirstRun(); }, "Administrator", false},
        {"another user logged on",
         [](CUserManager& users) {
             ASSERT_TRUE(users.SetUser(0x41, "Operator", "night", "", FALSE));
             ASSERT_TRUE(users.CheckLogOn("Operator", "night", FALSE));
         },
         "Operator", false},
        {"a refused log-on changes nothing",
         [](CUserManager& users) { EXPECT_FALSE(users.CheckLogOn("Administrator", "wrong", FALSE)); }, "Operator",
         false},
        {"store there, no last user",
         [](CUserManager&) {
             ASSERT_EQ(ERROR_SUCCESS, ::RegDeleteKeyA(HKEY_LOCAL_MACHINE, CUserManager::GetRecentUserKeyPath()));
         },
         "", false},
    };
    for (const Step& step : steps)
    {
        SCOPED_TRACE(step.what);
        // An ASSERT inside a step's lambda leaves only the lambda; this wrapper ends the test as
        // well, so later steps do not run on a state that was never reached.
        ASSERT_NO_FATAL_FAILURE(step.before(m_users));
        // As a fresh start of the program sees it.
        const CUserManager::LogOnPreset preset = CUserManager().GetLogOnPreset();
        EXPECT_STREQ(step.id, preset.strId);
        EXPECT_EQ(step.firstRun, preset.bFirstRun != FALSE);
    }
}

TEST_F(UserStoreTest, WithoutAStoreOnlyAFirstRunLogsOn)
{
    // Without the first-run flag the attempt must fail and leave no trace, neither a Users key nor
    // an account in memory.
    EXPECT_FALSE(m_users.CheckLogOn("Administrator", kPassword, FALSE));
    EXPECT_FALSE(m_users.UsersKeyExists());
    EXPECT_EQ(m_users.GetCount(), 0);
    EXPECT_FALSE(m_users.IsAdministrator());
}

TEST_F(UserStoreTest, LogOnComparesIdsWithTheirLetterCaseAndChecksThePassword)
{
    FirstRun();
    ASSERT_TRUE(m_users.SetUser(0x3, "Operator", "op-pw", "Night shift", FALSE));

    // Letter case counts in the ID and in the password alike: "OP-PW" is refused where "op-pw"
    // logs on. Each case gets a fresh manager from LogsOn, so no loaded state carries over from
    // one to the next.
    const struct
    {
        const char* id;
        const char* password;
        bool logsOn;
    } cases[] = {{"Administrator", kPassword, true}, {"administrator", kPassword, false},
                 {"ADMINISTRATOR", kPassword, false}, {"Administrator", "12345678", false},
                 {"Administrator", "", false},        {"Operator", "op-pw", true},
                 {"operator", "op-pw", false},        {"Operator", "OP-PW", false},
                 {"", "", false}};
    for (const auto& c : cases)
        EXPECT_EQ(LogsOn(c.id, c.password), c.logsOn) << c.id << " / " << c.password;

    // A refused log-on leaves the last user and the logged-on user as they were.
    CUserManager users;
    // One manager makes both attempts, because the check is what the refused one leaves behind in
    // it: the ID, the rights and the stored last user.
    ASSERT_TRUE(users.CheckLogOn("Operator", "op-pw", FALSE));
    EXPECT_FALSE(users.CheckLogOn("Administrator", "wrong", FALSE));
    EXPECT_STREQ(users.m_strLoggedOnId, "Operator");
    EXPECT_EQ(users.m_dwLoggedOnRights, 0x3u);
    EXPECT_STREQ(users.GetRecentUser(), "Operator");
}

TEST_F(UserStoreTest, RightsOfTheLoggedOnUser)
{
    FirstRun();
    ASSERT_TRUE(m_users.SetUser(0x3, "Viewer", "v", "", FALSE));
    CUserManager viewer;
    ASSERT_TRUE(viewer.CheckLogOn("Viewer", "v", FALSE));
    EXPECT_FALSE(viewer.IsAdministrator());

    // Right n is bit n of the rights, so 0x3 grants 0 and 1 and nothing above. The numbers 32, -1
    // and 1000 lie outside the 32 bits and must give 0 even for the administrator, who has all of
    // them set; shifting by such a count would be undefined in C++.
    const struct
    {
        int n;
        bool viewer;
        bool administrator;
    } cases[] = {{0, true, true},  {1, true, true},  {2, false, true}, {6, false, true},
                 {31, false, true}, {32, false, false}, {-1, false, false}, {1000, false, false}};
    for (const auto& c : cases) {
        EXPECT_EQ(viewer.HasRight(c.n) != 0, c.viewer) << c.n;
        EXPECT_EQ(m_users.HasRight(c.n) != 0, c.administrator) << c.n;
    }
    // HasRight gives the bit itself and not 1: right 5 gives 0x20 and right 31 gives 0x80000000.
    // Callers therefore have to compare with 0, as the loop above does.
    for (int n = 0; n < 32; ++n)
        EXPECT_EQ(m_users.HasRight(n), static_cast<DWORD>(1) << n) << n;
}

TEST_F(UserStoreTest, SetUserReplacesAnAccountOfTheSameId)
{
    FirstRun();
    ASSERT_TRUE(m_users.SetUser(0x3, "Operator", "first", "First text", FALSE));
    ASSERT_TRUE(m_users.SetUser(0x5, "Operator", "second", "Second text", FALSE));
    // The administrator and one Operator: the second SetUser wrote over the value of the first
    // instead of adding another.
    EXPECT_EQ(ValueCount(HKEY_LOCAL_MACHINE, UsersPath()), 2u);
    const std::vector<Account> accounts = Accounts(m_users);
    ASSERT_EQ(accounts.size(), 2u);
    EXPECT_EQ(accounts[1].id, "Operator");
    EXPECT_EQ(accounts[1].rights, 0x5u);
    EXPECT_EQ(accounts[1].description, "Second text");
    EXPECT_FALSE(LogsOn("Operator", "first"));
    EXPECT_TRUE(LogsOn("Operator", "second"));

    // Stored again without a new password: the given hash is kept as it is.
    ASSERT_TRUE(m_users.SetUser(0x7, "Operator", std::string(std::string(kPasswordHash) + "tail").c_str(), "", TRUE));
    // With TRUE as its last argument SetUser takes the text as a hash and not as a password.
    // CBF43926 is the hash of kPassword, so that password now logs on, and the "tail" behind the
    // eight digits does not get in the way.
    EXPECT_TRUE(LogsOn("Operator", kPassword));

    m_users.DeleteUser("Operator");
    // The deletion has to show in both places: in the loaded list here, and in the registry
    // through the new manager of the next check.
    EXPECT_EQ(Ids(m_users), std::vector<std::string>{"Administrator"});
    EXPECT_FALSE(LogsOn("Operator", kPassword));
    EXPECT_FALSE(m_users.SetUser(0x1, "", "x", "", FALSE));
}

TEST_F(UserStoreTest, LongDescriptionsHideNoAccount)
{
    FirstRun();
    // The lengths run from 0 to 5000 characters, with a short and an empty description around the
    // long ones, so that a loader that gave up on a value too long for its buffer would lose
    // accounts and fail the count.
    const std::vector<std::pair<std::string, std::string>> accounts = {
        {"Anna", "short"}, {"Ben", std::string(256, 'd')}, {"Cleo", std::string(5000, 'e')}, {"Dan", ""}};
    for (const auto& account : accounts)
        ASSERT_TRUE(m_users.SetUser(0x1, account.first.c_str(), (account.first + "-pw").c_str(),
                                    account.second.c_str(), FALSE));
    CUserManager users;
    ASSERT_TRUE(users.CheckLogOn("Administrator", kPassword, FALSE));
    // The four accounts above and the built-in one.
    ASSERT_EQ(users.GetCount(), 5);
    for (const auto& account : accounts) {
        EXPECT_TRUE(LogsOn(account.first.c_str(), (account.first + "-pw").c_str())) << account.first;
        for (int i = 0; i < users.GetCount(); ++i) {
            if (users.m_arrIds[i] == account.first.c_str()) {
                EXPECT_EQ(std::string(users.m_arrDescriptions[i].GetString()), account.second);
            }
        }
    }
}

// Fills the Users key with accounts "U0", "U1", ... up to count in all.
void FillUsersKey(int count)
{
    HKEY hKey = NULL;
    // Opens the key when it is already there and creates it otherwise, so the helper works with or
    // without a first run.
    ASSERT_EQ(::RegCreateKeyExA(HKEY_LOCAL_MACHINE, UsersPath().c_str(), 0, NULL, 0, KEY_ALL_ACCESS, NULL, &hKey, NULL),
              ERROR_SUCCESS);
    // Counting begins at the number of values present. After a first run that is 1, so a count of
    // 1001 adds U1 to U1000 and there is no U0. Writing straight to the registry goes round the
    // manager's own limit, which is what allows 1003 accounts in a later test.
    for (int i = static_cast<int>(ValueCount(HKEY_LOCAL_MACHINE, UsersPath())); i < count; ++i) {
        const std::string name = Encoded("U" + std::to_string(i));
        // Each of these accounts has the password kPassword, right 0 alone and no description.
        const std::string data = std::string(kPasswordHash) + "00000001";
        ::RegSetValueExA(hKey, name.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(data.c_str()),
                         static_cast<DWORD>(data.size() + 1));
    }
    ::RegCloseKey(hKey);
}

TEST_F(UserStoreTest, NoNewIdIsStoredOnce1001AccountsExist)
{
    FirstRun();
    FillUsersKey(1001);
    ASSERT_EQ(ValueCount(HKEY_LOCAL_MACHINE, UsersPath()), 1001u);

    EXPECT_FALSE(m_users.SetUser(0x1, "Newcomer", "n", "", FALSE));
    EXPECT_EQ(ValueCount(HKEY_LOCAL_MACHINE, UsersPath()), 1001u);
    // m_users had loaded just the built-in account before the key was filled behind its back, so
    // this count shows that SetUser read the store again before refusing.
    EXPECT_EQ(m_users.GetCount(), 1001);
    EXPECT_FALSE(LogsOn("Newcomer", "n"));

    // An existing account is still replaced, by SetUser and by an import.
    EXPECT_TRUE(m_users.SetUser(0x3, "U5", "new-pw", "changed", FALSE));
    EXPECT_TRUE(LogsOn("U5", "new-pw"));

    // The new ID comes first and the existing one second, so the record that finds no room must
    // not keep the later one from being stored.
    const std::string file = ExportBytes(
        kUserFileMagic, {Encoded("Stranger") + "*+*" + kPasswordHash + "00000001",
                         Encoded("U7") + "*+*" + kPasswordHash + "0000007F" + Encoded("imported")});
    ASSERT_TRUE(m_temp.WriteFile("more.xur", file));
    m_boxes.QueueAnswer(IDYES); // replace U7
    // FALSE because Stranger was left out, although U7 has been replaced: a failed import does not
    // mean an unchanged store.
    EXPECT_FALSE(m_users.ImportUsers(m_temp.PathOf("more.xur").c_str()));
    // First the question about replacing U7, then the message that names the account left out.
    ASSERT_EQ(m_boxes.Count(), 2u);
    EXPECT_NE(m_boxes.Boxes()[1].text.find("Stranger"), std::string::npos) << m_boxes.Boxes()[1].text;
    EXPECT_EQ(ValueCount(HKEY_LOCAL_MACHINE, UsersPath()), 1001u);
    EXPECT_FALSE(LogsOn("Stranger", kPassword));
    EXPECT_EQ(ReadText(HKEY_LOCAL_MACHINE, UsersPath(), Encoded("U7")),
              std::string(kPasswordHash) + "0000007F" + Encoded("imported"));
}

TEST_F(UserStoreTest, OnlyThe1001FirstAccountsAreLoaded)
{
    FirstRun();
    // Two more than the manager loads. The check covers how many are kept, not which ones, since
    // that depends on the enumeration order.
    FillUsersKey(1003);
    HKEY hKey = NULL;
    ASSERT_EQ(::RegOpenKeyExA(HKEY_LOCAL_MACHINE, UsersPath().c_str(), 0, KEY_READ, &hKey), ERROR_SUCCESS);
    CUserManager users;
    users.LoadUsers(hKey);
    ::RegCloseKey(hKey);
    EXPECT_EQ(users.GetCount(), 1001);
}

// The bytes an export must write for these accounts, in this order.
std::string ExpectedExport(const std::vector<Account>& accounts)
{
    std::vector<std::string> payloads;
    for (const Account& a : accounts) {
        char rights[9];
        // Always eight digits, such as 00000003 for 0x3, plus the NUL in the ninth byte. The cast
        // is there because %X expects an unsigned int and DWORD is an unsigned long.
        std::snprintf(rights, sizeof rights, "%08X", static_cast<unsigned>(a.rights));
        // A record is the encoded ID, the separator "*+*", eight digits of hash, eight of rights
        // and the encoded description. In the registry the ID is the value's name, so the
        // separator is missing there.
        payloads.push_back(Encoded(a.id) + "*+*" + a.hash + rights + Encoded(a.description));
    }
    return ExportBytes(kUserFileMagic, payloads);
}

TEST_F(UserStoreTest, ExportWritesEveryAccountButTheBuiltInOneByteForByte)
{
    FirstRun();
    // "0perator" is enumerated before "Administrator": the built-in account is found by
    // who it is, not by its place.
    ASSERT_TRUE(m_users.SetUser(0x3, "0perator", "a", "Night shift", FALSE));
    // Has the same rights as the built-in account, so an export that left accounts out by their
    // rights would lose this one.
    ASSERT_TRUE(m_users.SetUser(0xFFFFFFFF, "Boss", "b", "Second administrator", FALSE));
    ASSERT_TRUE(m_users.SetUser(0x41, "Zoe", "", "", FALSE));
    // Makes sure the setup does its job: with the built-in account in first place, an export that
    // merely skipped index 0 would pass unnoticed.
    ASSERT_NE(std::string(m_users.m_arrIds[0].GetString()), "Administrator");

    // Collected from the arrays in their own order and not through Accounts, which sorts: the
    // export writes its records in array order and is compared byte for byte.
    std::vector<Account> exported;
    for (int i = 0; i < m_users.GetCount(); ++i) {
        if (m_users.m_arrIds[i] != "Administrator")
            exported.push_back(Account{m_users.m_arrIds[i].GetString(), m_users.m_arrHashes[i].GetString(),
                                       m_users.m_arrRights[i], m_users.m_arrDescriptions[i].GetString()});
    }
    ASSERT_EQ(exported.size(), 3u);
    ASSERT_TRUE(m_users.ExportUsers(m_temp.PathOf("users.xur").c_str()));
    const std::string bytes = m_temp.ReadFile("users.xur");
    EXPECT_EQ(bytes, ExpectedExport(exported));
    EXPECT_EQ(bytes.substr(0, 4), std::string("\xF8\x07\xDE\x2F", 4));
    // The first record: its length counts the NUL that ends it.
    const std::string first = Encoded("0perator") + "*+*" + m_users.m_arrHashes[0].GetString() + "00000003" +
                              Encoded("Night shift");
    const size_t at = bytes.find(first);
    ASSERT_NE(at, std::string::npos);
    char length[11];
    // The length is ten decimal digits directly before the record and includes the closing NUL, so
    // a record of 40 characters is announced as 0000000041. The first record starts at offset 14,
    // behind four bytes of signature and these ten.
    std::snprintf(length, sizeof length, "%010d", static_cast<int>(first.size() + 1));
    EXPECT_EQ(bytes.substr(at - 10, 10), length);
    EXPECT_EQ(bytes[at + first.size()], '\0');
    EXPECT_TRUE(m_boxes.Boxes().empty());
}

TEST_F(UserStoreTest, ExportWithOnlyTheBuiltInAccountIsTheSignature)
{
    FirstRun();
    ASSERT_TRUE(m_users.ExportUsers(m_temp.PathOf("empty.xur").c_str()));
    EXPECT_EQ(m_temp.ReadFile("empty.xur"), std::string("\xF8\x07\xDE\x2F", 4));
    const std::vector<Account> before = Accounts(m_users);
    // A file that ends after its signature is valid: the import succeeds and changes nothing.
    EXPECT_TRUE(m_users.ImportUsers(m_temp.PathOf("empty.xur").c_str()));
    EXPECT_EQ(Accounts(m_users), before);
}

TEST_F(UserStoreTest, RoundTripIntoAnEmptyStoreGivesTheSameAccounts)
{
    FirstRun();
    ASSERT_TRUE(m_users.SetUser(0x3, "Operator", "a", "Night shift", FALSE));
    ASSERT_TRUE(m_users.SetUser(0x7F, "Supervisor", "b", std::string(300, 's').c_str(), FALSE));
    ASSERT_TRUE(m_users.SetUser(0xFFFFFFFF, "Boss", "c", "", FALSE));
    std::vector<Account> exported = Accounts(m_users);
    exported.erase(exported.begin()); // "Administrator" sorts first
    ASSERT_EQ(exported.size(), 3u);
    ASSERT_TRUE(m_users.ExportUsers(m_temp.PathOf("users.xur").c_str()));

    // The store is replaced by a bare Users key made by hand. An import needs that key to exist,
    // while a first run would add the administrator and spoil the comparison. A fresh manager is
    // used because m_users still holds the old list.
    DeleteProgramKeys();
    HKEY hKey = NULL;
    ASSERT_EQ(::RegCreateKeyExA(HKEY_LOCAL_MACHINE, UsersPath().c_str(), 0, NULL, 0, KEY_ALL_ACCESS, NULL, &hKey, NULL),
              ERROR_SUCCESS);
    ::RegCloseKey(hKey);
    CUserManager fresh;
    EXPECT_TRUE(fresh.ImportUsers(m_temp.PathOf("users.xur").c_str()));
    EXPECT_EQ(Accounts(fresh), exported);
    EXPECT_TRUE(LogsOn("Supervisor", "b"));
}

// What one prepared file must do. A refused file is turned away as a whole with a message; damage
// further inside an accepted file costs records but still counts as a successful import.
struct ImportCase
{
    const char* file;
    bool refused;
    std::vector<std::string> ids; // besides the administrator and "Alice" already there
};

class UserImport : public UserStoreTest, public ::testing::WithParamInterface<ImportCase>
{
};

TEST_P(UserImport, StopsOrSkipsAndKeepsWhatCameBefore)
{
    const ImportCase& c = GetParam();
    FirstRun();
    ASSERT_TRUE(m_users.SetUser(0x7F, "Alice", "old", "before", FALSE));
    ASSERT_TRUE(m_users.SetUser(0x1, "Zed", "z", "", FALSE));

    m_boxes.QueueAnswer(IDYES); // replacing Alice, when the file has her
    // The result depends on the signature alone in these cases, so a file with damaged records
    // gives TRUE as well.
    EXPECT_EQ(m_users.ImportUsers(TestSupport::DataPath(std::string("Ostrevane/users/") + c.file).c_str()) != FALSE,
              !c.refused);
    std::vector<std::string> expected = {"Administrator", "Alice", "Zed"};
    expected.insert(expected.end(), c.ids.begin(), c.ids.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(Ids(m_users), expected) << c.file;

    // An imported account replaces the one of the same ID.
    const bool aliceImported = !c.refused && std::string(c.file) != "magic-only.xur";
    EXPECT_EQ(LogsOn("Alice", "alice-pw"), aliceImported) << c.file;
    EXPECT_EQ(LogsOn("Alice", "old"), !aliceImported) << c.file;
    // Counts the stored values themselves, so something written for a record that should have been
    // passed over shows even if the loaded list looks right.
    EXPECT_EQ(ValueCount(HKEY_LOCAL_MACHINE, UsersPath()), expected.size()) << c.file;
    EXPECT_TRUE(LogsOn("Administrator", kPassword)) << c.file;
    EXPECT_FALSE(LogsOn("Administrator", "")) << c.file;

    const std::vector<TestSupport::ScriptedMessageBoxes::Box> boxes = m_boxes.Boxes();
    if (c.refused) {
        ASSERT_EQ(boxes.size(), 1u) << c.file;
        EXPECT_EQ(boxes[0].text, "This is not a valid XUR 1.0 file");
        // The type holds buttons and icon in one number; the mask picks out the icon part, so the
        // check does not depend on the buttons.
        EXPECT_EQ(boxes[0].type & MB_ICONMASK, static_cast<UINT>(MB_ICONHAND));
    } else if (aliceImported) {
        // One question for the whole import, naming the account it replaces.
        ASSERT_EQ(boxes.size(), 1u) << c.file;
        EXPECT_EQ(boxes[0].type & MB_TYPEMASK, static_cast<UINT>(MB_YESNO)) << c.file;
        EXPECT_NE(boxes[0].text.find("Alice"), std::string::npos) << boxes[0].text;
    } else {
        EXPECT_TRUE(boxes.empty()) << c.file;
    }
}

// The files from zero-length.xur to short-length-field.xur bring nobody but Alice: without a
// usable length the start of the next record is unknown, so reading ends there. From
// no-separator.xur to bad-rights.xur the record's extent is known, so a bad one is passed over and
// Carol behind it is still imported.
INSTANTIATE_TEST_SUITE_P(
    Files, UserImport,
    ::testing::Values(ImportCase{"three-users.xur", false, {"Bob", "Carol"}}, ImportCase{"magic-only.xur", false, {}},
                      ImportCase{"wrong-magic.xur", true, {}}, ImportCase{"short-magic.xur", true, {}},
                      ImportCase{"site-list-magic.xur", true, {}}, ImportCase{"zero-length.xur", false, {}},
                      ImportCase{"letter-in-length.xur", false, {}}, ImportCase{"past-end.xur", false, {}},
                      ImportCase{"truncated-record.xur", false, {}},
                      ImportCase{"short-length-field.xur", false, {}},
                      ImportCase{"no-separator.xur", false, {"Carol"}}, ImportCase{"empty-id.xur", false, {"Carol"}},
                      ImportCase{"bad-hash.xur", false, {"Carol"}}, ImportCase{"bad-rights.xur", false, {"Carol"}},
                      ImportCase{"other-spelling.xur", false, {"Carol"}}));

TEST_F(UserStoreTest, ReplacingAccountsIsAskedOnceAndDeclinedChangesNothing)
{
    FirstRun();
    ASSERT_TRUE(m_users.SetUser(0x7F, "Alice", "old", "before", FALSE));
    ASSERT_TRUE(m_users.SetUser(0x1, "Zed", "z", "", FALSE));
    const std::string file =
        ExportBytes(kUserFileMagic, {Encoded("Alice") + "*+*" + kPasswordHash + "00000001",
                                     Encoded("Newcomer") + "*+*" + kPasswordHash + "00000001",
                                     Encoded("Zed") + "*+*" + kPasswordHash + "00000003"});
    ASSERT_TRUE(m_temp.WriteFile("clash.xur", file));
    const std::vector<Account> before = Accounts(m_users);

    m_boxes.QueueAnswer(IDNO);
    EXPECT_FALSE(m_users.ImportUsers(m_temp.PathOf("clash.xur").c_str()));
    // Newcomer replaces nobody but is not stored either, so the question must come before the
    // first write. It names both Alice and Zed, the first and last records, which means the whole
    // file has been read by then.
    EXPECT_EQ(Accounts(m_users), before);
    EXPECT_FALSE(LogsOn("Newcomer", kPassword));
    ASSERT_EQ(m_boxes.Count(), 1u);
    const std::string question = m_boxes.Boxes()[0].text;
    EXPECT_NE(question.find("Alice"), std::string::npos) << question;
    EXPECT_NE(question.find("Zed"), std::string::npos) << question;
    EXPECT_EQ(question.find("Newcomer"), std::string::npos) << question;

    m_boxes.QueueAnswer(IDYES);
    EXPECT_TRUE(m_users.ImportUsers(m_temp.PathOf("clash.xur").c_str()));
    // The boxes of both imports add up here: one question each.
    EXPECT_EQ(m_boxes.Count(), 2u);
    EXPECT_TRUE(LogsOn("Alice", kPassword));
    EXPECT_TRUE(LogsOn("Newcomer", kPassword));
}

TEST_F(UserStoreTest, AnImportNeverChangesTheBuiltInAccount)
{
    FirstRun();
    const std::string file = ExportBytes(
        kUserFileMagic, {Encoded("Administrator") + "*+*" + kPasswordHash + "00000001",
                         Encoded("Helper") + "*+*" + kPasswordHash + "00000001"});
    ASSERT_TRUE(m_temp.WriteFile("builtin.xur", file));
    const std::string stored = ReadText(HKEY_LOCAL_MACHINE, UsersPath(), Encoded("Administrator"));
    // Succeeds although the administrator's record is passed over, unlike an import that finds the
    // store full, which gives FALSE.
    EXPECT_TRUE(m_users.ImportUsers(m_temp.PathOf("builtin.xur").c_str()));
    EXPECT_EQ(ReadText(HKEY_LOCAL_MACHINE, UsersPath(), Encoded("Administrator")), stored);
    EXPECT_TRUE(LogsOn("Helper", kPassword));
    EXPECT_EQ(m_boxes.Count(), 0u) << "nothing to ask: the built-in account is not replaced";
}

TEST_F(UserStoreTest, ARecordAnnouncedLongerThan1024BytesEndsTheImportThere)
{
    FirstRun();
    std::string file = ExportBytes(kUserFileMagic, {Encoded("First") + "*+*" + kPasswordHash + "00000001"});
    // Announced 1025 bytes: a short payload, its NUL, and padding.
    const std::string payload = Encoded("Long") + "*+*" + kPasswordHash + "00000001";
    // The padding makes the record really 1025 bytes long, so the length is true and the next
    // record begins where it should. What ends the import is the limit of 1024 alone, and the
    // intact record behind it is not reached.
    file += "0000001025" + payload + std::string(1025 - payload.size(), '\0');
    // ExportBytes puts the signature in front; its four bytes are cut off so that just the record
    // is appended.
    file += ExportBytes(kUserFileMagic, {Encoded("After") + "*+*" + kPasswordHash + "00000001"}).substr(4);
    ASSERT_TRUE(m_temp.WriteFile("long.xur", file));
    EXPECT_TRUE(m_users.ImportUsers(m_temp.PathOf("long.xur").c_str()));
    EXPECT_TRUE(LogsOn("First", kPassword));
    EXPECT_FALSE(LogsOn("Long", kPassword));
    EXPECT_FALSE(LogsOn("After", kPassword));
}

TEST_F(UserStoreTest, AFileOf1500RecordsImportsThe999First)
{
    FirstRun();
    std::vector<std::string> payloads;
    for (int i = 0; i < 1500; ++i)
        payloads.push_back(Encoded("Imported" + std::to_string(i)) + "*+*" + kPasswordHash + "00000001");
    ASSERT_TRUE(m_temp.WriteFile("many.xur", ExportBytes(kUserFileMagic, payloads)));
    EXPECT_TRUE(m_users.ImportUsers(m_temp.PathOf("many.xur").c_str()));
    // The built-in account and 999 imported ones, Imported0 to Imported998. The store would have
    // had room for one more, so this limit belongs to the import and not to the store.
    EXPECT_EQ(m_users.GetCount(), 1000);
    EXPECT_TRUE(LogsOn("Imported998", kPassword));
    EXPECT_FALSE(LogsOn("Imported999", kPassword));
}

TEST_F(UserStoreTest, FailuresAreReported)
{
    // No Users key to import into.
    ASSERT_TRUE(m_temp.WriteFile("one.xur", ExportBytes(kUserFileMagic, {Encoded("A") + "*+*" + kPasswordHash +
                                                                         "00000001"})));
    EXPECT_FALSE(m_users.ImportUsers(m_temp.PathOf("one.xur").c_str()));
    // There was no first run in this test, and a failed import must not create the key on its own.
    EXPECT_FALSE(m_users.UsersKeyExists());

    // A file that is not there, and one that cannot be made.
    EXPECT_FALSE(m_users.ImportUsers(m_temp.PathOf("absent.xur").c_str()));
    EXPECT_FALSE(m_users.ExportUsers(m_temp.PathOf("no-folder\\users.xur").c_str()));

    const std::vector<TestSupport::ScriptedMessageBoxes::Box> boxes = m_boxes.Boxes();
    // One box for each failure, in the order of the calls above; the checks by index rely on that
    // order.
    ASSERT_EQ(boxes.size(), 3u);
    EXPECT_NE(boxes[0].text.find("registry"), std::string::npos) << boxes[0].text;
    EXPECT_NE(boxes[1].text.find("absent.xur"), std::string::npos) << boxes[1].text;
    EXPECT_NE(boxes[2].text.find("users.xur"), std::string::npos) << boxes[2].text;
    for (const auto& box : boxes)
        EXPECT_EQ(box.type & MB_ICONMASK, static_cast<UINT>(MB_ICONHAND)) << box.text;
}

// Needs no store, hence a plain TEST without the fixture. Causes that have no text of their own
// share "Unknown File Error", and so does none, which is not an error at all.
TEST(ExportFileErrors, CausesMapToTheirFourTexts)
{
    const std::map<int, std::string> cases = {{CFileException::accessDenied, "The file could not be accessed."},
                                              {CFileException::hardIO, "There was a hardware error."},
                                              {CFileException::diskFull, "The disk is full."},
                                              {CFileException::genericException, "Unknown File Error"},
                                              {CFileException::fileNotFound, "Unknown File Error"},
                                              {CFileException::endOfFile, "Unknown File Error"},
                                              {CFileException::none, "Unknown File Error"}};
    for (const auto& c : cases)
        EXPECT_EQ(std::string(ExportFile::ErrorText(c.first)), c.second) << c.first;
}

} // namespace
