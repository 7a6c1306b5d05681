// Remote copy tried in the real program as a new operator tries it: a stored site "Gate" on a
// recorder simulator that lists three files of 5 January 2024 on channel 4 (the third
// flagged); log on, File>Open, the site selected, Remote copy, the day, channel 4, OK; in the
// program's file list the flagged file and one other picked, a folder typed, OK. The copies
// land in <folder>\Gate\20240105\HHMMSS03[D].yrb byte for byte as the recorder served them,
// the recorder's link is closed by the program once both are in, and each copy, dropped on an
// empty pane, plays there. The list and the finished pane are kept as screenshots.
//
// The program is a copy of Ostrevane.exe under a name of its own (its registry keys are its
// own), started from a folder with the language library; its list views and date picker are
// read and set through memory written into its process.

#include "ChildProcess.h"
#include "DemoProfile.h"
#include "DialogInput.h"
#include "PanePictures.h"
#include "ProgramMouse.h"
#include "ProgramRecorder.h"
#include "ProgramRun.h"
#include "RecordedClip.h"
#include "RecorderSimulator.h"
#include "ResourceIds.h"
#include "ResourceLibrary.h"
#include "Screenshot.h"
#include "SimCopyServer.h"
#include "TempFolder.h"

#include <commctrl.h>
#include <gtest/gtest.h>
#include <shlobj.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

using namespace ProgramTest;

namespace {

const char kName[] = "OstrevaneCopy";
const char kAddress[] = "127.0.0.2";
const char kClipAddress[] = "127.0.52.7";
const char kPassword[] = "copy desk";
const DWORD kBoundMs = 90000;
// Wine copies a window's surface to the X server at least this often.
const DWORD kSurfaceFlushMs = 150;
// The Live page's channel list: the site's own channels first, then " 1" to " 16".
const int kChannelFourRow = 4;

// A block of memory inside another process, for the messages whose pointers the system does
// not carry across (list view items, the date picker's time); freed when the object goes.
class RemoteBlock
{
public:
    RemoteBlock(DWORD dwProcessId, SIZE_T size)
        : m_size(size)
    {
        m_hProcess = ::OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE, dwProcessId);
        if (m_hProcess != NULL)
            m_pBase = static_cast<BYTE*>(::VirtualAllocEx(m_hProcess, NULL, size, MEM_COMMIT, PAGE_READWRITE));
    }
    ~RemoteBlock()
    {
        if (m_pBase != nullptr)
            ::VirtualFreeEx(m_hProcess, m_pBase, 0, MEM_RELEASE);
        if (m_hProcess != NULL)
            ::CloseHandle(m_hProcess);
    }
    RemoteBlock(const RemoteBlock&) = delete;
    RemoteBlock& operator=(const RemoteBlock&) = delete;

    bool IsValid() const { return m_pBase != nullptr; }
    BYTE* At(SIZE_T offset) const { return m_pBase + offset; }
    bool Write(SIZE_T offset, const void* pData, SIZE_T size) const
    {
        return offset + size <= m_size && ::WriteProcessMemory(m_hProcess, m_pBase + offset, pData, size, NULL);
    }
    bool Read(SIZE_T offset, void* pData, SIZE_T size) const
    {
        return offset + size <= m_size && ::ReadProcessMemory(m_hProcess, m_pBase + offset, pData, size, NULL);
    }

private:
    HANDLE m_hProcess = NULL;
    BYTE* m_pBase = nullptr;
    SIZE_T m_size;
};

const SIZE_T kTextOffset = 256;
const SIZE_T kTextSize = 256;

