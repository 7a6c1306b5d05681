/*
 * Tests the CRC-32 and the Base64-like text encoding that stored texts go through. Each is checked
 * against a second implementation written here, a bitwise CRC and a byte encoder, as well as
 * against fixed results. The small Encode and Decode helpers turn the class's results into
 * std::string, and most of the later tests use them. Texts end at their first 0 byte, so random
 * texts are drawn from 1 to 255, and EncodeBytes exists for the cases that need a 0.
 */
#include "CEncryption.h"

#include "TestData.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace
{
// The CRC bit by bit, straight from its definition, to check the table-driven one against.
DWORD BitwiseCrc32(const unsigned char* p, size_t n)
{
    // The register starts with all bits set and is inverted at the end; without this, leading zero
    // bytes would not change the checksum.
    DWORD crc = 0xFFFFFFFFu;
    for (size_t i = 0; i < n; ++i)
    {
        // The byte enters at the low end because this form of the CRC takes the lowest bit first.
        crc ^= p[i];
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ ((crc & 1) != 0 ? 0xEDB88320u : 0u);
    }
    return ~crc;
}

// Base64's bit layout over the class's alphabet, written out here for bytes (the class
// takes texts, so it cannot produce an encoded 0 byte itself).
std::string EncodeBytes(const std::vector<unsigned char>& bytes)
{
    const char* alphabet = CEncryption::Alphabet();
    std::string out;
    size_t i = 0;
    for (; i + 3 <= bytes.size(); i += 3)
    {
        // Three bytes form one 24-bit number, which the shifts 18, 12, 6 and 0 split into four
        // 6-bit indexes.
        const unsigned value = (bytes[i] << 16) | (bytes[i + 1] << 8) | bytes[i + 2];
        for (int shift = 18; shift >= 0; shift -= 6)
            out += alphabet[(value >> shift) & 0x3F];
    }
    const size_t rest = bytes.size() - i;
    if (rest > 0)
    {
        // The test for rest == 2 also keeps bytes[i + 1] from being read when only one byte is
        // left.
        const unsigned value = (bytes[i] << 16) | (rest == 2 ? bytes[i + 1] << 8 : 0);
        out += alphabet[(value >> 18) & 0x3F];
        out += alphabet[(value >> 12) & 0x3F];
        out += rest == 2 ? alphabet[(value >> 6) & 0x3F] : '=';
        out += '=';
    }
    return out;
}

// The result is copied into a std::string before the temporary objects go away at the end of the
// statement. c_str() hands over a plain C text, so anything after a 0 byte in text is not encoded.
std::string Encode(const std::string& text)
{
    return CEncryption().Encode(text.c_str()).GetString();
}

std::string Decode(const std::string& encoded)
{
    return CEncryption().Decode(encoded.c_str()).GetString();
}

// ---- CRC-32 ----------------------------------------------------------------------------

struct CrcCase
{
    const char* text;
    DWORD crc;
};

const CrcCase kCrcCases[] = {
    {"123456789", 0xCBF43926u},
    {"abc", 0x352441C2u},
    {"a", 0xE8B7BE43u},
    {"The quick brown fox jumps over the lazy dog", 0x414FA339u},
    // The signatures of the program's export files.
    {"Ostrevane Connection List File 1.0", 0xBBD0E7AEu},
    {"Ostrevane User Data File 1.0", 0x2FDE07F8u},
};

TEST(CEncryptionCrcTest, KnownTextsGiveTheirPublishedChecksums)
{
    CEncryption encryption;
    for (const CrcCase& c : kCrcCases)
        EXPECT_EQ(encryption.CalcCrc32(c.text, static_cast<int>(std::strlen(c.text))), c.crc) << c.text;
}

TEST(CEncryptionCrcTest, LengthBelowOneGivesZero)
{
    CEncryption encryption;
    EXPECT_EQ(encryption.CalcCrc32("abc", 0), 0u);
    // The length is signed, so a negative one must give 0 and not turn into a huge count.
    EXPECT_EQ(encryption.CalcCrc32("abc", -5), 0u);
    EXPECT_EQ(encryption.CalcCrc32(nullptr, 0), 0u);
}

TEST(CEncryptionCrcTest, AgreesWithTheBitwiseDefinitionForAllLengthsAndBytes)
{
    std::mt19937 random(20240131);
    std::vector<unsigned char> bytes(4099);
    for (unsigned char& b : bytes)
        b = static_cast<unsigned char>(random());
    CEncryption encryption;
    // Lengths 1 to 64 are tried one by one, then 161, 258 and so on up to 4041.
    for (size_t n = 1; n <= bytes.size(); n += (n < 64 ? 1 : 97))
        ASSERT_EQ(encryption.CalcCrc32(bytes.data(), static_cast<int>(n)), BitwiseCrc32(bytes.data(), n)) << n;
}

TEST(CEncryptionCrcTest, TableIsTheReflectedPolynomialsAndSharedByAllObjects)
{
    std::vector<CEncryption> objects(50);
    const DWORD* table = CEncryption::GetCrcTable();
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table[0], 0u);
    EXPECT_EQ(table[1], 0x77073096u);
    // 128 is shifted down to 1 in seven steps, and the eighth shifts that bit out and leaves the
    // bare polynomial.
    EXPECT_EQ(table[128], 0xEDB88320u);
    EXPECT_EQ(table[255], 0x2D02EF8Du);
    for (unsigned n = 0; n < 256; ++n)
    {
        // Entry n is the byte n after eight steps, without the initial and final inversion that a
        // whole checksum has.
        DWORD value = n;
        for (int bit = 0; bit < 8; ++bit)
            value = (value & 1) != 0 ? (value >> 1) ^ 0xEDB88320u : value >> 1;
        ASSERT_EQ(table[n], value) << n;
    }
    EXPECT_EQ(CEncryption::GetCrcTable(), table) << "one table for the process";
}

