// The control protocol over real links: the network source against the recorder simulator
// (in-process, on 127.0.8.x), each delivered message parsed by CYRBProtocol on the source's
// threads under the consumer lock, as a session does. The simulator encodes on its own, so
// a misreading shared by both sides cannot hide; the expectations come from its profile.

#include "CRecorderInfo.h"
#include "CYRBProtocol.h"
#include "CYRBSource.h"
#include "LinkOwnerWindow.h"
#include "MessagePump.h"
#include "RecorderSimulator.h"
#include "SimRecorderScenarios.h"
#include "WinSockSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <mutex>
#include <string>
#include <vector>

namespace
{
using RecorderSim::SimChannel;
using RecorderSim::SimLink;
using RecorderSim::SimNotification;
using RecorderSim::SimRecorderProfile;
using RecorderSim::SimRequest;

using LinkTest::kBoundMs;
using LinkTest::OwnerWindow;

// The session side: parses every message, moves the description into its CRecorderInfo
// as it arrives, and remembers which codes came on which link.
class ProtocolSession : public IStreamConsumer
{
public:
    // The source's consumer: each message goes to Callback, told whether it may keep the
    // block (a non-zero result: Callback took it).
    BOOL OnBorrowedPacket(BYTE* pPacket, int nLength, int nKind) override
    {
        // The block stays with the source here: with bMayKeep FALSE, Callback reads the bytes,
        // does not free them and returns 0.
        return Callback(pPacket, nLength, nKind, FALSE, this) != 0;
    }
    // With bMayKeep TRUE, Callback deletes the bytes itself and returns 1. Release then makes the
    // block let go of them, since otherwise they could be freed a second time.
    void OnOwnedPacket(StreamBlock block, int nKind) override
    {
        if (Callback(block.Data(), block.Length(), nKind, TRUE, this) != 0)
            block.Release();
    }
    // Faults are not recorded here; the tests follow the links through the messages posted to the
    // owner window.
    void OnLinkFault(LPCTSTR pszText) override { (void)pszText; }

    // One parsed message: the link it came on and its code. It is added after parsing, so whoever
    // finds it here can also rely on the parsed state.
    struct Arrival
    {
        int nKind;
        DWORD dwCode;
    };

    // The event resets itself and starts unsignalled. Several arrivals may merge into one signal,
    // so WaitFor counts the arrivals again after each wake-up and does not count signals.
    ProtocolSession() : m_hArrived(::CreateEventA(NULL, FALSE, FALSE, NULL))
    {
        // Parser and recorder information are cleared before the session is handed to a source, so
        // nothing can arrive ahead of the reset.
        m_protocol.ResetResponseState();
        m_info.Reset();
    }
    ~ProtocolSession() { ::CloseHandle(m_hArrived); }

    // Runs on the source's threads. A non-zero result means that the bytes have been freed here,
    // and the caller must not touch them again.
    static int Callback(BYTE* pPacket, int nLength, int nKind, BOOL bMayKeep, void* pContext)
    {
        auto* pThis = static_cast<ProtocolSession*>(pContext);
        {
            // Parsing, copying the description and noting the arrival happen under one lock, so
            // the test thread cannot see a message half taken in, and two links cannot use the
            // parser at once.
            std::lock_guard<std::mutex> lock(pThis->m_mutex);
            ParsedMessage message;
            message.pPacket = pPacket;
            message.nPacketLength = nLength;
            pThis->m_protocol.ParseResponse(message);
            // The copy moves the name lists out of the protocol's description, so from then on the
            // names are found in m_info only.
            if (message.dwCode == ControlReplyRecorderInfo)
            {
                // Copied, never taken over as a block of bytes.
                pThis->m_info.CopyDescription(pThis->m_protocol.GetDescription());
            }
            pThis->m_arrivals.push_back({nKind, message.dwCode});
        }
        ::SetEvent(pThis->m_hArrived);
        // Reached after the lock's scope has ended and parsing is done with the bytes, so they can
        // be deleted now.
        if (bMayKeep)
        {
            delete[] pPacket;
            return 1;
        }
        return 0;
    }

