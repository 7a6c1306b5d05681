/*
 * Builds and parses the texts of a remote copy without keeping any state. The list entry is the
 * common form: EntryName writes it, and EntryTime, IsEntryMarked and LocalFileName read it back,
 * so its " : " separators and "(D)" mark must stay the same in all four.
 */
#include "RemoteCopyNames.h"

#include <cmath>
#include <initializer_list>

namespace RemoteCopyNames {

namespace {

DWORD LeadingDecimal(const CString& strText)
{
    unsigned long long nValue = 0;
    for (int i = 0; i < strText.GetLength(); ++i)
    {
        const char ch = strText[i];
        if (ch < '0' || ch > '9')
            break;
        // Keeps the low 32 bits at each step, so the 64-bit value cannot overflow however long the
        // text: "4294967296" gives 0.
        nValue = (nValue * 10u + unsigned(ch - '0')) & 0xFFFFFFFFull;
    }
    return static_cast<DWORD>(nValue);
}

}  // namespace

CString EntryName(DWORD dwStartTime, BOOL bFlagged)
{
    CString strName;
    // 93005 splits into 9, 30 and 5 and gives "09 : 30 : 05".
    strName.Format("%.2d : %.2d : %.2d", int(dwStartTime / 10000), int((dwStartTime % 10000) / 100),
                   int(dwStartTime % 100));
    if (bFlagged)
        strName += "(D)";
    return strName;
}

DWORD EntryTime(const CString& strEntry)
{
    CString strDigits = strEntry;
    strDigits.Replace(" : ", "");
    // Parsing stops at the "(" of a flagged entry, so the mark does not disturb the time.
    return LeadingDecimal(strDigits);
}

BOOL IsEntryMarked(const CString& strEntry) { return strEntry.Find('D') >= 0; }

CString LocalFileName(const CString& strEntry, int nChannel)
{
    CString strName = strEntry;
    strName.Replace(" : ", "");
    CString strChannel;
    strChannel.Format("%.2d", nChannel);
    if (strName.Find("(D)") >= 0)
    {
        strName.Replace("(D)", "");
        strName += strChannel;
        strName += "D";
    }
    else
        strName += strChannel;
    strName += ".yrb";
    return strName;
}

CString SafeSiteName(const CString& strSiteName)
{
    CString strSafe = strSiteName;
    for (const char ch : {'\\', '?', '/', ':', '*', '"', '<', '>', '|'})
        strSafe.Replace(ch, ' ');
    // Trimmed after the replacing, because a forbidden character at either end has just become a
    // blank.
    strSafe.Trim(' ');
    if (strSafe.IsEmpty() || strSafe == "." || strSafe == "..")
        return "__";
    return strSafe;
}

CString DescriptionLine(const CString& strSiteName, const CString& strChannelWord, int nChannel, DWORD dwDate)
{
    CString strLine = SafeSiteName(strSiteName);
    strLine += "  ";
    strLine += strChannelWord;
    // Shown counting from 1, while LocalFileName writes the index itself: index 3 is "4" here and
    // "03" there.
    strLine.AppendFormat(" %d", nChannel + 1);
    strLine += "  ";
    strLine.AppendFormat("(%.4d/%.2d/%.2d)", int(dwDate / 10000), int((dwDate / 100) % 100), int(dwDate % 100));
    return strLine;
}

DWORD SizeValue(const CString& strSize) { return LeadingDecimal(strSize); }

CString ProgressText(DWORD dwWritten, DWORD dwExpected)
{
    // The zero test also avoids a division by zero. More bytes written than expected give over
    // 100.
    const int nPercent =
        dwExpected == 0 ? 100 : int(std::lround(double(dwWritten) / double(dwExpected) * 100.0));
    CString strText;
    strText.Format("Remote Copy %d %% ", nPercent);
    strText.AppendFormat("(%.1fMB/%.1fMB)", double(dwWritten) / 1048576.0, double(dwExpected) / 1048576.0);
    return strText;
}

// Walks the path by component, comparing case-sensitively. For site "Gate" and day "0315",
// "D:\Gate\0315\" gives UseAsIs, "D:\Gate\" AddDay and "D:\" AddSiteAndDay.
FolderPlan TargetFolderPlan(const CString& strFolder, const CString& strSiteName, const CString& strDay)
{
    BOOL bSiteFound = FALSE;
    CString strPrevious;
    int nStart = 0;
    while (nStart < strFolder.GetLength())
    {
        int nEnd = strFolder.Find('\\', nStart);
        if (nEnd < 0)
            nEnd = strFolder.GetLength();
        const CString strPart = strFolder.Mid(nStart, nEnd - nStart);
        // strPrevious starts empty, so without the IsEmpty test an empty site name would match
        // before the first component.
        if (strPrevious == strSiteName && !strSiteName.IsEmpty())
        {
            if (strPart == strDay)
                return FolderPlan::UseAsIs;
        }
        if (strPart == strSiteName && !strSiteName.IsEmpty())
            bSiteFound = TRUE;
        strPrevious = strPart;
        nStart = nEnd + 1;
    }
    return bSiteFound ? FolderPlan::AddDay : FolderPlan::AddSiteAndDay;
}

}  // namespace RemoteCopyNames
