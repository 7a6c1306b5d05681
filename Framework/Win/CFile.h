#pragma once
// CFile: unbuffered binary access to a file through a Win32 file handle. Errors are thrown
// as CFileException pointers, except by Open (which reports them in an optional
// CFileException) and Abort and the destructor (which ignore them). Positions and lengths
// are 64-bit.

#include "CObject.h"
#include "CString.h"
#include "CTime.h"

class CFileException;

// What GetStatus reports about a file.
struct CFileStatus
{
    CTime m_ctime;              // creation
    CTime m_mtime;              // last write
    CTime m_atime;              // last access
    ULONGLONG m_size;           // bytes
    DWORD m_attribute;          // CFile::Attribute flags (FILE_ATTRIBUTE_ values)
    TCHAR m_szFullName[MAX_PATH];
};

class CFile : public CObject
{
    DECLARE_DYNAMIC(CFile)
public:
    enum OpenFlags
    {
        modeRead = 0x0000,
        modeWrite = 0x0001,
        modeReadWrite = 0x0002,
        shareCompat = 0x0000,     // the same as shareExclusive
        shareExclusive = 0x0010,
        shareDenyWrite = 0x0020,
        shareDenyRead = 0x0030,
        shareDenyNone = 0x0040,
        modeNoInherit = 0x0080,
        modeCreate = 0x1000,      // creates the file, emptying an existing one...
        modeNoTruncate = 0x2000,  // ...unless this is given too
        typeText = 0x4000,        // text/binary matter to CStdioFile only
        typeBinary = 0x8000,
        osNoBuffer = 0x10000,
        osWriteThrough = 0x20000,
        osRandomAccess = 0x40000,
        osSequentialScan = 0x80000,
    };

    enum Attribute
    {
        normal = 0x00,
        readOnly = FILE_ATTRIBUTE_READONLY,
        hidden = FILE_ATTRIBUTE_HIDDEN,
        system = FILE_ATTRIBUTE_SYSTEM,
        volume = 0x08,
        directory = FILE_ATTRIBUTE_DIRECTORY,
        archive = FILE_ATTRIBUTE_ARCHIVE,
    };

    enum SeekPosition
    {
        begin = 0x0,
        current = 0x1,
        end = 0x2
    };

    // The m_hFile of a CFile that has no file open.
    static const HANDLE hFileNull;

    CFile();
    // Attaches an open handle; the destructor leaves it open (Close closes it).
    explicit CFile(HANDLE hFile);
    // Opens the file like Open; throws a CFileException when it cannot.
    CFile(LPCTSTR lpszFileName, UINT nOpenFlags);
    // Closes the file if it opened it; errors are ignored.
    ~CFile() override;

    operator HANDLE() const { return m_hFile; }

    // Opens (or creates) lpszFileName; nOpenFlags combines one mode, one share and other
    // flags. On failure returns FALSE and, if pError is given, fills its m_cause,
    // m_lOsError and m_strFileName.
    virtual BOOL Open(LPCTSTR lpszFileName, UINT nOpenFlags, CFileException* pError = NULL);

    // Reads up to nCount bytes; returns how many were read (0 at the end of the file).
    virtual UINT Read(void* lpBuf, UINT nCount);
    // Writes all nCount bytes; a short write throws diskFull.
    virtual void Write(const void* lpBuf, UINT nCount);

    // Moves the file pointer lOff bytes from begin, current or end; returns the new position.
    virtual ULONGLONG Seek(LONGLONG lOff, UINT nFrom);
    void SeekToBegin() { Seek(0, begin); }
    ULONGLONG SeekToEnd() { return Seek(0, end); }
    virtual ULONGLONG GetPosition() const;
    virtual ULONGLONG GetLength() const;
    // Cuts or extends the file to dwNewLen bytes; the file pointer is left there.
    virtual void SetLength(ULONGLONG dwNewLen);

    virtual void LockRange(ULONGLONG dwPos, ULONGLONG dwCount);
    virtual void UnlockRange(ULONGLONG dwPos, ULONGLONG dwCount);

    // Writes what the system still buffers to the disk; nothing to do without an open file.
    virtual void Flush();
    // Closes the file and forgets its name; throws when closing fails.
    virtual void Close();
    // Closes the file ignoring any error.
    virtual void Abort();

    // The status of the open file; FALSE when there is none or it cannot be read.
    BOOL GetStatus(CFileStatus& rStatus) const;
    // The status of a file by name; FALSE when there is no such file.
    static BOOL GetStatus(LPCTSTR lpszFileName, CFileStatus& rStatus);

    // Full path ("C:\data\clip.yrb"), name ("clip.yrb") and title ("clip") of the file.
    virtual CString GetFilePath() const { return m_strFileName; }
    virtual CString GetFileName() const;
    virtual CString GetFileTitle() const;
    virtual void SetFilePath(LPCTSTR lpszNewName) { m_strFileName = lpszNewName; }

    // Throw a CFileException on failure, naming lpszOldName / lpszFileName.
    static void Rename(LPCTSTR lpszOldName, LPCTSTR lpszNewName);
    static void Remove(LPCTSTR lpszFileName);

    HANDLE m_hFile;

protected:
    // Throws invalidFile when no file is open.
    void ThrowIfClosed() const;
    // Throws the CFileException for the calling thread's last Win32 error.
    void ThrowLastError() const;

    BOOL m_bCloseOnDelete;
    CString m_strFileName;
};