// One column of every row of a list view of another process.
std::vector<std::string> ListColumn(DWORD dwProcessId, HWND hList, int nColumn)
{
    std::vector<std::string> rows;
    RemoteBlock block(dwProcessId, kTextOffset + kTextSize);
    if (!block.IsValid())
        return {"<process not writable>"};
    const int nCount = static_cast<int>(::SendMessageA(hList, LVM_GETITEMCOUNT, 0, 0));
    for (int nRow = 0; nRow < nCount; ++nRow)
    {
        LVITEMA item{};
        item.iSubItem = nColumn;
        item.pszText = reinterpret_cast<LPSTR>(block.At(kTextOffset));
        item.cchTextMax = kTextSize;
        block.Write(0, &item, sizeof item);
        ::SendMessageA(hList, LVM_GETITEMTEXTA, static_cast<WPARAM>(nRow), reinterpret_cast<LPARAM>(block.At(0)));
        char text[kTextSize] = {};
        block.Read(kTextOffset, text, kTextSize - 1);
        rows.push_back(text);
    }
    return rows;
}

// Adds a row to the selection of a list view of another process, as a Ctrl+click does: the
// list tells its dialog.
bool SelectRow(DWORD dwProcessId, HWND hList, int nRow)
{
    RemoteBlock block(dwProcessId, sizeof(LVITEMA));
    LVITEMA item{};
    item.stateMask = LVIS_SELECTED;
    item.state = LVIS_SELECTED;
    return block.IsValid() && block.Write(0, &item, sizeof item) &&
           ::SendMessageA(hList, LVM_SETITEMSTATE, static_cast<WPARAM>(nRow), reinterpret_cast<LPARAM>(block.At(0)));
}

// Sets the date of a date picker of another process, as picking a day in its calendar does.
bool SetPickerDate(DWORD dwProcessId, HWND hPicker, WORD wYear, WORD wMonth, WORD wDay)
{
    RemoteBlock block(dwProcessId, sizeof(SYSTEMTIME));
    SYSTEMTIME day{};
    day.wYear = wYear;
    day.wMonth = wMonth;
    day.wDay = wDay;
    return block.IsValid() && block.Write(0, &day, sizeof day) &&
           ::SendMessageA(hPicker, DTM_SETSYSTEMTIME, GDT_VALID, reinterpret_cast<LPARAM>(block.At(0)));
}

SYSTEMTIME PickerDate(DWORD dwProcessId, HWND hPicker)
{
    RemoteBlock block(dwProcessId, sizeof(SYSTEMTIME));
    SYSTEMTIME day{};
    if (block.IsValid() &&
        ::SendMessageA(hPicker, DTM_GETSYSTEMTIME, 0, reinterpret_cast<LPARAM>(block.At(0))) == GDT_VALID)
        block.Read(0, &day, sizeof day);
    return day;
}

// The whole content of a file, or "<missing>".
std::string FileBytes(const std::string& path)
{
    HANDLE hFile =
        ::CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, NULL, OPEN_EXISTING, 0, NULL);
    if (hFile == INVALID_HANDLE_VALUE)
        return "<missing>";
    std::string bytes;
    char chunk[65536];
    DWORD dwRead = 0;
    while (::ReadFile(hFile, chunk, sizeof chunk, &dwRead, NULL) && dwRead > 0)
        bytes.append(chunk, dwRead);
    ::CloseHandle(hFile);
    return bytes;
}

// The caption font as the program makes it: the language library's face, "FontSize" (11
// unless set) plus one.
const int kCaptionFontHeight = 11 + 1;

