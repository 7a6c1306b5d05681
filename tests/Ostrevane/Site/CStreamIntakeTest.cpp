// The stream intake on its own, through a fake host: what each reply or notice asks of the
// site comes out as host calls and typed site events, never as a window call, and a closing
// session takes nothing.
#include "CStreamIntake.h"

#include "CFileListManager.h"
#include "CSiteCommands.h"
#include "ControlCodes.h"
#include "OptionSettings.h"
#include "RecorderReplies.h"
#include "SessionFakes.h"
#include "SiteMessages.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The length counts the payload alone: six payload bytes give 12 header bytes ending in 00 00 00
// 06, 18 bytes in all. With no payload the message is just the header.
std::vector<BYTE> Message(DWORD dwCode, const std::vector<BYTE>& payload = {})
{
    // Code, status 0 and length, each a big-endian word, then the payload.
    std::vector<BYTE> bytes;
    for (DWORD dwWord : {dwCode, DWORD(0), DWORD(payload.size())})
        for (int nShift = 24; nShift >= 0; nShift -= 8)
            bytes.push_back(BYTE(dwWord >> nShift));
    for (BYTE by : payload)
        bytes.push_back(by);
    return bytes;
}

// Records every call as a line ("event:Status:Video loss", "notify:55=2", ...).
class RecordingIntakeHost : public IStreamIntakeHost
{
public:
    // Points at the public member, so a test that changes options between messages changes what is
    // read through this pointer.
    const OptionSettings* GetOptions() override { return &options; }
    void PostSiteEvent(SiteEvent event) override
    {
        // Kept twice: events holds the whole event for checks of kind and nValue, log holds its
        // text in order among the other host calls.
        events.push_back(event);
        log.push_back("event:" + std::string(LPCTSTR(event.strText)));
    }
    void PostNotify(WPARAM nCode) override { log.push_back("notify:" + std::to_string(nCode)); }
    void PostNotifyDetail(WPARAM nCode, LPARAM lDetail) override
    {
        log.push_back("notify:" + std::to_string(nCode) + "=" + std::to_string(lDetail));
    }
    void PostSessionButtons() override { log.push_back("buttons"); }
    void PostViewRefresh() override { log.push_back("refresh"); }
    void PostSessionEnd() override { log.push_back("end"); }
    void PostAlarmSound(BOOL bLoop, BOOL bPlay) override
    {
        // Two digits, loop then play: "sound:01" is a sound played once, not looped.
        log.push_back("sound:" + std::to_string(bLoop) + std::to_string(bPlay));
    }
    // Counted but not logged, so the exact log comparisons are not disturbed by it.
    void CountReceivedBytes(int nLength) override { nBytes += nLength; }
    void StartDataLink(LPCTSTR pszText, WORD, DWORD) override { log.push_back("data:" + std::string(pszText)); }
    BOOL CheckReceiveTimeout() override { return FALSE; }
    void ResetPacing() override { log.push_back("pacing"); }
    void FlushAudio() override { log.push_back("flush"); }
    // Like the timeout check, the pane decode calls and RestartFeed, this leaves no log line: an
    // empty log says nothing about these calls.
    void SetSiteClock(DWORD) override {}
    BOOL StartPaneDecode(const BYTE*, const GUID&, BOOL, BOOL) override { return FALSE; }
    BOOL StopPaneDecode() override { return TRUE; }
    void RestartFeed() override {}
    void RequestNextCopyFile() override { log.push_back("next-file"); }

    OptionSettings options;
    std::vector<SiteEvent> events;
    std::vector<std::string> log;
    int nBytes = 0;
};

class StreamIntakeTest : public ::testing::Test
{
protected:
    // The intake is handed m_commands before that member is constructed, so its constructor must
    // not use it yet. m_commands in turn takes parts of the finished intake.
    StreamIntakeTest()
        : m_intake(m_host, m_flags, m_commands, m_files)
        , m_commands(m_intake.Protocol(), m_intake.Frames(), m_intake.Demux(), m_flags, m_commandHost)
    {
        m_flags.dwMode = SESSION_LIVE;
        m_intake.Protocol().ResetResponseState();
        m_commands.ResetForOpen();
        m_commands.SetSource(&m_source);
    }

    // The bytes belong to this call and die when it returns, so the intake must not keep the
    // pointer. The result tells whether the message was taken.
    BOOL Deliver(std::vector<BYTE> message, int nKind = SOURCE_PACKET_CONTROL)
    {
        return m_intake.OnBorrowedPacket(message.data(), int(message.size()), nKind);
    }

    RecordingIntakeHost m_host;
    // Zeroed, so bClosing starts at 0 and messages are taken until a test sets it.
    SiteFlags m_flags = {};
    CFileListManager m_files;
    SessionTest::RecordingCommandHost m_commandHost;
    SessionTest::FakeStreamSource m_source;
    // Must stay declared before m_commands, whose constructor calls Protocol(), Frames() and
    // Demux() on it.
    CStreamIntake m_intake;
    CSiteCommands m_commands;
};