// ---- the alphabet ------------------------------------------------------------------------

TEST(CEncryptionAlphabetTest, HoldsSixtyFourPrintableCharactersThatStoredTextsAllow)
{
    const std::string alphabet = CEncryption::Alphabet();
    ASSERT_EQ(alphabet.size(), 64u);
    EXPECT_EQ(std::set<char>(alphabet.begin(), alphabet.end()).size(), 64u) << "no character twice";

    // Collects the upper-case forms. insert reports false when the form is already there, so an
    // alphabet holding both Q and q would fail.
    std::set<int> folded;
    for (char ch : alphabet)
    {
        const unsigned char c = static_cast<unsigned char>(ch);
        EXPECT_TRUE(c > 0x20 && c < 0x7F) << "printable ASCII, no blank: " << ch;
        EXPECT_EQ(std::strchr("*+=\\", ch), nullptr) << "not allowed in stored texts: " << ch;
        EXPECT_TRUE(folded.insert(std::toupper(c)).second) << "differs from another only by case: " << ch;
    }
    // With the padding character in the alphabet, Decode could not tell the end of a group from
    // data.
    EXPECT_EQ(alphabet.find(CEncryption::kPadding), std::string::npos);
}

TEST(CEncryptionAlphabetTest, EncodedTextsNeverHoldTheFieldSeparatorOrABackslash)
{
    std::mt19937 random(7);
    for (int n = 0; n < 200; ++n)
    {
        // 1 to 40 bytes, so that all three lengths of the last group occur.
        std::string text(1 + random() % 40, ' ');
        for (char& ch : text)
            ch = static_cast<char>(1 + random() % 255);
        const std::string encoded = Encode(text);
        EXPECT_EQ(encoded.find("*+*"), std::string::npos);
        EXPECT_EQ(encoded.find_first_of("*+\\ "), std::string::npos) << encoded;
    }
}

// ---- Encode and Decode ---------------------------------------------------------------------

