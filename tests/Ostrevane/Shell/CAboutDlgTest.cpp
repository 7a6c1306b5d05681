// The about box from the language resource library under Wine and Xvfb: the memory line and
// the drive lines (C: to Y:), the registered version or the program file's date in control
// 1275, the band and face colours read back from the screen, dragging by the band; and the
// line formats for figures beyond 4 GB.

#include "CAboutDlg.h"
#include "CResourceLibraryLoader.h"
#include "DialogInput.h"
#include "ModalDriver.h"
#include "ResourceLibrary.h"
#include "Screenshot.h"
#include "StoreTestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <regex>
#include <string>
#include <vector>

using TestSupport::ModalDriver;

namespace {

std::string VersionKeyPath()
{
    return "Software\\Brellvik\\" + std::string(GetExeBaseName().GetString()) + "\\Version";
}

void SetRegisteredVersion(const char* version)
{
    HKEY hKey = NULL;
    ASSERT_EQ(ERROR_SUCCESS, ::RegCreateKeyExA(HKEY_LOCAL_MACHINE, VersionKeyPath().c_str(), 0, NULL, 0, KEY_WRITE,
                                               NULL, &hKey, NULL));
    ::RegSetValueExA(hKey, "Version", 0, REG_SZ, reinterpret_cast<const BYTE*>(version),
                     static_cast<DWORD>(std::strlen(version) + 1));
    ::RegCloseKey(hKey);
}

std::string LoadedString(UINT id)
{
    CString text;
    text.LoadString(id);
    return text.GetString();
}

// The two figures of a "<available> MB / <total> MB" line.
bool ReadFigures(const std::string& line, const std::string& prefix, int& available, int& total)
{
    const std::regex pattern("^" + prefix + " *([0-9]+) MB / *([0-9]+) MB$");
    std::smatch match;
    if (!std::regex_match(line, match, pattern))
        return false;
    available = std::stoi(match[1]);
    total = std::stoi(match[2]);
    return true;
}

COLORREF ClientPixel(HWND h, int x, int y)
{
    HDC hDC = ::GetDC(h);
    const COLORREF colour = ::GetPixel(hDC, x, y);
    ::ReleaseDC(h, hDC);
    return colour;
}

class AboutBoxTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ::RegDeleteTreeA(HKEY_LOCAL_MACHINE, VersionKeyPath().c_str());
        ASSERT_NE(static_cast<HINSTANCE>(NULL), m_library.Handle());
    }
    void TearDown() override { ::RegDeleteTreeA(HKEY_LOCAL_MACHINE, VersionKeyPath().c_str()); }

    TestSupport::ResourceLibrary m_library;
};

TEST_F(AboutBoxTest, ListsMemoryAndTheDrivesWineHas)
{
    CAboutDlg dlg;
    std::vector<std::string> lines;
    ModalDriver driver("About Ostrevane");
    driver.Do([&lines](HWND h) { lines = DialogInput::ListEntries(::GetDlgItem(h, IDC_ABOUT_INFO)); });
    driver.Do([](HWND h) {
        // No caption bar: the band is the title. The whole window goes to the pictures.
        EXPECT_EQ(0, ::GetWindowLongA(h, GWL_STYLE) & WS_CAPTION);
        EXPECT_EQ("About Ostrevane", DialogInput::Text(h));
        RECT window;
        ::GetWindowRect(h, &window);
        EXPECT_TRUE(TestSupport::SaveScreenArea(window, TestSupport::ScreenshotPath("about-box-window")));
    });
    driver.Screenshot("about-box").Click(IDOK);
    EXPECT_EQ(IDOK, dlg.DoModal());
    ASSERT_TRUE(driver.RanAllSteps());

    ASSERT_GE(lines.size(), 5u);
    EXPECT_EQ(LoadedString(IDS_ABOUT_MEMORY), lines[0]);
    MEMORYSTATUSEX status = {};
    status.dwLength = sizeof status;
    ASSERT_TRUE(::GlobalMemoryStatusEx(&status));
    int available = 0;
    int total = 0;
    ASSERT_TRUE(ReadFigures(lines[1], "    ", available, total)) << lines[1];
    EXPECT_EQ(static_cast<int>(status.ullTotalPhys >> 20), total);
    EXPECT_GT(available, 0);
    EXPECT_LE(available, total);
    EXPECT_EQ("", lines[2]);
    EXPECT_EQ(LoadedString(IDS_ABOUT_DISKS), lines[3]);

    // Drives C: to Y: are listed: Wine has C: (the prefix) and Z: (the root of the file
    // system), which lies past the list's end. The sizes are those the system reports.
    std::vector<char> drives;
    for (size_t i = 4; i < lines.size(); ++i)
    {
        ASSERT_GE(lines[i].size(), 8u) << lines[i];
        const char drive = lines[i][4];
        drives.push_back(drive);
        const std::string root = std::string(1, drive) + ":\\";
        ULARGE_INTEGER free = {};
        ULARGE_INTEGER size = {};
        ASSERT_TRUE(::GetDiskFreeSpaceExA(root.c_str(), &free, &size, NULL)) << root;
        ASSERT_TRUE(ReadFigures(lines[i], "    " + std::string(1, drive) + ":\\\\ ", available, total)) << lines[i];
        EXPECT_EQ(static_cast<int>(size.QuadPart / 1048576), total) << lines[i];
        EXPECT_LE(available, total);
    }
    ASSERT_NE(0u, ::GetLogicalDrives() & (1u << 25)) << "Wine has a Z: drive";
    EXPECT_EQ((std::vector<char>{'C'}), drives);
}

