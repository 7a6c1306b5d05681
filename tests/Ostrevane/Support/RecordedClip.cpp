/*
 * Plays a clip through the recorder simulator, receives it over a live source and has the writer
 * attached to the stream front end record it to a file. The simulator has to run first, then the
 * front end is opened, then the link, and a control request starts the stream. The units taken on
 * the way are kept as the content to compare the file with. Everything is stopped and the file
 * closed before the results are judged.
 */
#include "RecordedClip.h"

#include "CStreamFileWriter.h"
#include "RecorderSimulator.h"
#include "SimulatorLiveStream.h"
#include "TestData.h"
#include "WinSockSupport.h"

namespace TestSupport
{
namespace
{
// Asks for the size first, then converts. The length is passed explicitly, so no terminator is
// counted or written. Characters the ANSI code page lacks are replaced.
std::string Narrow(const std::wstring& text)
{
    if (text.empty())
        return std::string();
    const int nLength = ::WideCharToMultiByte(CP_ACP, 0, text.c_str(), int(text.size()), NULL, 0, NULL, NULL);
    std::string narrow(size_t(nLength), '\0');
    ::WideCharToMultiByte(CP_ACP, 0, text.c_str(), int(text.size()), &narrow[0], nLength, NULL, NULL);
    return narrow;
}

std::wstring Widen(const char* pszText)
{
    const int nLength = ::MultiByteToWideChar(CP_ACP, 0, pszText, -1, NULL, 0);
    // The length -1 makes the count include the terminator, so 1 is an empty text and 0 a failure.
    // For "ab" the count is 3 and the string gets 2 characters.
    if (nLength <= 1)
        return std::wstring();
    std::wstring wide(size_t(nLength - 1), L'\0');
    ::MultiByteToWideChar(CP_ACP, 0, pszText, -1, &wide[0], nLength);
    return wide;
}

// Returns false so that a caller can report and leave in one statement; pError may be null.
bool Fail(std::string* pError, const std::string& text)
{
    if (pError)
        *pError = text;
    return false;
}
} // namespace

// On failure path stays empty and pContent is left untouched.
bool RecordSimulatorClip(const std::wstring& folder, const RecordedClipOptions& options, std::wstring& path,
                         RecordedClipContent* pContent, std::string* pError)
{
    path.clear();
    if (!InitWinSock())
        return Fail(pError, "WinSock does not start");
    const RecorderSim::SimScenario* pLive = RecorderSim::FindScenario("live");
    if (!pLive)
        return Fail(pError, "the simulator has no live scenario");
    // Works on a copy, so the shared scenario keeps its own settings.
    RecorderSim::SimScenario scenario = *pLive;
    scenario.stream.file = DataPath(options.pszClip);
    scenario.stream.pace = options.dPace;
    scenario.stream.loops = 1;
    RecorderSim::RecorderSimulator recorder;
    if (!recorder.Start(options.pszAddress, scenario))
        return Fail(pError, "the simulator does not start: " + recorder.ErrorText());
    const size_t nClipUnits = recorder.Streamer().Video().units.size();
    // 0 units asks for the whole clip. With a single loop the simulator sends no more than that,
    // so a larger number is refused here instead of waiting for units that cannot come.
    const size_t nWanted = options.nUnits == 0 ? nClipUnits : options.nUnits;
    if (nWanted > nClipUnits)
        return Fail(pError, "the clip has only " + std::to_string(nClipUnits) + " units");

    std::string folderText = Narrow(folder);
    if (!folderText.empty() && folderText.back() != '\\' && folderText.back() != '/')
        folderText += '\\';
    LinkTest::OwnerWindow owner;
    CStreamFileWriter writer; // outlives the front end that records through it
    StreamTest::StreamConsumer site;
    site.m_demux.SetRecorder(&writer);
    SessionRecord session;
    session.mode = SESSION_LIVE;
    session.server = options.pszAddress;
    session.siteName = options.pszSiteName;
    session.channel = options.byChannel;
    session.startTime.wYear = options.wYear;
    session.startTime.wMonth = options.wMonth;
    session.startTime.wDay = options.wDay;
    // Open returns 0 on success, so a nonzero result is the failure.
    if (!site.m_demux.Open(&site.m_queue, &site.m_player, session, 1, folderText.c_str(), 0, &site.m_dwVideoClock,
                           &site.m_dwAudioClock))
        return Fail(pError, "the stream front end does not open");
    CYRBSource source(FALSE);
    std::string error;
    if (!StreamTest::OpenLive(source, owner, site, options.pszAddress, options.byChannel, error))
    {
        source.Stop(FALSE);
        source.WaitForStop();
        site.m_demux.Close();
        return Fail(pError, error);
    }
    const std::vector<BYTE> start = StreamTest::Request(0x20006);
    RecordedClipContent content;
    std::vector<DWORD> keys;
    // The steps are chained so that a failed one skips the waits after it. The outcomes are judged
    // after the shutdown below, which therefore runs in each case.
    const bool bSent = source.SendControl(start.data(), int(start.size()), 0) != FALSE;
    const bool bTaken = bSent && site.TakeUnits(nWanted, content.units, content.tags, keys);
    // A whole clip ends with its last unit's audio: the player holds every unit once the
    // simulator sent them all.
    const bool bAudio = !bTaken || options.nUnits != 0 ||
                        (recorder.Streamer().WaitUntilSent(StreamTest::kStreamBoundMs) &&
                         site.m_player.WaitForUnits(nClipUnits));
    // The source is stopped and waited for before the front end closes, so that it no longer
    // delivers packets into a closing recording.
    source.Stop(FALSE);
    source.WaitForStop();
    recorder.Stop();
    site.m_demux.Close(); // closes the file
    // Collects what was still queued when TakeUnits had its number, so the content can hold more
    // units than were asked for.
    site.DrainUnits(content.units, content.tags);
    if (!bSent)
        return Fail(pError, "the start request was not sent");
    if (!bTaken)
        return Fail(pError, std::to_string(content.units.size()) + " of " + std::to_string(nWanted) + " units arrived");
    if (!bAudio)
        return Fail(pError, "the clip's audio did not all arrive");
    if (recorder.DataOpenMismatches() != 0)
        return Fail(pError, "the data link was not opened with the recorder word");
    // A result of 0 marks a packet the front end refused.
    for (int nResult : site.Results())
    {
        if (nResult == 0)
            return Fail(pError, std::string("the front end refused a packet: ") + site.m_demux.GetStatusText().GetString());
    }
    if (writer.GetFilePath().IsEmpty())
        return Fail(pError, "no file was recorded");
    const DWORD dwAttributes = ::GetFileAttributesA(writer.GetFilePath().GetString());
    if (dwAttributes == INVALID_FILE_ATTRIBUTES || (dwAttributes & FILE_ATTRIBUTE_DIRECTORY))
        return Fail(pError, std::string("the recorded file is missing: ") + writer.GetFilePath().GetString());
    path = Widen(writer.GetFilePath().GetString());
    content.audioTimes = site.m_player.Times();
    if (pContent)
        *pContent = std::move(content);
    return true;
}
} // namespace TestSupport
