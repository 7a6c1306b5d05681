// The application object's start-up steps in-process, where their state matters: the old
// connection list carried over under another program name (and left alone under
// "Ostrevane"), the skin bitmaps and the image set with the logo files of the start folder,
// the window title from the machine-wide "Title" key, the single-instance mapping, the
// window closed by /W, and the log folder beside the program.

#include "AfxGlobals.h"
#include "AppImageSet.h"
#include "AppTestSupport.h"
#include "CDib.h"
#include "CFont.h"
#include "CPellisarApp.h"
#include "CView.h"
#include "ResourceIds.h"
#include "ResourceLibrary.h"
#include "ScriptedMessageBoxes.h"
#include "StoreTestSupport.h"
#include "TempFolder.h"
#include "TestBitmapFile.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

using namespace StoreTestSupport;
using AppTestFiles::BitmapFile;

namespace {

// The list as stored under the old program name, in HKEY_CURRENT_USER. The migration takes entries
// out of it.
const char kOldListPath[] = "Software\\Brellvik\\Ostrevane\\MUser_Live";
// Neighbour of the old list. The tests put a value here to show that the migration leaves it
// alone.
const char kOldOptionsPath[] = "Software\\Brellvik\\Ostrevane\\Options";

// The view class the application is given; these tests never make a frame.
class StartupTestView : public CView
{
    DECLARE_DYNCREATE(StartupTestView)

public:
    // OnDraw is pure virtual in CView. Without this empty body the class could not be
    // instantiated, as DECLARE_DYNCREATE requires.
    void OnDraw(CDC* pDC) override { (void)pDC; }
};

IMPLEMENT_DYNCREATE(StartupTestView, CView)

std::string ProgramName()
{
    const std::string path = ProgramKeyPath();
    // Takes what follows the last backslash. Without any backslash npos + 1 wraps to 0 and the
    // whole path is returned.
    return path.substr(path.find_last_of('\\') + 1);
}

// Removes the settings under the old name and under the name of the test program. It runs before
// and after each test of the fixture, so an aborted earlier run leaves nothing that could change a
// result. A missing parent key simply means that there is nothing to delete there.
void DeleteProfiles()
{
    HKEY hBrellvik = NULL;
    if (::RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\Brellvik", 0, KEY_ALL_ACCESS, &hBrellvik) == ERROR_SUCCESS) {
        ::RegDeleteTreeA(hBrellvik, "Ostrevane");
        ::RegDeleteTreeA(hBrellvik, ProgramName().c_str());
        ::RegCloseKey(hBrellvik);
    }
    DeleteProgramKeys();
}

// Stores the entries as the values "1", "2" and so on, counting from one while the vector counts
// from zero. The stored size includes the terminating zero, as REG_SZ data requires. A failed
// ASSERT leaves this helper only, not the calling test.
void WriteOldList(const std::vector<std::string>& entries)
{
    HKEY hKey = NULL;
    ASSERT_EQ(ERROR_SUCCESS, ::RegCreateKeyExA(HKEY_CURRENT_USER, kOldListPath, 0, NULL, 0, KEY_WRITE, NULL, &hKey,
                                               NULL));
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const std::string name = std::to_string(i + 1);
        ::RegSetValueExA(hKey, name.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(entries[i].c_str()),
                         static_cast<DWORD>(entries[i].size() + 1));
    }
    ::RegCloseKey(hKey);
}

void WriteOldOption(const char* pszName, const char* pszText)
{
    HKEY hKey = NULL;
    ASSERT_EQ(ERROR_SUCCESS, ::RegCreateKeyExA(HKEY_CURRENT_USER, kOldOptionsPath, 0, NULL, 0, KEY_WRITE, NULL, &hKey,
                                               NULL));
    ::RegSetValueExA(hKey, pszName, 0, REG_SZ, reinterpret_cast<const BYTE*>(pszText),
                     static_cast<DWORD>(std::strlen(pszText) + 1));
    ::RegCloseKey(hKey);
}

// A stored site entry of the connection list: kind, name, address, channels, user, password.
std::string SiteEntry(const std::string& name)
{
    // The fields are joined by "*+*", with the kind digit directly in front of the name: "Mine"
    // begins "0Mine*+*". Address and password are encoded, the rest is plain text. The tests call
    // this again to build the expected value, so the same name must give the same string each
    // time.
    return "0" + name + "*+*" + std::string(CEncryption().Encode("127.0.0.5").GetString()) + "*+*1,2*+*user*+*" +
           std::string(CEncryption().Encode("pw").GetString()) + "*+*0";
}

