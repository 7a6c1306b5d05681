/*
 * Exercises a doubly linked list template, then the ready-made pointer, object and string lists,
 * and a typed wrapper around them. Most integer tests build a small list, change it, and pass it
 * to a helper that walks it in both directions, so a broken link shows up even when the elements
 * themselves look right. Positions are opaque handles: an iteration call returns the current
 * element and moves the handle on, and NULL marks either end. Lifetime tests count live elements
 * through static counters, which have to be reset before use.
 */
#include "CList.h"
#include "CNamedLists.h"
#include "CTypedPtrList.h"
#include "LifetimeTracker.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Elements are stored as int and passed as int; the second template argument is the type the
// methods take.
typedef CList<int, int> CIntList;

// The elements walked head to tail with GetNext; also checks that walking tail to head
// with GetPrev gives the same elements in reverse and that the count agrees.
std::vector<int> Walk(const CIntList& list)
{
    std::vector<int> forward, backward;
    // The for statement has no step because GetNext moves pos itself; it becomes NULL after the
    // tail has been returned.
    for (POSITION pos = list.GetHeadPosition(); pos != NULL;)
        forward.push_back(list.GetNext(pos));
    // Inserting at the front undoes the reversed visiting order, so both vectors should come out
    // head to tail.
    for (POSITION pos = list.GetTailPosition(); pos != NULL;)
        backward.insert(backward.begin(), list.GetPrev(pos));
    // These are EXPECT checks because the fatal ASSERT forms need a function returning void. A
    // mismatch is therefore recorded and the caller carries on with the forward result.
    EXPECT_EQ(forward, backward) << "links disagree";
    EXPECT_EQ(static_cast<INT_PTR>(forward.size()), list.GetCount());
    EXPECT_EQ(list.IsEmpty() != FALSE, forward.empty());
    // Head and tail elements may be read only when there are some: on an empty list GetHead
    // asserts in debug builds, so the end positions are compared instead.
    if (!forward.empty()) {
        EXPECT_EQ(list.GetHead(), forward.front());
        EXPECT_EQ(list.GetTail(), forward.back());
    } else {
        EXPECT_EQ(list.GetHeadPosition(), nullptr);
        EXPECT_EQ(list.GetTailPosition(), nullptr);
    }
    return forward;
}

void Fill(CIntList& list, std::initializer_list<int> values)
{
    // Clearing first lets a test refill a list it has already used, as AddLists does.
    list.RemoveAll();
    for (int v : values)
        list.AddTail(v);
}

} // namespace

TEST(CListTest, AddHeadAndTail)
{
    CIntList list;
    EXPECT_TRUE(Walk(list).empty());
    // The first element has to become both head and tail, so the one position must match both
    // ends.
    const POSITION two = list.AddTail(2);
    EXPECT_EQ(two, list.GetHeadPosition());
    EXPECT_EQ(two, list.GetTailPosition());
    const POSITION one = list.AddHead(1);
    const POSITION three = list.AddTail(3);
    EXPECT_EQ(Walk(list), (std::vector<int>{1, 2, 3}));
    // Positions taken earlier still name the same elements after later insertions at either end.
    EXPECT_EQ(list.GetAt(one), 1);
    EXPECT_EQ(list.GetAt(two), 2);
    EXPECT_EQ(list.GetAt(three), 3);
    EXPECT_EQ(list.GetHeadPosition(), one);
    EXPECT_EQ(list.GetTailPosition(), three);
    EXPECT_EQ(list.GetSize(), 3);

    // Three ways of writing: SetAt by position, and assignment through the references that GetAt
    // and GetHead return.
    list.SetAt(two, 20);
    list.GetAt(three) = 30;
    list.GetHead() = 10;
    EXPECT_EQ(Walk(list), (std::vector<int>{10, 20, 30}));
}

