#include "CDateTimeStrip.h"

#include "DateTimeFormats.h"
#include "OptionSettings.h"
#include "ResourceLibrary.h"
#include "Screenshot.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
std::string Locale(LCTYPE nType)
{
    char text[80] = "";
    ::GetLocaleInfoA(LOCALE_USER_DEFAULT, nType, text, sizeof text);
    return text;
}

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
    if (::GetUserDefaultLCID() == 0x0409)
    {
        EXPECT_EQ("Friday, March 5, 2004 Fri", date);
        EXPECT_EQ("06:07:08 AM", time);
    }
}

TEST(DateTimeStrip, DrawsWhiteOnDarkGreyInItsTwoBoxes)
{
    TestSupport::ResourceLibrary library;
    WNDCLASSA wc{};
    wc.lpfnWndProc = ::DefWindowProcA;
    wc.hInstance = ::GetModuleHandleA(NULL);
    wc.hbrBackground = static_cast<HBRUSH>(::GetStockObject(BLACK_BRUSH));
    wc.lpszClassName = "OstrevaneDateStripTest";
    ::RegisterClassA(&wc);
    HWND hWnd = ::CreateWindowExA(0, wc.lpszClassName, "Date strip", WS_POPUP | WS_VISIBLE, 0, 0, 1024, 768, NULL,
                                  NULL, wc.hInstance, NULL);
    ASSERT_NE(nullptr, hWnd);
    ::UpdateWindow(hWnd);

    CDateTimeStrip strip;
    OptionSettings options;
    strip.BuildFormats(options);
    HDC hdc = ::GetDC(hWnd);
    // A long text first, then the real one: nothing of the first may stay.
    strip.Draw(hdc, SYSTEMTIME{2004, 9, 3, 29, 23, 59, 59, 0});
    strip.Draw(hdc, kFriday);
    ::GdiFlush();

    for (const RECT& box : {CDateTimeStrip::kDateRect, CDateTimeStrip::kTimeRect})
    {
        // The corners are the strip's grey, the middle row holds white text, and nothing
        // outside the box was painted.
        EXPECT_EQ(CDateTimeStrip::kBackColour, ::GetPixel(hdc, box.left, box.top));
        EXPECT_EQ(CDateTimeStrip::kBackColour, ::GetPixel(hdc, box.right - 1, box.bottom - 1));
        EXPECT_EQ(RGB(0, 0, 0), ::GetPixel(hdc, box.left, box.bottom + 1));
        int nWhite = 0;
        for (int y = box.top; y < box.bottom; ++y)
            for (int x = box.left; x < box.right; ++x)
                nWhite += ::GetPixel(hdc, x, y) == CDateTimeStrip::kTextColour ? 1 : 0;
        EXPECT_GT(nWhite, 20);
        // Text is centred: the outer columns stay grey.
        for (int y = box.top; y < box.bottom; ++y)
            EXPECT_EQ(CDateTimeStrip::kBackColour, ::GetPixel(hdc, box.left + 1, y));
    }
    ::ReleaseDC(hWnd, hdc);
    TestSupport::SaveScreenshot(hWnd, "view-date-time-strip");
    ::DestroyWindow(hWnd);
}
