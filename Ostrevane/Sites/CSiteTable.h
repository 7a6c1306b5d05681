#pragma once
// CSiteTable: the parsed connection list, one row per stored site, in the order of the
// stored entries (row i is the list's entry i). The stored texts are the master copy; the
// table is rebuilt from them and serves the lookups by recorder address that the event
// server and the watchdog make.
//
// A stored site entry is a kind digit followed by up to eight fields joined by "*+*":
//     name, encoded address, channel list, user, encoded password, hot key, extra text,
//     description
// A "*+*" inside a field is stored as "*++*" and kept so (the split never cuts there).
//
// The table itself takes no lock: its owner guards it (see CSiteStore).

#include "CNamedArrays.h"
#include "CString.h"

// The channel numbers of a channel list ("1,3,5-8"): items separated by ",", each a number
// or a range "a-b" (counting up or down, both ends included). A number outside 1..16 ends
// the parse; the channels read before it stay. Duplicates stay ("1,1" gives 1, 1).
void ParseChannelFlags(LPCTSTR pszChannels, CByteArray& arrChannels);

// The site dialog's check of a channel list, on the same items, counting the channel
// numbers with repetitions: "a-b" counts 1 + |b - a| with both ends in 1..16 (parts after
// the second are ignored); a single number must be in 1..32 and counts 1. -1 when a number
// is out of its range (an empty list too); otherwise the count when it is above 16, else 0.
int ParseChannelList(LPCTSTR pszChannels);

class CSiteTable
{
public:
    enum
    {
        MAX_ENTRIES = 3000,
        MAX_NAMED = 16, // an any-channel lookup names this many sites, then "..."
        NO_HOT_KEY = 0xFFFFF
    };

    CSiteTable();
    virtual ~CSiteTable() = default;

    CSiteTable(const CSiteTable&) = delete;
    CSiteTable& operator=(const CSiteTable&) = delete;

    // Every column emptied, m_nCount 0. The serial numbers go on where they were.
    void RemoveAll();
    // Row i taken out of every column (nothing for a row that does not exist).
    void RemoveAt(int i);

    // Appends one row per non-empty text of arrEntries (at most MAX_ENTRIES are looked at).
    // With bImport, the entries below nCountBefore (those that were stored before an
    // import) get no hot key. Returns m_nCount.
    int Load(const CStringArray& arrEntries, int nCountBefore, BOOL bImport);
    // Appends one row for a stored entry text; with bDropHotKey its hot key is NO_HOT_KEY.
    void AddEntry(const CString& strEntry, BOOL bDropHotKey);

    // Appends the name of every row whose address equals pszAddress (exactly) and, unless
    // nChannel is -1, whose channel list holds nChannel. No duplicate check.
    void FindSites(CStringArray& arrNames, LPCTSTR pszAddress, int nChannel) const;
    // The names of the rows at pszAddress, joined by ",", each name once. With nChannel -1
    // any row there counts, and when more than 16 do the scan stops and "..." follows.
    // Otherwise only rows whose channel list holds nChannel, without a limit.
    void GetSiteNames(CString& strNames, LPCTSTR pszAddress, int nChannel) const;
    // The same with a flag per channel: a row counts when any of its channels c has
    // pFlags[c - 1] non-zero (16 flags). A null pFlags is GetSiteNames with channel -1.
    void GetSiteNamesForChannels(CString& strNames, LPCTSTR pszAddress, const BYTE* pFlags) const;

    // The row that holds serial number dwSerial, or -1. Lists bind their items to rows by
    // serial, so an item still finds its site after other rows were taken out.
    int FindSiteBySerial(DWORD dwSerial) const;

    CByteArray m_arrKind;
    CStringArray m_arrName;
    CStringArray m_arrAddress; // decoded
    CStringArray m_arrUser;
    CStringArray m_arrPassword; // decoded
    CStringArray m_arrChannels;
    CStringArray m_arrExtra;
    CStringArray m_arrDescription;
    CDWordArray m_arrHotKey; // 1..24, or another number for none (NO_HOT_KEY)
    CDWordArray m_arrSerial;
    int m_nCount;
    // The last serial number handed out: -1 at first, never reset, so serials stay unique
    // for the life of the table.
    int m_nLastSerial;

private:
    void ResetGrowth();
    // Appends strName to strNames (with a ","), unless arrSeen already holds it.
    static void AppendName(CString& strNames, CStringArray& arrSeen, const CString& strName);
};