TEST_F(StreamIntakeTest, TheRecordersDescriptionStartsTheDataLinkAndIsKeptUnderItsLock)
{
    const ProtocolFixtures::Bytes reply = SessionTest::RecorderInfoReply(6, {0, 1, 4}, {0, 4});
    EXPECT_TRUE(Deliver(std::vector<BYTE>(reply.begin(), reply.end())));
    EXPECT_EQ(m_host.log, (std::vector<std::string>{"data:DVR", "notify:" + std::to_string(SITE_NOTIFY_CHANNEL_INFO)}));
    EXPECT_TRUE(m_host.events.empty()) << "a description shows nothing";
    // The whole reply counts as received, header included.
    EXPECT_EQ(m_host.nBytes, int(reply.size()));
    BYTE present[6] = {};
    BYTE connected[6] = {};
    m_intake.CopyChannelFlags(present, connected, 6);
    EXPECT_EQ(std::vector<BYTE>(present, present + 6), (std::vector<BYTE>{1, 1, 0, 0, 1, 0}));
    // Channel 1 is present but not connected, so mixing up the two lists would show here.
    EXPECT_EQ(std::vector<BYTE>(connected, connected + 6), (std::vector<BYTE>{1, 0, 0, 0, 1, 0}));
}

TEST_F(StreamIntakeTest, NoticesBecomeSiteEventsOnlyWhenTheirEventsAreOn)
{
    // With its events off, the camera notice asks for nothing at all, while a stopped recording
    // loses only its text and still sounds and flushes.
    const struct
    {
        BOOL bEventsOn;
        DWORD dwCode;
        std::vector<BYTE> payload;
        std::vector<std::string> expected;
    } cases[] = {
        {TRUE,
         NotifyCameraConnection,
         {0, 0, 0, 1, 0, 3},
         {"event:Camera Connection Status was changed", "notify:" + std::to_string(SITE_NOTIFY_CAMERA_EVENT) + "=0",
          "sound:01"}},
        {FALSE, NotifyCameraConnection, {0, 0, 0, 1, 0, 3}, {}},
        {TRUE, NotifyRecordingStopped, {}, {"event:DVR Recording Stopped", "sound:01", "flush"}},
        {FALSE, NotifyRecordingStopped, {}, {"sound:01", "flush"}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.dwCode);
        // One host and intake serve every row, so what the last row recorded has to go first.
        m_host.log.clear();
        m_host.events.clear();
        // The only switch that varies; the other two stay on, so a missing line is due to this
        // one.
        m_host.options.bRemoteEvent = c.bEventsOn;
        m_host.options.bGeneralEvent = 1;
        m_host.options.bSoundEvent = 1;
        Deliver(Message(c.dwCode, c.payload));
        EXPECT_EQ(m_host.log, c.expected);
        for (const SiteEvent& event : m_host.events)
            EXPECT_EQ(event.kind, SiteEvent::Kind::Status);
    }
}

TEST_F(StreamIntakeTest, ALinkFaultIsOneBoxEventWithItsTextAndNothingElse)
{
    m_intake.OnLinkFault("Wrong Data");
    // Stops the test here on an empty list, since the next lines read events[0].
    ASSERT_EQ(m_host.events.size(), 1u);
    EXPECT_EQ(m_host.events[0].kind, SiteEvent::Kind::Box);
    EXPECT_EQ(std::string(LPCTSTR(m_host.events[0].strText)), "Wrong Data");
    EXPECT_EQ(m_host.events[0].nValue, UINT(MB_OK));
    // The one line is the event's own; a notice, sound or button update would add another.
    EXPECT_EQ(m_host.log.size(), 1u);
}

TEST_F(StreamIntakeTest, AClosingSessionTakesNoMessageAndAsksNothingOfTheSite)
{
    m_flags.bClosing = 1;
    const ProtocolFixtures::Bytes reply = SessionTest::RecorderInfoReply(6, {0}, {0});
    EXPECT_FALSE(Deliver(std::vector<BYTE>(reply.begin(), reply.end())));
    std::vector<BYTE> owned = Message(NotifyRecordingStopped);
    // Never deleted here: the array is handed over to the StreamBlock below, even though the
    // packet is refused.
    BYTE* pBlock = new BYTE[owned.size()];
    std::copy(owned.begin(), owned.end(), pBlock);
    m_intake.OnOwnedPacket(StreamBlock(pBlock, int(owned.size())), SOURCE_PACKET_DATA);
    EXPECT_TRUE(m_host.log.empty());
    // The refusal comes before the byte count, so neither the borrowed nor the owned packet adds
    // to it.
    EXPECT_EQ(m_host.nBytes, 0);
}

} // namespace
