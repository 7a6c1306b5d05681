// A whole client site over a fake source, a fake pane and scripted prompts: the open
// sequence and its texts, the owner messages, the reconnect rule, the close that releases a
// waiting decode thread, remote copy (what goes into the file and what does not, and the
// ways a copy ends) and the questions that outlive their session.
#include "CClientSite.h"
#include "RecorderReplies.h"
#include "SiteFakes.h"

#include "ControlCodes.h"
#include "OptionSettings.h"
#include "ScriptedMessageBoxes.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <future>
#include <algorithm>
#include <string>
#include <thread>
#include <vector>

using namespace SessionTest;

namespace {

const int kPane = 3;

std::vector<BYTE> Message(DWORD dwCode, const std::vector<BYTE>& payload = {})
{
    const DWORD n = DWORD(payload.size());
    std::vector<BYTE> bytes = {BYTE(dwCode >> 24), BYTE(dwCode >> 16), BYTE(dwCode >> 8), BYTE(dwCode), 0, 0, 0, 0,
                               BYTE(n >> 24),      BYTE(n >> 16),      BYTE(n >> 8),      BYTE(n)};
    bytes.insert(bytes.end(), payload.begin(), payload.end());
    return bytes;
}

void PutU32(std::vector<BYTE>& bytes, DWORD dw)
{
    for (int nShift = 24; nShift >= 0; nShift -= 8)
        bytes.push_back(BYTE(dw >> nShift));
}

// The recorder's file list: (start time HHMMSS, flagged, size) per file.
struct ListedFile
{
    DWORD dwTime;
    bool bFlagged;
    DWORD dwSize;
};

std::vector<BYTE> FileListReply(DWORD dwDate, const std::vector<ListedFile>& files)
{
    std::vector<BYTE> payload = {BYTE(files.size() >> 8), BYTE(files.size())};
    for (const ListedFile& file : files)
    {
        PutU32(payload, dwDate);
        PutU32(payload, file.dwTime);
        payload.push_back(file.bFlagged ? 1 : 0);
        payload.push_back(0);
        PutU32(payload, file.dwSize);
    }
    return Message(ControlReplyFileList, payload);
}

// Stream bytes of a copy: n bytes counting from bySeed.
std::vector<BYTE> StreamBytes(size_t n, BYTE bySeed)
{
    std::vector<BYTE> bytes(n);
    for (size_t i = 0; i < n; ++i)
        bytes[i] = BYTE(bySeed + i * 7);
    return bytes;
}

// An open reply: its 16 bytes (header and reply word), then the file's first bytes.
std::vector<BYTE> OpenReply(const std::vector<BYTE>& stream)
{
    std::vector<BYTE> payload = {0, 0, 0, 1};
    payload.insert(payload.end(), stream.begin(), stream.end());
    return Message(ControlReplyOpenPlayback, payload);
}

// A stream message: header and one byte, then the stream bytes.
std::vector<BYTE> StreamMessage(DWORD dwCode, const std::vector<BYTE>& stream)
{
    std::vector<BYTE> payload = {0};
    payload.insert(payload.end(), stream.begin(), stream.end());
    return Message(dwCode, payload);
}

void DrainMessages()
{
    MSG msg;
    while (::PeekMessageA(&msg, NULL, 0, 0, PM_REMOVE))
    {
        ::TranslateMessage(&msg);
        ::DispatchMessageA(&msg);
    }
}

// Dispatches messages until the parent received nMessage; false after dwTimeoutMs.
bool PumpUntilPosted(RecordingParent& parent, UINT nMessage, DWORD dwTimeoutMs = 10000)
{
    parent.nSignalOn = nMessage;
    if (parent.Count(nMessage) > 0)
        return true;
    const DWORD dwStart = ::GetTickCount();
    while (::GetTickCount() - dwStart < dwTimeoutMs)
    {
        const DWORD dwWait = ::MsgWaitForMultipleObjects(1, &parent.hSignal, FALSE, 100, QS_ALLINPUT);
        if (dwWait == WAIT_OBJECT_0)
            return true;
        DrainMessages();
        if (parent.Count(nMessage) > 0)
            return true;
    }
    return parent.Count(nMessage) > 0;
}

SessionRecord Record(DWORD dwMode, const char* pszSite = "Yard", DWORD dwChannel = 3)
{
    SessionRecord record;
    record.mode = dwMode;
    record.server = "127.0.0.2";
    record.user = "admin";
    record.password = "pw";
    record.siteName = pszSite;
    record.channel = dwChannel;
    record.startTime.wYear = 2024;
    record.startTime.wMonth = 1;
    record.startTime.wDay = 5;
    record.startTime.wHour = 12;
    record.startTime.wMinute = 30;
    record.startTime.wSecond = 15;
    return record;
}

class ClientSiteTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_parent.CreateHidden());
        m_site.SetSourceFactory(&m_factory);
        m_site.SetOperatorPrompts(&m_prompts);
        m_site.SetOptions(&m_options);
        m_site.SetPeers(&m_peers);
        ASSERT_TRUE(m_site.CreateSiteWindow(&m_parent));
        ASSERT_TRUE(m_site.InitSite(&m_parent, kPane, &m_pane));
    }

    void TearDown() override
    {
        m_site.StopSession(TRUE, TRUE, TRUE);
        DrainMessages();
    }

    FakeStreamSource& Source()
    {
        EXPECT_NE(m_factory.pLast, nullptr);
        return *m_factory.pLast;
    }

    void Send(UINT nMessage, WPARAM wParam, LPARAM lParam) { ::SendMessageA(m_site.m_hWnd, nMessage, wParam, lParam); }

    // Opens a session and brings it up to its open request.
    void OpenUpToRequest(const SessionRecord& record, DWORD dwOpenKind = OPEN_KIND_PLAIN)
    {
        ASSERT_TRUE(m_site.OpenSession(record, "", FALSE, 0, 0, dwOpenKind));
        Send(WM_CONNECT_RESULT, LINK_LOGON, LINK_RESULT_OK);
        Send(WM_CONNECT_RESULT, LINK_DATA, LINK_RESULT_OK);
    }

    // Hands a message to the site's packet callback as the source would (the bytes stay
    // the source's).
    int Deliver(const std::vector<BYTE>& message, int nKind = SOURCE_PACKET_DATA)
    {
        std::vector<BYTE> copy = message;
        const int nTaken = Source().pConsumer->OnBorrowedPacket(copy.data(), int(copy.size()), nKind);
        ApplySiteEvents();
        return nTaken;
    }

    // Runs what the stream threads queued for the site's window, and nothing else that is
    // posted to it (a thread other than the window's finds nothing to run).
    void ApplySiteEvents()
    {
        MSG msg;
        while (::PeekMessageA(&msg, m_site.m_hWnd, WM_SITE_STREAM_EVENT, WM_SITE_STREAM_EVENT, PM_REMOVE))
            ::DispatchMessageA(&msg);
    }

    // The site's window asks for the stream password, as the intake makes it do.
    void AskPassword(UINT nSendStart)
    {
        m_site.IntakeHost().PostSiteEvent(SiteEvent::Value(SiteEvent::Kind::Password, nSendStart));
        ApplySiteEvents();
    }

    std::vector<DWORD> SentCodes()
    {
        std::vector<DWORD> codes;
        for (const SentRequest& request : Source().Sent())
            codes.push_back((DWORD(request.bytes[0]) << 24) | (DWORD(request.bytes[1]) << 16) |
                            (DWORD(request.bytes[2]) << 8) | request.bytes[3]);
        return codes;
    }

    CSitePeerTable m_peers;  // made first: the site leaves it when destroyed
    RecordingParent m_parent;
    FakeVideoPane m_pane;
    FakeSourceFactory m_factory;
    ScriptedPrompts m_prompts;
    OptionSettings m_options;
    CClientSite m_site;
};

