/*
 * Checks how monitor groups are written to the registry and read back. Most tests fill a
 * CGroupTouring, save it, compare the raw values that reg.exe prints, and load the same key into a
 * second object, so nothing can pass on data still held in memory. One test writes the values
 * itself to cover short, broken and absent slots. Groups and slots count from 0 in memory but from
 * 1 in the registry: group 0 is subkey "1", and its slot 0 is the value "1" there.
 */
#include "CGroupTouring.h"

#include "CEncryption.h"
#include "GroupSlotValue.h"

#include <gtest/gtest.h>

#include "ChildProcess.h"

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {
// Every test keeps its groups under a key of its own in HKEY_CURRENT_USER and reads what
// was stored back with the system's reg.exe, in its own process.
class CGroupTouringStoreTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // The test's name and the process id keep runs at the same time apart. The store lies one
        // level below this base, so deleting the base removes everything a test made.
        m_base =
            std::string("Software\\OstrevaneTests\\") + info->name() + "_" + std::to_string(::GetCurrentProcessId());
        m_key = m_base + "\\MUserGroup";
        ::RegDeleteTreeA(HKEY_CURRENT_USER, m_base.c_str());
    }
    void TearDown() override { ::RegDeleteTreeA(HKEY_CURRENT_USER, m_base.c_str()); }

    // The output of "reg query HKCU\<key>[\sub]" (empty when reg.exe fails).
    std::string RegQuery(const std::string& sub = "") const
    {
        const std::string path = sub.empty() ? m_key : m_key + "\\" + sub;
        char tempDir[MAX_PATH] = "";
        ::GetTempPathA(MAX_PATH, tempDir);
        // With 0 as its number, GetTempFileNameA picks an unused name and creates the file;
        // CREATE_ALWAYS below then opens that same file again.
        char tempFile[MAX_PATH] = "";
        ::GetTempFileNameA(tempDir, "grp", 0, tempFile);

        // The TRUE makes the file handle inheritable; without it the child process couldn't write
        // to it.
        SECURITY_ATTRIBUTES inheritable = {sizeof inheritable, nullptr, TRUE};
        HANDLE hOut = ::CreateFileA(tempFile, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, &inheritable,
                                    CREATE_ALWAYS, 0, nullptr);
        STARTUPINFOA si = {};
        si.cb = sizeof si;
        si.dwFlags = STARTF_USESTDHANDLES;
        si.hStdOutput = hOut;
        si.hStdError = hOut;
        si.hStdInput = ::GetStdHandle(STD_INPUT_HANDLE);
        PROCESS_INFORMATION pi = {};
        // Stays 1 if the process can't be started, so that case also ends in the empty string.
        DWORD dwExit = 1;
        if (TestSupport::StartProcess("reg.exe query \"HKCU\\" + path + "\"", TRUE, 0, si, pi))
        {
            // The file is read only after the process has ended, when its output is complete.
            EXPECT_EQ(::WaitForSingleObject(pi.hProcess, 60000), WAIT_OBJECT_0) << "reg.exe did not end";
            ::GetExitCodeProcess(pi.hProcess, &dwExit);
            ::CloseHandle(pi.hThread);
            ::CloseHandle(pi.hProcess);
        }
        ::CloseHandle(hOut);
        std::ifstream file(tempFile, std::ios::binary);
        std::stringstream text;
        text << file.rdbuf();
        // The stream is closed first because an open file would keep DeleteFileA from removing it.
        file.close();
        ::DeleteFileA(tempFile);
        return dwExit == 0 ? text.str() : std::string();
    }

    // The data of one value as reg.exe lists it ("    name    REG_SZ    data").
    std::string RegValue(const std::string& sub, const std::string& name, const char* pszType = "REG_SZ") const
    {
        std::istringstream lines(RegQuery(sub));
        std::string line;
        // Name and type are both part of the prefix with their blanks, so "1" doesn't match a
        // value named "10", and a value stored under another type counts as missing.
        const std::string prefix = "    " + name + "    " + pszType + "    ";
        while (std::getline(lines, line))
        {
            // The output was read in binary mode, so getline leaves the carriage return of each
            // line in place.
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            if (line.compare(0, prefix.size(), prefix) == 0)
                return line.substr(prefix.size());
        }
        // Differs from the empty string, which is what a value with empty data gives.
        return "(missing)";
    }

    // A group with slot 0 filled from the texts.
    static CMonitorGroup* AddGroup(CGroupTouring& groups, const char* pszName, int nNumber, int nOrder)
    {
        // The group belongs to the collection; the returned pointer is for filling in its fields
        // and must not be deleted.
        CMonitorGroup* pGroup = groups.AppendGroup(pszName);
        pGroup->m_nGroupNo = nNumber;
        pGroup->m_nScheduleOrder = nOrder;
        GroupSlot slot;
        slot.strSiteName = "Lobby cam";
        slot.strAddress = "127.0.0.2";
        slot.strChannel = "1";
        slot.strUser = "admin";
        slot.strPassword = "pw";
        slot.strSwitchRoute = "1/2";
        slot.strExtra = "desc";
        pGroup->SetSlot(0, slot);
        return pGroup;
    }

    std::string m_base;
    std::string m_key;
};
} // namespace

