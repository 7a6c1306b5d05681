/*
 * Checks a block cipher in three stages: its constant table, its key schedule and its block
 * transform. The table is compared with digits of pi computed here, so no second copy of the
 * constants is needed. The schedule is rebuilt independently by ReferenceSchedule and compared,
 * word for word, with the state StateOf reads from the cipher. The block tests then encrypt with
 * the keyed cipher's P0 and P9 and expect TransformBlocks to undo it. A cipher must be keyed
 * before its blocks mean anything, and random inputs use fixed seeds, so a failure repeats.
 */
#include "CBlowFish.h"
#include "CEncryption.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <random>
#include <vector>

namespace
{
// ---- the initial values, checked against pi computed here ----------------------------------

// 16^exponent mod modulus.
std::uint64_t PowMod16(std::uint64_t exponent, std::uint64_t modulus)
{
    // Taking the remainder here as well gives 0 for modulus 1, which occurs for k = 0 and j = 1 in
    // BbpSeries.
    std::uint64_t result = 1 % modulus;
    std::uint64_t base = 16 % modulus;
    while (exponent > 0)
    {
        // Square and multiply: each set bit of the exponent multiplies in the current square. For
        // 16^5 mod 7 the base runs 2, 4, 2 and the result becomes 2, then 2 * 2 = 4. The modulus
        // must not exceed 2^32, or the products could overflow 64 bits.
        if (exponent & 1)
            result = result * base % modulus;
        base = base * base % modulus;
        exponent >>= 1;
    }
    return result;
}

// The fractional part of 16^d * sum_k 1 / (16^k (8k + j)).
double BbpSeries(int j, std::uint64_t d)
{
    double sum = 0;
    for (std::uint64_t k = 0; k <= d; ++k)
    {
        const std::uint64_t denominator = 8 * k + j;
        // Only the fractional part matters, so the power can be reduced modulo the denominator
        // first. This keeps the numerator small enough for a double to hold exactly, where
        // 16^(d-k) itself would soon be too large.
        sum += static_cast<double>(PowMod16(d - k, denominator)) / static_cast<double>(denominator);
        // Dropping the whole part after every term keeps the double's precision for the fraction.
        sum -= std::floor(sum);
    }
    // From here on the powers are negative and the terms shrink by at least 16 each time. After 20
    // of them they are below 16^-20 = 2^-80, far less than a double near 1 can resolve.
    for (std::uint64_t k = d + 1; k <= d + 20; ++k)
        sum += std::pow(16.0, static_cast<double>(d) - static_cast<double>(k)) / static_cast<double>(8 * k + j);
    return sum - std::floor(sum);
}

// Hexadecimal digits d+1 .. d+8 of pi after the point (Bailey-Borwein-Plouffe).
DWORD PiHexWord(std::uint64_t d)
{
    double x = 4 * BbpSeries(1, d) - 2 * BbpSeries(4, d) - BbpSeries(5, d) - BbpSeries(6, d);
    // The subtractions can make x negative; taking off the floor brings it back to between 0 and
    // 1.
    x -= std::floor(x);
    // Multiplying by 2^32 moves eight hexadecimal digits in front of the point. For d = 0, x is
    // 0.14159..., which gives 0x243F6A88.
    return static_cast<DWORD>(std::floor(x * 4294967296.0));
}

TEST(CBlowFishTableTest, BeginsAndEndsWithThePublishedWords)
{
    const DWORD* table = CBlowFish::s_InitialValues;
    EXPECT_EQ(table[0], 0x243F6A88u);
    EXPECT_EQ(table[1], 0x85A308D3u);
    EXPECT_EQ(table[9], 0x38D01377u);  // the last P-array word kept
    EXPECT_EQ(table[10], 0xD1310BA6u); // the first S-box word
    EXPECT_EQ(table[CBlowFish::kInitialWords - 1], 0x3AC372E6u);
    // The checksum runs over every byte of the table, so it also notices a change in words that
    // the pi test below steps over.
    EXPECT_EQ(CEncryption().CalcCrc32(table, static_cast<int>(sizeof(CBlowFish::s_InitialValues))), 0xDF67ED96u)
        << "checksum written down when the table was made";
}

TEST(CBlowFishTableTest, WordsAreTheHexadecimalDigitsOfPi)
{
    // Word k of the table is pi word k (P-array) or k + 8 (S-boxes, after the 18 P words).
    for (int k = 0; k < CBlowFish::kInitialWords; k += (k < 12 ? 1 : 41))
    {
        // Eight digits make a word, so table word 10, the first of the S-boxes, is pi word 18 and
        // starts after digit 144. Past word 12 only every 41st is checked, because each
        // computation sums over all the digits before it.
        const std::uint64_t piWord = k < CBlowFish::kPWords ? k : k + 8;
        EXPECT_EQ(CBlowFish::s_InitialValues[k], PiHexWord(8 * piWord)) << "word " << k;
    }
    // Steps of 41 need not land on the last word, so it is checked by itself; its pi word is
    // (kInitialWords - 1) + 8.
    EXPECT_EQ(CBlowFish::s_InitialValues[CBlowFish::kInitialWords - 1], PiHexWord(8 * (CBlowFish::kInitialWords + 7)));
}

// ---- the key schedule --------------------------------------------------------------------

struct State
{
    std::array<DWORD, CBlowFish::kPWords> p;
    std::vector<DWORD> s;
    bool operator==(const State& other) const { return p == other.p && s == other.s; }
};

// Copies the state out through the getters, so a snapshot keeps its values when the cipher is
// keyed again later.
State StateOf(const CBlowFish& cipher)
{
    State state{{}, std::vector<DWORD>(CBlowFish::kSBoxWords)};
    for (int i = 0; i < CBlowFish::kPWords; ++i)
        state.p[i] = cipher.GetPWord(i);
    for (int i = 0; i < CBlowFish::kSBoxWords; ++i)
        state.s[i] = cipher.GetSBoxWord(i);
    return state;
}

// The schedule as described: initial values, the key (at most 40 bytes, going round,
// first byte most significant) XORed into the P words, then E(a, b) = (b ^ P9, a ^ P0)
// run from (0, 0) over the P-array and the S-boxes.
State ReferenceSchedule(const std::vector<BYTE>& key)
{
    State state{{}, std::vector<DWORD>(CBlowFish::kSBoxWords)};
    for (int i = 0; i < CBlowFish::kPWords; ++i)
        state.p[i] = CBlowFish::s_InitialValues[i];
    // The S-box words follow the P words in the same table, hence the offset.
    for (int i = 0; i < CBlowFish::kSBoxWords; ++i)
        state.s[i] = CBlowFish::s_InitialValues[CBlowFish::kPWords + i];
    // Ten P words take four bytes each, so a 40-byte key is used exactly once and later bytes have
    // no word to go into.
    const size_t used = key.size() < 40 ? key.size() : 40;
    if (used > 0)
    {
        // The position carries over from word to word. A 3-byte key k0 k1 k2 gives k0 k1 k2 k0 for
        // the first word, and the second starts at k1. An empty key must stay out of this block,
        // as the remainder by 0 is undefined.
        size_t next = 0;
        for (DWORD& word : state.p)
        {
            DWORD keyWord = 0;
            for (int i = 0; i < 4; ++i, next = (next + 1) % used)
                keyWord = (keyWord << 8) | key[next];
            word ^= keyWord;
        }
    }
    DWORD a = 0, b = 0;
    auto e = [&] {
        // The new a is held back because b still needs the old one.
        const DWORD na = b ^ state.p[9];
        b = a ^ state.p[0];
        a = na;
    };
    // E reads P0 and P9 from the array while it is being overwritten: P0 changes in the first
    // step, P9 only in the last. Working from saved copies would give another schedule.
    for (int i = 0; i < CBlowFish::kPWords; i += 2)
    {
        e();
        state.p[i] = a;
        state.p[i + 1] = b;
    }
    // a and b carry on from the last P pair; starting again at (0, 0) would change every S-box
    // word.
    for (int i = 0; i < CBlowFish::kSBoxWords; i += 2)
    {
        e();
        state.s[i] = a;
        state.s[i + 1] = b;
    }
    return state;
}

TEST(CBlowFishKeyTest, NewCipherIsAllZeroWithAnEmptyKey)
{
    CBlowFish cipher;
    const State state = StateOf(cipher);
    for (DWORD w : state.p)
        EXPECT_EQ(w, 0u);
    for (DWORD w : state.s)
        ASSERT_EQ(w, 0u);
    // A new cipher reports the same length as one given an empty key, but its state differs:
    // SetKey with length 0 still runs the schedule, which leaves P0 = 0x38D01377 instead of 0.
    EXPECT_EQ(cipher.GetKeyLength(), 0u);
    EXPECT_TRUE(cipher.IsSameKey(0, nullptr));
}

TEST(CBlowFishKeyTest, FourByteKeyIsXoredAsOneWordIntoEveryPWord)
{
    // Worked out by hand from the description: every P word gets 0x01020304; then the first
    // E gives (P9, P0), the second (P0 ^ P9, 0) with the new P0, and the pattern repeats.
    const BYTE key[] = {0x01, 0x02, 0x03, 0x04};
    CBlowFish cipher;
    ASSERT_TRUE(cipher.SetKey(4, key));
    const DWORD p9 = 0x38D01377u ^ 0x01020304u;
    const DWORD p0 = 0x243F6A88u ^ 0x01020304u;
    // The third step starts from (P0 ^ P9, 0) while the new P0 equals P9, which gives (P9, P0)
    // again. After the fifth step word 9 holds the old P0, so the two words the block transform
    // uses have changed places.
    const DWORD expected[10] = {p9, p0, p0 ^ p9, 0, p9, p0, p0 ^ p9, 0, p9, p0};
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(cipher.GetPWord(i), expected[i]) << i;
    EXPECT_EQ(cipher.GetPWord(0), 0x39D21073u);
    EXPECT_EQ(cipher.GetPWord(1), 0x253D698Cu);
    EXPECT_TRUE(StateOf(cipher) == ReferenceSchedule({0x01, 0x02, 0x03, 0x04}));
}

TEST(CBlowFishKeyTest, KeysOfEveryLengthFollowTheSchedule)
{
    std::mt19937 random(5);
    // The lengths lie around the 4-byte word, the 40 bytes that take part and the 56 bytes that
    // can be held.
    for (int length : {0, 1, 3, 4, 5, 7, 8, 16, 39, 40, 41, 55, 56})
    {
        std::vector<BYTE> key(length);
        for (BYTE& b : key)
            b = static_cast<BYTE>(random());
        CBlowFish cipher;
        // For length 0 the vector's data pointer may be null, so an empty key has to be accepted
        // whatever the pointer is.
        ASSERT_TRUE(cipher.SetKey(length, key.data()));
        EXPECT_EQ(cipher.GetKeyLength(), static_cast<UINT>(length));
        EXPECT_TRUE(StateOf(cipher) == ReferenceSchedule(key)) << "key length " << length;
    }
}

TEST(CBlowFishKeyTest, OnlyTheFirstFortyBytesTakePart)
{
    std::vector<BYTE> key(56, 0x11);
    CBlowFish a, b;
    ASSERT_TRUE(a.SetKey(56, key.data()));
    // Bytes 40 and 55 are the first and the last of those that do not reach the schedule.
    key[40] = 0x99;
    key[55] = 0x42;
    ASSERT_TRUE(b.SetKey(56, key.data()));
    EXPECT_TRUE(StateOf(a) == StateOf(b));
    EXPECT_FALSE(a.IsSameKey(56, key.data())) << "the whole key is kept for the comparison";
}

TEST(CBlowFishKeyTest, RefusesKeysItCannotHoldAndKeepsItsState)
{
    const BYTE key[] = {9, 8, 7, 6};
    // One byte more than the 56 that the tests above show being accepted.
    std::vector<BYTE> tooLong(57, 1);
    CBlowFish cipher;
    ASSERT_TRUE(cipher.SetKey(4, key));
    const State before = StateOf(cipher);
    EXPECT_FALSE(cipher.SetKey(57, tooLong.data()));
    EXPECT_FALSE(cipher.SetKey(-1, key));
    EXPECT_FALSE(cipher.SetKey(4, nullptr));
    EXPECT_TRUE(StateOf(cipher) == before);
    // A refusal must leave the stored key alone as well as the words, or the next comparison would
    // be made with a key that was never scheduled.
    EXPECT_TRUE(cipher.IsSameKey(4, key));
}

TEST(CBlowFishKeyTest, IsSameKeyComparesLengthAndBytes)
{
    const BYTE key[] = {0xDE, 0xAD, 0xBE, 0xEF};
    const BYTE other[] = {0xDE, 0xAD, 0xBE, 0xEE};
    CBlowFish cipher;
    // Before any key is set the stored length is 0, so a 4-byte key cannot match.
    EXPECT_FALSE(cipher.IsSameKey(4, key));
    ASSERT_TRUE(cipher.SetKey(4, key));
    EXPECT_TRUE(cipher.IsSameKey(4, key));
    EXPECT_FALSE(cipher.IsSameKey(4, other));
    // The first three bytes agree, so the length alone has to tell these keys apart.
    EXPECT_FALSE(cipher.IsSameKey(3, key));
    EXPECT_FALSE(cipher.IsSameKey(0, key));
}

TEST(CBlowFishKeyTest, SameKeyTwiceInARowIsScheduledOnce)
{
    const BYTE key[] = {1, 2, 3, 4};
    const BYTE next[] = {4, 3, 2, 1};
    CBlowFish cipher;
    EXPECT_TRUE(cipher.SetKeyIfChanged(4, key));
    const State keyed = StateOf(cipher);
    // False means that nothing needed doing, not that the key was refused.
    EXPECT_FALSE(cipher.SetKeyIfChanged(4, key)) << "the same key is skipped";
    EXPECT_TRUE(StateOf(cipher) == keyed);
    EXPECT_TRUE(cipher.SetKeyIfChanged(4, next));
    EXPECT_FALSE(StateOf(cipher) == keyed);
    EXPECT_TRUE(cipher.SetKeyIfChanged(4, key)) << "a change back keys again";
    EXPECT_TRUE(StateOf(cipher) == keyed);
}

TEST(CBlowFishKeyTest, PasswordKeyIsTheKeyFieldXorTheCrcOfThePassword)
{
    const BYTE field[] = {0x10, 0x20, 0x30, 0x40};
    BYTE key[4] = {};
    // CRC-32("1234") = 0x9BE3E0A3; 0x40302010 ^ 0x9BE3E0A3 = 0xDBD3C0B3, least significant first.
    CBlowFish::MakePasswordKey(field, "1234", key);
    EXPECT_EQ(key[0], 0xB3);
    EXPECT_EQ(key[1], 0xC0);
    EXPECT_EQ(key[2], 0xD3);
    EXPECT_EQ(key[3], 0xDB);

    // An empty password has the CRC 0: the key field itself.
    CBlowFish::MakePasswordKey(field, "", key);
    EXPECT_EQ(0, std::memcmp(key, field, 4));

    // The wrong password gives another key, which decrypts to something else.
    BYTE wrong[4] = {};
    CBlowFish::MakePasswordKey(field, "1235", wrong);
    EXPECT_NE(0, std::memcmp(wrong, key, 4));
}

// ---- blocks ---------------------------------------------------------------------------------

void PutLittleEndian(BYTE* p, DWORD w)
{
    // Low byte first: 0x01020304 is stored as 04 03 02 01.
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<BYTE>(w >> (8 * i));
}

// E over every whole block, as a recorder encrypts.
void EncryptBlocks(const CBlowFish& cipher, std::vector<BYTE>& data)
{
    // Adding to i rather than subtracting from the size matters for data shorter than 8 bytes,
    // where the unsigned size() - 8 would wrap to a huge number.
    for (size_t i = 0; i + 8 <= data.size(); i += 8)
    {
        DWORD a = 0, b = 0;
        // Both words are read completely, from their highest byte down, before anything is
        // written, because the results overwrite the same block.
        for (int k = 3; k >= 0; --k)
        {
            a = (a << 8) | data[i + k];
            b = (b << 8) | data[i + 4 + k];
        }
        // Decryption turns (w0, w1) into (w1 ^ P0, w0 ^ P9). With w0 = b ^ P9 and w1 = a ^ P0 this
        // gives back (a, b).
        PutLittleEndian(&data[i], b ^ cipher.GetPWord(9));
        PutLittleEndian(&data[i + 4], a ^ cipher.GetPWord(0));
    }
}

TEST(CBlowFishBlockTest, KnownKeyAndBlocksDecryptAsComputedByHand)
{
    const BYTE key[] = {0x01, 0x02, 0x03, 0x04};
    CBlowFish cipher;
    ASSERT_TRUE(cipher.SetKey(4, key));
    std::vector<BYTE> data = {0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x10, 0x11,
                              0x12, 0x13, 0x14, 0x15, 0x16, 0x17, 0xAA, 0xBB, 0xCC, 0xDD};
    cipher.TransformBlocks(data.data(), static_cast<int>(data.size()));
    // (w0, w1) = (0x03020100, 0x07060504) -> (w1 ^ P0, w0 ^ P9) with P0 = 0x39D21073,
    // P9 = 0x253D698C; the 4-byte tail stays.
    const std::vector<BYTE> expected = {0x77, 0x15, 0xD4, 0x3E, 0x8C, 0x68, 0x3F, 0x26, 0x67, 0x05,
                                        0xC4, 0x2E, 0x9C, 0x78, 0x2F, 0x36, 0xAA, 0xBB, 0xCC, 0xDD};
    EXPECT_EQ(data, expected);
}

TEST(CBlowFishBlockTest, DecryptingWhatERecordedGivesThePayloadBack)
{
    std::mt19937 random(77);
    for (int round = 0; round < 50; ++round)
    {
        BYTE key[4];
        for (BYTE& b : key)
            b = static_cast<BYTE>(random());
        CBlowFish cipher;
        ASSERT_TRUE(cipher.SetKey(4, key));
        std::vector<BYTE> payload(random() % 200);
        for (BYTE& b : payload)
            b = static_cast<BYTE>(random());
        std::vector<BYTE> data = payload;
        EncryptBlocks(cipher, data);
        // Shorter payloads contain no whole block and so stay as they were.
        if (payload.size() >= 8)
        {
            EXPECT_NE(data, payload);
        }
        cipher.TransformBlocks(data.data(), static_cast<int>(data.size()));
        ASSERT_EQ(data, payload) << "length " << payload.size();
    }
}

TEST(CBlowFishBlockTest, OnlyWholeBlocksChangeAndTheTailStays)
{
    const BYTE key[] = {0x55, 0x66, 0x77, 0x88};
    CBlowFish cipher;
    ASSERT_TRUE(cipher.SetKey(4, key));
    for (int length : {0, 1, 7, 8, 9, 15, 16, 20, 63, 64})
    {
        std::vector<BYTE> original(length);
        // As 37 is odd, the bytes of a buffer are all different, so a moved byte cannot look like
        // one that stayed.
        for (int i = 0; i < length; ++i)
            original[i] = static_cast<BYTE>(i * 37 + 1);
        // Exactly sized: the sanitizer build sees any access past the end.
        std::vector<BYTE> data = original;
        cipher.TransformBlocks(data.data(), length);
        // Integer division drops the remainder: 20 / 8 * 8 = 16, which leaves a tail of 4 bytes.
        const int whole = length / 8 * 8;
        for (int i = 0; i < whole; i += 8)
            EXPECT_NE(0, std::memcmp(&data[i], &original[i], 8)) << "block at " << i << " of " << length;
        for (int i = whole; i < length; ++i)
            EXPECT_EQ(data[i], original[i]) << "tail byte " << i << " of " << length;
    }
    BYTE untouched[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    // A negative length and a null pointer must both return without touching memory.
    cipher.TransformBlocks(untouched, -8);
    cipher.TransformBlocks(nullptr, 16);
    EXPECT_EQ(untouched[0], 1);
    EXPECT_EQ(untouched[7], 8);
}
} // namespace