TEST_F(ClientSiteTest, LiveOpenGoesFromConnectingToBufferingAndSendsTheOpenRequestOnce)
{
    ASSERT_TRUE(m_site.OpenSession(Record(SESSION_LIVE), "", FALSE, 0, 0, OPEN_KIND_PLAIN));
    EXPECT_EQ(m_peers.SiteAt(kPane), &m_site);
    EXPECT_EQ(m_factory.lastKind, StreamSourceKind::Network);
    EXPECT_EQ(m_pane.Status(), "Connecting to Server...");
    EXPECT_EQ(Source().hOwner, m_site.m_hWnd);
    // Before the open request every command is refused and nothing goes out.
    EXPECT_EQ(m_site.Commands().SendCommand(10, 0), 0);
    EXPECT_TRUE(Source().Sent().empty());

    Send(WM_CONNECT_RESULT, LINK_LOGON | LINK_ALT_PORTS, LINK_RESULT_OK);
    EXPECT_EQ(m_pane.Status(), "Connected to Server");
    EXPECT_EQ(m_site.GetIntake().GetRoute(), CStreamIntake::Route::Live);
    EXPECT_EQ(Source().pConsumer, &m_site.GetIntake());

    Send(WM_CONNECT_RESULT, LINK_DATA, LINK_RESULT_OK);
    ASSERT_EQ(Source().Sent().size(), 1u);
    EXPECT_EQ(Source().Sent()[0].bytes, Message(ControlRequestOpenLive, {2}));
    EXPECT_EQ(Source().Sent()[0].dwTolerated, 0u);
    EXPECT_EQ(m_pane.Status(), "Buffering ...");
    EXPECT_TRUE(m_site.Session().IsConnected());
    EXPECT_EQ(m_site.Commands().SendCommand(20, 0), 1);
    EXPECT_EQ(Source().Sent().size(), 1u);
}

TEST_F(ClientSiteTest, OpeningARunningSiteStopsTheOldSessionFirst)
{
    OpenUpToRequest(Record(SESSION_LIVE));
    const int nStopsBefore = m_pane.nStops;
    ASSERT_TRUE(m_site.OpenSession(Record(SESSION_PLAYBACK), "", FALSE, 0, 0, OPEN_KIND_PLAIN));
    EXPECT_EQ(m_factory.nCreated, 2);
    EXPECT_GT(m_pane.nStops, nStopsBefore);
    EXPECT_FALSE(m_site.Session().IsConnected());
    EXPECT_EQ(m_site.Session().GetSessionMode(), SESSION_PLAYBACK);
    EXPECT_EQ(m_pane.Status(), "Connecting to Server...");
    Send(WM_CONNECT_RESULT, LINK_LOGON, LINK_RESULT_OK);
    EXPECT_EQ(m_site.GetIntake().GetRoute(), CStreamIntake::Route::Playback);
    EXPECT_NE(Source().pConsumer, nullptr);
}

