// The two-way audio button and the program starter: a recording starter for the choices, and
// the real starter with the start recorder placed in a folder whose name holds blanks.

#include "CProgramStarter.h"
#include "CTwoWayAudioStarter.h"
#include "ScriptedMessageBoxes.h"
#include "StartRecorder.h"
#include "TempFolder.h"
#include "ViewHandlerFakes.h"

#include <gtest/gtest.h>

#include <winsock2.h>

#include <string>

using namespace ViewTests;

namespace
{
// Pane 2 is selected and connected before each test, and the program folder exists but holds no
// program. A test that needs the two-way program there places it itself.
class TwoWayAudio : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Options left by a run that broke off would otherwise change which program is chosen;
        // TearDown clears them again for the next test.
        DeleteOwnKey("ViewTwoWay");
        ASSERT_TRUE(m_folder.IsValid());
        m_strSpaced = m_folder.PathOf("with blank");
        ASSERT_TRUE(::CreateDirectoryA(m_strSpaced.c_str(), NULL));
        m_view.m_nSelected = 2;
        m_sites[2].bConnected = TRUE;
        m_sites[2].strAddress = "127.0.0.2";
        m_starter.SetProgramFolder(m_strSpaced.c_str());
        // Answers from a fixed table of one name, so the tests using this starter need no name
        // lookup on the network.
        m_starter.SetResolver([](const CString& strHost) { return strHost == "dvr.local" ? CString("127.0.0.9") : strHost; });
    }
    void TearDown() override { DeleteOwnKey("ViewTwoWay"); }

    void PlaceEmptyFile(const std::string& strPath)
    {
        const HANDLE hFile = ::CreateFileA(strPath.c_str(), GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, 0, NULL);
        // A fatal assertion leaves this helper only, not the test that called it; the test goes on
        // and is marked as failed.
        ASSERT_NE(INVALID_HANDLE_VALUE, hFile);
        ::CloseHandle(hFile);
    }

    TestSupport::ScriptedMessageBoxes m_boxes;
    FileTestSupport::TempFolder m_folder;
    std::string m_strSpaced;
    FakeViewHost m_view;
    FakeSites m_sites;
    TestViewApplication m_app{"ViewTwoWay"};
    RecordingStarter m_recording;
    // The starter is built from the members above it, so it must stay declared after them.
    CTwoWayAudioStarter m_starter{m_view, m_sites, m_app, m_recording};
};

// An empty file is enough, because the recording starter never runs it. The host name shows that
// the resolved address, not the stored one, reaches the command line. The folder is passed as
// empty for this program.
TEST_F(TwoWayAudio, ProgramBesideUsStartsForTheActivePaneWithItsDottedAddress)
{
    PlaceEmptyFile(m_strSpaced + "\\Skellandrio.exe");
    m_sites[2].strAddress = "dvr.local";
    EXPECT_TRUE(m_starter.OnTwoWayAudio());
    ASSERT_EQ(1u, m_recording.m_starts.size());
    EXPECT_EQ(m_strSpaced + "\\Skellandrio.exe", m_recording.m_starts[0].strPath);
    EXPECT_EQ("/a\"127.0.0.9\"", m_recording.m_starts[0].strArguments);
    EXPECT_EQ("", m_recording.m_starts[0].strFolder);
    EXPECT_EQ(0u, m_boxes.Count());
}

// With the two-way program present, the user's program isn't tried in its place: both are
// available here, and an unconnected pane still ends the command silently.
TEST_F(TwoWayAudio, IdlePaneStartsNothingAndShowsNothing)
{
    PlaceEmptyFile(m_strSpaced + "\\Skellandrio.exe");
    m_app.WriteProfileString("Options", "UserDefinedProgram", "C:\\tools\\Other.exe");
    m_sites[2].bConnected = FALSE;
    EXPECT_FALSE(m_starter.OnTwoWayAudio());
    EXPECT_TRUE(m_recording.m_starts.empty());
    EXPECT_EQ(0u, m_boxes.Count());
}

// One row of the user-program table. A null pointer means that the thing must not happen, while an
// empty string is a value to compare.
struct UserProgramCase
{
    const char* pszProgram;
    BOOL bActive;
    BOOL bStarts;           // the starter succeeds
    const char* pszArguments;   // null: nothing started
    const char* pszFolder;
    const char* pszBox;         // null: no box
};