TEST(CListTest, GetNextAndGetPrevStep)
{
    CIntList list;
    Fill(list, {1, 2, 3});
    POSITION pos = list.GetHeadPosition();
    const POSITION first = pos;
    // GetNext returns the element at the old position and then advances, so pos already names
    // element 2 after this line.
    EXPECT_EQ(list.GetNext(pos), 1);
    const POSITION second = pos;
    EXPECT_EQ(list.GetNext(pos), 2);
    EXPECT_EQ(list.GetNext(pos), 3);
    EXPECT_EQ(pos, nullptr);

    // Stepping back from the saved middle position yields 2, then 1, and then NULL, since the head
    // has no predecessor.
    pos = second;
    EXPECT_EQ(list.GetPrev(pos), 2);
    EXPECT_EQ(pos, first);
    EXPECT_EQ(list.GetPrev(pos), 1);
    EXPECT_EQ(pos, nullptr);

    // Through GetNext the element can be changed in place.
    pos = list.GetHeadPosition();
    list.GetNext(pos) = 100;
    EXPECT_EQ(list.GetHead(), 100);
}

TEST(CListTest, InsertBeforeAndAfter)
{
    // Each row starts from {1, 2, 3} and inserts 9 next to the element at the given index.
    struct Case {
        const char* name;
        int at; // index of the reference element; -1 for a NULL position
        bool before;
        std::vector<int> expected;
    };
    const Case cases[] = {
        {"before head", 0, true, {9, 1, 2, 3}},
        {"before middle", 1, true, {1, 9, 2, 3}},
        {"before tail", 2, true, {1, 2, 9, 3}},
        {"after head", 0, false, {1, 9, 2, 3}},
        {"after middle", 1, false, {1, 2, 9, 3}},
        {"after tail", 2, false, {1, 2, 3, 9}},
        {"before NULL is head", -1, true, {9, 1, 2, 3}},
        {"after NULL is tail", -1, false, {1, 2, 3, 9}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CIntList list;
        Fill(list, {1, 2, 3});
        // Index 1 with before set gives {1, 9, 2, 3}; a negative index selects a NULL reference
        // position, which stands for the head when inserting before and for the tail when
        // inserting after.
        const POSITION at = c.at < 0 ? NULL : list.FindIndex(c.at);
        const POSITION added = c.before ? list.InsertBefore(at, 9) : list.InsertAfter(at, 9);
        EXPECT_EQ(Walk(list), c.expected);
        // The walk proves the order; this proves that the returned position belongs to the new
        // element and not to the reference one.
        EXPECT_EQ(list.GetAt(added), 9);
    }

    // Into an empty list, either way.
    CIntList list;
    // With no elements, a NULL reference must still set up both ends of the list.
    list.InsertBefore(NULL, 1);
    EXPECT_EQ(Walk(list), (std::vector<int>{1}));
    list.RemoveAll();
    list.InsertAfter(NULL, 2);
    EXPECT_EQ(Walk(list), (std::vector<int>{2}));
}

TEST(CListTest, RemoveAt)
{
    struct Case {
        const char* name;
        std::vector<int> start;
        int index;
        std::vector<int> expected;
    };
    const Case cases[] = {
        {"head", {1, 2, 3}, 0, {2, 3}},
        {"middle", {1, 2, 3}, 1, {1, 3}},
        {"tail", {1, 2, 3}, 2, {1, 2}},
        {"only element", {7}, 0, {}},
        {"head of two", {1, 2}, 0, {2}},
        {"tail of two", {1, 2}, 1, {1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CIntList list;
        for (int v : c.start)
            list.AddTail(v);
        // Removing an end element must also move the list's head or tail, and removing the sole
        // element must clear both. Walk checks that through the end positions.
        list.RemoveAt(list.FindIndex(c.index));
        EXPECT_EQ(Walk(list), c.expected);
        // The list still works after the removal.
        list.AddTail(50);
        // Adding at both ends uses the head and tail left by the removal. For the "only element"
        // row the list goes from {} to {40, 50}, a count of 0 + 2.
        list.AddHead(40);
        EXPECT_EQ(list.GetHead(), 40);
        EXPECT_EQ(list.GetTail(), 50);
        EXPECT_EQ(list.GetCount(), static_cast<INT_PTR>(c.expected.size()) + 2);
    }
}

TEST(CListTest, RemoveHeadAndTail)
{
    CIntList list;
    Fill(list, {1, 2, 3, 4});
    EXPECT_EQ(list.RemoveHead(), 1);
    EXPECT_EQ(list.RemoveTail(), 4);
    EXPECT_EQ(Walk(list), (std::vector<int>{2, 3}));
    // Two elements remain, so this removal leaves a single element and the next one empties the
    // list from the other end.
    EXPECT_EQ(list.RemoveTail(), 3);
    EXPECT_EQ(list.RemoveHead(), 2);
    EXPECT_TRUE(Walk(list).empty());
    // An element added at the head of an emptied list must be reachable from the tail as well.
    list.AddHead(5);
    EXPECT_EQ(list.RemoveTail(), 5);
    EXPECT_TRUE(list.IsEmpty());
}

TEST(CListTest, FindIndex)
{
    CIntList list;
    Fill(list, {10, 20, 30});
    struct Case {
        INT_PTR index;
        int expected; // 0: NULL
    };
    // Zero can stand for NULL because no stored element is 0. Index 3 is one past the end, and -1
    // checks that a negative index is refused instead of counting from the end.
    const Case cases[] = {{0, 10}, {1, 20}, {2, 30}, {3, 0}, {4, 0}, {-1, 0}};
    for (const Case& c : cases) {
        const POSITION pos = list.FindIndex(c.index);
        if (c.expected == 0)
            EXPECT_EQ(pos, nullptr) << c.index;
        else
            EXPECT_EQ(list.GetAt(pos), c.expected) << c.index;
    }
    EXPECT_EQ(CIntList().FindIndex(0), nullptr);
}

TEST(CListTest, Find)
{
    CIntList list;
    Fill(list, {5, 7, 5, 9});
    const POSITION first = list.Find(5);
    EXPECT_EQ(first, list.FindIndex(0));
    // The search starts after the given position, so it skips the 5 at index 0 and finds the one
    // at index 2. Passing the previous match back in is how successive matches are enumerated.
    const POSITION second = list.Find(5, first);
    EXPECT_EQ(second, list.FindIndex(2));
    EXPECT_EQ(list.Find(5, second), nullptr);
    EXPECT_EQ(list.Find(9), list.GetTailPosition());
    // Nothing follows the tail, so even the tail's own value is not found.
    EXPECT_EQ(list.Find(9, list.GetTailPosition()), nullptr);
    EXPECT_EQ(list.Find(8), nullptr);
    EXPECT_EQ(CIntList().Find(5), nullptr);
}

TEST(CListTest, AddLists)
{
    CIntList list, other, empty;
    Fill(list, {3, 4});
    Fill(other, {1, 2});
    // The other list goes in front as a block with its order kept: {1, 2} before {3, 4}, not {2,
    // 1, 3, 4}.
    list.AddHead(&other);
    EXPECT_EQ(Walk(list), (std::vector<int>{1, 2, 3, 4}));
    list.AddTail(&other);
    EXPECT_EQ(Walk(list), (std::vector<int>{1, 2, 3, 4, 1, 2}));
    list.AddHead(&empty);
    list.AddTail(&empty);
    EXPECT_EQ(list.GetCount(), 6);
    // The source list is copied from, not emptied.
    EXPECT_EQ(Walk(other), (std::vector<int>{1, 2}));

    // A list added to itself adds its old contents once.
    Fill(list, {1, 2});
    // Source and destination are the same, so a copy loop that ran until NULL would keep meeting
    // the elements it had just appended. The old contents have to be bounded before copying.
    list.AddTail(&list);
    EXPECT_EQ(Walk(list), (std::vector<int>{1, 2, 1, 2}));
    Fill(list, {1, 2});
    list.AddHead(&list);
    EXPECT_EQ(Walk(list), (std::vector<int>{1, 2, 1, 2}));
}

TEST(CListTest, RemovingWhileWalking)
{
    // The constructor argument must not affect behaviour, so the same removals run with several
    // values.
    for (INT_PTR blockSize : {1, 3, 10}) {
        SCOPED_TRACE(blockSize);
        CIntList list(blockSize);
        for (int i = 1; i <= 100; ++i)
            list.AddTail(i);

        // Remove the even elements with the usual saved-position loop.
        POSITION pos = list.GetHeadPosition();
        while (pos != NULL) {
            // pos must move on before the element is removed, because RemoveAt ends the life of
            // the position it is given. GetNext returns the current value and advances in one
            // call, leaving current as the one to remove.
            const POSITION current = pos;
            if (list.GetNext(pos) % 2 == 0)
                list.RemoveAt(current);
        }
        std::vector<int> odd;
        for (int i = 1; i <= 100; i += 2)
            odd.push_back(i);
        EXPECT_EQ(Walk(list), odd);

        // The same backwards, removing everything.
        pos = list.GetTailPosition();
        while (pos != NULL) {
            const POSITION current = pos;
            // Called for its effect on pos alone; after the removal there would be no element left
            // to step back from.
            list.GetPrev(pos);
            list.RemoveAt(current);
        }
        EXPECT_TRUE(Walk(list).empty());

        // The emptied list is usable again.
        list.AddTail(1);
        EXPECT_EQ(Walk(list), (std::vector<int>{1}));
    }
}

TEST(CListTest, ManyElementsAcrossBlocks)
{
    CIntList list(4);
    // The counter runs on across rounds, so the list holds consecutive numbers and its ends can be
    // computed.
    int next = 0;
    for (int round = 0; round < 3; ++round) {
        for (int i = 0; i < 1000; ++i)
            list.AddTail(next++);
        for (int i = 0; i < 500; ++i)
            list.RemoveHead();
        // Each round adds 1000 and removes 500. After round 0 the list holds 500 to 999; after
        // round 1 it holds 1000 to 1999; after round 2 it holds 1500 to 2999.
        ASSERT_EQ(list.GetCount(), 500 * (round + 1));
        EXPECT_EQ(list.GetHead(), 500 * (round + 1));
        EXPECT_EQ(list.GetTail(), next - 1);
    }
    EXPECT_EQ(Walk(list).size(), 1500u);
    list.RemoveAll();
    EXPECT_TRUE(Walk(list).empty());
}

TEST(CListTest, ElementsAreConstructedAndDestroyed)
{
    Tracked::Reset();
    {
        // The inner scope destroys both lists before the final counts are read.
        CList<Tracked> list(3);
        for (int i = 0; i < 20; ++i)
            list.AddTail(Tracked(i));
        EXPECT_EQ(Tracked::live, 20);
        // The removed element comes back as a temporary that is gone by the end of the statement,
        // so two removals take the live count from 20 to 18.
        EXPECT_EQ(list.RemoveHead().value, 0);
        EXPECT_EQ(list.RemoveTail().value, 19);
        EXPECT_EQ(Tracked::live, 18);
        list.RemoveAt(list.Find(Tracked(10)));
        list.InsertAfter(list.GetHeadPosition(), Tracked(-1));
        list.InsertBefore(list.GetTailPosition(), Tracked(-2));
        // Removing 10 leaves 17 and the two insertions make 19. The order is now 1, -1, 2 to 9, 11
        // to 17, -2, 18, which puts -1 at index 1 and -2 at index 17.
        EXPECT_EQ(Tracked::live, 19);
        EXPECT_EQ(list.GetAt(list.FindIndex(1)).value, -1);
        EXPECT_EQ(list.GetAt(list.FindIndex(17)).value, -2);

        CList<Tracked> copy;
        copy.AddTail(&list);
        // The copy holds its own 19 elements beside the 19 originals.
        EXPECT_EQ(Tracked::live, 38);
        copy.RemoveAll();
        EXPECT_EQ(Tracked::live, 19);
    }
    EXPECT_EQ(Tracked::live, 0);
    EXPECT_EQ(Tracked::misuse, 0);
}

TEST(CListTest, HoldsStrings)
{
    CList<CString, const CString&> list;
    list.AddTail("b");
    list.AddHead("a");
    list.AddTail(CString("c"));
    EXPECT_EQ(list.GetHead(), "a");
    EXPECT_EQ(list.GetTail(), "c");
    // The literal is converted to a CString and compared by content.
    EXPECT_EQ(list.Find("b"), list.FindIndex(1));
    EXPECT_EQ(list.Find("B"), nullptr); // case matters
    EXPECT_EQ(list.RemoveHead(), "a");
}

#if !defined(NDEBUG) && GTEST_HAS_DEATH_TEST
TEST(CListDeathTest, EmptyListHeadAndTailAssert)
{
    CIntList list;
    // The empty pattern accepts whatever is printed; what counts is that the process dies. The
    // statement runs in a child process, so the list here stays unchanged.
    EXPECT_DEATH(list.RemoveHead(), "");
    EXPECT_DEATH(list.RemoveTail(), "");
    EXPECT_DEATH(list.GetHead(), "");
}
#endif

// The ready-made lists.

namespace {
// A minimal CObject-derived element whose id tells the instances apart.
class CItem : public CObject
{
    DECLARE_DYNAMIC(CItem)
public:
    explicit CItem(int n) : id(n) {}
    int id;
};
IMPLEMENT_DYNAMIC(CItem, CObject)
} // namespace

TEST(CNamedListsTest, PointerAndStringLists)
{
    int a = 1, b = 2;
    CPtrList ptrs;
    ptrs.AddTail(&a);
    ptrs.AddHead(&b);
    EXPECT_EQ(ptrs.GetHead(), &b);
    EXPECT_EQ(ptrs.Find(&a), ptrs.GetTailPosition());
    EXPECT_TRUE(ptrs.IsKindOf(RUNTIME_CLASS(CPtrList)));

    CItem one(1), two(2);
    // The list holds pointers to locals of this test, which keep their own lifetime.
    CObList objects;
    objects.AddTail(&one);
    objects.AddTail(&two);
    CObList more;
    more.AddTail(&objects); // the list overload, not the element one
    // A CObList is itself a CObject, so its address could also be taken as one element; the count
    // would then be 1.
    EXPECT_EQ(more.GetCount(), 2);
    EXPECT_EQ(more.GetTail(), &two);
    EXPECT_TRUE(objects.IsKindOf(RUNTIME_CLASS(CObList)));
    EXPECT_FALSE(objects.IsKindOf(RUNTIME_CLASS(CPtrList)));

    CStringList strings;
    strings.AddTail("x");
    strings.AddTail("y");
    POSITION pos = strings.GetHeadPosition();
    EXPECT_EQ(strings.GetNext(pos), "x");
    EXPECT_EQ(strings.GetNext(pos), "y");
    EXPECT_EQ(pos, nullptr);
    EXPECT_STREQ(strings.GetRuntimeClass()->m_lpszClassName, "CStringList");
}

TEST(CTypedPtrListTest, TypedAccess)
{
    CItem one(1), two(2), three(3);
    CTypedPtrList<CObList, CItem*> items;
    items.AddTail(&two);
    items.AddHead(&one);
    const POSITION last = items.AddTail(&three);
    EXPECT_EQ(items.GetHead()->id, 1);
    EXPECT_EQ(items.GetTail()->id, 3);
    EXPECT_EQ(items.GetAt(last)->id, 3);

    int sum = 0;
    // Each visited id becomes the next decimal digit, so one number records both content and
    // order: 1, 12, 123.
    for (POSITION pos = items.GetHeadPosition(); pos != NULL;)
        sum = sum * 10 + items.GetNext(pos)->id;
    EXPECT_EQ(sum, 123);
    // The sum is deliberately not reset; the backward walk appends 3, 2 and 1 to 123.
    for (POSITION pos = items.GetTailPosition(); pos != NULL;)
        sum = sum * 10 + items.GetPrev(pos)->id;
    EXPECT_EQ(sum, 123321);

    items.SetAt(last, &one);
    // The two writes turn one, two, three into three, two, one, and the removals below confirm
    // both ends.
    items.GetHead() = &three;
    EXPECT_EQ(items.GetTail(), &one);
    EXPECT_EQ(items.RemoveHead(), &three);
    EXPECT_EQ(items.RemoveTail(), &one);
    EXPECT_EQ(items.GetCount(), 1);

    items.InsertBefore(items.GetHeadPosition(), &one);
    items.InsertAfter(items.GetTailPosition(), &three);
    CTypedPtrList<CObList, CItem*> copy;
    copy.AddTail(&items);
    // The list is back to one, two, three and is added at each end of the copy, giving 6 elements
    // that start with id 1 and end with id 3.
    copy.AddHead(&items);
    EXPECT_EQ(copy.GetCount(), 6);
    // Access through a const reference must compile and return typed pointers too.
    const CTypedPtrList<CObList, CItem*>& view = copy;
    EXPECT_EQ(view.GetHead()->id, 1);
    EXPECT_EQ(view.GetTail()->id, 3);

    int x = 0;
    CTypedPtrList<CPtrList, int*> ints;
    // The base list stores untyped pointers, yet the head can be dereferenced below without a
    // cast.
    ints.AddTail(&x);
    *ints.GetHead() = 7;
    EXPECT_EQ(x, 7);
}
