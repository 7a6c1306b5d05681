#pragma once
// CArchive: a buffered stream of values over a CFile, in one direction (load or store), for
// documents' Serialize. Numbers are kept little-endian in their own size; a CString is a
// DWORD character count followed by its characters.
//
// Reading past the end of the file throws a CArchiveException (endOfFile) from the >>
// operators; Read itself returns what it could get. Errors of the file are thrown by the
// file (CFileException).

#include "CException.h"
#include "CFile.h"
#include "CString.h"

#include <vector>

class CDocument;

class CArchiveException : public CException
{
    DECLARE_DYNAMIC(CArchiveException)
public:
    enum
    {
        none = 0,
        genericException = 1,
        readOnly = 2,      // storing into an archive opened for loading
        endOfFile = 3,     // reading past the end
        writeOnly = 4,     // loading from an archive opened for storing
        badIndex = 5,
        badClass = 6,
        badSchema = 7
    };

    explicit CArchiveException(int cause = CArchiveException::none, LPCTSTR lpszArchiveName = NULL);

    BOOL GetErrorMessage(LPTSTR lpszError, UINT nMaxError, UINT* pnHelpContext = NULL) const override;

    int m_cause;
    CString m_strFileName;
};

[[noreturn]] void AfxThrowArchiveException(int cause, LPCTSTR lpszArchiveName = NULL);

class CArchive
{
public:
    enum Mode
    {
        store = 0,
        load = 1,
        bNoFlushOnDelete = 2
    };

    // pFile stays the caller's; the archive only reads or writes it. lpBuf, when given, is
    // ignored: the archive keeps its own buffer of nBufSize bytes.
    CArchive(CFile* pFile, UINT nMode, int nBufSize = 4096, void* lpBuf = NULL);
    // A storing archive not yet closed writes what it buffered (errors ignored) unless made
    // with bNoFlushOnDelete.
    ~CArchive();

    CArchive(const CArchive&) = delete;
    CArchive& operator=(const CArchive&) = delete;

    BOOL IsLoading() const { return (m_nMode & load) != 0; }
    BOOL IsStoring() const { return (m_nMode & load) == 0; }
    CFile* GetFile() const { return m_pFile; }

    // Up to nMax bytes; fewer only at the end of the file.
    UINT Read(void* lpBuf, UINT nMax);
    void Write(const void* lpBuf, UINT nMax);
    // Writes what is buffered to the file (storing), or gives back to the file what was read
    // ahead (loading), so that the file's position is the archive's.
    void Flush();
    // Flushes and detaches from the file; the file stays open.
    void Close();
    // Detaches without writing anything (after an error).
    void Abort();

    CArchive& operator<<(BYTE by) { return WriteValue(by); }
    CArchive& operator<<(char ch) { return WriteValue(ch); }
    CArchive& operator<<(bool b) { return WriteValue(static_cast<BYTE>(b ? 1 : 0)); }
    CArchive& operator<<(WORD w) { return WriteValue(w); }
    CArchive& operator<<(short n) { return WriteValue(n); }
    CArchive& operator<<(DWORD dw) { return WriteValue(dw); }
    CArchive& operator<<(LONG l) { return WriteValue(l); }
    CArchive& operator<<(int i) { return WriteValue(i); }
    CArchive& operator<<(UINT u) { return WriteValue(u); }
    CArchive& operator<<(LONGLONG n) { return WriteValue(n); }
    CArchive& operator<<(ULONGLONG n) { return WriteValue(n); }
    CArchive& operator<<(double d) { return WriteValue(d); }
    CArchive& operator<<(const CString& str);
    CArchive& operator<<(LPCTSTR psz) { return *this << CString(psz); }

    CArchive& operator>>(BYTE& by) { return ReadValue(by); }
    CArchive& operator>>(char& ch) { return ReadValue(ch); }
    CArchive& operator>>(bool& b);
    CArchive& operator>>(WORD& w) { return ReadValue(w); }
    CArchive& operator>>(short& n) { return ReadValue(n); }
    CArchive& operator>>(DWORD& dw) { return ReadValue(dw); }
    CArchive& operator>>(LONG& l) { return ReadValue(l); }
    CArchive& operator>>(int& i) { return ReadValue(i); }
    CArchive& operator>>(UINT& u) { return ReadValue(u); }
    CArchive& operator>>(LONGLONG& n) { return ReadValue(n); }
    CArchive& operator>>(ULONGLONG& n) { return ReadValue(n); }
    CArchive& operator>>(double& d) { return ReadValue(d); }
    CArchive& operator>>(CString& str);

    // The document being serialized, for objects that need it.
    CDocument* m_pDocument;

private:
    template <typename T>
    CArchive& WriteValue(T value)
    {
        // The targets are little-endian: a value's bytes are its stored form.
        Write(&value, sizeof value);
        return *this;
    }

    template <typename T>
    CArchive& ReadValue(T& value)
    {
        ReadExactly(&value, sizeof value);
        return *this;
    }

    // Reads nCount bytes or throws endOfFile.
    void ReadExactly(void* lpBuf, UINT nCount);
    void FillBuffer();
    void WriteBuffer();
    CString FileName() const;

    CFile* m_pFile;
    UINT m_nMode;
    std::vector<BYTE> m_buffer;
    UINT m_nBufferPos;    // next byte to read, or bytes waiting to be written
    UINT m_nBufferFill;   // bytes in the buffer (loading)
    BOOL m_bClosed;
};
