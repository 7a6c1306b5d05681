/*
 * Checks the date and time strip in two ways: as text built from the user's locale, and as pixels
 * in a real window. BuildFormats runs before any formatting or drawing and also hands its format
 * strings to the options. The drawing test paints through a window procedure that finds its strip
 * in a global pointer, so that pointer is set before the window exists and cleared after it is
 * destroyed. Pixels from drawing over old text are then compared with pixels from a clean repaint.
 */
#include "CDateTimeStrip.h"

#include "DateTimeFormats.h"
#include "OptionSettings.h"
#include "ResourceLibrary.h"
#include "Screenshot.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
std::string Locale(LCTYPE nType)
{
    char text[80] = "";
    ::GetLocaleInfoA(LOCALE_USER_DEFAULT, nType, text, sizeof text);
    return text;
}

// SYSTEMTIME puts the day of the week before the day of the month, so the two fives are Friday and
// the 5th.
const SYSTEMTIME kFriday = {2004, 3, 5, 5, 6, 7, 8, 0};   // Friday 5 March 2004, 06:07:08
}

TEST(DateTimeStrip, PicturesComeFromTheUserLocaleAndReachTheOptions)
{
    CDateTimeStrip strip;
    OptionSettings options;
    strip.BuildFormats(options);
    EXPECT_STREQ(DateTimeFormats::DateFormat(Locale(LOCALE_SLONGDATE).c_str()), strip.GetDateFormat());
    EXPECT_STREQ(DateTimeFormats::TimeFormat(Locale(LOCALE_STIMEFORMAT).c_str()), strip.GetTimeFormat());
    EXPECT_STREQ(strip.GetDateFormat(), options.strDateFormat);
    EXPECT_STREQ(strip.GetTimeFormat(), options.strTimeFormat);

    const std::string date = strip.FormatDate(kFriday).GetString();
    EXPECT_NE(std::string::npos, date.find("2004")) << date;
    EXPECT_NE(std::string::npos, date.find("Fri")) << date;
    const std::string time = strip.FormatTime(kFriday).GetString();
    EXPECT_NE(std::string::npos, time.find("07")) << time;
    EXPECT_NE(std::string::npos, time.find("08")) << time;
    // The exact text depends on the locale, so it is compared just for US English (0x0409); a user
    // may still have changed that locale's formats in the system settings. The short weekday
    // follows the long date, hence Fri after a date that already begins with Friday.
    if (::GetUserDefaultLCID() == 0x0409)
    {
        EXPECT_EQ("Friday, March 5, 2004 Fri", date);
        EXPECT_EQ("06:07:08 AM", time);
    }
}

namespace
{
// The window paints the strip as the view will, so that what it shows stays on screen.
struct StripPainter
{
    CDateTimeStrip strip;
    SYSTEMTIME time;
};
StripPainter* g_pPainter = nullptr;

// Without a painter, WM_PAINT goes to DefWindowProc, which validates the window so the message
// does not keep coming back.
LRESULT CALLBACK PaintStrip(HWND hWnd, UINT nMessage, WPARAM wParam, LPARAM lParam)
{
    if (nMessage == WM_PAINT && g_pPainter != nullptr)
    {
        PAINTSTRUCT ps;
        // BeginPaint erases with the class's black brush when an erase is pending, so what the
        // strip leaves unpainted stays black.
        HDC hdc = ::BeginPaint(hWnd, &ps);
        g_pPainter->strip.Draw(hdc, g_pPainter->time);
        ::EndPaint(hWnd, &ps);
        return 0;
    }
    return ::DefWindowProcA(hWnd, nMessage, wParam, lParam);
}

// Right and bottom are exclusive, as usual for a RECT, and pixels are collected row by row, so two
// results compare equal when the boxes match pixel for pixel.
std::vector<COLORREF> BoxPixels(HDC hdc, const RECT& box)
{
    std::vector<COLORREF> pixels;
    for (int y = box.top; y < box.bottom; ++y)
        for (int x = box.left; x < box.right; ++x)
            pixels.push_back(::GetPixel(hdc, x, y));
    return pixels;
}
}

