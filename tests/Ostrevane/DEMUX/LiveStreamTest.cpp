// A live stream from the recorder simulator through the network source and the stream front
// end into the frame queue, as a site receives it: the open-live reply's header block from
// the control link (bytes that stay the source's), the stream records from the data link
// (blocks handed over), the start request once no password is needed or it was given.

#include "CEncryption.h"
#include "CFrameQueue.h"
#include "CStreamFileWriter.h"
#include "CYRBFileSource.h"
#include "CYRBDemux.h"
#include "CYRBProtocol.h"
#include "CYRBSource.h"
#include "LinkOwnerWindow.h"
#include "MessagePump.h"
#include "RecorderSimulator.h"
#include "TestData.h"
#include "WinSockSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <mutex>
#include <string>
#include <vector>

namespace
{
const DWORD kBoundMs = 10000;
using LinkTest::OwnerWindow;
const DWORD kStreamDataCode = 0x20102;
const DWORD kStreamRestartCode = 0x20101;
const DWORD kOpenLiveReply = 0xA0020001;

DWORD Big32(const BYTE* p)
{
    return (DWORD(p[0]) << 24) | (DWORD(p[1]) << 16) | (DWORD(p[2]) << 8) | p[3];
}

std::vector<BYTE> Request(DWORD dwCode, std::vector<BYTE> payload = {})
{
    std::vector<BYTE> message(12);
    const DWORD words[3] = {dwCode, 0, DWORD(payload.size())};
    for (int w = 0; w < 3; ++w)
    {
        for (int i = 0; i < 4; ++i)
            message[w * 4 + i] = BYTE(words[w] >> (24 - 8 * i));
    }
    message.insert(message.end(), payload.begin(), payload.end());
    return message;
}

// A player that counts the units it is handed on the delivering thread.
class CountingPlayer : public IDemuxAudioPlayer
{
public:
    CountingPlayer() : m_hChanged(::CreateEventA(NULL, FALSE, FALSE, NULL)) {}
    ~CountingPlayer() { ::CloseHandle(m_hChanged); }

    BOOL IsInitialisedWith(const BYTE* pClassId) const override
    {
        return m_bInitialised && std::memcmp(pClassId, m_classId, 16) == 0;
    }
    BOOL IsInitialised() const override { return m_bInitialised; }
    BOOL Init(const BYTE* pClassId, UINT nSampleRate, UINT nChannels) override
    {
        std::memcpy(m_classId, pClassId, 16);
        m_nSampleRate = nSampleRate;
        m_nChannels = nChannels;
        m_bInitialised = TRUE;
        return TRUE;
    }
    void Close() override { m_bInitialised = FALSE; }
    BOOL PlayPacket(BYTE* pBlock, const BYTE*, DWORD nLength, DWORD dwTimeStampMs) override
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_times.push_back(dwTimeStampMs);
            m_lengths.push_back(nLength);
        }
        delete[] pBlock;
        ::SetEvent(m_hChanged);
        return TRUE;
    }

    bool WaitForUnits(size_t nCount)
    {
        const DWORD dwStart = ::GetTickCount();
        for (;;)
        {
            if (Times().size() >= nCount)
                return true;
            const DWORD dwElapsed = ::GetTickCount() - dwStart;
            if (dwElapsed >= kBoundMs)
                return false;
            ::WaitForSingleObject(m_hChanged, kBoundMs - dwElapsed);
        }
    }
    std::vector<DWORD> Times()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_times;
    }
    std::vector<UINT> Lengths()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_lengths;
    }

    BOOL m_bInitialised = FALSE;
    BYTE m_classId[16] = {};
    UINT m_nSampleRate = 0;
    UINT m_nChannels = 0;

private:
    HANDLE m_hChanged;
    std::mutex m_mutex;
    std::vector<DWORD> m_times;
    std::vector<UINT> m_lengths;
};

// What a site does with the source's messages, reduced to the stream.
class StreamConsumer
{
public:
    StreamConsumer()
        : m_hHeader(::CreateEventA(NULL, TRUE, FALSE, NULL)), m_hDescription(::CreateEventA(NULL, TRUE, FALSE, NULL))
    {
        m_protocol.ResetResponseState();
    }
    ~StreamConsumer()
    {
        ::CloseHandle(m_hHeader);
        ::CloseHandle(m_hDescription);
    }

