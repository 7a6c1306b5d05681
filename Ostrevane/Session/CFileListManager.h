#pragma once
// CFileListManager: a site's companion for remote copy. It holds the recorder's file list
// of one channel and day (entry texts and size texts), the operator's choice, the target
// folder and the output file being written. Each site owns one for its whole life.
//
//     manager.AddEntry(RemoteCopyNames::EntryName(t, flag), size);  // per listed file
//     manager.SetSelection(chosen);      // indexes, ascending
//     manager.SetTargetFolder("C:\\Copies");
//     manager.OpenNextFile();            // on the open reply of the current file
//     manager.WriteData(p, n);           // stream bytes
//     if (manager.IsFileComplete()) manager.FinishFile();
//
// The manager never shows a message: a failure leaves its text in GetError().

#include "CFile.h"
#include "CNamedArrays.h"
#include "CString.h"
#include "FrameworkBase.h"

class CFileListManager
{
public:
    CFileListManager();
    ~CFileListManager();

    CFileListManager(const CFileListManager&) = delete;
    CFileListManager& operator=(const CFileListManager&) = delete;

    // Empties the lists and the selection, date and channel 0, no folder, no error, closes
    // an open output file, counts 0. The site name stays.
    void Reset();

    // The list.
    void SetDate(DWORD dwDate) { m_nDate = dwDate; }
    DWORD GetDate() const { return m_nDate; }
    void SetChannel(int nChannel) { m_nChannel = nChannel; }
    int GetChannel() const { return m_nChannel; }
    // The site's name, made fit for a folder (RemoteCopyNames::SafeSiteName).
    void SetSiteName(const CString& strSiteName);
    const CString& GetSiteName() const { return m_strSiteName; }
    void AddEntry(const CString& strName, const CString& strSize);
    CStringArray& GetNames() { return m_arrNames; }
    CStringArray& GetSizes() { return m_arrSizes; }

    // The choice: indexes into the list, ascending; the file count becomes their number.
    // Indexes outside the list are dropped.
    void SetSelection(const CWordArray& selection);
    INT_PTR GetSelectionCount() const { return m_arrSelection.GetSize(); }

    // Sets the folder (with a trailing backslash) and creates the site and day folders
    // under it unless the path names them already. Creation failures are left to the file.
    void SetTargetFolder(const CString& strPath);
    const CString& GetFolder() const { return m_strFolder; }

    // The current file's local name into strName (and kept); the expected size from its
    // size text. FALSE when nothing is selected.
    BOOL BuildLocalName(CString& strName);
    // Creates the current file's output file. FALSE with the error text set on failure.
    BOOL OpenNextFile();
    // Appends the bytes to the output file. FALSE with the error text set on failure (the
    // written count stays).
    BOOL WriteData(const void* pBuffer, UINT nLength);
    // The bytes written have reached the listed size.
    BOOL IsFileComplete() const { return m_nWritten >= m_nExpected; }
    // Drops the current file from the selection and closes the output file (a half-written
    // file stays on disk). TRUE.
    BOOL FinishFile();
    BOOL IsFileOpen() const { return m_file.m_hFile != CFile::hFileNull; }

    // The current file's start time (HHMMSS) and flag, for its playback request.
    DWORD GetCurrentFileTime() const;
    BOOL IsCurrentFileMarked() const;

    const CString& GetError() const { return m_strError; }
    const CString& GetLocalName() const { return m_strLocalName; }
    CString GetLocalPath() const { return m_strFolder + m_strLocalName; }
    DWORD GetExpected() const { return m_nExpected; }
    DWORD GetWritten() const { return m_nWritten; }
    WORD GetFileNumber() const { return m_nFileNumber; }
    WORD GetFileCount() const { return m_nFileCount; }

    // The failure texts by cause (the same as the recording's).
    static CString CreateErrorText(int nCause);
    static CString WriteErrorText(int nCause);

private:
    const CString* CurrentEntry() const;

    CStringArray m_arrNames;
    CStringArray m_arrSizes;
    DWORD m_nDate;
    int m_nChannel;
    CString m_strSiteName;
    CString m_strFolder;
    CString m_strError;
    CWordArray m_arrSelection;
    CFile m_file;
    DWORD m_nExpected;
    DWORD m_nWritten;
    CString m_strLocalName;
    WORD m_nFileNumber;
    WORD m_nFileCount;
};
