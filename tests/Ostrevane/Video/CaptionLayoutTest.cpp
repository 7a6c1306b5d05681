// Where a pane's captions and indicators go, read from a sink that records every text.

#include "CaptionLayout.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// One recorded DrawText call, with everything the layout decides about a text.
struct DrawnText
{
    std::string text;
    int x;
    int y;
    COLORREF_VALUE colour;
    CaptionFont font;
};

// Stands in for the drawing side of LayoutCaptions: it paints nothing and keeps texts and alarm
// frames in the order they arrive, so tests can check places, colours and fonts without a window.
class RecordingSink : public ICaptionSink
{
public:
    void DrawText(const CString& strText, int x, int y, COLORREF_VALUE colour, CaptionFont font) override
    {
        texts.push_back({std::string(strText), x, y, colour, font});
    }
    CSize GetTextExtent(const CString& strText, CaptionFont) override
    {
        // Every character counts as 7 wide and every text as 17 high, whatever the font, so
        // centred positions can be worked out by hand and don't depend on installed fonts.
        return CSize(7 * strText.GetLength(), 17);
    }
    void DrawAlarmFrame(const CRect& rect) override { frames.push_back(rect); }

    // The texts in order.
    std::vector<DrawnText> Texts() const { return texts; }

    std::vector<DrawnText> texts;
    std::vector<CRect> frames;
};

// A 352 x 240 pane with all four captions on at level 100, the level that draws all of them. Alarm
// flags, alarm text and notice stay empty from the value initialisation, so a test only sets what
// it is about.
CaptionState MakeState()
{
    CaptionState s{};
    s.nWidth = 352;
    s.nHeight = 240;
    s.nSessionMode = 1;
    s.nLevel = 100;
    s.bShowServer = s.bShowChannel = s.bShowStatus = s.bShowTime = TRUE;
    s.colour = kCaptionWhite;
    s.nFrameNumber = 7;
    s.strServer = "[1] Depot";
    s.strChannel = "Gate";
    s.strStatus = "Live";
    s.strTime = "10: 00: 00 AM";
    return s;
}

RecordingSink Layout(const CaptionState& s)
{
    RecordingSink sink;
    LayoutCaptions(s, sink);
    return sink;
}

// Every text is handed over once, at its glyphs' place: its outline is the sink's, so no
// text comes twice and none in the outline's colour (a shadow drawn by the layout).
void ExpectOncePerText(const RecordingSink& sink)
{
    // Compares each pair once, so a state checked with this needs texts that all differ: equal
    // server and channel names would be reported as drawn twice.
    for (std::size_t i = 0; i < sink.texts.size(); ++i)
    {
        EXPECT_NE(sink.texts[i].colour, kCaptionOutline) << sink.texts[i].text;
        for (std::size_t j = i + 1; j < sink.texts.size(); ++j)
            EXPECT_NE(sink.texts[i].text, sink.texts[j].text) << "drawn twice";
    }
}

// A caption level and the texts expected at it; an empty list means that nothing is drawn.
struct LevelCase
{
    int nLevel;
    std::vector<std::string> lines;  // the texts in order, the status line last when drawn
};

class CaptionLevels : public testing::TestWithParam<LevelCase>
{
};

TEST_P(CaptionLevels, DrawTheirLinesFromTheTop)
{
    CaptionState s = MakeState();
    s.nLevel = GetParam().nLevel;
    const RecordingSink sink = Layout(s);
    ExpectOncePerText(sink);
    const std::vector<DrawnText> texts = sink.Texts();
    ASSERT_EQ(texts.size(), GetParam().lines.size());
    // Places of the first three lines, 20 pixels apart, the third one pixel further right. The
    // status line isn't in these tables: it hangs from the bottom edge, at y = 240 - 18 = 222. At
    // level 100 it is the fourth text, so it is told by its words before the tables are indexed.
    const int kX[3] = {3, 3, 4};
    const int kY[3] = {3, 23, 43};
    for (std::size_t i = 0; i < texts.size(); ++i)
    {
        EXPECT_EQ(texts[i].text, GetParam().lines[i]);
        EXPECT_EQ(texts[i].colour, kCaptionWhite);
        if (texts[i].text == "Live  0007")
        {
            EXPECT_EQ(texts[i].x, 5);
            EXPECT_EQ(texts[i].y, 240 - 18);
        }
        else
        {
            EXPECT_EQ(texts[i].x, kX[i]) << texts[i].text;
            EXPECT_EQ(texts[i].y, kY[i]) << texts[i].text;
        }
    }
}