// Copies the entries in list order, so that a test can compare the whole list at once and a
// failure prints all of it.
std::vector<std::string> ListEntries(const CMRUListEx& list)
{
    std::vector<std::string> entries;
    for (int i = 0; i < list.m_nCount; ++i)
        entries.push_back(list[i].GetString());
    return entries;
}

// The names in row order. Comparing them with the list shows whether the table rows match the list
// positions.
std::vector<std::string> TableNames(const CSiteTable& table)
{
    std::vector<std::string> names;
    for (int i = 0; i < table.m_nCount; ++i)
        names.push_back(table.m_arrName[i].GetString());
    return names;
}


// Gives each test a fresh application object that works on an emptied profile and an empty
// temporary start folder. Message boxes are recorded and can be counted by the tests. The steps of
// start-up are called one by one by the tests, so each test must bring about the state that its
// step expects.
class AppStartupTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The string and image resources come from this library, so without it the tests could not
        // say anything useful.
        ASSERT_NE(static_cast<HINSTANCE>(NULL), m_library.Handle());
        DeleteProfiles();
        // Makes the profile calls go to the registry below this company key, which is the branch
        // that DeleteProfiles clears.
        m_app.SetRegistryKey("Brellvik");
        // The logo files are looked for in the start folder. Pointing it at the temporary folder
        // lets a test decide which of them exist.
        m_app.m_strStartDir = m_temp.Path().c_str();
    }
    void TearDown() override { DeleteProfiles(); }

    // The order of the members counts. They are destroyed from the last to the first, so the
    // application goes while the library, the recorded boxes and the folder still exist, and the
    // name is restored at the very end.
    AppTestSupport::AppNameRestorer m_restoreName;
    TestSupport::ResourceLibrary m_library;
    TestSupport::ScriptedMessageBoxes m_boxes;
    FileTestSupport::TempFolder m_temp;
    CPellisarApp m_app{RUNTIME_CLASS(StartupTestView)};
};

// ---- the old connection list ----------------------------------------------------------------

TEST_F(AppStartupTest, OldListFollowsInReverseOrderIsInTheTableAtOnceAndTheOldListGoes)
{
    m_app.m_LiveList.Append(SiteEntry("Mine").c_str());
    // Stored first, since ReadLists below fills the list from the registry.
    m_app.m_LiveList.WriteList();
    WriteOldList({SiteEntry("Old1"), SiteEntry("Old2"), SiteEntry("Old3")});
    WriteOldOption("BufTime", "500");

    m_app.ReadLists();
    m_app.MigrateConnectionList();
    // Loaded after the migration, so that the table rows line up with the joined list.
    m_app.LoadSites(0, FALSE);

    // The list's own entry keeps its first place. The old ones follow from the last to the first,
    // so Old3 comes directly after Mine.
    EXPECT_EQ((std::vector<std::string>{SiteEntry("Mine"), SiteEntry("Old3"), SiteEntry("Old2"), SiteEntry("Old1")}),
              ListEntries(m_app.m_LiveList));
    EXPECT_EQ((std::vector<std::string>{"Mine", "Old3", "Old2", "Old1"}), TableNames(m_app.m_Sites))
        << "edits and deletions of this run act on the right rows";
    EXPECT_FALSE(KeyExists(HKEY_CURRENT_USER, kOldListPath));
    EXPECT_EQ("500", ReadText(HKEY_CURRENT_USER, kOldOptionsPath, "BufTime")) << "the old options stay";
    // Stored names count from one, so the fourth entry, Old1, is found under "4".
    EXPECT_EQ(SiteEntry("Old1"), ReadText(HKEY_CURRENT_USER, "Software\\Brellvik\\" + ProgramName() + "\\MUser_Live", "4"))
        << "the joined list is stored";
}

struct MigrationCase
{
    const char* name;
    std::vector<std::size_t> lengths; // of the old entries
    bool failingSave;
};

class AppMigrationTest : public AppStartupTest, public ::testing::WithParamInterface<MigrationCase>
{
};