TEST_F(ClientSiteTest, ChannelFlagsAndTitlesAreTheRecordersAndOnlyForReportedChannels)
{
    auto flags = [this] {
        std::vector<BYTE> present(CClientSite::kChannelCount, 0xEE), connected(CClientSite::kChannelCount, 0xEE);
        m_site.GetIntake().CopyChannelFlags(present.data(), connected.data(), CClientSite::kChannelCount);
        return std::make_pair(present, connected);
    };
    // Before any description nothing is present, connected or named.
    EXPECT_EQ(flags().first, std::vector<BYTE>(CClientSite::kChannelCount, 0));
    EXPECT_EQ(flags().second, std::vector<BYTE>(CClientSite::kChannelCount, 0));
    EXPECT_TRUE(m_site.GetIntake().ChannelTitle(0).IsEmpty());
    EXPECT_FALSE(m_site.Session().IsDialling());
    EXPECT_FALSE(m_site.DialLink().HoldsLink());

    OpenUpToRequest(Record(SESSION_LIVE, "Yard", 3));
    EXPECT_EQ(m_site.Commands().GetChannel(), 2);
    EXPECT_EQ(m_site.Commands().GetPumpMode(), PUMP_PLAY);
    // Six channels reported; bit 9 lies past the count and counts for nothing.
    Deliver(RecorderInfoReply(6, {0, 1, 2, 4, 5, 9}, {0, 1, 4, 5, 9}), SOURCE_PACKET_CONTROL);
    Deliver(RecorderReadyReply({"Gate", "", "Dock"}), SOURCE_PACKET_CONTROL);

    std::vector<BYTE> expectedPresent(CClientSite::kChannelCount, 0), expectedConnected(CClientSite::kChannelCount, 0);
    for (int i : {0, 1, 2, 4, 5})
        expectedPresent[i] = 1;
    for (int i : {0, 1, 4, 5})
        expectedConnected[i] = 1;
    EXPECT_EQ(flags().first, expectedPresent);
    EXPECT_EQ(flags().second, expectedConnected);

    const struct
    {
        int nChannel;
        const char* pszName;
    } names[] = {{0, "Gate"}, {1, ""}, {2, "Dock"}, {3, ""}, {15, ""}, {-1, ""}, {16, ""}};
    for (const auto& c : names)
        EXPECT_STREQ(m_site.GetIntake().ChannelTitle(c.nChannel).GetString(), c.pszName) << c.nChannel;
    EXPECT_FALSE(m_site.Session().IsDialling());   // the open request went out without a dial-up link
}

TEST_F(ClientSiteTest, AFailedSourceLeavesNoSourceAndReturnsZero)
{
    m_factory.bFail = TRUE;
    EXPECT_FALSE(m_site.OpenSession(Record(SESSION_LIVE), "", FALSE, 0, 0, OPEN_KIND_PLAIN));
    EXPECT_FALSE(m_site.Session().HasSource());
    EXPECT_FALSE(m_site.OpenSession(Record(SESSION_LOCAL_FILE), "", FALSE, 0, 0, OPEN_KIND_PLAIN));
    EXPECT_EQ(m_pane.Status(), "File Open Failure");
    EXPECT_FALSE(m_site.Session().HasSource());
}

struct OwnerMessageCase
{
    const char* name;
    UINT nMessage;
    WPARAM wParam;
    LPARAM lParam;
    const char* pszStatus;
    LPARAM lReconnectCode;  // -1: no WM_SITE_RECONNECT posted
};

class OwnerMessageTest : public ClientSiteTest, public ::testing::WithParamInterface<OwnerMessageCase>
{
};

