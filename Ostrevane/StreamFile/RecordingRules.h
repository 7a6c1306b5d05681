#pragma once
// The rules of recording a received stream into stream files "*.yrb": where a recording
// goes (folder and file names), when it ends, what its saved header packet holds, and the
// texts for file failures. Portable: the writer (CStreamFileWriter) does the file work.
//
// A recording lies in <folder>\<site>\<yyyymmdd>\hhmmssNN.yrb: the site folder is the site
// name made safe for a file name, the day folder the session's start date, the file name
// the wall time of the file's first data record and the stream's source number.

#include "CString.h"
#include "FrameworkBase.h"

#include <cstddef>
#include <vector>

namespace RecordingRules {
// How long a recording of 0 minutes lasts.
const DWORD DEFAULT_RECORDING_MS = 3600000;
const DWORD MS_PER_MINUTE = 60000;

const char* const SAVING_COMPLETE_TEXT = "Saving Complete. ";

// The end time in ms of a recording of dwMinutes minutes (0: an hour).
DWORD EndTimeFor(DWORD dwMinutes);

// The site name as a folder name: each \ ? / : * " < > | becomes a blank, blanks are
// trimmed at both ends, and "__" stands for a name with nothing left.
CString SiteFolderName(LPCTSTR pszSiteName);

// "yyyymmdd".
CString DayFolderName(int nYear, int nMonth, int nDay);

// Where the files of a recording go.
struct FolderPlan
{
    CString strFolder;                  // the whole folder, ending in "\"
    std::vector<CString> createdLevels; // the levels added below the recording folder, each a
                                        // whole path ending in "\", outermost first
};

// The recording folder (pszFolder, "C:\" when empty), then the site folder unless the
// recording folder already has it as a component, then the day folder unless the component
// after the site folder already is it.
FolderPlan PlanFolder(LPCTSTR pszFolder, LPCTSTR pszSiteName, int nYear, int nMonth, int nDay);

// A clock time that may run past midnight (the hour is capped at 24).
struct WallTime
{
    int nHour = 0;
    int nMinute = 0;
    int nSecond = 0;
};

// The wall time of a record: the start time plus the whole seconds of a time stamp above
// 1000 ms, carried at 60, the hour capped at 24; a time stamp of 1000 ms or less leaves the
// start time as it is.
WallTime RecordWallTime(int nHour, int nMinute, int nSecond, DWORD dwTimeStamp);

// "hhmmssNN.yrb" for a file whose first data record has dwTimeStamp, NN the source number.
CString RecordingFileName(int nHour, int nMinute, int nSecond, DWORD dwTimeStamp, int nSource);

// The texts of file failures by CFileException cause: opening (creating) a recording file,
// and writing to one.
LPCTSTR OpenErrorText(int nCause);
LPCTSTR WriteErrorText(int nCause);

// The offset of the first stream header record of a header packet (which begins with the
// file header record), walking its tag records; false when there is none.
bool FindStreamHeader(const BYTE* pPacket, size_t nLength, size_t& nOffset);

// The time stamp of the first data record of a packet (tag records before it are stepped
// over); false when the packet holds none.
bool FirstDataTimeStamp(const BYTE* pPacket, size_t nLength, DWORD& dwTimeStamp);

// The saved header packet of a packet that carries an index announcement at nIndexRecord:
// a copy of the whole packet with the announcement's index offset and the stream header's
// length field set to 0.
void MakeSavedHeader(const BYTE* pPacket, size_t nLength, size_t nIndexRecord, std::vector<BYTE>& saved);

} // namespace RecordingRules