TEST(CEncryptionEncodeTest, LastGroupIsPaddedToFourCharacters)
{
    EXPECT_EQ(Encode(""), "");
    const std::string one = Encode("x");
    const std::string two = Encode("xy");
    const std::string three = Encode("xyz");
    // The sizes are asserted first because the checks below index and cut these strings.
    ASSERT_EQ(one.size(), 4u);
    ASSERT_EQ(two.size(), 4u);
    ASSERT_EQ(three.size(), 4u);
    EXPECT_EQ(one.substr(2), "==");
    EXPECT_NE(two[2], '=');
    EXPECT_EQ(two[3], '=');
    EXPECT_EQ(three.find('='), std::string::npos);
    // Four bytes are one full group and one padded group.
    EXPECT_EQ(Encode("xyzw").size(), 8u);
}

TEST(CEncryptionEncodeTest, BitLayoutIsBase64s)
{
    // "Man" = 0x4D 0x61 0x6E gives the 6-bit values 19, 22, 5, 46.
    const char* alphabet = CEncryption::Alphabet();
    // Building the expected text from alphabet positions keeps this test about the bit layout
    // alone, whichever characters the alphabet holds.
    const std::string expected = {alphabet[19], alphabet[22], alphabet[5], alphabet[46]};
    EXPECT_EQ(Encode("Man"), expected);
    // "M" = 0x4D: 19, then the low 2 bits (01) shifted left by 4 = 16.
    EXPECT_EQ(Encode("M"), std::string({alphabet[19], alphabet[16], '=', '='}));
    // "Ma": 19, 22, then the low 4 bits of 0x61 (0001) shifted left by 2 = 4.
    EXPECT_EQ(Encode("Ma"), std::string({alphabet[19], alphabet[22], alphabet[4], '='}));
}

TEST(CEncryptionEncodeTest, StoredFormsOfEarlierInstallationsStayTheSame)
{
    // Each line of the data holds a text, a tab and its encoded form; empty lines and those
    // starting with # are skipped.
    std::istringstream lines(TestSupport::ReadDataFile("Ostrevane/Encryption/encoded-texts.txt"));
    std::string line;
    int nCases = 0;
    while (std::getline(lines, line))
    {
        if (line.empty() || line[0] == '#')
            continue;
        const size_t tab = line.find('\t');
        ASSERT_NE(tab, std::string::npos) << line;
        // The text, with \xHH turned back into its byte.
        std::string text;
        for (size_t i = 0; i < tab; ++i)
        {
            // The second condition makes sure that both hexadecimal digits lie before the tab, so
            // the encoded half is never read as part of an escape.
            if (line.compare(i, 2, "\\x") == 0 && i + 3 < tab)
            {
                text += static_cast<char>(std::stoi(line.substr(i + 2, 2), nullptr, 16));
                // Together with the loop's own step this passes all four characters of the escape:
                // \x41 adds a single A.
                i += 3;
            }
            else
            {
                text += line[i];
            }
        }
        const std::string encoded = line.substr(tab + 1);
        EXPECT_EQ(Encode(text), encoded) << line;
        EXPECT_EQ(Decode(encoded), text) << line;
        ++nCases;
    }
    // Without a minimum, a data file with no usable lines would pass without comparing anything.
    EXPECT_GE(nCases, 10);
}

TEST(CEncryptionEncodeTest, RandomTextsOfManyLengthsComeBackUnchanged)
{
    std::mt19937 random(1234);
    std::vector<size_t> lengths;
    for (size_t n = 1; n <= 300; ++n)
        lengths.push_back(n);
    // Longer than any fixed working buffer would be.
    lengths.insert(lengths.end(), {49344, 49345, 65791, 65792, 65793, 100000});
    for (size_t n : lengths)
    {
        std::string text(n, ' ');
        for (char& ch : text)
            ch = static_cast<char>(1 + random() % 255); // any byte but 0
        const std::string encoded = Encode(text);
        // Every group begun counts in full: 4 bytes give (4 + 2) / 3 * 4 = 8 characters.
        ASSERT_EQ(encoded.size(), (n + 2) / 3 * 4) << n;
        ASSERT_EQ(Decode(encoded), text) << n;
    }
}

