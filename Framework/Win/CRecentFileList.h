#pragma once
// CRecentFileList: the most recently used files (the File menu's list), newest first,
// kept in the application's profile.
//
// The list has m_nSize places; places not yet used hold empty names. Names are kept as full
// paths and compared without regard to case. ReadList and WriteList use the application's
// profile (CWinApp::GetProfileString / WriteProfileString): section lpszSection, entries
// named by lpszEntryFormat with the place counted from 1 ("File%d" -> File1, File2, ...).

#include "CNamedArrays.h"
#include "CString.h"

class CCmdUI;

// How many characters a file name gets in the menu before it is shortened.
#ifndef AFX_ABBREV_FILENAME_LEN
#define AFX_ABBREV_FILENAME_LEN 30
#endif

class CRecentFileList
{
public:
    // nStart: the list's first command is ID_FILE_MRU_FILE1 + nStart. nSize: how many names
    // it keeps. nMaxDispLen: the length beyond which menu names are shortened.
    CRecentFileList(UINT nStart, LPCTSTR lpszSection, LPCTSTR lpszEntryFormat, int nSize,
                    int nMaxDispLen = AFX_ABBREV_FILENAME_LEN);
    virtual ~CRecentFileList();

    // The number of places (used or not).
    int GetSize() const { return m_nSize; }
    CString& operator[](int nIndex) { return m_arrNames[nIndex]; }
    const CString& operator[](int nIndex) const { return m_arrNames[nIndex]; }

    // Puts lpszPathName (made a full path) first; a name already in the list moves to the
    // front, and the oldest name falls off a full list.
    virtual void Add(LPCTSTR lpszPathName);
    // Takes out the name at nIndex; the names after it move up.
    virtual void Remove(int nIndex);

    // The name at nIndex as the menu shows it: just the file's name when it lies in
    // lpszCurDir (nCurDir characters), otherwise the path shortened to the display length
    // ("C:\...\folder\file.ext"); with bAtLeastName the file's name is kept whole even when
    // it alone is too long. FALSE when the place is empty.
    virtual BOOL GetDisplayName(CString& strName, int nIndex, LPCTSTR lpszCurDir, int nCurDir,
                                BOOL bAtLeastName = TRUE) const;

    // The update handler of the list's first command: replaces the menu's placeholder item
    // (and the items of an earlier update) with one item per name, "&1 name", ..., or shows
    // the placeholder disabled when the list is empty.
    virtual void UpdateMenu(CCmdUI* pCmdUI);

    virtual void ReadList();
    // Rewrites the section: entries of empty places are gone afterwards.
    virtual void WriteList();

    int m_nSize;
    CStringArray m_arrNames;
    CString m_strSectionName;
    CString m_strEntryFormat;
    UINT m_nStart;
    int m_nMaxDisplayLength;
    // The placeholder item's text, kept from the first update.
    CString m_strOriginal;

private:
    CRecentFileList(const CRecentFileList&) = delete;
    CRecentFileList& operator=(const CRecentFileList&) = delete;

    CString EntryName(int nIndex) const;
};