TEST_P(OwnerMessageTest, ShowsItsTextAndAsksForTheReconnectItMust)
{
    const OwnerMessageCase& c = GetParam();
    m_options.nReconnectInterval = 0;  // the session ends without being opened again
    OpenUpToRequest(Record(SESSION_LIVE));
    Send(c.nMessage, c.wParam, c.lParam);
    EXPECT_EQ(m_pane.Status(), c.pszStatus);
    MSG msg;
    const BOOL bPosted = ::PeekMessageA(&msg, m_site.m_hWnd, WM_SITE_RECONNECT, WM_SITE_RECONNECT, PM_NOREMOVE);
    if (c.lReconnectCode < 0)
        EXPECT_FALSE(bPosted);
    else
    {
        ASSERT_TRUE(bPosted);
        EXPECT_EQ(msg.lParam, c.lReconnectCode);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Texts, OwnerMessageTest,
    ::testing::Values(
        OwnerMessageCase{"FailureWithText", WM_CONNECT_RESULT, LINK_LOGON, LINK_RESULT_ERROR, "Recorder said no", 1},
        OwnerMessageCase{"FailureWithoutText", WM_CONNECT_RESULT, LINK_CONTROL, LINK_RESULT_FAILED, "Connection failed", 1},
        OwnerMessageCase{"ClosedByTimeOut", WM_CONNECTION_CLOSED, LINK_DATA, LINK_RESULT_FAILED | LINK_RESULT_TIMEOUT,
                         "Connection Closed by TimeOut", LINK_RESULT_FAILED | LINK_RESULT_TIMEOUT},
        OwnerMessageCase{"ClosedPlainly", WM_CONNECTION_CLOSED, LINK_DATA, 0, "Connection Closed", 0}),
    [](const ::testing::TestParamInfo<OwnerMessageCase>& info) { return std::string(info.param.name); });

struct ReconnectCase
{
    const char* name;
    DWORD dwMode;
    int bEternity;
    int nInterval;
    DWORD dwOpenKind;
    LPARAM lCode;
    bool bReconnects;
};

class ReconnectRuleTest : public ClientSiteTest, public ::testing::WithParamInterface<ReconnectCase>
{
};

TEST_P(ReconnectRuleTest, OpensTheSameRecordAgainOnlyWhenTheRuleSaysSo)
{
    const ReconnectCase& c = GetParam();
    m_options.bReconnectAlways = c.bEternity;
    m_options.nReconnectInterval = c.nInterval;
    OpenUpToRequest(Record(c.dwMode), c.dwOpenKind);
    Send(WM_SITE_RECONNECT, 0, c.lCode);
    EXPECT_FALSE(m_site.Session().HasSource());
    EXPECT_EQ(m_site.Session().IsReconnectPending(), c.bReconnects ? TRUE : FALSE);
    if (!c.bReconnects)
        return;
    ASSERT_TRUE(PumpUntilPosted(m_parent, WM_OPEN_SESSION));
    EXPECT_FALSE(m_site.Session().IsReconnectPending());
    for (const RecordingParent::Posted& posted : m_parent.posted)
        if (posted.nMessage == WM_OPEN_SESSION)
        {
            EXPECT_EQ(posted.wParam, WPARAM(kPane));
            const SessionRecord* pRecord = reinterpret_cast<const SessionRecord*>(posted.lParam);
            EXPECT_EQ(pRecord, &m_site.Session().Record());
            EXPECT_EQ(pRecord->siteName, CString("Yard"));
            EXPECT_EQ(pRecord->pane, DWORD(kPane));
        }
}

INSTANTIATE_TEST_SUITE_P(
    Rule, ReconnectRuleTest,
    ::testing::Values(ReconnectCase{"EternityPlainClose", SESSION_LIVE, 1, 1, OPEN_KIND_PLAIN, 1, true},
                      ReconnectCase{"NoEternityPlainClose", SESSION_LIVE, 0, 1, OPEN_KIND_PLAIN, 1, false},
                      ReconnectCase{"NoEternityTimeOut", SESSION_LIVE, 0, 1, OPEN_KIND_PLAIN, 1 | 8, true},
                      ReconnectCase{"NoEternityUnknownStatus", SESSION_LIVE, 0, 1, OPEN_KIND_PLAIN, 21, true},
                      ReconnectCase{"IntervalZero", SESSION_LIVE, 1, 0, OPEN_KIND_PLAIN, 9, false},
                      ReconnectCase{"IntervalNegative", SESSION_LIVE, 1, -1, OPEN_KIND_PLAIN, 9, false},
                      ReconnectCase{"GroupMember", SESSION_LIVE, 1, 1, OPEN_KIND_GROUP, 9, false},
                      ReconnectCase{"AllPanes", SESSION_LIVE, 1, 1, OPEN_KIND_ALL_PANES, 9, false},
                      ReconnectCase{"Playback", SESSION_PLAYBACK, 1, 1, OPEN_KIND_PLAIN, 9, false}),
    [](const ::testing::TestParamInfo<ReconnectCase>& info) { return std::string(info.param.name); });

TEST_F(ClientSiteTest, AReconnectCodeWithoutItsEndBitChangesNothing)
{
    m_options.bReconnectAlways = 1;
    OpenUpToRequest(Record(SESSION_LIVE));
    Send(WM_SITE_RECONNECT, 0, 8);
    EXPECT_TRUE(m_site.Session().HasSource());
    EXPECT_TRUE(m_site.Session().IsConnected());
}

TEST_F(ClientSiteTest, OwnerMessagesDoNothingWhileTheSiteCloses)
{
    OpenUpToRequest(Record(SESSION_LIVE));
    m_site.CloseSession(FALSE);
    const std::string strBefore = m_pane.Status();
    Send(WM_CONNECT_RESULT, LINK_LOGON, LINK_RESULT_ERROR);
    Send(WM_CONNECTION_CLOSED, LINK_DATA, LINK_RESULT_FAILED | LINK_RESULT_TIMEOUT);
    Send(WM_SITE_RECONNECT, 0, 1);
    EXPECT_EQ(m_pane.Status(), strBefore);
    EXPECT_TRUE(m_site.Session().HasSource());
}

// A seek and a play request raise the pane's decode thread so that it drains the old
// stream quickly; a refused seek leaves it as it was.
TEST_F(ClientSiteTest, SeekAndPlayRaiseTheDecodeThread)
{
    OpenUpToRequest(Record(SESSION_PLAYBACK));
    ASSERT_TRUE(m_pane.priorities.empty());
    m_site.Commands().SendCommand(12, 500);
    EXPECT_TRUE(m_pane.priorities.empty()) << "a seek within 1000 of the position";
    m_site.Commands().SendCommand(12, 50000);
    EXPECT_EQ(m_pane.priorities, std::vector<int>{THREAD_PRIORITY_HIGHEST});
}

TEST_F(ClientSiteTest, ACloseReleasesADecodeThreadWaitingForData)
{
    OpenUpToRequest(Record(SESSION_LIVE));
    std::vector<BYTE> buffer(4096);
    std::future<int> result = std::async(std::launch::async, [&] {
        DWORD dwEnd = 0;
        return m_site.GetFeed().FeedLive(buffer.data(), int(buffer.size()), &dwEnd);
    });
    // The feed has nothing to read: it waits until the site closes.
    EXPECT_EQ(result.wait_for(std::chrono::milliseconds(50)), std::future_status::timeout);
    m_site.CloseSession(FALSE);
    ASSERT_EQ(result.wait_for(std::chrono::seconds(10)), std::future_status::ready);
    EXPECT_EQ(result.get(), 0);
}

// A pane whose decode thread really reads the site's feed until a read returns 0;
// WaitDecodeEnd waits for that thread's end, bounded, and says whether it came.
class DecodingPane : public FakeVideoPane
{
public:
    ~DecodingPane() override { Join(); }

    BOOL StartDecode(BOOL bLive, BOOL bBFrames, const GUID& clsid, const BYTE* pStart, IPaneFeed* pFeed,
                     IPictureHook* pHook) override
    {
        if (!FakeVideoPane::StartDecode(bLive, bBFrames, clsid, pStart, pFeed, pHook))
            return FALSE;
        Join();
        ::ResetEvent(m_hEnded);
        m_thread = std::thread([this, pFeed] {
            BYTE buffer[256];
            DWORD dwEnd = 0;
            while (pFeed->ReadStream(buffer, sizeof buffer, &dwEnd) > 0)
            {
            }
            ::SetEvent(m_hEnded);
        });
        return TRUE;
    }
    // The feed lowers the decode thread's priority as it starts waiting for a paused
    // playback's resume.
    void SetDecodePriority(int nPriority) override
    {
        FakeVideoPane::SetDecodePriority(nPriority);
        if (nPriority == THREAD_PRIORITY_NORMAL)
            ::SetEvent(hWaitsWhilePaused);
    }
    void WaitDecodeEnd(BOOL) override
    {
        bEndedInTime = ::WaitForSingleObject(m_hEnded, 20000) == WAIT_OBJECT_0;
        ++nWaits;
    }
    void Join()
    {
        if (m_thread.joinable())
            m_thread.join();
    }

    bool bEndedInTime = false;
    int nWaits = 0;
    HANDLE hWaitsWhilePaused = ::CreateEventA(NULL, TRUE, FALSE, NULL);

private:
    HANDLE m_hEnded = ::CreateEventA(NULL, TRUE, TRUE, NULL);  // set while no decode thread runs
    std::thread m_thread;
};

class DecodeThreadTest : public ClientSiteTest
{
protected:
    void SetUp() override
    {
        ClientSiteTest::SetUp();
        ASSERT_TRUE(m_site.InitSite(&m_parent, kPane, &m_decoding));
    }
    void TearDown() override
    {
        // Whatever happened, the close releases the feed and the thread ends.
        m_site.CloseSession(FALSE);
        m_decoding.Join();
        m_site.InitSite(&m_parent, kPane, &m_pane);
        ClientSiteTest::TearDown();
    }

    DecodingPane m_decoding;
};

// A format change of a paused playback stops the pane's decoding from a link thread and waits
// for its end; the decode thread then waits in the feed for the resume: the stop must end
// that wait too.
TEST_F(DecodeThreadTest, AFormatChangeWhilePausedEndsTheDecodeThread)
{
    OpenUpToRequest(Record(SESSION_PLAYBACK));
    ASSERT_EQ(m_site.Commands().SendCommand(10, 0), 1);
    ASSERT_TRUE(m_site.Session().IsPaused());
    IStreamIntakeHost& intake = m_site.IntakeHost();
    const std::vector<BYTE> start(128, 0);
    ASSERT_TRUE(intake.StartPaneDecode(start.data(), GUID_NULL, FALSE, FALSE));
    ASSERT_EQ(::WaitForSingleObject(m_decoding.hWaitsWhilePaused, 20000), WAIT_OBJECT_0);
    const int nWaitsBefore = m_decoding.nWaits;
    // The link thread's stop, as the intake makes it on a new stream format.
    std::future<BOOL> stopped = std::async(std::launch::async, [&intake] { return intake.StopPaneDecode(); });
    ASSERT_EQ(stopped.wait_for(std::chrono::seconds(60)), std::future_status::ready);
    EXPECT_TRUE(stopped.get());
    EXPECT_EQ(m_decoding.nWaits, nWaitsBefore + 1);
    EXPECT_TRUE(m_decoding.bEndedInTime) << "the decode thread still waits in the paused feed";
    EXPECT_TRUE(m_site.Session().IsPaused()) << "the session stays paused";
}

// ---- Remote copy ----

class RemoteCopyTest : public ClientSiteTest
{
protected:
    void SetUp() override
    {
        ClientSiteTest::SetUp();
        ASSERT_TRUE(m_folder.IsValid());
        m_prompts.strFolder = m_folder.Path();
    }

    // Opens the copy, delivers the list and lets the scripted choice run.
    void OpenWithList(const std::vector<ListedFile>& files, const std::vector<WORD>& selection)
    {
        m_prompts.selection = selection;
        OpenUpToRequest(Record(SESSION_REMOTE_COPY, "Yard"));
        EXPECT_EQ(m_factory.lastKind, StreamSourceKind::NetworkSideBuffer);
        EXPECT_EQ(m_site.GetIntake().GetRoute(), CStreamIntake::Route::RemoteCopy);
        EXPECT_NE(Source().pConsumer, nullptr);
        EXPECT_EQ(m_pane.Status(), "Retrieving File List...");
        Source().Clear();
        Deliver(FileListReply(20240105, files), SOURCE_PACKET_CONTROL);
        DrainMessages();
    }

    std::string CopiedFile(const std::string& name) { return m_folder.ReadFile("Yard\\20240105\\" + name); }

    static std::string Text(const std::vector<BYTE>& bytes) { return std::string(bytes.begin(), bytes.end()); }

    // The open request of a listed file (time, flag byte).
    static std::vector<BYTE> OpenRequestFor(DWORD dwTime, BYTE byFlag)
    {
        std::vector<BYTE> payload = {0, 4, 'Y', 'a', 'r', 'd'};
        PutU32(payload, 20240105);
        PutU32(payload, dwTime);
        payload.push_back(byFlag);
        payload.push_back(2);  // channel index
        payload.push_back(0);  // a copy
        return Message(ControlRequestOpenPlayback, payload);
    }

    FileTestSupport::TempFolder m_folder;
};

TEST_F(RemoteCopyTest, CopiesTheChosenFilesByteForByteAndKeepsRepliesOutOfThem)
{
    const std::vector<BYTE> first = StreamBytes(300, 1);
    const std::vector<BYTE> third = StreamBytes(100, 50);
    OpenWithList({{101500, false, 300}, {113000, false, 999}, {120005, true, 100}}, {0, 2});

    ASSERT_EQ(m_prompts.nChoices, 1);
    EXPECT_EQ(m_prompts.choiceNames, (std::vector<std::string>{"10 : 15 : 00", "11 : 30 : 00", "12 : 00 : 05(D)"}));
    ASSERT_EQ(Source().Sent().size(), 1u);
    EXPECT_EQ(Source().Sent()[0].bytes, OpenRequestFor(101500, 0));

    // The open reply's bytes behind its first 16, then stream messages behind their 13;
    // a notification and a keep-alive reply between them stay out of the file.
    Deliver(OpenReply(std::vector<BYTE>(first.begin(), first.begin() + 40)));
    EXPECT_EQ(m_pane.strTime, "10150002.yrb (1/2)");
    Deliver(StreamMessage(ControlMessageStream2, std::vector<BYTE>(first.begin() + 40, first.begin() + 200)));
    Deliver(Message(NotifyCameraConnection, {0, 0, 0, 1, 0, 3}), SOURCE_PACKET_CONTROL);
    Deliver(Message(ControlReplyFlag | ControlRequestKeepAlive));
    Deliver(StreamMessage(ControlMessageStream1, std::vector<BYTE>(first.begin() + 200, first.end())));

    EXPECT_EQ(CopiedFile("10150002.yrb"), Text(first));
    const std::vector<DWORD> codes = SentCodes();
    ASSERT_GE(codes.size(), 3u);
    EXPECT_EQ(codes[1], ControlRequestStart);
    EXPECT_EQ(Source().Sent().back().bytes, OpenRequestFor(120005, 1));

    Deliver(OpenReply(third));
    EXPECT_EQ(m_pane.strTime, "12000502D.yrb (2/2)");
    EXPECT_EQ(CopiedFile("12000502D.yrb"), Text(third));
    EXPECT_EQ(m_pane.Status(), "Remote Copy Completed.");
    MSG msg;
    ASSERT_TRUE(::PeekMessageA(&msg, m_site.m_hWnd, WM_SITE_RECONNECT, WM_SITE_RECONNECT, PM_NOREMOVE));
    EXPECT_EQ(msg.lParam, 1);
    // A copy takes the stream as it is and teaches the shared password map nothing.
    EXPECT_FALSE(CYRBDemux::IsPasswordAccepted("127.0.0.2", 0x12345678));
}

TEST_F(RemoteCopyTest, ProgressIsShownAsThePartWritten)
{
    OpenWithList({{101500, false, 2 * 1048576}}, {0});
    Deliver(OpenReply(StreamBytes(1048576, 3)));
    EXPECT_EQ(m_pane.Status(), "Remote Copy 50 % (1.0MB/2.0MB)");
}

struct CopyEndCase
{
    const char* name;
    DWORD dwListedSize;
    std::vector<std::vector<BYTE>> messages;  // after the open reply (which carries 10 bytes)
    size_t nFileBytes;
    const char* pszStatus;
};

class RemoteCopyEndTest : public RemoteCopyTest, public ::testing::WithParamInterface<CopyEndCase>
{
};

TEST_P(RemoteCopyEndTest, EndsTheCopyAsItMust)
{
    const CopyEndCase& c = GetParam();
    OpenWithList({{80000, false, c.dwListedSize}}, {0});
    Deliver(OpenReply(StreamBytes(c.dwListedSize == 0 ? 0 : 10, 9)));
    for (const std::vector<BYTE>& message : c.messages)
        Deliver(message);
    EXPECT_EQ(CopiedFile("08000002.yrb").size(), c.nFileBytes);
    EXPECT_EQ(m_pane.Status(), c.pszStatus);
    MSG msg;
    ASSERT_TRUE(::PeekMessageA(&msg, m_site.m_hWnd, WM_SITE_RECONNECT, WM_SITE_RECONNECT, PM_NOREMOVE));
    EXPECT_EQ(msg.lParam, 1);
}

INSTANTIATE_TEST_SUITE_P(
    Variants, RemoteCopyEndTest,
    ::testing::Values(
        // A longer last message is written whole.
        CopyEndCase{"MoreBytes", 20, {StreamMessage(ControlMessageStream2, StreamBytes(25, 1))}, 35,
                    "Remote Copy Completed."},
        // A listed size of 0 is complete at once (100 %).
        CopyEndCase{"SizeZero", 0, {}, 0, "Remote Copy Completed."},
        // A message shorter than its own header writes nothing and ends the session.
        CopyEndCase{"ShortPacket", 40, {{0x00, 0x02, 0x01, 0x02, 0, 0, 0, 0, 0, 0}}, 10, "Connection Closed"}),
    [](const ::testing::TestParamInfo<CopyEndCase>& info) { return std::string(info.param.name); });

TEST_F(RemoteCopyTest, ASizeOfZeroShowsAHundredPerCentBeforeItEnds)
{
    OpenWithList({{80000, false, 0}}, {0});
    Deliver(OpenReply({}));
    const std::vector<std::string> history = m_pane.StatusHistory();
    ASSERT_GE(history.size(), 2u);
    EXPECT_EQ(history[history.size() - 2], "Remote Copy 100 % (0.0MB/0.0MB)");
    EXPECT_EQ(history.back(), "Remote Copy Completed.");
    EXPECT_EQ(CopiedFile("08000002.yrb"), "");
}

TEST_F(RemoteCopyTest, TooFewBytesThenACloseLeavesThePartAndSaysConnectionClosed)
{
    OpenWithList({{80000, false, 500}}, {0});
    Deliver(OpenReply(StreamBytes(10, 9)));
    Deliver(StreamMessage(ControlMessageStream2, StreamBytes(20, 1)));
    Send(WM_CONNECTION_CLOSED, LINK_DATA, LINK_RESULT_FAILED);
    EXPECT_EQ(m_pane.Status(), "Connection Closed");
    DrainMessages();
    EXPECT_FALSE(m_site.Session().HasSource());
    EXPECT_EQ(CopiedFile("08000002.yrb").size(), 30u);
}

TEST_F(RemoteCopyTest, AnEmptyListShowsNoAvailableFileListAndEnds)
{
    OpenWithList({}, {0});
    EXPECT_EQ(m_prompts.nChoices, 0);
    EXPECT_EQ(m_pane.Status(), "No available File List");
    DrainMessages();
    EXPECT_FALSE(m_site.Session().HasSource());
}

TEST_F(RemoteCopyTest, NoChoiceEndsAtTheListWithConnectionClosed)
{
    m_prompts.bChooseFiles = FALSE;
    OpenWithList({{80000, false, 500}}, {0});
    EXPECT_EQ(m_prompts.nChoices, 1);
    EXPECT_TRUE(m_pane.SawStatus("Connection Closed"));
    EXPECT_FALSE(m_site.Session().HasSource());
}

TEST_F(RemoteCopyTest, AChoiceReturningToAClosedSessionSendsNothing)
{
    m_prompts.onAsk = [this] { m_site.CloseSession(FALSE); };
    OpenWithList({{80000, false, 500}}, {0});
    EXPECT_EQ(m_prompts.nChoices, 1);
    EXPECT_TRUE(Source().Sent().empty());
}

TEST_F(RemoteCopyTest, TheSiteNameBecomesASafeFolder)
{
    m_prompts.selection = {0};
    ASSERT_TRUE(m_site.OpenSession(Record(SESSION_REMOTE_COPY, ".."), "", FALSE, 0, 0, OPEN_KIND_PLAIN));
    Send(WM_CONNECT_RESULT, LINK_LOGON, LINK_RESULT_OK);
    Send(WM_CONNECT_RESULT, LINK_DATA, LINK_RESULT_OK);
    Deliver(FileListReply(20240105, {{80000, false, 4}}), SOURCE_PACKET_CONTROL);
    DrainMessages();
    Deliver(OpenReply(StreamBytes(4, 1)));
    EXPECT_EQ(m_folder.ReadFile("__\\20240105\\08000002.yrb").size(), 4u);
    EXPECT_EQ(m_prompts.lastChoiceDescription.substr(0, 4), "__  ");
}

// Every status the pane is given, in order: the list, then for each file "Start Remote Copy"
// and its progress, and the end. ("Buffering ..." of each open request is left aside: the
// next file's request may show it before the last progress of the file before.)
TEST_F(RemoteCopyTest, StatusTextsRunFromStartThroughProgressToCompleted)
{
    OpenWithList({{101500, false, 3000}, {120005, true, 1000}}, {0, 1});
    Deliver(OpenReply(StreamBytes(1000, 1)));
    Deliver(StreamMessage(ControlMessageStream2, StreamBytes(2000, 2)));
    Deliver(OpenReply(StreamBytes(400, 3)));
    Deliver(StreamMessage(ControlMessageStream1, StreamBytes(600, 4)));
    std::vector<std::string> history = m_pane.StatusHistory();
    const auto listed = std::find(history.begin(), history.end(), "Retrieving File List...");
    ASSERT_NE(listed, history.end());
    history.erase(history.begin(), listed + 1);
    history.erase(std::remove(history.begin(), history.end(), "Buffering ..."), history.end());
    EXPECT_EQ(history, (std::vector<std::string>{"Start Remote Copy", "Remote Copy 33 % (0.0MB/0.0MB)",
                                                 "Remote Copy 100 % (0.0MB/0.0MB)", "Start Remote Copy",
                                                 "Remote Copy 40 % (0.0MB/0.0MB)", "Remote Copy 100 % (0.0MB/0.0MB)",
                                                 "Remote Copy Completed."}));
}

// Sizes of 2 GiB and more are listed as they are, not as negative numbers, and the copy
// expects the same value: the progress counts against 3,000,000,000 bytes.
TEST_F(RemoteCopyTest, SizesOfTwoGigabytesAndMoreAreListedAndExpectedUnsigned)
{
    OpenWithList({{101500, false, 3000000000u}, {113000, true, 4294967295u}, {120005, false, 2147483647u}}, {0});
    EXPECT_EQ(m_prompts.choiceSizes, (std::vector<std::string>{"3000000000", "4294967295", "2147483647"}));
    Deliver(OpenReply(StreamBytes(40, 1)));
    Deliver(StreamMessage(ControlMessageStream2, StreamBytes(1048576, 2)));
    EXPECT_EQ(m_pane.Status(), "Remote Copy 0 % (1.0MB/2861.0MB)");
}

// ---- The stream password ----

TEST_F(ClientSiteTest, AWrongPasswordSaysSoPausesAndEndsTheSession)
{
    m_prompts.strPassword = "guess";
    OpenUpToRequest(Record(SESSION_LIVE));
    Source().Clear();
    AskPassword(1);
    EXPECT_EQ(m_prompts.nPasswordAsks, 1);
    EXPECT_EQ(std::string(LPCTSTR(m_prompts.lastPasswordRequest.strCaption)), "Yard, Ch3");
    EXPECT_EQ(m_pane.Status(), "Password is incorrect");
    for (DWORD dwCode : SentCodes())
        EXPECT_NE(dwCode, ControlRequestStart);
    MSG msg;
    ASSERT_TRUE(::PeekMessageA(&msg, m_site.m_hWnd, WM_SITE_RECONNECT, WM_SITE_RECONNECT, PM_NOREMOVE));
    EXPECT_EQ(msg.lParam, 1);
}

TEST_F(ClientSiteTest, APromptEndedByTheCloseIsNoWrongPasswordAndSendsNothing)
{
    m_prompts.strPassword = "guess";
    m_prompts.onAsk = [this] { m_site.CloseSession(FALSE); };
    OpenUpToRequest(Record(SESSION_LIVE));
    AskPassword(1);
    const size_t nSent = Source().Sent().size();
    EXPECT_EQ(m_prompts.nEnds, 1);
    EXPECT_FALSE(m_pane.SawStatus("Password is incorrect"));
    DrainMessages();
    EXPECT_EQ(Source().Sent().size(), nSent);
}

TEST_F(ClientSiteTest, AReceiveTimeOutBelowOneCountsAsOneForThePrompt)
{
    m_options.nReceiveTimeOut = 0;
    OpenUpToRequest(Record(SESSION_LIVE));
    AskPassword(0);
    EXPECT_EQ(m_prompts.lastPasswordRequest.nReceiveTimeOutMinutes, 1);
}

TEST_F(ClientSiteTest, GroupMembersAndQuietAllPaneSessionsAreNotAsked)
{
    for (DWORD dwKind : {OPEN_KIND_GROUP, OPEN_KIND_ALL_PANES_QUIET})
    {
        OpenUpToRequest(Record(SESSION_LIVE), dwKind);
        AskPassword(1);
        EXPECT_EQ(m_prompts.nPasswordAsks, 0);
        EXPECT_EQ(m_pane.Status(), "Connection Closed");
    }
}

}  // namespace

