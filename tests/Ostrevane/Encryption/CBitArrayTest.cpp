/*
 * Pins down how a packed bit array sizes itself, orders its bits and refuses bad input. Most tests
 * allocate an array, change it through SetBit or LoadBytes, and then look at the raw bytes or read
 * single bits back. Bit i lives in byte i / 8 under the mask 0x80 >> (i % 8), and the bounds
 * follow the byte count, not the bit count. An array has to be allocated before it accepts bits or
 * bytes.
 */
#include "CBitArray.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
TEST(CBitArrayTest, ByteCountIsTheBitCountRoundedUp)
{
    // Sizes on both sides of a byte boundary: 396 / 8 = 49.5 becomes 50, while 1584 / 8 is exactly
    // 198. Allocating 0 bits succeeds too and gives no bytes.
    const struct
    {
        UINT bits;
        UINT bytes;
    } cases[] = {{0, 0}, {1, 1}, {7, 1}, {8, 1}, {9, 2}, {10, 2}, {16, 2}, {17, 3}, {396, 50}, {1584, 198}};
    for (const auto& c : cases)
    {
        CBitArray bits;
        ASSERT_TRUE(bits.Allocate(c.bits));
        EXPECT_EQ(bits.GetBitCount(), c.bits);
        EXPECT_EQ(bits.GetByteCount(), c.bytes) << c.bits << " bits";
        for (UINT i = 0; i < c.bytes; ++i)
            ASSERT_EQ(bits.GetData()[i], 0) << "a new array is all 0";
    }
}

TEST(CBitArrayTest, MostSignificantBitOfEachByteComesFirst)
{
    CBitArray bits;
    ASSERT_TRUE(bits.Allocate(10));
    ASSERT_TRUE(bits.SetBit(0, 1));
    EXPECT_EQ(bits.GetData()[0], 0x80);
    // Bit 9 is in byte 1 at position 1, and 0x80 >> 1 = 0x40.
    ASSERT_TRUE(bits.SetBit(9, 1));
    EXPECT_EQ(bits.GetData()[1], 0x40);
    ASSERT_TRUE(bits.SetBit(7, 1));
    EXPECT_EQ(bits.GetData()[0], 0x81);
    // Clearing bit 0 must leave its neighbours alone: 0x81 loses 0x80 and keeps the 0x01 of bit 7.
    ASSERT_TRUE(bits.SetBit(0, 0));
    EXPECT_EQ(bits.GetData()[0], 0x01);
    BYTE value = 9;
    ASSERT_TRUE(bits.GetBit(9, &value));
    EXPECT_EQ(value, 1);
    ASSERT_TRUE(bits.GetBit(8, &value));
    EXPECT_EQ(value, 0);
}

TEST(CBitArrayTest, IndexesPastTheLastByteAreRefusedAndNothingIsWritten)
{
    CBitArray bits;
    ASSERT_TRUE(bits.Allocate(10));
    // 7 is neither 0 nor 1, so a refused GetBit that still wrote its output would be noticed.
    BYTE value = 7;
    // The spare bits of the last byte count as inside.
    EXPECT_TRUE(bits.SetBit(15, 1));
    EXPECT_TRUE(bits.GetBit(15, &value));
    EXPECT_EQ(value, 1);
    value = 7;
    EXPECT_FALSE(bits.GetBit(16, &value)) << "8 x byte count";
    EXPECT_EQ(value, 7);
    // The largest index catches a bounds check whose arithmetic wraps, such as index + 1 becoming
    // 0.
    EXPECT_FALSE(bits.GetBit(0xFFFFFFFFu, &value));
    EXPECT_EQ(value, 7);
    EXPECT_FALSE(bits.SetBit(16, 1));
    EXPECT_FALSE(bits.SetBit(0xFFFFFFFFu, 0));
    // Only the write to bit 15 has arrived: 0x80 >> 7 = 0x01.
    EXPECT_EQ(bits.GetData()[1], 0x01);
}

