/*
 * Exercises a hash map template, then the ready-made maps for strings, pointers and words, and a
 * typed wrapper around them. A helper copies a map's entries into an ordered std::map, which makes
 * the results comparable whatever order the hash table is walked in, and checks the walk against
 * the count on the way. The tests cover insertion, lookup, removal, shared buckets, resizing and
 * removal during a walk. Iteration starts from a position that each step advances, and NULL means
 * there is nothing further.
 */
#include "CMap.h"
#include "CNamedMaps.h"
#include "CTypedPtrMap.h"
#include "LifetimeTracker.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

namespace {

// The arguments are the stored key, the key parameter, the stored value and the value parameter.
typedef CMap<int, int, int, int> CIntMap;

// Every entry, from GetStartPosition / GetNextAssoc; fails the test when a key comes twice
// or the walk does not match GetCount.
template <class MAP, class KEY, class VALUE>
std::map<KEY, VALUE> Entries(const MAP& map)
{
    std::map<KEY, VALUE> entries;
    POSITION pos = map.GetStartPosition();
    // A NULL start position has to mean exactly that the map is empty, since the loops rely on it.
    EXPECT_EQ(pos == NULL, map.IsEmpty() != FALSE);
    while (pos != NULL) {
        // Value initialisation gives 0 or a null pointer, so the same template serves integer and
        // pointer maps.
        KEY key{};
        VALUE value{};
        map.GetNextAssoc(pos, key, value);
        // emplace reports false for a key that is already there, which is how a double visit is
        // caught.
        EXPECT_TRUE(entries.emplace(key, value).second) << "visited twice: " << key;
    }
    EXPECT_EQ(static_cast<INT_PTR>(entries.size()), map.GetCount());
    return entries;
}

// The key and value types appear only in the return type of the template and cannot be deduced, so
// this wrapper spells them out once.
std::map<int, int> IntEntries(const CIntMap& map)
{
    return Entries<CIntMap, int, int>(map);
}

} // namespace

TEST(CMapTest, InsertLookupOverwriteRemove)
{
    CIntMap map;
    EXPECT_TRUE(map.IsEmpty());
    EXPECT_EQ(map.GetStartPosition(), nullptr);
    int value = -1;
    EXPECT_FALSE(map.Lookup(1, value));
    EXPECT_EQ(value, -1) << "a failed lookup leaves the value alone";
    // Removing an absent key is not an error; it just returns FALSE.
    EXPECT_FALSE(map.RemoveKey(1));

    map.SetAt(1, 10);
    map.SetAt(2, 20);
    // A negative key checks that hashing copes with the sign.
    map.SetAt(-3, 30);
    EXPECT_EQ(map.GetCount(), 3);
    EXPECT_EQ(map.GetSize(), 3);
    EXPECT_TRUE(map.Lookup(2, value));
    EXPECT_EQ(value, 20);
    EXPECT_TRUE(map.Lookup(-3, value));
    EXPECT_EQ(value, 30);

    map.SetAt(2, 200); // overwrite, no new entry
    EXPECT_EQ(map.GetCount(), 3);
    EXPECT_TRUE(map.Lookup(2, value));
    EXPECT_EQ(value, 200);

    EXPECT_TRUE(map.RemoveKey(1));
    EXPECT_FALSE(map.RemoveKey(1));
    EXPECT_FALSE(map.Lookup(1, value));
    EXPECT_EQ(IntEntries(map), (std::map<int, int>{{2, 200}, {-3, 30}}));

    EXPECT_TRUE(map.RemoveKey(2));
    EXPECT_TRUE(map.RemoveKey(-3));
    EXPECT_TRUE(map.IsEmpty());
    EXPECT_EQ(map.GetStartPosition(), nullptr);

    // Usable again after it became empty.
    map.SetAt(7, 70);
    EXPECT_EQ(IntEntries(map), (std::map<int, int>{{7, 70}}));
    map.RemoveAll();
    EXPECT_TRUE(IntEntries(map).empty());
}

TEST(CMapTest, SubscriptInsertsDefault)
{
    CIntMap map;
    // Reading through the subscript already creates the entry, with value 0, so the count rises to
    // 1. Lookup is the way to ask without inserting.
    EXPECT_EQ(map[5], 0);
    EXPECT_EQ(map.GetCount(), 1);
    // The subscript returns a reference into the map, so the compound assignment changes the
    // stored value from 0 to 3.
    map[5] += 3;
    map[6] = 60;
    EXPECT_EQ(map[5], 3);
    EXPECT_EQ(IntEntries(map), (std::map<int, int>{{5, 3}, {6, 60}}));

    CMap<int, int, CString, LPCTSTR> names;
    EXPECT_TRUE(names[1].IsEmpty());
    names[1] += "one";
    names.SetAt(2, "two");
    CString found;
    EXPECT_TRUE(names.Lookup(1, found));
    EXPECT_EQ(found, "one");

    CMapPtrToPtr ptrs;
    int x = 0;
    // A pointer value created by the subscript starts out null, not indeterminate.
    EXPECT_EQ(ptrs[&x], nullptr);
}

