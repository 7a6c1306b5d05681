// The splash window: shown topmost and centred, closed by its timer or by the first key or
// mouse-button press that the application's message loop offers it, the object gone in
// every case; a missing image leaves no window; the palette built for each kind of image.

#include "CSplashWnd.h"
#include "Screenshot.h"
#include "SkinTestSupport.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

using namespace SkinTest;

namespace {
// A splash that tells when it is deleted, and lets the tests see its palette.
class CWatchedSplash : public CSplashWnd
{
public:
    // The flag behind pDeleted must outlive the splash, because the destructor writes through it.
    CWatchedSplash(UINT nIdResource, UINT nDisplayTimeMs, bool* pDeleted)
        : CSplashWnd(nIdResource, nDisplayTimeMs)
        , m_pDeleted(pDeleted)
    {}
    CWatchedSplash(LPCTSTR lpszFilePath, UINT nDisplayTimeMs, bool* pDeleted)
        : CSplashWnd(lpszFilePath, nDisplayTimeMs)
        , m_pDeleted(pDeleted)
    {}
    // Runs whether the splash deletes itself or a test does, so a test can learn of the deletion
    // without touching a pointer that may already dangle.
    ~CWatchedSplash() override { *m_pDeleted = true; }

    int PaletteEntries() const { return m_palette.GetEntryCount(); }
    PALETTEENTRY PaletteEntry(UINT nIndex) const
    {
        // Zeroed first, so an index outside the palette gives a zero entry instead of stack
        // contents.
        PALETTEENTRY entry{};
        m_palette.GetPaletteEntries(nIndex, 1, &entry);
        return entry;
    }

private:
    bool* m_pDeleted;
};

// The application's side: every message goes to a live splash first.
class CSplashApp : public CWinApp
{
public:
    CSplashApp()
        : CWinApp("SplashTest")
    {}

    // Keeps its old value after the splash has closed. A handle can be tested for life where a
    // pointer to the deleted object could not, and PreTranslateAppMessage is expected to return
    // FALSE for a dead one.
    HWND m_hSplash = NULL;

