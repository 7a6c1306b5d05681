/*
 * Keeps daily event logs as files that start with a 4-byte signature, followed by records that
 * EventLogFormat encodes and decodes. Writer and reader are separate file objects with their own
 * day, so one day can be shown while another, or the same one, is appended to. OpenForAppend must
 * succeed before records can be written, and OpenLogFile before they can be read; a file fault
 * closes the file concerned. Listing and pruning open candidates briefly to check the signature,
 * and pruning measures age from the write day, not from the clock.
 */
#include "CLogFileHandler.h"

#include "CFileException.h"
#include "CFileFind.h"
#include "EventLogFormat.h"

#include <algorithm>
#include <vector>

const char CLogFileHandler::kShortFileText[] = "This is not a valid Dezer log file";
const char CLogFileHandler::kForeignFileText[] = "This is not a valid Ruded log file";

namespace
{
// A log file as EventLogFormat reads it; file faults come through as CFileException.
class FileInput : public EventLogFormat::ByteInput
{
public:
    explicit FileInput(CFile& file) : m_file(file) {}
    UINT Read(void* pBuffer, UINT nCount) override { return m_file.Read(pBuffer, nCount); }

private:
    CFile& m_file;
};

CString ErrorText(const CFileException& error)
{
    char text[512] = "";
    error.GetErrorMessage(text, sizeof text);
    return text;
}

// The file's first 4 bytes; FALSE when fewer could be read.
BOOL ReadHead(CFile& file, DWORD& dwSignature)
{
    try
    {
        FileInput input(file);
        return EventLogFormat::ReadSignature(input, dwSignature);
    }
    catch (CFileException* pError)
    {
        pError->Delete();
        return FALSE;
    }
}

void SetError(CString* pstrError, const CString& strText)
{
    if (pstrError != NULL)
        *pstrError = strText;
}
}

CLogFileHandler::CLogFileHandler() : m_dwSignature(EventLogFormat::Signature())
{
}

CLogFileHandler::~CLogFileHandler()
{
    CloseWriter();
    CloseReader();
}

void CLogFileHandler::SetLogFolder(const CString& strFolder)
{
    m_strFolder = strFolder;
}

CString CLogFileHandler::GetDayFilePath(const CString& strDay) const
{
    CString strPath;
    strPath.Format("%s\\%s.log", m_strFolder.GetString(), strDay.GetString());
    return strPath;
}

BOOL CLogFileHandler::OpenForAppend(const CString& strDay, CString* pstrError)
{
    CloseWriter();
    m_strWriteDay = strDay;
    CFileException error;
    // modeNoTruncate keeps the records already in the day's file, and shareDenyNone lets the
    // reader open that same file meanwhile.
    if (!m_Writer.Open(GetDayFilePath(strDay),
                       CFile::modeCreate | CFile::modeNoTruncate | CFile::shareDenyNone | CFile::modeWrite, &error))
    {
        SetError(pstrError, ErrorText(error));
        return FALSE;
    }
    try
    {
        // An existing file of length 0 counts as new and gets its signature too.
        if (m_Writer.GetLength() == 0)
        {
            BYTE head[4];
            // Lowest byte first: 0x11223344 would be stored as 44 33 22 11.
            for (int i = 0; i < 4; ++i)
                head[i] = static_cast<BYTE>(m_dwSignature >> (8 * i));
            m_Writer.Write(head, sizeof head);
        }
        m_Writer.SeekToEnd();
    }
    catch (CFileException* pError)
    {
        return DropWriter(pError, pstrError);
    }
    return TRUE;
}

BOOL CLogFileHandler::WriteLogRecord(const EventRecord* pRecord, CString* pstrError)
{
    if (!IsWriterOpen() || pRecord == NULL)
        return FALSE;
    // The record is encoded in memory first, so one that is too long leaves the file untouched.
    std::vector<BYTE> bytes;
    if (!EventLogFormat::AppendRecord(*pRecord, bytes))
        return FALSE;   // longer than a record may be: dropped
    try
    {
        m_Writer.Write(bytes.data(), static_cast<UINT>(bytes.size()));
    }
    catch (CFileException* pError)
    {
        return DropWriter(pError, pstrError);
    }
    return TRUE;
}

BOOL CLogFileHandler::DropWriter(CFileException* pError, CString* pstrError)
{
    // The text is taken before Delete ends the exception's life; Abort then closes without
    // throwing a second one.
    SetError(pstrError, ErrorText(*pError));
    pError->Delete();
    m_Writer.Abort();
    return FALSE;
}

