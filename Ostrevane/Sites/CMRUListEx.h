#pragma once
// CMRUListEx: a recent-file list used as a plain, fixed-size string table kept in the
// application's profile (the connection list "MUser_Live" and the recent local files
// "MUser_File"). Entries are used from the front: m_nCount of them, in the order they
// were appended; the places after them are empty.
//
// Reading closes up holes that an edited or damaged profile may leave ("1", "4", "9"
// become 1, 2, 3 in the same order) and writes the closed-up list back, so entry i is
// always the i-th stored text and m_nCount the index after the last one.

#include "CRecentFileList.h"

class CMRUListEx : public CRecentFileList
{
public:
    CMRUListEx(UINT nStart, LPCTSTR lpszSection, LPCTSTR lpszEntryFormat, int nSize,
               int nMaxDispLen = AFX_ABBREV_FILENAME_LEN);
    ~CMRUListEx() override;

    // Takes out entry nIndex (0 <= nIndex < m_nCount); the later entries move up by one.
    // Any other index changes nothing.
    void Remove(int nIndex) override;
    // Reads the section, closes up holes and sets m_nCount; writes the list back when it
    // had holes.
    void ReadList() override;

    // Stores strEntry after the last entry. FALSE, and nothing stored, for an empty text
    // or a full list.
    virtual BOOL Append(const CString& strEntry);

    int m_nCount;
};