// Without a two-way program in the program folder the user's own program is used. It starts with
// no arguments whether or not the pane is connected, unless its file name is the two-way program's
// in any letter case: then it needs a connected pane and gets the address. The name also decides
// which error text a failed start shows. With no program set, nothing happens at all.
TEST_F(TwoWayAudio, UserDefinedProgram)
{
    const UserProgramCase cases[] = {
        {"", TRUE, TRUE, nullptr, nullptr, nullptr},
        {"C:\\Tools\\Viewer Two.exe", FALSE, TRUE, "", "C:\\Tools", nullptr},
        {"C:\\Tools\\Viewer Two.exe", TRUE, FALSE, "", "C:\\Tools", "User Defined Program file not found"},
        {"D:\\Audio\\SKELLANDRIO.EXE", TRUE, TRUE, "/a\"127.0.0.2\"", "D:\\Audio", nullptr},
        {"D:\\Audio\\SKELLANDRIO.EXE", FALSE, TRUE, nullptr, nullptr, nullptr},
        {"D:\\Audio\\Skellandrio.exe", TRUE, FALSE, "/a\"127.0.0.2\"", "D:\\Audio", "Two-way Audio not found"},
    };
    for (const UserProgramCase& c : cases)
    {
        // Fresh recorders for each row, so the counts start at zero and one row's boxes can't be
        // taken for another's.
        TestSupport::ScriptedMessageBoxes boxes;
        RecordingStarter recording;
        recording.m_bWorks = c.bStarts;
        CTwoWayAudioStarter starter(m_view, m_sites, m_app, recording);
        starter.SetProgramFolder(m_strSpaced.c_str());   // no two-way program there
        m_sites[2].bConnected = c.bActive;
        // Written before the call on the same test key, replacing the former row's program.
        m_app.WriteProfileString("Options", "UserDefinedProgram", c.pszProgram);
        starter.OnTwoWayAudio();
        if (c.pszArguments == nullptr)
            EXPECT_TRUE(recording.m_starts.empty()) << c.pszProgram;
        else
        {
            ASSERT_EQ(1u, recording.m_starts.size()) << c.pszProgram;
            EXPECT_EQ(c.pszProgram, recording.m_starts[0].strPath);
            EXPECT_EQ(c.pszArguments, recording.m_starts[0].strArguments);
            EXPECT_EQ(c.pszFolder, recording.m_starts[0].strFolder);
        }
        if (c.pszBox == nullptr)
            EXPECT_EQ(0u, boxes.Count()) << c.pszProgram;
        else
        {
            ASSERT_EQ(1u, boxes.Count()) << c.pszProgram;
            EXPECT_EQ(c.pszBox, boxes.Boxes()[0].text);
            EXPECT_EQ("Ostrevane", boxes.Boxes()[0].caption);
            // The type also carries button flags, so the icon bits are masked out before
            // comparing.
            EXPECT_EQ(static_cast<UINT>(MB_ICONSTOP), boxes.Boxes()[0].type & MB_ICONMASK);
        }
    }
}

// The address ends up between quotes on a command line, so a quote or blank in it could add
// arguments of its own. Names are held to letters, digits, inner hyphens and single dots; a label
// that begins or ends with a hyphen, an empty label and an empty address are refused with a
// message.
TEST_F(TwoWayAudio, AnAddressThatIsNoHostNameOrDottedAddressStartsNothing)
{
    PlaceEmptyFile(m_strSpaced + "\\Skellandrio.exe");
    const struct
    {
        const char* pszAddress;
        bool bPassed;
    } cases[] = {
        {"10.1.2.3", true},         {"dvr-2.site.example", true}, {"cam01", true},
        {"dvr\" /h \"x", false},     {"a b", false},               {"-dvr.example", false},
        {"dvr-.example", false},    {"dvr..example", false},      {"", false},
        {"dvr.example/x", false},   {"dvr%20x", false},
    };
    for (const auto& c : cases)
    {
        TestSupport::ScriptedMessageBoxes boxes;
        RecordingStarter recording;
        CTwoWayAudioStarter starter(m_view, m_sites, m_app, recording);
        starter.SetProgramFolder(m_strSpaced.c_str());
        // Hands the text back unchanged, so the row's own address is what gets judged and no
        // lookup takes place.
        starter.SetResolver([](const CString& strHost) { return strHost; });
        m_sites[2].strAddress = c.pszAddress;
        // The comparison turns the BOOL into a bool, so any non-zero result counts as success.
        EXPECT_EQ(starter.OnTwoWayAudio() != FALSE, c.bPassed) << c.pszAddress;
        if (c.bPassed)
        {
            ASSERT_EQ(1u, recording.m_starts.size()) << c.pszAddress;
            EXPECT_EQ(std::string("/a\"") + c.pszAddress + "\"", recording.m_starts[0].strArguments);
            EXPECT_EQ(0u, boxes.Count()) << c.pszAddress;
        }
        else
        {
            EXPECT_TRUE(recording.m_starts.empty()) << c.pszAddress;
            ASSERT_EQ(1u, boxes.Count()) << c.pszAddress;
            EXPECT_EQ(CTwoWayAudioStarter::kBadAddressText, boxes.Boxes()[0].text);
        }
    }
}

// The two-way program exists but its start fails, which must give a message as well as FALSE.
TEST_F(TwoWayAudio, FailedStartOfTheProgramBesideUsIsReported)
{
    PlaceEmptyFile(m_strSpaced + "\\Skellandrio.exe");
    m_recording.m_bWorks = FALSE;
    EXPECT_FALSE(m_starter.OnTwoWayAudio());
    ASSERT_EQ(1u, m_boxes.Count());
    EXPECT_EQ("Two-way Audio not found", m_boxes.Boxes()[0].text);
}

