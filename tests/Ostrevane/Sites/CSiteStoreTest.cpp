// The connection and recent-file lists in a test application's profile, the site table
// built from them, and the site-list file (.xlp).
#include "AppTestSupport.h"
#include "CEncryption.h"
#include "CMRUListEx.h"
#include "CSingleLock.h"
#include "CSiteStore.h"
#include "CWinApp.h"
#include "ScriptedMessageBoxes.h"
#include "StoreTestSupport.h"
#include "TempFolder.h"
#include "TestData.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <string>
#include <thread>
#include <vector>

using namespace StoreTestSupport;

namespace {

const char kRegistryKey[] = "OstrevaneStoreTest.App";
const char kAppName[] = "SiteStoreTestApp";
const DWORD kSiteFileMagic = 0xBBD0E7AE;
// The place under HKEY_CURRENT_USER where the profile functions put the section, given the
// registry key and application name above. The tests read it directly, so that they check the
// stored values and not the list's own view of them.
const std::string kLivePath = std::string("Software\\") + kRegistryKey + "\\" + kAppName + "\\MUser_Live";

void DeleteProfile()
{
    AppTestSupport::DeleteTestRegistryKey(kRegistryKey);
}

class CStoreApp : public CWinApp
{
public:
    CStoreApp() : CWinApp(kAppName) {}
};

// An empty entry is kept when it lies within m_nCount, and a text is kept even when it lies beyond
// it. A hole or a stale leftover therefore shows up in the comparison instead of being passed
// over.
std::vector<std::string> Entries(const CMRUListEx& list)
{
    std::vector<std::string> entries;
    for (int i = 0; i < list.GetSize(); ++i) {
        if (!list[i].IsEmpty() || i < list.m_nCount)
            entries.push_back(list[i].GetString());
    }
    return entries;
}

// ---- the list on its own -------------------------------------------------------------------

TEST(MRUListEx, AppendAndRemove)
{
    // Room for four entries, so that the steps below can fill the list and meet the refusal of a
    // fifth.
    CMRUListEx list(0, "MUser_Test", "%d", 4, 30);
    EXPECT_EQ(list.m_nCount, 0);
    for (const char* entry : {"a", "b", "c"})
        EXPECT_TRUE(list.Append(entry));
    EXPECT_EQ(Entries(list), (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(list.m_nCount, 3);

    // The steps run on one list, each starting from what the last one left. After Remove(0) two
    // entries remain, so index 2 is the first one past the end and index 4 lies just outside the
    // capacity.
    const struct
    {
        const char* what;
        int remove;     // -100: append "x" instead
        bool appended;
        std::vector<std::string> entries;
    } steps[] = {
        {"Remove(0)", 0, false, {"b", "c"}},
        {"Remove(-1) does nothing", -1, false, {"b", "c"}},
        {"Remove(count) does nothing", 2, false, {"b", "c"}},
        {"Remove(size) does nothing", 4, false, {"b", "c"}},
        {"Remove(last)", 1, false, {"b"}},
        {"Append after a remove", -100, true, {"b", "x"}},
        {"Append", -100, true, {"b", "x", "x"}},
        {"Append fills the list", -100, true, {"b", "x", "x", "x"}},
        {"Append on a full list", -100, false, {"b", "x", "x", "x"}},
        {"Remove(middle)", 1, false, {"b", "x", "x"}},
    };
    for (const auto& step : steps) {
        if (step.remove == -100)
            EXPECT_EQ(list.Append("x") != FALSE, step.appended) << step.what;
        else
            list.Remove(step.remove);
        EXPECT_EQ(Entries(list), step.entries) << step.what;
        EXPECT_EQ(list.m_nCount, static_cast<int>(step.entries.size())) << step.what;
    }
    // An empty text is refused although a slot is free, and the next two checks show that neither
    // the count nor the free slot changed.
    EXPECT_FALSE(list.Append(""));
    EXPECT_EQ(list.m_nCount, 3);
    EXPECT_TRUE(list[3].IsEmpty());
}

// ---- with the application's profile --------------------------------------------------------

class SiteStoreTest : public ::testing::Test
{
protected:
    // The profile is deleted before use as well as after it, so values left by a run that was cut
    // short cannot reach a test.
    SiteStoreTest()
    {
        DeleteProfile();
        m_app.SetRegistryKey(kRegistryKey);
    }
    ~SiteStoreTest() override { DeleteProfile(); }

    void SetUp() override { ASSERT_TRUE(m_temp.IsValid()); }

    // Appends the entries to the connection list, saves it and rebuilds the table.
    void Store(CSiteStore& store, const std::vector<std::string>& entries)
    {
        // A failed ASSERT returns from this helper only, so the calling test goes on with a list
        // that was not completely filled.
        for (const std::string& entry : entries)
            ASSERT_TRUE(store.AppendRecent(CSiteStore::LIST_LIVE, entry.c_str()));
        store.SaveRecentList(CSiteStore::LIST_LIVE);
        // Held over both the clearing and the reload, so a thread that takes the same lock does
        // not meet the table while it is empty.
        CSingleLock lock(&store.m_csSites, TRUE);
        store.m_Sites.RemoveAll();
        store.LoadSites(0, FALSE);
    }

    // Tries the names 1 to 12 only, which is enough for the short lists compared with it. A value
    // under a higher number would go unnoticed.
    std::vector<std::string> StoredValueNames()
    {
        std::vector<std::string> names;
        for (int i = 1; i <= 12; ++i) {
            if (ReadText(HKEY_CURRENT_USER, kLivePath, std::to_string(i)) != "<missing>")
                names.push_back(std::to_string(i));
        }
        return names;
    }

    // Declared before m_app, so it is constructed ahead of the application object and destroyed
    // after it.
    AppTestSupport::AppNameRestorer m_restoreName;
    CStoreApp m_app;
    TestSupport::ScriptedMessageBoxes m_boxes;
    FileTestSupport::TempFolder m_temp;
};

// Builds an entry as the list stores it: the kind digit directly before the name, then the fields
// with "*+*" between them, address and password encoded. Site(0, "Gate", a, "1-4", 3) gives 0Gate,
// the encoded a, 1-4, user, the encoded pw and 3.
std::string Site(int kind, const std::string& name, const std::string& address, const std::string& channels,
                 int hotKey, const std::string& description = "")
{
    CEncryption encryption;
    std::string entry = std::to_string(kind) + name + "*+*" + encryption.Encode(address.c_str()).GetString() + "*+*" +
                        channels + "*+*user*+*" + encryption.Encode("pw").GetString() + "*+*" +
                        std::to_string(hotKey);
    // Without a description both trailing fields are left out, so tests with and without one cover
    // the short and the long form of an entry.
    if (!description.empty())
        entry += "*+*extra*+*" + description;
    return entry;
}

TEST_F(SiteStoreTest, AListWithHolesIsReadClosedUpAndWrittenBack)
{
    // Values 1, 4 and 9 hold texts, 5 is present but empty, and the other numbers are absent. Both
    // kinds of hole must vanish while the order A, B, C stays.
    m_app.WriteProfileString("MUser_Live", "1", "0A");
    m_app.WriteProfileString("MUser_Live", "4", "0B");
    m_app.WriteProfileString("MUser_Live", "5", "");
    m_app.WriteProfileString("MUser_Live", "9", "0C");
    m_app.WriteProfileString("MUser_File", "2", "C:\\clip.yrb");

    CSiteStore store;
    store.ReadLists();
    EXPECT_EQ(Entries(store.m_LiveList), (std::vector<std::string>{"0A", "0B", "0C"}));
    EXPECT_EQ(store.m_LiveList.m_nCount, 3);
    // Nothing was saved explicitly, so the names 1 to 3 show that ReadLists itself wrote the
    // closed-up list back. What stood under 9 is now under 3.
    EXPECT_EQ(StoredValueNames(), (std::vector<std::string>{"1", "2", "3"}));
    EXPECT_EQ(ReadText(HKEY_CURRENT_USER, kLivePath, "3"), "0C");
    EXPECT_EQ(store.m_FileList.m_nCount, 1);
    EXPECT_STREQ(store.GetRecentEntry(CSiteStore::LIST_FILE, 0), "C:\\clip.yrb");

    // Row i of the table is entry i of the list.
    EXPECT_EQ(store.LoadSites(0, FALSE), 3);
    // The kind digit is not part of the name: entry "0A" gives the row the name "A".
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(std::string(store.m_Sites.m_arrName[i].GetString()), std::string(1, static_cast<char>('A' + i)));

    // Appending goes after the last entry.
    EXPECT_TRUE(store.AppendRecent(CSiteStore::LIST_LIVE, "0D"));
    EXPECT_STREQ(store.GetRecentEntry(CSiteStore::LIST_LIVE, 3), "0D");
}

TEST_F(SiteStoreTest, ListsAreChosenByNumber)
{
    CSiteStore store;
    // Only the numbers 1 and 4 stand for a list. Each other number, the ones between them
    // included, must give capacity 0, refuse the entry and read back as empty.
    const struct
    {
        int list;
        int capacity;
    } cases[] = {{1, 3000}, {4, 3000}, {0, 0}, {2, 0}, {3, 0}, {5, 0}, {-1, 0}};
    for (const auto& c : cases) {
        EXPECT_EQ(store.GetRecentCapacity(c.list), c.capacity) << c.list;
        EXPECT_EQ(store.AppendRecent(c.list, "entry") != FALSE, c.capacity > 0) << c.list;
        EXPECT_EQ(std::string(store.GetRecentEntry(c.list, 0).GetString()), c.capacity > 0 ? "entry" : "") << c.list;
        // Called for the unknown numbers too, where it must come back without harm.
        store.SaveRecentList(c.list);
    }
    // The indexes just outside the range, -1 and the capacity 3000 itself, give an empty text
    // instead of reaching beyond the list.
    EXPECT_STREQ(store.GetRecentEntry(1, -1), "");
    EXPECT_STREQ(store.GetRecentEntry(1, 3000), "");
    EXPECT_EQ(m_app.GetProfileString("MUser_Live", "1"), CString("entry"));
    EXPECT_EQ(m_app.GetProfileString("MUser_File", "1"), CString("entry"));
}

TEST_F(SiteStoreTest, SiteListFileRoundTripsByteForByte)
{
    CSiteStore store;
    // The first entry has no separators at all, and the name "Dock*++*East" holds something close
    // to one, so the file must carry the texts as they are and not depend on their fields.
    const std::vector<std::string> entries = {"0abcd", Site(0, "Gate", "127.0.0.2", "1-4", 3, "Main gate"),
                                              Site(1, "Dock*++*East", "127.0.0.3", "5", 65535)};
    Store(store, entries);
    ASSERT_TRUE(store.ExportSiteList(m_temp.PathOf("sites.xlp").c_str()));
    const std::string bytes = m_temp.ReadFile("sites.xlp");
    EXPECT_EQ(bytes, ExportBytes(kSiteFileMagic, entries));
    // "0abcd" has 5 characters and a NUL, hence length 6, and the first 20 bytes are 4 + 10 + 6.
    // The literal is split after \xBB because a hex escape would otherwise take the digits behind
    // it as its own.
    EXPECT_EQ(bytes.substr(0, 20), std::string("\xAE\xE7\xD0\xBB" "0000000006" "0abcd", 19) + std::string(1, '\0'));

    // With the profile wiped, the second store can get the entries from the file only.
    DeleteProfile();
    m_app.SetRegistryKey(kRegistryKey);
    CSiteStore other;
    ASSERT_TRUE(other.ImportSiteList(m_temp.PathOf("sites.xlp").c_str()));
    EXPECT_EQ(Entries(other.m_LiveList), entries);
    EXPECT_EQ(other.m_Sites.m_nCount, 3);
    // Importing also saves: the second entry is in the registry without a call to SaveRecentList.
    EXPECT_EQ(ReadText(HKEY_CURRENT_USER, kLivePath, "2"), entries[1]);
    ASSERT_TRUE(other.ExportSiteList(m_temp.PathOf("again.xlp").c_str()));
    EXPECT_EQ(m_temp.ReadFile("again.xlp"), bytes);
    EXPECT_TRUE(m_boxes.Boxes().empty());
}

// A list without entries still makes a valid file of just the 4 signature bytes. Importing it
// succeeds with no records and leaves the existing entry and its row alone.
TEST_F(SiteStoreTest, EmptyListExportsTheSignatureAndImportingItChangesNothing)
{
    CSiteStore store;
    ASSERT_TRUE(store.ExportSiteList(m_temp.PathOf("empty.xlp").c_str()));
    EXPECT_EQ(m_temp.ReadFile("empty.xlp"), std::string("\xAE\xE7\xD0\xBB", 4));
    Store(store, {"0A"});
    ASSERT_TRUE(store.ImportSiteList(m_temp.PathOf("empty.xlp").c_str()));
    EXPECT_EQ(Entries(store.m_LiveList), std::vector<std::string>{"0A"});
    EXPECT_EQ(store.m_Sites.m_nCount, 1);
}

TEST_F(SiteStoreTest, ADescriptionOf1024CharactersSurvivesExportAndImport)
{
    CSiteStore store;
    // The description alone has 1024 characters, so the whole entry is longer than that. The short
    // entry stored behind it would come out wrong if the long one were cut or misread.
    const std::string entry = Site(0, "Long", "127.0.0.9", "1", 1, std::string(1024, 'L'));
    ASSERT_GT(entry.size(), 1024u);
    Store(store, {entry, "0after"});
    ASSERT_TRUE(store.ExportSiteList(m_temp.PathOf("long.xlp").c_str()));
    DeleteProfile();
    m_app.SetRegistryKey(kRegistryKey);
    CSiteStore other;
    ASSERT_TRUE(other.ImportSiteList(m_temp.PathOf("long.xlp").c_str()));
    ASSERT_EQ(other.m_Sites.m_nCount, 2);
    EXPECT_EQ(std::string(other.m_Sites.m_arrDescription[0].GetString()), std::string(1024, 'L'));
    EXPECT_STREQ(other.m_Sites.m_arrName[1], "after");
}

// Of the 20 new entries only 9 fit: 2990 + 9 = 2999, so the last one taken is 0New8 at index 2998.
// The last of the 3000 slots stays empty, and the import still reports success although it left
// entries out.
TEST_F(SiteStoreTest, ImportStopsWhenTheListHolds2999Entries)
{
    CSiteStore store;
    for (int i = 0; i < 2990; ++i)
        ASSERT_TRUE(store.AppendRecent(CSiteStore::LIST_LIVE, ("0Site" + std::to_string(i)).c_str()));
    std::vector<std::string> imported;
    for (int i = 0; i < 20; ++i)
        imported.push_back("0New" + std::to_string(i));
    ASSERT_TRUE(m_temp.WriteFile("more.xlp", ExportBytes(kSiteFileMagic, imported)));

    ASSERT_TRUE(store.ImportSiteList(m_temp.PathOf("more.xlp").c_str()));
    EXPECT_EQ(store.m_LiveList.m_nCount, 2999);
    EXPECT_EQ(store.m_Sites.m_nCount, 2999);
    EXPECT_STREQ(store.GetRecentEntry(CSiteStore::LIST_LIVE, 2998), "0New8");
    EXPECT_TRUE(store.GetRecentEntry(CSiteStore::LIST_LIVE, 2999).IsEmpty());

    // A full list takes nothing more.
    ASSERT_TRUE(store.ImportSiteList(m_temp.PathOf("more.xlp").c_str()));
    EXPECT_EQ(store.m_LiveList.m_nCount, 2999);
    // Counts the stored values as well, so the limit is shown to hold in the registry and not only
    // in memory.
    EXPECT_EQ(ValueCount(HKEY_CURRENT_USER, kLivePath), 2999u);
}

// An import takes the hot keys from the sites already in the list: the old 5 becomes NO_HOT_KEY,
// while the imported site keeps its 6.
TEST_F(SiteStoreTest, ImportedEntriesKeepTheirHotKeysAndTheOldOnesLoseThem)
{
    CSiteStore store;
    Store(store, {Site(0, "Old", "127.0.0.2", "1", 5)});
    ASSERT_EQ(store.m_Sites.m_arrHotKey[0], 5u);
    // The file also holds an empty record. It must be skipped, which is why the table has 2 rows
    // afterwards and not 3.
    ASSERT_TRUE(m_temp.WriteFile("new.xlp", ExportBytes(kSiteFileMagic, {Site(0, "New", "127.0.0.2", "2", 6), ""})));
    ASSERT_TRUE(store.ImportSiteList(m_temp.PathOf("new.xlp").c_str()));
    ASSERT_EQ(store.m_Sites.m_nCount, 2);
    EXPECT_EQ(store.m_Sites.m_arrHotKey[0], static_cast<DWORD>(CSiteTable::NO_HOT_KEY));
    EXPECT_EQ(store.m_Sites.m_arrHotKey[1], 6u);
    // Serial numbers are not handed out twice.
    EXPECT_NE(store.m_Sites.m_arrSerial[0], 0u);
    EXPECT_NE(store.m_Sites.m_arrSerial[0], store.m_Sites.m_arrSerial[1]);
}

TEST_F(SiteStoreTest, OtherFilesAreRefusedAndFailuresReported)
{
    CSiteStore store;
    Store(store, {"0Kept"});
    // A complete file of another kind. It has to be turned away with the same message as the
    // three-byte file below, which is too short for a signature.
    const std::string xur = TestSupport::DataPath("Ostrevane/users/three-users.xur");
    EXPECT_FALSE(store.ImportSiteList(xur.c_str()));
    ASSERT_TRUE(m_temp.WriteFile("short.xlp", std::string("\xAE\xE7\xD0", 3)));
    EXPECT_FALSE(store.ImportSiteList(m_temp.PathOf("short.xlp").c_str()));
    EXPECT_FALSE(store.ImportSiteList(m_temp.PathOf("absent.xlp").c_str()));
    // The folder does not exist, so the export fails before any file is made.
    EXPECT_FALSE(store.ExportSiteList(m_temp.PathOf("no-folder\\sites.xlp").c_str()));
    EXPECT_EQ(Entries(store.m_LiveList), std::vector<std::string>{"0Kept"});

    const std::vector<TestSupport::ScriptedMessageBoxes::Box> boxes = m_boxes.Boxes();
    // One box for each refused call, in the order of the calls. The first two share the format
    // message, while the last two must name the file that could not be opened or written.
    ASSERT_EQ(boxes.size(), 4u);
    EXPECT_EQ(boxes[0].text, "This is not a valid XLP 1.0 file");
    EXPECT_EQ(boxes[1].text, "This is not a valid XLP 1.0 file");
    EXPECT_NE(boxes[2].text.find("absent.xlp"), std::string::npos) << boxes[2].text;
    EXPECT_NE(boxes[3].text.find("sites.xlp"), std::string::npos) << boxes[3].text;
    for (const auto& box : boxes) {
        EXPECT_EQ(box.type & MB_ICONMASK, static_cast<UINT>(MB_ICONHAND)) << box.text;
        EXPECT_EQ(box.caption, kAppName) << box.text;
    }
}

// ---- saving the list as a whole --------------------------------------------------------------

struct FailedSaveCase
{
    const char* name;
    int failingWrite;  // the n-th value write (1-based) fails
    bool newListKept;  // the new list was complete before the failure: the next read has it
};

// SiteStoreTest already derives from ::testing::Test, so only the parameter interface is added.
// TestWithParam would bring in a second Test base.
class SiteListSaveFailureTest : public SiteStoreTest, public ::testing::WithParamInterface<FailedSaveCase>
{
};

TEST_P(SiteListSaveFailureTest, AWriteFailingOnTheWayLeavesOneWholeListAndShowsOneError)
{
    const FailedSaveCase& c = GetParam();
    const std::vector<std::string> old = {Site(0, "Gate", "10.0.0.1", "1-4", 1), Site(0, "Yard", "10.0.0.2", "2", 2),
                                          Site(1, "Dock", "10.0.0.3", "3", 3)};
    CSiteStore store;
    Store(store, old);
    ASSERT_EQ(m_boxes.Count(), 0u);

    int nWrites = 0;
    // Counts each value write and fails just the chosen one; the others really reach the registry.
    // The counter and the case are captured by reference, so both must live as long as the store
    // uses the setter.
    store.m_LiveList.SetValueSetter([&](HKEY hKey, LPCTSTR pszName, LPCTSTR pszText) -> LONG {
        if (++nWrites == c.failingWrite)
            return ERROR_ACCESS_DENIED;
        return CRegistryListWriter::SetStringValue(hKey, pszName, pszText);
    });
    // Dropping "Yard" and adding three sites makes the list 3 - 1 + 3 = 5 entries long. The write
    // numbers in the cases below depend on that length.
    store.m_LiveList.Remove(1);
    for (const char* name : {"Roof", "Hall", "Lane"})
        ASSERT_TRUE(store.AppendRecent(CSiteStore::LIST_LIVE, Site(0, name, "10.0.1.1", "1", 5).c_str()));
    // Taken before the save as the expected new list, to be compared with what a fresh store reads
    // afterwards.
    const std::vector<std::string> now = Entries(store.m_LiveList);
    store.SaveRecentList(CSiteStore::LIST_LIVE);
    // The save must stop at the failing write: a further attempt would push the count beyond the
    // chosen number.
    EXPECT_EQ(nWrites, c.failingWrite);

    const std::vector<TestSupport::ScriptedMessageBoxes::Box> boxes = m_boxes.Boxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].type & MB_ICONMASK, static_cast<UINT>(MB_ICONHAND));
    EXPECT_NE(boxes[0].text.find("MUser_Live"), std::string::npos) << boxes[0].text;
    // Not checked when the new list is kept: the section is then partly rewritten, and only the
    // next read puts it right.
    if (!c.newListKept) {
        // The stored list is the old one, value for value, and nothing half-made is left.
        EXPECT_EQ(ValueCount(HKEY_CURRENT_USER, kLivePath), old.size());
        for (std::size_t i = 0; i < old.size(); ++i)
            EXPECT_EQ(ReadText(HKEY_CURRENT_USER, kLivePath, std::to_string(i + 1)), old[i]);
        EXPECT_FALSE(KeyExists(HKEY_CURRENT_USER, kLivePath + ".saving"));
    }

    // A second store reads what is really stored. The ".saving" key must be gone after this read
    // in each case, including the one where the failed save had to leave it as the only complete
    // copy.
    CSiteStore reread;
    reread.ReadLists();
    EXPECT_EQ(Entries(reread.m_LiveList), c.newListKept ? now : old);
    EXPECT_FALSE(KeyExists(HKEY_CURRENT_USER, kLivePath + ".saving"));
}

// With five entries, writes 1 to 5 store the new list beside the old one and write 6 marks it
// complete. A failure up to there keeps the old list. Write 7 begins the rewriting of the real
// section, so a failure at 8 leaves that half done while the complete copy can still supply the
// new list.
INSTANTIATE_TEST_SUITE_P(Writes, SiteListSaveFailureTest,
                         ::testing::Values(FailedSaveCase{"First", 1, false}, FailedSaveCase{"Halfway", 3, false},
                                           FailedSaveCase{"Last", 5, false}, FailedSaveCase{"CompleteMark", 6, false},
                                           FailedSaveCase{"RewriteAfterTheMark", 8, true}),
                         [](const ::testing::TestParamInfo<FailedSaveCase>& info) { return std::string(info.param.name); });

// The shorter list must not leave the former values 3 and 4 behind, or the next read would bring
// removed sites back.
TEST_F(SiteStoreTest, ASavedListReplacesTheOldOneExactly)
{
    CSiteStore store;
    Store(store, {"0A", "0B", "0C", "0D"});
    store.m_LiveList.Remove(0);
    store.m_LiveList.Remove(0);
    store.SaveRecentList(CSiteStore::LIST_LIVE);
    EXPECT_EQ(StoredValueNames(), (std::vector<std::string>{"1", "2"}));
    EXPECT_EQ(ReadText(HKEY_CURRENT_USER, kLivePath, "1"), "0C");
    EXPECT_EQ(ReadText(HKEY_CURRENT_USER, kLivePath, "2"), "0D");
    EXPECT_FALSE(KeyExists(HKEY_CURRENT_USER, kLivePath + ".saving"));
    EXPECT_EQ(m_boxes.Count(), 0u);
}

// What a crash at each step of a save leaves, and what the next start reads.
struct CrashCase
{
    // The members describe the registry as a crash left it, and read is what the next start must
    // make of it.
    const char* name;
    std::vector<std::string> section; // "MUser_Live"
    std::vector<std::string> saving;  // "MUser_Live.saving"
    bool complete;                    // ... marked complete
    std::vector<std::string> read;
};

class SiteListCrashTest : public SiteStoreTest, public ::testing::WithParamInterface<CrashCase>
{
};

TEST_P(SiteListCrashTest, TheNextReadFindsTheOldListOrTheNewOneAndNoLeftovers)
{
    const CrashCase& c = GetParam();
    // Builds the state by hand, one numbered value per entry starting at 1, instead of
    // interrupting a real save.
    for (std::size_t i = 0; i < c.section.size(); ++i)
        ASSERT_TRUE(m_app.WriteProfileString("MUser_Live", std::to_string(i + 1).c_str(), c.section[i].c_str()));
    for (std::size_t i = 0; i < c.saving.size(); ++i)
        ASSERT_TRUE(m_app.WriteProfileString("MUser_Live.saving", std::to_string(i + 1).c_str(), c.saving[i].c_str()));
    if (c.complete) {
        // The key comes back open, and the caller has to close it once the mark is written.
        HKEY hSaving = m_app.GetSectionKey("MUser_Live.saving");
        ASSERT_NE(hSaving, static_cast<HKEY>(NULL));
        // An empty value name addresses the key's default value, so the mark sits beside the
        // numbered entries without taking one of their names.
        ASSERT_EQ(CRegistryListWriter::SetStringValue(hSaving, "", CRegistryListWriter::kCompleteMark), ERROR_SUCCESS);
        ::RegCloseKey(hSaving);
    }
    CSiteStore store;
    store.ReadLists();
    EXPECT_EQ(Entries(store.m_LiveList), c.read);
    EXPECT_FALSE(KeyExists(HKEY_CURRENT_USER, kLivePath + ".saving"));
    // The number of values equals the number of entries, so neither the mark nor an old entry has
    // stayed in the section.
    EXPECT_EQ(ValueCount(HKEY_CURRENT_USER, kLivePath), c.read.size());
}

const std::vector<std::string> kOldList = {"0Old1", "0Old2"};
const std::vector<std::string> kNewList = {"0New1", "0New2", "0New3"};

// The mark decides, not the number of entries: all three new ones without it still give the old
// list. With the mark, a section that holds just 0New1 is completed to all three. In the last case
// both places agree and only the leftover key has to go.
INSTANTIATE_TEST_SUITE_P(
    Steps, SiteListCrashTest,
    ::testing::Values(CrashCase{"WhileTheNewListWasWritten", kOldList, {"0New1"}, false, kOldList},
                      CrashCase{"BeforeItWasMarkedComplete", kOldList, kNewList, false, kOldList},
                      CrashCase{"WhileTheListWasRewritten", {"0New1"}, kNewList, true, kNewList},
                      CrashCase{"BeforeTheNewKeyWasDeleted", kNewList, kNewList, true, kNewList}),
    [](const ::testing::TestParamInfo<CrashCase>& info) { return std::string(info.param.name); });

TEST_F(SiteStoreTest, LookupsOnAnotherThreadSeeOnlyWholeTables)
{
    CSiteStore store;
    std::vector<std::string> sites;
    for (int i = 0; i < 10; ++i)
        sites.push_back(Site(0, "Cam" + std::to_string(i), "127.0.0.5", "1-16", 0));
    Store(store, sites);
    CString whole;
    store.GetSiteNames(whole, "127.0.0.5", 7);
    // All ten sites share the address and cover channels 1 to 16, so channel 7 finds each of them.
    // This text is the measure for the lookups in the thread.
    ASSERT_EQ(std::string(whole.GetString()), "Cam0,Cam1,Cam2,Cam3,Cam4,Cam5,Cam6,Cam7,Cam8,Cam9");
    ASSERT_TRUE(m_temp.WriteFile("same.xlp", ExportBytes(kSiteFileMagic, sites)));

    std::promise<void> started;
    std::future<void> startedFuture = started.get_future();
    std::atomic<bool> done{false};
    std::atomic<int> lookups{0};
    std::atomic<int> partial{0};
    std::thread lookup([&] {
        CString names;
        CStringArray found;
        for (;;) {
            // One more after the imports end, so every lookup races a rebuild or follows one.
            const bool last = done.load();
            // Each import adds the same ten sites again, yet the names must still equal the first
            // answer. Any difference counts as a look at a half-built table.
            store.GetSiteNames(names, "127.0.0.5", 7);
            if (names != whole)
                ++partial;
            found.RemoveAll();
            // Here each row counts, so whole tables give 10, 20, 30 and so on. A count such as 15,
            // or none at all, means the lookup ran in the middle of a rebuild.
            store.FindSites(found, "127.0.0.5", 3);
            if (found.GetSize() % 10 != 0 || found.GetSize() == 0)
                ++partial;
            // Only the first round may set the promise, since a second set_value would throw.
            if (++lookups == 1)
                started.set_value();
            if (last)
                break;
        }
    });
    // Bounded: the imports must not all run before the first lookup.
    EXPECT_EQ(startedFuture.wait_for(std::chrono::seconds(30)), std::future_status::ready);
    const int imports = 20;
    // A failed import is noted with EXPECT and the test goes on: returning here would destroy a
    // thread that is still joinable, and that ends the process.
    for (int i = 0; i < imports; ++i)
        EXPECT_TRUE(store.ImportSiteList(m_temp.PathOf("same.xlp").c_str()));
    done = true;
    lookup.join();

    // The first ten rows and 20 imports of ten rows each make 210, so no import was lost while the
    // lookups ran.
    EXPECT_EQ(store.m_Sites.m_nCount, 10 * (imports + 1));
    // One lookup comes before the imports and at least one after done is set, so fewer than two
    // would mean that the race was never tried.
    EXPECT_GE(lookups.load(), 2);
    EXPECT_EQ(partial.load(), 0);
}

} // namespace
