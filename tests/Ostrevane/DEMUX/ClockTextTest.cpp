// The time caption's clock: a stream header's start time plus a unit's time, with carries
// and the 12-hour form of the interface (24-hour in Japanese).
#include "CYRBDemux.h"

#include <gtest/gtest.h>

#include <string>

namespace {

YrbStreamHeader Header(int nHour, int nMinute, int nSecond)
{
    YrbStreamHeader header;
    header.wYear = 2024;
    header.byMonth = 5;
    header.byDay = 17;
    header.byDayOfWeek = 0x85;  // Friday, with the flag bit
    header.byHour = BYTE(nHour);
    header.byMinute = BYTE(nMinute);
    header.bySecond = BYTE(nSecond);
    return header;
}

TEST(ClockText, StartTimePlusTheUnitsWholeSecondsInTheInterfacesForm)
{
    const int kEnglish = CYRBDemux::kLanguageEnglish;
    const struct
    {
        int nHour, nMinute, nSecond;
        DWORD dwElapsedMs;
        int nLanguage;
        const char* pszText;
        int nShownHour, nShownMinute, nShownSecond;
    } cases[] = {
        {13, 45, 30, 0, kEnglish, "01: 45: 30 PM", 13, 45, 30},
        {13, 45, 30, 29999, kEnglish, "01: 45: 59 PM", 13, 45, 59},      // parts of a second do not count
        {13, 45, 30, 30000, kEnglish, "01: 46: 00 PM", 13, 46, 0},       // carry into the minute
        {13, 59, 59, 1000, kEnglish, "02: 00: 00 PM", 14, 0, 0},         // and into the hour
        {0, 10, 0, 0, kEnglish, "12: 10: 00 AM", 0, 10, 0},
        {11, 59, 59, 1000, kEnglish, "12: 00: 00 PM", 12, 0, 0},
        {23, 59, 59, 1000, kEnglish, "12: 00: 00 PM", 24, 0, 0},         // no day carry
        {0, 0, 0, 30 * 3600 * 1000, kEnglish, "12: 00: 00 PM", 30, 0, 0}, // past 24: 12 PM
        {13, 45, 30, 0, CYRBDemux::kLanguageJapanese, "13: 45: 30 ", 13, 45, 30},
        {9, 5, 7, 61000, CYRBDemux::kLanguageJapanese, "09: 06: 08 ", 9, 6, 8},
    };
    for (const auto& entry : cases)
    {
        SCOPED_TRACE(entry.pszText);
        SYSTEMTIME shown = {};
        const CString strText = CYRBDemux::FormatClockText(Header(entry.nHour, entry.nMinute, entry.nSecond),
                                                           entry.dwElapsedMs, entry.nLanguage, &shown);
        EXPECT_EQ(std::string(strText.GetString()), entry.pszText);
        EXPECT_EQ(shown.wYear, 2024);
        EXPECT_EQ(shown.wMonth, 5);
        EXPECT_EQ(shown.wDay, 17);
        EXPECT_EQ(shown.wDayOfWeek, 5);
        EXPECT_EQ(shown.wMilliseconds, 0x80) << "the header's flag bit, as the stream time carries it";
        EXPECT_EQ(shown.wHour, entry.nShownHour);
        EXPECT_EQ(shown.wMinute, entry.nShownMinute);
        EXPECT_EQ(shown.wSecond, entry.nShownSecond);
    }
    EXPECT_EQ(std::string(CYRBDemux::FormatClockText(Header(1, 2, 3), 0, kEnglish, nullptr).GetString()),
              "01: 02: 03 AM");
}

}  // namespace
