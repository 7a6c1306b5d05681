// The command line: how CWinApp::ParseCommandLine splits it and hands it to
// CCommandLineInfo::ParseParam, what the base parser makes of the shell's arguments, parsers
// of the program's own, and what ProcessShellCommand then does with the documents.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "AppTestDocuments.h"
#include "AppTestResources.h"
#include "AppTestSupport.h"
#include "CCommandLineInfo.h"
#include "CWinApp.h"
#include "CWnd.h"

using AppTestSupport::CRecordingTemplate;

namespace {

class CPlainApp : public CWinApp
{
};

// Logs every call of ParseParam as "flag:<param>" or "<param>", with "(last)" on the last.
class CRecordingInfo : public CCommandLineInfo
{
public:
    // One entry per call, in call order, so comparing the whole vector checks the splitting, the
    // flag detection and the position of the last argument at once.
    std::vector<std::string> m_calls;

    // Logs first and then forwards to the base, so the info object still ends up with the command
    // and file name it would have without the recording.
    void ParseParam(const char* pszParam, BOOL bFlag, BOOL bLast) override
    {
        // The switch character is already gone when the call arrives: "/p" comes in as "p" with
        // bFlag TRUE and is logged as "flag:p". The case letters are logged as received, so "-Q"
        // gives "flag:Q".
        m_calls.push_back(std::string(bFlag ? "flag:" : "") + pszParam + (bLast ? " (last)" : ""));
        CCommandLineInfo::ParseParam(pszParam, bFlag, bLast);
    }
};

// Parses lpszCommandLine as app's command line.
template <class Info>
void ParseWith(CWinApp& app, Info& info, const char* lpszCommandLine)
{
    // A writable copy, because m_lpCmdLine is not a pointer to const. For an empty line, &line[0]
    // still points at the terminating null, so the application sees an empty string and not a null
    // pointer, which would select the program's own arguments instead.
    std::string line(lpszCommandLine);
    app.m_lpCmdLine = &line[0];
    app.ParseCommandLine(info);
    // The copy dies with this function, while the application may live on in a fixture, so the
    // pointer must not stay behind.
    app.m_lpCmdLine = NULL;
}

// The same with an application of its own.
template <class Info>
void Parse(Info& info, const char* lpszCommandLine)
{
    // The application is gone when this returns; the results live on in info, which belongs to the
    // caller.
    CPlainApp app;
    ParseWith(app, info, lpszCommandLine);
}

struct SplitCase
{
    const char* line;
    // Expected log entries in the format of CRecordingInfo; an empty list means ParseParam must
    // not be called at all.
    std::vector<std::string> calls;
};

class CommandLineSplitTest : public ::testing::TestWithParam<SplitCase>
{
protected:
    AppTestSupport::AppNameRestorer m_restoreName;
};

TEST_P(CommandLineSplitTest, ArgumentsReachParseParamOneByOne)
{
    CRecordingInfo info;
    Parse(info, GetParam().line);
    EXPECT_EQ(info.m_calls, GetParam().calls) << GetParam().line;
}

// Backslashes are special only in front of a quote. In a\\b both stay, a\"b gives a literal quote,
// and in "a\\" the pair becomes one backslash and the quote then closes the argument. A doubled
// quote inside quotes gives one quote. Quotes can open in mid-argument without splitting it, and
// an empty pair still counts as an argument.
INSTANTIATE_TEST_SUITE_P(
    Lines, CommandLineSplitTest,
    ::testing::Values(SplitCase{"", {}}, SplitCase{"   \t ", {}}, SplitCase{"one", {"one (last)"}},
                      SplitCase{"one  two\tthree", {"one", "two", "three (last)"}},
                      SplitCase{"/p -Q file", {"flag:p", "flag:Q", "file (last)"}},
                      SplitCase{"\"C:\\My Files\\a b.dvr\" x", {"C:\\My Files\\a b.dvr", "x (last)"}},
                      SplitCase{"a\"b c\"d", {"ab cd (last)"}},
                      SplitCase{"\"\" x", {"", "x (last)"}},
                      SplitCase{"a\\\\b c\\", {"a\\\\b", "c\\ (last)"}},
                      SplitCase{"a\\\"b", {"a\"b (last)"}},
                      SplitCase{"\"a\\\\\" b", {"a\\", "b (last)"}},
                      SplitCase{"\"say \"\"hi\"\"\"", {"say \"hi\" (last)"}},
                      // A flag alone, and a quoted flag (quotes do not hide it).
                      SplitCase{"/ \"-x\"", {"flag:", "flag:x (last)"}}));

// With m_lpCmdLine null the parser falls back to the arguments of the running process, so the
// expected list is built from __argv and holds whatever the test program was started with,
// possibly nothing.
TEST(CommandLineTest, WithoutWinMainTheProgramsOwnArgumentsAreParsed)
{
    AppTestSupport::AppNameRestorer restoreName;
    CPlainApp app;
    ASSERT_EQ(app.m_lpCmdLine, nullptr);
    CRecordingInfo info;
    app.ParseCommandLine(info);
    std::vector<std::string> expected;
    // Starts at 1 because __argv[0] is the program itself.
    for (int i = 1; i < __argc; ++i) {
        std::string arg = __argv[i];
        // For an empty argument arg[0] is the null character, so it counts as a plain one.
        const bool flag = arg[0] == '/' || arg[0] == '-';
        expected.push_back((flag ? "flag:" + arg.substr(1) : arg) + (i == __argc - 1 ? " (last)" : ""));
    }
    EXPECT_EQ(info.m_calls, expected);
}

// One command line and the state expected in a CCommandLineInfo that started with its default
// values.
struct ShellCase
{
    const char* line;
    CCommandLineInfo::ShellCommand command;
    const char* fileName;
    BOOL bShowSplash;
    BOOL bEmbedded;
    BOOL bAutomated;
};

class ShellArgumentsTest : public ::testing::TestWithParam<ShellCase>
{
protected:
    AppTestSupport::AppNameRestorer m_restoreName;
};

TEST_P(ShellArgumentsTest, BaseParserUnderstandsTheShellsArguments)
{
    const ShellCase& c = GetParam();
    CCommandLineInfo info;
    Parse(info, c.line);
    EXPECT_EQ(info.m_nShellCommand, c.command) << c.line;
    EXPECT_STREQ(info.m_strFileName, c.fileName) << c.line;
    EXPECT_EQ(info.m_bShowSplash, c.bShowSplash) << c.line;
    EXPECT_EQ(info.m_bRunEmbedded, c.bEmbedded) << c.line;
    EXPECT_EQ(info.m_bRunAutomated, c.bAutomated) << c.line;
}

// A plain argument turns the default FileNew into FileOpen, but leaves a command set by a flag
// alone: "/p x.dvr" stays FilePrint and only gains the file name. Flags match without regard to
// case, unknown ones are skipped, and of these only embedding and automation switch the splash
// screen off.
INSTANTIATE_TEST_SUITE_P(
    Lines, ShellArgumentsTest,
    ::testing::Values(ShellCase{"", CCommandLineInfo::FileNew, "", TRUE, FALSE, FALSE},
                      ShellCase{"report.dvr", CCommandLineInfo::FileOpen, "report.dvr", TRUE, FALSE, FALSE},
                      ShellCase{"\"C:\\My Files\\a b.dvr\"", CCommandLineInfo::FileOpen, "C:\\My Files\\a b.dvr",
                                TRUE, FALSE, FALSE},
                      // The first plain argument is the file; more are ignored.
                      ShellCase{"first.dvr second.dvr", CCommandLineInfo::FileOpen, "first.dvr", TRUE, FALSE, FALSE},
                      ShellCase{"/unknown -other doc.dvr", CCommandLineInfo::FileOpen, "doc.dvr", TRUE, FALSE, FALSE},
                      ShellCase{"/p x.dvr", CCommandLineInfo::FilePrint, "x.dvr", TRUE, FALSE, FALSE},
                      ShellCase{"-P x.dvr", CCommandLineInfo::FilePrint, "x.dvr", TRUE, FALSE, FALSE},
                      ShellCase{"/dde", CCommandLineInfo::FileDDE, "", TRUE, FALSE, FALSE},
                      ShellCase{"/Embedding", CCommandLineInfo::FileNew, "", FALSE, TRUE, FALSE},
                      ShellCase{"-automation", CCommandLineInfo::FileNew, "", FALSE, FALSE, TRUE},
                      ShellCase{"/Register", CCommandLineInfo::AppRegister, "", TRUE, FALSE, FALSE},
                      ShellCase{"/regserver", CCommandLineInfo::AppRegister, "", TRUE, FALSE, FALSE},
                      ShellCase{"/Unregister", CCommandLineInfo::AppUnregister, "", TRUE, FALSE, FALSE},
                      ShellCase{"-UNREGSERVER", CCommandLineInfo::AppUnregister, "", TRUE, FALSE, FALSE}));

// After /pt the plain arguments fill file, printer, driver and port by position. The fifth,
// "extra", finds no field left and must not overwrite one.
TEST(CommandLineTest, PrintToTakesThePrinterAfterTheFile)
{
    AppTestSupport::AppNameRestorer restoreName;
    CCommandLineInfo info;
    Parse(info, "/pt clip.dvr \"Office Printer\" winspool LPT1: extra");
    EXPECT_EQ(info.m_nShellCommand, CCommandLineInfo::FilePrintTo);
    EXPECT_STREQ(info.m_strFileName, "clip.dvr");
    EXPECT_STREQ(info.m_strPrinterName, "Office Printer");
    EXPECT_STREQ(info.m_strDriverName, "winspool");
    EXPECT_STREQ(info.m_strPortName, "LPT1:");
}

// A program's own parser: plain arguments are recorder addresses, flags go to the base.
class CAddressInfo : public CCommandLineInfo
{
public:
    std::vector<std::string> m_addresses;

