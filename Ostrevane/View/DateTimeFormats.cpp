/*
 * Turns locale formats into display pictures in one left-to-right scan that resizes chosen letter
 * runs and copies the rest.
 */
#include "DateTimeFormats.h"

namespace DateTimeFormats
{
namespace
{
// Rewrites every run of ch outside quotes whose length is in nMin..nMax to nWidth copies.
CString WidenRuns(const CString& strPicture, char ch, int nMin, int nMax, int nWidth)
{
    CString strOut;
    BOOL bQuoted = FALSE;
    const int nLength = strPicture.GetLength();
    for (int i = 0; i < nLength;)
    {
        const char c = strPicture[i];
        if (c == '\'')
        {
            // A doubled quote inside a literal flips the flag twice and so leaves the state
            // unchanged.
            bQuoted = !bQuoted;
            strOut += c;
            ++i;
            continue;
        }
        if (bQuoted || c != ch)
        {
            strOut += c;
            ++i;
            continue;
        }
        int nRun = 0;
        while (i + nRun < nLength && strPicture[i + nRun] == ch)
            ++nRun;
        strOut += CString(ch, nRun >= nMin && nRun <= nMax ? nWidth : nRun);
        i += nRun;
    }
    return strOut;
}
}

CString DateFormat(const CString& strLongDate)
{
    // "MMMM d, yy" becomes "MMMM d, yyyy ddd".
    return WidenRuns(strLongDate + " ddd", 'y', 2, 3, 4);
}

CString TimeFormat(const CString& strTime)
{
    // "h:mm" becomes "hh:mm"; a capital "H" is a different character and stays.
    return WidenRuns(strTime, 'h', 1, 1, 2);
}
}