    // Waits until count messages of dwCode arrived on the link of nKind; false after the bound.
    bool WaitFor(DWORD dwCode, int nKind, size_t count = 1)
    {
        // Elapsed time is an unsigned difference, which stays right when the tick count wraps:
        // from 0xFFFFFFF0 to 0x10 it gives 0x20, that is 32 ms.
        const DWORD dwStart = ::GetTickCount();
        for (;;)
        {
            // Counting comes before waiting, so a message that arrived before the call is found at
            // once; this lets tests wait for replies in an order of their choosing.
            if (Count(dwCode, nKind) >= count)
                return true;
            const DWORD dwElapsed = ::GetTickCount() - dwStart;
            if (dwElapsed >= kBoundMs)
                return false;
            ::WaitForSingleObject(m_hArrived, kBoundMs - dwElapsed);
        }
    }
    size_t Count(DWORD dwCode, int nKind)
    {
        // The mutex is not recursive, so neither Count nor WaitFor may be called from inside With.
        std::lock_guard<std::mutex> lock(m_mutex);
        size_t count = 0;
        for (const Arrival& arrival : m_arrivals)
            count += arrival.dwCode == dwCode && arrival.nKind == nKind;
        return count;
    }
    // Builds a request under the lock and queues it.
    bool Send(CStreamSource& source, DWORD dwCode, const void* pParams, DWORD dwTag = 0)
    {
        // Held until SendControl returns, because the request lies in the protocol's own buffer
        // and another build would overwrite it.
        std::lock_guard<std::mutex> lock(m_mutex);
        const BYTE* pRequest = NULL;
        int nLength = 0;
        // A request that the protocol refuses is not queued: the result is false without
        // SendControl being called.
        return m_protocol.MakeRequest(dwCode, pParams, &pRequest, &nLength) &&
               source.SendControl(pRequest, nLength, dwTag);
    }
    // Runs check with the parsed state, under the lock.
    template <class Check>
    void With(Check check)
    {
        // The check runs with the lock held, so it must not call Send, Count, WaitFor or With, and
        // the source's callbacks wait until it returns. Values needed for longer are copied out of
        // it.
        std::lock_guard<std::mutex> lock(m_mutex);
        check(m_protocol, m_info);
    }

private:
    HANDLE m_hArrived;
    // Guards the protocol, the recorder information and the arrivals.
    std::mutex m_mutex;
    CYRBProtocol m_protocol;
    CRecorderInfo m_info;
    // Grows for the whole life of the session and is not cleared, so counts cover everything since
    // construction.
    std::vector<Arrival> m_arrivals;
};

std::vector<std::string> Strings(const CStringArray& list)
{
    std::vector<std::string> texts;
    for (INT_PTR i = 0; i < list.GetSize(); ++i)
        texts.push_back(list[i].GetString());
    return texts;
}

class CYRBProtocolLinkTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(InitWinSock()); }

    // The source is stopped and waited for first, so that its threads are done with the session
    // before the members are destroyed; the recorder goes after it, and its count of mismatches is
    // read once nothing runs any more.
    void TearDown() override
    {
        m_source.Stop(TRUE);
        m_source.WaitForStop();
        m_recorder.Stop();
        EXPECT_EQ(m_recorder.DataOpenMismatches(), 0) << "a data link was opened with another word than the recorder's";
    }

    // Starts the recorder, logs on and opens the control link: true when the recorder's
    // information has been parsed.
    bool OpenControlLink(const char* pszAddress, const char* pszScenario)
    {
        // An unknown scenario name gives null and makes the helper return false before anything is
        // started.
        const RecorderSim::SimScenario* pScenario = RecorderSim::FindScenario(pszScenario);
        if (pScenario == nullptr || !m_recorder.Start(pszAddress, *pScenario))
            return false;
        // Kept so that the tests can compare what was parsed with what the simulator was told to
        // send.
        m_profile = pScenario->recorder;
        EXPECT_TRUE(m_source.SetWindow(m_owner.Handle(), 1, 0, 0, 0));
        m_source.SetTextSuppression(&m_dwShowTexts);
        CString strAddress;
        // The steps depend on each other: the logon result has to be message 0 before Start is
        // called, the control link's result is message 1, and only then is the recorder's
        // information awaited. The chain ends at the first step that fails.
        return m_source.Open(pszAddress, "admin", "secret", "", 15, NULL) && m_owner.WaitFor(1) &&
               m_owner.Has(0, WM_CONNECT_RESULT, LINK_LOGON, 0) &&
               m_source.Start(strAddress, &m_session) && m_owner.WaitFor(2) &&
               m_owner.Has(1, WM_CONNECT_RESULT, LINK_CONTROL, 0) &&
               m_session.WaitFor(ControlReplyRecorderInfo, SOURCE_PACKET_CONTROL);
    }

    // Starts the data link with the three values of the recorder information.
    bool OpenDataLink()
    {
        CString strText;
        WORD wValue = 0;
        DWORD dwWord = 0;
        // The values are copied out under the lock and StartData is called after it is released,
        // so callbacks are not held up while the data link opens.
        m_session.With([&](CYRBProtocol& protocol, CRecorderInfo&) {
            strText = protocol.GetDescription().szRecorderText;
            wValue = protocol.GetDescription().wRecorderValue;
            dwWord = protocol.GetDescription().dwRecorderWord;
        });
        // Expects exactly the two messages of OpenControlLink before it, so that the data link's
        // result is the third, at index 2.
        return m_source.StartData(strText, wValue, dwWord) && m_owner.WaitFor(3) &&
               m_owner.Has(2, WM_CONNECT_RESULT, LINK_DATA, 0);
    }

    // Keeps the order of the recorder's log, so tests can address requests on one link by index.
    std::vector<SimRequest> RequestsOn(SimLink link)
    {
        std::vector<SimRequest> found;
        for (const SimRequest& request : m_recorder.Requests())
        {
            if (request.link == link)
                found.push_back(request);
        }
        return found;
    }

    DWORD m_dwShowTexts = 0;
    OwnerWindow m_owner;
    // Declared before the source and therefore destroyed after it, since the source calls into the
    // session.
    ProtocolSession m_session;
    CYRBSource m_source{FALSE};
    RecorderSim::RecorderSimulator m_recorder;
    SimRecorderProfile m_profile;
};