// A session shown over all panes: the time of each unit the decode thread takes goes to its
// own pane at once, and to the other panes only through the site's window (the decode thread
// never reaches another pane).
TEST_F(ClientSiteTest, AUnitsTimeReachesTheOtherPanesOnlyThroughTheSitesWindow)
{
    FakeVideoPane otherPane;
    CClientSite other;
    other.SetSourceFactory(&m_factory);
    other.SetOperatorPrompts(&m_prompts);
    other.SetOptions(&m_options);
    other.SetPeers(&m_peers);
    ASSERT_TRUE(other.CreateSiteWindow(&m_parent));
    ASSERT_TRUE(other.InitSite(&m_parent, kPane + 1, &otherPane));
    OpenUpToRequest(Record(SESSION_LIVE), OPEN_KIND_ALL_PANES);
    DrainMessages();
    otherPane.SetTimeText("before", 0);

    std::thread decode([this] { m_site.FeedHost().OnUnitTaken(3723000); });
    decode.join();
    std::string strOwn;
    {
        std::lock_guard<std::mutex> lock(m_pane.mutex);
        strOwn = m_pane.strTime;
    }
    EXPECT_FALSE(strOwn.empty()) << "the own pane has it at once";
    {
        std::lock_guard<std::mutex> lock(otherPane.mutex);
        EXPECT_EQ(otherPane.strTime, "before") << "the decode thread reached another pane";
    }
    ApplySiteEvents();
    std::lock_guard<std::mutex> lock(otherPane.mutex);
    EXPECT_EQ(otherPane.strTime, strOwn);
}

