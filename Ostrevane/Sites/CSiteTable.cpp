/*
 * Turns stored entry texts into rows spread over parallel column arrays and answers lookups on
 * them. Load passes each text to AddEntry, which splits it, decodes the address and password and
 * adds one element to each column, so index i means the same site in all of them. The lookups scan
 * the rows for an exact address and then expand the row's channel text with ParseChannelFlags on
 * each call. Row positions shift when a row is removed, while serial numbers do not.
 * ParseChannelList checks a typed channel list and does not touch the table.
 */
#include "CSiteTable.h"

#include "CEncryption.h"
#include "CToken.h"

#include <climits>
#include <cstdlib>

namespace {

const char kFieldSeparator[] = "*+*";
const int kMaxChannel = 16;
// The most items and range parts a channel list is split into.
const int kMaxItems = 1000;

// atoi without its undefined overflow: the number is clamped to the range of int.
int ReadNumber(LPCTSTR pszText)
{
    // strtol stops at the ends of long by itself, so the tests below matter where long is wider
    // than int. A text without a leading number gives 0, which is no valid channel.
    const long nValue = std::strtol(pszText, NULL, 10);
    if (nValue > INT_MAX)
        return INT_MAX;
    if (nValue < INT_MIN)
        return INT_MIN;
    return static_cast<int>(nValue);
}

// The pieces of pszText split at pszSeparator, at most nMax of them; a text without the
// separator is one piece.
void Split(LPCTSTR pszText, LPCTSTR pszSeparator, int nMax, CStringArray& arrPieces)
{
    // With nMax above 0 at least one piece comes out, even for an empty text, so the callers read
    // piece 0 without a test.
    arrPieces.RemoveAll();
    CToken token(pszText, pszSeparator);
    if (!token.MoreTokens())
    {
        arrPieces.Add(CString(pszText));
        return;
    }
    while (token.MoreTokens() && arrPieces.GetSize() < nMax)
        arrPieces.Add(token.GetNextToken());
}

BOOL IsChannel(int nChannel)
{
    return nChannel >= 1 && nChannel <= kMaxChannel;
}

BOOL HoldsChannel(const CString& strChannels, int nChannel)
{
    CByteArray arrChannels;
    ParseChannelFlags(strChannels, arrChannels);
    for (INT_PTR i = 0; i < arrChannels.GetSize(); ++i)
    {
        if (arrChannels[i] == nChannel)
            return TRUE;
    }
    return FALSE;
}

BOOL HoldsFlaggedChannel(const CString& strChannels, const BYTE* pFlags)
{
    CByteArray arrChannels;
    ParseChannelFlags(strChannels, arrChannels);
    for (INT_PTR i = 0; i < arrChannels.GetSize(); ++i)
    {
        // The parser stores only channels 1 to 16, so the index stays within 0 to 15.
        if (pFlags[arrChannels[i] - 1] != 0)
            return TRUE;
    }
    return FALSE;
}

} // namespace

// Appends to arrChannels without emptying it first; the callers here pass a new array. "5-3" gives
// 5, 4, 3, and "1,20,4" gives just 1.
void ParseChannelFlags(LPCTSTR pszChannels, CByteArray& arrChannels)
{
    CStringArray arrItems;
    Split(pszChannels != NULL ? pszChannels : "", ",", kMaxItems, arrItems);
    for (INT_PTR i = 0; i < arrItems.GetSize(); ++i)
    {
        CStringArray arrParts;
        Split(arrItems[i], "-", kMaxItems, arrParts);
        const int nFirst = ReadNumber(arrParts[0]);
        if (!IsChannel(nFirst))
            return;
        // The first number is stored before the range's end is checked, so "2-20,5" leaves 2 and
        // ends there.
        arrChannels.Add(static_cast<BYTE>(nFirst));
        if (arrParts.GetSize() < 2)
            continue;
        const int nLast = ReadNumber(arrParts[1]);
        if (!IsChannel(nLast))
            return;
        // Equal ends skip the loop, so "3-3" gives a single 3. Both ends are in 1 to 16 by now, so
        // stepping by one always meets nLast.
        const int nStep = nLast > nFirst ? 1 : -1;
        for (int nChannel = nFirst; nChannel != nLast;)
        {
            nChannel += nStep;
            arrChannels.Add(static_cast<BYTE>(nChannel));
        }
    }
}