// Each level from 100 to 104 draws one line less than the one before, losing status, time, channel
// and server in that order.
INSTANTIATE_TEST_SUITE_P(Levels, CaptionLevels,
                         testing::Values(LevelCase{100, {"[1] Depot", "Gate", "10: 00: 00 AM", "Live  0007"}},
                                         LevelCase{101, {"[1] Depot", "Gate", "10: 00: 00 AM"}},
                                         LevelCase{102, {"[1] Depot", "Gate"}}, LevelCase{103, {"[1] Depot"}},
                                         LevelCase{104, {}}));

// Lines fill the places from the top without a gap. The time moves from (4, 43) to (3, 23), so its
// x belongs to the place and not to the text.
TEST(CaptionLayout, ServerCaptionOffMovesChannelAndTimeUp)
{
    CaptionState s = MakeState();
    s.bShowServer = FALSE;
    s.bShowStatus = FALSE;
    const std::vector<DrawnText> texts = Layout(s).Texts();
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0].text, "Gate");
    EXPECT_EQ(texts[0].x, 3);
    EXPECT_EQ(texts[0].y, 3);
    EXPECT_EQ(texts[1].text, "10: 00: 00 AM");
    EXPECT_EQ(texts[1].x, 3);
    EXPECT_EQ(texts[1].y, 23);
}

// All three switches are off, yet server, channel and time are drawn; the status line isn't, as
// its level is 100.
TEST(CaptionLayout, LevelOneHundredOneIgnoresTheSwitches)
{
    CaptionState s = MakeState();
    s.nLevel = 101;
    s.bShowServer = s.bShowChannel = s.bShowTime = FALSE;
    EXPECT_EQ(Layout(s).Texts().size(), 3u);
}

TEST(CaptionLayout, StatusLineCarriesTheFrameNumberExceptInRemoteCopy)
{
    struct Case
    {
        int nMode;
        int nFrame;
        const char* pszExpected;
    };
    // The number follows two spaces and is padded to four digits, so 7 becomes 0007, while 12345
    // keeps all five. Mode 3 gets the bare status text.
    for (const Case& c : {Case{1, 7, "Live  0007"}, Case{4, 12345, "Live  12345"}, Case{3, 7, "Live"}})
    {
        CaptionState s = MakeState();
        s.nSessionMode = c.nMode;
        s.nFrameNumber = c.nFrame;
        // With the other captions off, the status line is the only text and can be checked as
        // texts[0].
        s.bShowServer = s.bShowChannel = s.bShowTime = FALSE;
        const std::vector<DrawnText> texts = Layout(s).Texts();
        ASSERT_EQ(texts.size(), 1u) << c.nMode;
        EXPECT_EQ(texts[0].text, c.pszExpected);
    }
}

TEST(CaptionLayout, AlarmDrawsTwoRedFramesTheIndicatorAndTheAlarmText)
{
    CaptionState s = MakeState();
    // Level 104 draws no captions, so whatever is recorded comes from the alarm.
    s.nLevel = 104;
    s.bAlarm = TRUE;
    s.colour = kCaptionRed;
    s.strAlarm = "Door opened";
    const RecordingSink sink = Layout(s);
    ExpectOncePerText(sink);
    ASSERT_EQ(sink.frames.size(), 2u);
    // The outer frame is the 352 x 240 picture area plus 2 pixels each way, and the inner one lies
    // a pixel further in on every side.
    EXPECT_EQ(sink.frames[0], CRect(0, 0, 354, 242));
    EXPECT_EQ(sink.frames[1], CRect(1, 1, 353, 241));
    const std::vector<DrawnText> texts = sink.Texts();
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0].text, "((S))");
    EXPECT_EQ(texts[0].font, CaptionFont::Indicator);
    EXPECT_EQ(texts[0].x, 352 - 61);
    EXPECT_EQ(texts[0].y, 4);
    EXPECT_EQ(texts[0].colour, kCaptionRed);
    EXPECT_EQ(texts[1].text, "Door opened");
    EXPECT_EQ(texts[1].x, 5);
    // At y = 202, 20 pixels above the place of the status line.
    EXPECT_EQ(texts[1].y, 240 - 38);
}