// An old entry of the given length (at least a site's six fields).
std::string OldEntryOfLength(int n, std::size_t length)
{
    // The additional "x" field makes the entry longer than a plain site entry, so the test also
    // shows that unknown trailing fields are carried along.
    std::string entry = SiteEntry("Old" + std::to_string(n)) + "*+*x*+*";
    // Only lengthens. An entry that is already longer than asked for stays as it is. The filler
    // depends on the number, 'b' for entry 1 and 'c' for entry 2, so pieces of two mixed-up
    // entries would be noticed.
    if (entry.size() < length)
        entry.append(length - entry.size(), static_cast<char>('a' + n % 26));
    return entry;
}

TEST_P(AppMigrationTest, EveryOldEntryIsCarriedWholeAndOnlyTheCarriedListGoes)
{
    const MigrationCase& c = GetParam();
    std::vector<std::string> old;
    for (std::size_t i = 0; i < c.lengths.size(); ++i)
        old.push_back(OldEntryOfLength(static_cast<int>(i + 1), c.lengths[i]));
    WriteOldList(old);
    WriteOldOption("BufTime", "500");
    m_app.m_LiveList.Append(SiteEntry("Mine").c_str());
    // Puts "Mine" into the registry before the migration, so the stored list starts with exactly
    // one value.
    ASSERT_TRUE(m_app.m_LiveList.Save());
    if (c.failingSave) {
        int nWrites = 0;
        m_app.m_LiveList.SetValueSetter([&](HKEY hKey, LPCTSTR pszName, LPCTSTR pszText) -> LONG {
            return ++nWrites == 2 ? ERROR_ACCESS_DENIED : CRegistryListWriter::SetStringValue(hKey, pszName, pszText);
        });
    }

    m_app.MigrateConnectionList();

    // Built from the running program's name, as the application stores its list under that name
    // and not under the old one.
    const std::string newListPath = "Software\\Brellvik\\" + ProgramName() + "\\MUser_Live";
    EXPECT_EQ("500", ReadText(HKEY_CURRENT_USER, kOldOptionsPath, "BufTime")) << "the old options always stay";
    if (c.failingSave) {
        // The old list stays whole for the next start, the list in use as stored before.
        for (std::size_t i = 0; i < old.size(); ++i)
            EXPECT_EQ(old[i], ReadText(HKEY_CURRENT_USER, kOldListPath, std::to_string(i + 1))) << i;
        EXPECT_EQ(1u, ValueCount(HKEY_CURRENT_USER, newListPath));
        ASSERT_EQ(1u, m_boxes.Count());
        // The type also carries the button flags. The mask leaves just the icon bits for the
        // comparison.
        EXPECT_EQ(static_cast<UINT>(MB_ICONHAND), m_boxes.Boxes()[0].type & MB_ICONMASK);
        return;
    }
    EXPECT_FALSE(KeyExists(HKEY_CURRENT_USER, kOldListPath));
    std::vector<std::string> expected = {SiteEntry("Mine")};
    // The reverse iterators give the expected order: old entries 1, 2, 3 follow "Mine" as 3, 2, 1.
    expected.insert(expected.end(), old.rbegin(), old.rend());
    EXPECT_EQ(expected, ListEntries(m_app.m_LiveList));
    // Checks the registry as well as the list in memory, since an entry could be whole in one and
    // cut short in the other.
    for (std::size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(expected[i], ReadText(HKEY_CURRENT_USER, newListPath, std::to_string(i + 1))) << i;
    EXPECT_EQ(0u, m_boxes.Count());
}

// The lengths 1023 and 1024 lie on both sides of a 1024-byte buffer: with the terminating zero the
// first just fits and the second is one byte too long. The 2000 is far beyond it, and the short
// entries around it show that a long one does not disturb its neighbours. The last argument turns
// the case name into the test name.
INSTANTIATE_TEST_SUITE_P(
    Lists, AppMigrationTest,
    ::testing::Values(MigrationCase{"ShortEntries", {60, 70, 80}, false},
                      MigrationCase{"AnEntryOf2000BytesAmongOthers", {60, 2000, 1023, 1024, 80}, false},
                      MigrationCase{"AFailingWrite", {60, 2000, 80}, true}),
    [](const ::testing::TestParamInfo<MigrationCase>& info) { return std::string(info.param.name); });

TEST_F(AppStartupTest, UnderTheOldNameNothingMoves)
{
    WriteOldList({SiteEntry("Old1")});
    // Both spellings must count as the old name, so the comparison has to ignore case. The
    // registry does not tell upper and lower case apart in key names either.
    for (const char* name : {"Ostrevane", "OSTREVANE"}) {
        m_app.SetAppName(name);
        m_app.ReadLists();
        m_app.MigrateConnectionList();
        EXPECT_EQ(0, m_app.m_LiveList.m_nCount) << name;
        // The old entry must still be there after each pass, or the second spelling would be
        // tested against an empty key.
        EXPECT_EQ(SiteEntry("Old1"), ReadText(HKEY_CURRENT_USER, kOldListPath, "1")) << name;
    }
}

TEST_F(AppStartupTest, OldListStopsAtTheListsCapacity)
{
    // Leaves exactly two free places for three old entries. Taken from the end, Old3 and Old2 fill
    // them and Old1 finds no room.
    for (int i = 0; i < CSiteStore::LIST_CAPACITY - 2; ++i)
        m_app.m_LiveList.Append(("0Site" + std::to_string(i)).c_str());
    WriteOldList({SiteEntry("Old1"), SiteEntry("Old2"), SiteEntry("Old3")});

    m_app.MigrateConnectionList();

    // Fatal on purpose: the two lines below index the last places and need a full list.
    ASSERT_EQ(CSiteStore::LIST_CAPACITY, m_app.m_LiveList.m_nCount);
    EXPECT_EQ(SiteEntry("Old3"), std::string(m_app.m_LiveList[CSiteStore::LIST_CAPACITY - 2].GetString()));
    EXPECT_EQ(SiteEntry("Old2"), std::string(m_app.m_LiveList[CSiteStore::LIST_CAPACITY - 1].GetString()));    // What did not fit stays in the old list, readable from "1" on; what was carried left it.
    EXPECT_EQ(SiteEntry("Old1"), ReadText(HKEY_CURRENT_USER, kOldListPath, "1"));
    EXPECT_EQ(1u, ValueCount(HKEY_CURRENT_USER, kOldListPath));
}

// ---- images ------------------------------------------------------------------------------------

BITMAP BitmapOf(const CBitmap& bitmap)
{
    // Starts zeroed, so a bitmap that cannot be read reports a size of 0 by 0 and fails the
    // comparison.
    BITMAP info = {};
    bitmap.GetBitmap(&info);
    return info;
}

TEST_F(AppStartupTest, ImagesComeFromTheLibraryWithoutFilesInTheStartFolder)
{
    ASSERT_TRUE(m_app.LoadImages());
    // Missing logo files are the normal case and must not bring up a message.
    EXPECT_EQ(0u, m_boxes.Count());

    // The three sizes differ, so a skin loaded into the wrong place is noticed.
    const int sizes[3][2] = {{1024, 768}, {337, 309}, {632, 204}};
    for (int i = 0; i < 3; ++i) {
        const BITMAP info = BitmapOf(m_app.m_bmpPanelBack[i]);
        EXPECT_EQ(sizes[i][0], info.bmWidth) << "panel skin " << i;
        EXPECT_EQ(sizes[i][1], info.bmHeight) << "panel skin " << i;
    }
    const AppImageSet* pImages = m_app.m_pImages;
    ASSERT_NE(static_cast<const AppImageSet*>(NULL), pImages);
    // Fatal checks like this one come before the pointer is used, so a missing image ends the test
    // instead of crashing it.
    ASSERT_NE(static_cast<CDib*>(NULL), pImages->pChannelLogo);
    EXPECT_EQ(320, pImages->pChannelLogo->GetWidth());
    EXPECT_EQ(240, pImages->pChannelLogo->GetHeight());
    ASSERT_NE(static_cast<CDib*>(NULL), pImages->pPrintHeader);
    EXPECT_EQ(640, pImages->pPrintHeader->GetWidth());
    ASSERT_NE(static_cast<CDib*>(NULL), pImages->pPrintFooter);
    EXPECT_EQ(640, pImages->pPrintFooter->GetWidth());
    ASSERT_NE(static_cast<CDib*>(NULL), pImages->pPrintStamp);
    EXPECT_TRUE(pImages->pPrintStamp->IsLoaded());
    // Start-up leaves this pointer empty.
    EXPECT_EQ(static_cast<CDib*>(NULL), pImages->pSecondImage);
    EXPECT_EQ(0u, pImages->nZoomMode);
    EXPECT_NE(static_cast<HCURSOR>(NULL), pImages->hZoomCursor);
    EXPECT_NE(static_cast<HCURSOR>(NULL), pImages->hNormalCursor);

    LOGFONTA font = {};
    ASSERT_NE(static_cast<CFont*>(NULL), pImages->pCaptionFont);
    ::GetObjectA(pImages->pCaptionFont->GetSafeHandle(), sizeof font, &font);
    // The profile was cleared in SetUp, so the default size 11 applies and the height is 11 + 1 =
    // 12. A positive lfHeight is the height of the character cell.
    EXPECT_EQ(12, font.lfHeight) << "\"FontSize\" 11, plus one";
    CString face;
    // The expected face is read from the string table and not written out here, so the test holds
    // whatever face the resource names.
    face.LoadString(IDS_CAPTION_FONT_FACE);
    EXPECT_STREQ(face.GetString(), font.lfFaceName);
    ASSERT_NE(static_cast<CFont*>(NULL), pImages->pIndicatorFont);
    ::GetObjectA(pImages->pIndicatorFont->GetSafeHandle(), sizeof font, &font);
    EXPECT_EQ(15, font.lfHeight);

    // The order must follow the indexes of strTexts: the title is text 0, the site label text 4.
    const UINT texts[5] = {IDS_PRINT_TITLE, IDS_PRINT_DATE_LABEL, IDS_PRINT_TIME_LABEL, IDS_PRINT_CHANNEL_LABEL,
                           IDS_PRINT_SITE_LABEL};
    for (int i = 0; i < 5; ++i) {
        CString text;
        text.LoadString(texts[i]);
        // Without this a missing string would go unnoticed, since two empty texts compare as
        // equal.
        EXPECT_FALSE(text.IsEmpty());
        EXPECT_STREQ(text.GetString(), pImages->strTexts[i].GetString()) << "text " << i;
    }
}

TEST_F(AppStartupTest, SkinsMissingFromTheLibraryLeaveThePanelsWithoutABackground)
{
    // A resource module without any of the images: the program's own.
    HINSTANCE hLibrary = AfxGetResourceHandle();
    // The resource handle is shared by the whole process. It is put back directly after the call
    // and before any check, so a failing check cannot leave the wrong module in place for later
    // tests.
    AfxSetResourceHandle(::GetModuleHandleA(NULL));
    const BOOL bLoaded = m_app.LoadImages();
    AfxSetResourceHandle(hLibrary);

    EXPECT_TRUE(bLoaded) << "start-up goes on";
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(static_cast<HGDIOBJ>(NULL), m_app.m_bmpPanelBack[i].GetSafeHandle()) << "panel skin " << i;
    // The image set has to exist even when its images do not, because other code reads its
    // pointers.
    ASSERT_NE(static_cast<AppImageSet*>(NULL), m_app.m_pImages);
}

TEST_F(AppStartupTest, FontSizeSettingSetsTheCaptionFont)
{
    // Must be written before LoadImages, which reads the setting while it creates the font. The
    // expected height is again one more: 20 gives 21.
    m_app.WriteProfileInt("Options", "FontSize", 20);
    ASSERT_TRUE(m_app.LoadImages());
    LOGFONTA font = {};
    ::GetObjectA(m_app.m_pImages->pCaptionFont->GetSafeHandle(), sizeof font, &font);
    EXPECT_EQ(21, font.lfHeight);
}

TEST_F(AppStartupTest, LogoFilesOfTheRightSizeAreTaken)
{
    // The accepted shapes differ. The channel logo is exactly 320 by 240 with 24 bits, while
    // header and footer need the width 640 but may have various heights, and the footer here has 8
    // bits.
    ASSERT_TRUE(m_temp.WriteFile("VorrelLogo.bmp", BitmapFile(320, 240, 24)));
    ASSERT_TRUE(m_temp.WriteFile("VorrelHeader.bmp", BitmapFile(640, 50, 24)));
    ASSERT_TRUE(m_temp.WriteFile("VorrelFooter.bmp", BitmapFile(640, 30, 8)));

    ASSERT_TRUE(m_app.LoadImages());

    EXPECT_EQ(0u, m_boxes.Count());
    // An image read from a file remembers its path. For one from the library the name is empty,
    // which WrongLogoFile uses to tell the two apart.
    EXPECT_STREQ(m_temp.PathOf("VorrelLogo.bmp").c_str(), m_app.m_pImages->pChannelLogo->GetFileName().GetString());
    EXPECT_EQ(50, m_app.m_pImages->pPrintHeader->GetHeight());
    EXPECT_EQ(30, m_app.m_pImages->pPrintFooter->GetHeight());
}

// One file that must be refused: its name, its dimensions and depth, and the exact text of the
// message that follows.
struct WrongLogo
{
    const char* file;
    int width;
    int height;
    int bits;
    const char* message;
};

class WrongLogoFile : public AppStartupTest, public ::testing::WithParamInterface<WrongLogo>
{
};

TEST_P(WrongLogoFile, SaysSoAndTheBuiltInImageIsUsed)
{
    const WrongLogo& logo = GetParam();
    ASSERT_TRUE(m_temp.WriteFile(logo.file, BitmapFile(logo.width, logo.height, logo.bits)));

    ASSERT_TRUE(m_app.LoadImages()) << "start-up goes on";

    // One box for the one bad file. The two other logo files are missing, which brings up no
    // message.
    ASSERT_EQ(1u, m_boxes.Count());
    EXPECT_EQ(logo.message, m_boxes.Boxes()[0].text);
    EXPECT_EQ(static_cast<UINT>(MB_ICONHAND), m_boxes.Boxes()[0].type & MB_ICONMASK);
    const AppImageSet* pImages = m_app.m_pImages;
    // Looks at all three images, as a refused file must not affect the other two either.
    for (const CDib* pDib : {pImages->pChannelLogo, pImages->pPrintHeader, pImages->pPrintFooter}) {
        ASSERT_NE(static_cast<const CDib*>(NULL), pDib);
        EXPECT_TRUE(pDib->IsLoaded());
        EXPECT_TRUE(pDib->GetFileName().IsEmpty()) << "the library's image, not " << pDib->GetFileName().GetString();
    }
}

// Compared word for word, so a change of the program's wording has to be repeated here.
const char kLogoMessage[] = "Channel Logo should be 24 bit and 320 * 240 image.";
const char kPrintMessage[] = "Print Logo should be 640 width image.";

// Each channel logo case breaks one condition alone: the depth of 8 bits, the width of 352 or the
// height of 288. For the print images the width is wrong, once by half and once by a single pixel,
// since 641 must be refused as well.
INSTANTIATE_TEST_SUITE_P(Files, WrongLogoFile,
                         ::testing::Values(WrongLogo{"VorrelLogo.bmp", 320, 240, 8, kLogoMessage},
                                           WrongLogo{"VorrelLogo.bmp", 352, 240, 24, kLogoMessage},
                                           WrongLogo{"VorrelLogo.bmp", 320, 288, 24, kLogoMessage},
                                           WrongLogo{"VorrelHeader.bmp", 320, 40, 24, kPrintMessage},
                                           WrongLogo{"VorrelFooter.bmp", 641, 40, 24, kPrintMessage}));

// ---- title, single instance, /W ------------------------------------------------------------------

TEST_F(AppStartupTest, WindowTitleFromTheTitleKey)
{
    const std::string key = ProgramKeyPath() + "\\Title";
    const char* before = m_app.m_pszAppName;
    // A copy of the characters, because LoadWindowTitle may replace the string that the pointer
    // refers to.
    const std::string name = before;

    m_app.LoadWindowTitle();
    EXPECT_EQ(name, m_app.m_pszAppName) << "no key: unchanged";

    HKEY hKey = NULL;
    ASSERT_EQ(ERROR_SUCCESS, ::RegCreateKeyExA(HKEY_LOCAL_MACHINE, key.c_str(), 0, NULL, 0, KEY_WRITE, NULL, &hKey, NULL));
    // The second of three states: the key exists but has no value yet. That is not the same as a
    // missing key, which leaves the name as it was.
    m_app.LoadWindowTitle();
    EXPECT_STREQ("", m_app.m_pszAppName) << "a key without the value: an empty title";

    ::RegSetValueExA(hKey, "Title", 0, REG_SZ, reinterpret_cast<const BYTE*>("Night Desk"), 11);
    ::RegCloseKey(hKey);
    // The value was stored with 11 bytes, ten characters and the terminating zero.
    m_app.LoadWindowTitle();
    EXPECT_STREQ("Night Desk", m_app.m_pszAppName);
    EXPECT_STREQ("Night Desk", AfxGetAppName());
}

TEST_F(AppStartupTest, MappingTakenElsewhereEndsStartUpSilently)
{
    // Plays the part of another running instance by creating the mapping under the same name. The
    // mapping is backed by the paging file, so no file on disk is involved.
    HANDLE hOther = ::CreateFileMappingA(INVALID_HANDLE_VALUE, NULL, PAGE_READONLY, 0, 32, "OstrevaneMap");
    ASSERT_NE(static_cast<HANDLE>(NULL), hOther);
    EXPECT_FALSE(m_app.CheckSingleInstance());
    // The refused call must not keep a handle. A named object lives until its last handle is
    // closed, so a leftover one would hold the name and make the second attempt below fail.
    EXPECT_EQ(static_cast<HANDLE>(NULL), m_app.m_hMapping);
    ::CloseHandle(hOther);

    // With the other handle closed the name is free again. This time the handle is kept, since
    // holding it is what marks the instance as running.
    EXPECT_TRUE(m_app.CheckSingleInstance());
    EXPECT_NE(static_cast<HANDLE>(NULL), m_app.m_hMapping);
    EXPECT_EQ(0u, m_boxes.Count());
}

// Marks the window with a property when WM_CLOSE arrives and does not pass the message on. The
// default handling would destroy the window, and with it the property that the test wants to read.
// The test has to remove the property before it destroys the window.
LRESULT CALLBACK CountClose(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_CLOSE) {
        ::SetPropA(hWnd, "closed", reinterpret_cast<HANDLE>(1));
        return 0;
    }
    return ::DefWindowProcA(hWnd, message, wParam, lParam);
}