// The share (0..1) of the glyph pixels of text, drawn in the caption font, that the screen
// shows white at the best place near the pane's status line (its bottom left: the program
// draws it 5 pixels in and 18 up from the picture's bottom, outlined in black). A status the
// pane shows reads about 0.9 (the outline eats into thin strokes); another text of the same
// start falls short where the glyphs differ.
double StatusLineMatch(const RECT& pane, const std::string& text, HMODULE hLibrary)
{
    char face[LF_FACESIZE] = "";
    ::LoadStringA(hLibrary, IDS_CAPTION_FONT_FACE, face, sizeof face);
    HFONT hFont = ::CreateFontA(kCaptionFontHeight, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, face);
    HDC hMemory = ::CreateCompatibleDC(NULL);
    HGDIOBJ hOldFont = ::SelectObject(hMemory, hFont);
    SIZE extent{};
    ::GetTextExtentPoint32A(hMemory, text.c_str(), static_cast<int>(text.size()), &extent);
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = extent.cx;
    info.bmiHeader.biHeight = -extent.cy;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* pBits = nullptr;
    HBITMAP hBitmap = ::CreateDIBSection(hMemory, &info, DIB_RGB_COLORS, &pBits, NULL, 0);
    std::vector<POINT> glyph;
    if (hBitmap != NULL)
    {
        HGDIOBJ hOldBitmap = ::SelectObject(hMemory, hBitmap);
        ::SetBkMode(hMemory, TRANSPARENT);
        ::SetTextColor(hMemory, RGB(0xFF, 0xFF, 0xFF));
        ::TextOutA(hMemory, 0, 0, text.c_str(), static_cast<int>(text.size()));
        ::GdiFlush();
        const std::uint32_t* pPixels = static_cast<const std::uint32_t*>(pBits);
        for (int y = 0; y < extent.cy; ++y)
            for (int x = 0; x < extent.cx; ++x)
                if ((pPixels[y * extent.cx + x] & 0xFF) >= 0x80)
                    glyph.push_back({x, y});
        ::SelectObject(hMemory, hOldBitmap);
        ::DeleteObject(hBitmap);
    }
    ::SelectObject(hMemory, hOldFont);
    ::DeleteDC(hMemory);
    ::DeleteObject(hFont);
    if (glyph.empty())
        return 0.0;

    // The bottom left of the pane, wide enough for the text at any of the places looked at.
    const int nSlack = 40;
    RECT area = {pane.left, std::max(pane.top, pane.bottom - 18 - nSlack), 0, pane.bottom};
    area.right = std::min(pane.right, area.left + extent.cx + nSlack);
    const int width = area.right - area.left;
    const int height = area.bottom - area.top;
    const std::vector<std::uint32_t> screen = PanePictures::ScreenPixels(area);
    auto white = [](std::uint32_t pixel) {
        return (pixel & 0xFF) >= 0xA0 && ((pixel >> 8) & 0xFF) >= 0xA0 && ((pixel >> 16) & 0xFF) >= 0xA0;
    };
    size_t nBest = 0;
    for (int dy = 0; dy + extent.cy <= height; ++dy)
        for (int dx = 0; dx + extent.cx <= width; ++dx)
        {
            size_t nWhite = 0;
            for (const POINT& at : glyph)
                if (white(screen[static_cast<size_t>((dy + at.y) * width + dx + at.x)]))
                    ++nWhite;
            nBest = std::max(nBest, nWhite);
        }
    return static_cast<double>(nBest) / static_cast<double>(glyph.size());
}

class ProgramRemoteCopyTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        KeepChildrenOffTheOutput();
        ASSERT_TRUE(WaitUntilNoInstanceRuns(60000)) << "another instance of the program still runs";
        DemoProfile::Remove(kName);
        m_program = m_folders.LayOut(kName);
        ASSERT_FALSE(m_program.empty());
        ASSERT_TRUE(m_target.IsValid());
        ASSERT_NO_FATAL_FAILURE(RegisterComServers());
        ASSERT_NO_FATAL_FAILURE(StartCopyRecorder());
        ASSERT_TRUE(DemoProfile::SeedSite(kName, 0, "Gate", kAddress, "1,2,3,4", "operator", "demo"));
    }
    void TearDown() override
    {
        m_recorder.Stop();
        DemoProfile::Remove(kName);
    }

    // The recorder's copy scenario, every listed file a stream file the simulator's live clip
    // was recorded into (so that the copies play).
    void StartCopyRecorder()
    {
        const RecorderSim::SimScenario* pRow = RecorderSim::FindScenario("copy");
        ASSERT_NE(nullptr, pRow);
        m_scenario = *pRow;
        FileTestSupport::TempFolder recordings;
        TestSupport::RecordedClipOptions options;
        options.pszAddress = kClipAddress;
        std::wstring path;
        std::string error;
        const std::wstring root(recordings.Path().begin(), recordings.Path().end());
        ASSERT_TRUE(TestSupport::RecordSimulatorClip(root, options, path, nullptr, &error)) << error;
        const std::string clip = FileBytes(std::string(path.begin(), path.end()));
        ASSERT_NE("<missing>", clip);
        m_scenario.copy.fileBytes.assign(clip.begin(), clip.end());
        for (RecorderSim::SimFile& file : m_scenario.recorder.files)
            file.size = static_cast<std::uint32_t>(clip.size());
        ASSERT_TRUE(m_recorder.Start(kAddress, m_scenario)) << m_recorder.ErrorText();
    }

    std::string Served(const RecorderSim::SimFile& file) const
    {
        const std::vector<std::uint8_t> bytes = RecorderSim::SimCopyServer::ServedBytes(m_scenario.copy, file);
        return std::string(bytes.begin(), bytes.end());
    }

    std::string CopyPath(const char* pszName) const
    {
        return m_target.PathOf(std::string("Gate\\20240105\\") + pszName);
    }

    // Painted through, then kept as a screenshot.
    static void Keep(ProgramRun& run, HWND hWnd, const std::string& name)
    {
        ::RedrawWindow(hWnd, NULL, NULL, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
        run.WaitForIdle(5000);
        ::Sleep(kSurfaceFlushMs); // the surface reaches the X server within its flush period
        TestSupport::SaveScreenshot(hWnd, name);
    }

    TestSupport::ResourceLibrary m_library; // the caption font's face
    ProgramFolders m_folders;
    std::string m_program;
    FileTestSupport::TempFolder m_target;
    RecorderSim::SimScenario m_scenario;
    RecorderSim::RecorderSimulator m_recorder;
};

