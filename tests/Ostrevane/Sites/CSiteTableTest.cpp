// The parsed connection list: channel lists, rows built from stored entries, and the
// lookups by recorder address that name the sites of an event or of a silent recorder.
#include "CEncryption.h"
#include "CSiteTable.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Runs the parser and widens its bytes to ints, which gtest prints as plain numbers. Order and
// repeats are kept, so the cases check both.
std::vector<int> Channels(const char* text)
{
    CByteArray channels;
    ParseChannelFlags(text, channels);
    std::vector<int> result;
    for (INT_PTR i = 0; i < channels.GetSize(); ++i)
        result.push_back(channels[i]);
    return result;
}

struct ChannelCase
{
    const char* text;
    std::vector<int> channels;
};

class ChannelList : public ::testing::TestWithParam<ChannelCase>
{};

TEST_P(ChannelList, Parses)
{
    EXPECT_EQ(Channels(GetParam().text), GetParam().channels) << '"' << GetParam().text << '"';
}

// The parser ends at the first part it can't use and keeps what it has: "2,17,3" gives only 2, and
// "0,2" gives nothing because channels run from 1 to 16. A range may run down, so "5-3" gives 5,
// 4, 3. A range whose end is out of range or absent keeps just its start, as "2-17" and "3-" do.
INSTANTIATE_TEST_SUITE_P(Cases, ChannelList,
                         ::testing::Values(ChannelCase{"5-3", {5, 4, 3}}, ChannelCase{"3-5-7", {3, 4, 5}},
                                           ChannelCase{"0,2", {}}, ChannelCase{"2,17,3", {2}},
                                           ChannelCase{"1,1", {1, 1}},
                                           ChannelCase{"16-1", {16, 15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1}},
                                           ChannelCase{" 5", {5}}, ChannelCase{"", {}}, ChannelCase{"7", {7}},
                                           ChannelCase{"4-4", {4}}, ChannelCase{"1,3,5-7,16", {1, 3, 5, 6, 7, 16}},
                                           ChannelCase{"2,", {2}}, ChannelCase{"2-17", {2}}, ChannelCase{"3-", {3}},
                                           ChannelCase{"-3", {}}, ChannelCase{"x,2", {}},
                                           ChannelCase{"99999999999999999999", {}}, ChannelCase{"1,-2147483648", {1}}));

// A stored entry built the way the Open live page writes one.
std::string Entry(int kind, const std::vector<std::string>& fields)
{
    CEncryption encryption;
    // The kind stands directly before the name with no separator, so kind 1 and "Yard" open the
    // entry as "1Yard*+*".
    std::string entry = std::to_string(kind);
    for (size_t i = 0; i < fields.size(); ++i)
    {
        // The field order is name, address, channels, user, password, hot key, then optionally
        // extra and description. Separators go only between fields, so six fields give five of
        // them.
        if (i > 0)
            entry += "*+*";
        // Address and password are stored encoded.
        entry += (i == 1 || i == 4) ? std::string(encryption.Encode(fields[i].c_str()).GetString()) : fields[i];
    }
    return entry;
}