TEST_F(AboutBoxTest, RegisteredVersionReplacesTheLastFourCharacters)
{
    SetRegisteredVersion("3.2.17");
    CAboutDlg dlg;
    std::string version;
    ModalDriver driver("About Ostrevane");
    driver.Do([&version](HWND h) { version = DialogInput::ItemText(h, IDC_ABOUT_VERSION); }).Click(IDOK);
    EXPECT_EQ(IDOK, dlg.DoModal());
    EXPECT_EQ("Ostrevane Version 3.2.17", version);
}

TEST_F(AboutBoxTest, WithoutAVersionTheProgramFilesDateIsAppended)
{
    char path[MAX_PATH] = "";
    ::GetModuleFileNameA(NULL, path, MAX_PATH);
    WIN32_FILE_ATTRIBUTE_DATA attributes;
    ASSERT_TRUE(::GetFileAttributesExA(path, GetFileExInfoStandard, &attributes));
    FILETIME local;
    SYSTEMTIME date;
    ASSERT_TRUE(::FileTimeToLocalFileTime(&attributes.ftLastWriteTime, &local));
    ASSERT_TRUE(::FileTimeToSystemTime(&local, &date));
    char expected[64];
    std::snprintf(expected, sizeof expected, "Ostrevane Version 1.0.%02d%02d", date.wMonth, date.wDay);

    CAboutDlg dlg;
    std::string version;
    ModalDriver driver("About Ostrevane");
    driver.Do([&version](HWND h) { version = DialogInput::ItemText(h, IDC_ABOUT_VERSION); }).Click(IDOK);
    EXPECT_EQ(IDOK, dlg.DoModal());
    EXPECT_EQ(expected, version);
}

TEST_F(AboutBoxTest, PaintsTheBandAndTheFace)
{
    CAboutDlg dlg;
    ModalDriver driver("About Ostrevane");
    driver.Do(
        [](HWND h) { ::RedrawWindow(h, NULL, NULL, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN); });
    driver.Do([](HWND) {});
    driver.Do([&dlg](HWND h) {
        RECT client;
        ::GetClientRect(h, &client);
        const int middle = client.right / 2;
        EXPECT_EQ(CBandedDialog::kBandColour, ClientPixel(h, middle, 10)) << "the band";
        EXPECT_EQ(CBandedDialog::kBandColour, ClientPixel(h, middle, CBandedDialog::kBandHeight - 1));
        // The title is written in white at the band's left, where a caption bar shows it.
        int titlePixels = 0;
        for (int y = 0; y < CBandedDialog::kBandHeight; ++y)
            for (int x = 0; x < middle; ++x)
                titlePixels += ClientPixel(h, x, y) == CBandedDialog::kTitleColour ? 1 : 0;
        EXPECT_GT(titlePixels, 40) << "the band shows the title";
        EXPECT_EQ(CBandedDialog::kBandColour, ClientPixel(h, CBandedDialog::kTitleIndent - 2, 11)) << "left of it";
        EXPECT_EQ(CBandedDialog::kFaceColour, ClientPixel(h, middle, CBandedDialog::kBandHeight + 2)) << "the face";
        EXPECT_EQ(CBandedDialog::kFaceColour, ClientPixel(h, 2 + CBandedDialog::kInset, client.bottom / 2 + 7));
        // A label's empty end shows the face, not the system's dialog colour.
        HWND hVersion = ::GetDlgItem(h, IDC_ABOUT_VERSION);
        RECT label;
        ::GetClientRect(hVersion, &label);
        EXPECT_EQ(CBandedDialog::kFaceColour, ClientPixel(hVersion, label.right - 2, label.bottom / 2));
        // OK is the round gradient button, and has the focus: Enter closes the box.
        EXPECT_EQ(::GetDlgItem(h, IDOK), dlg.m_btnOK.GetSafeHwnd());
        EXPECT_EQ(::GetDlgItem(h, IDOK), ::GetFocus());
        EXPECT_EQ(::GetDlgItem(h, IDC_ABOUT_INFO), dlg.m_lstInfo.GetSafeHwnd());
    });
    driver.Click(IDOK);
    EXPECT_EQ(IDOK, dlg.DoModal());
    EXPECT_TRUE(driver.RanAllSteps());
}

