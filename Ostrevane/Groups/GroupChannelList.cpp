#include "GroupChannelList.h"

#include "CToken.h"

#include <vector>

namespace {
const int kMaxItems = 1000;
const int kFirstChannel = 1;
const int kLastChannel = 16;

// The item's number: optional leading blanks, then at least one digit (what follows the
// digits is ignored). FALSE for anything else and for a number outside 1..16.
BOOL ReadChannel(const CString& strItem, int& rChannel)
{
    int i = 0;
    while (i < strItem.GetLength() && strItem[i] == ' ')
        ++i;
    int nValue = 0;
    int nDigits = 0;
    for (; i < strItem.GetLength() && strItem[i] >= '0' && strItem[i] <= '9'; ++i, ++nDigits)
    {
        if (nValue <= kLastChannel)
            nValue = nValue * 10 + (strItem[i] - '0');
    }
    if (nDigits == 0 || nValue < kFirstChannel || nValue > kLastChannel)
        return FALSE;
    rChannel = nValue;
    return TRUE;
}

// The text's items: the pieces between commas, or the whole text when it has none.
std::vector<CString> SplitItems(const CString& strText)
{
    std::vector<CString> items;
    CToken token(strText, ",");
    if (!token.MoreTokens())
    {
        items.push_back(strText);
        return items;
    }
    while (token.MoreTokens() && static_cast<int>(items.size()) < kMaxItems)
        items.push_back(token.GetNextToken());
    return items;
}
} // namespace

int ParseGroupChannels(CByteArray& rChannels, LPCTSTR pszText)
{
    rChannels.RemoveAll();
    for (const CString& strItem : SplitItems(CString(pszText)))
    {
        const int nDash = strItem.Find('-');
        int nFirst = 0;
        if (!ReadChannel(nDash < 0 ? strItem : strItem.Left(nDash), nFirst))
            break;
        rChannels.Add(static_cast<BYTE>(nFirst));
        if (nDash < 0)
            continue;

        CString strLast = strItem.Mid(nDash + 1);
        const int nSecondDash = strLast.Find('-');
        if (nSecondDash >= 0)
            strLast = strLast.Left(nSecondDash);
        int nLast = 0;
        if (!ReadChannel(strLast, nLast))
            break;
        const int nStep = nLast > nFirst ? 1 : -1;
        for (int nChannel = nFirst; nChannel != nLast;)
        {
            nChannel += nStep;
            rChannels.Add(static_cast<BYTE>(nChannel));
        }
    }
    return static_cast<int>(rChannels.GetSize());
}
