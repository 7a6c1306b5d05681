// The pending hand-over between a handing pane's thread and the target's window thread:
// one post per picture taken, the newest picture wins, copies outlive the decoder's planes,
// a stop forgets what waits and frees it, the end of the stream frees what was taken, and a
// failed post does not silence the next picture.

#include "CPendingHandOver.h"

#include "AllocationCounter.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct TestPicture
{
    TestPicture(int nWidth, int nHeight, BYTE byFill)
        : luma(std::size_t(nWidth) * nHeight, byFill)
        , cb(std::size_t(nWidth / 2) * (nHeight / 2), BYTE(byFill + 1))
        , cr(std::size_t(nWidth / 2) * (nHeight / 2), BYTE(byFill + 2))
        , info{}
    {
        info.wWidth = static_cast<unsigned short>(nWidth);
        info.wHeight = static_cast<unsigned short>(nHeight);
        info.wChromaWidth = static_cast<unsigned short>(nWidth / 2);
        info.wChromaHeight = static_cast<unsigned short>(nHeight / 2);
    }
    YuvPlanes Planes() { return YuvPlanes{luma.data(), cb.data(), cr.data()}; }

    std::vector<BYTE> luma, cb, cr;
    PICTUREINFO info;
};

TEST(PendingHandOverTest, OnePostUntilTakenAndTheNewestPictureWins)
{
    CPendingHandOver pending;
    TestPicture first(32, 16, 10), second(32, 16, 50);
    YuvPlanes planes = first.Planes();
    EXPECT_TRUE(pending.Put(&planes, &first.info, 1)) << "the first picture posts";
    planes = second.Planes();
    EXPECT_FALSE(pending.Put(&planes, &second.info, 2)) << "a post is outstanding";
    EXPECT_EQ(pending.GetSkippedCount(), 1);

    // The handing side's planes go away (the decoder reuses them): the copy stays.
    second.luma.assign(second.luma.size(), 0);
    HandedPicture* pTaken = pending.Take();
    ASSERT_NE(pTaken, nullptr);
    EXPECT_EQ(pTaken->dwFrameNumber, 2u);
    ASSERT_TRUE(pTaken->bHasPlanes);
    ASSERT_TRUE(pTaken->bHasInfo);
    EXPECT_EQ(pTaken->info.wWidth, 32);
    ASSERT_EQ(pTaken->luma.size(), 32u * 16u);
    ASSERT_EQ(pTaken->cb.size(), 16u * 8u);
    EXPECT_EQ(pTaken->luma[100], 50);
    EXPECT_EQ(pTaken->cb[5], 51);
    EXPECT_EQ(pTaken->cr.back(), 52);
    EXPECT_EQ(pending.Take(), nullptr) << "taken once";

    planes = first.Planes();
    EXPECT_TRUE(pending.Put(&planes, &first.info, 3)) << "after a take the next picture posts again";
}

TEST(PendingHandOverTest, ADroppedPictureIsNotTakenAndItsPostStillAnswers)
{
    CPendingHandOver pending;
    TestPicture picture(16, 16, 7);
    YuvPlanes planes = picture.Planes();
    ASSERT_TRUE(pending.Put(&planes, &picture.info, 1));
    pending.Drop();
    EXPECT_FALSE(pending.Put(&planes, &picture.info, 2)) << "the first post is still on its way";
    pending.Drop();
    EXPECT_EQ(pending.Take(), nullptr);
    EXPECT_TRUE(pending.Put(&planes, &picture.info, 3));
}

TEST(PendingHandOverTest, AFailedPostLetsTheNextPicturePost)
{
    CPendingHandOver pending;
    TestPicture picture(16, 16, 7);
    YuvPlanes planes = picture.Planes();
    ASSERT_TRUE(pending.Put(&planes, &picture.info, 1));
    pending.PostFailed();
    EXPECT_TRUE(pending.Put(&planes, &picture.info, 2));
    HandedPicture* pTaken = pending.Take();
    ASSERT_NE(pTaken, nullptr);
    EXPECT_EQ(pTaken->dwFrameNumber, 2u);
}

// What cannot be copied is marked so: the pane keeps its own description, or counts the
// picture without drawing it.
TEST(PendingHandOverTest, PicturesWithoutPlanesOrDescriptionAreMarked)
{
    TestPicture picture(16, 16, 7);
    YuvPlanes planes = picture.Planes();
    YuvPlanes missingChroma{picture.luma.data(), nullptr, picture.cr.data()};
    PICTUREINFO empty{};
    struct Case
    {
        const YuvPlanes* pPlanes;
        const PICTUREINFO* pInfo;
        BOOL bHasPlanes;
        BOOL bHasInfo;
    };
    const Case cases[] = {
        {&planes, &picture.info, TRUE, TRUE}, {nullptr, &picture.info, FALSE, TRUE},
        {&planes, nullptr, FALSE, FALSE},     {&missingChroma, &picture.info, FALSE, TRUE},
        {&planes, &empty, FALSE, TRUE},
    };
    for (const Case& c : cases)
    {
        CPendingHandOver pending;
        pending.Put(c.pPlanes, c.pInfo, 9);
        HandedPicture* pTaken = pending.Take();
        ASSERT_NE(pTaken, nullptr);
        EXPECT_EQ(pTaken->bHasPlanes, c.bHasPlanes);
        EXPECT_EQ(pTaken->bHasInfo, c.bHasInfo);
        EXPECT_EQ(pTaken->dwFrameNumber, 9u);
    }
}

// A pane whose hand-over ended holds no copies: a drop frees the waiting picture, the end
// of the stream the one taken last; the next hand-over copies again.
TEST(PendingHandOverTest, ADropAndTheFreeingOfTheTakenPictureGiveTheCopiesBack)
{
    CPendingHandOver pending;
    TestPicture picture(32, 16, 10);
    YuvPlanes planes = picture.Planes();
    const long long nBefore = AllocationCounter::Live();
    pending.Put(&planes, &picture.info, 1);
    ASSERT_NE(pending.Take(), nullptr);
    pending.Put(&planes, &picture.info, 2);
    EXPECT_EQ(AllocationCounter::Live(), nBefore + 6) << "three planes taken, three waiting";

    pending.Drop();
    EXPECT_EQ(AllocationCounter::Live(), nBefore + 3);
    EXPECT_EQ(pending.Take(), nullptr) << "nothing waits after a drop";
    pending.FreeTaken();
    EXPECT_EQ(AllocationCounter::Live(), nBefore);

    EXPECT_TRUE(pending.Put(&planes, &picture.info, 3));
    HandedPicture* pTaken = pending.Take();
    ASSERT_NE(pTaken, nullptr);
    ASSERT_TRUE(pTaken->bHasPlanes);
    EXPECT_EQ(pTaken->luma[7], 10);
}
} // namespace