TEST_F(CGroupTouringStoreTest, RoundTripThroughTheRegistry)
{
    {
        // The inner scope ends this object before the second one loads, so the registry is the
        // only link between them.
        CGroupTouring groups(m_key.c_str());
        AddGroup(groups, "Lobby", 0, 1);
        AddGroup(groups, "Yard", 1, -1);
        EXPECT_TRUE(groups.SaveGroups());
    }
    EXPECT_EQ(RegValue("", "cnt", "REG_DWORD"), "0x2");
    EXPECT_EQ(RegValue("1", "Group Name"), "Lobby");
    // The order -1 is stored as an unsigned 32-bit number and must come back as -1.
    EXPECT_EQ(RegValue("2", "Schedule Order", "REG_DWORD"), "0xffffffff");
    const CEncryption encryption;
    // A slot is one string: the flag digit, then seven fields joined by "*+*". Address and
    // password are encoded, the other five are plain: site name, channel, user, switch route and
    // extra.
    EXPECT_EQ(RegValue("1", "1"), std::string("1Lobby cam*+*") + encryption.Encode("127.0.0.2").GetString() +
                                      "*+*1*+*admin*+*" + encryption.Encode("pw").GetString() + "*+*1/2*+*desc");
    EXPECT_EQ(RegValue("1", "2"), "1empty*+**+**+**+**+**+*") << "an unused slot";

    CGroupTouring loaded(m_key.c_str());
    ASSERT_TRUE(loaded.LoadGroups());
    ASSERT_EQ(loaded.GetCount(), 2);
    EXPECT_STREQ(loaded.GetGroupAt(0)->m_strName, "Lobby");
    EXPECT_EQ(loaded.GetGroupAt(0)->m_nScheduleOrder, 1);
    EXPECT_EQ(loaded.GetGroupAt(1)->m_nScheduleOrder, -1);
    EXPECT_EQ(loaded.GetGroupAt(1)->m_nGroupNo, 1);
    EXPECT_STREQ(loaded.GetGroupAt(0)->m_arrAddress[0], "127.0.0.2");
    EXPECT_STREQ(loaded.GetGroupAt(0)->m_arrPassword[0], "pw");
    EXPECT_STREQ(loaded.GetGroupAt(0)->m_arrSwitchRoute[0], "1/2");
}

