// The pane's stage counters: every picture the decoder hands over is counted once, as shown
// or dropped, and decoding, converting and drawing add their time.

#include "PaneTestSupport.h"

namespace PaneTest {
namespace {

class PaneStageCountersTest : public VideoPaneTest
{
};

TEST_F(PaneStageCountersTest, EveryPictureOfAPlayedClipIsCountedAsShownWithItsStageTimes)
{
    auto pPane = MakePane(0, 10, 10, 160, 120);
    const Bytes clip = LoadClip(kClip720x576);
    const int nPictures = CountPictures(clip);
    // With a single picture the counts below would say little about counting every one.
    ASSERT_GT(nPictures, 1);
    const PaneStageTotals before = pPane->GetStageTotals();
    EXPECT_EQ(before.picturesDecoded, 0);
    EXPECT_GT(before.tickFrequency, 0);

    ClipFeeder feeder(clip);
    ASSERT_TRUE(Start(*pPane, feeder));
    ASSERT_TRUE(WaitForDecodeEnd(*pPane));
    // Decoding is ended before the totals are read, so they can't move while they are compared.
    pPane->StopDecode(FALSE);
    pPane->WaitDecodeEnd(FALSE);

    const PaneStageTotals after = pPane->GetStageTotals();
    EXPECT_EQ(after.picturesDecoded, nPictures);
    EXPECT_EQ(after.picturesShown, nPictures);
    EXPECT_EQ(after.picturesDropped, 0);
    // The pane's own count must agree with the frames the fixture counted.
    EXPECT_EQ(after.picturesShown, m_nFrames);
    EXPECT_GT(after.decodeTicks, 0);
    EXPECT_GT(after.convertTicks, 0);
    EXPECT_GT(after.drawTicks, 0);
    EXPECT_GT(after.captionTicks, 0);
}

TEST_F(PaneStageCountersTest, LatePicturesCountAsDroppedAndStreamsAddUp)
{
    auto pPane = MakePane(0, 10, 10, 320, 240);
    const DWORD kTimeBase = 100000;
    // The site's clock 300 ms past every picture's time: all but the first are late.
    volatile LONG nClock = static_cast<LONG>(kTimeBase + 300);
    volatile LONG nPacing = 1;
    volatile LONG nLatest = static_cast<LONG>(kTimeBase + 1500);
    int nBufTime = 3;
    // The pane gets the addresses of these locals, so they have to stay alive until WaitDecodeEnd
    // has returned. The clock reads 100300 against a time base of 100000.
    pPane->SetPacingSources(VideoPacingSources{&nClock, &nPacing, &nLatest, &nBufTime});
    pPane->SetTimeText("10: 00: 00 AM", kTimeBase);

    const Bytes clip = LoadClip(kClip320x240);
    const int nPictures = CountPictures(clip);
    ClipFeeder feeder(clip);
    ASSERT_TRUE(Start(*pPane, feeder));
    ASSERT_TRUE(WaitForDecodeEnd(*pPane));
    const PaneStageTotals afterOne = pPane->GetStageTotals();
    pPane->StopDecode(FALSE);
    pPane->WaitDecodeEnd(FALSE);

    EXPECT_EQ(afterOne.picturesDecoded, nPictures);
    EXPECT_EQ(afterOne.picturesShown, 1) << "the first picture is always shown";
    // A clip of 5 pictures, for example, would give 1 shown and 4 dropped, each picture landing in
    // exactly one of the two counts.
    EXPECT_EQ(afterOne.picturesDropped, nPictures - 1);

    // A second stream adds to the same counters.
    ClipFeeder again(clip);
    ASSERT_TRUE(Start(*pPane, again));
    ASSERT_TRUE(WaitForDecodeEnd(*pPane));
    pPane->StopDecode(FALSE);
    pPane->WaitDecodeEnd(FALSE);
    const PaneStageTotals afterTwo = pPane->GetStageTotals();
    EXPECT_EQ(afterTwo.picturesDecoded, 2 * nPictures);
    // How the second stream divides into shown and dropped is left open; only the sum has to
    // match, 10 decoded for two runs of a 5-picture clip.
    EXPECT_EQ(afterTwo.picturesShown + afterTwo.picturesDropped, afterTwo.picturesDecoded);
    EXPECT_GT(afterTwo.decodeTicks, afterOne.decodeTicks);
}

} // namespace
} // namespace PaneTest
