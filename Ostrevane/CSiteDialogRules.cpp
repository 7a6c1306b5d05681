/*
 * Checks what is typed into a site's settings and puts hot-key numbers into words, without
 * touching any window. ValidationMessage takes the fields and returns one message, empty when all
 * is well; for the channels it relies on ParseChannelList, whose result is an error mark, a count
 * or 0.
 */
#include "CSiteDialogRules.h"

#include "CNamedArrays.h"
#include "CToken.h"

#include <climits>
#include <cstdlib>

namespace {

const int kMaxItems = 1000;
const int kMaxRangeEnd = 16;
const int kMaxSingle = 32;
const int kCountReported = 16;

int ReadNumber(LPCTSTR pszText)
{
    // Text without leading digits reads as 0, which the range checks in ParseChannelList reject.
    const long nValue = std::strtol(pszText, NULL, 10);
    if (nValue > INT_MAX)
        return INT_MAX;
    if (nValue < INT_MIN)
        return INT_MIN;
    return static_cast<int>(nValue);
}

void Split(LPCTSTR pszText, LPCTSTR pszSeparator, CStringArray& arrPieces)
{
    CToken token(pszText, pszSeparator);
    // At least one piece is added in either branch, so arrParts[0] can be read without a check.
    // Pieces past kMaxItems are dropped.
    if (!token.MoreTokens()) {
        arrPieces.Add(CString(pszText));
        return;
    }
    while (token.MoreTokens() && arrPieces.GetSize() < kMaxItems)
        arrPieces.Add(token.GetNextToken());
}

} // namespace

int CSiteDialogRules::ParseChannelList(LPCTSTR pszChannels)
{
    CStringArray arrItems;
    Split(pszChannels != NULL ? pszChannels : "", ",", arrItems);
    long long nCount = 0;
    for (INT_PTR i = 0; i < arrItems.GetSize(); ++i) {
        // An item with a hyphen is a range whose ends must lie in 1 to 16, while a single number
        // may go up to 32.
        if (arrItems[i].Find('-') >= 0) {
            CStringArray arrParts;
            Split(arrItems[i], "-", arrParts);
            const int nFirst = ReadNumber(arrParts[0]);
            if (nFirst < 1 || nFirst > kMaxRangeEnd)
                return -1;
            ++nCount;
            if (arrParts.GetSize() >= 2) {
                const int nLast = ReadNumber(arrParts[1]);
                if (nLast < 1 || nLast > kMaxRangeEnd)
                    return -1;
                // The first end is already counted, so only the distance is added, in either
                // direction: "3-1" counts 1 + 2 = 3. Channels named twice are counted twice.
                nCount += nLast > nFirst ? nLast - nFirst : nFirst - nLast;
            }
        } else {
            const int nNumber = ReadNumber(arrItems[i]);
            if (nNumber < 1 || nNumber > kMaxSingle)
                return -1;
            ++nCount;
        }
    }
    // Only counts above 16 are reported: "1-16,20" gives 17, but "1-4" gives 0. A result of 0
    // therefore means valid, not empty.
    if (nCount > kCountReported)
        return nCount > INT_MAX ? INT_MAX : static_cast<int>(nCount);
    return 0;
}

CString CSiteDialogRules::HotKeyName(DWORD dwHotKey)
{
    CString strName;
    // 1 to 12 are the plain keys and 13 to 24 the same keys with Shift: 13 gives "SHIFT+F1". Other
    // numbers, 0 included, give an empty name.
    if (dwHotKey >= 1 && dwHotKey <= 12)
        strName.Format("F%d", static_cast<int>(dwHotKey));
    else if (dwHotKey >= 13 && dwHotKey <= 24)
        strName.Format("SHIFT+F%d", static_cast<int>(dwHotKey) - 12);
    return strName;
}

CString CSiteDialogRules::ValidationMessage(const CString& strName, const CString& strAddress,
                                            const CString& strUser, const CString& strPassword,
                                            const CString& strChannels)
{
    CString strMessage;
    // Each check overwrites the message of the one before, so with several mistakes the last one
    // is shown.
    if (strName.IsEmpty())
        strMessage = "Site Name is empty !. Retry";
    if (strAddress.IsEmpty())
        strMessage = "Server IP is empty !. Retry";
    if (strUser.IsEmpty())
        strMessage = "User name is empty !. Retry";
    if (strPassword.IsEmpty())
        strMessage = "Password is emtpy !. Retry";
    const int nResult = ParseChannelList(strChannels);
    if (nResult == -1)
        strMessage = "Channel is invalid !. Retry";
    else if (nResult > MAX_CHANNELS)
        strMessage.Format("A selected number of channel is %d.\n However a maximum allowed number of channel is 24. Retry",
                          nResult);
    return strMessage;
}
