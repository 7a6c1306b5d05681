// Remote copy end to end: a client site with its real pane, network source and packet
// handling against the recorder simulator's file list and served files. The chosen files
// land in <folder>\<site>\<yyyymmdd>\HHMMSScc[D].yrb holding exactly the served stream
// bytes (a notification and a keep-alive reply sent amid them stay out), and each way a
// served file may end ends the session as it must.
#include "SimulatedSiteTest.h"

#include "ControlCodes.h"
#include "Screenshot.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace SiteEndToEnd {
namespace {

using RecorderSim::SimCopyServer;
using RecorderSim::SimFile;
using RecorderSim::SimRequest;

const char* const kAddress = "127.0.24.11";

class ClientSiteRemoteCopyTest : public SimulatedSiteTest
{
protected:
    void SetUp() override
    {
        SimulatedSiteTest::SetUp();
        ASSERT_TRUE(m_folder.IsValid());
        m_prompts.strFolder = m_folder.Path();
    }

    // Opens a copy of channel 3 of 2024-01-05 from "Gate" and pumps until the session ended
    // (its source is gone after the site handled its own reconnect message).
    void CopyAndWaitForTheEnd(CClientSite& site)
    {
        SessionRecord record = Record(SESSION_REMOTE_COPY, kAddress, "Gate", 3);
        record.startTime.wYear = 2024;
        record.startTime.wMonth = 1;
        record.startTime.wDay = 5;
        ASSERT_TRUE(site.OpenSession(record, "", FALSE, 0, 0, OPEN_KIND_PLAIN));
        ASSERT_TRUE(Pump([&] { return !ReconnectsOf(site).empty() && !site.Session().HasSource(); }, 60000))
            << "status \"" << LPCTSTR(site.Display().Pane()->GetStatusText()) << "\"";
    }

    std::string Copied(const std::string& name) const { return m_folder.ReadFile("Gate\\20240105\\" + name); }

    std::string Served(const SimFile& file) const
    {
        const std::vector<std::uint8_t> bytes = SimCopyServer::ServedBytes(m_scenario.copy, file);
        return std::string(bytes.begin(), bytes.end());
    }

    std::vector<SimRequest> RequestsOf(std::uint32_t dwCode) const
    {
        std::vector<SimRequest> found;
        for (const SimRequest& request : m_recorder.Requests())
            if (request.code == dwCode)
                found.push_back(request);
        return found;
    }

    // The open request of a listed file as the client must send it: the site name, the day,
    // the file's start time, its flag, channel index 2 and the copy byte 0.
    static std::vector<std::uint8_t> OpenPayload(const SimFile& file)
    {
        std::vector<std::uint8_t> payload = {0, 4, 'G', 'a', 't', 'e'};
        for (std::uint32_t word : {file.date, file.startTime})
            for (int nShift = 24; nShift >= 0; nShift -= 8)
                payload.push_back(std::uint8_t(word >> nShift));
        payload.push_back(file.firstByte != 0 ? 1 : 0);
        payload.push_back(2);
        payload.push_back(0);
        return payload;
    }