int ParseChannelList(LPCTSTR pszChannels)
{
    const int nMaxSingle = 32;
    CStringArray arrItems;
    Split(pszChannels != NULL ? pszChannels : "", ",", kMaxItems, arrItems);
    long long nCount = 0;
    for (INT_PTR i = 0; i < arrItems.GetSize(); ++i)
    {
        if (arrItems[i].Find('-') < 0)
        {
            const int nNumber = ReadNumber(arrItems[i]);
            if (nNumber < 1 || nNumber > nMaxSingle)
                return -1;
            ++nCount;
            continue;
        }
        CStringArray arrParts;
        Split(arrItems[i], "-", kMaxItems, arrParts);
        const int nFirst = ReadNumber(arrParts[0]);
        if (!IsChannel(nFirst))
            return -1;
        ++nCount;
        if (arrParts.GetSize() < 2)
            continue;
        const int nLast = ReadNumber(arrParts[1]);
        if (!IsChannel(nLast))
            return -1;
        // The first end is already counted, so only the distance is added: "8-5" comes to 1 + 3 =
        // 4. "1-16" makes 16 and returns 0, while "1-16,3" makes 17 and returns 17.
        nCount += nLast > nFirst ? nLast - nFirst : nFirst - nLast;
    }
    if (nCount > kMaxChannel)
        return nCount > INT_MAX ? INT_MAX : static_cast<int>(nCount);
    return 0;
}

CSiteTable::CSiteTable()
    : m_nCount(0)
    , m_nLastSerial(-1)
{
    ResetGrowth();
}

// SetSize(0, 1) empties a column and sets its growth step to one element. A new column must be
// added here, in RemoveAt and in AddEntry, or the rows fall out of step.
void CSiteTable::ResetGrowth()
{
    m_arrKind.SetSize(0, 1);
    m_arrName.SetSize(0, 1);
    m_arrAddress.SetSize(0, 1);
    m_arrUser.SetSize(0, 1);
    m_arrPassword.SetSize(0, 1);
    m_arrChannels.SetSize(0, 1);
    m_arrExtra.SetSize(0, 1);
    m_arrDescription.SetSize(0, 1);
    m_arrHotKey.SetSize(0, 1);
    m_arrSerial.SetSize(0, 1);
}

// Rows loaded afterwards get new serials, so a serial kept from before finds no row.
void CSiteTable::RemoveAll()
{
    ResetGrowth();
    m_nCount = 0;
}

// The rows after i move up by one, which makes row numbers held elsewhere stale.
void CSiteTable::RemoveAt(int i)
{
    if (i < 0 || i >= m_nCount)
        return;
    m_arrKind.RemoveAt(i);
    m_arrName.RemoveAt(i);
    m_arrAddress.RemoveAt(i);
    m_arrUser.RemoveAt(i);
    m_arrPassword.RemoveAt(i);
    m_arrChannels.RemoveAt(i);
    m_arrExtra.RemoveAt(i);
    m_arrDescription.RemoveAt(i);
    m_arrHotKey.RemoveAt(i);
    m_arrSerial.RemoveAt(i);
    --m_nCount;
}

// The position i counts empty texts too, so nCountBefore is compared with list positions and not
// with rows.
int CSiteTable::Load(const CStringArray& arrEntries, int nCountBefore, BOOL bImport)
{
    const INT_PTR nMax = MAX_ENTRIES;
    const INT_PTR nItems = arrEntries.GetSize() < nMax ? arrEntries.GetSize() : nMax;
    for (INT_PTR i = 0; i < nItems; ++i)
    {
        if (arrEntries[i].IsEmpty())
            continue;
        AddEntry(arrEntries[i], bImport && i < nCountBefore);
    }
    return m_nCount;
}

