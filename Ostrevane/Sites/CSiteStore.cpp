/*
 * Keeps two lists of stored texts and the site table parsed from one of them, m_LiveList. The list
 * is read first and LoadSites then parses it into m_Sites, so a change to the list reaches the
 * lookups only after the table is emptied and loaded again, as ImportSiteList does. Table access
 * here goes through m_csSites, while the list methods take no lock. Export and import turn the
 * list into a signed file and back.
 */
#include "CSiteStore.h"

#include "AfxGlobals.h"
#include "CEncryption.h"
#include "CSingleLock.h"
#include "ExportFile.h"
#include "SiteListFile.h"

#include <vector>

namespace {

const char kSiteFileName[] = "Ostrevane Connection List File 1.0";

} // namespace

// The signature is the CRC-32 of kSiteFileName without its terminating zero. Changing one
// character of that text changes the signature, and files written before are then refused on
// import.
CSiteStore::CSiteStore()
    : m_LiveList(0, "MUser_Live", "%d", LIST_CAPACITY, LIST_DISPLAY_LENGTH)
    , m_FileList(0, "MUser_File", "%d", LIST_CAPACITY, LIST_DISPLAY_LENGTH)
    , m_dwSiteFileMagic(CEncryption().CalcCrc32(kSiteFileName, static_cast<int>(sizeof kSiteFileName - 1)))
{
}

CMRUListEx* CSiteStore::ListOf(int nList)
{
    if (nList == LIST_LIVE)
        return &m_LiveList;
    if (nList == LIST_FILE)
        return &m_FileList;
    return NULL;
}

const CMRUListEx* CSiteStore::ListOf(int nList) const
{
    return const_cast<CSiteStore*>(this)->ListOf(nList);
}

void CSiteStore::ReadLists()
{
    m_LiveList.ReadList();
    m_FileList.ReadList();
}

// Load appends to the rows already in m_Sites, so a reload needs RemoveAll first or every site
// appears twice. The returned count is the table's total and becomes the list's count as well.
int CSiteStore::LoadSites(int nCountBefore, BOOL bImport)
{
    CSingleLock lock(&m_csSites, TRUE);
    const int nCount = m_Sites.Load(m_LiveList.m_arrNames, nCountBefore, bImport);
    m_LiveList.m_nCount = nCount;
    return nCount;
}

int CSiteStore::GetRecentCapacity(int nList) const
{
    const CMRUListEx* pList = ListOf(nList);
    return pList != NULL ? pList->GetSize() : 0;
}

CString CSiteStore::GetRecentEntry(int nList, int i) const
{
    const CMRUListEx* pList = ListOf(nList);
    if (pList == NULL || i < 0 || i >= pList->GetSize())
        return CString();
    return (*pList)[i];
}

BOOL CSiteStore::AppendRecent(int nList, const CString& strEntry)
{
    CMRUListEx* pList = ListOf(nList);
    return pList != NULL && pList->Append(strEntry);
}

void CSiteStore::SaveRecentList(int nList)
{
    CMRUListEx* pList = ListOf(nList);
    if (pList != NULL)
        pList->WriteList();
}

void CSiteStore::FindSites(CStringArray& arrNames, LPCTSTR pszAddress, int nChannel)
{
    CSingleLock lock(&m_csSites, TRUE);
    m_Sites.FindSites(arrNames, pszAddress, nChannel);
}

void CSiteStore::GetSiteNames(CString& strNames, LPCTSTR pszAddress, int nChannel)
{
    CSingleLock lock(&m_csSites, TRUE);
    m_Sites.GetSiteNames(strNames, pszAddress, nChannel);
}

void CSiteStore::GetSiteNamesForChannels(CString& strNames, LPCTSTR pszAddress, const BYTE* pFlags)
{
    CSingleLock lock(&m_csSites, TRUE);
    m_Sites.GetSiteNamesForChannels(strNames, pszAddress, pFlags);
}

BOOL CSiteStore::ExportSiteList(const CString& strPath)
{
    CStringArray arrEntries;
    // Empty slots are left out, so the file holds just the texts in use.
    for (int i = 0; i < m_LiveList.GetSize(); ++i) {
        if (!m_LiveList[i].IsEmpty())
            arrEntries.Add(m_LiveList[i]);
    }
    return ExportFile::Write(strPath, m_dwSiteFileMagic, arrEntries);
}

BOOL CSiteStore::ImportSiteList(const CString& strPath)
{
    std::vector<BYTE> bytes;
    if (!ExportFile::ReadAll(strPath, bytes))
        return FALSE;
    // Taken before the appends, because it marks where the old entries end. With 5 stored and 3
    // imported, entries 0 to 4 lose their hot key in the table and those from 5 on keep theirs. It
    // also sets the room: 2990 stored entries leave 2999 - 2990 = 9.
    const int nCountBefore = m_LiveList.m_nCount;
    CStringArray arrEntries;
    if (!SiteListFile::Read(bytes.data(), bytes.size(), m_dwSiteFileMagic, LIST_CAPACITY, IMPORT_LIMIT - nCountBefore,
                            arrEntries)) {
        AfxMessageBox("This is not a valid XLP 1.0 file", MB_ICONHAND);
        return FALSE;
    }
    for (INT_PTR i = 0; i < arrEntries.GetSize(); ++i)
        m_LiveList.Append(arrEntries[i]);
    m_LiveList.WriteList();

    {
        // One lock spans the emptying and the reload, so a lookup on another thread never meets a
        // half-built table. LoadSites enters the same critical section again, which Windows allows
        // to the thread that owns it.
        CSingleLock lock(&m_csSites, TRUE);
        m_Sites.RemoveAll();
        LoadSites(nCountBefore, TRUE);
    }
    return TRUE;
}