    // The base never hears of a plain argument, so it cannot set a file name. If the line ends
    // with a plain argument, the base also gets no call with bLast TRUE.
    void ParseParam(const char* pszParam, BOOL bFlag, BOOL bLast) override
    {
        if (bFlag)
            CCommandLineInfo::ParseParam(pszParam, bFlag, bLast);
        else
            m_addresses.push_back(pszParam);
    }
};

// The base gets a single call here, for Embedding with bLast FALSE, so the embedded and splash
// settings checked below have to take effect on that call and cannot wait for the last argument.
TEST(CommandLineTest, ParserOfTheProgramKeepsItsPlainArguments)
{
    AppTestSupport::AppNameRestorer restoreName;
    CAddressInfo info;
    Parse(info, "127.0.0.1 /Embedding 127.0.0.2");
    EXPECT_EQ(info.m_addresses, (std::vector<std::string>{"127.0.0.1", "127.0.0.2"}));
    // Never taken for a document to open.
    EXPECT_EQ(info.m_nShellCommand, CCommandLineInfo::FileNew);
    EXPECT_TRUE(info.m_strFileName.IsEmpty());
    EXPECT_TRUE(info.m_bRunEmbedded);
    EXPECT_FALSE(info.m_bShowSplash);
}

// ---- ProcessShellCommand ----------------------------------------------------------------------

class ShellCommandTest : public ::testing::Test
{
protected:
    // The order of the two AddDocTemplate calls matters: the recordings template comes first,
    // which makes it the one used for File New and for files whose extension matches neither
    // template.
    void SetUp() override
    {
        m_pRecordings = new CRecordingTemplate("recordings", &m_log, IDR_APPTEST_RECORDING);
        m_pSettings = new CRecordingTemplate("settings", &m_log, IDR_APPTEST_SETTINGS);
        m_app.AddDocTemplate(m_pRecordings);
        m_app.AddDocTemplate(m_pSettings);
        char dir[MAX_PATH];
        ::GetCurrentDirectoryA(MAX_PATH, dir);
        m_currentDir = dir;
        // The system returns a root directory with its backslash, as in C:\, but other directories
        // without one. Adding it only when absent lets tests append a file name directly.
        if (m_currentDir.back() != '\\')
            m_currentDir += '\\';
    }