TEST(CEncryptionDecodeTest, DecodedZeroByteEndsTheText)
{
    // The 0 is the second byte of the first group, so the y and z decoded after it must not show
    // up in the text.
    EXPECT_EQ(Decode(EncodeBytes({'x', 0, 'y', 'z'})), "x");
    EXPECT_EQ(Decode(EncodeBytes({0, 'a', 'b'})), "");
    EXPECT_EQ(Decode(EncodeBytes({'a', 'b', 'c', 'd', 'e', 0})), "abcde");
}

struct GarbageCase
{
    const char* name;
    std::string encoded;
    std::string decoded;
};

std::vector<GarbageCase> GarbageCases()
{
    // The groups are "hel", "lo ", "wor" and "ld!", so characters 0 to 3 stand for "hel", 4 to 7
    // for "lo " and so on; the cut positions below count on this.
    const std::string hello = Encode("hello world!"); // 16 characters, no padding
    // A byte comes out as soon as its 8 bits are complete: two characters (12 bits) give one byte,
    // three (18 bits) give two. Six characters therefore give "hell". Padding closes only its own
    // group, so padded groups in a row decode to "ABCD", while the single Q after a padded group
    // completes no byte and adds nothing.
    return {
        {"empty", "", ""},
        {"one character", hello.substr(0, 1), ""},
        {"two characters complete one byte", hello.substr(0, 2), "h"},
        {"three characters complete two", hello.substr(0, 3), "he"},
        {"cut inside the second group", hello.substr(0, 6), "hell"},
        {"lower-case letter ends decoding", hello.substr(0, 8) + "a" + hello.substr(9), "hello "},
        {"bad character as second of a group", hello.substr(0, 9) + "b" + hello.substr(10), "hello "},
        {"bad character as third of a group", hello.substr(0, 10) + "*" + hello.substr(11), "hello w"},
        {"blank", hello.substr(0, 4) + " " + hello.substr(4), "hel"},
        {"plus", "+" + hello, ""},
        {"backslash", hello.substr(0, 12) + "\\", "hello wor"},
        {"bytes above 127", "\xFF\xFE\x80", ""},
        {"padding at the start", "=" + hello, ""},
        {"padding as second of a group", hello.substr(0, 1) + "===", ""},
        {"padded groups one after another", Encode("A") + Encode("BC") + Encode("D"), "ABCD"},
        {"text after the padding", Encode("A") + "Q", "A"},
        {"lower case of an encoded text", "q[ro", ""},
    };
}

TEST(CEncryptionDecodeTest, CharactersOutsideTheAlphabetEndDecodingWithWhatWasDecoded)
{
    for (const GarbageCase& c : GarbageCases())
        EXPECT_EQ(Decode(c.encoded), c.decoded) << c.name << ": " << c.encoded;
    // A null text is taken as an empty one in both directions.
    EXPECT_STREQ(CEncryption().Decode(nullptr), "");
    EXPECT_STREQ(CEncryption().Encode(nullptr), "");
}

TEST(CEncryptionDecodeTest, EveryByteOfRandomGarbageIsSafe)
{
    // Whatever comes in from a file or the registry, decoding ends without reading past the
    // input (the sanitizer build checks) and gives at most 3 bytes for 4 characters.
    std::mt19937 random(99);
    for (int n = 0; n < 2000; ++n)
    {
        // 0 to 63 characters, so groups broken off at every point occur.
        std::string garbage(random() % 64, ' ');
        for (char& ch : garbage)
            ch = static_cast<char>(1 + random() % 255);
        const std::string decoded = Decode(garbage);
        // The limit counts a group that was begun as a whole one: 5 characters may give at most (5
        // + 3) / 4 * 3 = 6 bytes.
        EXPECT_LE(decoded.size(), (garbage.size() + 3) / 4 * 3);
    }
}
} // namespace