// Each case uses its own session, window, source and recorder in place of the fixture's, so
// arrivals and message indexes start from zero for both scenarios.
TEST_F(CYRBProtocolLinkTest, RecorderInformationComesFirstAndOpensTheDataLink)
{
    const struct
    {
        const char* pszAddress;
        const char* pszScenario;
    } cases[] = {{"127.0.8.1", "recorder"}, {"127.0.8.2", "recorder-wide"}};
    for (const auto& entry : cases)
    {
        SCOPED_TRACE(entry.pszScenario);
        ProtocolSession session;
        OwnerWindow owner;
        CYRBSource source(FALSE);
        RecorderSim::RecorderSimulator recorder;
        const RecorderSim::SimScenario& scenario = *RecorderSim::FindScenario(entry.pszScenario);
        const SimRecorderProfile& profile = scenario.recorder;
        ASSERT_TRUE(recorder.Start(entry.pszAddress, scenario)) << recorder.ErrorText();
        ASSERT_TRUE(source.SetWindow(owner.Handle(), 1, 0, 0, 0));
        ASSERT_TRUE(source.Open(entry.pszAddress, "admin", "secret", "", 15, NULL));
        ASSERT_TRUE(owner.WaitFor(1));
        CString strAddress;
        ASSERT_TRUE(source.Start(strAddress, &session));
        ASSERT_TRUE(session.WaitFor(ControlReplyRecorderInfo, SOURCE_PACKET_CONTROL));

        const int nChannels = int(profile.channels.size());
        // The per-channel details cover at most RECORDER_LISTED_CHANNELS channels, while the
        // channel count and the tables can go beyond that, so the two limits are checked apart.
        const int nListed = std::min(nChannels, RECORDER_LISTED_CHANNELS);
        CString strText;
        WORD wValue = 0;
        DWORD dwWord = 0;
        session.With([&](CYRBProtocol& protocol, CRecorderInfo& info) {
            const RecorderDescription& description = protocol.GetDescription();
            EXPECT_EQ(description.nChannelCount, nChannels);
            EXPECT_STREQ(description.szRecorderText, profile.recorderText.c_str());
            // Bit i of a table's mask is the flag of channel i: a mask of 0x5 gives 1 for channels
            // 0 and 2 and 0 for the rest. Channels past the count have to read 0 whatever the mask
            // holds.
            for (int t = 0; t < RECORDER_CHANNEL_TABLES; ++t)
            {
                for (int i = 0; i < RECORDER_MAX_CHANNELS; ++i)
                    EXPECT_EQ(description.byChannelTables[t][i], i < nChannels ? (profile.tableMasks[t] >> i) & 1 : 0u)
                        << t << " " << i;
            }
            for (int i = 0; i < RECORDER_MAX_CHANNELS; ++i)
            {
                const bool bListed = i < nListed;
                // Null for a channel that is not listed; the conditions below look at bListed
                // before they use it.
                const SimChannel* pChannel = bListed ? &profile.channels[size_t(i)] : nullptr;
                EXPECT_EQ(info.GetChannelWords()[i].dwFirst, bListed ? pChannel->firstWord : 0u) << i;
                EXPECT_EQ(info.GetChannelWords()[i].dwSecond, bListed ? pChannel->secondWord : 0u) << i;
                for (int k = 0; k < RECORDER_CHANNEL_RECORD_BYTES; ++k)
                    EXPECT_EQ(info.GetChannelByte(k, i), bListed ? pChannel->recordBytes[k] : 0) << i;
                // Three ranges are told apart. With 16 channels listed and 20 reported, say,
                // channel 15 has its names, channel 17 an empty list because the copy also covers
                // reported channels, and channel 25 still the list that Reset left.
                if (bListed)
                    EXPECT_EQ(Strings(*info.GetChannelListA(i)), pChannel->names) << i;
                else if (i < nChannels)
                    EXPECT_EQ(info.GetChannelListA(i)->GetSize(), 0) << i; // copied from an empty list
                else
                    EXPECT_EQ(info.GetChannelListA(i)->GetSize(), CRecorderInfo::kListAResetSize) << i;
                // The description's lists were handed over.
                EXPECT_EQ(description.nameLists[i].names.GetSize(), 0) << i;
            }
            EXPECT_TRUE(info.HasChannelWords());
            // Taken out for StartData, which is called after the lock has been released.
            strText = description.szRecorderText;
            wValue = description.wRecorderValue;
            dwWord = description.dwRecorderWord;
        });
        EXPECT_EQ(wValue, profile.recorderValue);
        EXPECT_EQ(dwWord, profile.recorderWord);

        // The recorder word is the data-open argument.
        ASSERT_TRUE(source.StartData(strText, wValue, dwWord));
        ASSERT_TRUE(owner.WaitFor(3));
        EXPECT_TRUE(owner.Has(2, WM_CONNECT_RESULT, LINK_DATA, 0));
        // The log is searched only after three requests are in it, so that the data link's open is
        // not missed.
        ASSERT_TRUE(recorder.WaitForRequests(3, kBoundMs));
        // Without this flag the loop would pass silently if no request had come on the data link.
        bool bFound = false;
        for (const SimRequest& request : recorder.Requests())
        {
            if (request.link == SimLink::Data)
            {
                bFound = true;
                // The word 0x00C0FFEE with its highest byte first; the same bytes are expected in
                // both scenarios.
                EXPECT_EQ(request.payload, (std::vector<std::uint8_t>{0x00, 0xC0, 0xFF, 0xEE}));
            }
        }
        EXPECT_TRUE(bFound);
        // The source ends before the recorder, and waiting for it keeps its threads from calling
        // into the session when the locals are destroyed.
        source.Stop(FALSE);
        source.WaitForStop();
        recorder.Stop();
        EXPECT_EQ(recorder.DataOpenMismatches(), 0);
    }
}

