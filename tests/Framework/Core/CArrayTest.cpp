/*
 * Exercises the array template, the ready-made arrays for numbers, strings and pointers, and the
 * typed pointer wrapper, mostly by comparing whole contents after an operation. Fill puts an array
 * into a known state and Values turns it into a vector of ints, so one comparison checks both
 * order and size. Tracked elements keep static counters of live and misused objects, which the
 * fixture resets before each test and checks after it. Their tests follow the elements through
 * reallocation, self-reference and a constructor that throws.
 */
#include "CArray.h"
#include "CNamedArrays.h"
#include "CTypedPtrArray.h"
#include "LifetimeTracker.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

namespace {

// The cast to int limits this to values that fit one; the DWORD test compares its elements
// directly for that reason.
template <class TYPE, class ARG_TYPE>
std::vector<int> Values(const CArray<TYPE, ARG_TYPE>& array)
{
    std::vector<int> values;
    for (INT_PTR i = 0; i < array.GetSize(); ++i)
        values.push_back(static_cast<int>(array[i]));
    return values;
}

// Tracked has no part in the cast above, so this overload reads its value member. Being a
// non-template, it wins over the template for the same argument.
std::vector<int> Values(const CArray<Tracked>& array)
{
    std::vector<int> values;
    for (INT_PTR i = 0; i < array.GetSize(); ++i)
        values.push_back(array[i].value);
    return values;
}

// Clears the array first, so a reused array starts from the listed values alone. For Tracked
// arrays each int is converted to an element on the way into Add.
template <class ARRAY>
void Fill(ARRAY& array, std::initializer_list<int> values)
{
    array.RemoveAll();
    for (int v : values)
        array.Add(v);
}

// Every test with Tracked elements ends with nothing alive and nothing misused.
class CArrayTrackedTest : public ::testing::Test
{
protected:
    void SetUp() override { Tracked::Reset(); }
    // Runs after the test body has returned and its local arrays are destroyed, so an element
    // still counted as live was leaked.
    void TearDown() override
    {
        EXPECT_EQ(Tracked::live, 0);
        EXPECT_EQ(Tracked::misuse, 0);
    }
};

} // namespace

TEST(CArrayTest, AddAndSize)
{
    CArray<int, int> array;
    EXPECT_TRUE(array.IsEmpty());
    EXPECT_EQ(array.GetSize(), 0);
    // The upper bound is the size minus one, which makes -1 the mark of an empty array.
    EXPECT_EQ(array.GetUpperBound(), -1);
    EXPECT_EQ(array.GetData(), nullptr);
    // Add returns the index of the new element, so the results must run from 0 to 99 while the
    // storage grows.
    for (int i = 0; i < 100; ++i)
        EXPECT_EQ(array.Add(i * 3), i);
    EXPECT_FALSE(array.IsEmpty());
    EXPECT_EQ(array.GetSize(), 100);
    EXPECT_EQ(array.GetCount(), 100);
    EXPECT_EQ(array.GetUpperBound(), 99);
    for (int i = 0; i < 100; ++i) {
        EXPECT_EQ(array.GetAt(i), i * 3);
        EXPECT_EQ(array[i], i * 3);
        EXPECT_EQ(array.GetData()[i], i * 3);
    }
    array.SetAt(5, -1);
    array[6] = -2;
    array.ElementAt(7) = -3;
    EXPECT_EQ(array.GetAt(5), -1);
    EXPECT_EQ(array.GetAt(6), -2);
    EXPECT_EQ(array.GetAt(7), -3);
    array.RemoveAll();
    EXPECT_TRUE(array.IsEmpty());
    EXPECT_EQ(array.GetData(), nullptr);
}

TEST(CArrayTest, SetSizeGrowsWithZeroesAndShrinks)
{
    CArray<int, int> array;
    array.SetSize(5);
    EXPECT_EQ(Values(array), (std::vector<int>{0, 0, 0, 0, 0}));
    for (int i = 0; i < 5; ++i)
        array[i] = i + 1;
    array.SetSize(2);
    EXPECT_EQ(Values(array), (std::vector<int>{1, 2}));
    // Elements that come back after a shrink are new ones.
    array.SetSize(4);
    EXPECT_EQ(Values(array), (std::vector<int>{1, 2, 0, 0}));
    array.SetSize(0);
    EXPECT_TRUE(array.IsEmpty());
    EXPECT_EQ(array.GetData(), nullptr);
}