TEST(DateTimeStrip, DrawsWhiteOnDarkGreyInItsTwoBoxes)
{
    TestSupport::ResourceLibrary library;
    StripPainter painter;
    OptionSettings options;
    painter.strip.BuildFormats(options);
    painter.time = SYSTEMTIME{2004, 9, 3, 29, 23, 59, 59, 0};   // a long date first
    // Needed before CreateWindowExA and UpdateWindow, since either may bring the first WM_PAINT,
    // which reads the pointer.
    g_pPainter = &painter;
    WNDCLASSA wc{};
    wc.lpfnWndProc = PaintStrip;
    wc.hInstance = ::GetModuleHandleA(NULL);
    wc.hbrBackground = static_cast<HBRUSH>(::GetStockObject(BLACK_BRUSH));
    wc.lpszClassName = "OstrevaneDateStripTest";
    ::RegisterClassA(&wc);
    HWND hWnd = ::CreateWindowExA(0, wc.lpszClassName, "Date strip", WS_POPUP | WS_VISIBLE, 0, 0, 1024, 768, NULL,
                                  NULL, wc.hInstance, NULL);
    ASSERT_NE(nullptr, hWnd);
    ::UpdateWindow(hWnd);
    HDC hdc = ::GetDC(hWnd);

    // The next second drawn over the long date, as the tick does...
    painter.time = kFriday;
    // Draws straight to the window's DC instead of through WM_PAINT, so no background erase helps:
    // the strip itself must cover the longer text. The flush that follows completes batched GDI
    // output before pixels are read.
    painter.strip.Draw(hdc, kFriday);
    ::GdiFlush();
    const std::vector<COLORREF> overDate = BoxPixels(hdc, CDateTimeStrip::kDateRect);
    const std::vector<COLORREF> overTime = BoxPixels(hdc, CDateTimeStrip::kTimeRect);
    // ...looks exactly like the same second drawn on a fresh window: nothing stays behind.
    ::InvalidateRect(hWnd, NULL, TRUE);
    ::UpdateWindow(hWnd);
    ::GdiFlush();
    // The repaint in between was invalidated with erase set to TRUE, and UpdateWindow ran it at
    // once without a message loop. painter.time already held the same second, so a difference here
    // means leftover pixels.
    EXPECT_EQ(overDate, BoxPixels(hdc, CDateTimeStrip::kDateRect));
    EXPECT_EQ(overTime, BoxPixels(hdc, CDateTimeStrip::kTimeRect));

    for (const RECT& box : {CDateTimeStrip::kDateRect, CDateTimeStrip::kTimeRect})
    {
        // The corners are the strip's grey, white text lies inside, centred (the outer
        // columns stay grey), and nothing outside the box was painted.
        EXPECT_EQ(CDateTimeStrip::kBackColour, ::GetPixel(hdc, box.left, box.top));
        EXPECT_EQ(CDateTimeStrip::kBackColour, ::GetPixel(hdc, box.right - 1, box.bottom - 1));
        // Black comes from the window class brush, so another colour here means the strip painted
        // below its box.
        EXPECT_EQ(RGB(0, 0, 0), ::GetPixel(hdc, box.left, box.bottom + 1));
        int nWhite = 0;
        for (COLORREF pixel : BoxPixels(hdc, box))
            nWhite += pixel == CDateTimeStrip::kTextColour ? 1 : 0;
        // Counts pixels of exactly the text colour; blended edge pixels of smoothed text do not
        // count.
        EXPECT_GT(nWhite, 20);
        for (int y = box.top; y < box.bottom; ++y)
        {
            EXPECT_EQ(CDateTimeStrip::kBackColour, ::GetPixel(hdc, box.left, y));
            EXPECT_EQ(CDateTimeStrip::kBackColour, ::GetPixel(hdc, box.right - 1, y));
        }
    }
    ::ReleaseDC(hWnd, hdc);
    // The window must still exist for the picture, so this comes before DestroyWindow.
    TestSupport::SaveScreenshot(hWnd, "view-date-time-strip");
    ::DestroyWindow(hWnd);
    g_pPainter = nullptr;
}
