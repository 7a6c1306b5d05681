#pragma once
// CLiveSessionBuilder: turns the sites picked on the Open live page into the session
// records the view opens, one record per channel, at most MAX_SESSIONS in all.
//
// Build walks the picked rows in list order. Each site gives one record per channel of
// its channel text (the channel chosen on the page when one site is picked, else the
// site's own list), in that order. A network site's records carry its address; a dial-up
// site's records carry the recorder's address on the dial-up link and, in their own phone
// field, the site's number: only those records dial. The walk ends after a dial-up site
// (one link at a time) and as soon as MAX_SESSIONS records are full; channels that do not
// fit are dropped.
//
// The builder reads the table without its lock: only the user interface thread changes it.

#include "CArray.h"
#include "CNamedArrays.h"
#include "CSiteTable.h"
#include "CTime.h"
#include "SessionRecord.h"

// The recorder's address on the dial-up link.
#define PPP_RECORDER_ADDRESS "192.168.250.1"

class CLiveSessionBuilder
{
public:
    enum
    {
        MAX_SESSIONS = 16
    };

    explicit CLiveSessionBuilder(const CSiteTable& sites);

    // The number a channel text names when it is a single number: -1 when it holds "," or
    // "-", else its value (0 for a text that is no number).
    static int GetSingleChannel(LPCTSTR pszChannels);

    // The start time of a mode's records: modes 2 and 5 the date's day with the time's
    // hour, minute and second; mode 3 the date's day at midnight; every other mode none
    // (all zero). Local time; the day of the week stays 0.
    static SYSTEMTIME StartTimeFor(DWORD dwMode, const CTime& timeDate, const CTime& timeTime);

    // Starts over: no records, no dial-up site.
    void Reset();

    // Adds the records of table row i (see above); returns how many were added.
    int AddSessions(int i, DWORD dwMode, LPCTSTR pszChannels, const SYSTEMTIME& stStart);

    // The whole walk. arrRows holds table indexes in list order (-1 for a row whose site
    // is gone: skipped). pszChosenChannels is the channel text chosen on the page, or NULL
    // when each site gives its own list.
    void Build(const CArray<int>& arrRows, DWORD dwMode, LPCTSTR pszChosenChannels, const SYSTEMTIME& stStart);

    SessionRecord m_Sessions[MAX_SESSIONS];
    int m_nSessions;
    BOOL m_bDialUp;
    CString m_strPhoneNumber;

private:
    const CSiteTable& m_sites;
};
