// One user account as stored in the registry and in the user data file: the value data
// and the file record's payload, and the accounts read from the test files of
// tests/data/Ostrevane/users (written by make_export_fixtures.py).
#include "CEncryption.h"
#include "CExportRecordReader.h"
#include "TestData.h"
#include "UserAccountRecord.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

const DWORD kUserFileMagic = 0x2FDE07F8; // F8 07 DE 2F in the file

// The fields have no separators, so position alone tells them apart: characters 0 to 7 are the
// hash, 8 to 15 the rights, and everything from 16 on the encoded description. That is why rights
// 0x3 must be written as 00000003; fewer digits would shift the description into the rights. The
// file payload is the same text with the encoded ID and "*+*" in front.
TEST(UserAccountRecord, ValueDataHoldsHashRightsAndDescription)
{
    UserAccountRecord record;
    record.strHash = "0123ABCD";
    record.dwRights = 0x3;
    record.strEncodedDescription = "QUJD";
    EXPECT_STREQ(record.FormatValueData(), "0123ABCD00000003QUJD");
    record.strEncodedId = "WF==";
    EXPECT_STREQ(record.FormatFilePayload(), "WF==*+*0123ABCD00000003QUJD");

    UserAccountRecord read;
    // All eight digits set checks that the rights are read as an unsigned 32-bit number; a signed
    // conversion that clamps would give 0x7FFFFFFF.
    read.ParseValueData("0123ABCDFFFFFFFFQUJD");
    EXPECT_STREQ(read.strHash, "0123ABCD");
    EXPECT_EQ(read.dwRights, 0xFFFFFFFFu);
    EXPECT_STREQ(read.strEncodedDescription, "QUJD");
}

// Value data that is too short is not refused: each field takes what is left at its position, and
// rights without digits become 0. ParseFilePayload is stricter and rejects such text.
TEST(UserAccountRecord, ShortValueDataGivesShortFields)
{
    UserAccountRecord read;
    read.ParseValueData("0123");
    EXPECT_STREQ(read.strHash, "0123");
    EXPECT_EQ(read.dwRights, 0u);
    EXPECT_TRUE(read.strEncodedDescription.IsEmpty());

    // The first eight zeros are the hash, so the rights are read from "0000001Z" and stop at the
    // Z.
    read.ParseValueData("000000000000001Z");
    EXPECT_EQ(read.dwRights, 1u); // read up to the first character that is not hexadecimal
}

// One payload and what ParseFilePayload should make of it. When accepted is false the remaining
// members are placeholders that the test does not compare.
struct PayloadCase
{
    const char* payload;
    bool accepted;
    const char* id;
    const char* hash;
    DWORD rights;
    const char* description;
};

class UserPayload : public ::testing::TestWithParam<PayloadCase>
{};

TEST_P(UserPayload, IsReadOrSkipped)
{
    const PayloadCase& c = GetParam();
    UserAccountRecord record;
    ASSERT_EQ(record.ParseFilePayload(c.payload) != FALSE, c.accepted) << c.payload;
    // What a refused payload leaves in the record is not checked, so callers should not rely on
    // it.
    if (!c.accepted)
        return;
    EXPECT_STREQ(record.strEncodedId, c.id);
    EXPECT_STREQ(record.strHash, c.hash);
    EXPECT_EQ(record.dwRights, c.rights);
    EXPECT_STREQ(record.strEncodedDescription, c.description);
}

// The first "*+*" ends the ID, so a later one stays in the description, as in "A*+*B". A
// lower-case hash comes back in upper case, and the description may be missing. The hash and the
// rights each need eight hexadecimal digits: 0000007 has seven, and a space does not count as one.
// Registry value names ignore case, so quJD would name the same value as QUJD.
INSTANTIATE_TEST_SUITE_P(
    Cases, UserPayload,
    ::testing::Values(PayloadCase{"QUJD*+*0123ABCD0000007FDESC", true, "QUJD", "0123ABCD", 0x7F, "DESC"},
                      PayloadCase{"QUJD*+*0123ABCD0000007F", true, "QUJD", "0123ABCD", 0x7F, ""},
                      PayloadCase{"QUJD*+*0123abcdffffffff", true, "QUJD", "0123ABCD", 0xFFFFFFFF, ""},
                      PayloadCase{"QUJD*+*0123ABCD0000007FA*+*B", true, "QUJD", "0123ABCD", 0x7F, "A*+*B"},
                      PayloadCase{"QQ==*+*0123ABCD0000007F", true, "QQ==", "0123ABCD", 0x7F, ""},
                      PayloadCase{"QUJD0123ABCD0000007F", false, "", "", 0, ""},
                      PayloadCase{"*+*0123ABCD0000007F", false, "", "", 0, ""},
                      PayloadCase{"QUJD*+*0123ABC", false, "", "", 0, ""},
                      PayloadCase{"QUJD*+*0123ABCG0000007F", false, "", "", 0, ""},
                      PayloadCase{"QUJD*+*0123ABCD0000007", false, "", "", 0, ""},
                      PayloadCase{"QUJD*+*0123ABCD 000007F", false, "", "", 0, ""},
                      // Not how the encoder writes any ID: another spelling of a value name.
                      PayloadCase{"quJD*+*0123ABCD0000007F", false, "", "", 0, ""},
                      PayloadCase{"QUJ*+*0123ABCD0000007F", false, "", "", 0, ""},
                      PayloadCase{"QUJD====*+*0123ABCD0000007F", false, "", "", 0, ""},
                      PayloadCase{"AA==*+*0123ABCD0000007F", false, "", "", 0, ""},
                      PayloadCase{"", false, "", "", 0, ""}));