TEST(CArrayTest, GrowByKeepsStorageInPlace)
{
    CArray<int, int> array;
    // Only one element is in use, but the storage must already have room for 100: the pointer
    // taken next has to survive 99 Adds.
    array.SetSize(1, 100);
    const int* storage = array.GetData();
    for (int i = 1; i < 100; ++i)
        array.Add(i);
    EXPECT_EQ(array.GetData(), storage) << "room for 100 was asked for";
    // The 101st element exceeds the reserved room, so the storage may move here; from now on only
    // the contents are compared, not the pointer.
    array.Add(100);
    EXPECT_EQ(array.GetSize(), 101);
    EXPECT_EQ(array[100], 100);
    EXPECT_EQ(array[99], 99);

    // FreeExtra trims the storage but keeps the elements.
    array.FreeExtra();
    EXPECT_EQ(array.GetSize(), 101);
    EXPECT_EQ(array[0], 0);
    EXPECT_EQ(array[100], 100);
}

TEST(CArrayTest, SetAtGrowPastTheEnd)
{
    CArray<int, int> array;
    // Index 3 on an empty array makes the size 4, with zeroes at 0 to 2.
    array.SetAtGrow(3, 7);
    EXPECT_EQ(Values(array), (std::vector<int>{0, 0, 0, 7}));
    // An index inside the array overwrites and leaves the size at 4; index 4, equal to the size,
    // then appends one element.
    array.SetAtGrow(1, 5);
    EXPECT_EQ(Values(array), (std::vector<int>{0, 5, 0, 7}));
    array.SetAtGrow(4, 9);
    EXPECT_EQ(Values(array), (std::vector<int>{0, 5, 0, 7, 9}));
}