    static int Callback(BYTE* pPacket, int nLength, int nKind, BOOL bMayKeep, void* pContext)
    {
        StreamConsumer* pThis = static_cast<StreamConsumer*>(pContext);
        const DWORD dwCode = nLength >= 12 ? Big32(pPacket) : 0;
        if (nKind == SOURCE_PACKET_CONTROL)
        {
            // The control link's bytes stay the source's: no block.
            if (dwCode == ControlReplyRecorderInfo)
            {
                // The recorder's description, parsed as the site does; its values open the
                // data link.
                ParsedMessage message;
                message.pPacket = pPacket;
                message.nPacketLength = nLength;
                pThis->m_protocol.ParseResponse(message);
                ::SetEvent(pThis->m_hDescription);
            }
            if (dwCode == kOpenLiveReply)
            {
                pThis->Note(pThis->m_demux.ProcessPacket(pPacket + 12, UINT(nLength - 12), nullptr, nullptr));
                ::SetEvent(pThis->m_hHeader);
            }
            return 0;
        }
        if ((dwCode == kStreamDataCode || dwCode == kStreamRestartCode) && nLength >= 13)
        {
            int nDelivered = 0;
            // A block that stays the source's (side buffer) is handed over as no block: the
            // front end copies what it queues.
            pThis->Note(pThis->m_demux.ProcessPacket(pPacket + 13, UINT(nLength - 13), bMayKeep ? pPacket : nullptr,
                                                     &nDelivered));
            if (nDelivered)
                pThis->m_queue.FrameAvailable().SetEvent();
            return 1;
        }
        if (bMayKeep)
            delete[] pPacket;
        return 1;
    }

    bool WaitForHeader() { return ::WaitForSingleObject(m_hHeader, kBoundMs) == WAIT_OBJECT_0; }
    // The recorder's description, once its reply was parsed (read after WaitForDescription).
    bool WaitForDescription() { return ::WaitForSingleObject(m_hDescription, kBoundMs) == WAIT_OBJECT_0; }
    const RecorderDescription& Description() const { return m_protocol.GetDescription(); }
    // Takes every whole unit the queue holds now, without waiting.
    void DrainUnits(std::vector<std::vector<BYTE>>& units, std::vector<DWORD>& tags)
    {
        DrainQueue(m_queue, units, tags);
    }
    static void DrainQueue(CFrameQueue& queue, std::vector<std::vector<BYTE>>& units, std::vector<DWORD>& tags)
    {
        std::vector<BYTE> unit;
        std::vector<BYTE> buffer(4096);
        CFrameQueue::ReadResult read;
        while (queue.Take(buffer.data(), UINT(buffer.size()), read))
        {
            if (read.bNewRecord)
                tags.push_back(read.dwTag);
            unit.insert(unit.end(), buffer.begin(), buffer.begin() + read.nCopied);
            if (read.bEndOfFrame)
            {
                units.push_back(unit);
                unit.clear();
            }
        }
    }
    // Takes units as the decode thread does until nCount arrived; false after the bound.
    bool TakeUnits(size_t nCount, std::vector<std::vector<BYTE>>& units, std::vector<DWORD>& tags,
                   std::vector<DWORD>& keys)
    {
        std::vector<BYTE> unit;
        std::vector<BYTE> buffer(4096);
        const DWORD dwStart = ::GetTickCount();
        while (units.size() < nCount)
        {
            CFrameQueue::ReadResult read;
            if (!m_queue.Take(buffer.data(), UINT(buffer.size()), read))
            {
                const DWORD dwElapsed = ::GetTickCount() - dwStart;
                if (dwElapsed >= kBoundMs)
                    return false;
                ::WaitForSingleObject(m_queue.FrameAvailable(), kBoundMs - dwElapsed);
                continue;
            }
            if (read.bNewRecord)
            {
                tags.push_back(read.dwTag);
                keys.push_back(read.dwKeyUnit);
            }
            unit.insert(unit.end(), buffer.begin(), buffer.begin() + read.nCopied);
            if (read.bEndOfFrame)
            {
                units.push_back(unit);
                unit.clear();
            }
        }
        return true;
    }
    std::vector<int> Results()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_results;
    }

    CFrameQueue m_queue;
    CountingPlayer m_player;
    CYRBDemux m_demux;
    DWORD m_dwVideoClock = 0;
    DWORD m_dwAudioClock = 0;

private:
    void Note(int nResult)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_results.push_back(nResult);
    }

    HANDLE m_hHeader;
    HANDLE m_hDescription;
    CYRBProtocol m_protocol;
    std::mutex m_mutex;
    std::vector<int> m_results;
};

