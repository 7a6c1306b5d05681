/*
 * Checks CString as a value type for char text that keeps its own length: building, formatting,
 * extracting, searching, editing, comparing and direct buffer access. Short results are compared
 * with EXPECT_STREQ through the conversion to a C string, which stops at the first NUL; where the
 * length or an embedded NUL matters, Text or GetLength is used as well. Tables hold either
 * finished results, computed while the table is built, or a callable that the loop applies to a
 * fresh string. A recurring theme is a string that receives a pointer into its own text, which
 * must be read before it is overwritten or moved.
 */
#include "CString.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace
{
// The text of s as a std::string, embedded NULs included.
std::string Text(const CString& s)
{
    // The length is passed along because building from the pointer alone would stop at the first
    // NUL and turn the three characters a, NUL, b into just "a".
    return std::string(s.GetString(), static_cast<std::size_t>(s.GetLength()));
}

TEST(CStringTest, ConstructionFromEachSource)
{
    // This array has no terminator, so it may only be used together with its count of 3.
    const char withNul[] = {'a', '\0', 'b'};
    // Ends in 0 because the constructor gets no count for it. The first byte lies above 0x7F and
    // must arrive unchanged.
    const unsigned char bytes[] = {0xE9, 'x', 0};
    struct Case
    {
        const char* name;
        CString value;
        std::string expected;
    };
    const Case cases[] = {
        {"default", CString(), ""},
        {"NULL pointer", CString(static_cast<const char*>(NULL)), ""},
        {"text", CString("hello"), "hello"},
        {"counted, embedded NUL kept", CString(withNul, 3), std::string(withNul, 3)},
        {"counted prefix", CString("hello", 2), "he"},
        {"counted zero", CString("hello", 0), ""},
        {"repeated char", CString('z', 4), "zzzz"},
        {"char once", CString('q'), "q"},
        {"char zero times", CString('q', 0), ""},
        {"unsigned bytes", CString(bytes), "\xE9x"},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(Text(c.value), c.expected) << c.name;
        // The stored length counts characters past an embedded NUL: the counted case gives 3 where
        // strlen would give 1.
        EXPECT_EQ(c.value.GetLength(), static_cast<int>(c.expected.size())) << c.name;
        EXPECT_EQ(c.value.IsEmpty(), c.expected.empty()) << c.name;
        // The pointer is always NUL-terminated, even for the empty string.
        EXPECT_EQ(static_cast<LPCTSTR>(c.value)[c.value.GetLength()], '\0') << c.name;
    }
}

TEST(CStringTest, CopiesAreIndependentValues)
{
    // Whatever storage the copies may have in common, changing one must not show in the others. So
    // copy and assigned are both modified before the three are compared.
    CString original("abc");
    CString copy(original);
    CString assigned;
    assigned = original;
    copy.SetAt(0, 'X');
    assigned += "def";
    EXPECT_STREQ(original, "abc");
    EXPECT_STREQ(copy, "Xbc");
    EXPECT_STREQ(assigned, "abcdef");

    // Only the target is examined afterwards; nothing here relies on what the source holds after
    // the move.
    CString moved(std::move(copy));
    EXPECT_STREQ(moved, "Xbc");

    CString fromChar;
    fromChar = 'k';
    EXPECT_STREQ(fromChar, "k");
    // Assigning a null pointer clears the text, just as building from one gives an empty string.
    fromChar = static_cast<const char*>(NULL);
    EXPECT_TRUE(fromChar.IsEmpty());

    // Assigning a string its own text, or a pointer into it.
    CString self("self");
    self = self;
    EXPECT_STREQ(self, "self");
    // The source lies inside the text being replaced, so it must be copied with overlap in mind or
    // before the old text goes away. Skipping two characters of "self" leaves "lf".
    self = self.GetString() + 2;
    EXPECT_STREQ(self, "lf");
    self.Empty();
    EXPECT_TRUE(self.IsEmpty());
    EXPECT_STREQ(self, "");
}

TEST(CStringTest, Concatenation)
{
    const CString ab("ab");
    EXPECT_STREQ(ab + CString("cd"), "abcd");
    EXPECT_STREQ(ab + "cd", "abcd");
    EXPECT_STREQ("cd" + ab, "cdab");
    EXPECT_STREQ(ab + 'c', "abc");
    EXPECT_STREQ('c' + ab, "cab");
    // A null pointer counts as empty text when joining, and the Append near the end of this test
    // follows the same rule.
    EXPECT_STREQ(ab + static_cast<const char*>(NULL), "ab");

    CString s("x");
    s += CString("y");
    s += "z";
    s += '!';
    // The source grows along with the target here, so the number of characters to copy has to be
    // fixed beforehand: "xyz!" is added exactly once.
    s += s;
    EXPECT_STREQ(s, "xyz!xyz!");
    // Offset 6 in "xyz!xyz!" points at the last "z!". If appending moves the text to a larger
    // block, this pointer refers to the old one, so the two characters must be taken before that
    // is released.
    s.Append(s.GetString() + 6, 2); // a pointer into its own text
    EXPECT_STREQ(s, "xyz!xyz!z!");
    s.AppendChar('.');
    s.Append(CString("end"));
    s.Append(static_cast<const char*>(NULL));
    EXPECT_STREQ(s, "xyz!xyz!z!.end");
}

// ---- Formatting ----

struct FormatCase
{
    // Holds no embedded NUL in the cases below, so strlen gives the full expected length.
    const char* expected;
    // A callable instead of stored arguments, since the number and types of the arguments differ
    // from case to case. It runs only when the loop hands it a string.
    std::function<void(CString&)> format;
};

TEST(CStringTest, FormatConversions)
{
    // A precision pads numbers with zeros and a width pads with spaces, but both are minimums:
    // "%2.2d" with 123 still gives all three digits. The smallest 32-bit value is written as
    // -2147483647L - 1 because 2147483648 does not fit a 32-bit long. The temporary CString passed
    // to "%s|" lives until the call has finished, so its pointer stays valid.
    const FormatCase cases[] = {
        {"-42", [](CString& s) { s.Format("%d", -42); }},
        {"4294967295", [](CString& s) { s.Format("%u", 0xFFFFFFFFu); }},
        {"[text]", [](CString& s) { s.Format("[%s]", "text"); }},
        {"|", [](CString& s) { s.Format("%s|", CString().GetString()); }},
        {"A", [](CString& s) { s.Format("%c", 'A'); }},
        {"BEEF", [](CString& s) { s.Format("%X", 0xBEEFu); }},
        {"0000BEEF", [](CString& s) { s.Format("%8.8X", 0xBEEFu); }},
        {"FFFFFFFF", [](CString& s) { s.Format("%8.8X", 0xFFFFFFFFu); }},
        {"0000000123", [](CString& s) { s.Format("%10.10d", 123); }},
        {"07:05", [](CString& s) { s.Format("%2.2d:%2.2d", 7, 5); }},
        {"123", [](CString& s) { s.Format("%2.2d", 123); }},
        {"  42|", [](CString& s) { s.Format("%4d|", 42); }},
        {"   -7|", [](CString& s) { s.Format("%5d|", -7); }},
        {"123456", [](CString& s) { s.Format("%5d", 123456); }},
        {"3.14", [](CString& s) { s.Format("%.2f", 3.14159); }},
        {"-0.50", [](CString& s) { s.Format("%.2f", -0.5); }},
        {"-2147483648", [](CString& s) { s.Format("%ld", static_cast<long>(-2147483647L - 1)); }},
        {"-9000000000", [](CString& s) { s.Format("%lld", -9000000000LL); }},
        {"100%", [](CString& s) { s.Format("%d%%", 100); }},
        {"", [](CString& s) { s.Format("%s", ""); }},
        {"a=1 b=two c=3", [](CString& s) { s.Format("a=%d b=%s c=%c", 1, "two", '3'); }},
    };
    for (const FormatCase& c : cases)
    {
        // Starts with text in it, so a Format that appended instead of replacing would fail.
        CString s("previous text");
        c.format(s);
        EXPECT_STREQ(s, c.expected);
        EXPECT_EQ(s.GetLength(), static_cast<int>(std::strlen(c.expected)));
    }
}

TEST(CStringTest, FormatProducesOutputOfAnyLength)
{
    // Around the sizes where a fixed first buffer would run out, and far beyond.
    for (int nLength : {0, 1, 254, 255, 256, 257, 511, 10 * 1024, 100 * 1024 + 3})
    {
        const std::string big(static_cast<std::size_t>(nLength), 'k');
        CString s;
        s.Format("<%s>", big.c_str());
        // The brackets add two characters, so lengths 254 and 255 give results of 256 and 257. A
        // wrong length ends the test here, before the long texts are compared and printed.
        ASSERT_EQ(s.GetLength(), nLength + 2) << nLength;
        EXPECT_EQ(Text(s), "<" + big + ">") << nLength;
    }
    // A wide field makes a long result from a short format.
    CString padded;
    // The number fills a single column and the other 4999 are spaces, so the last two characters
    // are a space and "1". The size of the result cannot be guessed from the length of the format.
    padded.Format("%5000d", 1);
    EXPECT_EQ(padded.GetLength(), 5000);
    EXPECT_EQ(padded.Right(2), CString(" 1"));
}

TEST(CStringTest, FormatMayUseItsOwnTextAsArgument)
{
    CString s("abc");
    // Both arguments point into the text that the result replaces. The output must be complete
    // before the old text is overwritten or released.
    s.Format("%s-%s", s.GetString(), s.GetString());
    EXPECT_STREQ(s, "abc-abc");

    const std::string big(3000, 'q');
    CString grown(big.c_str());
    // The result has 3000 + 1 + 3000 characters, so the string will probably have to grow while
    // the argument still points to its previous text.
    grown.AppendFormat("|%s", grown.GetString());
    EXPECT_EQ(Text(grown), big + "|" + big);
}

TEST(CStringTest, AppendFormatAddsToTheEnd)
{
    CString s("x=");
    s.AppendFormat("%d", 5);
    s.AppendFormat(", y=%s", "six");
    EXPECT_STREQ(s, "x=5, y=six");
    const std::string big(700, 'w');
    // The 700 characters are added to a string that already holds 10, so the existing text has to
    // survive the growth.
    s.AppendFormat("%s", big.c_str());
    EXPECT_EQ(Text(s), "x=5, y=six" + big);
}

// ---- Extraction with clamping ----

TEST(CStringTest, LeftMidRightClampTheirArguments)
{
    // Out-of-range arguments are pulled into range and never fail. A negative count gives empty
    // text, a count that is too large stops at the end, and a negative start becomes 0.
    const CString s("abcdef");
    struct Case
    {
        const char* name;
        CString result;
        const char* expected;
    };
    // Mid(-2,3) gives "abc": the start moves to 0 but the count stays 3 and is not reduced by the
    // two missing positions. In Mid(1,INT_MAX) start plus count would overflow an int, so the
    // count has to be limited against the 5 characters that remain.
    const Case cases[] = {
        {"Left(0)", s.Left(0), ""},
        {"Left(3)", s.Left(3), "abc"},
        {"Left(6)", s.Left(6), "abcdef"},
        {"Left(100)", s.Left(100), "abcdef"},
        {"Left(-1)", s.Left(-1), ""},
        {"Right(0)", s.Right(0), ""},
        {"Right(2)", s.Right(2), "ef"},
        {"Right(100)", s.Right(100), "abcdef"},
        {"Right(-5)", s.Right(-5), ""},
        {"Mid(0)", s.Mid(0), "abcdef"},
        {"Mid(2)", s.Mid(2), "cdef"},
        {"Mid(6)", s.Mid(6), ""},
        {"Mid(7)", s.Mid(7), ""},
        {"Mid(-3)", s.Mid(-3), "abcdef"},
        {"Mid(1,2)", s.Mid(1, 2), "bc"},
        {"Mid(4,100)", s.Mid(4, 100), "ef"},
        {"Mid(0,0)", s.Mid(0, 0), ""},
        {"Mid(2,-1)", s.Mid(2, -1), ""},
        {"Mid(-2,3)", s.Mid(-2, 3), "abc"},
        {"Mid(10,2)", s.Mid(10, 2), ""},
        {"Mid(6,1)", s.Mid(6, 1), ""},
        {"Mid(1,INT_MAX)", s.Mid(1, 0x7FFFFFFF), "bcdef"},
        {"empty Left", CString().Left(3), ""},
        {"empty Mid", CString().Mid(0, 3), ""},
        {"empty Right", CString().Right(3), ""},
    };
    for (const Case& c : cases)
        EXPECT_STREQ(c.result, c.expected) << c.name;
}

TEST(CStringTest, SpanTokenizeAndFindOneOf)
{
    const CString s("123abc456");
    // Takes the longest leading run of characters from the set. With "abc" on the next line the
    // run is empty, because the string starts with '1', even though such characters follow later.
    EXPECT_STREQ(s.SpanIncluding("0123456789"), "123");
    EXPECT_STREQ(s.SpanIncluding("abc"), "");
    EXPECT_STREQ(s.SpanExcluding("cb"), "123a");
    EXPECT_STREQ(s.SpanExcluding("xyz"), "123abc456");
    // The answer is the earliest position in the string, whatever the order of the set: 'a' at 3
    // comes before 'b' and 'c', although it is listed last.
    EXPECT_EQ(s.FindOneOf("cba"), 3);
    EXPECT_EQ(s.FindOneOf("6"), 8);
    EXPECT_EQ(s.FindOneOf("xyz"), -1);
    EXPECT_EQ(s.FindOneOf(""), -1);

    // Leading, repeated and trailing delimiters give no empty tokens.
    const CString line(",,alpha, beta;;gamma,");
    std::vector<std::string> tokens;
    int nPos = 0;
    // nPos carries the scan from call to call and becomes -1 only in the call that finds no
    // further token. It must therefore be tested after each call and before the token is used;
    // "gamma" still comes with a valid position, although only a delimiter follows it.
    for (CString token = line.Tokenize(",; ", nPos); nPos != -1; token = line.Tokenize(",; ", nPos))
        tokens.push_back(Text(token));
    EXPECT_EQ(tokens, (std::vector<std::string>{"alpha", "beta", "gamma"}));
    EXPECT_EQ(nPos, -1);

    // With nothing but delimiters the very first call finds no token, so it gives empty text and
    // sets the position to -1.
    int nOnlyDelimiters = 0;
    EXPECT_STREQ(CString(";;;").Tokenize(";", nOnlyDelimiters), "");
    EXPECT_EQ(nOnlyDelimiters, -1);
    // The line has 21 characters. A start beyond the end counts as finished and is not an error.
    int nPastEnd = 50;
    EXPECT_STREQ(line.Tokenize(",", nPastEnd), "");
    EXPECT_EQ(nPastEnd, -1);
    // No delimiters: the rest is one token, then the end.
    int nNoDelimiters = 2;
    EXPECT_STREQ(CString("abcd").Tokenize("", nNoDelimiters), "cd");
    // This is a new temporary string with the same text. The scan still goes on where the previous
    // call stopped, because the progress is kept in the caller's variable.
    EXPECT_STREQ(CString("abcd").Tokenize("", nNoDelimiters), "");
    EXPECT_EQ(nNoDelimiters, -1);
}

// ---- Searching ----

TEST(CStringTest, FindAndReverseFind)
{
    // The start index is inclusive, so Find(c,5) can match at 5 itself. A negative start gives -1
    // here and is not moved to 0 as in Mid. An empty search text is found at the start index up to
    // and including the length: 6 matches, 7 does not.
    const CString s("abcabc");
    struct Case
    {
        const char* name;
        int result;
        int expected;
    };
    const Case cases[] = {
        {"Find(c)", s.Find('c'), 2},
        {"Find(z)", s.Find('z'), -1},
        {"Find(c,3)", s.Find('c', 3), 5},
        {"Find(c,5)", s.Find('c', 5), 5},
        {"Find(c,6) at end", s.Find('c', 6), -1},
        {"Find(c,100)", s.Find('c', 100), -1},
        {"Find(a,-1)", s.Find('a', -1), -1},
        {"Find(bc)", s.Find("bc"), 1},
        {"Find(bc,2)", s.Find("bc", 2), 4},
        {"Find(bc,5)", s.Find("bc", 5), -1},
        {"Find(abcabcx)", s.Find("abcabcx"), -1},
        {"Find(empty)", s.Find(""), 0},
        {"Find(empty,6)", s.Find("", 6), 6},
        {"Find(empty,7)", s.Find("", 7), -1},
        {"Find(str,-1)", s.Find("a", -1), -1},
        {"ReverseFind(a)", s.ReverseFind('a'), 3},
        {"ReverseFind(c)", s.ReverseFind('c'), 5},
        {"ReverseFind(z)", s.ReverseFind('z'), -1},
        {"empty Find", CString().Find('a'), -1},
        {"empty Find str", CString().Find("a"), -1},
        {"empty ReverseFind", CString().ReverseFind('a'), -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.result, c.expected) << c.name;
}

// ---- Editing ----

TEST(CStringTest, InsertClampsTheIndexAndReturnsTheNewLength)
{
    // Indexes are limited to 0 through the length, so -5 inserts at the front and 99 at the end.
    // Empty or null text changes nothing and returns the present length of 3.
    struct Case
    {
        int nIndex;
        const char* insert;
        const char* expected;
    };
    const Case cases[] = {
        {0, "XY", "XYabc"}, {1, "XY", "aXYbc"}, {3, "XY", "abcXY"}, {99, "XY", "abcXY"},
        {-5, "XY", "XYabc"}, {1, "", "abc"},    {2, NULL, "abc"},
    };
    for (const Case& c : cases)
    {
        CString s("abc");
        EXPECT_EQ(s.Insert(c.nIndex, c.insert), static_cast<int>(std::strlen(c.expected))) << c.nIndex;
        EXPECT_STREQ(s, c.expected) << c.nIndex;
    }
    const struct
    {
        int nIndex;
        const char* expected;
    } charCases[] = {{0, "!abc"}, {2, "ab!c"}, {3, "abc!"}, {42, "abc!"}, {-1, "!abc"}};
    for (const auto& c : charCases)
    {
        CString s("abc");
        // The new length is 4 in each case, even for 42 and -1, because an index out of range is
        // moved and the character is not dropped.
        EXPECT_EQ(s.Insert(c.nIndex, '!'), 4) << c.nIndex;
        EXPECT_STREQ(s, c.expected) << c.nIndex;
    }
    CString self("ab");
    // The source sits in the very text that is shifted to make room. Read in time, it gives "a" +
    // "ab" + "b"; read after the shift, it could contain characters that have already moved.
    self.Insert(1, self.GetString()); // its own text
    EXPECT_STREQ(self, "aabb");
}

TEST(CStringTest, DeleteClampsAndReturnsTheNewLength)
{
    struct Case
    {
        int nIndex;
        int nCount;
        const char* expected;
    };
    // A count that is too large stops at the end, so {4, 100} removes two characters. A negative
    // start becomes 0 with the count unchanged, so {-2, 2} removes "ab". A start at or past the
    // end, or a count of zero or less, removes nothing and returns 6.
    const Case cases[] = {
        {0, 1, "bcdef"}, {2, 2, "abef"},   {4, 100, "abcd"},  {5, 1, "abcde"}, {6, 1, "abcdef"},
        {99, 3, "abcdef"}, {-2, 2, "cdef"}, {1, 0, "abcdef"}, {1, -3, "abcdef"}, {0, 6, ""},
    };
    for (const Case& c : cases)
    {
        CString s("abcdef");
        EXPECT_EQ(s.Delete(c.nIndex, c.nCount), static_cast<int>(std::strlen(c.expected))) << c.nIndex << "," << c.nCount;
        EXPECT_STREQ(s, c.expected) << c.nIndex << "," << c.nCount;
    }
    CString s("xyz");
    // Without a count a single character is removed.
    EXPECT_EQ(s.Delete(1), 2);
    EXPECT_STREQ(s, "xz");
}

TEST(CStringTest, ReplaceAndRemoveReturnCounts)
{
    struct Case
    {
        const char* text;
        const char* oldText;
        const char* newText;
        int count;
        const char* expected;
    };
    // The count is the number of replacements, not of characters. After a match the search goes on
    // behind the old text, so "aaa" with "aa" matches once and leaves the last "a" in place.
    const Case cases[] = {
        {"a.b.c", ".", "::", 2, "a::b::c"},
        {"aaaa", "aa", "b", 2, "bb"},            // non-overlapping, left to right
        {"aaa", "aa", "x", 1, "xa"},
        {"abcabc", "abc", "", 2, ""},            // replaced by nothing
        {"abc", "b", NULL, 1, "ac"},             // NULL counts as empty
        {"abc", "", "x", 0, "abc"},              // empty old text: nothing to do
        {"abc", NULL, "x", 0, "abc"},
        {"abc", "zz", "x", 0, "abc"},
        {"ab", "ab", "abab", 1, "abab"},         // the new text is not searched again
        {"", "a", "b", 0, ""},
    };
    for (const Case& c : cases)
    {
        CString s(c.text);
        // A null old text is printed as NULL, which tells that case apart from the one with an
        // empty old text.
        EXPECT_EQ(s.Replace(c.oldText, c.newText), c.count) << c.text << " / " << (c.oldText ? c.oldText : "NULL");
        EXPECT_STREQ(s, c.expected) << c.text;
    }

    CString chars("banana");
    EXPECT_EQ(chars.Replace('a', 'o'), 3);
    EXPECT_STREQ(chars, "bonono");
    // Replacing a character by itself counts as no change and returns 0, although three of them
    // are present.
    EXPECT_EQ(chars.Replace('o', 'o'), 0);
    EXPECT_EQ(chars.Replace('z', 'y'), 0);
    EXPECT_STREQ(chars, "bonono");

    CString removing("m-i-s-s");
    // Takes out each occurrence, not just those at the ends as Trim would, and returns how many
    // were removed.
    EXPECT_EQ(removing.Remove('-'), 3);
    EXPECT_STREQ(removing, "miss");
    EXPECT_EQ(removing.Remove('s'), 2);
    EXPECT_STREQ(removing, "mi");
    EXPECT_EQ(removing.Remove('q'), 0);
    EXPECT_STREQ(removing, "mi");

    // The old and new texts may be pieces of the string itself.
    CString self("xyx");
    // The old text is "x" and the new one "y", both cut from the string before the call. They must
    // keep their values while the string is being rewritten.
    EXPECT_EQ(self.Replace(self.Right(1), self.Mid(1, 1)), 2);
    EXPECT_STREQ(self, "yyy");
}

TEST(CStringTest, TrimVariants)
{
    struct Case
    {
        const char* name;
        // Stored as a callable because the cases differ in both the method and the kind of
        // argument: none, a character or a set.
        std::function<void(CString&)> trim;
        const char* text;
        const char* expected;
    };
    // A text argument is a set of characters, not a prefix or suffix: "</tag>>" loses all its
    // brackets and the slash in whatever order they come. Matches inside the text stay, as in
    // "abxc". Giving a character or a set replaces the default blanks, so Trim('x') stops at a
    // space. The literal "\xA0" "a" is split because 'a' is a hex digit and would otherwise become
    // part of the escape.
    const Case cases[] = {
        {"Trim", [](CString& s) { s.Trim(); }, " \t\r\n ab c \v\f", "ab c"},
        {"TrimLeft", [](CString& s) { s.TrimLeft(); }, "  ab  ", "ab  "},
        {"TrimRight", [](CString& s) { s.TrimRight(); }, "  ab  ", "  ab"},
        {"Trim all blank", [](CString& s) { s.Trim(); }, " \t ", ""},
        {"Trim empty", [](CString& s) { s.Trim(); }, "", ""},
        {"Trim nothing", [](CString& s) { s.Trim(); }, "ab", "ab"},
        {"Trim char", [](CString& s) { s.Trim('x'); }, "xxabxcxx", "abxc"},
        {"TrimLeft char", [](CString& s) { s.TrimLeft('x'); }, "xxabx", "abx"},
        {"TrimRight char", [](CString& s) { s.TrimRight('x'); }, "xxabx", "xxab"},
        {"TrimRight char all", [](CString& s) { s.TrimRight('x'); }, "xxx", ""},
        {"Trim char keeps spaces", [](CString& s) { s.Trim('x'); }, " xa ", " xa "},
        {"Trim set", [](CString& s) { s.Trim("<>/"); }, "</tag>>", "tag"},
        {"TrimLeft set", [](CString& s) { s.TrimLeft("0"); }, "000120", "120"},
        {"TrimRight set", [](CString& s) { s.TrimRight("\r\n"); }, "line\r\n\n", "line"},
        {"TrimRight set all", [](CString& s) { s.TrimRight("ab"); }, "abba", ""},
        {"Trim empty set", [](CString& s) { s.Trim(""); }, " a ", " a "},
        {"high bytes are not space", [](CString& s) { s.Trim(); }, "\xA0" "a\xA0", "\xA0" "a\xA0"},
    };
    for (const Case& c : cases)
    {
        CString s(c.text);
        // The string is changed in place; the value that the trimming method returns is not used
        // here.
        c.trim(s);
        EXPECT_STREQ(s, c.expected) << c.name;
    }
    CString chained("  Mixed  ");
    // The result of Trim can be used directly for a further call, here to change the case.
    EXPECT_STREQ(chained.Trim().MakeUpper(), "MIXED");
}

TEST(CStringTest, CaseAndReverse)
{
    // Only ASCII letters change case, so the byte 0xC4 stays the same in both directions. The case
    // calls work on temporary copies, which keeps s unchanged for the reversal below.
    CString s("Hello, World 123 \xC4");
    EXPECT_STREQ(CString(s).MakeUpper(), "HELLO, WORLD 123 \xC4");
    EXPECT_STREQ(CString(s).MakeLower(), "hello, world 123 \xC4");
    EXPECT_STREQ(s.MakeReverse(), "\xC4 321 dlroW ,olleH");
    EXPECT_STREQ(CString().MakeReverse(), "");
    EXPECT_STREQ(CString("x").MakeReverse(), "x");
}

TEST(CStringTest, GetAtSetAtAndTruncate)
{
    CString s("abc");
    EXPECT_EQ(s.GetAt(0), 'a');
    EXPECT_EQ(s[2], 'c');
    EXPECT_EQ(s.GetAt(3), '\0'); // the terminator may be read
    // Indexes of other integer types.
    EXPECT_EQ(s[static_cast<std::size_t>(1)], 'b');
    // CString also converts to a pointer, so an index that is not an int could be ambiguous
    // between the class operator and the built-in subscript. These lines must compile as well as
    // give the right character.
    EXPECT_EQ(s[2u], 'c');
    EXPECT_EQ(s[0L], 'a');
    EXPECT_EQ(s[static_cast<short>(1)], 'b');
    s.SetAt(1, 'B');
    EXPECT_STREQ(s, "aBc");
    s.Truncate(1);
    EXPECT_STREQ(s, "a");
    // Cutting to the current length changes nothing.
    s.Truncate(1);
    EXPECT_STREQ(s, "a");
    s.Truncate(0);
    EXPECT_TRUE(s.IsEmpty());
}

// In debug builds each statement runs in a child process that has to die, so nothing it assigns
// reaches this process. With NDEBUG defined the statement simply runs here, which is why ch and s
// can be checked afterwards.
TEST(CStringDeathTest, OutOfRangeCharacterAccessIsCaughtInDebugBuilds)
{
    CString s("abc");
    // Different from '\0', so the release check below shows that the reads really returned a NUL.
    char ch = 'x';
    // Index 3 is the terminator and may be read, so 4 is the first index out of range.
    EXPECT_DEBUG_DEATH(ch = s.GetAt(4), "");
    EXPECT_DEBUG_DEATH(ch = s[-1], "");
    // Writing is stricter than reading: index 3 is refused, because the terminator must stay in
    // place.
    EXPECT_DEBUG_DEATH(s.SetAt(3, 'z'), "");
    // An index too big for an int is not cut down to a valid one.
    EXPECT_DEBUG_DEATH(ch = s[0x100000001ULL], "");
#ifdef NDEBUG
    // Release builds ignore the access instead.
    EXPECT_EQ(ch, '\0');
    EXPECT_STREQ(s, "abc");
#else
    (void)ch;
#endif
}

// ---- Comparison ----

TEST(CStringTest, CompareAndOperatorsOrderBytesUnsigned)
{
    struct Case
    {
        const char* left;
        const char* right;
        // Compared for equality with the result of Compare, so that has to be exactly -1, 0 or 1.
        int order; // sign of the expected comparison
    };
    // Bytes count as 0 to 255: 0x80 is 128 and sorts after 0x7F, while as a signed char it would
    // be -128 and sort before it. A text that is the beginning of another comes first, so "ab" is
    // less than "abc".
    const Case cases[] = {
        {"abc", "abc", 0},   {"abc", "abd", -1},     {"abd", "abc", 1},        {"ab", "abc", -1},
        {"", "", 0},         {"", "a", -1},          {"B", "a", -1},           {"\x80", "\x7F", 1},
        {"\xFF", "a", 1},    {"a\xE9", "az", 1},     {"\x01", "\xFE", -1},
    };
    for (const Case& c : cases)
    {
        const CString left(c.left);
        const CString right(c.right);
        // Names the pair in failure messages, since the many checks below look alike for each
        // case.
        SCOPED_TRACE(std::string(c.left) + " vs " + c.right);
        EXPECT_EQ(left.Compare(c.right), c.order);
        EXPECT_EQ(left == right, c.order == 0);
        EXPECT_EQ(left != right, c.order != 0);
        EXPECT_EQ(left < right, c.order < 0);
        EXPECT_EQ(left > right, c.order > 0);
        EXPECT_EQ(left <= right, c.order <= 0);
        EXPECT_EQ(left >= right, c.order >= 0);
        // Mixed with plain pointers on either side.
        EXPECT_EQ(left == c.right, c.order == 0);
        // A plain pointer on the left needs an operator of its own; without one involving CString,
        // the two sides could end up being compared as addresses.
        EXPECT_EQ(c.left == right, c.order == 0);
        EXPECT_EQ(left != c.right, c.order != 0);
        EXPECT_EQ(left < c.right, c.order < 0);
        EXPECT_EQ(c.left < right, c.order < 0);
        EXPECT_EQ(left > c.right, c.order > 0);
        EXPECT_EQ(c.left > right, c.order > 0);
        EXPECT_EQ(left <= c.right, c.order <= 0);
        EXPECT_EQ(c.left >= right, c.order >= 0);
    }
    EXPECT_TRUE(CString("a") == 'a');
    EXPECT_TRUE('a' == CString("a"));
    // A character equals a string only when it is the whole string, so a matching first letter is
    // not enough.
    EXPECT_TRUE(CString("ab") != 'a');
    EXPECT_TRUE('b' != CString("a"));
    EXPECT_TRUE(CString() != 'a');
}

TEST(CStringTest, CompareNoCaseFoldsAsciiLetters)
{
    struct Case
    {
        const char* left;
        const char* right;
        int order;
    };
    // Folding to upper case would turn 'a' into 0x41 and put it before '_'. Bytes above 0x7F are
    // not folded, so 0xC4 and 0xE4 stay different and 0xC4 comes first.
    const Case cases[] = {
        {"ABC", "abc", 0}, {"abc", "ABD", -1}, {"Zeta", "alpha", 1}, {"abc", "ABCD", -1},
        // Letters compare as lower case, so '_' (0x5F) sorts before them.
        {"_", "a", -1},    {"_", "A", -1},     {"\xC4", "\xE4", -1}, {"", "", 0},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(CString(c.left).CompareNoCase(c.right), c.order) << c.left << " vs " << c.right;
        // With the sides exchanged the sign must flip, which catches folding that is applied to
        // one operand only.
        EXPECT_EQ(CString(c.right).CompareNoCase(c.left), -c.order) << c.right << " vs " << c.left;
    }
    EXPECT_EQ(CString("abc").Collate("abc"), 0);
    // Only the sign is checked for the collating calls, not an exact -1 or 1 as for CompareNoCase.
    EXPECT_LT(CString("abc").Collate("abd"), 0);
    EXPECT_EQ(CString("ABC").CollateNoCase("abc"), 0);
    EXPECT_GT(CString("ABD").CollateNoCase("abc"), 0);
}

// ---- Buffer access ----

TEST(CStringTest, GetBufferReleaseBufferRoundTrips)
{
    // Writing a NUL-terminated text, length taken from the NUL.
    CString s("old");
    // The pattern for direct access: GetBuffer(n) gives room for n characters plus the NUL, the
    // caller writes, and ReleaseBuffer then brings the stored length into line with the text.
    char* pBuffer = s.GetBuffer(100);
    EXPECT_STREQ(pBuffer, "old"); // the buffer starts with the current text
    std::strcpy(pBuffer, "a considerably longer text than before");
    s.ReleaseBuffer();
    EXPECT_STREQ(s, "a considerably longer text than before");
    EXPECT_EQ(s.GetLength(), 38);

    // All n + 1 characters are writable; an explicit length cuts at that point.
    CString full;
    pBuffer = full.GetBuffer(16);
    // Fills 17 characters and so also overwrites the place of the terminator. ReleaseBuffer(5)
    // therefore has to write a new NUL at index 5.
    std::memset(pBuffer, 'z', 17);
    full.ReleaseBuffer(5);
    EXPECT_STREQ(full, "zzzzz");

    // ReleaseBuffer(-1) without a NUL written stops at the end of the buffer asked for.
    CString unterminated;
    pBuffer = unterminated.GetBuffer(8);
    std::memset(pBuffer, 'u', 8);
    // No NUL was written among the 8 characters, so the search for one must be bounded; otherwise
    // it could run past the buffer.
    unterminated.ReleaseBuffer();
    EXPECT_EQ(unterminated.GetLength(), 8);
    EXPECT_STREQ(unterminated, "uuuuuuuu");

    // Asking for less than the current length keeps the text.
    CString keep("keep me");
    // The argument is a minimum, not a new length: all 7 characters are still there although only
    // 2 were asked for.
    pBuffer = keep.GetBuffer(2);
    EXPECT_STREQ(pBuffer, "keep me");
    pBuffer[0] = 'K';
    keep.ReleaseBuffer();
    EXPECT_STREQ(keep, "Keep me");

    // Shrinking through the buffer.
    CString shrink("abcdef");
    shrink.GetBuffer()[3] = '\0';
    // The NUL written at index 3 becomes the end of the text, and until this call the stored
    // length need not agree with it.
    shrink.ReleaseBuffer();
    EXPECT_STREQ(shrink, "abc");
    EXPECT_EQ(shrink.GetLength(), 3);

    // Growing in steps keeps what was written before.
    CString grow;
    for (int nStep = 1; nStep <= 5; ++nStep)
    {
        const int nOld = grow.GetLength();
        // The pointer is fetched anew in each step, because growing may move the text to another
        // block.
        char* p = grow.GetBuffer(nOld + 1000);
        // Writes behind the existing text only. The steps add 1000 characters each of 'b', 'c',
        // 'd', 'e' and 'f', so the first and last characters checked below show that old and new
        // blocks both survived.
        std::memset(p + nOld, 'a' + nStep, 1000);
        grow.ReleaseBuffer(nOld + 1000);
    }
    ASSERT_EQ(grow.GetLength(), 5000);
    EXPECT_EQ(grow[0], 'b');
    EXPECT_EQ(grow[4999], 'f');
    EXPECT_EQ(grow.GetString()[5000], '\0');
    EXPECT_GE(grow.GetAllocLength(), 5000);
}

TEST(CStringTest, GetBufferSetLengthFixesTheLength)
{
    CString s("abcdef");
    // The length takes effect at once, without ReleaseBuffer: the text is cut to "abc" and a NUL
    // stands at index 3.
    char* pBuffer = s.GetBufferSetLength(3);
    EXPECT_EQ(s.GetLength(), 3);
    EXPECT_EQ(std::string(pBuffer, 3), "abc");
    EXPECT_EQ(pBuffer[3], '\0');

    pBuffer = s.GetBufferSetLength(6);
    EXPECT_EQ(s.GetLength(), 6);
    // Fills the three added positions before they are read, since their content after growing is
    // not something to rely on. memcpy writes no NUL, so the comparison also needs the terminator
    // already set at index 6.
    std::memcpy(pBuffer + 3, "XYZ", 3);
    EXPECT_STREQ(s, "abcXYZ");

    // Afterwards ReleaseBuffer may still shorten it to the NUL.
    pBuffer = s.GetBufferSetLength(10);
    std::strcpy(pBuffer, "hi");
    s.ReleaseBuffer();
    EXPECT_STREQ(s, "hi");
    EXPECT_EQ(s.GetLength(), 2);

    s.GetBufferSetLength(0);
    EXPECT_TRUE(s.IsEmpty());

    CString reserved;
    // Reserving changes the capacity only; the length stays 0.
    reserved.Preallocate(300);
    EXPECT_GE(reserved.GetAllocLength(), 300);
    EXPECT_TRUE(reserved.IsEmpty());
    reserved = "short";
    // Giving back spare room must not touch the text. How much capacity is left afterwards is not
    // checked.
    reserved.FreeExtra();
    EXPECT_STREQ(reserved, "short");
}
} // namespace