BOOL CLogFileHandler::OpenLogFile(const CString& strDay, CString* pstrError)
{
    CloseReader();
    CFileException error;
    if (!m_Reader.Open(GetDayFilePath(strDay), CFile::modeRead | CFile::shareDenyNone, &error))
    {
        SetError(pstrError, ErrorText(error));
        return FALSE;
    }
    DWORD dwSignature = 0;
    const BOOL bHead = ReadHead(m_Reader, dwSignature);
    if (!bHead || dwSignature != m_dwSignature)
    {
        // A read fault also gets the short-file text, since ReadHead returns FALSE for both.
        SetError(pstrError, bHead ? kForeignFileText : kShortFileText);
        CloseReader();
        return FALSE;
    }
    // Set only once the signature matches; CloseReader emptied it above, so a failed open leaves
    // no day.
    m_strReadDay = strDay;
    return TRUE;
}

BOOL CLogFileHandler::ReadLogRecord(EventRecord* pRecord, BOOL* pbReadable)
{
    if (!IsReaderOpen() || pRecord == NULL)
        return FALSE;
    EventLogFormat::ReadResult result = EventLogFormat::READ_END;
    try
    {
        FileInput input(m_Reader);
        result = EventLogFormat::ReadRecord(input, *pRecord, pbReadable);
    }
    catch (CFileException* pError)
    {
        pError->Delete();
        // CloseReader also clears the read day, unlike the plain end of records below.
        CloseReader();
        return FALSE;
    }
    if (result != EventLogFormat::READ_RECORD)
    {
        // The end of the records: the reader stops here; the day stays the one shown.
        m_Reader.Abort();
        return FALSE;
    }
    return TRUE;
}

void CLogFileHandler::EnumerateLogFiles(CStringArray& rDays) const
{
    rDays.RemoveAll();
    std::vector<CString> days;
    CFileFind finder;
    BOOL bMore = finder.FindFile(m_strFolder + "\\*.log");
    while (bMore)
    {
        // FindNextFile loads the entry to examine and returns FALSE on the last one, which still
        // has to be handled in this pass.
        bMore = finder.FindNextFile();
        if (finder.IsDirectory() || !IsValidLogFile(finder.GetFilePath()))
            continue;
        const CString strName = finder.GetFileName();
        // Cuts the 4 characters of the extension: "20240305.log" gives "20240305".
        const CString strDay = strName.Left(strName.GetLength() - 4);
        if (EventLogFormat::DayValue(strDay) == 0)
            continue;
        days.push_back(strDay);
    }
    finder.Close();
    // Ordered by numeric day value; names of equal value keep the order in which they were found.
    std::stable_sort(days.begin(), days.end(), [](const CString& a, const CString& b) {
        return EventLogFormat::DayValue(a) < EventLogFormat::DayValue(b);
    });
    for (const CString& strDay : days)
        rDays.Add(strDay);
}

int CLogFileHandler::PruneLogFiles(int nInterval)
{
    if (m_strWriteDay.IsEmpty())
        return 0;
    CStringArray days;
    EnumerateLogFiles(days);
    int nDeleted = 0;
    for (INT_PTR i = 0; i < days.GetSize(); ++i)
    {
        const CString strPath = GetDayFilePath(days[i]);
        // Age is tested first, so newer files are not opened again here; the signature is checked
        // once more right before deletion, and a file Windows refuses to delete is not counted.
        if (EventLogFormat::IsOlderThan(days[i], m_strWriteDay, nInterval) && IsValidLogFile(strPath) &&
            ::DeleteFileA(strPath))
            ++nDeleted;
    }
    return nDeleted;
}

BOOL CLogFileHandler::IsValidLogFile(const CString& strPath) const
{
    CFile file;
    if (!file.Open(strPath, CFile::modeRead | CFile::shareDenyNone))
        return FALSE;
    DWORD dwSignature = 0;
    const BOOL bHead = ReadHead(file, dwSignature);
    file.Abort();
    return bHead && dwSignature == m_dwSignature;
}

void CLogFileHandler::CloseWriter()
{
    if (IsWriterOpen())
        m_Writer.Abort();
}

void CLogFileHandler::CloseReader()
{
    if (IsReaderOpen())
        m_Reader.Abort();
    // Runs even when the reader is already closed, because the end of the records leaves the day
    // set.
    m_strReadDay.Empty();
}
