/*
 * Works out folder and file names, end times, error texts and saved header bytes for recordings,
 * purely from its arguments: it keeps no state and neither opens files nor creates folders.
 * PlanFolder combines the site and day names into a path and lists the levels to create. The
 * packet functions share one walk, which steps from record to record through RecordLengthAt until
 * that returns 0.
 */
#include "RecordingRules.h"

#include "CFileException.h"
#include "YrbFileFormat.h"

namespace RecordingRules {
namespace {
const char* const UNKNOWN_FILE_ERROR = "Unknown File Error";
const char* const ACCESS_DENIED_TEXT = "The file could not be accessed.";
const char* const HARD_IO_TEXT = "There was a hardware error.";
const char* const DISK_FULL_TEXT = "The disk is full.";

// The folder components of a path (the parts between backslashes; empty parts dropped).
std::vector<CString> ComponentsOf(const CString& strPath)
{
    std::vector<CString> components;
    int nStart = 0;
    // The path "C:\Rec\\Gate\" gives "C:", "Rec" and "Gate". Each pass moves nStart past a
    // backslash or past the end, so the loop finishes.
    while (nStart <= strPath.GetLength())
    {
        int nEnd = strPath.Find('\\', nStart);
        if (nEnd < 0)
            nEnd = strPath.GetLength();
        if (nEnd > nStart)
            components.push_back(strPath.Mid(nStart, nEnd - nStart));
        nStart = nEnd + 1;
    }
    return components;
}

// The length of the record at nOffset of a packet, or 0 when no whole record lies there.
size_t RecordLengthAt(const BYTE* pPacket, size_t nLength, size_t nOffset, YrbFile::RecordHead& head)
{
    // The offset is compared first, because the unsigned subtraction would wrap if it lay past the
    // end.
    if (nOffset > nLength || nLength - nOffset < YrbFile::RECORD_HEAD_SIZE)
        return 0;
    head = YrbFile::ParseRecordHead(pPacket + nOffset);
    if (head.kind != YrbFile::RECORD_DATA && head.kind != YrbFile::RECORD_TAG)
        return 0;
    if (head.dwLength > nLength - nOffset)
        return 0;
    // A length of 0 ends the callers' loops as well, so the walk cannot stand still on one record.
    return head.dwLength;
}
} // namespace

DWORD EndTimeFor(DWORD dwMinutes)
{
    if (dwMinutes == 0)
        return DEFAULT_RECORDING_MS;
    // Multiplied in 64 bits and then capped. At 60,000 ms a minute, 71,582 minutes still fit a
    // DWORD, while 71,583 would wrap to a very early end time.
    const ULONGLONG nEnd = static_cast<ULONGLONG>(dwMinutes) * MS_PER_MINUTE;
    return nEnd > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<DWORD>(nEnd);
}

CString SiteFolderName(LPCTSTR pszSiteName)
{
    CString strName(pszSiteName != NULL ? pszSiteName : "");
    for (const char chBad : {'\\', '?', '/', ':', '*', '"', '<', '>', '|'})
        strName.Replace(chBad, ' ');
    strName.Trim(' ');
    if (strName.IsEmpty())
        strName = "__";
    return strName;
}

CString DayFolderName(int nYear, int nMonth, int nDay)
{
    CString strDay;
    // Zero padding keeps the width fixed, so that names sort by date; month 3 and day 7 end the
    // name with "0307".
    strDay.Format("%4.4d%2.2d%2.2d", nYear, nMonth, nDay);
    return strDay;
}

FolderPlan PlanFolder(LPCTSTR pszFolder, LPCTSTR pszSiteName, int nYear, int nMonth, int nDay)
{
    FolderPlan plan;
    plan.strFolder = pszFolder != NULL ? pszFolder : "";
    if (plan.strFolder.IsEmpty())
        plan.strFolder = "C:\\";
    if (plan.strFolder[plan.strFolder.GetLength() - 1] != '\\')
        plan.strFolder += '\\';

    const CString strSite = SiteFolderName(pszSiteName);
    const CString strDay = DayFolderName(nYear, nMonth, nDay);
    const std::vector<CString> components = ComponentsOf(plan.strFolder);

    // The component count stands for "site not found".
    size_t nSite = components.size();
    for (size_t i = 0; i < components.size(); ++i)
    {
        if (components[i].CompareNoCase(strSite) == 0)
        {
            nSite = i;
            break;
        }
    }
    if (nSite == components.size())
    {
        plan.strFolder += strSite + "\\";
        // Levels are listed from the outside in, since a folder can be created only once its
        // parent exists. The folder passed in is not listed.
        plan.createdLevels.push_back(plan.strFolder);
    }
    // False when the site was just appended, as nSite + 1 is then past the end. For site "Gate",
    // "D:\Rec" gains both levels, "D:\gate" only the day, and a path with site and day in a row
    // stays as it is.
    const bool bDayFollows = nSite + 1 < components.size() && components[nSite + 1].CompareNoCase(strDay) == 0;
    if (!bDayFollows)
    {
        plan.strFolder += strDay + "\\";
        plan.createdLevels.push_back(plan.strFolder);
    }
    return plan;
}

WallTime RecordWallTime(int nHour, int nMinute, int nSecond, DWORD dwTimeStamp)
{
    WallTime time;
    time.nHour = nHour;
    time.nMinute = nMinute;
    time.nSecond = nSecond;
    // Time stamps of up to one second leave the start time unchanged.
    if (dwTimeStamp <= 1000)
        return time;
    const LONGLONG nSeconds = static_cast<LONGLONG>(nSecond) + dwTimeStamp / 1000;
    time.nSecond = static_cast<int>(nSeconds % 60);
    const LONGLONG nMinutes = static_cast<LONGLONG>(nMinute) + nSeconds / 60;
    time.nMinute = static_cast<int>(nMinutes % 60);
    const LONGLONG nHours = static_cast<LONGLONG>(nHour) + nMinutes / 60;
    // The hour does not wrap at midnight but stops at 24: a start at 23:59:50 with a time stamp of
    // 15,500 ms gives 24:00:05.
    time.nHour = static_cast<int>(nHours > 24 ? 24 : nHours);
    return time;
}

CString RecordingFileName(int nHour, int nMinute, int nSecond, DWORD dwTimeStamp, int nSource)
{
    const WallTime time = RecordWallTime(nHour, nMinute, nSecond, dwTimeStamp);
    CString strName;
    // Source 3 at 09:05:07 gives "09050703.yrb". The same second and source give the same name
    // again.
    strName.Format("%2.2d%2.2d%2.2d%2.2d.yrb", time.nHour, time.nMinute, time.nSecond, nSource);
    return strName;
}

LPCTSTR OpenErrorText(int nCause)
{
    switch (nCause)
    {
        case CFileException::badPath:
            return "File Path is invalid.";
        case CFileException::tooManyOpenFiles:
            return "The permitted number of open files was exceeded.";
        case CFileException::accessDenied:
            return ACCESS_DENIED_TEXT;
        case CFileException::directoryFull:
            return "There are no more directory entries.";
        case CFileException::hardIO:
            return HARD_IO_TEXT;
        case CFileException::sharingViolation:
            return "File could not be created. File is being used by other application !";
        case CFileException::diskFull:
            return DISK_FULL_TEXT;
        default:
            return UNKNOWN_FILE_ERROR;
    }
}

// Causes that have a text only in OpenErrorText, such as badPath, fall to the default here.
LPCTSTR WriteErrorText(int nCause)
{
    switch (nCause)
    {
        case CFileException::accessDenied:
            return ACCESS_DENIED_TEXT;
        case CFileException::hardIO:
            return HARD_IO_TEXT;
        case CFileException::diskFull:
            return DISK_FULL_TEXT;
        default:
            return UNKNOWN_FILE_ERROR;
    }
}

bool FindStreamHeader(const BYTE* pPacket, size_t nLength, size_t& nOffset)
{
    size_t nPosition = 0;
    YrbFile::RecordHead head;
    while (size_t nRecord = RecordLengthAt(pPacket, nLength, nPosition, head))
    {
        // The search covers just the tag records at the front of the packet; a data record ends
        // it.
        if (head.kind != YrbFile::RECORD_TAG)
            return false;
        // The length test guarantees that the four bytes of the length field lie inside the
        // record, so MakeSavedHeader can overwrite them.
        if (head.dwTag == YrbFile::YRB_TAG_STREAM_HEADER && head.dwLength >= YrbFile::STREAM_HEADER_LENGTH_FIELD + 4)
        {
            nOffset = nPosition;
            return true;
        }
        nPosition += nRecord;
    }
    return false;
}

bool FirstDataTimeStamp(const BYTE* pPacket, size_t nLength, DWORD& dwTimeStamp)
{
    size_t nPosition = 0;
    YrbFile::RecordHead head;
    // Tag records ahead of the data are stepped over. Without a data record, dwTimeStamp keeps the
    // caller's value.
    while (size_t nRecord = RecordLengthAt(pPacket, nLength, nPosition, head))
    {
        if (head.IsData())
        {
            dwTimeStamp = head.dwTimeStamp;
            return true;
        }
        nPosition += nRecord;
    }
    return false;
}

void MakeSavedHeader(const BYTE* pPacket, size_t nLength, size_t nIndexRecord, std::vector<BYTE>& saved)
{
    saved.assign(pPacket, pPacket + nLength);
    // The index record is patched only when its whole offset field lies inside the copy.
    if (nIndexRecord <= nLength && nLength - nIndexRecord >= YrbFile::INDEX_OFFSET_FIELD + 4)
        YrbFile::WriteU32(&saved[nIndexRecord + YrbFile::INDEX_OFFSET_FIELD], 0);
    size_t nStreamHeader = 0;
    // With the length at 0, CYRBFileSource computes it from the records when it opens the file.
    if (FindStreamHeader(saved.data(), saved.size(), nStreamHeader))
        YrbFile::WriteU32(&saved[nStreamHeader + YrbFile::STREAM_HEADER_LENGTH_FIELD], 0);
}

} // namespace RecordingRules