    BOOL PreTranslateMessage(MSG* pMsg) override
    {
        // TRUE tells the message loop that the message is used up, so it is not dispatched to the
        // window it was meant for.
        if (CSplashWnd::PreTranslateAppMessage(m_hSplash, pMsg))
            return TRUE;
        return CWinApp::PreTranslateMessage(pMsg);
    }
};

// A plain window of the thread that counts the presses it gets.
class CPressCountingWnd : public CWnd
{
public:
    int m_presses = 0;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        // The same five messages as the cases of the press test, counted before the base class
        // handles them.
        if (message == WM_KEYDOWN || message == WM_SYSKEYDOWN || message == WM_LBUTTONDOWN ||
            message == WM_RBUTTONDOWN || message == WM_MBUTTONDOWN)
            ++m_presses;
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

// Writes a bottom-up BMP of width x height at nBits per pixel; images of at most 8 bits get
// a colour table of nTable entries (entry i = RGB(i, 255 - i, 7)) and a colours-used value of
// nClrUsed.
std::string WriteBmp(const std::string& name, int nBits, UINT nTable, UINT nClrUsed, int width = 64, int height = 48)
{
    char folder[MAX_PATH];
    ::GetTempPathA(MAX_PATH, folder);
    const std::string path = std::string(folder) + name;
    // BMP rows are padded to a multiple of 4 bytes. At 90 pixels of 24 bits, (2160 + 31) / 32 = 68
    // whole units, times 4 = 272 bytes for 270 bytes of pixels.
    const uint32_t rowBytes = ((static_cast<uint32_t>(width) * nBits + 31) / 32) * 4;
    // The table's real size comes from nTable and not from nClrUsed, so a file can hold 256
    // entries while its header says 0.
    const uint32_t tableBytes = nBits <= 8 ? nTable * 4 : 0;
    // The pixels start after the 14-byte file header, the 40-byte info header and the table: 14 +
    // 40 + 64 = 118 with 16 entries.
    const uint32_t offBits = 14 + 40 + tableBytes;
    const uint32_t imageBytes = rowBytes * static_cast<uint32_t>(height);

    std::vector<uint8_t> file;
    // BMP fields are little-endian, so the low byte goes first. put32 keeps that order by writing
    // its low half first.
    auto put16 = [&](uint32_t v) {
        file.push_back(static_cast<uint8_t>(v));
        file.push_back(static_cast<uint8_t>(v >> 8));
    };
    auto put32 = [&](uint32_t v) {
        put16(v & 0xFFFF);
        put16(v >> 16);
    };
    // Comes out as the bytes 'B' and 'M', the signature of a BMP file.
    put16(0x4D42);
    put32(offBits + imageBytes);
    put32(0);
    put32(offBits);
    put32(40);
    put32(static_cast<uint32_t>(width));
    // A positive height is what marks the rows as stored bottom-up.
    put32(static_cast<uint32_t>(height));
    put16(1);
    put16(static_cast<uint32_t>(nBits));
    put32(BI_RGB);
    put32(imageBytes);
    put32(2835);
    put32(2835);
    // In the format, 0 here means the full table for the bit depth, which is 256 entries at 8
    // bits.
    put32(nClrUsed);
    put32(0);
    // Table entries are stored blue, green, red and a reserved zero. Entry 3 is written as 7, 252,
    // 3, 0 and reads back as RGB(3, 252, 7). Deeper images have no table bytes and skip the loop.
    for (UINT i = 0; i < tableBytes / 4; ++i)
    {
        file.push_back(7);
        file.push_back(static_cast<uint8_t>(255 - i));
        file.push_back(static_cast<uint8_t>(i));
        file.push_back(0);
    }
    // Every pixel index 3 (or a mid grey in the deeper formats).
    for (uint32_t i = 0; i < imageBytes; ++i)
        file.push_back(nBits == 8 ? 3 : 0x80);
    // Binary mode is needed because text mode would turn each byte 10 into two bytes and shift the
    // data after it.
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
    // An empty string reports a failed write. The stream closes as the function returns, so the
    // caller can open the file straight away.
    return out.good() ? path : std::string();
}

// Counts this process's top-level windows that have all the bits of dwExStyle set. Child windows
// are not enumerated, and the windows of other programs are left out by their process id.
int CountOwnWindowsOfClassStyle(DWORD dwExStyle)
{
    struct Count
    {
        DWORD exStyle;
        int n;
    } count = {dwExStyle, 0};
    ::EnumWindows(
        [](HWND hWnd, LPARAM lParam) -> BOOL {
            // The lambda captures nothing, as it must to serve as a system callback, so the
            // counter arrives through lParam. EnumWindows returns only after the last call, which
            // keeps the local counter alive throughout.
            Count* pCount = reinterpret_cast<Count*>(lParam);
            DWORD process = 0;
            ::GetWindowThreadProcessId(hWnd, &process);
            if (process == ::GetCurrentProcessId() &&
                (static_cast<DWORD>(::GetWindowLongPtrA(hWnd, GWL_EXSTYLE)) & pCount->exStyle) == pCount->exStyle)
                ++pCount->n;
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&count));
    return count.n;
}

// m_other stands for the rest of the program. The tests post input to it, never to the splash, so
// a splash that reacts must have been offered the message by the application's loop.
class SplashTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(AppTestSupport::CreateTestWindow(m_other, WS_OVERLAPPEDWINDOW)); }

    void TearDown() override
    {
        // The queue is drained after the window is gone, so that messages left over from this test
        // do not run into the next.
        m_other.DestroyWindow();
        AppTestSupport::DrainQueue();
    }

    // Creates a splash of the test resource and hands its window to the application.
    CWatchedSplash* Show(UINT nDisplayTimeMs)
    {
        m_deleted = false;
        // On the heap, because a splash that was created deletes itself when it closes. The caller
        // deletes it only when Create fails, as below. The flag is reset first since several
        // splashes of one test share it.
        CWatchedSplash* pSplash = new CWatchedSplash(IDB_SKIN_SPLASH, nDisplayTimeMs, &m_deleted);
        if (!pSplash->Create())
        {
            delete pSplash;
            ADD_FAILURE() << "the splash was not created";
            return nullptr;
        }
        m_app.m_hSplash = pSplash->m_hWnd;
        return pSplash;
    }

