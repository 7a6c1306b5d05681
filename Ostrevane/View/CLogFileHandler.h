#pragma once
// CLogFileHandler: the daily event log files of one folder (the program's folder + "\Log"),
// one file per local day, "<folder>\<day>.log", the day written "%Y%m%d". It keeps one file
// open for appending (today's) and one for reading (the day the event list shows); the bytes
// are EventLogFormat's.
//
// It has no lock of its own: callers hold the application's log lock around every call.
// It never shows a box either: a failure comes back as FALSE with a text, which the caller
// shows once it has released the lock.

#include "CFile.h"
#include "CNamedArrays.h"
#include "CString.h"
#include "EventRecord.h"

class CFileException;

class CLogFileHandler
{
public:
    CLogFileHandler();
    ~CLogFileHandler();

    CLogFileHandler(const CLogFileHandler&) = delete;
    CLogFileHandler& operator=(const CLogFileHandler&) = delete;

    void SetLogFolder(const CString& strFolder);
    const CString& GetLogFolder() const { return m_strFolder; }
    // "<folder>\<day>.log"
    CString GetDayFilePath(const CString& strDay) const;

    // Opens the day's file for appending (made when missing; a new file gets the signature
    // first). The day is kept as the write day even when the open fails, so the daily roll
    // does not try again before the next day. FALSE with the system's text on failure.
    BOOL OpenForAppend(const CString& strDay, CString* pstrError = NULL);
    // Appends one record. FALSE when the writer is closed, the record is too long (dropped)
    // or the write failed (the writer is then closed, with the system's text).
    BOOL WriteLogRecord(const EventRecord* pRecord, CString* pstrError = NULL);
    const CString& GetWriteDay() const { return m_strWriteDay; }

    // Opens a day's file for reading and checks its signature. FALSE, with the reader
    // closed and no read day, when the file cannot be opened (the system's text), is shorter
    // than 4 bytes ("This is not a valid Dezer log file") or belongs to something else
    // ("This is not a valid Ruded log file").
    BOOL OpenLogFile(const CString& strDay, CString* pstrError = NULL);
    // The next record; FALSE at the end or on any fault (the reader is then closed). With
    // pbReadable, whether the record is whole (EventLogFormat::ReadRecord): a record that is
    // not is read past, and its fields are not to be shown.
    BOOL ReadLogRecord(EventRecord* pRecord, BOOL* pbReadable = NULL);
    const CString& GetReadDay() const { return m_strReadDay; }

    // The day names of all valid log files of the folder, oldest first; names whose decimal
    // value is 0 are left out.
    void EnumerateLogFiles(CStringArray& rDays) const;
    // Deletes the valid files more than nInterval calendar days older than the write day;
    // the number deleted. Nothing without a write day (logging off).
    int PruneLogFiles(int nInterval);
    // A file that opens and begins with this program's signature. Never reports anything.
    BOOL IsValidLogFile(const CString& strPath) const;

    void CloseWriter();
    void CloseReader();
    BOOL IsWriterOpen() const { return m_Writer.m_hFile != CFile::hFileNull; }
    BOOL IsReaderOpen() const { return m_Reader.m_hFile != CFile::hFileNull; }

    DWORD GetSignature() const { return m_dwSignature; }

    static const char kShortFileText[];     // "This is not a valid Dezer log file"
    static const char kForeignFileText[];   // "This is not a valid Ruded log file"

private:
    // A write fault: the writer closes, the fault's text goes to pstrError; FALSE.
    BOOL DropWriter(CFileException* pError, CString* pstrError);

    DWORD m_dwSignature;
    CString m_strFolder;
    CString m_strWriteDay;
    CString m_strReadDay;
    CFile m_Writer;
    CFile m_Reader;
};