// ---- Alarms read on a stream thread ----

// A sensor alarm (all 32 channel bits set, 30 s, a text) as the recorder sends it.
std::vector<BYTE> AlarmB(const char* pszText)
{
    std::vector<BYTE> payload;
    PutU32(payload, 1);
    payload.push_back(0);
    for (int i = 0; i < 4; ++i)
        payload.push_back(0xFF);
    PutU32(payload, 30);
    const size_t nText = std::strlen(pszText);
    payload.push_back(BYTE(nText >> 8));
    payload.push_back(BYTE(nText));
    payload.insert(payload.end(), pszText, pszText + nText);
    return Message(NotifyAlarmB, payload);
}

TEST_F(ClientSiteTest, AnAlarmReadOnAStreamThreadReachesThePaneOnlyThroughTheSitesWindow)
{
    m_options.bRemoteEvent = 1;
    m_options.bSensorEvent = 1;
    OpenUpToRequest(Record(SESSION_LIVE));
    DrainMessages();

    std::thread stream([this] { Deliver(AlarmB("Door"), SOURCE_PACKET_CONTROL); });
    stream.join();
    // The stream thread only queued it: the pane is untouched until the site's window runs.
    EXPECT_FALSE(m_pane.bAlarmOn);
    MSG msg;
    ASSERT_TRUE(::PeekMessageA(&msg, m_site.m_hWnd, WM_SITE_STREAM_EVENT, WM_SITE_STREAM_EVENT, PM_NOREMOVE));
    EXPECT_EQ(msg.wParam, SITE_EVENT_QUEUED);

    DrainMessages();
    EXPECT_TRUE(m_pane.bAlarmOn);
}

TEST_F(ClientSiteTest, AnAlarmQueuedForAnEarlierSessionIsDropped)
{
    m_options.bRemoteEvent = 1;
    m_options.bSensorEvent = 1;
    OpenUpToRequest(Record(SESSION_LIVE));
    DrainMessages();
    std::thread stream([this] { Deliver(AlarmB("Gate"), SOURCE_PACKET_CONTROL); });
    stream.join();
    // The session ends and another starts before the site's window ran.
    m_site.StopSession(FALSE, FALSE, TRUE);
    OpenUpToRequest(Record(SESSION_LIVE));
    m_pane.bAlarmOn = FALSE;
    DrainMessages();
    EXPECT_FALSE(m_pane.bAlarmOn);
}
