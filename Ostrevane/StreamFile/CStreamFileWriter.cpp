/*
 * Saves a live stream to recording files that each begin with a saved stream header. Open arms the
 * writer but creates no file; OnIndexAnnouncement saves the header and marks a new file as due,
 * and the next WritePacket creates that file, writes the header and then the packet itself.
 * OnDataRecord ends the recording when a time stamp reaches the end time. Failures close the file
 * and leave a text in m_strStatus.
 */
#include "CStreamFileWriter.h"

#include "CFileException.h"
#include "RecordingRules.h"
#include "YrbFileFormat.h"

CStreamFileWriter::CStreamFileWriter()
    : m_dwRecord(0)
    , m_nYear(0)
    , m_nMonth(0)
    , m_nDay(0)
    , m_dwEndTime(0)
    , m_bNewFileDue(FALSE)
    , m_bMarkerSeen(FALSE)
{}

// Takes the date for the folder from the session's start time and always arms recording, by
// passing 1 as dwRecord.
void CStreamFileWriter::Begin(LPCTSTR pszFolder, UINT nLengthMinutes, const SessionRecord& session)
{
    Open(1, pszFolder, nLengthMinutes, session.siteName, session.startTime.wYear, session.startTime.wMonth,
         session.startTime.wDay);
}

CStreamFileWriter::~CStreamFileWriter()
{
    Close();
}

void CStreamFileWriter::Open(DWORD dwRecord, LPCTSTR pszFolder, DWORD dwMinutes, LPCTSTR pszSiteName, int nYear,
                             int nMonth, int nDay)
{
    Close();
    m_dwRecord = dwRecord != 0 ? 1 : 0;
    m_strFolder = pszFolder != NULL ? pszFolder : "";
    m_strSiteName = pszSiteName != NULL ? pszSiteName : "";
    m_nYear = nYear;
    m_nMonth = nMonth;
    m_nDay = nDay;
    // No time stamp is known yet, so this holds only the length derived from the minutes;
    // WritePacket adds the first data time stamp when it starts the file.
    m_dwEndTime = RecordingRules::EndTimeFor(dwMinutes);
    m_bNewFileDue = FALSE;
    m_bMarkerSeen = FALSE;
    m_savedHeader.clear();
    m_strFilePath.Empty();
    m_strStatus.Empty();
}

void CStreamFileWriter::Close()
{
    // Reached from the destructor and from the catch block in WriteRecord, and also with no file
    // open, so it must neither throw nor depend on an open file.
    m_file.Abort();
}

BOOL CStreamFileWriter::WritePacket(const BYTE* pData, int nLength)
{
    if (!m_dwRecord || pData == NULL || nLength <= 0)
        return TRUE;

    if (m_bNewFileDue)
    {
        // Cleared before the file is opened, so a failed open is reported once and not retried
        // with every packet.
        m_bNewFileDue = FALSE;
        DWORD dwFirstTimeStamp = 0;
        RecordingRules::FirstDataTimeStamp(pData, static_cast<size_t>(nLength), dwFirstTimeStamp);
        // Added in 64 bits and capped: a length of 0x200 from stamp 0xFFFFFF00 would wrap to 0x100
        // in 32 bits, and OnDataRecord would end the recording at once.
        const ULONGLONG nEnd = static_cast<ULONGLONG>(m_dwEndTime) + dwFirstTimeStamp;
        m_dwEndTime = nEnd > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<DWORD>(nEnd);

        YrbStreamHeader stream;
        size_t nStreamHeader = 0;
        if (RecordingRules::FindStreamHeader(m_savedHeader.data(), m_savedHeader.size(), nStreamHeader))
            YrbFile::ParseStreamHeader(&m_savedHeader[nStreamHeader], m_savedHeader.size() - nStreamHeader, stream);
        if (!OpenRecordingFile(stream.byHour, stream.byMinute, stream.bySecond, dwFirstTimeStamp, stream.bySourceNumber))
            return FALSE;
        if (!WriteRecord(m_savedHeader.data(), static_cast<UINT>(m_savedHeader.size())))
            return FALSE;
        // With no marker noted since the last OnFileHeader, one is made up: the tag followed by
        // zero bytes.
        if (!m_bMarkerSeen)
        {
            BYTE marker[YrbFile::FIXED_TAG_RECORD_LENGTH] = {};
            YrbFile::WriteU32(marker, YrbFile::YRB_TAG_INFO_6);
            if (!WriteRecord(marker, sizeof(marker)))
                return FALSE;
            m_bMarkerSeen = TRUE;
        }
    }

    // Packets that arrive before the first index announcement, or after a failed open or write,
    // are dropped without counting as an error.
    if (!IsFileOpen())
        return TRUE;
    return WriteRecord(pData, static_cast<UINT>(nLength));
}