TEST(CArrayTest, InsertAt)
{
    struct Case {
        const char* name;
        INT_PTR index;
        int value;
        INT_PTR count;
        std::vector<int> expected;
    };
    // Each row starts from {1, 2, 3}. In "past end", index 5 is two beyond the size, so two zeroes
    // fill 3 and 4 before the two nines, giving 7 elements.
    const Case cases[] = {
        {"front", 0, 9, 1, {9, 1, 2, 3}},
        {"middle", 1, 9, 1, {1, 9, 2, 3}},
        {"before last", 2, 9, 2, {1, 2, 9, 9, 3}},
        {"at end", 3, 9, 1, {1, 2, 3, 9}},
        {"past end", 5, 9, 2, {1, 2, 3, 0, 0, 9, 9}},
        {"many", 1, 4, 40, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CArray<int, int> array;
        Fill(array, {1, 2, 3});
        array.InsertAt(c.index, c.value, c.count);
        std::vector<int> expected = c.expected;
        // An empty list marks the "many" row, whose result is built here: 1, forty fours, then 2
        // and 3, 43 elements in all. It is large enough to shift the tail by far more than its own
        // length.
        if (expected.empty()) {
            expected = {1};
            expected.insert(expected.end(), 40, 4);
            expected.insert(expected.end(), {2, 3});
        }
        EXPECT_EQ(Values(array), expected);
    }
}

TEST(CArrayTest, InsertArray)
{
    CArray<int, int> array, other;
    Fill(array, {1, 2, 3});
    Fill(other, {7, 8});
    array.InsertAt(1, &other);
    EXPECT_EQ(Values(array), (std::vector<int>{1, 7, 8, 2, 3}));
    array.InsertAt(5, &other);
    EXPECT_EQ(Values(array), (std::vector<int>{1, 7, 8, 2, 3, 7, 8}));
    // The size is 7, so inserting at 9 first adds zeroes at 7 and 8 and ends with 11 elements.
    array.InsertAt(9, &other);
    EXPECT_EQ(Values(array), (std::vector<int>{1, 7, 8, 2, 3, 7, 8, 0, 0, 7, 8}));

    // An empty array inserts nothing, even past the end.
    CArray<int, int> empty;
    array.InsertAt(20, &empty);
    EXPECT_EQ(array.GetSize(), 11);

    // Inserting an array into itself inserts its old contents.
    Fill(array, {1, 2, 3});
    // Source and destination overlap: opening the gap moves 2 and 3, so the old contents must be
    // read as they were before the move.
    array.InsertAt(1, &array);
    EXPECT_EQ(Values(array), (std::vector<int>{1, 1, 2, 3, 2, 3}));
}

TEST(CArrayTest, RemoveAt)
{
    struct Case {
        const char* name;
        INT_PTR index, count;
        std::vector<int> expected;
    };
    // The rows keep index plus count within the five elements. A count of 0 must change nothing,
    // and removing all five must leave an empty array.
    const Case cases[] = {
        {"first", 0, 1, {2, 3, 4, 5}},
        {"middle", 2, 1, {1, 2, 4, 5}},
        {"last", 4, 1, {1, 2, 3, 4}},
        {"middle run", 1, 3, {1, 5}},
        {"tail run", 3, 2, {1, 2, 3}},
        {"everything", 0, 5, {}},
        {"nothing", 2, 0, {1, 2, 3, 4, 5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CArray<int, int> array;
        Fill(array, {1, 2, 3, 4, 5});
        array.RemoveAt(c.index, c.count);
        EXPECT_EQ(Values(array), c.expected);
    }
}

TEST(CArrayTest, CopyAndAppend)
{
    CArray<int, int> a, b;
    Fill(a, {1, 2, 3});
    Fill(b, {9, 9, 9, 9, 9});
    // Copy replaces rather than merges: the five nines give way to three elements. Copying the
    // array onto itself must not clear it before reading.
    b.Copy(a);
    EXPECT_EQ(Values(b), (std::vector<int>{1, 2, 3}));
    b.Copy(b);
    EXPECT_EQ(Values(b), (std::vector<int>{1, 2, 3}));

    // Append returns the index of the first appended element, which is the old size: 3 here, 6
    // when nothing is added to six elements, and 0 for an empty target.
    EXPECT_EQ(b.Append(a), 3);
    EXPECT_EQ(Values(b), (std::vector<int>{1, 2, 3, 1, 2, 3}));
    CArray<int, int> empty;
    EXPECT_EQ(b.Append(empty), 6);
    EXPECT_EQ(b.GetSize(), 6);
    EXPECT_EQ(empty.Append(a), 0);
    EXPECT_EQ(Values(empty), (std::vector<int>{1, 2, 3}));

    // Appending an array to itself doubles it.
    EXPECT_EQ(a.Append(a), 3);
    EXPECT_EQ(Values(a), (std::vector<int>{1, 2, 3, 1, 2, 3}));

    a.Copy(CArray<int, int>());
    EXPECT_TRUE(a.IsEmpty());
}

TEST_F(CArrayTrackedTest, ElementsAreConstructedAndDestroyed)
{
    {
        CArray<Tracked> array;
        array.SetSize(10);
        EXPECT_EQ(Tracked::live, 10);
        for (int i = 0; i < 10; ++i)
            array[i].value = i;
        // Shrinking has to destroy the seven dropped elements at once, not when the storage is
        // released.
        array.SetSize(3);
        EXPECT_EQ(Tracked::live, 3);
        // Each temporary dies at the end of its statement, so only the elements stay counted: 3 +
        // 50 = 53. The last one, at index 52, holds 100 + 49 = 149.
        for (int i = 0; i < 50; ++i)
            array.Add(Tracked(100 + i)); // several reallocations
        EXPECT_EQ(Tracked::live, 53);
        EXPECT_EQ(array[2].value, 2);
        EXPECT_EQ(array[52].value, 149);

        array.InsertAt(1, Tracked(-1), 5);
        // The size is 53 + 5 = 58 by now, so index 70 creates twelve default elements at 58 to 69
        // and then the new one, 71 in total.
        array.InsertAt(70, Tracked(-2));
        EXPECT_EQ(array.GetSize(), 71);
        EXPECT_EQ(Tracked::live, 71);
        EXPECT_EQ(array[0].value, 0);
        EXPECT_EQ(array[5].value, -1);
        EXPECT_EQ(array[6].value, 1);
        EXPECT_EQ(array[69].value, 0);
        EXPECT_EQ(array[70].value, -2);

        array.RemoveAt(0, 10);
        EXPECT_EQ(Tracked::live, 61);
        array.FreeExtra();
        EXPECT_EQ(Tracked::live, 61);

        CArray<Tracked> copy;
        // The copy holds 61 elements of its own and Append adds another 61. With the source that
        // makes 183 live objects, and clearing the copy must bring back 61.
        copy.Copy(array);
        copy.Append(array);
        EXPECT_EQ(Tracked::live, 61 * 3);
        copy.RemoveAll();
        EXPECT_EQ(Tracked::live, 61);
    }
    // The destructor destroyed the rest (TearDown checks live == 0).
}

TEST_F(CArrayTrackedTest, AddingAnElementOfTheSameArray)
{
    CArray<Tracked> array;
    array.Add(Tracked(42));
    // Each Add may move the storage the argument lives in.
    for (int i = 0; i < 100; ++i)
        array.Add(array[array.GetUpperBound()]);
    // The arguments are references into the array being changed. With 101 elements, three more
    // make 104; index 200 then fills 104 to 199 with default elements, so 150 reads 0 and the size
    // is 201.
    array.InsertAt(0, array[50], 3);
    array.SetAtGrow(200, array[1]);
    EXPECT_EQ(array.GetSize(), 201);
    for (INT_PTR i = 0; i < 104; ++i)
        EXPECT_EQ(array[i].value, 42) << i;
    EXPECT_EQ(array[150].value, 0);
    EXPECT_EQ(array[200].value, 42);
}

TEST_F(CArrayTrackedTest, FailedGrowthLeavesTheArrayIntact)
{
    // Growing 3 full elements to 8: three are copied to new storage, then five are made.
    for (int failingConstruction : {2, 6}) {
        SCOPED_TRACE(failingConstruction);
        CArray<Tracked> array;
        Fill(array, {1, 2, 3});
        // Trims the spare room, so that SetSize(8) has to allocate new storage and cannot grow in
        // place.
        array.FreeExtra();
        Tracked::throwCountdown = failingConstruction;
        EXPECT_THROW(array.SetSize(8), std::runtime_error);
        // Back to zero, so that a countdown that did not run out cannot disturb the next round's
        // Fill.
        Tracked::throwCountdown = 0;
        EXPECT_EQ(Values(array), (std::vector<int>{1, 2, 3}));
        EXPECT_EQ(Tracked::live, 3);
    }
}

TEST(CArrayTest, HoldsStrings)
{
    // With const CString& as the argument type, a literal is converted to a temporary CString, and
    // the array must keep a copy of it.
    CArray<CString, const CString&> array;
    array.Add("alpha");
    array.Add(CString("beta"));
    array.InsertAt(1, CString("middle"));
    // Three elements are present, so 3 and 4 become empty strings and the size is 6.
    array.SetAtGrow(5, "far");
    ASSERT_EQ(array.GetSize(), 6);
    EXPECT_EQ(array[0], "alpha");
    EXPECT_EQ(array[1], "middle");
    EXPECT_EQ(array[2], "beta");
    EXPECT_TRUE(array[3].IsEmpty());
    EXPECT_EQ(array[5], "far");
    array.RemoveAt(0, 2);
    EXPECT_EQ(array[0], "beta");
}

#if !defined(NDEBUG) && GTEST_HAS_DEATH_TEST
// Built only where NDEBUG is not defined, since assertions are compiled out otherwise. With one
// element, index 1 is just past the end, -1 is below the start, and a count of 2 reaches too far.
TEST(CArrayDeathTest, IndexOutOfRangeAsserts)
{
    CArray<int, int> array;
    array.Add(1);
    EXPECT_DEATH(array.GetAt(1), "");
    EXPECT_DEATH(array.SetAt(-1, 0), "");
    EXPECT_DEATH(array.RemoveAt(0, 2), "");
}
#endif

// The ready-made arrays.

TEST(CNamedArraysTest, NumberArrays)
{
    CByteArray bytes;
    // 0xFF must read back as 255 and not -1, which shows that the elements are unsigned.
    bytes.Add(0xFF);
    bytes.SetAtGrow(2, 7);
    EXPECT_EQ(Values(bytes), (std::vector<int>{255, 0, 7}));

    CWordArray words;
    words.Add(65535);
    words.InsertAt(0, 1, 2);
    EXPECT_EQ(Values(words), (std::vector<int>{1, 1, 65535}));

    CDWordArray dwords;
    // Compared without Values, because this number does not fit an int.
    dwords.Add(0xFFFFFFFFu);
    dwords.Add(5);
    EXPECT_EQ(dwords[0], 0xFFFFFFFFu);
    dwords.RemoveAt(0);
    EXPECT_EQ(dwords[0], 5u);

    CUIntArray uints;
    uints.SetSize(3);
    uints[1] = 42;
    EXPECT_EQ(Values(uints), (std::vector<int>{0, 42, 0}));

    EXPECT_TRUE(bytes.IsKindOf(RUNTIME_CLASS(CByteArray)));
    EXPECT_TRUE(bytes.IsKindOf(RUNTIME_CLASS(CObject)));
    EXPECT_FALSE(bytes.IsKindOf(RUNTIME_CLASS(CWordArray)));
    EXPECT_STREQ(dwords.GetRuntimeClass()->m_lpszClassName, "CDWordArray");
    EXPECT_STREQ(uints.GetRuntimeClass()->m_lpszClassName, "CUIntArray");
}

TEST(CNamedArraysTest, StringArray)
{
    CStringArray strings;
    EXPECT_EQ(strings.Add("one"), 0);
    // Literal, LPCTSTR variable and CString are all accepted by Add and stored as strings.
    const LPCTSTR two = "two";
    EXPECT_EQ(strings.Add(two), 1);
    EXPECT_EQ(strings.Add(CString("three")), 2);
    // The insertion shifts the others up, so "three" is now at index 3 and is replaced next. Index
    // 5 on four elements then leaves an empty string at 4.
    strings.InsertAt(0, "zero");
    strings.SetAt(3, "THREE");
    strings.SetAtGrow(5, "five");
    ASSERT_EQ(strings.GetSize(), 6);
    EXPECT_EQ(strings[0], "zero");
    EXPECT_EQ(strings[1], "one");
    EXPECT_EQ(strings[2], "two");
    EXPECT_EQ(strings[3], "THREE");
    EXPECT_TRUE(strings[4].IsEmpty());
    EXPECT_EQ(strings.GetAt(5), "five");

    CStringArray copy;
    copy.Copy(strings);
    // Clearing the source shows that the copy has its own elements.
    strings.RemoveAll();
    EXPECT_EQ(copy.GetSize(), 6);
    EXPECT_EQ(copy[5], "five");
    EXPECT_TRUE(copy.IsKindOf(RUNTIME_CLASS(CStringArray)));
}

namespace {
// The tests create shapes on the stack and the arrays hold only their addresses, so an array that
// deleted its elements would corrupt memory.
class CShape : public CObject
{
    DECLARE_DYNAMIC(CShape)
public:
    explicit CShape(int n) : sides(n) {}
    int sides;
};
IMPLEMENT_DYNAMIC(CShape, CObject)
} // namespace

TEST(CNamedArraysTest, PointerArraysHoldPointersOnly)
{
    int a = 1, b = 2;
    CPtrArray ptrs;
    ptrs.Add(&a);
    ptrs.Add(&b);
    // The cast selects the overload for one element; a bare nullptr could also match the one that
    // takes an array pointer.
    ptrs.InsertAt(1, static_cast<void*>(nullptr));
    EXPECT_EQ(ptrs[0], &a);
    EXPECT_EQ(ptrs[1], nullptr);
    EXPECT_EQ(ptrs[2], &b);

    CShape triangle(3), square(4);
    CObArray objects;
    objects.Add(&triangle);
    objects.Add(&square);
    EXPECT_EQ(objects.GetAt(1), &square);
    objects.RemoveAll(); // the shapes are not touched
    EXPECT_EQ(square.sides, 4);
    EXPECT_TRUE(objects.IsKindOf(RUNTIME_CLASS(CObArray)));
}

TEST(CTypedPtrArrayTest, TypedAccess)
{
    CShape triangle(3), square(4), pentagon(5);
    CTypedPtrArray<CObArray, CShape*> shapes;
    EXPECT_EQ(shapes.Add(&triangle), 0);
    EXPECT_EQ(shapes.Add(&square), 1);
    shapes.InsertAt(0, &pentagon);
    CShape* first = shapes[0];
    EXPECT_EQ(first->sides, 5);
    EXPECT_EQ(shapes.GetAt(2)->sides, 4);
    // ElementAt and the index operator return references that can be assigned, so these two lines
    // swap the square and the triangle.
    shapes.ElementAt(1) = &square;
    shapes[2] = &triangle;
    EXPECT_EQ(shapes[1], &square);
    EXPECT_EQ(shapes[2], &triangle);
    // Three shapes are stored, so index 3 becomes a null pointer and the size 5.
    shapes.SetAtGrow(4, &pentagon);
    EXPECT_EQ(shapes[3], nullptr);
    EXPECT_EQ(shapes[4], &pentagon);

    CTypedPtrArray<CObArray, CShape*> more;
    more.Copy(shapes);
    EXPECT_EQ(more.Append(shapes), 5);
    // Copy and Append gave 5 + 5 elements and this puts five more in front, so both ends of the 15
    // are the pentagon.
    more.InsertAt(0, &shapes);
    EXPECT_EQ(more.GetSize(), 15);
    EXPECT_EQ(more[0], &pentagon);
    EXPECT_EQ(more[14], &pentagon);
    // Reading through a const reference must give a typed pointer too; index 1 is the square after
    // the swap.
    const CTypedPtrArray<CObArray, CShape*>& view = more;
    EXPECT_EQ(view[1]->sides, 4);

    int x = 10;
    CTypedPtrArray<CPtrArray, int*> ints;
    ints.Add(&x);
    *ints[0] += 5;
    EXPECT_EQ(x, 15);
    ints.SetAt(0, nullptr);
    EXPECT_EQ(ints.GetAt(0), nullptr);
}