TEST_F(AppStartupTest, NamedWindowIsClosedButNeverOurOwnFrame)
{
    WNDCLASSA wc = {};
    wc.lpfnWndProc = &CountClose;
    wc.hInstance = ::GetModuleHandleA(NULL);
    wc.lpszClassName = "AppStartupTestTarget";
    ::RegisterClassA(&wc);
    // The process id makes the title unique, so a second test run on the same desktop is not hit
    // by mistake.
    const std::string title = "Close me " + std::to_string(::GetCurrentProcessId());
    HWND hTarget = ::CreateWindowExA(0, wc.lpszClassName, title.c_str(), WS_POPUP, 0, 0, 10, 10, NULL, NULL,
                                     wc.hInstance, NULL);
    const std::string frameTitle = "Our frame " + std::to_string(::GetCurrentProcessId());
    HWND hOwn = ::CreateWindowExA(0, wc.lpszClassName, frameTitle.c_str(), WS_POPUP, 0, 0, 10, 10, NULL, NULL,
                                  wc.hInstance, NULL);
    CWnd frame;
    // The CWnd only borrows the window here. The Detach at the end gives it back before the object
    // goes, and the test destroys the window itself.
    frame.Attach(hOwn);
    // This is how the application knows which window is its own frame.
    m_app.m_pMainWnd = &frame;

    m_app.CloseNamedWindow(); // no /W
    // Contains the target's whole title but is not equal to it, so a search for a part of the
    // title would wrongly find the target or be confused by it.
    m_app.m_cmdInfo.m_strCloseWindowTitle = ("Nobody " + title).c_str();
    m_app.CloseNamedWindow();
    // One check for both calls above: neither the empty title nor the unknown one may have closed
    // the target.
    EXPECT_EQ(static_cast<HANDLE>(NULL), ::GetPropA(hTarget, "closed"));

    m_app.m_cmdInfo.m_strCloseWindowTitle = title.c_str();
    m_app.CloseNamedWindow();
    // The test runs no message loop of its own, so WM_CLOSE must have been delivered by the time
    // CloseNamedWindow returns.
    EXPECT_NE(static_cast<HANDLE>(NULL), ::GetPropA(hTarget, "closed"));

    // The title matches a real window this time, so it is the comparison with the main window that
    // has to hold the message back.
    m_app.m_cmdInfo.m_strCloseWindowTitle = frameTitle.c_str();
    m_app.CloseNamedWindow();
    EXPECT_EQ(static_cast<HANDLE>(NULL), ::GetPropA(hOwn, "closed"));

    // Cleared before frame goes out of scope, because the application object outlives this local.
    m_app.m_pMainWnd = NULL;
    frame.Detach();
    ::RemovePropA(hTarget, "closed");
    ::DestroyWindow(hTarget);
    ::DestroyWindow(hOwn);
}

} // namespace