    // Pumps through the application until the splash is deleted, at most nTicks ticks of a
    // 20 ms wake-up timer; true when it was deleted.
    bool PumpUntilDeleted(int nTicks)
    {
        // A timer without a window posts WM_TIMER to the thread's queue, which wakes a pump that
        // would otherwise wait for the next message. 500 ticks of 20 ms allow roughly ten seconds.
        const UINT_PTR wake = ::SetTimer(NULL, 0, 20, NULL);
        int ticks = 0;
        while (!m_deleted && ticks < nTicks)
        {
            // PumpMessage returns FALSE on WM_QUIT, and pumping must stop there even if the splash
            // is still open.
            if (!m_app.PumpMessage())
                break;
            // The id is compared so that the splash's own timer does not count as a tick.
            if (m_app.m_msgCur.message == WM_TIMER && m_app.m_msgCur.wParam == wake)
                ++ticks;
        }
        ::KillTimer(NULL, wake);
        return m_deleted;
    }

    // Declared before m_app, so it is constructed before the application and destroyed after it.
    AppTestSupport::AppNameRestorer m_restoreName;
    CSplashApp m_app;
    CPressCountingWnd m_other;
    bool m_deleted = false;
};

TEST_F(SplashTest, ShowsTopmostAndCentredUntilItsTimeIsUp)
{
    CWatchedSplash* pSplash = Show(300);
    ASSERT_NE(pSplash, nullptr);
    // The handle is kept because pSplash dangles once the splash has closed, while the handle can
    // still be passed to IsWindow.
    const HWND hSplash = pSplash->m_hWnd;
    ASSERT_TRUE(AppTestSupport::PumpUntilMarker(m_app, m_other.m_hWnd));
    ASSERT_FALSE(m_deleted) << "still there after creation";
    EXPECT_TRUE(::IsWindowVisible(hSplash));
    EXPECT_TRUE(::GetWindowLongPtrA(hSplash, GWL_EXSTYLE) & WS_EX_TOPMOST);
    // WS_CAPTION consists of the border and dialog-frame bits, so even a thin border would fail
    // this check.
    EXPECT_FALSE(::GetWindowLongPtrA(hSplash, GWL_STYLE) & (WS_CAPTION | WS_THICKFRAME));

    RECT window{};
    ::GetWindowRect(hSplash, &window);
    // The window takes the size of its image, 120 x 80, which makes (60, 40) the middle of the
    // picture.
    EXPECT_EQ(120, window.right - window.left);
    EXPECT_EQ(80, window.bottom - window.top);
    RECT area{};
    ::SystemParametersInfoA(SPI_GETWORKAREA, 0, &area, 0);
    // Centred in the work area, which leaves out the taskbar, not on the whole screen. One pixel
    // of slack covers the halves lost in integer division.
    EXPECT_NEAR((area.left + area.right) / 2, (window.left + window.right) / 2, 1);
    EXPECT_NEAR((area.top + area.bottom) / 2, (window.top + window.bottom) / 2, 1);
    EXPECT_EQ(Hex(kSplash), Hex(Pixel(hSplash, 60, 40)));
    TestSupport::SaveScreenshot(NULL, "splash");

    // Mouse moves and other input that is not a press leave it alone.
    for (UINT message : {WM_MOUSEMOVE, WM_LBUTTONUP, WM_KEYUP, WM_CHAR})
        ASSERT_TRUE(m_other.PostMessage(message, 0, MAKELPARAM(5, 5)));
    ASSERT_TRUE(AppTestSupport::PumpUntilMarker(m_app, m_other.m_hWnd));
    EXPECT_FALSE(m_deleted) << "input other than presses";

    EXPECT_TRUE(PumpUntilDeleted(500)) << "closed by its timer";
    EXPECT_FALSE(::IsWindow(hSplash));
    EXPECT_FALSE(CSplashWnd::PreTranslateAppMessage(hSplash, &m_app.m_msgCur)) << "a closed splash takes nothing";
}

