/*
 * Checks that rows packed by DragRowsBlock::Build come back from Read, and that Read refuses
 * blocks that do not hold what they claim. The first tests cover the round trip, texts too long
 * for their fields, fields without a closing zero and spare bytes at the end. The parameterized
 * test then feeds Read blocks that are mostly valid ones from Build with a single thing damaged.
 */
#include "DragRowsBlock.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {
// The image and state are set to values other than zero, so that a field lost on the way through
// the block shows up in the comparison.
DragRow Row(const std::string& strLabel, const std::string& strName, std::int64_t itemData = 0)
{
    DragRow row;
    row.nImage = -1;
    row.nState = 0x0A;
    row.itemData = itemData;
    row.strLabel = strLabel;
    row.strName = strName;
    return row;
}

// Overwrites four bytes, lowest byte first: the value 2 becomes 02 00 00 00. The offset is not
// checked, so four bytes must exist from there on.
void SetWord(std::vector<std::uint8_t>& block, std::size_t nOffset, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        block[nOffset + i] = static_cast<std::uint8_t>(value >> (8 * i));
}
} // namespace

TEST(DragRowsBlockTest, RowsComeBackWholeIncludingALongName)
{
    const std::string strLong(254, 'n');
    const std::vector<DragRow> rows = {Row("1", "Lobby", 7), Row("12", strLong, -5), Row("", "")};
    const std::vector<std::uint8_t> block = DragRowsBlock::Build(rows);
    // Records have a fixed size: the empty row takes as much space as the one with 254 characters.
    ASSERT_EQ(DragRowsBlock::kHeaderSize + 3 * DragRowsBlock::kRecordSize, block.size());

    std::vector<DragRow> read;
    ASSERT_TRUE(DragRowsBlock::Read(block.data(), block.size(), read));
    // Must stop the test on a mismatch, since the loop indexes read by the positions in rows.
    ASSERT_EQ(3u, read.size());
    for (std::size_t i = 0; i < rows.size(); ++i)
    {
        EXPECT_EQ(rows[i].strLabel, read[i].strLabel) << i;
        EXPECT_EQ(rows[i].strName, read[i].strName) << i;
        EXPECT_EQ(rows[i].itemData, read[i].itemData) << i;
        EXPECT_EQ(rows[i].nImage, read[i].nImage) << i;
        EXPECT_EQ(rows[i].nState, read[i].nState) << i;
    }
}

TEST(DragRowsBlockTest, TextsLongerThanTheirFieldsAreCutToTheRoomLeftForTheZero)
{
    // Both lengths have to exceed what their fields hold, or nothing would be cut; keep that in
    // mind when enlarging a field.
    const std::vector<std::uint8_t> block = DragRowsBlock::Build({Row(std::string(40, 'l'), std::string(400, 'n'))});
    std::vector<DragRow> read;
    ASSERT_TRUE(DragRowsBlock::Read(block.data(), block.size(), read));
    ASSERT_EQ(1u, read.size());
    EXPECT_EQ(std::string(DragRowsBlock::kLabelRoom - 1, 'l'), read[0].strLabel);
    EXPECT_EQ(std::string(DragRowsBlock::kNameRoom - 1, 'n'), read[0].strName);
}

TEST(DragRowsBlockTest, AFieldWithoutItsZeroIsReadOnlyToTheFieldsEnd)
{
    // The fill starts 16 bytes into the record, where the label begins, and relies on the name
    // following it directly. A changed record layout needs a new offset here.
    std::vector<std::uint8_t> block = DragRowsBlock::Build({Row("a", "b"), Row("c", "d")});
    // Fill record 0's texts to the brim: the name must not run into record 1.
    std::memset(&block[DragRowsBlock::kHeaderSize + 16], 'x', DragRowsBlock::kLabelRoom + DragRowsBlock::kNameRoom);
    std::vector<DragRow> read;
    ASSERT_TRUE(DragRowsBlock::Read(block.data(), block.size(), read));
    ASSERT_EQ(2u, read.size());
    // One character more than Build ever stores, because no byte is spent on a zero.
    EXPECT_EQ(std::string(DragRowsBlock::kLabelRoom, 'x'), read[0].strLabel);
    EXPECT_EQ(std::string(DragRowsBlock::kNameRoom, 'x'), read[0].strName);
    EXPECT_EQ("d", read[1].strName);
}

TEST(DragRowsBlockTest, BytesAfterTheLastRecordAreIgnored)
{
    // Global memory may come back larger than it was asked for.
    std::vector<std::uint8_t> block = DragRowsBlock::Build({Row("1", "Yard")});
    // The length check in Read therefore has to be "at least", not "exactly".
    block.resize(block.size() + 100, 0xEE);
    std::vector<DragRow> read;
    ASSERT_TRUE(DragRowsBlock::Read(block.data(), block.size(), read));
    ASSERT_EQ(1u, read.size());
    EXPECT_EQ("Yard", read[0].strName);
}

struct ForeignCase
{
    const char* pszWhat;
    std::vector<std::uint8_t> block;
};

class DragRowsBlockForeignTest : public ::testing::TestWithParam<ForeignCase>
{};

TEST_P(DragRowsBlockForeignTest, IsRefusedWithNoRows)
{
    const ForeignCase& c = GetParam();
    // Starts with a stale row, so a refusal that leaves the output alone fails the test.
    std::vector<DragRow> read = {Row("left", "over")};
    EXPECT_FALSE(DragRowsBlock::Read(c.block.empty() ? nullptr : c.block.data(), c.block.size(), read)) << c.pszWhat;
    EXPECT_TRUE(read.empty()) << c.pszWhat;
}

std::vector<ForeignCase> ForeignCases()
{
    std::vector<ForeignCase> cases;
    cases.push_back({"no bytes", {}});
    cases.push_back({"text", {'h', 'e', 'l', 'l', 'o', 0}});
    cases.push_back({"header only, count 0", std::vector<std::uint8_t>(DragRowsBlock::kHeaderSize, 0)});

    std::vector<std::uint8_t> marked = DragRowsBlock::Build({Row("1", "a")});
    // The word at offset 0 must be zero for a block to be taken as rows.
    SetWord(marked, 0, 1);
    cases.push_back({"nonzero first word", marked});

    std::vector<std::uint8_t> pastEnd = DragRowsBlock::Build({Row("1", "a")});
    // The word at offset 4 is the row count; it now says 2 while the bytes hold one record.
    SetWord(pastEnd, 4, 2);
    cases.push_back({"count running one record past the block", pastEnd});

    std::vector<std::uint8_t> huge = DragRowsBlock::Build({Row("1", "a")});
    // Taken as a signed 32-bit number this count is -1, which a mere upper limit would let
    // through.
    SetWord(huge, 4, 0xFFFFFFFFu);
    cases.push_back({"count of 2^32-1", huge});

    std::vector<std::uint8_t> cut = DragRowsBlock::Build({Row("1", "a")});
    // Together with the spare-bytes test this fixes the limit exactly: a full last record is
    // enough, one byte less is not.
    cut.pop_back();
    cases.push_back({"record one byte short", cut});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Blocks, DragRowsBlockForeignTest, ::testing::ValuesIn(ForeignCases()));