TEST_F(CYRBProtocolLinkTest, EveryNotificationCodeArrivesOnTheDataLink)
{
    ASSERT_TRUE(OpenControlLink("127.0.8.3", "recorder"));
    ASSERT_TRUE(OpenDataLink());
    for (const SimNotification& note : m_profile.notifications)
    {
        // Waiting for all the codes first means that the parsed state compared below is complete.
        EXPECT_TRUE(m_session.WaitFor(note.code, SOURCE_PACKET_DATA)) << std::hex << note.code;
        EXPECT_EQ(m_session.Count(note.code, SOURCE_PACKET_CONTROL), 0u) << std::hex << note.code;
    }
    // Guards the loop above, which would prove nothing over an empty or shortened list of
    // notifications.
    ASSERT_EQ(m_profile.notifications.size(), 14u);

    // A missing code is reported as a failure and answered with a default notification, so the
    // remaining comparisons can still run.
    auto find = [this](DWORD dwCode) {
        for (const SimNotification& note : m_profile.notifications)
        {
            if (note.code == dwCode)
                return note;
        }
        ADD_FAILURE() << "no notification " << std::hex << dwCode;
        return SimNotification();
    };
    // Packs flag bytes into a mask for comparison with the profile: the bytes 1, 0, 1 give 5. Any
    // non-zero byte counts as set, and nCount may not exceed the 32 bits of the mask.
    auto flags = [](const BYTE* pFlags, int nCount) {
        DWORD dwMask = 0;
        for (int i = 0; i < nCount; ++i)
            dwMask |= DWORD(pFlags[i] != 0) << i;
        return dwMask;
    };
    m_session.With([&](CYRBProtocol& protocol, CRecorderInfo&) {
        const SimNotification alarmA = find(NotifyAlarmA);
        EXPECT_EQ(protocol.GetAlarmA().dwFirstWord, alarmA.firstWord);
        EXPECT_EQ(protocol.GetAlarmA().byValue, alarmA.value);
        EXPECT_EQ(flags(protocol.GetAlarmA().byChannelFlags, 16), alarmA.masks[0]);
        EXPECT_EQ(protocol.GetAlarmA().dwSecondWord, alarmA.secondWord);
        const SimNotification alarmB = find(NotifyAlarmB);
        // Alarm B is compared over 32 channels, alarm A over 16.
        EXPECT_EQ(flags(protocol.GetAlarmB().byChannelFlags, 32), alarmB.masks[0]);
        EXPECT_EQ(protocol.GetAlarmB().dwSecondWord, alarmB.secondWord);
        EXPECT_STREQ(protocol.GetAlarmB().szText, alarmB.text.c_str());
        const SimNotification connection = find(NotifyCameraConnection);
        EXPECT_EQ(protocol.GetCameraConnection(), connection.firstWord);
        // The connection flags go into table 4 of the recorder's description, so a notification
        // changes what the description says after it was first received.
        EXPECT_EQ(flags(protocol.GetDescription().byChannelTables[4], 16), connection.masks[0]);
        const SimNotification watch = find(NotifyWatchMode);
        EXPECT_EQ(protocol.GetWatchMode().dwWord, watch.firstWord);
        // The three watch masks go to tables 1 to 3 of the description, not to the watch mode's
        // own state: mask 0 is found in table 1.
        for (int t = 0; t < 3; ++t)
            EXPECT_EQ(flags(protocol.GetDescription().byChannelTables[1 + t], 16), watch.masks[t]) << t;
        const SimNotification state = find(NotifyChannelState);
        EXPECT_EQ(protocol.GetChannelState().dwWord, state.firstWord);
        EXPECT_EQ(flags(protocol.GetChannelState().byChannelFlags, 16), state.masks[0]);
        EXPECT_EQ(protocol.GetVideoLoss().dwWord, find(NotifyVideoLoss).firstWord);
        EXPECT_EQ(protocol.GetVideoLoss().byValue, find(NotifyVideoLoss).value);
        EXPECT_EQ(protocol.GetReconnectWord(), find(NotifyReconnect).firstWord);
        EXPECT_STREQ(protocol.GetNoticeText().GetString(), "Reboot (Server)9");
        // Started, then stopped: the later one stands.
        EXPECT_EQ(protocol.GetRecordingNotice(), find(NotifyRecordingStopped).firstWord);
        const SimNotification status = find(NotifyRecordStatus);
        // The titles share one store with the reply to the recorder-ready request, which the next
        // test reads in the same place, so the message parsed last decides what is there.
        EXPECT_EQ(Strings(protocol.GetChannelTitles().titles), status.texts);
        const SimNotification connection2 = find(NotifyCameraConnection2);
        // This notification's two bytes land in device bytes 2 and 3; the reply to the first
        // device request fills all four.
        EXPECT_EQ(protocol.GetDeviceBytes()[2], connection2.bytes[0]);
        EXPECT_EQ(protocol.GetDeviceBytes()[3], connection2.bytes[1]);
        const SimNotification listA = find(NotifyChannelListA);
        EXPECT_EQ(protocol.GetChannelListA().dwWord, listA.firstWord);
        EXPECT_EQ(protocol.GetChannelListA().byValue, listA.value);
        EXPECT_EQ(Strings(protocol.GetChannelListA().names), listA.texts);
        const SimNotification listB = find(NotifyChannelListB);
        EXPECT_EQ(protocol.GetChannelListB().byValue, listB.value);
        EXPECT_EQ(Strings(protocol.GetChannelListB().names), listB.texts);
        const SimNotification update = find(NotifyChannelUpdate);
        EXPECT_EQ(std::memcmp(protocol.GetUpdateBytes(), update.bytes, 4), 0);
    });
}