TEST_F(CGroupTouringStoreTest, EscapesEveryPlainTextFieldAsStored)
{
    CGroupTouring groups(m_key.c_str());
    CMonitorGroup* pGroup = AddGroup(groups, "Escapes", 0, 0);
    // Three hard cases for the separator: one inside the text, two that share a star, and a text
    // ending in "*+", which together with the star of the following separator would read as a
    // separator too early.
    const char* const texts[] = {"a*+*b", "a*+*+*", "x*+"};
    for (int i = 0; i < 3; ++i)
    {
        pGroup->m_arrSiteName[i] = texts[i];
        pGroup->m_arrAddress[i] = "10.0.0.1";
        pGroup->m_arrChannel[i] = texts[i];
        pGroup->m_arrUser[i] = texts[i];
        // Address and password are encoded instead of escaped, so this one comes back exactly as
        // it was, separator and all.
        pGroup->m_arrPassword[i] = "p*+*w";
        pGroup->m_arrSwitchRoute[i] = texts[i];
        pGroup->m_arrExtra[i] = texts[i];
    }
    ASSERT_TRUE(groups.SaveGroups());
    EXPECT_STREQ(pGroup->m_arrSiteName[0], "a*+*b") << "memory unchanged by a save";

    const CEncryption encryption;
    const std::string address = encryption.Encode("10.0.0.1").GetString();
    const std::string password = encryption.Encode("p*+*w").GetString();
    // Each "*+" gets a second plus: "a*+*b" becomes "a*++*b" and "x*+" becomes "x*++". No "*+*" is
    // left inside a field, so the reader can split at the separators.
    const char* const escaped[] = {"a*++*b", "a*++*++*", "x*++"};
    for (int i = 0; i < 3; ++i)
    {
        const std::string e = escaped[i];
        EXPECT_EQ(RegValue("1", std::to_string(i + 1)),
                  "1" + e + "*+*" + address + "*+*" + e + "*+*" + e + "*+*" + password + "*+*" + e + "*+*" + e)
            << texts[i];
    }

    CGroupTouring loaded(m_key.c_str());
    ASSERT_TRUE(loaded.LoadGroups());
    const CMonitorGroup& back = *loaded.GetGroupAt(0);
    for (int i = 0; i < 3; ++i)
    {
        // Loading doesn't take the added plus out again: the plain fields come back in their
        // escaped form.
        EXPECT_STREQ(back.m_arrSiteName[i], escaped[i]);
        EXPECT_STREQ(back.m_arrChannel[i], escaped[i]);
        EXPECT_STREQ(back.m_arrUser[i], escaped[i]);
        EXPECT_STREQ(back.m_arrSwitchRoute[i], escaped[i]);
        EXPECT_STREQ(back.m_arrExtra[i], escaped[i]);
        EXPECT_STREQ(back.m_arrAddress[i], "10.0.0.1");
        EXPECT_STREQ(back.m_arrPassword[i], "p*+*w");
    }
}

TEST_F(CGroupTouringStoreTest, ReadsWhatOtherWritersLeft)
{
    const CEncryption encryption;
    const std::string address = encryption.Encode("127.0.0.3").GetString();
    const std::string password = encryption.Encode("pw").GetString();
    const std::string k = m_key;
    auto setString = [&](const std::string& sub, const char* name, const std::string& value) {
        // The size includes the terminating NUL, as REG_SZ data requires.
        ASSERT_EQ(::RegSetKeyValueA(HKEY_CURRENT_USER, (k + sub).c_str(), name, REG_SZ, value.c_str(),
                                    static_cast<DWORD>(value.size() + 1)),
                  ERROR_SUCCESS);
    };
    auto setNumber = [&](const std::string& sub, const char* name, DWORD value) {
        ASSERT_EQ(::RegSetKeyValueA(HKEY_CURRENT_USER, (k + sub).c_str(), name, REG_DWORD, &value, sizeof value),
                  ERROR_SUCCESS);
    };
    setNumber("", "cnt", 3);
    for (int g = 1; g <= 3; ++g)
    {
        const std::string sub = "\\" + std::to_string(g);
        setString(sub, "Group Name", g == 3 ? "" : "G" + std::to_string(g));
        setNumber(sub, "Group No", static_cast<DWORD>(g - 1));
        setNumber(sub, "Schedule Order", static_cast<DWORD>(g - 1));
        // Switch route and extra are left off the end. Such a slot is still accepted, and the two
        // fields load as empty.
        setString(sub, "1", "1a*++*b*+*" + address + "*+*2*+*u*+*" + password); // five fields
        // Group 2 gets a text without any separator. Group 3 keeps a whole slot with flag 0, and
        // the value of group 1 is deleted again below, so the three groups cover broken, whole and
        // absent.
        setString(sub, "2", g == 2 ? "1broken" : "0Dial*+*" + address + "*+*3*+*u*+*" + password + "*+*r*+*e");
    }
    ::RegDeleteKeyValueA(HKEY_CURRENT_USER, (k + "\\1").c_str(), "2");
    setString("\\4", "Group Name", ""); // beyond the count: never read

    CGroupTouring groups(m_key.c_str());
    groups.AppendGroup(""); // an empty-named group of the caller's: loading appends
    // One broken slot makes the result FALSE but doesn't stop the loading: the group's other data
    // and the group after it are still read.
    EXPECT_FALSE(groups.LoadGroups()) << "the broken slot of group 2";
    // The caller's own group stays at index 0 and the three stored ones follow, so stored group 1
    // is found at index 1.
    ASSERT_EQ(groups.GetCount(), 4);
    const CMonitorGroup& g1 = *groups.GetGroupAt(1);
    EXPECT_STREQ(g1.m_arrSiteName[0], "a*++*b") << "a stored \"*++*\" stays";
    EXPECT_STREQ(g1.m_arrSwitchRoute[0], "");
    EXPECT_STREQ(g1.m_arrExtra[0], "");
    EXPECT_STREQ(g1.m_arrAddress[0], "127.0.0.3");
    EXPECT_FALSE(g1.IsSlotInUse(1)) << "no value for slot 2";
    EXPECT_STREQ(groups.GetGroupAt(2)->m_strName, "G2");
    EXPECT_FALSE(groups.GetGroupAt(2)->IsSlotInUse(1)) << "the broken slot is left empty";
    EXPECT_STREQ(groups.GetGroupAt(3)->m_strName, "");
    EXPECT_EQ(groups.GetGroupAt(3)->m_nSlotFlag[1], 0);
    EXPECT_STREQ(groups.GetGroupAt(3)->m_arrSwitchRoute[1], "r");

    // Saved and loaded again, all groups are there, and the two empty-named ones stay two.
    ASSERT_TRUE(groups.SaveGroups());
    EXPECT_EQ(RegValue("", "cnt", "REG_DWORD"), "0x4");
    CGroupTouring again(m_key.c_str());
    // Now TRUE: the save wrote the slot that had been broken as an unused one, and every slot can
    // be read.
    EXPECT_TRUE(again.LoadGroups());
    ASSERT_EQ(again.GetCount(), 4);
    EXPECT_STREQ(again.GetGroupAt(0)->m_strName, "");
    EXPECT_STREQ(again.GetGroupAt(3)->m_strName, "");
    EXPECT_STREQ(again.GetGroupAt(2)->m_strName, "G2");
}