TEST(SiteTable, LoadsEntriesOfSixSevenAndEightFields)
{
    CStringArray entries;
    entries.Add(Entry(1, {"Yard", "10.0.0.3", "5", "guard", "", "65535"}).c_str());
    entries.Add(Entry(0, {"Gate", "10.0.0.2", "1-4", "admin", "1234", "3", "route-A"}).c_str());
    entries.Add(Entry(0, {"Dock*++*East", "10.0.0.2", "2", "op", "p*++*w", "24", "x*++*y", "Main*++*gate"}).c_str());
    // An empty entry gives no row: four entries go in and Load returns 3.
    entries.Add(CString());
    CSiteTable table;
    ASSERT_EQ(table.Load(entries, 0, FALSE), 3);
    ASSERT_EQ(table.m_nCount, 3);

    EXPECT_EQ(table.m_arrKind[0], 1);
    EXPECT_STREQ(table.m_arrName[0], "Yard");
    EXPECT_STREQ(table.m_arrAddress[0], "10.0.0.3");
    EXPECT_STREQ(table.m_arrChannels[0], "5");
    EXPECT_STREQ(table.m_arrUser[0], "guard");
    EXPECT_STREQ(table.m_arrPassword[0], "");
    EXPECT_EQ(table.m_arrHotKey[0], 65535u);
    // A six-field entry still gets an element in both trailing columns, so one index fits all
    // columns of a row.
    EXPECT_STREQ(table.m_arrExtra[0], "");
    EXPECT_STREQ(table.m_arrDescription[0], "");

    EXPECT_EQ(table.m_arrKind[1], 0);
    EXPECT_STREQ(table.m_arrPassword[1], "1234");
    EXPECT_EQ(table.m_arrHotKey[1], 3u);
    EXPECT_STREQ(table.m_arrExtra[1], "route-A");
    EXPECT_STREQ(table.m_arrDescription[1], "");

    // "*++*" is no separator and stays as it is stored.
    EXPECT_STREQ(table.m_arrName[2], "Dock*++*East");
    EXPECT_STREQ(table.m_arrPassword[2], "p*++*w");
    EXPECT_STREQ(table.m_arrExtra[2], "x*++*y");
    EXPECT_STREQ(table.m_arrDescription[2], "Main*++*gate");
    EXPECT_EQ(table.m_arrHotKey[2], 24u);

    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(table.m_arrSerial[i], static_cast<DWORD>(i));
}

TEST(SiteTable, ImportDropsTheHotKeysOfTheEntriesThatWereThereBefore)
{
    CStringArray entries;
    for (const char* name : {"Old1", "Old2", "New1", "New2"})
        entries.Add(Entry(0, {name, "a", "1", "u", "p", "7"}).c_str());
    CSiteTable table;
    // The 2 counts the older entries from the front: rows 0 and 1 lose their stored 7, while rows
    // 2 and 3 keep it even though they share it.
    table.Load(entries, 2, TRUE);
    ASSERT_EQ(table.m_nCount, 4);
    EXPECT_EQ(table.m_arrHotKey[0], static_cast<DWORD>(CSiteTable::NO_HOT_KEY));
    EXPECT_EQ(table.m_arrHotKey[1], static_cast<DWORD>(CSiteTable::NO_HOT_KEY));
    EXPECT_EQ(table.m_arrHotKey[2], 7u);
    EXPECT_EQ(table.m_arrHotKey[3], 7u);

    // Serials go on across a rebuild; rows removed take all columns with them.
    table.RemoveAll();
    EXPECT_EQ(table.m_nCount, 0);
    EXPECT_EQ(table.m_arrName.GetSize(), 0);
    // The first load gave out serials 0 to 3 and RemoveAll leaves the counter alone, so this load
    // gives 4 to 7.
    table.Load(entries, 0, FALSE);
    EXPECT_EQ(table.m_arrSerial[0], 4u);
    EXPECT_EQ(table.m_arrSerial[3], 7u);
    // Old2 with serial 5 goes and the later rows move up, which puts New1 with serial 6 at index
    // 1.
    table.RemoveAt(1);
    // Indexes 7 and -1 lie outside the three rows left, and both calls must change nothing.
    table.RemoveAt(7);
    table.RemoveAt(-1);
    ASSERT_EQ(table.m_nCount, 3);
    EXPECT_STREQ(table.m_arrName[1], "New1");
    EXPECT_EQ(table.m_arrSerial[1], 6u);
    // The columns are parallel arrays: one that kept its old length would pair later rows with the
    // wrong values.
    EXPECT_EQ(table.m_arrHotKey.GetSize(), 3);
    EXPECT_EQ(table.m_arrKind.GetSize(), 3);
    EXPECT_EQ(table.m_arrDescription.GetSize(), 3);
}