// "1Gate*+*X*+*1-4" gives kind 1, name "Gate", the decoded form of "X" and channels "1-4"; the
// fields after that are empty and the hot key reads as 0. The counters rise before the columns are
// filled, so no reader may look in between.
void CSiteTable::AddEntry(const CString& strEntry, BOOL bDropHotKey)
{
    if (strEntry.IsEmpty())
        return;
    ++m_nLastSerial;
    ++m_nCount;

    // A first character that is no digit gives kind 0, and it is still cut off below.
    const char chKind = strEntry[0];
    m_arrKind.Add(static_cast<BYTE>(chKind >= '0' && chKind <= '9' ? chKind - '0' : 0));
    m_arrSerial.Add(static_cast<DWORD>(m_nLastSerial));

    CStringArray arrFields;
    Split(strEntry.Mid(1), kFieldSeparator, 8, arrFields);
    // Pads a short entry with empty texts, so that indexes 0 to 7 exist for the reads below.
    arrFields.SetSize(8);

    CEncryption encryption;
    m_arrName.Add(arrFields[0]);
    m_arrAddress.Add(encryption.Decode(arrFields[1]));
    m_arrChannels.Add(arrFields[2]);
    m_arrUser.Add(arrFields[3]);
    m_arrPassword.Add(encryption.Decode(arrFields[4]));
    m_arrHotKey.Add(bDropHotKey ? static_cast<DWORD>(NO_HOT_KEY) : static_cast<DWORD>(ReadNumber(arrFields[5])));
    m_arrExtra.Add(arrFields[6]);
    m_arrDescription.Add(arrFields[7]);
}

void CSiteTable::FindSites(CStringArray& arrNames, LPCTSTR pszAddress, int nChannel) const
{
    for (int i = 0; i < m_nCount && i < MAX_ENTRIES; ++i)
    {
        if (m_arrAddress[i].Compare(pszAddress) != 0)
            continue;
        if (nChannel == -1 || HoldsChannel(m_arrChannels[i], nChannel))
            arrNames.Add(m_arrName[i]);
    }
}

void CSiteTable::AppendName(CString& strNames, CStringArray& arrSeen, const CString& strName)
{
    // Whole names are compared, since a search in the joined text would take "Gate" as present
    // once "Gate 2" is there.
    for (INT_PTR i = 0; i < arrSeen.GetSize(); ++i)
    {
        if (arrSeen[i].Compare(strName) == 0)
            return;
    }
    arrSeen.Add(strName);
    strNames += strName;
    strNames += ",";
}

void CSiteTable::GetSiteNames(CString& strNames, LPCTSTR pszAddress, int nChannel) const
{
    strNames.Empty();
    CStringArray arrSeen;
    int nMatches = 0;
    for (int i = 0; i < m_nCount && i < MAX_ENTRIES; ++i)
    {
        if (m_arrAddress[i].Compare(pszAddress) != 0)
            continue;
        if (nChannel == -1)
        {
            AppendName(strNames, arrSeen, m_arrName[i]);
            // Rows are counted here, not different names: 17 rows that share the name "Gate" give
            // "Gate...".
            if (++nMatches > MAX_NAMED)
                break;
        }
        else if (HoldsChannel(m_arrChannels[i], nChannel))
        {
            AppendName(strNames, arrSeen, m_arrName[i]);
        }
    }
    // Cuts the last comma before any dots are added. The test keeps the length from becoming -1
    // when nothing matched.
    if (!strNames.IsEmpty())
        strNames.Truncate(strNames.GetLength() - 1);
    if (nMatches > MAX_NAMED)
        strNames += "...";
}

void CSiteTable::GetSiteNamesForChannels(CString& strNames, LPCTSTR pszAddress, const BYTE* pFlags) const
{
    // This path takes the any-channel limit with it; the scan below has none.
    if (pFlags == NULL)
    {
        GetSiteNames(strNames, pszAddress, -1);
        return;
    }
    strNames.Empty();
    CStringArray arrSeen;
    for (int i = 0; i < m_nCount && i < MAX_ENTRIES; ++i)
    {
        if (m_arrAddress[i].Compare(pszAddress) == 0 && HoldsFlaggedChannel(m_arrChannels[i], pFlags))
            AppendName(strNames, arrSeen, m_arrName[i]);
    }
    if (!strNames.IsEmpty())
        strNames.Truncate(strNames.GetLength() - 1);
}

int CSiteTable::FindSiteBySerial(DWORD dwSerial) const
{
    for (int i = 0; i < m_nCount; ++i)
    {
        if (m_arrSerial[i] == dwSerial)
            return i;
    }
    return -1;
}