TEST_F(AboutBoxTest, ClickInTheBandMovesTheWindowAsACaptionWould)
{
    CAboutDlg dlg;
    ModalDriver driver("About Ostrevane");
    driver.Do([](HWND h) {
        MSG msg;
        // Below the band: nothing.
        ::SendMessageA(h, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(40, CBandedDialog::kBandHeight + 3));
        EXPECT_FALSE(::PeekMessageA(&msg, h, WM_NCLBUTTONDOWN, WM_NCLBUTTONDOWN, PM_REMOVE));
        ::SendMessageA(h, WM_LBUTTONUP, 0, MAKELPARAM(40, CBandedDialog::kBandHeight + 3));
        // In the band: a caption click where the cursor is, in screen coordinates. It is
        // taken off the queue here so that no move loop starts without a mouse.
        ::SendMessageA(h, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(40, 5));
        ASSERT_TRUE(::PeekMessageA(&msg, h, WM_NCLBUTTONDOWN, WM_NCLBUTTONDOWN, PM_REMOVE));
        EXPECT_EQ(static_cast<WPARAM>(HTCAPTION), msg.wParam);
        POINT expected = {40, 5};
        ::ClientToScreen(h, &expected);
        EXPECT_EQ(expected.x, static_cast<short>(LOWORD(msg.lParam)));
        EXPECT_EQ(expected.y, static_cast<short>(HIWORD(msg.lParam)));
        ::SendMessageA(h, WM_LBUTTONUP, 0, MAKELPARAM(40, 5));
    });
    driver.Click(IDOK);
    EXPECT_EQ(IDOK, dlg.DoModal());
    EXPECT_TRUE(driver.RanAllSteps());
}

// Figures beyond what fits an int of bytes are turned into whole megabytes first.
struct LineCase
{
    ULONGLONG available;
    ULONGLONG total;
    const char* memoryLine;
    const char* driveLine;
};

class AboutLines : public ::testing::TestWithParam<LineCase>
{};

TEST_P(AboutLines, ShowWholeMegabytes)
{
    EXPECT_STREQ(GetParam().memoryLine, CAboutDlg::FormatMemoryLine(GetParam().available, GetParam().total));
    EXPECT_STREQ(GetParam().driveLine, CAboutDlg::FormatDriveLine('D', GetParam().available, GetParam().total));
}

const ULONGLONG kMB = 1048576;

INSTANTIATE_TEST_SUITE_P(
    Figures, AboutLines,
    ::testing::Values(LineCase{512 * kMB, 1024 * kMB, "     512 MB / 1024 MB", "    D:\\   512 MB /  1024 MB"},
                      LineCase{kMB - 1, kMB + kMB / 2, "       0 MB /    1 MB", "    D:\\     0 MB /     1 MB"},
                      LineCase{6144 * kMB, 16384 * kMB, "    6144 MB / 16384 MB", "    D:\\  6144 MB / 16384 MB"},
                      LineCase{1536000 * kMB, 3906250 * kMB, "    1536000 MB / 3906250 MB",
                               "    D:\\ 1536000 MB / 3906250 MB"},
                      LineCase{0xFFFFFFFFFFFFFFFFull, 0xFFFFFFFFFFFFFFFFull, "    2147483647 MB / 2147483647 MB",
                               "    D:\\ 2147483647 MB / 2147483647 MB"}));

TEST(AboutLines, UnreadableDriveAndVersionTexts)
{
    EXPECT_STREQ("    E:\\ Unavailable", CAboutDlg::FormatUnavailableDriveLine('E'));
    const CString version("1.4");
    EXPECT_STREQ("Ostrevane Version 1.4", CAboutDlg::FormatVersionText("Ostrevane Version 1.0", &version, 7, 15));
    EXPECT_STREQ("Ostrevane Version 1.0.0715", CAboutDlg::FormatVersionText("Ostrevane Version 1.0", NULL, 7, 15));
    // A text shorter than four characters is dropped whole.
    const CString nine("9");
    EXPECT_STREQ(" 9", CAboutDlg::FormatVersionText("v1", &nine, 1, 1));
}

} // namespace
