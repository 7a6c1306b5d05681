// The simulator's remote copy over raw links: a playback open of a listed file answered
// with the reply word and the file's first bytes, the rest on the data link after the
// start request as stream messages, a notification and a keep-alive reply amid them, and
// each way a served file may end.

#include "RecorderSimulator.h"
#include "SimTestClient.h"
#include "SimWire.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace
{
using namespace RecorderSim;

using SimTest::Client;
using SimTest::WinSockScope;

using Bytes = std::vector<std::uint8_t>;

const std::uint32_t kOpenPlayback = 0x20003;
const std::uint32_t kStart = 0x20006;
const std::uint32_t kStreamData = 0x20102;

// The playback open of file as a client sends it for a copy of channel index 0.
Bytes OpenRequest(const SimFile& file)
{
    return SimMessage()
        .Put16(4)
        .PutBytes({'G', 'a', 't', 'e'})
        .Put32(file.date)
        .Put32(file.startTime)
        .Put8(file.firstByte)
        .Put8(0)
        .Put8(0)
        .Finish(kOpenPlayback, 0);
}

// What the data link carried for one file.
struct Served
{
    Bytes openPart;              // the open reply's bytes behind its reply word
    std::uint32_t replyWord = 0;
    Bytes stream;                // stream message bytes behind their channel byte, joined
    std::vector<std::size_t> messageEnds;  // where each stream message ended in stream
    std::vector<std::uint32_t> others;     // codes of the other messages, in order
    bool linkEnded = false;      // the data link closed after the stream
};

class SimCopyServerTest : public ::testing::Test
{
protected:
    void Start(const char* scenario)
    {
        const SimScenario* pRow = FindScenario(scenario);
        ASSERT_NE(pRow, nullptr) << scenario;
        m_scenario = *pRow;
        ASSERT_TRUE(m_recorder.Start(kAddress, m_scenario)) << m_recorder.ErrorText();
    }

    // Opens control and data links, asks for file nFile, starts it and reads the data link
    // until the served bytes have come (or the link stops giving).
    Served Fetch(std::size_t nFile)
    {
        Served served;
        const SimFile& file = m_scenario.recorder.files[nFile];
        const std::size_t nExpected = SimCopyServer::ServedBytes(m_scenario.copy, file).size();
        Client control(kAddress, 8000);
        Client data(kAddress, 8001);
        EXPECT_TRUE(control.Connected() && data.Connected());
        std::uint32_t code = 0;
        std::uint32_t status = 0;
        Bytes payload;
        EXPECT_TRUE(data.Send(SimMessage().Put32(m_scenario.recorder.recorderWord).Finish(0x7F0002, 0)));
        EXPECT_TRUE(data.ReceiveMessage(code, status, payload));
        EXPECT_EQ(code, kReplyFlag | 0x7F0002);

        EXPECT_TRUE(control.Send(OpenRequest(file)));
        EXPECT_TRUE(control.ReceiveMessage(code, status, payload));
        EXPECT_EQ(code, kReplyFlag | kOpenPlayback);
        EXPECT_EQ(status, kStatusOk);
        if (payload.size() >= 4)
        {
            served.replyWord = ReadBig32(payload.data());
            served.openPart.assign(payload.begin() + 4, payload.end());
        }
        EXPECT_TRUE(control.Send(SimMessage().Finish(kStart, 0)));
        EXPECT_TRUE(control.ReceiveMessage(code, status, payload));
        EXPECT_EQ(code, kReplyFlag | kStart);

        while (served.openPart.size() + served.stream.size() < nExpected)
        {
            if (!data.ReceiveMessage(code, status, payload))
                break;
            if (code == kStreamData && !payload.empty())
            {
                served.stream.insert(served.stream.end(), payload.begin() + 1, payload.end());
                served.messageEnds.push_back(served.stream.size());
            }
            else
                served.others.push_back(code);
        }
        // What follows the file: the notification and reply that may come after its first
        // message are read already; a closing link ends at once.
        if (m_scenario.copy.ending == SimCopyEnding::TooFewThenClose)
            served.linkEnded = data.PeerEnds();
        return served;
    }

    static constexpr const char* kAddress = "127.0.24.21";
    WinSockScope m_winsock;
    SimScenario m_scenario;
    RecorderSimulator m_recorder;
};

TEST_F(SimCopyServerTest, AListedFileComesWholeWithANotificationAndAKeepAliveReplyAmidIt)
{
    Start("copy");
    const SimFile& file = m_scenario.recorder.files[2];
    const Served served = Fetch(2);
    EXPECT_EQ(served.replyWord, 1u);
    Bytes joined = served.openPart;
    joined.insert(joined.end(), served.stream.begin(), served.stream.end());
    EXPECT_EQ(joined.size(), file.size);
    EXPECT_TRUE(joined == SimCopyServer::ServedBytes(m_scenario.copy, file));
    EXPECT_EQ(served.openPart.size(), m_scenario.copy.openReplyBytes);
    EXPECT_GT(served.messageEnds.size(), 2u) << "the file is cut into several stream messages";
    EXPECT_EQ(served.others, (std::vector<std::uint32_t>{0x50101, kReplyFlag | 0x7F0001}));
    // Different files are different bytes (a copy that mixed them up would show).
    const Bytes other = SimCopyServer::ServedBytes(m_scenario.copy, m_scenario.recorder.files[0]);
    EXPECT_FALSE(std::equal(other.begin(), other.begin() + 64, joined.begin()));
}

TEST_F(SimCopyServerTest, MoreBytesComeInTheMessageThatCarriesTheListedEnd)
{
    Start("copy-more");
    const SimFile& file = m_scenario.recorder.files[0];
    const Served served = Fetch(0);
    const std::size_t nTotal = served.openPart.size() + served.stream.size();
    EXPECT_EQ(nTotal, std::size_t(file.size) + m_scenario.copy.extraBytes);
    ASSERT_GE(served.messageEnds.size(), 2u);
    // The message before the last ends short of the listed size.
    EXPECT_LT(served.openPart.size() + served.messageEnds[served.messageEnds.size() - 2], std::size_t(file.size));
}

TEST_F(SimCopyServerTest, TooFewBytesAndTheDataLinkCloses)
{
    Start("copy-few");
    const SimFile& file = m_scenario.recorder.files[0];
    const Served served = Fetch(0);
    EXPECT_EQ(served.openPart.size() + served.stream.size(), std::size_t(file.size) - m_scenario.copy.missingBytes);
    EXPECT_TRUE(served.linkEnded);
}

TEST_F(SimCopyServerTest, ARuntOpenReplyIsShorterThanItsReplyWord)
{
    Start("copy-runt");
    Client control(kAddress, 8000);
    ASSERT_TRUE(control.Connected());
    ASSERT_TRUE(control.Send(OpenRequest(m_scenario.recorder.files[0])));
    const Bytes reply = control.ReceiveMessage();
    ASSERT_EQ(reply.size(), 14u);
    EXPECT_EQ(ReadBig32(reply.data()), kReplyFlag | kOpenPlayback);
    EXPECT_EQ(ReadBig32(reply.data() + 8), 2u);
}

TEST_F(SimCopyServerTest, AFileOfSizeZeroHasNoBytesAndAnUnlistedOneIsRefused)
{
    Start("copy-zero");
    const Served served = Fetch(0);
    EXPECT_EQ(served.replyWord, 1u);
    EXPECT_TRUE(served.openPart.empty());
    EXPECT_TRUE(served.stream.empty());

    Client control(kAddress, 8000);
    ASSERT_TRUE(control.Connected());
    SimFile unlisted = m_scenario.recorder.files[0];
    unlisted.startTime = 235959;
    ASSERT_TRUE(control.Send(OpenRequest(unlisted)));
    std::uint32_t code = 0;
    std::uint32_t status = 0;
    Bytes payload;
    ASSERT_TRUE(control.ReceiveMessage(code, status, payload));
    EXPECT_EQ(code, kReplyFlag | kOpenPlayback);
    EXPECT_NE(status, kStatusOk);
}

} // namespace