// The real starter: the path quoted, a blank in it never starting another program, the
// working folder as given.
TEST_F(TwoWayAudio, RealStartFromAFolderWithABlankQuotesThePath)
{
    const std::string strProgram = m_strSpaced + "\\Skellandrio.exe";
    ASSERT_TRUE(StartRecorder::PlaceAt(strProgram));
    // A program named as the path's first word would be what an unquoted line starts.
    ASSERT_TRUE(StartRecorder::PlaceAt(m_folder.PathOf("with.exe")));
    // Created before the start, so that it is already there when the program reports.
    StartRecorder recorder;
    CProgramStarter realStarter;
    CTwoWayAudioStarter starter(m_view, m_sites, m_app, realStarter);
    starter.SetProgramFolder(m_strSpaced.c_str());
    ASSERT_TRUE(starter.OnTwoWayAudio());
    // The program is a separate process, so its record can't be read before it has reported.
    ASSERT_TRUE(recorder.WaitForStart());
    std::string strLine, strFolder;
    ASSERT_TRUE(StartRecorder::ReadRecord(strProgram, strLine, strFolder));
    // The recorded line holds the quoted path, one blank, then the arguments.
    EXPECT_EQ("\"" + strProgram + "\" /a\"127.0.0.2\"", strLine);
    char szOwnFolder[MAX_PATH] = {};
    ::GetCurrentDirectoryA(MAX_PATH, szOwnFolder);
    // An empty folder makes the new process inherit this one's current directory, which is why
    // that is the expected value.
    EXPECT_EQ(szOwnFolder, strFolder);
    // No record beside the second program shows that it wasn't run.
    EXPECT_FALSE(m_folder.Exists("with.exe.txt"));
}

// The program folder is set to the parent, which holds no two-way program, so the choice falls to
// the user's program. It runs in the folder taken from its own path.
TEST_F(TwoWayAudio, RealStartOfAUserProgramRunsInItsFolder)
{
    const std::string strProgram = m_strSpaced + "\\Viewer Two.exe";
    ASSERT_TRUE(StartRecorder::PlaceAt(strProgram));
    m_app.WriteProfileString("Options", "UserDefinedProgram", strProgram.c_str());
    StartRecorder recorder;
    CProgramStarter realStarter;
    CTwoWayAudioStarter starter(m_view, m_sites, m_app, realStarter);
    starter.SetProgramFolder(m_folder.Path().c_str());
    ASSERT_TRUE(starter.OnTwoWayAudio());
    ASSERT_TRUE(recorder.WaitForStart());
    std::string strLine, strFolder;
    ASSERT_TRUE(StartRecorder::ReadRecord(strProgram, strLine, strFolder));
    // With no arguments there is no trailing blank after the closing quote.
    EXPECT_EQ("\"" + strProgram + "\"", strLine);
    EXPECT_EQ(m_strSpaced, strFolder);
}

// A missing file and an empty path both fail with FALSE. The text helpers are checked on their
// own: a path without a folder part gives an empty folder.
TEST(ProgramStarter, MissingProgramFailsAndTextsAreBuiltAsDocumented)
{
    CProgramStarter starter;
    EXPECT_FALSE(starter.Start("C:\\no such folder\\none.exe", "", ""));
    EXPECT_FALSE(starter.Start("", "/a1.2.3.4", ""));
    EXPECT_STREQ("\"C:\\a b\\c.exe\" /a1", CProgramStarter::CommandLine("C:\\a b\\c.exe", "/a1"));
    EXPECT_STREQ("\"C:\\a b\\c.exe\"", CProgramStarter::CommandLine("C:\\a b\\c.exe", ""));
    EXPECT_STREQ("C:\\a b", CProgramStarter::FolderOf("C:\\a b\\c.exe"));
    EXPECT_STREQ("", CProgramStarter::FolderOf("c.exe"));
}

// An address already in dotted form comes back as it is, and a name that can't be resolved comes
// back unchanged too, so the result isn't always dotted. The .invalid ending is reserved and
// belongs to no real host.
TEST(TwoWayAudioAddress, DottedAddressesStayAndNamesResolve)
{
    WSADATA data;
    // Name lookup fails until Winsock is started, so without this the localhost check could not
    // pass.
    ASSERT_EQ(0, ::WSAStartup(MAKEWORD(2, 2), &data));
    EXPECT_STREQ("10.1.2.3", CTwoWayAudioStarter::ResolveToDotted("10.1.2.3"));
    EXPECT_STREQ("127.0.0.1", CTwoWayAudioStarter::ResolveToDotted("localhost"));
    EXPECT_STREQ("no.such.host.invalid", CTwoWayAudioStarter::ResolveToDotted("no.such.host.invalid"));
    ::WSACleanup();
}
}
