#pragma once
// CSiteStore: the application's stored lists and site table, kept together so that the
// application object can embed them: the connection list m_LiveList (profile section
// "MUser_Live"), the recent local files m_FileList ("MUser_File"), the parsed table
// m_Sites with its lock m_csSites, and the site-list file (.xlp) export and import.
//
// Lists are numbered for the pages: LIST_LIVE (1) and LIST_FILE (4); any other number does
// nothing and reads as 0 or an empty text.
//
// m_csSites guards m_Sites: the lookups (event server, watchdog) run on other threads
// while the user interface thread rebuilds the table after an import. The lists belong to
// the user interface thread.

#include "CCriticalSection.h"
#include "CMRUListEx.h"
#include "CSiteTable.h"

class CSiteStore
{
public:
    enum
    {
        LIST_LIVE = 1,
        LIST_FILE = 4,
        LIST_CAPACITY = 3000,
        LIST_DISPLAY_LENGTH = 30,
        // An import stops once the connection list holds this many entries.
        IMPORT_LIMIT = 2999
    };

    CSiteStore();
    virtual ~CSiteStore() = default;

    CSiteStore(const CSiteStore&) = delete;
    CSiteStore& operator=(const CSiteStore&) = delete;

    // Reads both lists from the application's profile (closing up holes).
    void ReadLists();
    // Appends a row per entry of m_LiveList to m_Sites under m_csSites (see
    // CSiteTable::Load) and returns the row count. Start-up calls it with (0, FALSE).
    int LoadSites(int nCountBefore, BOOL bImport);

    int GetRecentCapacity(int nList) const;
    CString GetRecentEntry(int nList, int i) const;
    // Appends strEntry to the list; FALSE for an empty text, a full list or another number.
    BOOL AppendRecent(int nList, const CString& strEntry);
    void SaveRecentList(int nList);

    // The table's lookups, each under m_csSites.
    void FindSites(CStringArray& arrNames, LPCTSTR pszAddress, int nChannel);
    void GetSiteNames(CString& strNames, LPCTSTR pszAddress, int nChannel);
    void GetSiteNamesForChannels(CString& strNames, LPCTSTR pszAddress, const BYTE* pFlags);

    // Writes every entry of the connection list to a site-list file. FALSE after a
    // reported failure.
    BOOL ExportSiteList(const CString& strPath);
    // Appends the entries of a site-list file to the connection list (up to IMPORT_LIMIT
    // entries in all), saves it and rebuilds m_Sites; the entries that were there before
    // get no hot key in the table. TRUE when the signature matched; FALSE after a reported
    // failure.
    BOOL ImportSiteList(const CString& strPath);

    CSiteTable m_Sites;
    CCriticalSection m_csSites;
    CMRUListEx m_LiveList;
    CMRUListEx m_FileList;
    // Signature of the site-list file.
    DWORD m_dwSiteFileMagic;

private:
    CMRUListEx* ListOf(int nList);
    const CMRUListEx* ListOf(int nList) const;
};