TEST_F(CYRBProtocolLinkTest, CameraSetUpDeviceStatesTitlesAndFilesAreAnswered)
{
    ASSERT_TRUE(OpenControlLink("127.0.8.4", "recorder"));
    // Sent without a block, so a bare 12-byte header goes out; the same holds for the next two
    // requests.
    ASSERT_TRUE(m_session.Send(m_source, ControlRequestRecorderReady, NULL));
    ASSERT_TRUE(m_session.Send(m_source, ControlRequestCameraSetup, NULL));
    ASSERT_TRUE(m_session.Send(m_source, ControlRequestDevice1, NULL));
    FileListParams files = {};
    std::strcpy(files.szFolder, "VOD");
    files.byChannel = 2;
    files.dwDate = 20240601;
    ASSERT_TRUE(m_session.Send(m_source, ControlRequestFileList, &files));
    // Passed by address in host order; the payload checked at the end shows it with the highest
    // byte first.
    const DWORD dwPosition = 123456;
    ASSERT_TRUE(m_session.Send(m_source, ControlRequestSeek, &dwPosition));
    // The replies may be awaited in any order, because the session remembers each arrival.
    for (DWORD dwCode : {ControlReplyRecorderReady, ControlReplyCameraSetup, ControlReplyDevice1, ControlReplyFileList,
                         ControlReplySeek})
        ASSERT_TRUE(m_session.WaitFor(dwCode, SOURCE_PACKET_CONTROL)) << std::hex << dwCode;

    m_session.With([&](CYRBProtocol& protocol, CRecorderInfo& info) {
        std::vector<std::string> titles;
        for (const SimChannel& channel : m_profile.channels)
            titles.push_back(channel.title);
        EXPECT_EQ(Strings(protocol.GetChannelTitles().titles), titles);

        // The session hands each channel's set-up list to the recorder information.
        CameraSetupState& setup = protocol.GetCameraSetup();
        // Keeps the loop from indexing past the profile's channels. A failed assertion leaves only
        // this lambda, and the test goes on after With.
        ASSERT_EQ(setup.byChannelCount, m_profile.channels.size());
        for (int i = 0; i < setup.byChannelCount; ++i)
        {
            const SimChannel& channel = m_profile.channels[size_t(i)];
            // The flags are bits 0, 1, 3 and 4 of the set-up byte, with bit 2 left out: 0x19 has
            // bits 0, 3 and 4 set and gives 1, 0, 1, 1.
            const BYTE byExpected[4] = {BYTE(channel.setupByte & 1), BYTE((channel.setupByte >> 1) & 1),
                                        BYTE((channel.setupByte >> 3) & 1), BYTE((channel.setupByte >> 4) & 1)};
            EXPECT_EQ(std::memcmp(setup.byFlags[i], byExpected, 4), 0) << i;
            // Empties the protocol's list for this channel, so the names are read back from info
            // and no longer from setup.
            info.SetChannelListB(i, setup.channels[i].names);
            EXPECT_EQ(Strings(*info.GetChannelListB(i)), channel.presets) << i;
        }
        EXPECT_EQ(std::memcmp(protocol.GetDeviceBytes(), m_profile.deviceStates, 4), 0);
        // Asserted before the loop, which would otherwise read entries that the reply did not
        // bring.
        ASSERT_EQ(size_t(protocol.GetFileCount()), m_profile.files.size());
        for (size_t i = 0; i < m_profile.files.size(); ++i)
        {
            const FileListEntry& entry = protocol.GetFileList()[i];
            EXPECT_EQ(entry.dwDate, m_profile.files[i].date);
            EXPECT_EQ(entry.dwStartTime, m_profile.files[i].startTime);
            EXPECT_EQ(entry.bySecond, m_profile.files[i].secondByte);
            EXPECT_EQ(entry.dwSize, m_profile.files[i].size);
        }
        EXPECT_EQ(protocol.GetSeekPosition(), dwPosition);
        // Seek was sent last. The data link is not opened in this test, so no notification
        // arriving on it can replace the last code.
        EXPECT_EQ(protocol.GetLastResponseCode(), ControlReplySeek);
    });

    // The requests went out as built.
    const std::vector<SimRequest> control = RequestsOn(SimLink::Control);
    // The control link's own open request and the five sent above, which puts the file list at
    // index 4 and the seek at index 5.
    ASSERT_EQ(control.size(), 6u);
    EXPECT_EQ(control[4].code, ControlRequestFileList);
    // The folder's length with its NUL is 4, then come "VOD" and the NUL, channel 2, and the date
    // 20240601, which is 0x0134D8D9.
    EXPECT_EQ(control[4].payload, (std::vector<std::uint8_t>{0, 4, 'V', 'O', 'D', 0, 2, 0x01, 0x34, 0xD8, 0xD9}));
    // 123456 is 0x0001E240.
    EXPECT_EQ(control[5].payload, (std::vector<std::uint8_t>{0, 1, 0xE2, 0x40}));
}

