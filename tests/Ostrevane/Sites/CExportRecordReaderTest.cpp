// The record reader of the export files: records handed out one by one, and the reason
// the reader stops at the end or at a damaged record.
#include "CExportRecordReader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The file stores this value low byte first, so 0x2FDE07F8 appears as the bytes F8 07 DE 2F of
// kSignatureBytes.
const DWORD kSignature = 0x2FDE07F8;
const std::string kSignatureBytes("\xF8\x07\xDE\x2F", 4);

struct ReadResult
{
    bool signature = false;
    std::vector<std::string> texts;
    CExportRecordReader::Stop stop = CExportRecordReader::STOP_NONE;
    size_t position = 0;
};

// Records are read only after the signature matched. Otherwise texts stays empty, and stop and
// position show what the reader reports after the refusal alone.
ReadResult ReadAll(const std::string& bytes)
{
    ReadResult result;
    CExportRecordReader reader(reinterpret_cast<const BYTE*>(bytes.data()), bytes.size());
    result.signature = reader.ReadSignature(kSignature) != FALSE;
    if (result.signature)
    {
        CString text;
        // The limit of 100 ends the loop even if a broken reader never stops. Next runs before the
        // size check, so a 101st record would be read and dropped.
        while (reader.Next(text) && result.texts.size() < 100)
            result.texts.push_back(text.GetString());
    }
    result.stop = reader.GetStop();
    result.position = reader.GetPosition();
    return result;
}

// The length is passed explicitly because the record ends in a NUL that has to stay in the result.
// The input is cut at its first NUL by c_str.
std::string Record(const std::string& text)
{
    const CString record = CExportRecordReader::FormatRecord(CString(text.c_str()));
    return std::string(record.GetString(), static_cast<size_t>(record.GetLength()));
}

TEST(ExportRecordReader, FormatsTheLengthWithItsNulAndTheTextThenANul)
{
    // Five characters and the NUL give length 6, written with ten digits, so the record takes 10 +
    // 6 = 16 bytes. The size is given because the literal holds a NUL.
    EXPECT_EQ(Record("abcde"), std::string("0000000006abcde\0", 16));
    EXPECT_EQ(Record(""), std::string("0000000001\0", 11));
    EXPECT_EQ(Record(std::string(11, 'x')), "0000000012" + std::string(11, 'x') + std::string(1, '\0'));
}

// When signature is false the expected texts are empty and the stop is STOP_NONE, since reading
// never began.
struct StopCase
{
    const char* what;
    std::string bytes;
    bool signature;
    std::vector<std::string> texts;
    CExportRecordReader::Stop stop;
};

class ExportRecordReaderStops : public ::testing::TestWithParam<StopCase>
{};

TEST_P(ExportRecordReaderStops, KeepsTheRecordsBeforeTheStop)
{
    const StopCase& c = GetParam();
    const ReadResult result = ReadAll(c.bytes);
    EXPECT_EQ(result.signature, c.signature) << c.what;
    EXPECT_EQ(result.texts, c.texts) << c.what;
    EXPECT_EQ(result.stop, c.stop) << c.what;
    // The position is only bounded here, so that no damaged length can carry the reader beyond the
    // data. Exact positions are checked in the last test.
    EXPECT_LE(result.position, c.bytes.size()) << c.what;
}

using R = CExportRecordReader;
// Length 0 is bad because even an empty text counts its NUL and has length 1. Ten nines are more
// than 32 bits hold, yet must count as past the end, not as a bad length. The truncated record
// keeps 13 of 16 bytes: the length 6 and only three of the six bytes it promises.
INSTANTIATE_TEST_SUITE_P(
    Cases, ExportRecordReaderStops,
    ::testing::Values(
        StopCase{"signature only", kSignatureBytes, true, {}, R::STOP_END},
        StopCase{"two records", kSignatureBytes + Record("one") + Record("two"), true, {"one", "two"}, R::STOP_END},
        StopCase{"empty text", kSignatureBytes + Record("") + Record("b"), true, {"", "b"}, R::STOP_END},
        StopCase{"three bytes", kSignatureBytes.substr(0, 3), false, {}, R::STOP_NONE},
        StopCase{"other signature", std::string("\xBB\xD0\xE7\xAE", 4) + Record("a"), false, {}, R::STOP_NONE},
        StopCase{
            "length 0", kSignatureBytes + Record("a") + "0000000000" + Record("b"), true, {"a"}, R::STOP_BAD_LENGTH},
        StopCase{"letter in length",
                 kSignatureBytes + Record("a") + "00000x0002b" + std::string(1, '\0'),
                 true,
                 {"a"},
                 R::STOP_BAD_LENGTH},
        StopCase{
            "sign in length", kSignatureBytes + "-000000002b" + std::string(1, '\0'), true, {}, R::STOP_BAD_LENGTH},
        StopCase{
            "blank in length", kSignatureBytes + " 000000002b" + std::string(1, '\0'), true, {}, R::STOP_BAD_LENGTH},
        StopCase{"past the end", kSignatureBytes + Record("a") + "0000000009abc", true, {"a"}, R::STOP_PAST_END},
        StopCase{"ten nines", kSignatureBytes + "9999999999abc", true, {}, R::STOP_PAST_END},
        StopCase{"short length field", kSignatureBytes + Record("a") + "000000", true, {"a"}, R::STOP_SHORT_LENGTH},
        StopCase{"truncated record",
                 kSignatureBytes + Record("a") + Record("bcdef").substr(0, 13),
                 true,
                 {"a"},
                 R::STOP_PAST_END},
        // The text ends at its first NUL; a record without one keeps all its bytes.
        StopCase{"NUL inside",
                 kSignatureBytes + "0000000004a" + std::string(1, '\0') + "c" + std::string(1, '\0'),
                 true,
                 {"a"},
                 R::STOP_END},
        StopCase{"no NUL", kSignatureBytes + "0000000003abc" + Record("d"), true, {"abc", "d"}, R::STOP_END}));

// The length field reads 5001 here. The short record after it shows that reading goes on at the
// right byte behind a long one.
TEST(ExportRecordReader, ReadsARecordLongerThanAKilobyte)
{
    const std::string text(5000, 'q');
    const ReadResult result = ReadAll(kSignatureBytes + Record(text) + Record("next"));
    ASSERT_EQ(result.texts.size(), 2u);
    EXPECT_EQ(result.texts[0], text);
    EXPECT_EQ(result.texts[1], "next");
}

TEST(ExportRecordReader, StaysStoppedAndPositionCountsWholeRecords)
{
    // "abc" takes 10 + 4 = 14 bytes, so the position goes from 4 to 18. The zero length behind it
    // is refused and its ten digits are not counted.
    const std::string bytes = kSignatureBytes + Record("abc") + "0000000000";
    CExportRecordReader reader(reinterpret_cast<const BYTE*>(bytes.data()), bytes.size());
    ASSERT_TRUE(reader.ReadSignature(kSignature));
    EXPECT_EQ(reader.GetPosition(), 4u);
    CString text;
    ASSERT_TRUE(reader.Next(text));
    EXPECT_EQ(reader.GetPosition(), 4u + 14u);
    EXPECT_FALSE(reader.Next(text));
    // A failed Next also clears the text, so a caller cannot take the previous record for a new
    // one.
    EXPECT_TRUE(text.IsEmpty());
    EXPECT_FALSE(reader.Next(text));
    EXPECT_EQ(reader.GetStop(), CExportRecordReader::STOP_BAD_LENGTH);
    EXPECT_EQ(reader.GetPosition(), 4u + 14u);
}

} // namespace