TEST(CBitArrayTest, OnlyZeroAndOneCanBeSet)
{
    CBitArray bits;
    ASSERT_TRUE(bits.Allocate(8));
    ASSERT_TRUE(bits.SetBit(3, 1));
    EXPECT_FALSE(bits.SetBit(3, 2));
    EXPECT_FALSE(bits.SetBit(4, 0xFF));
    // The refused value 2 leaves bit 3 set (0x80 >> 3 = 0x10), and the refused 0xFF leaves bit 4
    // clear.
    EXPECT_EQ(bits.GetData()[0], 0x10);
}

TEST(CBitArrayTest, EmptyArrayHoldsNothing)
{
    CBitArray bits;
    BYTE value = 5;
    EXPECT_FALSE(bits.GetBit(0, &value));
    EXPECT_FALSE(bits.SetBit(0, 1));
    EXPECT_EQ(value, 5);
    const BYTE source[] = {0xFF};
    // Loading does not allocate: without a block there is room for 0 bytes, and the data pointer
    // stays null.
    EXPECT_EQ(bits.LoadBytes(source, 1), 0u);
    EXPECT_EQ(bits.GetData(), nullptr);
}

TEST(CBitArrayTest, LoadedBytesReadBackBitByBit)
{
    const std::vector<BYTE> packed = {0xA5, 0x3C, 0xF0, 0x01};
    CBitArray bits;
    ASSERT_TRUE(bits.Allocate(32));
    EXPECT_EQ(bits.LoadBytes(packed.data(), static_cast<UINT>(packed.size())), 4u);
    for (UINT i = 0; i < 32; ++i)
    {
        BYTE value = 9;
        ASSERT_TRUE(bits.GetBit(i, &value));
        EXPECT_EQ(value, (packed[i / 8] >> (7 - i % 8)) & 1) << "bit " << i;
    }
}

TEST(CBitArrayTest, LoadBytesNeverReadsPastTheSource)
{
    CBitArray bits;
    ASSERT_TRUE(bits.Allocate(40)); // 5 bytes
    // Sets the lowest bit of the fifth byte, so that the zeros expected there after the short load
    // prove it was cleared.
    ASSERT_TRUE(bits.SetBit(39, 1));
    // Heap blocks of exactly the source length: the sanitizer build sees any read beyond.
    std::vector<BYTE> shortSource = {0x11, 0x22};
    EXPECT_EQ(bits.LoadBytes(shortSource.data(), 2), 2u);
    const BYTE expectedShort[] = {0x11, 0x22, 0, 0, 0};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(bits.GetData()[i], expectedShort[i]) << "the bytes beyond the source become 0";

    std::vector<BYTE> longSource = {1, 2, 3, 4, 5, 6, 7, 8};
    // The return value is the number of bytes copied, here limited by the array's 5 bytes rather
    // than the source's 8.
    EXPECT_EQ(bits.LoadBytes(longSource.data(), 8), 5u);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(bits.GetData()[i], i + 1);

    // A null source copies nothing but still clears the array: byte 0 held 1 from the load before.
    EXPECT_EQ(bits.LoadBytes(nullptr, 5), 0u);
    EXPECT_EQ(bits.GetData()[0], 0);
}

TEST(CBitArrayTest, AllocateAgainAndFreeStartOver)
{
    CBitArray bits;
    ASSERT_TRUE(bits.Allocate(16));
    ASSERT_TRUE(bits.SetBit(1, 1));
    ASSERT_TRUE(bits.Allocate(24)); // the old block is freed (the leak checker would see it)
    EXPECT_EQ(bits.GetByteCount(), 3u);
    BYTE value = 9;
    ASSERT_TRUE(bits.GetBit(1, &value));
    // Bit 1 was set in the old block, so reading 0 shows that a new allocation carries nothing
    // over.
    EXPECT_EQ(value, 0);
    bits.Free();
    EXPECT_EQ(bits.GetBitCount(), 0u);
    EXPECT_EQ(bits.GetByteCount(), 0u);
    EXPECT_FALSE(bits.GetBit(0, &value));
    bits.Free(); // twice is harmless
}
} // namespace