// No alarm text is set here, so the empty list shows that the indicator is gone while both frames
// remain.
TEST(CaptionLayout, SecondAlarmFlagHidesTheIndicatorOnly)
{
    CaptionState s = MakeState();
    s.nLevel = 104;
    s.bAlarm = TRUE;
    s.bHideIndicator = TRUE;
    const RecordingSink sink = Layout(s);
    EXPECT_EQ(sink.frames.size(), 2u);
    EXPECT_TRUE(sink.Texts().empty());
}

TEST(CaptionLayout, PlaybackModesShowTheirIndicatorAndNoAlarm)
{
    struct Case
    {
        int nMode;
        BOOL bAlarm;
        const char* pszText;
        COLORREF_VALUE colour;
    };
    for (const Case& c : {Case{2, FALSE, "< V >", kModeIndicatorGreen}, Case{5, FALSE, "< V,s >", kModeIndicatorGreen},
                          Case{2, TRUE, "< V >", kCaptionRed}, Case{5, TRUE, "< V,s >", kCaptionRed}})
    {
        CaptionState s = MakeState();
        s.nLevel = 104;
        s.nSessionMode = c.nMode;
        s.bAlarm = c.bAlarm;
        s.colour = c.bAlarm ? kCaptionRed : kCaptionWhite;
        // Alarm text and notice are filled in to show that modes 2 and 5 draw neither. With an
        // alarm the indicator merely turns red. Without one it is green although the state's
        // colour is white, so the green comes from the layout.
        s.strAlarm = "Door opened";
        s.strNotice = "Watch Mode";
        const RecordingSink sink = Layout(s);
        EXPECT_TRUE(sink.frames.empty()) << c.nMode;
        const std::vector<DrawnText> texts = sink.Texts();
        ASSERT_EQ(texts.size(), 1u) << c.nMode;
        EXPECT_EQ(texts[0].text, c.pszText);
        EXPECT_EQ(texts[0].x, 352 - 61);
        EXPECT_EQ(texts[0].y, 4);
        EXPECT_EQ(texts[0].colour, c.colour);
    }
}

TEST(CaptionLayout, NoticeIsCentredOnThePictureArea)
{
    CaptionState s = MakeState();
    s.nLevel = 104;
    s.strNotice = "Watch Mode";  // 70 x 17 in the recording sink
    const RecordingSink sink = Layout(s);
    ASSERT_EQ(sink.texts.size(), 1u);
    // Half the area less half the text, less 1: 352 / 2 - 70 / 2 - 1 = 140 across and 240 / 2 - 17
    // / 2 - 1 = 111 down, where 17 / 2 is cut to 8.
    EXPECT_EQ(sink.texts[0].x, 176 - 35 - 1);
    EXPECT_EQ(sink.texts[0].y, 120 - 8 - 1);
    EXPECT_EQ(sink.texts[0].colour, kNoticeColour);
    EXPECT_EQ(sink.texts[0].font, CaptionFont::Notice);
}

TEST(CaptionLayout, ServerCaptionPrefixAndLeadingDot)
{
    // The index counts from 0 and the caption from 1, so index 15 shows as [16]. A leading dot
    // drops both itself and the prefix; an empty name still gets its prefix with the space after
    // it.
    EXPECT_EQ(std::string(FormatServerCaption(0, "Depot")), "[1] Depot");
    EXPECT_EQ(std::string(FormatServerCaption(15, "Depot")), "[16] Depot");
    EXPECT_EQ(std::string(FormatServerCaption(3, ".Depot")), "Depot");
    EXPECT_EQ(std::string(FormatServerCaption(3, "")), "[4] ");
}

} // namespace
