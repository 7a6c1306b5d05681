/*
 * Checks a doubly linked list of untyped pointers that keeps up to 32 removed nodes as spares for
 * later additions. Each test builds its own list, fills it through AddTail, removes nodes and
 * compares what is left with the expected pointers, in most tests from both ends so that a broken
 * forward or back link shows up. The tests about spares also compare the live allocation count
 * with a baseline taken before the list exists, which tells a node that was kept from one that was
 * freed.
 */
#include "CKeList.h"

#include "AllocationCounter.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
// Distinct data pointers without allocating: addresses inside one array.
int g_items[100];

// n must be from 0 to 99, the bounds of g_items. The result is never null, so a stored item can't
// be mistaken for the null that an empty list returns.
void* Item(int n)
{
    return &g_items[n];
}

std::vector<void*> Contents(const CKeList& list)
{
    std::vector<void*> items;
    for (const CKeList::Node* pNode = list.GetHeadNode(); pNode != NULL; pNode = pNode->pNext)
        items.push_back(CKeList::GetAt(pNode));
    return items;
}

// The list walked backwards from its tail, to check the back links too.
std::vector<void*> ContentsBackwards(const CKeList& list)
{
    std::vector<void*> items;
    // Each item goes in at the front, so the result reads head to tail and can be compared with
    // the same expected vector as Contents.
    for (const CKeList::Node* pNode = list.GetTailNode(); pNode != NULL; pNode = pNode->pPrev)
        items.insert(items.begin(), CKeList::GetAt(pNode));
    return items;
}
} // namespace

TEST(CKeListTest, KeepsItemsInTheOrderTheyCame)
{
    CKeList list("AudioRenderBuffer");
    EXPECT_TRUE(list.IsEmpty());
    EXPECT_EQ(list.RemoveHead(), nullptr) << "an empty list has no head";
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(CKeList::GetAt(list.AddTail(Item(i))), Item(i));
    EXPECT_EQ(list.GetCount(), 5);
    const std::vector<void*> expected = {Item(0), Item(1), Item(2), Item(3), Item(4)};
    EXPECT_EQ(Contents(list), expected);
    EXPECT_EQ(ContentsBackwards(list), expected);

    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(list.RemoveHead(), Item(i));
    EXPECT_TRUE(list.IsEmpty());
    // Both end pointers must be cleared as well as the count, since the walks above start from
    // them and stop at null.
    EXPECT_EQ(list.GetHeadNode(), nullptr);
    EXPECT_EQ(list.GetTailNode(), nullptr);
}

TEST(CKeListTest, NullNodesGiveNull)
{
    CKeList list;
    list.AddTail(Item(0));
    EXPECT_EQ(CKeList::GetAt(NULL), nullptr);
    EXPECT_EQ(list.RemoveAt(NULL), nullptr);
    EXPECT_EQ(list.GetCount(), 1) << "removing a NULL node removes nothing";
}

TEST(CKeListTest, RemovingANodeRelinksItsNeighbours)
{
    struct Case
    {
        int nRemove;
        std::vector<int> left;
    };
    const Case cases[] = {
        {0, {1, 2, 3}}, // the head
        {2, {0, 1, 3}}, // one in the middle
        {3, {0, 1, 2}}, // the tail
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.nRemove);
        CKeList list;
        // AddTail returns the new node, so nodes[i] holds Item(i) and RemoveAt can be aimed at a
        // chosen position.
        std::vector<CKeList::Node*> nodes;
        for (int i = 0; i < 4; ++i)
            nodes.push_back(list.AddTail(Item(i)));
        EXPECT_EQ(list.RemoveAt(nodes[c.nRemove]), Item(c.nRemove));
        std::vector<void*> expected;
        for (int n : c.left)
            expected.push_back(Item(n));
        EXPECT_EQ(Contents(list), expected);
        EXPECT_EQ(ContentsBackwards(list), expected);
        EXPECT_EQ(list.GetCount(), 3);
        // The list still grows at its tail.
        list.AddTail(Item(9));
        expected.push_back(Item(9));
        EXPECT_EQ(Contents(list), expected);
        EXPECT_EQ(ContentsBackwards(list), expected);
    }
}

