// The captions' extent cache: found by font and text, the least recently used entry gives way
// to a new one, overlong texts are not kept, and it allocates nothing (a pane keeps it as long
// as it lives).
#include "CCaptionExtentCache.h"

#include "AllocationCounter.h"

#include <gtest/gtest.h>

#include <string>

namespace {

HFONT Font(int n)
{
    return reinterpret_cast<HFONT>(static_cast<INT_PTR>(0x100 + n));
}

TEST(CaptionExtentCache, KeepsTheLatestTextsByFontAndTextAndForgetsTheLeastRecentlyUsed)
{
    CCaptionExtentCache cache;
    SIZE size{};
    EXPECT_FALSE(cache.Find(Font(1), "Live  0001", size));
    for (int i = 0; i < int(CCaptionExtentCache::kCapacity); ++i)
        cache.Add(Font(1), CString(("Live  " + std::to_string(i)).c_str()), SIZE{i, 10});
    ASSERT_EQ(cache.GetCount(), CCaptionExtentCache::kCapacity);

    // Same text, other font: not found. Same font and text: its own extent.
    EXPECT_FALSE(cache.Find(Font(2), "Live  3", size));
    ASSERT_TRUE(cache.Find(Font(1), "Live  3", size));
    EXPECT_EQ(size.cx, 3);
    EXPECT_FALSE(cache.Find(Font(1), "Live  ", size)) << "a prefix is another text";

    // Two new texts push out the two least recently used ("Live  0", "Live  1"); "Live  3",
    // just used, stays.
    cache.Add(Font(1), "Live  100", SIZE{100, 10});
    cache.Add(Font(2), "Live  0", SIZE{200, 20});
    EXPECT_EQ(cache.GetCount(), CCaptionExtentCache::kCapacity);
    EXPECT_FALSE(cache.Find(Font(1), "Live  0", size));
    EXPECT_FALSE(cache.Find(Font(1), "Live  1", size));
    EXPECT_TRUE(cache.Find(Font(1), "Live  2", size));
    EXPECT_TRUE(cache.Find(Font(1), "Live  3", size));
    ASSERT_TRUE(cache.Find(Font(2), "Live  0", size));
    EXPECT_EQ(size.cx, 200);

    cache.Clear();
    EXPECT_EQ(cache.GetCount(), 0u);
    EXPECT_FALSE(cache.Find(Font(1), "Live  3", size));
}

TEST(CaptionExtentCache, TextsLongerThanItsLimitAreMeasuredEveryTime)
{
    CCaptionExtentCache cache;
    const std::string longest(CCaptionExtentCache::kLongestText, 'W');
    const std::string tooLong(CCaptionExtentCache::kLongestText + 1, 'W');
    cache.Add(Font(1), longest.c_str(), SIZE{630, 12});
    cache.Add(Font(1), tooLong.c_str(), SIZE{640, 12});
    EXPECT_EQ(cache.GetCount(), 1u);
    SIZE size{};
    ASSERT_TRUE(cache.Find(Font(1), longest.c_str(), size));
    EXPECT_EQ(size.cx, 630);
    EXPECT_FALSE(cache.Find(Font(1), tooLong.c_str(), size));
}

// A pane keeps its cache as long as it lives, and a program whose sessions have all closed
// must hold what it held before they opened: the texts are not kept on the heap.
TEST(CaptionExtentCache, HoldsNoBlockOfItsOwn)
{
    CCaptionExtentCache cache;
    const long long nBefore = AllocationCounter::Live();
    for (int i = 0; i < 100; ++i)
    {
        const CString strText(("Live  " + std::to_string(1000 + i) + " with a longer tail").c_str());
        cache.Add(Font(i % 3), strText, SIZE{i, 10});
        SIZE size{};
        EXPECT_TRUE(cache.Find(Font(i % 3), strText, size));
    }
    EXPECT_EQ(AllocationCounter::Live(), nBefore);
}

} // namespace
