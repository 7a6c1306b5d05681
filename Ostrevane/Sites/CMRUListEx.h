#pragma once
// CMRUListEx: a recent-file list used as a plain, fixed-size string table kept in the
// application's profile (the connection list "MUser_Live" and the recent local files
// "MUser_File"). Entries are used from the front: m_nCount of them, in the order they
// were appended; the places after them are empty.
//
// Reading closes up holes that an edited or damaged profile may leave ("1", "4", "9"
// become 1, 2, 3 in the same order) and writes the closed-up list back, so entry i is
// always the i-th stored text and m_nCount the index after the last one.
//
// Writing replaces the registry section as a whole (CRegistryListWriter): a crash or a
// failed write leaves the list stored before, and a failure is reported to the operator.

#include "CRecentFileList.h"
#include "CRegistryListWriter.h"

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

    // Writes the list (Save) and reports a failure in a message box.
    void WriteList() override;
    // Replaces the stored section by the list; FALSE, the stored list unchanged, when that
    // failed (*pstrError says why).
    BOOL Save(CString* pstrError = NULL);

    // Stores strEntry after the last entry. FALSE, and nothing stored, for an empty text
    // or a full list.
    virtual BOOL Append(const CString& strEntry);

    // Replaces the registry write of one value (tests make it fail); empty: the registry's.
    void SetValueSetter(CRegistryListWriter::ValueSetter setter) { m_valueSetter = std::move(setter); }

    int m_nCount;

private:
    CRegistryListWriter::ValueSetter m_valueSetter;
};