TEST(CMapTest, KeysSharingABucket)
{
    // With 17 buckets, multiples of 17 share one chain; removal from its head, middle and
    // end must keep the rest reachable.
    CIntMap map;
    map.InitHashTable(17);
    for (int i = 0; i < 8; ++i)
        map.SetAt(i * 17, i);
    // The shared chain depends on the bucket count, so the test stops here if the table has a
    // different size.
    ASSERT_EQ(map.GetHashTableSize(), 17u);
    std::set<int> removed;
    // All eight keys are looked up after each removal. A badly joined chain would lose a neighbour
    // of the removed key, and that shows at once, with both keys in the message.
    for (int victim : {0, 4, 7, 3}) {
        EXPECT_TRUE(map.RemoveKey(victim * 17));
        removed.insert(victim);
        for (int i = 0; i < 8; ++i) {
            int value = -1;
            const bool present = removed.count(i) == 0;
            EXPECT_EQ(map.Lookup(i * 17, value) != FALSE, present) << "key " << i * 17 << " after " << victim * 17;
            if (present) {
                EXPECT_EQ(value, i);
            }
        }
    }
    // Taking out 0, 4, 7 and 3 leaves 1, 2, 5 and 6, whose keys are 17, 34, 85 and 102.
    EXPECT_EQ(IntEntries(map), (std::map<int, int>{{17, 1}, {34, 2}, {85, 5}, {102, 6}}));
}

TEST(CMapTest, ManyKeysGrowTheTable)
{
    CIntMap map;
    const int count = 5000;
    // The stride spreads the keys out; the largest, 4999 * 7919 = 39587081, still fits an int.
    for (int i = 0; i < count; ++i)
        map.SetAt(i * 7919, i);
    EXPECT_EQ(map.GetCount(), count);
    // More than 1088 buckets for 5000 entries keeps the average chain under 4.6, which shows that
    // the table grew by itself.
    EXPECT_GT(map.GetHashTableSize(), 17u * 64);
    for (int i = 0; i < count; ++i) {
        int value = -1;
        // ASSERT ends the test at the first lost key instead of reporting thousands.
        ASSERT_TRUE(map.Lookup(i * 7919, value)) << i;
        ASSERT_EQ(value, i);
    }
    const std::map<int, int> entries = IntEntries(map);
    ASSERT_EQ(entries.size(), static_cast<size_t>(count));

    // The even indices go, so 2500 entries with odd indices must remain reachable.
    for (int i = 0; i < count; i += 2)
        ASSERT_TRUE(map.RemoveKey(i * 7919));
    EXPECT_EQ(map.GetCount(), count / 2);
    for (int i = 0; i < count; ++i) {
        int value;
        ASSERT_EQ(map.Lookup(i * 7919, value) != FALSE, i % 2 == 1) << i;
    }
    EXPECT_EQ(IntEntries(map).size(), static_cast<size_t>(count / 2));
    map.RemoveAll();
    EXPECT_TRUE(map.IsEmpty());
}

TEST(CMapTest, InitHashTableKeepsEntries)
{
    CIntMap map;
    map.InitHashTable(101, FALSE);
    EXPECT_EQ(map.GetHashTableSize(), 101u);
    for (int i = 0; i < 50; ++i)
        map[i] = i * i;
    // Going from 101 buckets to 7 means the 50 existing entries must be placed again for the new
    // size. Entries left in their old places could be walked or looked up wrongly.
    map.InitHashTable(7); // resized with entries in it
    EXPECT_EQ(map.GetHashTableSize(), 7u);
    EXPECT_EQ(IntEntries(map).size(), 50u);
    int value;
    EXPECT_TRUE(map.Lookup(49, value));
    EXPECT_EQ(value, 49 * 49);
}

TEST(CMapTest, RemovingTheEntryJustVisited)
{
    CIntMap map;
    for (int i = 0; i < 200; ++i)
        map[i] = i;
    POSITION pos = map.GetStartPosition();
    int visited = 0;
    while (pos != NULL) {
        int key, value;
        // pos already refers to the following entry when this returns, so removing the key just
        // read does not disturb the walk. Removing some other key here could hit the entry pos
        // refers to.
        map.GetNextAssoc(pos, key, value);
        ++visited;
        if (key % 3 != 0)
            map.RemoveKey(key);
    }
    EXPECT_EQ(visited, 200);
    const std::map<int, int> rest = IntEntries(map);
    // The multiples of 3 from 0 to 198 are 67 keys.
    EXPECT_EQ(rest.size(), 67u);
    for (const auto& entry : rest)
        EXPECT_EQ(entry.first % 3, 0);
}