    AppTestSupport::AppNameRestorer m_restoreName;
    // Outlives the application, whose templates log their deletion.
    std::vector<std::string> m_log;
    CPlainApp m_app;
    // Both pointers are only for looking at the templates; the application deletes them, so a test
    // must not.
    CRecordingTemplate* m_pRecordings = NULL;
    CRecordingTemplate* m_pSettings = NULL;
    std::string m_currentDir;
};

// GetNextDocTemplate returns the template at pos and moves pos on, so pos is null once the second
// one has been fetched.
TEST_F(ShellCommandTest, TemplatesAreKeptInTheOrderAdded)
{
    POSITION pos = m_app.GetFirstDocTemplatePosition();
    EXPECT_EQ(m_app.GetNextDocTemplate(pos), m_pRecordings);
    EXPECT_EQ(m_app.GetNextDocTemplate(pos), m_pSettings);
    EXPECT_EQ(pos, nullptr);
}

// The inner scope ends the application's life before the log is checked. The templates are
// allocated with new and never deleted here, because AddDocTemplate hands them over.
TEST(ShellCommandAppTest, DestroyingTheApplicationDeletesItsTemplates)
{
    AppTestSupport::AppNameRestorer restoreName;
    std::vector<std::string> log;
    {
        CPlainApp app;
        app.AddDocTemplate(new CRecordingTemplate("first", &log));
        app.AddDocTemplate(new CRecordingTemplate("second", &log));
        EXPECT_TRUE(log.empty());
    }
    EXPECT_EQ(log, (std::vector<std::string>{"first deleted", "second deleted"}));
}

// An info that parsed nothing already asks for FileNew. In the second half the template is told to
// fail, and that failure has to come back as the result of ProcessShellCommand.
TEST_F(ShellCommandTest, FileNewMakesADocumentOfTheFirstTemplate)
{
    CCommandLineInfo info;
    EXPECT_TRUE(m_app.ProcessShellCommand(info));
    EXPECT_EQ(m_log, std::vector<std::string>{"recordings new"});

    m_pRecordings->m_bFail = TRUE;
    EXPECT_FALSE(m_app.ProcessShellCommand(info));
}

TEST_F(ShellCommandTest, FileOpenChoosesTheTemplateByExtension)
{
    struct Case
    {
        const char* file;
        const char* expected;
    };
    // The extension is compared without regard to case, so .CFG finds the settings template. An
    // unknown .txt goes to the first template, and in C:\Data.cfg\noext the dot belongs to the
    // directory and must not select the settings.
    const Case cases[] = {{"C:\\Data\\one.dvr", "recordings open C:\\Data\\one.dvr"},
                          {"C:\\Data\\two.CFG", "settings open C:\\Data\\two.CFG"},
                          {"C:\\Data\\three.txt", "recordings open C:\\Data\\three.txt"},
                          {"C:\\Data.cfg\\noext", "recordings open C:\\Data.cfg\\noext"}};
    for (const Case& c : cases) {
        m_log.clear();
        CCommandLineInfo info;
        info.m_nShellCommand = CCommandLineInfo::FileOpen;
        info.m_strFileName = c.file;
        EXPECT_TRUE(m_app.ProcessShellCommand(info)) << c.file;
        EXPECT_EQ(m_log, std::vector<std::string>{c.expected});
    }
    // A relative name becomes a full one.
    m_log.clear();
    CDocument* pDoc = m_app.OpenDocumentFile("relative.cfg");
    ASSERT_NE(pDoc, nullptr);
    EXPECT_EQ(m_log, std::vector<std::string>{"settings open " + m_currentDir + "relative.cfg"});
}

// The second name differs from the first only in case. The same pointer and an empty log together
// show that no template was asked to open anything.
TEST_F(ShellCommandTest, AnOpenDocumentIsReturnedInsteadOfOpenedAgain)
{
    CDocument* pFirst = m_app.OpenDocumentFile("C:\\Data\\clip.dvr");
    ASSERT_NE(pFirst, nullptr);
    m_log.clear();
    EXPECT_EQ(m_app.OpenDocumentFile("c:\\data\\CLIP.dvr"), pFirst);
    EXPECT_TRUE(m_log.empty());
}

// The log entry shows that the template really was asked, so the FALSE comes from its failure and
// not from a file name lost in parsing.
TEST_F(ShellCommandTest, FailedOpenEndsTheProgram)
{
    m_pRecordings->m_bFail = TRUE;
    CCommandLineInfo info;
    ParseWith(m_app, info, "C:\\Data\\missing.dvr");
    EXPECT_FALSE(m_app.ProcessShellCommand(info));
    EXPECT_EQ(m_log, std::vector<std::string>{"recordings open C:\\Data\\missing.dvr"});
}

struct QuietCase
{
    CCommandLineInfo::ShellCommand command;
    BOOL expected;
};

// Uses WithParamInterface because ShellCommandTest already derives from ::testing::Test;
// TestWithParam would bring in a second Test base.
class ShellCommandWithoutDocumentsTest : public ShellCommandTest, public ::testing::WithParamInterface<QuietCase>
{
};

TEST_P(ShellCommandWithoutDocumentsTest, CommandsThatMakeNoDocument)
{
    CCommandLineInfo info;
    info.m_nShellCommand = GetParam().command;
    EXPECT_EQ(m_app.ProcessShellCommand(info), GetParam().expected);
    EXPECT_TRUE(m_log.empty());
}

// The expected value tells whether the program should go on running: TRUE for nothing to do and
// for DDE, FALSE for the two registration commands, which end it.
INSTANTIATE_TEST_SUITE_P(Commands, ShellCommandWithoutDocumentsTest,
                         ::testing::Values(QuietCase{CCommandLineInfo::FileNothing, TRUE},
                                           QuietCase{CCommandLineInfo::FileDDE, TRUE},
                                           QuietCase{CCommandLineInfo::AppRegister, FALSE},
                                           QuietCase{CCommandLineInfo::AppUnregister, FALSE}));

TEST(ShellCommandAppTest, FileNewWithoutTemplatesFails)
{
    AppTestSupport::AppNameRestorer restoreName;
    CPlainApp app;
    CCommandLineInfo info;
    EXPECT_FALSE(app.ProcessShellCommand(info));
}

// Handles File New itself, making a main window (or not).
class COwnFileNewApp : public CWinApp
{
public:
    int m_nFileNews = 0;
    BOOL m_bMakeWindow = TRUE;
    // A member, so the window object lives as long as the application whose m_pMainWnd may point
    // to it.
    CWnd m_wndMain;

protected:
    // Leaves m_pMainWnd null when no window is wanted or creating it fails; the result of
    // ProcessShellCommand depends on that pointer.
    afx_msg void OnMyFileNew()
    {
        ++m_nFileNews;
        if (m_bMakeWindow && AppTestSupport::CreateTestWindow(m_wndMain, WS_OVERLAPPEDWINDOW))
            m_pMainWnd = &m_wndMain;
    }
    DECLARE_MESSAGE_MAP()
};

// This map is searched before the one of CWinApp, so the handler here takes ID_FILE_NEW ahead of
// any entry in the base class.
BEGIN_MESSAGE_MAP(COwnFileNewApp, CWinApp)
    ON_COMMAND(ID_FILE_NEW, &COwnFileNewApp::OnMyFileNew)
END_MESSAGE_MAP()

TEST(ShellCommandAppTest, FileNewHandlerOfTheProgramIsUsedAndNeedsAMainWindow)
{
    AppTestSupport::AppNameRestorer restoreName;
    std::vector<std::string> log;
    for (BOOL bMakeWindow : {TRUE, FALSE}) {
        COwnFileNewApp app;
        app.AddDocTemplate(new CRecordingTemplate("unused", &log));
        app.m_bMakeWindow = bMakeWindow;
        CCommandLineInfo info;
        // The handler runs in both rounds, as the count of 1 shows, yet the command succeeds only
        // in the round that leaves a main window.
        EXPECT_EQ(app.ProcessShellCommand(info), bMakeWindow);
        EXPECT_EQ(app.m_nFileNews, 1);
        // m_wndMain is destroyed before the CWinApp base, whose destructor would otherwise still
        // hold a pointer to it.
        app.m_pMainWnd = NULL;
    }
    // One deletion per round and no "unused new" entry: the template was owned by the application
    // but never asked for a document.
    EXPECT_EQ(log, (std::vector<std::string>{"unused deleted", "unused deleted"}));
}

// Counts the print commands its main window gets.
class CPrintingWnd : public CWnd
{
public:
    int m_nPrints = 0;

protected:
    afx_msg void OnPrintDirect() { ++m_nPrints; }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CPrintingWnd, CWnd)
    ON_COMMAND(ID_FILE_PRINT_DIRECT, &CPrintingWnd::OnPrintDirect)
END_MESSAGE_MAP()

TEST_F(ShellCommandTest, PrintOpensTheDocumentAsksTheMainWindowToPrintAndEnds)
{
    CPrintingWnd wndMain;
    ASSERT_TRUE(AppTestSupport::CreateTestWindow(wndMain, WS_OVERLAPPEDWINDOW));
    m_app.m_pMainWnd = &wndMain;
    CCommandLineInfo info;
    ParseWith(m_app, info, "/p C:\\Data\\clip.dvr");
    // FALSE is not an error here: the document was opened and printed, and the program is meant to
    // end afterwards.
    EXPECT_FALSE(m_app.ProcessShellCommand(info));
    EXPECT_EQ(m_log, std::vector<std::string>{"recordings open C:\\Data\\clip.dvr"});
    // The test runs no message loop of its own, so the print command must have reached the window
    // by the time ProcessShellCommand returned.
    EXPECT_EQ(wndMain.m_nPrints, 1);
    // wndMain is local and dies at the end of this body, before the fixture's m_app, so the
    // pointer has to be cleared first.
    m_app.m_pMainWnd = NULL;
}

} // namespace
