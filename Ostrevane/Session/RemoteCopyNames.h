#pragma once
// The texts of a remote copy: list entries from the recorder's file list, the local file
// and folder names, the description line of the file choice and the progress text. Pure
// text rules, no file system.

#include "CString.h"
#include "FrameworkBase.h"

namespace RemoteCopyNames {

// "HH : MM : SS" of a start time given as the decimal number HHMMSS, with "(D)" behind it
// when the recorder flags the file.
CString EntryName(DWORD dwStartTime, BOOL bFlagged);
// The entry's start time: every " : " removed, read as a decimal number up to the first
// character that is no digit.
DWORD EntryTime(const CString& strEntry);
// The entry is flagged: it contains the letter "D".
BOOL IsEntryMarked(const CString& strEntry);
// Local file name of an entry: HHMMSS, the channel as two digits, "D" for a flagged entry,
// ".yrb". 12:30:05 on channel index 3 gives "12300503.yrb" ("12300503D.yrb" flagged).
CString LocalFileName(const CString& strEntry, int nChannel);
// A site name fit for a folder name and the description line: each of \ ? / : * " < > |
// replaced by a blank, blanks trimmed at both ends; "__" when nothing is left or the
// result would name the folder itself or its parent ("." or "..").
CString SafeSiteName(const CString& strSiteName);
// The file choice's description line: the safe site name, two blanks, the channel word,
// " <channel + 1>", two blanks, "(yyyy/mm/dd)" of dwDate (yyyymmdd).
CString DescriptionLine(const CString& strSiteName, const CString& strChannelWord, int nChannel, DWORD dwDate);
// The size text's decimal value (unsigned 32 bits; digits up to the first other character).
DWORD SizeValue(const CString& strSize);
// "Remote Copy P % (W.WMB/E.EMB)": P = written / expected in per cent, rounded; a listed
// size of 0 counts as complete (100 %).
CString ProgressText(DWORD dwWritten, DWORD dwExpected);
// How the target folder is completed for the site and the day (see TargetFolderPlan).
enum class FolderPlan
{
    UseAsIs,       // the path ends in <site>\<day> already
    AddDay,        // the path names the site folder: add the day folder
    AddSiteAndDay, // add both
};
// strFolder ends with a backslash. A component equal to the site name followed by the day
// text uses the path as it is; the site name alone adds the day folder.
FolderPlan TargetFolderPlan(const CString& strFolder, const CString& strSiteName, const CString& strDay);

}  // namespace RemoteCopyNames
