// Every test file of tests/data/Ostrevane/users and sitelists through both export-file
// fuzz targets' bodies (their promises hold on the seeds they start from), and the site
// entries of the good site-list file as the table reads them.
#include "CSiteTable.h"
#include "ExportFileFuzz.h"
#include "SiteListFile.h"
#include "TestData.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(ExportSeedFiles, PassBothFuzzTargets)
{
    // The files are named one by one, so a new seed file is not run until it is added here.
    const char* const files[] = {
        "users/three-users.xur",        "users/magic-only.xur",         "users/wrong-magic.xur",
        "users/short-magic.xur",        "users/site-list-magic.xur",    "users/zero-length.xur",
        "users/letter-in-length.xur",   "users/past-end.xur",           "users/truncated-record.xur",
        "users/short-length-field.xur", "users/no-separator.xur",       "users/empty-id.xur",
        "users/bad-hash.xur",           "users/bad-rights.xur",         "users/other-spelling.xur",         "sitelists/three-sites.xlp",
        "sitelists/magic-only.xlp",     "sitelists/user-magic.xlp",     "sitelists/empty-entry.xlp",
        "sitelists/truncated.xlp",      "sitelists/zero-length.xlp"};
    for (const char* file : files) {
        const std::string bytes = TestSupport::ReadDataFile(std::string("Ostrevane/") + file);
        // Empty bytes would pass both targets without testing anything, so a file that yields none
        // has to fail here.
        ASSERT_FALSE(bytes.empty()) << file;
        const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.data());
        // Each file goes through both targets whatever its extension, so each reader also meets
        // the other format. A broken rule aborts the whole test program instead of failing one
        // expectation.
        FuzzUserDataFile(data, bytes.size());
        FuzzSiteListFile(data, bytes.size());
    }
}

struct SiteFileCase
{
    const char* file;
    // What Read returns. The names are those of the table rows in file order, and a refused file
    // must give none.
    bool accepted;
    std::vector<std::string> names;
};

TEST(ExportSeedFiles, SiteListFilesGiveTheirEntries)
{
    // Of these files only the one with the wrong signature is refused. Damage further on still
    // counts as accepted and keeps the entries read before it, so truncated.xlp gives just Gate.
    // An empty entry is different: it is left out and the reading goes on to Dock*++*East.
    const SiteFileCase cases[] = {
        {"three-sites.xlp", true, {"Gate", "Yard", "Dock*++*East"}},
        {"magic-only.xlp", true, {}},
        {"user-magic.xlp", false, {}},
        {"empty-entry.xlp", true, {"Gate", "Dock*++*East"}},
        {"truncated.xlp", true, {"Gate"}},
        {"zero-length.xlp", true, {"Gate"}},
    };
    for (const SiteFileCase& c : cases) {
        const std::string bytes = TestSupport::ReadDataFile(std::string("Ostrevane/sitelists/") + c.file);
        CStringArray entries;
        // Read gives a BOOL, in which any nonzero value means true. The comparison with FALSE
        // turns it into a bool that can be matched with accepted.
        ASSERT_EQ(SiteListFile::Read(reinterpret_cast<const BYTE*>(bytes.data()), bytes.size(), 0xBBD0E7AE, 3000,
                                     2999, entries) != FALSE,
                  c.accepted)
            << c.file;
        CSiteTable table;
        table.Load(entries, 0, FALSE);
        std::vector<std::string> names;
        for (int i = 0; i < table.m_nCount; ++i)
            names.push_back(table.m_arrName[i].GetString());
        EXPECT_EQ(names, c.names) << c.file;
    }

    const std::string bytes = TestSupport::ReadDataFile("Ostrevane/sitelists/three-sites.xlp");
    CStringArray entries;
    ASSERT_TRUE(SiteListFile::Read(reinterpret_cast<const BYTE*>(bytes.data()), bytes.size(), 0xBBD0E7AE, 3000, 2999,
                                   entries));
    CSiteTable table;
    table.Load(entries, 0, FALSE);
    ASSERT_EQ(table.m_nCount, 3);
    EXPECT_STREQ(table.m_arrAddress[0], "127.0.0.2");
    EXPECT_STREQ(table.m_arrPassword[0], "1234");
    EXPECT_STREQ(table.m_arrExtra[0], "route-A");
    EXPECT_STREQ(table.m_arrDescription[0], "Main gate");
    EXPECT_EQ(table.m_arrKind[1], 1);
    EXPECT_EQ(table.m_arrHotKey[1], 65535u);
    EXPECT_EQ(table.m_arrHotKey[2], 24u);
    CString names;
    // Gate has the same address but isn't on channel 15, so only the dock is named. This shows
    // that the channel lists from the file are applied too.
    table.GetSiteNames(names, "127.0.0.2", 15);
    EXPECT_STREQ(names, "Dock*++*East");
    // Room for two: the reading stops there.
    ASSERT_TRUE(SiteListFile::Read(reinterpret_cast<const BYTE*>(bytes.data()), bytes.size(), 0xBBD0E7AE, 3000, 2,
                                   entries));
    // The array still held three entries from the read above, so a size of 2 also shows that Read
    // replaces its contents and doesn't append.
    EXPECT_EQ(entries.GetSize(), 2);
}

} // namespace
