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
#include "RecordedClip.h"
#include "RecorderSimulator.h"
#include "SimulatorLiveStream.h"
#include "TestData.h"
#include "WinSockSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace
{
using LinkTest::OwnerWindow;
using StreamTest::Request;
using StreamTest::StreamConsumer;

// True when the unit's picture is an intra picture (picture coding type 1).
bool IsIntraPicture(const std::vector<BYTE>& unit)
{
    // Finds the first picture start code, 00 00 01 00. The ten bits behind it are the temporal
    // reference, so the coding type sits in bits 3 to 5 of the second byte: 0x08 gives 1 (intra),
    // 0x10 gives 2. The bound keeps that byte, at i + 5, inside the unit.
    for (size_t i = 0; i + 5 < unit.size(); ++i)
    {
        if (unit[i] == 0 && unit[i + 1] == 0 && unit[i + 2] == 1 && unit[i + 3] == 0)
            return ((unit[i + 5] >> 3) & 7) == 1;
    }
    return false;
}

// A file that cannot be opened gives an empty vector, which then fails the comparison in the test
// rather than here.
std::vector<BYTE> ReadFixture(const std::string& relative)
{
    std::ifstream in(TestSupport::DataPath(relative), std::ios::binary);
    return std::vector<BYTE>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Each case runs a complete session: start the simulator, open the front end, connect the source,
// check what the header block said, unlock if needed, request the start, compare the units with
// the clip and take everything down. The cases have separate loopback addresses, so one recorder
// is not mistaken for another.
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
        // A copy, because the file and the pace are changed for this case only.
        RecorderSim::SimScenario scenario = *RecorderSim::FindScenario(entry.pszScenario);
        scenario.stream.file = TestSupport::DataPath(entry.pszFile);
        scenario.stream.pace = 4.0;
        RecorderSim::RecorderSimulator recorder;
        ASSERT_TRUE(recorder.Start(entry.pszAddress, scenario)) << recorder.ErrorText();

        OwnerWindow owner;
        // Declared before the source and so destroyed after it: the source cannot outlive the
        // consumer it delivers to, even when an ASSERT leaves the loop early.
        StreamConsumer site;
        SessionRecord session;
        session.mode = SESSION_LIVE;
        session.server = entry.pszAddress;
        session.siteName = "Simulated";
        session.channel = 4;
        // The front end has to be open before the source connects, since the header block arrives
        // during OpenLive and the checks below read what it left behind.
        ASSERT_TRUE(site.m_demux.Open(&site.m_queue, &site.m_player, session, 0, "", 0, &site.m_dwVideoClock,
                                      &site.m_dwAudioClock));
        CYRBSource source(entry.bSideBuffer);
        std::string error;
        ASSERT_TRUE(StreamTest::OpenLive(source, owner, site, entry.pszAddress, session.channel, error)) << error;
        EXPECT_EQ(site.Description().nChannelCount, 8);
        EXPECT_EQ(site.m_demux.GetPictureWidth(), entry.nWidth);
        EXPECT_EQ(site.m_demux.GetPictureStructure(), entry.byPictureStructure);
        EXPECT_STREQ(site.m_demux.GetRecorderName().GetString(), "SimRecorder");
        EXPECT_TRUE(site.m_player.m_bInitialised);
        EXPECT_EQ(site.m_player.m_nSampleRate, 8000u);
        EXPECT_EQ(site.m_player.m_nChannels, 1u);
        EXPECT_EQ(site.m_demux.IsPasswordNeeded() != 0, entry.bPassword);
        // The front end takes the CRC of the password, not its text; 11 is the length of the text.
        // This has to happen before the start request, so that the first units already find it
        // set.
        if (site.m_demux.IsPasswordNeeded())
            site.m_demux.SetPassword(CEncryption().CalcCrc32("open sesame", 11));
        const std::vector<BYTE> start = Request(0x20006);
        ASSERT_TRUE(source.SendControl(start.data(), int(start.size()), 0));

        std::vector<std::vector<BYTE>> units;
        std::vector<DWORD> tags, keys;
        // An ASSERT, because the code below indexes units, tags and keys without checking their
        // sizes.
        ASSERT_TRUE(site.TakeUnits(entry.nUnits, units, tags, keys)) << units.size() << " units arrived";
        // Audio is waited for separately: the last video unit may be there before the last audio
        // unit.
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
            // The inserted header fills bytes 0 to 11, so the group start code 00 00 01 B8 follows
            // at 12 and its last byte is at 15.
            EXPECT_EQ(std::vector<BYTE>(units[0].begin(), units[0].begin() + 12),
                      std::vector<BYTE>(CYRBDemux::kSequenceHeader320, CYRBDemux::kSequenceHeader320 + 12));
            EXPECT_EQ(units[0][15], 0xB8);
            for (size_t i = 1; i < units.size(); ++i)
            {
                // Later units get no header: byte 3 is the code of their first start code, B8
                // (group) for a key unit and 00 (picture) for the others.
                EXPECT_EQ(units[i][3], keys[i] ? 0xB8 : 0x00) << i;
            }
            // One 12-byte header is added and five are left out, so the units together are 48
            // bytes shorter than the file.
            EXPECT_EQ(joined.size(), expected.size() + 12 - 12 * 5);
        }
        else
            EXPECT_TRUE(joined == expected) << "the units differ from the file";
        EXPECT_EQ(keys[0], 1u);
        for (size_t i = 0; i < units.size(); ++i)
        {
            // Units are 40 ms apart, 25 a second: unit 3 carries 120.
            EXPECT_EQ(tags[i], DWORD(40 * i)) << i;
            EXPECT_EQ(keys[i], IsIntraPicture(units[i]) ? 1u : 0u) << i;
        }
        const std::vector<DWORD> audioTimes = site.m_player.Times();
        for (size_t i = 0; i < audioTimes.size(); ++i)
            EXPECT_EQ(audioTimes[i], DWORD(40 * i)) << i;
        // 40 ms at 8000 samples a second are 320 samples, with one channel and one byte for each.
        for (UINT nLength : site.m_player.Lengths())
            EXPECT_EQ(nLength, 320u);
        // Both clocks stop at the time of the last unit: 1960 for 50 units, 960 for 25.
        EXPECT_EQ(site.m_dwVideoClock, DWORD(40 * (entry.nUnits - 1)));
        EXPECT_EQ(site.m_dwAudioClock, DWORD(40 * (entry.nUnits - 1)));
        for (int nResult : site.Results())
            EXPECT_TRUE(nResult == 1 || nResult == 2 || nResult == -2) << nResult;
        // Exactly nUnits were taken, so anything left would be a unit too many.
        EXPECT_EQ(site.m_queue.Length(), 0);

        // The source is stopped and waited for first, so that no packet can reach the front end
        // while the recorder goes away or after Close.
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
    // The process id keeps test programs that run side by side apart. Remove clears what an
    // earlier run with the same id may have left. The path ends in a backslash, which Files and
    // Remove rely on when they append a name or "*".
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
        // A folder that does not exist gives an empty list, the same as an empty one.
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
    // Works depth first, because RemoveDirectory only takes an empty folder. The search handle is
    // closed before that call, since an open one would keep the folder in use.
    static void Remove(const std::string& folder)
    {
        WIN32_FIND_DATAA found;
        HANDLE hFind = ::FindFirstFileA((folder + "*").c_str(), &found);
        if (hFind != INVALID_HANDLE_VALUE)
        {
            do
            {
                const std::string name = found.cFileName;
                // Without this the recursion would enter the same folder again through "." or
                // climb to the parent and delete its contents.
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

// Reads a little-endian word: 00 00 F1 FF gives 0xFFF10000. There is no bounds check, so the
// caller makes sure that nAt + 4 does not pass the end. The casts come before the shifts, so that
// a high top byte is not shifted into an int's sign bit.
DWORD Little32(const std::vector<BYTE>& bytes, size_t nAt)
{
    return DWORD(bytes[nAt]) | (DWORD(bytes[nAt + 1]) << 8) | (DWORD(bytes[nAt + 2]) << 16) |
           (DWORD(bytes[nAt + 3]) << 24);
}

// Plays a recorded file as a local-file session does: the header block as a control packet
// (the source's memory), each record as a block of its own, into a stream front end.
class FilePlayer : public IStreamConsumer
{
public:
    // The source's consumer: each message goes to Callback, told whether it may keep the
    // block (a non-zero result: Callback took it).
    BOOL OnBorrowedPacket(BYTE* pPacket, int nLength, int nKind) override
    {
        return Callback(pPacket, nLength, nKind, FALSE, this) != 0;
    }
    void OnOwnedPacket(StreamBlock block, int nKind) override
    {
        // Callback returns 1 on every path, so the block is always given up here. That matches the
        // call inside it, which hands the front end the same pointer as a block to own.
        if (Callback(block.Data(), block.Length(), nKind, TRUE, this) != 0)
            block.Release();
    }
    void OnLinkFault(LPCTSTR pszText) override { (void)pszText; }

    static int Callback(BYTE* pPacket, int nLength, int nKind, BOOL bMayKeep, void* pContext)
    {
        FilePlayer* pThis = static_cast<FilePlayer*>(pContext);
        if (nKind == SOURCE_PACKET_CONTROL)
        {
            // The header stays the source's memory; the result only tells Start it was taken.
            pThis->m_results.push_back(pThis->m_demux.ProcessPacket(pPacket, UINT(nLength), nullptr, nullptr));
            return 1;
        }
        // The record starts at the first byte of its block, so the same pointer serves as data and
        // as block. Null tells the front end that the bytes are only lent.
        pThis->m_results.push_back(
            pThis->m_demux.ProcessPacket(pPacket, UINT(nLength), bMayKeep ? pPacket : nullptr, nullptr));
        // This says who has the block, not how parsing went; the front end's own result is kept in
        // m_results for the test to check.
        return 1;
    }

    // The queue and the player come before m_demux, so they are destroyed after it and its
    // pointers to them stay valid.
    CFrameQueue m_queue;
    StreamTest::CountingPlayer m_player;
    CYRBDemux m_demux;
    std::vector<int> m_results;
};

// Records a simulated live session to disk, checks the file's layout byte by byte, then plays it
// through the file source and compares units, times and audio with those seen live. The live
// content is the reference, so the recording and the playback are tested together.
TEST(RecordAndPlayBackTest, ALiveStreamRecordedHerePlaysBackUnitForUnit)
{
    TemporaryFolder folder;
    // Record a live session while its units go into the frame queue.
    TestSupport::RecordedClipOptions options;
    options.pszAddress = "127.0.10.40";
    options.pszClip = "Ostrevane/DEMUX/live-320x240.m1v";
    // The colon and the slash cannot stand in a Windows folder name; each becomes a space, which
    // gives the two spaces in "Dock  North East" below.
    options.pszSiteName = "Dock: North/East";
    options.byChannel = 4;
    options.nUnits = 20;
    options.dPace = 4.0;
    std::wstring widePath;
    TestSupport::RecordedClipContent live;
    std::string error;
    ASSERT_TRUE(TestSupport::RecordSimulatorClip(std::wstring(folder.Path().begin(), folder.Path().end()), options,
                                                 widePath, &live, &error))
        << error;
    // At least 20, since more units may arrive before the recording ends; later checks use the
    // real count.
    ASSERT_GE(live.units.size(), 20u);

    // One file, in the site folder (name cleaned) and the day folder.
    const std::string dayFolder = folder.Path() + "Dock  North East\\20261203\\";
    const std::vector<std::string> files = TemporaryFolder::Files(dayFolder);
    ASSERT_EQ(files.size(), 1u) << dayFolder;
    EXPECT_EQ(files[0].size(), 12u) << files[0];
    EXPECT_EQ(files[0].substr(8), ".yrb");
    const std::string path = dayFolder + files[0];
    EXPECT_TRUE(widePath == std::wstring(path.begin(), path.end())) << path;

    // Its layout: the header packet with the index offset and the length zeroed, then the
    // marker, then the records.
    std::vector<BYTE> bytes;
    {
        // The inner block closes the file before the playback source opens it and writes the
        // length back.
        std::ifstream in(path, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    ASSERT_GT(bytes.size(), 64u);
    EXPECT_EQ(Little32(bytes, 0), 0xFFFF0000u);
    // The length of the header block, counted from offset 8, behind the tag and this word.
    const DWORD nBlock = Little32(bytes, 4);
    // Keeps the marker's eight bytes, at 8 + nBlock to 15 + nBlock, inside the file for the reads
    // below.
    ASSERT_LT(nBlock + 16, bytes.size());
    EXPECT_EQ(Little32(bytes, 8), 0xFFF10000u) << "the stream header comes first";
    // The stream header starts at 8 and has its elapsed time at 38, which makes 46.
    EXPECT_EQ(Little32(bytes, 46), 0u) << "the recording's length is not known yet";
    int nIndexRecords = 0;
    for (DWORD nAt = 8; nAt + 12 <= 8 + nBlock;)
    {
        const DWORD dwLength = Little32(bytes, nAt + 4);
        // A length below 8 could not even cover the tag and the length word, and a length of 0
        // would keep this loop in place for ever.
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
    // Looks at every byte offset instead of walking the records, so a second marker is found
    // wherever it was written.
    for (size_t nAt = 0; nAt + 8 <= bytes.size(); ++nAt)
    {
        if (Little32(bytes, nAt) == 0xFFF60000 && Little32(bytes, nAt + 4) == 0)
            ++nMarkers;
    }
    EXPECT_EQ(nMarkers, 1u);

    // Played back through the recorded-file source, it gives the same units at the same times.
    FilePlayer player;
    OwnerWindow owner;
    SessionRecord local;
    local.siteName = options.pszSiteName;
    local.channel = options.byChannel;
    local.mode = SESSION_LOCAL_FILE;
    local.server = path.c_str();
    ASSERT_TRUE(player.m_demux.Open(&player.m_queue, &player.m_player, local, 0, "", 0, NULL, NULL));
    CYRBFileSource file;
    ASSERT_TRUE(file.SetWindow(owner.Handle(), 0, 0, 0, 0));
    ASSERT_TRUE(file.Open(path.c_str(), "", "", "", 0, NULL)) << file.GetLastErrorText().GetString();
    // The header said 0, so this length can only come from the records: it is the time of the last
    // unit.
    EXPECT_EQ(file.GetStreamLength(), live.tags.back()) << "the length found and written back";
    CString strPath;
    ASSERT_TRUE(file.Start(strPath, &player));
    const std::vector<BYTE> start = Request(0x20006);
    ASSERT_TRUE(file.SendControl(start.data(), int(start.size()), 0));
    // No message loop runs here, so the timer is driven by hand. The limit turns a file that never
    // ends into a failed check instead of a hanging test.
    for (int nTick = 0; nTick < 10000 && !file.IsAtEnd(); ++nTick)
        file.OnTimer();
    ASSERT_TRUE(file.IsAtEnd());
    file.Stop(TRUE);

    std::vector<std::vector<BYTE>> playedUnits;
    std::vector<DWORD> playedTags;
    StreamConsumer::DrainQueue(player.m_queue, playedUnits, playedTags);
    EXPECT_EQ(playedUnits.size(), live.units.size());
    // Compared inside EXPECT_TRUE, so that a difference does not print every byte of the units;
    // the sizes are checked first to give a readable hint.
    EXPECT_TRUE(playedUnits == live.units) << "the units differ";
    EXPECT_EQ(playedTags, live.tags);
    EXPECT_EQ(player.m_player.Times(), live.audioTimes) << "the audio units and their times";
    // 0 is the result that counts as failure, and the status text then says why.
    for (int nResult : player.m_results)
        EXPECT_NE(nResult, 0) << player.m_demux.GetStatusText().GetString();
    player.m_demux.Close();
}
} // namespace

namespace
{
// Takes a wide path, as RecordSimulatorClip returns one. A file that cannot be opened or read
// gives an empty vector, and a short read is cut to the bytes that arrived.
std::vector<BYTE> ReadFile(const std::wstring& path)
{
    std::vector<BYTE> bytes;
    HANDLE hFile = ::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, NULL, OPEN_EXISTING, 0, NULL);
    if (hFile == INVALID_HANDLE_VALUE)
        return bytes;
    bytes.resize(::GetFileSize(hFile, NULL));
    DWORD dwRead = 0;
    // The :: is needed: without it the name would mean this function, which hides the Windows one.
    if (!bytes.empty() && !::ReadFile(hFile, bytes.data(), DWORD(bytes.size()), &dwRead, NULL))
        dwRead = 0;
    bytes.resize(dwRead);
    ::CloseHandle(hFile);
    return bytes;
}

// Uses the default options, so the site name, the clip and the pace are those of
// RecordedClipOptions.
TEST(RecordSimulatorClipTest, RecordsTheWholeClipUnpacedIntoOneFile)
{
    TemporaryFolder folder;
    std::wstring path;
    TestSupport::RecordedClipContent recorded;
    std::string error;
    const std::wstring wideFolder(folder.Path().begin(), folder.Path().end());
    ASSERT_TRUE(TestSupport::RecordSimulatorClip(wideFolder, TestSupport::RecordedClipOptions(), path, &recorded, &error))
        << error;
    // An ASSERT, because substr below throws when the path is shorter than the folder.
    ASSERT_EQ(path.compare(0, wideFolder.size(), wideFolder), 0);
    // 19 characters: nine for the site, eight for the day and two backslashes.
    EXPECT_EQ(path.substr(wideFolder.size(), 19), L"Simulated\\20261203\\");

    // Every unit of the clip, in order, with its audio: the units joined are the clip.
    const std::vector<BYTE> clip = ReadFixture("Drummaveltz/mpeg2_720x576_ipb.m2v");
    std::vector<BYTE> joined;
    for (const std::vector<BYTE>& unit : recorded.units)
        joined.insert(joined.end(), unit.begin(), unit.end());
    EXPECT_TRUE(joined == clip) << recorded.units.size() << " units, " << joined.size() << " bytes";
    // back() on an empty vector is undefined, so the test stops here if no unit was recorded.
    ASSERT_FALSE(recorded.tags.empty());
    EXPECT_EQ(recorded.tags.size(), recorded.units.size());
    EXPECT_EQ(recorded.audioTimes.size(), recorded.units.size());
    // Each video unit has one audio unit with the same time, so both lists end on the same value.
    EXPECT_EQ(recorded.audioTimes.back(), recorded.tags.back());

    // The file holds the stream: larger than the clip, marked as a stream file.
    const std::vector<BYTE> file = ReadFile(path);
    // Record headers and audio come on top of the clip's bytes. An ASSERT, as it also makes sure
    // that there are bytes for Little32 to read.
    ASSERT_GT(file.size(), clip.size());
    EXPECT_EQ(Little32(file, 0), 0xFFFF0000u);
}
} // namespace