// True when the unit's picture is an intra picture (picture coding type 1).
bool IsIntraPicture(const std::vector<BYTE>& unit)
{
    for (size_t i = 0; i + 5 < unit.size(); ++i)
    {
        if (unit[i] == 0 && unit[i + 1] == 0 && unit[i + 2] == 1 && unit[i + 3] == 0)
            return ((unit[i + 5] >> 3) & 7) == 1;
    }
    return false;
}

std::vector<BYTE> ReadFixture(const std::string& relative)
{
    std::ifstream in(TestSupport::DataPath(relative), std::ios::binary);
    return std::vector<BYTE>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Logs on, opens the three links and asks for the camera's live stream; returns when its
// header block went through the site's stream front end.
void OpenLive(CYRBSource& source, OwnerWindow& owner, StreamConsumer& site, const char* pszAddress, BYTE byChannel)
{
    ASSERT_TRUE(source.SetWindow(owner.Handle(), 1, 0, 0, 0));
    ASSERT_TRUE(source.Open(pszAddress, "admin", "secret", "", 15, NULL));
    ASSERT_EQ(owner.WaitForLink(LINK_LOGON), 0);
    CString strAddress;
    ASSERT_TRUE(source.Start(strAddress, &StreamConsumer::Callback, &site));
    ASSERT_EQ(owner.WaitForLink(LINK_CONTROL), 0);
    ASSERT_TRUE(site.WaitForDescription());
    const RecorderDescription& description = site.Description();
    ASSERT_EQ(description.nChannelCount, 8);
    ASSERT_TRUE(source.StartData(description.szRecorderText, description.wRecorderValue, description.dwRecorderWord));
    ASSERT_EQ(owner.WaitForLink(LINK_DATA), 0);
    const std::vector<BYTE> openLive = Request(0x20001, {BYTE(byChannel - 1)});
    ASSERT_TRUE(source.SendControl(openLive.data(), int(openLive.size()), 0));
    ASSERT_TRUE(site.WaitForHeader());
}

TEST(LiveStreamTest, ReachesTheFrameQueueWithEveryUnitAndItsTime)
{
    ASSERT_TRUE(InitWinSock());
    const struct
    {
        const char* pszAddress;
        const char* pszScenario;
        const char* pszFile;
        size_t nUnits;
        UINT nWidth;
        BYTE byPictureStructure;
        bool bPassword;
        bool bInserted;   // key units begin with the group: the first gets the sequence header
        BOOL bSideBuffer; // the source receives into its side buffer: the site may keep no block
    } cases[] = {
        {"127.0.10.30", "live", "Ostrevane/DEMUX/live-320x240.m1v", 50, 320, 1, false, false, FALSE},
        {"127.0.10.31", "live", "Ostrevane/DEMUX/live-640x240.m2v", 25, 640, 2, false, false, FALSE},
        {"127.0.10.32", "live-gop-start", "Ostrevane/DEMUX/live-320x240.m1v", 50, 320, 1, false, true, FALSE},
        {"127.0.10.33", "live-key", "Ostrevane/DEMUX/live-320x240.m1v", 50, 320, 1, false, false, FALSE},
        {"127.0.10.34", "live-password", "Ostrevane/DEMUX/live-320x240.m1v", 50, 320, 1, true, false, FALSE},
        {"127.0.10.35", "live", "Ostrevane/DEMUX/live-320x240.m1v", 50, 320, 1, false, false, TRUE},
        {"127.0.10.36", "live-key", "Ostrevane/DEMUX/live-640x240.m2v", 25, 640, 2, false, false, TRUE},
    };
    for (const auto& entry : cases)
    {
        SCOPED_TRACE(std::string(entry.pszScenario) + " " + entry.pszFile + (entry.bSideBuffer ? " side buffer" : ""));
        RecorderSim::SimScenario scenario = *RecorderSim::FindScenario(entry.pszScenario);
        scenario.stream.file = TestSupport::DataPath(entry.pszFile);
        scenario.stream.pace = 4.0;
        RecorderSim::RecorderSimulator recorder;
        ASSERT_TRUE(recorder.Start(entry.pszAddress, scenario)) << recorder.ErrorText();

        OwnerWindow owner;
        StreamConsumer site;
        SessionRecord session;
        session.mode = SESSION_LIVE;
        session.server = entry.pszAddress;
        session.siteName = "Simulated";
        session.channel = 4;
        ASSERT_TRUE(site.m_demux.Open(&site.m_queue, &site.m_player, session, 0, "", 0, &site.m_dwVideoClock,
                                      &site.m_dwAudioClock));
        CYRBSource source(entry.bSideBuffer);
        ASSERT_NO_FATAL_FAILURE(OpenLive(source, owner, site, entry.pszAddress, session.channel));
        EXPECT_EQ(site.m_demux.GetPictureWidth(), entry.nWidth);
        EXPECT_EQ(site.m_demux.GetPictureStructure(), entry.byPictureStructure);
        EXPECT_STREQ(site.m_demux.GetRecorderName().GetString(), "SimRecorder");
        EXPECT_TRUE(site.m_player.m_bInitialised);
        EXPECT_EQ(site.m_player.m_nSampleRate, 8000u);
        EXPECT_EQ(site.m_player.m_nChannels, 1u);
        EXPECT_EQ(site.m_demux.IsPasswordNeeded() != 0, entry.bPassword);
        if (site.m_demux.IsPasswordNeeded())
            site.m_demux.SetPassword(CEncryption().CalcCrc32("open sesame", 11));
        const std::vector<BYTE> start = Request(0x20006);
        ASSERT_TRUE(source.SendControl(start.data(), int(start.size()), 0));

        std::vector<std::vector<BYTE>> units;
        std::vector<DWORD> tags, keys;
        ASSERT_TRUE(site.TakeUnits(entry.nUnits, units, tags, keys)) << units.size() << " units arrived";
        ASSERT_TRUE(site.m_player.WaitForUnits(entry.nUnits));

        // The units, joined, are the file again (with the inserted header in front, and
        // without the sequence headers the recorder left out).
        std::vector<BYTE> expected = ReadFixture(entry.pszFile);
        std::vector<BYTE> joined;
        for (const std::vector<BYTE>& unit : units)
            joined.insert(joined.end(), unit.begin(), unit.end());
        if (entry.bInserted)
        {
            ASSERT_GE(units[0].size(), 16u);
            EXPECT_EQ(std::vector<BYTE>(units[0].begin(), units[0].begin() + 12),
                      std::vector<BYTE>(CYRBDemux::kSequenceHeader320, CYRBDemux::kSequenceHeader320 + 12));
            EXPECT_EQ(units[0][15], 0xB8);
            for (size_t i = 1; i < units.size(); ++i)
            {
                EXPECT_EQ(units[i][3], keys[i] ? 0xB8 : 0x00) << i;
            }
            EXPECT_EQ(joined.size(), expected.size() + 12 - 12 * 5);
        }
        else
            EXPECT_TRUE(joined == expected) << "the units differ from the file";
        EXPECT_EQ(keys[0], 1u);
        for (size_t i = 0; i < units.size(); ++i)
        {
            EXPECT_EQ(tags[i], DWORD(40 * i)) << i;
            EXPECT_EQ(keys[i], IsIntraPicture(units[i]) ? 1u : 0u) << i;
        }
        const std::vector<DWORD> audioTimes = site.m_player.Times();
        for (size_t i = 0; i < audioTimes.size(); ++i)
            EXPECT_EQ(audioTimes[i], DWORD(40 * i)) << i;
        for (UINT nLength : site.m_player.Lengths())
            EXPECT_EQ(nLength, 320u);
        EXPECT_EQ(site.m_dwVideoClock, DWORD(40 * (entry.nUnits - 1)));
        EXPECT_EQ(site.m_dwAudioClock, DWORD(40 * (entry.nUnits - 1)));
        for (int nResult : site.Results())
            EXPECT_TRUE(nResult == 1 || nResult == 2 || nResult == -2) << nResult;
        EXPECT_EQ(site.m_queue.Length(), 0);

        source.Stop(FALSE);
        source.WaitForStop();
        recorder.Stop();
        EXPECT_EQ(recorder.DataOpenMismatches(), 0) << "the data link was opened with the recorder word";
        site.m_demux.Close();
    }
}

// A temporary folder, removed with everything in it.
class TemporaryFolder
{
public:
    TemporaryFolder()
    {
        char base[MAX_PATH];
        ::GetTempPathA(MAX_PATH, base);
        m_path = std::string(base) + "ostr-record-" + std::to_string(::GetCurrentProcessId()) + "\\";
        Remove(m_path);
        ::CreateDirectoryA(m_path.c_str(), NULL);
    }
    ~TemporaryFolder() { Remove(m_path); }
    const std::string& Path() const { return m_path; }

    // The files below folder (one level), by name.
    static std::vector<std::string> Files(const std::string& folder)
    {
        std::vector<std::string> names;
        WIN32_FIND_DATAA found;
        HANDLE hFind = ::FindFirstFileA((folder + "*").c_str(), &found);
        if (hFind == INVALID_HANDLE_VALUE)
            return names;
        do
        {
            if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
                names.push_back(found.cFileName);
        } while (::FindNextFileA(hFind, &found));
        ::FindClose(hFind);
        return names;
    }

private:
    static void Remove(const std::string& folder)
    {
        WIN32_FIND_DATAA found;
        HANDLE hFind = ::FindFirstFileA((folder + "*").c_str(), &found);
        if (hFind != INVALID_HANDLE_VALUE)
        {
            do
            {
                const std::string name = found.cFileName;
                if (name == "." || name == "..")
                    continue;
                if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
                    Remove(folder + name + "\\");
                else
                    ::DeleteFileA((folder + name).c_str());
            } while (::FindNextFileA(hFind, &found));
            ::FindClose(hFind);
        }
        ::RemoveDirectoryA(folder.c_str());
    }
    std::string m_path;
};

DWORD Little32(const std::vector<BYTE>& bytes, size_t nAt)
{
    return DWORD(bytes[nAt]) | (DWORD(bytes[nAt + 1]) << 8) | (DWORD(bytes[nAt + 2]) << 16) |
           (DWORD(bytes[nAt + 3]) << 24);
}

// Plays a recorded file as a local-file session does: the header block as a control packet
// (the source's memory), each record as a block of its own, into a stream front end.
class FilePlayer
{
public:
    static int Callback(BYTE* pPacket, int nLength, int nKind, BOOL bMayKeep, void* pContext)
    {
        FilePlayer* pThis = static_cast<FilePlayer*>(pContext);
        if (nKind == SOURCE_PACKET_CONTROL)
        {
            // The header stays the source's memory; the result only tells Start it was taken.
            pThis->m_results.push_back(pThis->m_demux.ProcessPacket(pPacket, UINT(nLength), nullptr, nullptr));
            return 1;
        }
        pThis->m_results.push_back(
            pThis->m_demux.ProcessPacket(pPacket, UINT(nLength), bMayKeep ? pPacket : nullptr, nullptr));
        return 1;
    }

    CFrameQueue m_queue;
    CountingPlayer m_player;
    CYRBDemux m_demux;
    std::vector<int> m_results;
};

TEST(RecordAndPlayBackTest, ALiveStreamRecordedHerePlaysBackUnitForUnit)
{
    ASSERT_TRUE(InitWinSock());
    TemporaryFolder folder;
    RecorderSim::SimScenario scenario = *RecorderSim::FindScenario("live");
    scenario.stream.file = TestSupport::DataPath("Ostrevane/DEMUX/live-320x240.m1v");
    scenario.stream.pace = 4.0;
    RecorderSim::RecorderSimulator recorder;
    ASSERT_TRUE(recorder.Start("127.0.10.40", scenario)) << recorder.ErrorText();

    // Record a live session while its units go into the frame queue.
    OwnerWindow owner;
    CStreamFileWriter writer; // outlives the front end that records through it
    StreamConsumer site;
    site.m_demux.SetRecorder(&writer);
    SessionRecord session;
    session.mode = SESSION_LIVE;
    session.server = "127.0.10.40";
    session.siteName = "Dock: North/East";
    session.channel = 4;
    session.startTime.wYear = 2026;
    session.startTime.wMonth = 12;
    session.startTime.wDay = 3;
    ASSERT_TRUE(site.m_demux.Open(&site.m_queue, &site.m_player, session, 1, folder.Path().c_str(), 0,
                                  &site.m_dwVideoClock, &site.m_dwAudioClock));
    CYRBSource source(FALSE);
    ASSERT_NO_FATAL_FAILURE(OpenLive(source, owner, site, "127.0.10.40", session.channel));
    const std::vector<BYTE> start = Request(0x20006);
    ASSERT_TRUE(source.SendControl(start.data(), int(start.size()), 0));

    std::vector<std::vector<BYTE>> liveUnits;
    std::vector<DWORD> liveTags, liveKeys;
    ASSERT_TRUE(site.TakeUnits(20, liveUnits, liveTags, liveKeys)) << liveUnits.size() << " units arrived";
    source.Stop(FALSE);
    source.WaitForStop();
    recorder.Stop();
    EXPECT_EQ(recorder.DataOpenMismatches(), 0) << "the data link was opened with the recorder word";
    site.m_demux.Close(); // closes the file
    site.DrainUnits(liveUnits, liveTags);
    ASSERT_GE(liveUnits.size(), 20u);
    for (int nResult : site.Results())
        EXPECT_NE(nResult, 0) << site.m_demux.GetStatusText().GetString();

    // One file, in the site folder (name cleaned) and the day folder.
    const std::string dayFolder = folder.Path() + "Dock  North East\\20261203\\";
    const std::vector<std::string> files = TemporaryFolder::Files(dayFolder);
    ASSERT_EQ(files.size(), 1u) << dayFolder;
    EXPECT_EQ(files[0].size(), 12u) << files[0];
    EXPECT_EQ(files[0].substr(8), ".yrb");
    const std::string path = dayFolder + files[0];
    EXPECT_STREQ(writer.GetFilePath().GetString(), path.c_str());

    // Its layout: the header packet with the index offset and the length zeroed, then the
    // marker, then the records.
    std::vector<BYTE> bytes;
    {
        std::ifstream in(path, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    ASSERT_GT(bytes.size(), 64u);
    EXPECT_EQ(Little32(bytes, 0), 0xFFFF0000u);
    const DWORD nBlock = Little32(bytes, 4);
    ASSERT_LT(nBlock + 16, bytes.size());
    EXPECT_EQ(Little32(bytes, 8), 0xFFF10000u) << "the stream header comes first";
    EXPECT_EQ(Little32(bytes, 46), 0u) << "the recording's length is not known yet";
    int nIndexRecords = 0;
    for (DWORD nAt = 8; nAt + 12 <= 8 + nBlock;)
    {
        const DWORD dwLength = Little32(bytes, nAt + 4);
        ASSERT_GE(dwLength, 8u);
        if (Little32(bytes, nAt) == 0xFFF40000)
        {
            ++nIndexRecords;
            EXPECT_EQ(Little32(bytes, nAt + 8), 0u) << "no index offset";
        }
        nAt += dwLength;
    }
    EXPECT_EQ(nIndexRecords, 1);
    EXPECT_EQ(Little32(bytes, 8 + nBlock), 0xFFF60000u) << "the marker lies behind the header block";
    EXPECT_EQ(Little32(bytes, 12 + nBlock), 0u);
    size_t nMarkers = 0;
    for (size_t nAt = 0; nAt + 8 <= bytes.size(); ++nAt)
    {
        if (Little32(bytes, nAt) == 0xFFF60000 && Little32(bytes, nAt + 4) == 0)
            ++nMarkers;
    }
    EXPECT_EQ(nMarkers, 1u);

    // Played back through the recorded-file source, it gives the same units at the same times.
    FilePlayer player;
    SessionRecord local = session;
    local.mode = SESSION_LOCAL_FILE;
    local.server = path.c_str();
    ASSERT_TRUE(player.m_demux.Open(&player.m_queue, &player.m_player, local, 0, "", 0, NULL, NULL));
    CYRBFileSource file;
    ASSERT_TRUE(file.SetWindow(owner.Handle(), 0, 0, 0, 0));
    ASSERT_TRUE(file.Open(path.c_str(), "", "", "", 0, NULL)) << file.GetLastErrorText().GetString();
    EXPECT_EQ(file.GetStreamLength(), liveTags.back()) << "the length found and written back";
    CString strPath;
    ASSERT_TRUE(file.Start(strPath, &FilePlayer::Callback, &player));
    ASSERT_TRUE(file.SendControl(start.data(), int(start.size()), 0));
    for (int nTick = 0; nTick < 10000 && !file.IsAtEnd(); ++nTick)
        file.OnTimer();
    ASSERT_TRUE(file.IsAtEnd());
    file.Stop(TRUE);

    std::vector<std::vector<BYTE>> playedUnits;
    std::vector<DWORD> playedTags;
    StreamConsumer::DrainQueue(player.m_queue, playedUnits, playedTags);
    EXPECT_EQ(playedUnits.size(), liveUnits.size());
    EXPECT_TRUE(playedUnits == liveUnits) << "the units differ";
    EXPECT_EQ(playedTags, liveTags);
    EXPECT_EQ(player.m_player.Times(), site.m_player.Times()) << "the audio units and their times";
    for (int nResult : player.m_results)
        EXPECT_NE(nResult, 0) << player.m_demux.GetStatusText().GetString();
    player.m_demux.Close();
}
} // namespace
