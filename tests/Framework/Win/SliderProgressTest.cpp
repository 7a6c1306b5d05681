/*
 * Runs slider and progress bar wrappers against live controls and compares what they report with
 * what was set. Both fixtures pass the inherited host window as parent, so it must exist before a
 * control is created. Slider tests create their control themselves, since each chooses its own
 * style, while the progress bar is created in SetUp. Within a test the steps build on each other:
 * ranges come before positions, and later expectations depend on the state left by earlier calls.
 */
#include "CProgressCtrl.h"
#include "CSliderCtrl.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "ControlsTestSupport.h"

using ControlsTest::Centre;
using ControlsTest::HostedControlTest;

namespace {

class SliderCtrlTest : public HostedControlTest
{
protected:
    void CreateSlider(DWORD dwStyle)
    {
        ASSERT_TRUE(m_slider.Create(dwStyle, CRect(10, 10, 310, 50), &m_host, 6550));
    }

    std::pair<int, int> Range() const
    {
        // Starts at -1, which no slider test expects as a bound, so a call that leaves the values
        // untouched shows up as a mismatch.
        int nMin = -1;
        int nMax = -1;
        m_slider.GetRange(nMin, nMax);
        return {nMin, nMax};
    }

    CSliderCtrl m_slider;
};

TEST_F(SliderCtrlTest, PositionIsClampedToTheRange)
{
    CreateSlider(TBS_HORZ);
    m_slider.SetRange(10, 90);
    EXPECT_EQ(Range(), std::make_pair(10, 90));
    EXPECT_EQ(m_slider.GetRangeMin(), 10);
    EXPECT_EQ(m_slider.GetRangeMax(), 90);
    EXPECT_EQ(m_slider.GetPos(), 10); // moved into the range

    struct Case
    {
        int requested;
        int position;
    };
    // Requests outside 10 to 90 land on the nearer end: 5 and -7 give 10, 200 gives 90.
    for (const Case& c : {Case{50, 50}, Case{5, 10}, Case{200, 90}, Case{90, 90}, Case{-7, 10}}) {
        SCOPED_TRACE(c.requested);
        m_slider.SetPos(c.requested);
        EXPECT_EQ(m_slider.GetPos(), c.position);
    }

    // A range beyond 16 bits, and each end on its own.
    m_slider.SetRange(-100000, 250000);
    // The trackbar message that sets both ends at once packs them into 16 bits each, which could
    // not carry these values.
    EXPECT_EQ(Range(), std::make_pair(-100000, 250000));
    m_slider.SetPos(200000);
    EXPECT_EQ(m_slider.GetPos(), 200000);
    m_slider.SetRangeMax(1000, TRUE);
    m_slider.SetRangeMin(-5);
    EXPECT_EQ(Range(), std::make_pair(-5, 1000));
    m_slider.VerifyPos();
    // The position was 200000, beyond the new maximum, so it must come down to 1000.
    EXPECT_EQ(m_slider.GetPos(), 1000);
}

TEST_F(SliderCtrlTest, LineAndPageSizesReturnThePreviousValue)
{
    CreateSlider(TBS_HORZ);
    m_slider.SetRange(0, 200);
    // The starting size is read from the control instead of assumed, so the test holds for
    // whatever default it has.
    const int line = m_slider.GetLineSize();
    EXPECT_EQ(m_slider.SetLineSize(3), line);
    EXPECT_EQ(m_slider.GetLineSize(), 3);
    const int page = m_slider.GetPageSize();
    EXPECT_EQ(m_slider.SetPageSize(25), page);
    EXPECT_EQ(m_slider.GetPageSize(), 25);
    EXPECT_EQ(m_slider.SetPageSize(40), 25);
}

TEST_F(SliderCtrlTest, ThumbLiesInTheChannelAndMovesWithThePosition)
{
    CreateSlider(TBS_HORZ | TBS_BOTTOM);
    m_slider.SetRange(0, 100);
    CRect channel;
    m_slider.GetChannelRect(&channel);
    // A channel wider than the 100 units of the range leaves room for each step of 25 to move the
    // thumb by whole pixels.
    ASSERT_GT(channel.Width(), 100);

    // Lies left of the channel, so the first comparison in the loop passes.
    int previousCentre = -1;
    for (int pos : {0, 25, 50, 75, 100}) {
        SCOPED_TRACE(pos);
        m_slider.SetPos(pos);
        CRect thumb;
        m_slider.GetThumbRect(&thumb);
        ASSERT_FALSE(thumb.IsRectEmpty());
        const CPoint centre = Centre(thumb);
        EXPECT_GE(centre.x, channel.left);
        EXPECT_LE(centre.x, channel.right);
        EXPECT_LT(thumb.top, channel.bottom); // the thumb crosses the channel
        EXPECT_GT(thumb.bottom, channel.top);
        EXPECT_GT(centre.x, previousCentre);
        previousCentre = centre.x;
    }
    // At the ends the thumb sits at the channel's ends.
    m_slider.SetPos(0);
    CRect first;
    m_slider.GetThumbRect(&first);
    m_slider.SetPos(100);
    CRect last;
    m_slider.GetThumbRect(&last);
    // One thumb width of slack is allowed at each end, as the exact resting place depends on how
    // the control is drawn.
    EXPECT_LE(first.left, channel.left + first.Width());
    EXPECT_GE(last.right, channel.right - last.Width());
}

TEST_F(SliderCtrlTest, TicksFollowTheFrequencyAndExplicitMarks)
{
    CreateSlider(TBS_HORZ | TBS_AUTOTICKS);
    m_slider.SetRange(0, 100);
    m_slider.SetTicFreq(10);
    EXPECT_EQ(m_slider.GetNumTics(), 11u); // 0, 10, ..., 100
    // Index 0 is the first tick after the start of the range, so it is 10 and not 0.
    EXPECT_EQ(m_slider.GetTic(0), 10);
    EXPECT_GT(m_slider.GetTicPos(1), m_slider.GetTicPos(0));

    m_slider.ClearTics();
    EXPECT_EQ(m_slider.GetNumTics(), 2u); // the ends
    EXPECT_TRUE(m_slider.SetTic(35));
    EXPECT_FALSE(m_slider.SetTic(135));
    // The two ends plus the mark at 35; the refused mark at 135 lies outside the range and adds
    // nothing.
    EXPECT_EQ(m_slider.GetNumTics(), 3u);
    ASSERT_NE(m_slider.GetTicArray(), nullptr);
    // The array leaves out the tick at the start, so 35 is its first element.
    EXPECT_EQ(m_slider.GetTicArray()[0], 35u);
}

TEST_F(SliderCtrlTest, SelectionRangeIsKept)
{
    // Without TBS_ENABLESELRANGE the trackbar ignores selection messages.
    CreateSlider(TBS_HORZ | TBS_ENABLESELRANGE);
    m_slider.SetRange(0, 100);
    m_slider.SetSelection(20, 60);
    int nMin = -1;
    int nMax = -1;
    m_slider.GetSelection(nMin, nMax);
    EXPECT_EQ(nMin, 20);
    EXPECT_EQ(nMax, 60);
    m_slider.ClearSel(TRUE);
    m_slider.GetSelection(nMin, nMax);
    // A cleared selection is an empty one; only the equality of its ends is checked, not their
    // value.
    EXPECT_EQ(nMin, nMax);
}

// ---- progress bar --------------------------------------------------------------------------

class ProgressCtrlTest : public HostedControlTest
{
protected:
    void SetUp() override
    {
        HostedControlTest::SetUp();
        ASSERT_TRUE(m_progress.Create(WS_BORDER, CRect(10, 10, 210, 30), &m_host, 6551));
    }