TEST_F(CGroupTouringStoreTest, SavingFewerGroupsRemovesTheSurplusSubKeys)
{
    CGroupTouring groups(m_key.c_str());
    for (int n = 0; n < 3; ++n)
        AddGroup(groups, ("G" + std::to_string(n)).c_str(), n, n);
    ASSERT_TRUE(groups.SaveGroups());
    // Makes sure subkey 3 existed, since a missing key and a failed query both give the empty
    // string tested at the end.
    ASSERT_FALSE(RegQuery("3").empty());

    groups.RemoveGroup("G1");
    ASSERT_TRUE(groups.SaveGroups());
    EXPECT_EQ(RegValue("", "cnt", "REG_DWORD"), "0x2");
    // Subkeys follow the position in the list: with G1 gone, G2 moves from subkey 3 to 2, and the
    // old 3 has to be deleted.
    EXPECT_EQ(RegValue("2", "Group Name"), "G2");
    EXPECT_TRUE(RegQuery("3").empty()) << "the surplus subkey is gone";
}

TEST_F(CGroupTouringStoreTest, TouringFollowsTheStoredScheduleOrders)
{
    {
        CGroupTouring groups(m_key.c_str());
        // The groups are added out of order so that the tour can't come out right by the order of
        // storing alone.
        for (int nOrder : {2, -1, 0, 1})
            AddGroup(groups, ("O" + std::to_string(nOrder)).c_str(), 0, nOrder);
        groups.SaveGroups();
    }
    CGroupTouring groups(m_key.c_str());
    ASSERT_TRUE(groups.LoadGroups());
    // Sorting comes before the first step of the tour; the groups are loaded in their stored order
    // 2, -1, 0, 1.
    groups.SortByScheduleOrder();
    std::vector<std::string> tour;
    // Four steps over three scheduled groups: after O0, O1 and O2 the tour starts again at O0. The
    // group with order -1 is left out.
    for (int n = 0; n < 4; ++n)
    {
        CMonitorGroup* pGroup = groups.GetNextScheduledGroup(TRUE);
        tour.push_back(pGroup != nullptr ? std::string(pGroup->m_strName) : "null");
    }
    EXPECT_EQ(tour, (std::vector<std::string>{"O0", "O1", "O2", "O0"}));
}

TEST(CGroupTouringKeyTest, TheProgramsStoreIsNamedAfterItsFile)
{
    // Without an argument the object uses the program's own key, whose middle part here is the
    // name of this test program. Only the key's text is asked for; no groups are loaded or saved
    // there.
    EXPECT_STREQ(CGroupTouring().GetStoreKey(), "Software\\Brellvik\\OstrevaneGroupsTest\\MUserGroup");
}
