// The stored text of a site as the Open pages write it: every field comes back from the
// table's reader as it was written (escaped), whatever separators the texts hold.
#include "CSiteEntryWriter.h"
#include "CSiteTable.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<std::string> RowOf(const CSiteTable& table, int i)
{
    return {table.m_arrName[i].GetString(),  table.m_arrAddress[i].GetString(),    table.m_arrChannels[i].GetString(),
            table.m_arrUser[i].GetString(),  table.m_arrPassword[i].GetString(),   std::to_string(table.m_arrHotKey[i]),
            table.m_arrExtra[i].GetString(), table.m_arrDescription[i].GetString()};
}

struct EscapeCase
{
    const char* text;
    const char* escaped;
};

class SiteFieldEscape : public ::testing::TestWithParam<EscapeCase>
{};

TEST_P(SiteFieldEscape, LeavesNoSeparatorAReaderCouldCut)
{
    const CString escaped = CSiteEntryWriter::EscapeField(GetParam().text);
    EXPECT_STREQ(escaped, GetParam().escaped);
    EXPECT_LT(escaped.Find("*+*"), 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, SiteFieldEscape,
                         ::testing::Values(EscapeCase{"", ""}, EscapeCase{"plain", "plain"},
                                           EscapeCase{"a*+*b", "a*++*b"}, EscapeCase{"a*+*+*", "a*++*++*"},
                                           EscapeCase{"x*+", "x*++"}, EscapeCase{"*+", "*++"},
                                           EscapeCase{"*+*", "*++*"}, EscapeCase{"a*++*b", "a*++*b"},
                                           EscapeCase{"+*x", "+*x"}, EscapeCase{"x*", "x*"}));

// Every text field may hold separators; each still reads back as its escaped self and
// the fields after it keep their places.
TEST(SiteEntryWriter, EveryFieldSplitsBackIntoItsOwnPlace)
{
    const std::vector<const char*> awkward = {"a*+*b", "a*+*+*", "x*+", "*+", "+*y", "z*"};
    for (const char* text : awkward)
    {
        for (int field = 0; field < 8; ++field)
        {
            if (field == 5)
                continue; // the hot key is a number
            std::vector<CString> plain = {"name", "10.1.2.3", "1,3", "user", "secret", "", "extra", "about"};
            plain[field] = text;
            const CString entry =
                CSiteEntryWriter::Format(1, plain[0], plain[1], plain[2], plain[3], plain[4], 17, plain[6], plain[7]);
            CSiteTable table;
            table.AddEntry(entry, FALSE);
            ASSERT_EQ(table.m_nCount, 1);
            std::vector<std::string> expected;
            for (int i = 0; i < 8; ++i)
                expected.push_back(i == 5 ? "17" : CSiteEntryWriter::EscapeField(plain[i]).GetString());
            EXPECT_EQ(RowOf(table, 0), expected) << "text \"" << text << "\" in field " << field;
            EXPECT_EQ(table.m_arrKind[0], 1);
        }
    }
}

TEST(SiteEntryWriter, WritesKindDigitEncodedAddressAndPasswordAndHotKey)
{
    const CString entry = CSiteEntryWriter::Format(0, "Gate", "127.0.0.2", "1,3", "op", "pw", 0xFFFF, "", "");
    EXPECT_EQ(entry[0], '0');
    EXPECT_LT(entry.Find("127.0.0.2"), 0) << "the address is stored encoded";
    EXPECT_GE(entry.Find("*+*65535*+*"), 0);
    CSiteTable table;
    table.AddEntry(entry, FALSE);
    EXPECT_EQ(RowOf(table, 0), (std::vector<std::string>{"Gate", "127.0.0.2", "1,3", "op", "pw", "65535", "", ""}));
    EXPECT_EQ(CSiteEntryWriter::Format(7, "n", "", "", "", "", 1, "", "")[0], '1');
}

// A table row's texts are already escaped: writing them again changes nothing.
TEST(SiteEntryWriter, RowTextsAreWrittenAsTheyAre)
{
    CSiteTable table;
    table.AddEntry(CSiteEntryWriter::Format(0, "a*+*", "h", "2", "u", "p", 3, "", ""), FALSE);
    const CString again =
        CSiteEntryWriter::FormatEscaped(0, table.m_arrName[0], table.m_arrAddress[0], table.m_arrChannels[0],
                                        table.m_arrUser[0], table.m_arrPassword[0], 3, "", "");
    EXPECT_STREQ(again, CSiteEntryWriter::Format(0, "a*+*", "h", "2", "u", "p", 3, "", ""));
}

} // namespace