    std::pair<int, int> Range() const
    {
        int nLower = -1;
        int nUpper = -1;
        m_progress.GetRange(nLower, nUpper);
        return {nLower, nUpper};
    }

    CProgressCtrl m_progress;
};

TEST_F(ProgressCtrlTest, RangesOfBothWidths)
{
    // The range of a new control, before anything is set.
    EXPECT_EQ(Range(), std::make_pair(0, 100));
    m_progress.SetRange(10, 50);
    EXPECT_EQ(Range(), std::make_pair(10, 50));
    m_progress.SetRange32(-1000, 1000000);
    EXPECT_EQ(Range(), std::make_pair(-1000, 1000000));
}

TEST_F(ProgressCtrlTest, PositionMovesAndReturnsThePreviousOne)
{
    m_progress.SetRange(0, 200);
    struct Case
    {
        const char* name;
        int (*move)(CProgressCtrl&);
        int position;
    };
    // The cases run in order on one control, each starting where the last ended: 40, then 40 + 25
    // = 65, 65 - 15 = 50, and 50 + 10 = 60 with the default step. The last two are held at the
    // ends, 200 and 0.
    const Case cases[] = {
        {"SetPos 40", [](CProgressCtrl& p) { return p.SetPos(40); }, 40},
        {"OffsetPos +25", [](CProgressCtrl& p) { return p.OffsetPos(25); }, 65},
        {"OffsetPos -15", [](CProgressCtrl& p) { return p.OffsetPos(-15); }, 50},
        {"StepIt by 10", [](CProgressCtrl& p) { return p.StepIt(); }, 60},
        {"SetPos past the end", [](CProgressCtrl& p) { return p.SetPos(500); }, 200},
        {"SetPos before the start", [](CProgressCtrl& p) { return p.SetPos(-3); }, 0},
    };
    int previous = m_progress.GetPos();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every move returns the position from before it, which is the previous case's result.
        EXPECT_EQ(c.move(m_progress), previous);
        EXPECT_EQ(m_progress.GetPos(), c.position);
        previous = c.position;
    }
}

TEST_F(ProgressCtrlTest, StepSizeIsUsedAndAStepPastTheEndStartsOver)
{
    m_progress.SetRange32(0, 100);
    EXPECT_EQ(m_progress.SetStep(30), 10); // the default step
    EXPECT_EQ(m_progress.SetStep(30), 30);
    // StepIt also returns the old position, so 0, 30 and 60 come back while the bar reaches 90.
    EXPECT_EQ(m_progress.StepIt(), 0);
    EXPECT_EQ(m_progress.StepIt(), 30);
    EXPECT_EQ(m_progress.StepIt(), 60);
    EXPECT_EQ(m_progress.GetPos(), 90);
    // 90 + 30 would be 120, past the upper end of 100.
    m_progress.StepIt();
    EXPECT_LT(m_progress.GetPos(), 90); // wrapped round to the start
}

} // namespace