    FileTestSupport::TempFolder m_folder;
};

TEST_F(ClientSiteRemoteCopyTest, TwoOfThreeListedFilesAreCopiedByteForByte)
{
    ASSERT_TRUE(StartRecorder(kAddress, "copy"));
    const std::vector<SimFile>& files = m_scenario.recorder.files;
    ASSERT_EQ(files.size(), 3u);
    ASSERT_NE(files[2].firstByte, 0) << "the third file is the flagged one";
    m_prompts.selection = {0, 2};
    auto pSite = MakeSite(3, 0, 0, 320, 240);

    CopyAndWaitForTheEnd(*pSite);

    // The choice saw the whole list; the copy asked for the list once and for the chosen
    // files in order, each started once.
    ASSERT_EQ(m_prompts.nChoices, 1);
    EXPECT_EQ(m_prompts.choiceNames, (std::vector<std::string>{"10 : 15 : 00", "11 : 30 : 00", "12 : 00 : 05(D)"}));
    EXPECT_EQ(RequestsOf(ControlRequestFileList).size(), 1u);
    const std::vector<SimRequest> opens = RequestsOf(ControlRequestOpenPlayback);
    ASSERT_EQ(opens.size(), 2u);
    EXPECT_EQ(opens[0].payload, OpenPayload(files[0]));
    EXPECT_EQ(opens[1].payload, OpenPayload(files[2]));
    EXPECT_EQ(RequestsOf(ControlRequestStart).size(), 2u);
    EXPECT_EQ(m_recorder.Copier().FilesSent(), 2u);

    // Exactly the served bytes; the notification and keep-alive reply sent amid each file
    // are not among them. The file left out was not written.
    const std::string first = Copied("10150002.yrb");
    const std::string third = Copied("12000502D.yrb");
    EXPECT_EQ(first.size(), files[0].size);
    EXPECT_TRUE(first == Served(files[0])) << "10150002.yrb differs from what the recorder served";
    EXPECT_EQ(third.size(), files[2].size);
    EXPECT_TRUE(third == Served(files[2])) << "12000502D.yrb differs from what the recorder served";
    EXPECT_FALSE(m_folder.Exists("Gate\\20240105\\11300002.yrb"));

    EXPECT_EQ(std::string(LPCTSTR(pSite->Display().Pane()->GetStatusText())), "Remote Copy Completed.");
    EXPECT_EQ(ReconnectsOf(*pSite), std::vector<LPARAM>{1});
    EXPECT_EQ(m_boxes.Count(), 0u);
    TestSupport::SaveScreenshot(pSite->Display().VideoWnd()->m_hWnd, "ClientSiteRemoteCopy");
}

TEST_F(ClientSiteRemoteCopyTest, AnEmptyListEndsWithoutAskingOrWriting)
{
    ASSERT_TRUE(StartRecorder(kAddress, "copy-empty"));
    auto pSite = MakeSite(3, 0, 0, 320, 240);

    CopyAndWaitForTheEnd(*pSite);

    EXPECT_EQ(m_prompts.nChoices, 0);
    EXPECT_EQ(std::string(LPCTSTR(pSite->Display().Pane()->GetStatusText())), "No available File List");
    EXPECT_EQ(ReconnectsOf(*pSite), std::vector<LPARAM>{1});
    EXPECT_TRUE(RequestsOf(ControlRequestOpenPlayback).empty());
    EXPECT_FALSE(m_folder.Exists("Gate"));
}

struct CopyEnding
{
    const char* scenario;
    size_t nFileBytes;      // what the copied file holds
    const char* pszStatus;  // the pane's last status
};

class ClientSiteCopyEndingTest : public ClientSiteRemoteCopyTest, public ::testing::WithParamInterface<CopyEnding>
{
};

TEST_P(ClientSiteCopyEndingTest, EndsTheSessionAsItMust)
{
    const CopyEnding& c = GetParam();
    ASSERT_TRUE(StartRecorder(kAddress, c.scenario));
    m_prompts.selection = {0};
    auto pSite = MakeSite(3, 0, 0, 320, 240);

    CopyAndWaitForTheEnd(*pSite);

    const std::string copied = Copied("08000002.yrb");
    EXPECT_EQ(copied.size(), c.nFileBytes);
    EXPECT_TRUE(copied == Served(m_scenario.recorder.files[0])) << "the file is not what the recorder served";
    EXPECT_EQ(std::string(LPCTSTR(pSite->Display().Pane()->GetStatusText())), c.pszStatus);
    EXPECT_EQ(ReconnectsOf(*pSite), std::vector<LPARAM>{1});
    EXPECT_EQ(RequestsOf(ControlRequestOpenPlayback).size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Variants, ClientSiteCopyEndingTest,
    ::testing::Values(
        // 700 bytes past the listed 10000 in the last message: written whole, and complete.
        CopyEnding{"copy-more", 10700, "Remote Copy Completed."},
        // 3000 bytes short, then the data link closes: the part stays on disk.
        CopyEnding{"copy-few", 7000, "Connection Closed"},
        // A listed size of 0 is complete at once.
        CopyEnding{"copy-zero", 0, "Remote Copy Completed."},
        // An open reply shorter than its reply word writes nothing and ends the session.
        CopyEnding{"copy-runt", 0, "Connection Closed"}),
    [](const ::testing::TestParamInfo<CopyEnding>& info) {
        std::string name = info.param.scenario;
        for (char& ch : name)
            if (ch == '-')
                ch = '_';
        return name;
    });

}  // namespace
}  // namespace SiteEndToEnd