// A refusal is reported to the owner window for each command and does not end the link, so later
// requests still get their answers.
TEST_F(CYRBProtocolLinkTest, RefusedCommandsPostCommandErrorsAndKeepTheLink)
{
    ASSERT_TRUE(OpenControlLink("127.0.8.5", "recorder-refusals"));
    const BYTE twoBytes[2] = {0, 1};
    // Serves both a request of four bytes and camera 7, which takes only the first three.
    const BYTE fourBytes[4] = {0, 1, 2, 3};
    const CameraValueParams camera5 = {0, 1, 2};
    // The head's count of 2 matches the two data bytes behind it; a larger one would make the
    // builder read past them.
    const struct
    {
        CameraValueParams head;
        BYTE data[2];
    } camera6 = {{0, 1, 2}, {'a', 'b'}};
    const struct
    {
        DWORD dwCode;
        const void* pParams;
    } commands[] = {{ControlRequestCamera1, twoBytes},     {ControlRequestCamera2, fourBytes},
                    {ControlRequestCamera5, &camera5},     {ControlRequestCamera6, &camera6},
                    {ControlRequestCamera7, fourBytes},    {ControlRequestDevice3, twoBytes},
                    {ControlRequestAuxOutput, twoBytes},   {ControlRequestAuxOutput2, twoBytes}};
    for (const auto& command : commands)
        ASSERT_TRUE(m_session.Send(m_source, command.dwCode, command.pParams));
    const size_t nCommands = sizeof commands / sizeof commands[0];
    // Two messages are there from opening the links, so the eight refusals take indexes 2 to 9 and
    // ten messages are awaited.
    ASSERT_TRUE(m_owner.WaitFor(2 + nCommands));
    // Each refusal has to appear as a message of its own, with none merged or dropped although the
    // commands were queued back to back.
    for (size_t i = 0; i < nCommands; ++i)
        EXPECT_TRUE(m_owner.Has(2 + i, WM_COMMAND_ERROR, 1, 1)) << i;
    EXPECT_STREQ(m_source.GetLastErrorText().GetString(), "You don't have a power to manage camera");

    // The link stays: the next request is answered.
    ASSERT_TRUE(m_session.Send(m_source, ControlRequestDevice1, NULL));
    ASSERT_TRUE(m_session.WaitFor(ControlReplyDevice1, SOURCE_PACKET_CONTROL));
    // Still ten messages: the answered request posted nothing to the window, and no loss of the
    // link was reported.
    EXPECT_EQ(m_owner.Messages().size(), 2 + nCommands);
}
} // namespace