TEST(CMapTest, PairAccess)
{
    CIntMap map;
    EXPECT_EQ(map.PGetFirstAssoc(), nullptr);
    EXPECT_EQ(map.PLookup(1), nullptr);
    for (int i = 0; i < 30; ++i)
        map[i] = -i;
    // The pair is the entry inside the map, not a copy, so the write to its value is seen by the
    // subscript.
    CIntMap::CPair* pair = map.PLookup(12);
    ASSERT_NE(pair, nullptr);
    EXPECT_EQ(pair->key, 12);
    pair->value = 1200;
    EXPECT_EQ(map[12], 1200);

    int visited = 0, keySum = 0;
    for (const CIntMap::CPair* p = map.PGetFirstAssoc(); p != nullptr; p = map.PGetNextAssoc(p)) {
        ++visited;
        keySum += p->key;
    }
    EXPECT_EQ(visited, 30);
    // The keys 0 to 29 add up to 435; together with the visit count this catches a key that is
    // skipped while another comes twice.
    EXPECT_EQ(keySum, 29 * 30 / 2);
}

TEST(CMapTest, ValuesAreConstructedAndDestroyed)
{
    Tracked::Reset();
    {
        CMap<int, int, Tracked, const Tracked&> map(4);
        for (int i = 0; i < 100; ++i)
            map.SetAt(i, Tracked(i));
        // The temporaries passed to SetAt are already gone, so the 100 live objects are the stored
        // values.
        EXPECT_EQ(Tracked::live, 100);
        for (int i = 0; i < 100; i += 4)
            map.RemoveKey(i);
        // The multiples of 4 below 100 are 25 keys, which leaves 75 values.
        EXPECT_EQ(Tracked::live, 75);
        Tracked t;
        EXPECT_TRUE(map.Lookup(5, t));
        EXPECT_EQ(t.value, 5);
        map.RemoveAll();
        // The remaining live object is the local t, which Lookup assigned to.
        EXPECT_EQ(Tracked::live, 1);
        // The subscript constructs a default value for the missing key, raising the live count
        // from 1 to 2.
        map[3].value = 3;
        EXPECT_EQ(Tracked::live, 2);
    }
    EXPECT_EQ(Tracked::live, 0);
    EXPECT_EQ(Tracked::misuse, 0);
}

TEST(CMapTest, OtherKeyTypes)
{
    CMap<std::string, const std::string&, int, int> byName;
    byName["alpha"] = 1;
    byName["beta"] = 2;
    int value;
    EXPECT_TRUE(byName.Lookup("beta", value));
    EXPECT_EQ(value, 2);
    EXPECT_FALSE(byName.Lookup("gamma", value));

    // A scoped enumeration does not convert to an integer implicitly, so the map has to hash and
    // compare it without relying on that.
    enum class Colour { Red, Green, Blue };
    CMap<Colour, Colour, CString, LPCTSTR> colours;
    colours.SetAt(Colour::Green, "green");
    CString name;
    EXPECT_TRUE(colours.Lookup(Colour::Green, name));
    EXPECT_EQ(name, "green");
    EXPECT_FALSE(colours.Lookup(Colour::Blue, name));

    CMap<CString, const CString&, int, int> byCString;
    byCString[CString("k")] = 5;
    EXPECT_TRUE(byCString.Lookup(CString("k"), value));
    EXPECT_EQ(value, 5);
}

// The ready-made maps.

TEST(CNamedMapsTest, StringKeysAreCaseSensitive)
{
    CMapStringToString map;
    map.SetAt("Key", "upper");
    map.SetAt("key", "lower");
    // A third spelling makes a third entry, here through the subscript instead of SetAt.
    map["KEY"] = "shout";
    EXPECT_EQ(map.GetCount(), 3);
    CString value;
    EXPECT_TRUE(map.Lookup("key", value));
    EXPECT_EQ(value, "lower");
    EXPECT_TRUE(map.Lookup(CString("Key"), value));
    EXPECT_EQ(value, "upper");
    EXPECT_FALSE(map.Lookup("kEy", value));
    EXPECT_TRUE(map.RemoveKey("KEY"));
    EXPECT_FALSE(map.RemoveKey("KEY"));
    // An empty string is an ordinary key, not a mark for a missing one.
    map.SetAt("", "empty key");
    EXPECT_TRUE(map.Lookup("", value));
    EXPECT_EQ(value, "empty key");

    std::map<std::string, std::string> entries;
    POSITION pos = map.GetStartPosition();
    while (pos != NULL) {
        CString key;
        map.GetNextAssoc(pos, key, value);
        // Copying into std::string gives an ordered map that can be compared with the expected one
        // in a single check.
        entries[key.GetString()] = value.GetString();
    }
    EXPECT_EQ(entries, (std::map<std::string, std::string>{{"Key", "upper"}, {"key", "lower"}, {"", "empty key"}}));
    EXPECT_TRUE(map.IsKindOf(RUNTIME_CLASS(CMapStringToString)));
}