TEST(SiteTable, SerialsFindTheirRowsAcrossRemovals)
{
    CStringArray entries;
    for (const char* name : {"A", "B", "C", "D"})
        entries.Add(Entry(0, {name, "a", "1", "u", "p", "1"}).c_str());
    CSiteTable table;
    table.Load(entries, 0, FALSE);
    EXPECT_EQ(table.FindSiteBySerial(2), 2);
    // Without B, C moves from row 2 to row 1 and D from 3 to 2, but their serials stay 2 and 3.
    // Serial 1 now gives -1, not the row that took its index.
    table.RemoveAt(1);
    EXPECT_EQ(table.FindSiteBySerial(1), -1);
    EXPECT_EQ(table.FindSiteBySerial(2), 1);
    EXPECT_EQ(table.FindSiteBySerial(3), 2);
    EXPECT_STREQ(table.m_arrName[table.FindSiteBySerial(3)], "D");
    EXPECT_EQ(table.FindSiteBySerial(4), -1);
}

TEST(SiteTable, MalformedEntriesGiveEmptyFields)
{
    CStringArray entries;
    // Without a leading digit the kind is 0 and the text isn't taken as a name, yet the entry
    // still makes a row, unlike an empty one.
    entries.Add("X");
    // With no separator, everything after the kind digit is the name. Fields that never come read
    // as empty text, and the hot key as 0.
    entries.Add("0Lonely");
    entries.Add("9A*+*B");
    CSiteTable table;
    ASSERT_EQ(table.Load(entries, 0, FALSE), 3);
    EXPECT_EQ(table.m_arrKind[0], 0);
    EXPECT_STREQ(table.m_arrName[0], "");
    EXPECT_STREQ(table.m_arrName[1], "Lonely");
    EXPECT_STREQ(table.m_arrAddress[1], "");
    EXPECT_EQ(table.m_arrHotKey[1], 0u);
    EXPECT_EQ(table.m_arrKind[2], 9);
    EXPECT_STREQ(table.m_arrChannels[2], "");
}

// A table of sites named "<prefix><n>" at one address, with the given channel lists.
struct Site
{
    const char* name;
    const char* address;
    const char* channels;
};

// The sites go through Entry and Load, so the lookups run on rows made from stored text. Row order
// follows the list and sets the order of the joined names.
void Fill(CSiteTable& table, const std::vector<Site>& sites)
{
    CStringArray entries;
    for (const Site& site : sites)
        entries.Add(Entry(0, {site.name, site.address, site.channels, "u", "p", "0"}).c_str());
    table.Load(entries, 0, FALSE);
}

// A real array with nothing set has to match no site, whereas NULL flags mean any channel.
const BYTE kNoFlags[16] = {};

struct NamesCase
{
    const char* what;
    std::vector<Site> sites;
    const char* address;
    // -1 asks for any channel, and -2 has the test pass NULL flags to GetSiteNamesForChannels. The
    // value isn't read when useFlags is set.
    int channel;              // for GetSiteNames
    std::vector<int> flagged; // for GetSiteNamesForChannels (channels 1..16); empty: null flags
    bool useFlags;
    const char* names;
};

class SiteNames : public ::testing::TestWithParam<NamesCase>
{};

TEST_P(SiteNames, AreJoinedOnceEach)
{
    const NamesCase& c = GetParam();
    CSiteTable table;
    Fill(table, c.sites);
    // Text left from before must be cleared even when nothing matches, or the cases that expect ""
    // fail.
    CString names = "stale";
    if (c.useFlags)
    {
        BYTE flags[16] = {};
        // Channel 16 sets flags[15], the last byte. A case must stay within 1 to 16, or this
        // writes outside the array.
        for (int channel : c.flagged)
            flags[channel - 1] = 1;
        table.GetSiteNamesForChannels(names, c.address, c.flagged.empty() ? kNoFlags : flags);
    }
    else if (c.channel == -2)
    {
        table.GetSiteNamesForChannels(names, c.address, NULL);
    }
    else
    {
        table.GetSiteNames(names, c.address, c.channel);
    }
    EXPECT_STREQ(names, c.names) << c.what;
}

std::vector<Site> Many(int count)
{
    // Site holds bare pointers, so the names live in a static vector that outlasts the return. The
    // next call clears it, which ends the use of any list returned earlier.
    static std::vector<std::string> names;
    names.clear();
    names.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i)
        names.push_back("S" + std::to_string(i));
    std::vector<Site> sites;
    // Pointers are taken only once all names are stored, since a growing vector could move the
    // strings and leave them dangling.
    for (const std::string& name : names)
        sites.push_back(Site{name.c_str(), "10.1.1.1", "1"});
    return sites;
}