TEST_F(SplashTest, APressAnywhereInTheLoopClosesItAtOnceAndIsSwallowed)
{
    struct Case
    {
        const char* name;
        UINT message;
        WPARAM wParam;
    };
    const Case cases[] = {
        {"key", WM_KEYDOWN, VK_SPACE},
        {"system key", WM_SYSKEYDOWN, VK_MENU},
        {"left button", WM_LBUTTONDOWN, MK_LBUTTON},
        {"right button", WM_RBUTTONDOWN, MK_RBUTTON},
        {"middle button", WM_MBUTTONDOWN, MK_MBUTTON},
    };
    for (const Case& c : cases)
    {
        // Long enough never to end by itself during the test.
        CWatchedSplash* pSplash = Show(600000);
        ASSERT_NE(pSplash, nullptr);
        const HWND hSplash = pSplash->m_hWnd;
        // Looked up while the splash is alive, because its owner can no longer be asked for after
        // it has closed.
        const HWND hOwner = ::GetWindow(hSplash, GW_OWNER);
        EXPECT_NE(hOwner, nullptr) << c.name << ": owned by its hidden window";
        m_other.m_presses = 0;

        ASSERT_TRUE(m_other.PostMessage(c.message, c.wParam, MAKELPARAM(5, 5)));
        ASSERT_TRUE(AppTestSupport::PumpUntilMarker(m_app, m_other.m_hWnd)) << c.name;
        EXPECT_TRUE(m_deleted) << c.name;
        EXPECT_FALSE(::IsWindow(hSplash)) << c.name;
        EXPECT_FALSE(::IsWindow(hOwner)) << c.name << ": the hidden owner goes too";
        EXPECT_EQ(0, m_other.m_presses) << c.name << ": the press is swallowed";

        // The next press goes where it was sent.
        ASSERT_TRUE(m_other.PostMessage(c.message, c.wParam, MAKELPARAM(5, 5)));
        ASSERT_TRUE(AppTestSupport::PumpUntilMarker(m_app, m_other.m_hWnd)) << c.name;
        // The application still holds the closed splash's handle here, so this also shows that a
        // stale handle does not swallow input.
        EXPECT_EQ(1, m_other.m_presses) << c.name;
    }
}

TEST_F(SplashTest, AFileSplashShowsTheFileAndAMissingFileShowsNothing)
{
    const std::string path = WriteBmp("ostr-splash-24.bmp", 24, 0, 0, 90, 60);
    ASSERT_FALSE(path.empty());
    m_deleted = false;
    CWatchedSplash* pSplash = new CWatchedSplash(path.c_str(), 600000, &m_deleted);
    ASSERT_TRUE(pSplash->Create());
    m_app.m_hSplash = pSplash->m_hWnd;
    RECT window{};
    ::GetWindowRect(pSplash->m_hWnd, &window);
    EXPECT_EQ(90, window.right - window.left);
    EXPECT_EQ(60, window.bottom - window.top);
    // Every byte of the pixel data is 0x80, so each of the three colour channels is too.
    EXPECT_EQ(Hex(RGB(0x80, 0x80, 0x80)), Hex(Pixel(pSplash->m_hWnd, 45, 30)));
    ASSERT_TRUE(m_other.PostMessage(WM_LBUTTONDOWN, MK_LBUTTON, 0));
    ASSERT_TRUE(AppTestSupport::PumpUntilMarker(m_app, m_other.m_hWnd));
    EXPECT_TRUE(m_deleted);
    ::DeleteFileA(path.c_str());

    struct Case
    {
        const char* name;
        bool fromFile;
    };
    for (const Case& c : {Case{"missing file", true}, Case{"missing resource", false}})
    {
        // Compared with a count taken beforehand instead of with zero, since the process may have
        // other topmost windows.
        const int topmostBefore = CountOwnWindowsOfClassStyle(WS_EX_TOPMOST);
        bool deleted = false;
        CWatchedSplash* pMissing = c.fromFile ? new CWatchedSplash("C:\\no such folder\\splash.bmp", 1200, &deleted)
                                              : new CWatchedSplash(IDB_SKIN_MISSING, 1200, &deleted);
        EXPECT_FALSE(pMissing->Create()) << c.name;
        EXPECT_EQ(nullptr, pMissing->m_hWnd) << c.name;
        EXPECT_EQ(topmostBefore, CountOwnWindowsOfClassStyle(WS_EX_TOPMOST)) << c.name << ": no window left";
        // After a failed Create the object is still alive and belongs to the caller. Only the
        // delete below may set the flag.
        EXPECT_FALSE(deleted) << c.name << ": the caller deletes it";
        delete pMissing;
        EXPECT_TRUE(deleted);
    }
}