TEST(CKeListTest, KeepsThirtyTwoSpareNodesAndFreesTheThirtyThird)
{
    // The baseline comes before the list is built, and the inner scope ends the list's life before
    // the last check, so the destructor's work is counted.
    const long long nBefore = AllocationCounter::Live();
    {
        CKeList list;
        for (int i = 0; i < 33; ++i)
            list.AddTail(Item(i));
        // Exactly one allocation per node: the constructor must add none of its own.
        EXPECT_EQ(AllocationCounter::Live(), nBefore + 33);

        for (int i = 0; i < 32; ++i)
            list.RemoveHead();
        EXPECT_EQ(list.GetSpareCount(), 32);
        EXPECT_EQ(AllocationCounter::Live(), nBefore + 33) << "the first 32 removed nodes are kept";

        // The list still held Item(32). Its node finds 32 spares already kept, so the live count
        // drops from 33 to 32.
        EXPECT_EQ(list.RemoveHead(), Item(32));
        EXPECT_EQ(list.GetSpareCount(), 32);
        EXPECT_EQ(AllocationCounter::Live(), nBefore + 32) << "the 33rd removed node is freed";

        // A steady flow takes spare nodes and allocates none.
        for (int i = 0; i < 32; ++i)
            list.AddTail(Item(i));
        // The 32 additions used up the 32 spares, so the same 32 allocations are now all in the
        // list.
        EXPECT_EQ(list.GetSpareCount(), 0);
        EXPECT_EQ(AllocationCounter::Live(), nBefore + 32);
        list.AddTail(Item(32));
        EXPECT_EQ(AllocationCounter::Live(), nBefore + 33) << "with no spare left a node is allocated";
        EXPECT_EQ(list.GetCount(), 33);
    }
    EXPECT_EQ(AllocationCounter::Live(), nBefore) << "the destructor frees list and spare nodes";
}

TEST(CKeListTest, RemoveAllFreesTheListNodesButKeepsTheSpares)
{
    const long long nBefore = AllocationCounter::Live();
    {
        CKeList list;
        for (int i = 0; i < 5; ++i)
            list.AddTail(Item(i));
        list.RemoveHead();
        list.RemoveHead();
        // An ASSERT stops the test here, because the counts below rely on two spares and three
        // list nodes.
        ASSERT_EQ(list.GetSpareCount(), 2);

        list.RemoveAll();
        EXPECT_TRUE(list.IsEmpty());
        EXPECT_EQ(list.GetHeadNode(), nullptr);
        EXPECT_EQ(list.GetTailNode(), nullptr);
        EXPECT_EQ(list.GetSpareCount(), 2) << "removed nodes do not become spares";
        // Of five nodes, the three in the list are freed and the two spares stay allocated.
        EXPECT_EQ(AllocationCounter::Live(), nBefore + 2);

        // The emptied list must still accept items, and this one takes a spare, leaving one of
        // two.
        list.AddTail(Item(7));
        EXPECT_EQ(Contents(list), std::vector<void*>{Item(7)});
        EXPECT_EQ(list.GetSpareCount(), 1);
    }
    EXPECT_EQ(AllocationCounter::Live(), nBefore);
}

TEST(CKeListTest, FreeSparesFreesTheSparesAndKeepsTheList)
{
    const long long nBefore = AllocationCounter::Live();
    {
        CKeList list;
        for (int i = 0; i < 10; ++i)
            list.AddTail(Item(i));
        for (int i = 0; i < 7; ++i)
            list.RemoveHead();
        ASSERT_EQ(list.GetSpareCount(), 7);

        list.FreeSpares();
        EXPECT_EQ(list.GetSpareCount(), 0);
        EXPECT_EQ(AllocationCounter::Live(), nBefore + 3) << "the three nodes of the list alone";
        // The extra parentheses keep the macro from splitting the braced list at its commas.
        EXPECT_EQ(Contents(list), (std::vector<void*>{Item(7), Item(8), Item(9)}));
        EXPECT_EQ(ContentsBackwards(list), (std::vector<void*>{Item(7), Item(8), Item(9)}));

        list.AddTail(Item(10));
        EXPECT_EQ(AllocationCounter::Live(), nBefore + 4) << "with no spare a node is allocated again";
        list.FreeSpares(); // none: nothing changes
        EXPECT_EQ(list.GetCount(), 4);
    }
    EXPECT_EQ(AllocationCounter::Live(), nBefore);
}
