#pragma once
// CFileFind: lists the files and folders that match a pattern.
//
//     CFileFind finder;
//     BOOL bMore = finder.FindFile("C:\\data\\*.yrb");
//     while (bMore)
//     {
//         bMore = finder.FindNextFile();   // FALSE for the last one, which is still current
//         ... finder.GetFilePath() ...
//     }
//
// FindFile starts the search; each FindNextFile makes the next entry current. The
// accessors describe the current entry.

#include "CObject.h"
#include "CString.h"
#include "CTime.h"

class CFileFind : public CObject
{
    DECLARE_DYNAMIC(CFileFind)
public:
    CFileFind();
    ~CFileFind() override;

    // Starts a search for pstrName (NULL: "*.*" in the current folder), ending any search
    // before. FALSE when nothing matches (GetLastError tells why).
    virtual BOOL FindFile(LPCTSTR pstrName = NULL, DWORD dwUnused = 0);
    // Makes the next entry current; FALSE when that was the last one.
    virtual BOOL FindNextFile();
    void Close();

    // The current entry: name ("clip.yrb"), full path ("C:\data\clip.yrb"), title ("clip").
    virtual CString GetFileName() const;
    virtual CString GetFilePath() const;
    virtual CString GetFileTitle() const;
    // The folder searched ("C:\data"; a drive's root keeps its separator: "C:\").
    virtual CString GetRoot() const;
    ULONGLONG GetLength() const;

    BOOL GetLastWriteTime(FILETIME* pTimeStamp) const;
    BOOL GetLastAccessTime(FILETIME* pTimeStamp) const;
    BOOL GetCreationTime(FILETIME* pTimeStamp) const;
    BOOL GetLastWriteTime(CTime& refTime) const;
    BOOL GetLastAccessTime(CTime& refTime) const;
    BOOL GetCreationTime(CTime& refTime) const;

    // TRUE when the current entry has any of the attributes in dwMask (FILE_ATTRIBUTE_ values).
    virtual BOOL MatchesMask(DWORD dwMask) const;
    // "." or "..": the folder itself and its parent.
    virtual BOOL IsDots() const;
    BOOL IsDirectory() const { return MatchesMask(FILE_ATTRIBUTE_DIRECTORY); }
    BOOL IsReadOnly() const { return MatchesMask(FILE_ATTRIBUTE_READONLY); }
    BOOL IsHidden() const { return MatchesMask(FILE_ATTRIBUTE_HIDDEN); }
    BOOL IsSystem() const { return MatchesMask(FILE_ATTRIBUTE_SYSTEM); }
    BOOL IsArchived() const { return MatchesMask(FILE_ATTRIBUTE_ARCHIVE); }
    BOOL IsCompressed() const { return MatchesMask(FILE_ATTRIBUTE_COMPRESSED); }
    BOOL IsTemporary() const { return MatchesMask(FILE_ATTRIBUTE_TEMPORARY); }
    BOOL IsNormal() const { return MatchesMask(FILE_ATTRIBUTE_NORMAL); }

protected:
    HANDLE m_hContext;          // the search; NULL when none is open
    BOOL m_bFound;              // whether FindNextFile made an entry current
    WIN32_FIND_DATAA m_found;   // the current entry
    WIN32_FIND_DATAA m_next;    // the entry the next FindNextFile makes current
    CString m_strRoot;
};
