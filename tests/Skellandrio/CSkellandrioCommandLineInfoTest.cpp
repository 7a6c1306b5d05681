// The two-way audio program's command line, parsed as the application parses it.

#include "AudioWire.h"
#include "CSkellandrioCommandLineInfo.h"
#include "CWinApp.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
struct LineCase
{
    const char* pszName;
    const char* pszLine;
    const char* pszAddress;
    const char* pszHostFlag;
    // A line without a port parameter leaves AUDIO_DEFAULT_PORT here, while a port parameter
    // without a number gives 0.
    int nPort;
};

class CommandLineTest : public ::testing::TestWithParam<LineCase>
{
};

TEST_P(CommandLineTest, OnlyTheFirstLetterOfEachParameterCounts)
{
    const LineCase& c = GetParam();
    CWinApp app("CommandLineTest");
    // The application takes a pointer to writable characters, so the literal is copied into a
    // string that must outlive the parse.
    std::string line = c.pszLine;
    app.m_lpCmdLine = line.data();
    // Each case gets a fresh object, so fields that the line does not mention still show their
    // defaults.
    CSkellandrioCommandLineInfo info;
    app.ParseCommandLine(info);
    EXPECT_STREQ(static_cast<LPCTSTR>(info.m_strAddress), c.pszAddress);
    // The host flag is text, not a boolean: "h" when given, whatever its case or the letters after
    // it, and empty otherwise.
    EXPECT_STREQ(static_cast<LPCTSTR>(info.m_strHostFlag), c.pszHostFlag);
    EXPECT_EQ(info.m_nPort, c.nPort);
    // Nothing reaches the class library's own handling.
    EXPECT_TRUE(info.m_strFileName.IsEmpty());
}

// The port is read from its leading digits, so "-P12ab" gives 12 and "/pabc" gives 0. Parameters
// are taken from left to right and a later one overwrites an earlier one, so "/p100 -p200" leaves
// 200. In OthersIgnored the switches and the bare file name start with letters that have no
// meaning here, so all the defaults stay.
INSTANTIATE_TEST_SUITE_P(
    Lines, CommandLineTest,
    ::testing::Values(LineCase{"Empty", "", "", "", AUDIO_DEFAULT_PORT},
                      LineCase{"UpperCaseSwitch", "/A1.2.3.4", "1.2.3.4", "", AUDIO_DEFAULT_PORT},
                      LineCase{"WithoutSlash", "a1.2.3.4", "1.2.3.4", "", AUDIO_DEFAULT_PORT},
                      LineCase{"AddressLowerCased", "-aHOST.Example", "host.example", "", AUDIO_DEFAULT_PORT},
                      LineCase{"PortDigitsThenLetters", "-P12ab", "", "", 12},
                      LineCase{"PortWithoutNumber", "/p", "", "", 0},
                      LineCase{"PortNotANumber", "/pabc", "", "", 0},
                      LineCase{"HostByFirstLetter", "/hxyz", "", "h", AUDIO_DEFAULT_PORT},
                      LineCase{"LaterAddressWins", "/a1.1.1.1 /a2.2.2.2", "2.2.2.2", "", AUDIO_DEFAULT_PORT},
                      LineCase{"LaterPortWins", "/p100 -p200", "", "", 200},
                      LineCase{"AllThree", "/A10.0.0.1 /H /P8000", "10.0.0.1", "h", 8000},
                      LineCase{"OthersIgnored", "/x /Register file.txt /dde -embedding", "", "", AUDIO_DEFAULT_PORT},
                      LineCase{"QuotedAddress", "\"/a127.0.0.5\"", "127.0.0.5", "", AUDIO_DEFAULT_PORT}),
    [](const ::testing::TestParamInfo<LineCase>& info) { return std::string(info.param.pszName); });
} // namespace