const std::vector<Site> kGateSites = {{"Gate2", "10.0.0.2", "1-4"}, {"Gate", "10.0.0.2", "3"},
                                      {"Lobby", "10.0.0.9", "3"},   {"Gate", "10.0.0.2", "9"},
                                      {"Dock", "10.0.0.2", "16"},   {"Yard", "10.0.0.20", "1"}};

INSTANTIATE_TEST_SUITE_P(
    Cases, SiteNames,
    ::testing::Values(
        NamesCase{"Gate after Gate2 is named too", kGateSites, "10.0.0.2", -1, {}, false, "Gate2,Gate,Dock"},
        NamesCase{"by channel", kGateSites, "10.0.0.2", 3, {}, false, "Gate2,Gate"},
        NamesCase{"channel nobody has", kGateSites, "10.0.0.2", 12, {}, false, ""},
        NamesCase{"address compared whole", kGateSites, "10.0.0.", -1, {}, false, ""},
        NamesCase{"unknown address", kGateSites, "10.9.9.9", -1, {}, false, ""},
        NamesCase{"flags", kGateSites, "10.0.0.2", 0, {9, 16}, true, "Gate,Dock"},
        NamesCase{"no flag set", kGateSites, "10.0.0.2", 0, {}, true, ""},
        NamesCase{"null flags: any channel", kGateSites, "10.0.0.2", -2, {}, false, "Gate2,Gate,Dock"}));

// JoinNames(3) gives "S0,S1,S2", the names Many makes in the same order.
std::string JoinNames(int count)
{
    std::string joined;
    for (int i = 0; i < count; ++i)
        joined += (i > 0 ? "," : "") + std::string("S") + std::to_string(i);
    return joined;
}

TEST(SiteTable, SixteenSitesAreNamedSeventeenEndInDots)
{
    const struct
    {
        int sites;
        // An any-channel lookup stops after the 17th name and adds the dots there, so 17 sites
        // already end in "..." though none is left out, and 40 sites give the same text.
        std::string anyChannel;
    } cases[] = {{16, JoinNames(16)}, {17, JoinNames(17) + "..."}, {40, JoinNames(17) + "..."}};
    for (const auto& c : cases)
    {
        CSiteTable table;
        Fill(table, Many(c.sites));
        CString names;
        table.GetSiteNames(names, "10.1.1.1", -1);
        EXPECT_EQ(std::string(names.GetString()), c.anyChannel) << c.sites;
        table.GetSiteNamesForChannels(names, "10.1.1.1", NULL);
        EXPECT_EQ(std::string(names.GetString()), c.anyChannel) << c.sites;

        // A channel or flag lookup has no limit and no dots.
        BYTE flags[16] = {1};
        table.GetSiteNamesForChannels(names, "10.1.1.1", flags);
        EXPECT_EQ(std::string(names.GetString()), JoinNames(c.sites)) << c.sites;
        table.GetSiteNames(names, "10.1.1.1", 1);
        EXPECT_EQ(std::string(names.GetString()), JoinNames(c.sites)) << c.sites;
    }
}

TEST(SiteTable, FindSitesListsEveryMatchWithoutDuplicateCheck)
{
    CSiteTable table;
    Fill(table, kGateSites);
    CStringArray names;
    names.Add("kept");
    // Matches are appended: "kept" stays first, then come Gate2, Gate, Gate and Dock, five in all.
    table.FindSites(names, "10.0.0.2", -1);
    ASSERT_EQ(names.GetSize(), 5);
    EXPECT_STREQ(names[0], "kept");
    EXPECT_STREQ(names[2], "Gate");
    EXPECT_STREQ(names[3], "Gate");
    names.RemoveAll();
    table.FindSites(names, "10.0.0.2", 16);
    ASSERT_EQ(names.GetSize(), 1);
    EXPECT_STREQ(names[0], "Dock");
}

} // namespace