TEST_F(SplashTest, ThePaletteComesFromTheColourTableOfSmallImagesOnly)
{
    // The reference for images without a colour table: their splash palette must match the
    // system's halftone palette in size and in the sampled entries.
    CPalette halftone;
    ASSERT_TRUE(halftone.CreateHalftonePalette(NULL));
    const int halftoneEntries = halftone.GetEntryCount();
    ASSERT_GT(halftoneEntries, 0);

    struct Case
    {
        const char* name;
        int bits;
        UINT table;
        UINT clrUsed;
        int expectedEntries; // -1: the halftone palette
    };
    const Case cases[] = {
        {"8-bit, 16 colours used", 8, 16, 16, 16},
        {"8-bit, colours used 0", 8, 256, 0, 256},
        {"24-bit", 24, 0, 0, -1},
        {"32-bit", 32, 0, 0, -1},
    };
    for (const Case& c : cases)
    {
        const std::string path = WriteBmp("ostr-splash-palette.bmp", c.bits, c.table, c.clrUsed);
        ASSERT_FALSE(path.empty());
        m_deleted = false;
        CWatchedSplash* pSplash = new CWatchedSplash(path.c_str(), 600000, &m_deleted);
        ASSERT_TRUE(pSplash->Create()) << c.name;
        m_app.m_hSplash = pSplash->m_hWnd;
        if (c.expectedEntries > 0)
        {
            EXPECT_EQ(c.expectedEntries, pSplash->PaletteEntries()) << c.name;
            // Samples the first entry, the one the pixels use and the last. With 16 entries the
            // last is (15, 240, 7), and with 256 it is (255, 0, 7).
            for (UINT i : {0u, 3u, static_cast<UINT>(c.expectedEntries - 1)})
            {
                const PALETTEENTRY entry = pSplash->PaletteEntry(i);
                EXPECT_EQ(i, entry.peRed) << c.name << " entry " << i;
                EXPECT_EQ(255 - i, entry.peGreen) << c.name << " entry " << i;
                EXPECT_EQ(7, entry.peBlue) << c.name << " entry " << i;
                EXPECT_EQ(0, entry.peFlags) << c.name << " entry " << i;
            }
            EXPECT_EQ(Hex(RGB(3, 252, 7)), Hex(Pixel(pSplash->m_hWnd, 32, 24))) << c.name << ": table entry 3";
        }
        else
        {
            // ASSERT, because the last index below is derived from this count and would be
            // meaningless for a palette of another size.
            ASSERT_EQ(halftoneEntries, pSplash->PaletteEntries()) << c.name;
            for (UINT i : {0u, 17u, static_cast<UINT>(halftoneEntries - 1)})
            {
                PALETTEENTRY expected{};
                halftone.GetPaletteEntries(i, 1, &expected);
                const PALETTEENTRY entry = pSplash->PaletteEntry(i);
                EXPECT_EQ(expected.peRed, entry.peRed) << c.name << " entry " << i;
                EXPECT_EQ(expected.peGreen, entry.peGreen) << c.name << " entry " << i;
                EXPECT_EQ(expected.peBlue, entry.peBlue) << c.name << " entry " << i;
            }
        }
        // The splash is closed by a press, so it deletes itself before its file is removed and
        // before the next case reuses the flag and the file name.
        ASSERT_TRUE(m_other.PostMessage(WM_KEYDOWN, VK_ESCAPE, 0));
        ASSERT_TRUE(AppTestSupport::PumpUntilMarker(m_app, m_other.m_hWnd));
        EXPECT_TRUE(m_deleted) << c.name;
        ::DeleteFileA(path.c_str());
    }
}
} // namespace