TEST_F(ProgramRemoteCopyTest, TheFlaggedFileAndAnotherAreCopiedFromTheOpenSheetAndPlay)
{
    const std::vector<RecorderSim::SimFile>& files = m_scenario.recorder.files;
    ASSERT_EQ(3u, files.size());
    ASSERT_NE(0, files[2].firstByte) << "the third file is the flagged one";

    ProgramRun run(m_program, m_folders.startDir.Path());
    ASSERT_TRUE(run.Started());
    ASSERT_NE(static_cast<HWND>(NULL), run.LogOnFirstRun(kPassword));
    bool bViewMissing = false;
    HWND hMain = run.WaitForMainWindowOrNoDocument(bViewMissing);
    ASSERT_FALSE(bViewMissing) << "the program could not make its main view";
    ASSERT_NE(static_cast<HWND>(NULL), hMain);
    const DWORD dwProcessId = run.ProcessId();

    // File>Open: "Gate" selected, Remote copy, 5 January 2024, channel 4, OK.
    ::PostMessageA(hMain, WM_COMMAND, MAKEWPARAM(ID_CONTEXT_OPEN, 0), 0);
    HWND hSheet = run.WaitForDialog("Open");
    ASSERT_NE(static_cast<HWND>(NULL), hSheet) << "File>Open shows the Open sheet";
    HWND hLive = PageWith(hSheet, IDC_OPEN_SITE_LIST);
    ASSERT_NE(static_cast<HWND>(NULL), hLive);
    HWND hSites = ::GetDlgItem(hLive, IDC_OPEN_SITE_LIST);
    ASSERT_EQ((std::vector<std::string>{"Gate"}), ListColumn(dwProcessId, hSites, 1)) << "the stored site is listed";
    ::PostMessageA(hSites, WM_KEYDOWN, VK_HOME, 0);
    ::PostMessageA(hSites, WM_KEYUP, VK_HOME, 0);
    ASSERT_TRUE(
        run.WaitUntil([&] { return ::SendMessageA(hSites, LVM_GETITEMSTATE, 0, LVIS_SELECTED) != 0; }, kBoundMs));
    ASSERT_NO_FATAL_FAILURE(Click(hLive, IDC_OPEN_COPY));
    ASSERT_TRUE(run.WaitUntil(
        [&] { return ::SendDlgItemMessageA(hLive, IDC_OPEN_COPY, BM_GETCHECK, 0, 0) == BST_CHECKED; }, kBoundMs));
    EXPECT_EQ(BST_UNCHECKED, ::SendDlgItemMessageA(hLive, IDC_OPEN_LIVE, BM_GETCHECK, 0, 0));
    EXPECT_TRUE(::IsWindowEnabled(::GetDlgItem(hLive, IDC_OPEN_DATE))) << "the day is asked for a copy";
    EXPECT_FALSE(::IsWindowEnabled(::GetDlgItem(hLive, IDC_OPEN_TIME))) << "a copy takes whole days";
    HWND hDate = ::GetDlgItem(hLive, IDC_OPEN_DATE);
    ASSERT_TRUE(SetPickerDate(dwProcessId, hDate, 2024, 1, 5));
    const SYSTEMTIME day = PickerDate(dwProcessId, hDate);
    EXPECT_EQ(2024, day.wYear);
    EXPECT_EQ(1, day.wMonth);
    EXPECT_EQ(5, day.wDay);
    HWND hChannel = ::GetDlgItem(hLive, IDC_OPEN_CHANNEL);
    ASSERT_EQ(17, ::SendMessageA(hChannel, CB_GETCOUNT, 0, 0)) << "the site's channels, then 1 to 16";
    ASSERT_EQ(kChannelFourRow, ::SendMessageA(hChannel, CB_SETCURSEL, kChannelFourRow, 0));
    EXPECT_EQ(2, ::SendMessageA(hChannel, CB_GETLBTEXTLEN, kChannelFourRow, 0)) << "\" 4\"";
    Keep(run, hSheet, "program-remote-copy-open-sheet");
    ASSERT_NO_FATAL_FAILURE(Click(hSheet, IDOK));
    ASSERT_TRUE(run.WaitUntil([&] { return !::IsWindow(hSheet); }, kBoundMs)) << "the sheet closes on OK";

    // The program's file list: the day's three files, the flagged one marked, OK disabled
    // until files and a folder are given.
    HWND hFileList = run.WaitForDialog("Remote Copy");
    ASSERT_NE(static_cast<HWND>(NULL), hFileList)
        << "the recorder's list is offered; boxes: " << ::testing::PrintToString(MessageBoxTexts(dwProcessId));
    EXPECT_EQ("Gate  Ch. 4  (2024/01/05)", ControlText(hFileList, IDC_FILE_LIST_DESCRIPTION));
    HWND hFiles = ::GetDlgItem(hFileList, IDC_FILE_LIST_FILES);
    EXPECT_EQ((std::vector<std::string>{"10 : 15 : 00", "11 : 30 : 00", "12 : 00 : 05(D)"}),
              ListColumn(dwProcessId, hFiles, 0));
    EXPECT_FALSE(::IsWindowEnabled(::GetDlgItem(hFileList, IDOK)));
    ASSERT_TRUE(SelectRow(dwProcessId, hFiles, 2));
    ASSERT_TRUE(SelectRow(dwProcessId, hFiles, 0));
    DialogInput::Type(::GetDlgItem(hFileList, IDC_FILE_LIST_FOLDER), m_target.Path());
    EXPECT_TRUE(run.WaitUntil([&] { return ::IsWindowEnabled(::GetDlgItem(hFileList, IDOK)) != FALSE; }, kBoundMs))
        << "two files and a folder: OK";
    char selected[32] = "";
    std::snprintf(selected, sizeof selected, "%2.2f MB", (double(files[0].size) + files[2].size) / (1024.0 * 1024.0));
    EXPECT_EQ(selected, ControlText(hFileList, IDC_FILE_LIST_SELECTED_SIZE)) << "the two picked files";
    Keep(run, hFileList, "program-remote-copy-file-list");
    ASSERT_NO_FATAL_FAILURE(Click(hFileList, IDOK));
    ASSERT_TRUE(run.WaitUntil([&] { return !::IsWindow(hFileList); }, kBoundMs)) << "the list closes on OK";

    // Both files come in whole, byte for byte as served; the one not picked does not.
    const std::string firstPath = CopyPath("10150003.yrb");
    const std::string flaggedPath = CopyPath("12000503D.yrb");
    const std::string firstServed = Served(files[0]);
    const std::string flaggedServed = Served(files[2]);
    EXPECT_TRUE(run.WaitUntil(
        [&] { return FileBytes(firstPath) == firstServed && FileBytes(flaggedPath) == flaggedServed; }, kBoundMs))
        << "copied " << FileBytes(firstPath).size() << " and " << FileBytes(flaggedPath).size() << " bytes of "
        << firstServed.size() << " and " << flaggedServed.size();
    EXPECT_EQ(files[0].size, FileBytes(firstPath).size());
    EXPECT_EQ(files[2].size, FileBytes(flaggedPath).size());
    EXPECT_EQ("<missing>", FileBytes(CopyPath("11300003.yrb")));

    // The copy ends the session: the program closes the recorder's data link itself, and
    // says nothing in a box.
    EXPECT_TRUE(m_recorder.WaitForClosedConnections(RecorderSim::SimLink::Data, 1, kBoundMs))
        << "the program closes the link once the copy is done";
    EXPECT_EQ(std::vector<std::string>{}, MessageBoxTexts(dwProcessId));
    const std::vector<RECT> panes = PanePictures::VisiblePanes(hMain);
    ASSERT_GE(panes.size(), 4u);

    Keep(run, hMain, "program-remote-copy-finished");
    // The copy's pane says so on its status line; the progress text, which starts alike, is
    // not what it shows.
    const char kCompleted[] = "Remote Copy Completed.";
    size_t nCopyPane = panes.size();
    double dCompleted = 0.0;
    EXPECT_TRUE(run.WaitUntil(
        [&] {
            for (size_t n = 0; n < panes.size(); ++n)
                if ((dCompleted = StatusLineMatch(panes[n], kCompleted, m_library.Handle())) > 0.85)
                {
                    nCopyPane = n;
                    return true;
                }
            return false;
        },
        30000))
        << "no pane shows \"" << kCompleted << "\"; best matches: " << [&] {
               std::string matches;
               for (const RECT& pane : panes)
                   matches +=
                       std::to_string(static_cast<int>(StatusLineMatch(pane, kCompleted, m_library.Handle()) * 100)) +
                       "% ";
               return matches;
           }();
    ASSERT_LT(nCopyPane, panes.size());
    EXPECT_EQ(0u, nCopyPane) << "the selected pane takes the copy";
    EXPECT_LT(StatusLineMatch(panes[nCopyPane], "Remote Copy 100 % (0.1MB/0.1MB)", m_library.Handle()),
              dCompleted - 0.2)
        << "the completed text matches " << dCompleted;

    // Each copy dropped on an empty pane, selected: it plays there.
    const struct
    {
        const char* pszName;
        size_t nPane;
    } plays[] = {{"10150003.yrb", nCopyPane == 1 ? 2u : 1u}, {"12000503D.yrb", nCopyPane == 3 ? 2u : 3u}};
    for (const auto& play : plays)
    {
        SCOPED_TRACE(play.pszName);
        const RECT pane = panes[play.nPane];
        ASSERT_FALSE(PanePictures::ReadPane(pane).ShowsVideo()) << "the pane has no session yet";
        ASSERT_NO_FATAL_FAILURE(ClickAt(CenterOf(pane)));
        run.WaitForIdle(5000);
        ASSERT_TRUE(DropFileAt(CenterOf(pane), CopyPath(play.pszName)));
        PanePictures::PanePixels pixels;
        EXPECT_TRUE(run.WaitUntil([&] { return (pixels = PanePictures::ReadPane(pane)).ShowsVideo(); }, kBoundMs))
            << pixels.nColours << " colours";
        EXPECT_GT(pixels.nColours, 1u) << "the pane is not one colour";
    }
    Keep(run, hMain, "program-remote-copy-copies-play");
    EXPECT_EQ(std::vector<std::string>{}, MessageBoxTexts(dwProcessId));

    CloseMainWindow(run, hMain);
}

} // namespace