void CStreamFileWriter::OnFileHeader()
{
    m_bMarkerSeen = FALSE;
}

void CStreamFileWriter::OnMarker()
{
    m_bMarkerSeen = TRUE;
}

void CStreamFileWriter::OnIndexAnnouncement(BYTE* pData, int nLength, int nRecordOffset)
{
    if (!m_dwRecord || pData == NULL || nLength <= 0 || nRecordOffset < 0 || nRecordOffset >= nLength)
        return;
    const size_t nOffsetField = static_cast<size_t>(nRecordOffset) + YrbFile::INDEX_OFFSET_FIELD;
    // Changes the caller's packet in place, and before MakeSavedHeader reads it. The field is left
    // alone when its four bytes would run past the packet's end.
    if (nOffsetField + 4 <= static_cast<size_t>(nLength))
        YrbFile::WriteU32(pData + nOffsetField, 0);
    RecordingRules::MakeSavedHeader(pData, static_cast<size_t>(nLength), static_cast<size_t>(nRecordOffset),
                                    m_savedHeader);
    m_bNewFileDue = TRUE;
}

BOOL CStreamFileWriter::OnDataRecord(DWORD dwTimeStamp)
{
    // The end time itself already ends the recording: with 1600, stamp 1599 goes on and 1600
    // stops.
    if (!m_dwRecord || dwTimeStamp < m_dwEndTime)
        return FALSE;
    Close();
    m_dwEndTime = 0;
    m_strStatus = RecordingRules::SAVING_COMPLETE_TEXT;
    // From here WritePacket ignores packets and this method returns FALSE, so completion is
    // reported once, until Open arms the writer again.
    m_dwRecord = 0;
    m_bNewFileDue = FALSE;
    return TRUE;
}

CString CStreamFileWriter::MakeDateFolder()
{
    const RecordingRules::FolderPlan plan =
        RecordingRules::PlanFolder(m_strFolder, m_strSiteName, m_nYear, m_nMonth, m_nDay);
    // CreateDirectoryA creates only the last level of a path, so parents have to come before their
    // subfolders in the plan.
    for (const CString& strLevel : plan.createdLevels)
    {
        // Without the closing backslash; a folder that exists already is no error, and a
        // failure shows when the file cannot be created.
        ::CreateDirectoryA(strLevel.Left(strLevel.GetLength() - 1), NULL);
    }
    return plan.strFolder;
}

BOOL CStreamFileWriter::OpenRecordingFile(int nHour, int nMinute, int nSecond, DWORD dwFirstTimeStamp, int nSource)
{
    Close();
    m_strFilePath =
        MakeDateFolder() + RecordingRules::RecordingFileName(nHour, nMinute, nSecond, dwFirstTimeStamp, nSource);
    CFileException error;
    if (!m_file.Open(m_strFilePath, CFile::modeCreate | CFile::modeWrite, &error))
    {
        m_strStatus = RecordingRules::OpenErrorText(error.m_cause);
        return FALSE;
    }
    return TRUE;
}

BOOL CStreamFileWriter::WriteRecord(const void* pBytes, UINT nLength)
{
    try
    {
        m_file.Write(pBytes, nLength);
    }
    catch (CFileException* e)
    {
        // The cause is read before Delete, which ends the exception object's life.
        m_strStatus = RecordingRules::WriteErrorText(e->m_cause);
        e->Delete();
        Close();
        return FALSE;
    }
    return TRUE;
}
