// A client site end to end with the real pane, source, front end, decoder and audio player:
// a live stream with its sound and time caption, a recording played back from the
// simulator (open, seek, play and scan requests as the recorder reads them, single steps),
// and a stream file recorded from the simulator played from disk.
#include "SiteEndToEnd.h"

#include "CAudioPlay.h"
#include "ChildProcess.h"
#include "ControlCodes.h"
#include "RecordedClip.h"
#include "Screenshot.h"
#include "SiteFakes.h"

#include <regex>

namespace {

using SiteEndToEnd::Big32;
using SiteEndToEnd::Bytes;
using SiteEndToEnd::PayloadsOf;
using SiteEndToEnd::StatusTrail;

const DWORD kStreamBoundMs = 60000;

// Registers the audio codec stand-in beside this program for the test's life, as an
// installer would.
class RegisteredAudioCodec
{
public:
    RegisteredAudioCodec() : m_bRegistered(Regsvr32("/s") == 0) {}
    ~RegisteredAudioCodec()
    {
        if (m_bRegistered)
            Regsvr32("/s /u");
    }
    bool IsRegistered() const { return m_bRegistered; }

private:
    static DWORD Regsvr32(const char* pszOptions)
    {
        return TestSupport::RunAndWait(std::string("regsvr32.exe ") + pszOptions + " \"" +
                                       TestSupport::BesideThisProgram("AudioCodec.dll") + "\"");
    }
    bool m_bRegistered;
};

class ClientSiteStreamsTest : public SiteEndToEnd::SiteTest
{
protected:
    SessionTest::ScriptedPrompts m_prompts;
};

TEST_F(ClientSiteStreamsTest, ALiveStreamPlaysItsSoundAndShowsTheRecordersTime)
{
    RegisteredAudioCodec codec;
    ASSERT_TRUE(codec.IsRegistered());
    ASSERT_NO_FATAL_FAILURE(StartRecorder("127.0.24.10", "live", "Ostrevane/DEMUX/live-320x240.m1v", 0));
    ASSERT_NO_FATAL_FAILURE(CreateSite(&m_prompts));
    ASSERT_TRUE(Site().OpenSession(Record(SESSION_LIVE, "127.0.24.10", 1), "", FALSE, 0, 0, OPEN_KIND_PLAIN));

    StatusTrail trail(Pane());
    ASSERT_TRUE(PaneTest::PumpUntil([&] {
        trail.Note();
        return Pane().GetFrameNumber() > 10;
    }, kStreamBoundMs)) << trail.Text();
    EXPECT_TRUE(trail.FollowsSteps({"Connecting to Server...", "Connected to Server", "Buffering ...", "Live"}))
        << trail.Text();
    EXPECT_EQ(trail.Seen().back(), "Live");
    EXPECT_TRUE(ShowsAPicture(kStreamBoundMs));

    // The recorder's clock (13:45:30 at the stream's start) plus the units' times, live
    // without the date.
    const std::regex liveTime(R"(01: 45: 3\d PM)");
    EXPECT_TRUE(PaneTest::PumpUntil([&] { return std::regex_match(ShownTime(), liveTime); }, kStreamBoundMs))
        << "\"" << ShownTime() << "\"";

    // The sound: the player decodes the stream's audio and its renderer writes it into the
    // sound buffer again and again.
    CAudioPlay* pAudio = Site().GetAudioPlayer();
    ASSERT_NE(pAudio, nullptr);
    int nMoves = 0;
    DWORD dwLast = pAudio->GetRender().GetWritePosition();
    EXPECT_TRUE(PaneTest::PumpUntil([&] {
        const DWORD dwNow = pAudio->GetRender().GetWritePosition();
        if (dwNow != dwLast)
            ++nMoves;
        dwLast = dwNow;
        return nMoves >= 3;
    }, kStreamBoundMs)) << nMoves << " moves; boxes " << m_boxes.Boxes().size();
    EXPECT_TRUE(pAudio->GetDecoder() != nullptr);
    TestSupport::SaveScreenshot(Site().Display().VideoWnd()->m_hWnd, "ClientSiteLiveWithSound");

    Site().StopSession(TRUE, TRUE, TRUE);
    EXPECT_FALSE(Site().Session().HasSource());
}

TEST_F(ClientSiteStreamsTest, PlaybackRequestsAreByteExactAndAStepShowsOnePicture)
{
    ASSERT_NO_FATAL_FAILURE(StartRecorder("127.0.24.11", "playback", "Ostrevane/DEMUX/live-320x240.m1v", 0));
    ASSERT_NO_FATAL_FAILURE(CreateSite(&m_prompts));
    SessionRecord record = Record(SESSION_PLAYBACK, "127.0.24.11", 2);
    record.startTime.wYear = 2024;
    record.startTime.wMonth = 5;
    record.startTime.wDay = 17;
    record.startTime.wHour = 13;
    record.startTime.wMinute = 45;
    record.startTime.wSecond = 30;
    record.startTime.wMilliseconds = 3;  // the playback option
    ASSERT_TRUE(Site().OpenSession(record, "", FALSE, 0, 0, OPEN_KIND_PLAIN));

    StatusTrail trail(Pane());
    ASSERT_TRUE(PaneTest::PumpUntil([&] {
        trail.Note();
        return Pane().GetFrameNumber() > 10 && Status() == "Playback";
    }, kStreamBoundMs)) << trail.Text() << ", frames " << Pane().GetFrameNumber() << ", units sent "
                        << m_recorder.Streamer().UnitsSent() << ", decode state " << Pane().GetDecodeState()
                        << ", requests " << SiteEndToEnd::RequestCodes(m_recorder);

    // The open request: the name with its length, the date and time, the option, the
    // channel index and 1; then one start.
    const std::vector<Bytes> opens = PayloadsOf(m_recorder, ControlRequestOpenPlayback);
    ASSERT_EQ(opens.size(), 1u);
    const Bytes name = {0, 9, 'S', 'i', 'm', 'u', 'l', 'a', 't', 'e', 'd'};
    EXPECT_EQ(opens[0], SiteEndToEnd::Joined({name, Big32(20240517), Big32(134530), {3, 1, 1}}));
    EXPECT_EQ(PayloadsOf(m_recorder, ControlRequestStart).size(), 1u);
    EXPECT_TRUE(PayloadsOf(m_recorder, ControlRequestOpenLive).empty());

    // Outside live the time caption carries the date and the header's second text.
    const std::regex playbackTime(R"(2024 / 05 / 17 01: 45: 3\d PM \(\))");
    EXPECT_TRUE(PaneTest::PumpUntil([&] { return std::regex_match(ShownTime(), playbackTime); }, kStreamBoundMs))
        << "\"" << ShownTime() << "\"";

    // A seek 20 s ahead: the request carries the target, the recorder moves on and the
    // site shows pictures from there.
    const DWORD dwBefore = Site().Commands().GetPosition();
    EXPECT_GT(dwBefore, 0u);
    const DWORD dwTarget = dwBefore + 20000;
    ASSERT_EQ(Site().Commands().SendCommand(12, INT_PTR(dwTarget)), 1);
    ASSERT_TRUE(PaneTest::PumpUntil([&] { return !PayloadsOf(m_recorder, ControlRequestSeek).empty(); }, 10000));
    EXPECT_EQ(PayloadsOf(m_recorder, ControlRequestSeek), std::vector<Bytes>{Big32(dwTarget)});
    ASSERT_TRUE(PaneTest::PumpUntil([&] { return !Site().Session().IsSeeking() && Status() == "Playback"; }, kStreamBoundMs))
        << Status();
    EXPECT_EQ(m_recorder.Streamer().SeeksDone(), 1u);
    EXPECT_GE(Site().Commands().GetPosition() + 999, dwTarget);
    // A seek to within 1000 of where it stands is no seek.
    ASSERT_EQ(Site().Commands().SendCommand(12, INT_PTR(Site().Commands().GetPosition() + 500)), 1);
    EXPECT_EQ(PayloadsOf(m_recorder, ControlRequestSeek).size(), 1u);

    // Play and scan carry the position the site stood at and the direction flag.
    struct
    {
        int nId;
        DWORD dwCode;
        BYTE byFlag;
    } const moves[] = {{15, ControlRequestVodScan, 1}, {16, ControlRequestVodScan, 0}, {13, ControlRequestVodPlay, 1}};
    for (const auto& move : moves)
    {
        SCOPED_TRACE(move.nId);
        ASSERT_TRUE(PaneTest::PumpUntil([&] { return !Site().Session().IsSeeking(); }, kStreamBoundMs));
        const size_t nBefore = PayloadsOf(m_recorder, move.dwCode).size();
        const DWORD dwFrom = Site().Commands().GetPosition();
        ASSERT_EQ(Site().Commands().SendCommand(move.nId, 0), 1);
        const DWORD dwTo = Site().Commands().GetPosition();
        ASSERT_TRUE(PaneTest::PumpUntil([&] { return PayloadsOf(m_recorder, move.dwCode).size() == nBefore + 1; },
                                        10000));
        const Bytes payload = PayloadsOf(m_recorder, move.dwCode).back();
        ASSERT_EQ(payload.size(), 5u);
        const DWORD dwSent = (DWORD(payload[0]) << 24) | (DWORD(payload[1]) << 16) | (DWORD(payload[2]) << 8) | payload[3];
        EXPECT_GE(dwSent, dwFrom);
        EXPECT_LE(dwSent, dwTo);
        EXPECT_EQ(payload[4], move.byFlag);
        EXPECT_EQ(Site().Commands().GetPumpMode(), DWORD(move.nId));
    }
    ASSERT_TRUE(PaneTest::PumpUntil([&] { return !Site().Session().IsSeeking() && Status() == "Playback"; }, kStreamBoundMs))
        << Status();

    // Single steps: the first holds the pane, each one after it shows one more picture.
    ASSERT_EQ(Site().Commands().SendCommand(17, 0), 1);
    EXPECT_EQ(Status(), "Pause");
    EXPECT_EQ(Site().Commands().GetPumpMode(), DWORD(PUMP_STEPPED));
    ASSERT_TRUE(PaneTest::PumpUntil([&] { return Pane().IsPaused() != FALSE; }, kStreamBoundMs));
    int nFrames = Pane().GetFrameNumber();
    for (int nStep = 0; nStep < 3; ++nStep)
    {
        SCOPED_TRACE(nStep);
        ASSERT_EQ(Site().Commands().SendCommand(17, 0), 1);
        ASSERT_TRUE(PaneTest::PumpUntil([&] { return Pane().GetFrameNumber() > nFrames; }, kStreamBoundMs));
        // The first step after the hold may still show a picture decoded before it.
        if (nStep > 0)
        {
            EXPECT_EQ(Pane().GetFrameNumber(), nFrames + 1);
        }
        nFrames = Pane().GetFrameNumber();
    }
    TestSupport::SaveScreenshot(Site().Display().VideoWnd()->m_hWnd, "ClientSitePlaybackStepped");

    Site().StopSession(TRUE, TRUE, TRUE);
    EXPECT_FALSE(Site().Session().HasSource());
}

TEST_F(ClientSiteStreamsTest, AFileRecordedFromTheSimulatorPlaysAndStoppingSaysPlayStopped)
{
    char szTemp[MAX_PATH];
    ::GetTempPathA(MAX_PATH, szTemp);
    const std::string folder = std::string(szTemp) + "ostr-site-file-" + std::to_string(::GetCurrentProcessId());
    TestSupport::RecordedClipOptions options;
    options.pszAddress = "127.0.24.12";
    std::wstring path;
    std::string error;
    ASSERT_TRUE(TestSupport::RecordSimulatorClip(std::wstring(folder.begin(), folder.end()), options, path, nullptr,
                                                 &error))
        << error;
    const std::string narrowPath(path.begin(), path.end());

    ASSERT_NO_FATAL_FAILURE(CreateSite(&m_prompts));
    ASSERT_TRUE(Site().OpenSession(Record(SESSION_LOCAL_FILE, narrowPath.c_str(), 1), "", FALSE, 0, 0,
                                   OPEN_KIND_PLAIN));
    StatusTrail trail(Pane());
    ASSERT_TRUE(PaneTest::PumpUntil([&] {
        trail.Note();
        return Pane().GetFrameNumber() > 5 && Status() == "Playback";
    }, kStreamBoundMs)) << trail.Text() << ", frames " << Pane().GetFrameNumber();
    EXPECT_TRUE(ShowsAPicture(kStreamBoundMs));
    const std::regex fileTime(R"(2024 / 05 / 17 01: 45: 3\d PM \(.*\))");
    EXPECT_TRUE(PaneTest::PumpUntil([&] { return std::regex_match(ShownTime(), fileTime); }, kStreamBoundMs))
        << "\"" << ShownTime() << "\"";
    TestSupport::SaveScreenshot(Site().Display().VideoWnd()->m_hWnd, "ClientSiteRecordedFile");
    // The position slider's end: the recording's length, known while the file is open.
    EXPECT_GT(Site().Session().GetStreamLength(), 0u);

    Site().StopSession(FALSE, FALSE, FALSE);
    EXPECT_EQ(Status(), "Play Stopped");
    EXPECT_FALSE(Site().Session().HasSource());
    EXPECT_EQ(Site().Session().GetStreamLength(), 0u) << "no file open";

    // The file, its day and site folders and the folder itself.
    std::wstring remove = path;
    ::DeleteFileW(remove.c_str());
    for (int nLevel = 0; nLevel < 3; ++nLevel)
    {
        remove.resize(remove.find_last_of(L'\\'));
        ::RemoveDirectoryW(remove.c_str());
    }
}

}  // namespace