namespace {
// An object with an id, so that tests can tell which stored pointer came back.
class CEntry : public CObject
{
    DECLARE_DYNAMIC(CEntry)
public:
    explicit CEntry(int n) : id(n) {}
    int id;
};
IMPLEMENT_DYNAMIC(CEntry, CObject)
} // namespace

TEST(CNamedMapsTest, PointerMaps)
{
    CEntry first(1), second(2);
    CMapStringToOb objects;
    // The map stores the address; the object remains a local of the test.
    objects.SetAt("first", &first);
    objects["second"] = &second;
    CObject* found = nullptr;
    EXPECT_TRUE(objects.Lookup("second", found));
    EXPECT_EQ(found, &second);
    EXPECT_TRUE(objects.IsKindOf(RUNTIME_CLASS(CMapStringToOb)));

    int a = 0, b = 0;
    CMapStringToPtr named;
    named.SetAt("a", &a);
    void* p = nullptr;
    EXPECT_TRUE(named.Lookup("a", p));
    EXPECT_EQ(p, &a);

    CMapPtrToPtr links;
    links.SetAt(&a, &b);
    links.SetAt(&b, &a);
    EXPECT_TRUE(links.Lookup(&b, p));
    EXPECT_EQ(p, &a);
    // The extra parentheses keep the macro from splitting the template argument list at its
    // commas.
    EXPECT_EQ((Entries<CMapPtrToPtr, void*, void*>(links)), (std::map<void*, void*>{{&a, &b}, {&b, &a}}));

    CMapPtrToWord flags;
    // The largest 16-bit value has to come back unchanged, with no truncation or sign extension.
    flags.SetAt(&a, 0xFFFF);
    WORD w = 0;
    EXPECT_TRUE(flags.Lookup(&a, w));
    EXPECT_EQ(w, 0xFFFF);
    EXPECT_FALSE(flags.Lookup(&b, w));

    CMapWordToPtr byWord;
    byWord.SetAt(65535, &a);
    EXPECT_TRUE(byWord.Lookup(65535, p));
    EXPECT_EQ(p, &a);
    CMapWordToOb objectsByWord;
    objectsByWord[1] = &first;
    // The key exists, so the subscript finds the stored pointer instead of inserting a null one.
    EXPECT_EQ(objectsByWord[1], &first);
    EXPECT_STREQ(objectsByWord.GetRuntimeClass()->m_lpszClassName, "CMapWordToOb");
}

TEST(CTypedPtrMapTest, TypedAccess)
{
    CEntry first(1), second(2);
    CTypedPtrMap<CMapStringToOb, CString, CEntry*> byName;
    byName.SetAt("first", &first);
    byName["second"] = &second;
    // Lookup through the wrapper fills a CEntry pointer directly, where the plain map needs a
    // CObject pointer.
    CEntry* found = nullptr;
    EXPECT_TRUE(byName.Lookup("first", found));
    EXPECT_EQ(found->id, 1);
    EXPECT_EQ(byName["second"]->id, 2);

    int visits = 0;
    POSITION pos = byName.GetStartPosition();
    while (pos != NULL) {
        CString key;
        CEntry* entry;
        byName.GetNextAssoc(pos, key, entry);
        // The visiting order is not fixed, so the expected key is worked out from the entry's own
        // id.
        EXPECT_EQ(key, entry->id == 1 ? "first" : "second");
        ++visits;
    }
    EXPECT_EQ(visits, 2);
    EXPECT_TRUE(byName.RemoveKey("first"));
    EXPECT_FALSE(byName.Lookup("first", found));

    // Here both key and value are typed over a map of untyped pointers.
    CTypedPtrMap<CMapPtrToPtr, CEntry*, CEntry*> pairs;
    pairs.SetAt(&first, &second);
    EXPECT_TRUE(pairs.Lookup(&first, found));
    EXPECT_EQ(found, &second);
    pos = pairs.GetStartPosition();
    CEntry* key = nullptr;
    pairs.GetNextAssoc(pos, key, found);
    EXPECT_EQ(key, &first);
    // With a single entry, one step exhausts the walk.
    EXPECT_EQ(pos, nullptr);
}