// What reading one of the test files gives: refused, or the decoded IDs in file order.
struct FileCase
{
    // For a refused file ids is empty, and the test still compares it, so a refusal must also
    // leave the record list empty.
    const char* file;
    bool accepted;
    std::vector<std::string> ids;
};

class UserDataFixture : public ::testing::TestWithParam<FileCase>
{};

TEST_P(UserDataFixture, ReadsTheAccountsBeforeTheDamage)
{
    const FileCase& c = GetParam();
    // The contents are kept as bytes with their own size, so zero bytes in a damaged file do not
    // cut the input short.
    const std::string bytes = TestSupport::ReadDataFile(std::string("Ostrevane/users/") + c.file);
    std::vector<UserAccountRecord> records;
    ASSERT_EQ(UserAccountRecord::ReadFile(reinterpret_cast<const BYTE*>(bytes.data()), bytes.size(), kUserFileMagic,
                                          999, records) != FALSE,
              c.accepted)
        << c.file;
    CEncryption encryption;
    std::vector<std::string> ids;
    for (const UserAccountRecord& record : records)
        ids.push_back(encryption.Decode(record.strEncodedId).GetString());
    EXPECT_EQ(ids, c.ids) << c.file;
}

// Three outcomes are told apart. A wrong or incomplete magic refuses the file. Damage to a length
// or a record's extent ends the reading, yet the call succeeds and keeps Alice. A record that is
// intact but whose payload is no account is skipped alone, so Carol after it is still read.
INSTANTIATE_TEST_SUITE_P(
    Files, UserDataFixture,
    ::testing::Values(
        FileCase{"three-users.xur", true, {"Alice", "Bob", "Carol"}}, FileCase{"magic-only.xur", true, {}},
        FileCase{"wrong-magic.xur", false, {}}, FileCase{"short-magic.xur", false, {}},
        FileCase{"site-list-magic.xur", false, {}}, FileCase{"zero-length.xur", true, {"Alice"}},
        FileCase{"letter-in-length.xur", true, {"Alice"}}, FileCase{"past-end.xur", true, {"Alice"}},
        FileCase{"truncated-record.xur", true, {"Alice"}}, FileCase{"short-length-field.xur", true, {"Alice"}},
        FileCase{"no-separator.xur", true, {"Alice", "Carol"}}, FileCase{"empty-id.xur", true, {"Alice", "Carol"}},
        FileCase{"bad-hash.xur", true, {"Alice", "Carol"}}, FileCase{"bad-rights.xur", true, {"Alice", "Carol"}},
        FileCase{"other-spelling.xur", true, {"Alice", "Carol"}}));

TEST(UserAccountRecord, ReadFileStopsAfterItsRecordLimitCountingSkippedOnes)
{
    std::string bytes("\xF8\x07\xDE\x2F", 4);
    for (int i = 0; i < 1500; ++i)
    {
        // Every tenth record cannot be an account.
        const std::string id = CEncryption().Encode(("U" + std::to_string(i)).c_str()).GetString();
        // The sixteen digits are hash 00000000 and rights 00000001. "broken" has no "*+*", so
        // ParseFilePayload refuses it.
        const std::string payload = i % 10 == 9 ? std::string("broken") : id + "*+*0000000000000001";
        // The broken payloads are framed like the good ones, so they are skipped and do not end
        // the reading.
        const CString record = CExportRecordReader::FormatRecord(payload.c_str());
        bytes.append(record.GetString(), static_cast<size_t>(record.GetLength()));
    }
    std::vector<UserAccountRecord> records;
    ASSERT_TRUE(UserAccountRecord::ReadFile(reinterpret_cast<const BYTE*>(bytes.data()), bytes.size(), kUserFileMagic,
                                            999, records));
    // 999 records read, of which 99 were skipped.
    ASSERT_EQ(records.size(), 900u);
    // Records 0 to 998 fall within the limit, and 998 does not end in 9, so it is the last one
    // kept. If skipped records did not count, 999 accounts would come back, ending beyond U998.
    EXPECT_STREQ(CEncryption().Decode(records.back().strEncodedId), "U998");
}

} // namespace
