/*
 * Replays a recorded file by handing its records to the consumer in the order and at the pace the
 * session asks for. Open reads the header, settles the stream length and fills the key unit index;
 * Start delivers the header; SendControl then picks mode and position, and timer ticks enter
 * OnTimer, which pumps units until m_bEnd or m_bStop is set. The cursor of m_file is shared state:
 * ReadAt moves it, so code that depends on a position saves it first and seeks afterwards.
 * SetWindow has to come before Open, because it frees the index. The consumer may call Stop from
 * inside a delivery, so the pump tests its flags again before it goes on.
 */
#include "CYRBFileSource.h"

#include <utility>

#include "CException.h"
#include "CFileException.h"

#include <new>

namespace {
const char* const INVALID_WINDOW_TEXT = "Invalid Window Handle";
const char* const FILE_NOT_FOUND_TEXT = "File not found !";
const char* const FILE_IN_USE_TEXT = "File could not be opened.\n File is being used by other application !";
const char* const FILE_OPEN_FAILED_TEXT = "File opening failure !";
const char* const HEADER_CORRUPTED_TEXT = "File header corrupted\n";
const char* const READING_ERROR_1_TEXT = "File Reading Error 1";
const char* const READING_ERROR_2_TEXT = "File Reading Error 2";

// Requests carry big-endian integers.
DWORD ReadBigEndian32(const BYTE* p)
{
    // Each byte is widened to DWORD before the shift, since a byte of 0x80 or more shifted by 24
    // would not fit a signed int. The bytes 00 02 00 06 give 0x20006, the start request.
    return (static_cast<DWORD>(p[0]) << 24) | (static_cast<DWORD>(p[1]) << 16) | (static_cast<DWORD>(p[2]) << 8) |
           static_cast<DWORD>(p[3]);
}
} // namespace

// Returns the number of bytes read, which is short near the end of the file and 0 past it or on a
// failure; callers compare it with the count they asked for. The cursor is left behind the bytes
// read.
UINT CYRBFileSource::CFileBytes::ReadAt(ULONGLONG nPosition, void* pBuffer, UINT nCount)
{
    if (nPosition >= m_nSize)
        return 0;
    try
    {
        m_file.Seek(static_cast<LONGLONG>(nPosition), CFile::begin);
        return m_file.Read(pBuffer, nCount);
    }
    catch (CException* e)
    {
        // The exception arrives as a pointer and has to be released here; the format readers see a
        // failed read simply as 0 bytes.
        e->Delete();
        return 0;
    }
}

CYRBFileSource::CYRBFileSource(IIndexProgress* pIndexProgress)
    : m_dwKind(FILE_SOURCE_KIND)
    , m_pIndexProgress(pIndexProgress)
    , m_hWndOwner(NULL)
    , m_recordBuffer()
    , m_bEnd(FALSE)
    , m_bPaused(FALSE)
    , m_dwStreamLength(0)
    , m_nFirstRecord(0)
    , m_nFileSize(0)
    , m_nPumpMode(PUMP_PLAY)
    , m_nCurrentEntry(0)
    , m_bFirstStart(FALSE)
    , m_bStop(FALSE)
    , m_bHasIndex(FALSE)
    , m_pConsumer(NULL)
{}

CYRBFileSource::~CYRBFileSource()
{
    // The timer goes first so that no tick can reach a source that is being taken down. The
    // qualified name selects the timer's Stop rather than the source's own Stop(BOOL).
    if (IsRunning())
        CWindowTimer::Stop();
    CloseFile();
}

BOOL CYRBFileSource::SetWindow(HWND hWndOwner, DWORD /*dwServiceFlag*/, DWORD /*dwNoData*/, DWORD /*dwUnused*/,
                               DWORD /*nTimeOutMinutes*/)
{
    if (hWndOwner == NULL || !::IsWindow(hWndOwner))
    {
        m_strLastError = INVALID_WINDOW_TEXT;
        return FALSE;
    }
    m_hWndOwner = hWndOwner;
    // Stop leaves both flags set, and either one blocks the pump, so a source is used again by
    // passing through here.
    m_bStop = FALSE;
    m_bEnd = FALSE;
    FreeIndex();
    m_bFirstStart = TRUE;
    return TRUE;
}

BOOL CYRBFileSource::Open(LPCTSTR pszServer, LPCTSTR /*pszUser*/, LPCTSTR /*pszPassword*/, LPCTSTR /*pszOptions*/,
                          BYTE /*byLogonD*/, const DWORD* /*pOptionWords*/)
{
    CloseFile();
    FreeIndex();
    m_dwStreamLength = 0;
    m_nFirstRecord = 0;
    m_nFileSize = 0;
    m_strPath = pszServer != NULL ? pszServer : "";

    CFileException error;
    // Sharing is left open so that WriteBackStreamLength can open a second, writing handle on the
    // same file while this one stays open.
    if (!m_file.Open(m_strPath, CFile::modeRead | CFile::shareDenyNone, &error))
    {
        if (error.m_cause == CFileException::fileNotFound)
            m_strLastError = FILE_NOT_FOUND_TEXT;
        else if (error.m_cause == CFileException::sharingViolation)
            m_strLastError = FILE_IN_USE_TEXT;
        else
            m_strLastError = FILE_OPEN_FAILED_TEXT;
        return FALSE;
    }

    try
    {
        m_nFileSize = m_file.GetLength();
    }
    catch (CException* e)
    {
        e->Delete();
        CloseFile();
        m_strLastError = FILE_OPEN_FAILED_TEXT;
        return FALSE;
    }

    CFileBytes bytes(m_file, m_nFileSize);
    YrbFile::FileHeader header;
    if (!YrbFile::ReadFileHeader(bytes, header))
    {
        CloseFile();
        m_strLastError = HEADER_CORRUPTED_TEXT;
        return FALSE;
    }
    // Has to be set before the next two calls, which start their scans of the records from it.
    m_nFirstRecord = header.nFirstRecord;

    FindStreamLength(header);
    LoadOrBuildIndex(header);
    // The readers above leave the cursor wherever their last read ended.
    SeekFile(0);
    return TRUE;
}

void CYRBFileSource::FindStreamLength(const YrbFile::FileHeader& header)
{
    CFileBytes bytes(m_file, m_nFileSize);
    YrbStreamHeader stream;
    const bool bStreamHeader = YrbFile::ReadLeadingStreamHeader(bytes, header, stream);
    // A length of 0 counts as unknown and leads to the scan below. Files begun from a header made
    // by RecordingRules::MakeSavedHeader carry such a 0.
    m_dwStreamLength = bStreamHeader ? stream.dwElapsedMs : 0;
    if (m_dwStreamLength != 0)
        return;
    m_dwStreamLength = YrbFile::ScanStreamLength(bytes, m_nFirstRecord);
    // The field to patch lies inside the leading stream header, so without that header there is no
    // place to write to. A scan that found nothing leaves the file untouched.
    if (bStreamHeader && m_dwStreamLength != 0)
        WriteBackStreamLength();
}

void CYRBFileSource::WriteBackStreamLength()
{
    // Through a handle of its own, so that the file stays open for reading whatever
    // happens; read-only media just keep the length in memory.
    CFile patch;
    if (!patch.Open(m_strPath, CFile::modeWrite | CFile::shareDenyNone))
        return;
    BYTE field[4];
    YrbFile::WriteU32(field, m_dwStreamLength);
    try
    {
        patch.Seek(YrbFile::STREAM_LENGTH_FILE_OFFSET, CFile::begin);
        patch.Write(field, sizeof(field));
        // Closing can throw as well, so it belongs inside the try block; Abort in the handler
        // closes the handle without throwing.
        patch.Close();
    }
    catch (CException* e)
    {
        e->Delete();
        patch.Abort();
    }
}

void CYRBFileSource::LoadOrBuildIndex(const YrbFile::FileHeader& header)
{
    CFileBytes bytes(m_file, m_nFileSize);
    if (!YrbFile::LoadStoredIndex(bytes, header, m_indexEntries))
        BuildIndexWithProgress();
    // Set even when the build found no key units. SeekTo then goes to the first record instead of
    // walking the file on every seek.
    m_bHasIndex = TRUE;
}

void CYRBFileSource::BuildIndexWithProgress()
{
    if (m_pIndexProgress != NULL)
        m_pIndexProgress->BeginIndexing();

    // No percentage equals -1, so the first one is reported even when it is 0. Repeats are
    // dropped: 0, 0, 1, 1, 2 is shown as 0, 1, 2.
    int nShown = -1;
    CFileBytes bytes(m_file, m_nFileSize);
    YrbFile::BuildIndex(bytes, m_nFirstRecord, m_indexEntries, [&](int nPercent) {
        if (nPercent != nShown && m_pIndexProgress != NULL)
        {
            m_pIndexProgress->ShowPercent(nPercent);
            nShown = nPercent;
        }
    });

    if (m_pIndexProgress != NULL)
        m_pIndexProgress->EndIndexing();
}

BOOL CYRBFileSource::Start(CString& /*strServerAddress*/, IStreamConsumer* pConsumer)
{
    m_pConsumer = pConsumer;

    CFileBytes bytes(m_file, m_nFileSize);
    const UINT nHead = YrbFile::FILE_HEADER_SIZE;
    // The open test stands first because the reads need a valid handle. The header goes into the
    // member buffer, which the consumer only borrows during the call below.
    if (!IsFileOpen() || bytes.ReadAt(0, m_recordBuffer, nHead) < nHead ||
        YrbFile::ReadU32(m_recordBuffer) != YrbFile::YRB_TAG_FILE_HEADER)
    {
        m_strLastError = HEADER_CORRUPTED_TEXT;
        return FALSE;
    }
    const DWORD dwHeaderLength = YrbFile::ReadU32(m_recordBuffer + 4);
    // The length comes from the file, so it is limited before it is used as the size of a read
    // into the fixed buffer.
    if (dwHeaderLength > YrbFile::MAX_HEADER_BLOCK ||
        bytes.ReadAt(nHead, m_recordBuffer + nHead, dwHeaderLength) < dwHeaderLength)
    {
        m_strLastError = HEADER_CORRUPTED_TEXT;
        return FALSE;
    }
    // The cursor is placed behind the header block before the consumer is called, so that whatever
    // the consumer does to the position during the call stays in effect.
    SeekFile(nHead + dwHeaderLength);
    if (m_pConsumer == NULL)
        return FALSE;
    return m_pConsumer->OnBorrowedPacket(m_recordBuffer, static_cast<int>(nHead + dwHeaderLength),
                                         SOURCE_PACKET_CONTROL);
}

BOOL CYRBFileSource::StartData(LPCTSTR /*pszText*/, WORD /*wValue*/, DWORD /*dwOpenArgument*/)
{
    return TRUE;
}

// Requests that are too short for their parameters change nothing and still return TRUE.
BOOL CYRBFileSource::SendControl(const BYTE* pRequest, int nLength, DWORD /*dwTag*/)
{
    if (pRequest == NULL || nLength < REQUEST_PARAMETERS)
        return TRUE;
    const DWORD dwCode = ReadBigEndian32(pRequest);
    const BYTE* pParameters = pRequest + REQUEST_PARAMETERS;
    const int nParameters = nLength - REQUEST_PARAMETERS;

    switch (dwCode)
    {
        case REQUEST_PAUSE:
            if (m_bEnd)
                return FALSE;
            if (nParameters >= 1)
                m_bPaused = pParameters[0] == 0;
            break;

        case REQUEST_SEEK:
            if (nParameters >= 4)
            {
                // A seek revives a pump that ran to the end of the file, but leaves it paused; a
                // pause request with a non-zero byte or a start request lets it run again. m_bStop
                // is not touched, so a stopped source stays stopped.
                m_bEnd = FALSE;
                m_bPaused = TRUE;
                SeekTo(ReadBigEndian32(pParameters));
            }
            break;

        case REQUEST_SCAN:
        case REQUEST_PLAY:
            if (nParameters >= 5)
            {
                m_bEnd = FALSE;
                m_bPaused = TRUE;
                // The time comes first in the parameters, so the direction or play byte is the
                // fifth one. The mode is kept until the next scan or play request; a plain seek
                // does not alter it.
                if (dwCode == REQUEST_SCAN)
                    m_nPumpMode = pParameters[4] != 0 ? PUMP_FORWARD : PUMP_BACKWARD;
                else
                    m_nPumpMode = pParameters[4] != 0 ? PUMP_PLAY : PUMP_IDLE;
                SeekTo(ReadBigEndian32(pParameters));
            }
            break;

        case REQUEST_START:
            // Only the first start after SetWindow rewinds to the first key unit. Later starts go
            // on from where the cursor stands, for example after a seek.
            if (IsFileOpen() && m_bFirstStart)
            {
                // A file without key units plays from its first record.
                SeekFile(m_indexEntries.empty() ? m_nFirstRecord : m_indexEntries.front().dwOffset);
                m_nCurrentEntry = 0;
                m_bFirstStart = FALSE;
            }
            // The timer is started first, so that a read error or a stop by the consumer during
            // the first step stops it again.
            if (!m_bStop)
                CWindowTimer::Start(PUMP_PERIOD_MS);
            // Runs the first step at once instead of a tick later. After a seek the source is
            // still paused here, so this call delivers nothing and the units begin with the next
            // tick.
            OnTimer();
            m_bPaused = FALSE;
            break;

        default:
            break;
    }
    return TRUE;
}

int CYRBFileSource::Stop(BOOL /*bQuiet*/)
{
    const int nWasStopping = m_bStop;
    // The flags are set before anything is released, so that a pump step that is still on the call
    // stack, when the consumer stops the source from a delivery, ends without touching the closed
    // file or the freed index.
    m_bStop = TRUE;
    m_bEnd = TRUE;
    CloseFile();
    if (IsRunning())
        CWindowTimer::Stop();
    FreeIndex();
    return nWasStopping;
}

int CYRBFileSource::WaitForStop()
{
    return 0;
}

CString CYRBFileSource::GetLastErrorText()
{
    return m_strLastError;
}

ULONGLONG CYRBFileSource::GetFilePosition() const
{
    if (!IsFileOpen())
        return 0;
    try
    {
        return m_file.GetPosition();
    }
    catch (CException* e)
    {
        e->Delete();
        return 0;
    }
}

void CYRBFileSource::CloseFile()
{
    // Abort ignores errors and resets the handle, on which IsFileOpen relies.
    m_file.Abort();
}

void CYRBFileSource::FreeIndex()
{
    m_indexEntries.clear();
    // Clearing alone keeps the vector's memory allocated; this asks for its release too.
    m_indexEntries.shrink_to_fit();
    m_bHasIndex = FALSE;
}

BOOL CYRBFileSource::SeekFile(ULONGLONG nPosition)
{
    if (!IsFileOpen())
        return FALSE;
    try
    {
        m_file.Seek(static_cast<LONGLONG>(nPosition), CFile::begin);
    }
    catch (CException* e)
    {
        e->Delete();
        return FALSE;
    }
    return TRUE;
}

void CYRBFileSource::SeekTo(DWORD dwTime)
{
    if (!IsFileOpen())
        return;
    ULONGLONG nPosition = m_nFirstRecord;
    if (m_bHasIndex)
    {
        const int nEntry = YrbFile::ChooseIndexEntry(m_indexEntries, dwTime, m_dwStreamLength);
        // Keeps m_nCurrentEntry in step with the cursor, because scanning moves on from it. A
        // negative result means no entry fits, and the position stays at the first record.
        m_nCurrentEntry = nEntry >= 0 ? nEntry : 0;
        if (nEntry >= 0)
            nPosition = m_indexEntries[static_cast<size_t>(nEntry)].dwOffset;
    }
    else
    {
        CFileBytes bytes(m_file, m_nFileSize);
        nPosition = YrbFile::FindKeyUnitByWalk(bytes, m_nFirstRecord, dwTime);
    }
    SeekFile(nPosition);
}

void CYRBFileSource::OnTimer()
{
    if (m_bPaused || PumpEnded() || !IsFileOpen())
        return;
    switch (m_nPumpMode)
    {
        case PUMP_PLAY:
            PumpPlay();
            break;
        case PUMP_FORWARD:
            PumpForward();
            break;
        case PUMP_BACKWARD:
            PumpBackward();
            break;
        default:
            break;
    }
}

void CYRBFileSource::PumpPlay()
{
    for (int nUnit = 0; nUnit < UNITS_PER_TICK && !PumpEnded(); ++nUnit)
    {
        // Playing leaves m_nCurrentEntry alone; a scan request carries a time, from which SeekTo
        // sets the entry anew.
        if (PumpUnit() != UNIT_DELIVERED)
            return;
    }
}

void CYRBFileSource::PumpForward()
{
    const int nEntries = static_cast<int>(m_indexEntries.size());
    for (int nUnit = 0; nUnit < UNITS_PER_TICK && !PumpEnded(); ++nUnit)
    {
        // With 5 entries and a start at entry 0, the first tick delivers key units 0, 1 and 2; the
        // second delivers 3, reaches entry 4 and plays up to 1000 units from there before ending.
        // An empty index takes this branch at once.
        if (m_nCurrentEntry >= nEntries - 1)
        {
            // From the last key unit on, the rest of the file plays as it lies.
            for (int nMore = 0; nMore < UNITS_AT_LAST_KEY && !PumpEnded(); ++nMore)
            {
                if (PumpUnit() != UNIT_DELIVERED)
                    break;
            }
            m_bEnd = TRUE;
            return;
        }
        // The flags are tested again before the index is used, since a Stop during the delivery
        // has emptied it.
        if (PumpUnit() != UNIT_DELIVERED || PumpEnded())
            return;
        ++m_nCurrentEntry;
        SeekFile(m_indexEntries[static_cast<size_t>(m_nCurrentEntry)].dwOffset);
    }
}

void CYRBFileSource::PumpBackward()
{
    const int nEntries = static_cast<int>(m_indexEntries.size());
    for (int nUnit = 0; nUnit < UNITS_PER_TICK && !PumpEnded(); ++nUnit)
    {
        // The unit is delivered before stepping back, so entry 0 is shown too before the pump
        // ends: from entry 2, one tick delivers 2, 1 and 0.
        if (PumpUnit() != UNIT_DELIVERED || PumpEnded())
            return;
        if (m_nCurrentEntry <= 0 || m_nCurrentEntry > nEntries - 1)
        {
            m_bEnd = TRUE;
            return;
        }
        --m_nCurrentEntry;
        SeekFile(m_indexEntries[static_cast<size_t>(m_nCurrentEntry)].dwOffset);
    }
}

CYRBFileSource::UnitResult CYRBFileSource::PumpUnit()
{
    YrbFile::RecordHead head;
    if (PumpRecord(head) != UNIT_DELIVERED)
        return UNIT_ENDED;
    const int nFragments = head.FragmentCount();
    // Counting starts at 1 because the record just delivered is the first fragment; a count of 3
    // reads two more. A unit that breaks off midway ends the pump.
    for (int nFragment = 1; nFragment < nFragments; ++nFragment)
    {
        if (PumpEnded())
            return UNIT_ENDED;
        YrbFile::RecordHead fragment;
        if (PumpRecord(fragment) != UNIT_DELIVERED)
        {
            m_bEnd = TRUE;
            return UNIT_ENDED;
        }
    }
    return PumpEnded() ? UNIT_ENDED : UNIT_DELIVERED;
}

CYRBFileSource::UnitResult CYRBFileSource::PumpRecord(YrbFile::RecordHead& head)
{
    if (!IsFileOpen())
    {
        m_bEnd = TRUE;
        return UNIT_ENDED;
    }
    // Saved before the head is read, as that read moves the cursor. The block is later read from
    // here again, so that it holds the whole record, head included.
    const ULONGLONG nPosition = GetFilePosition();
    CFileBytes bytes(m_file, m_nFileSize);
    switch (YrbFile::ReadRecordHeadAt(bytes, nPosition, head))
    {
        case YrbFile::READ_OK:
            break;
        case YrbFile::READ_FAILED:
            FailReading(READING_ERROR_1_TEXT);
            return UNIT_ENDED;
        case YrbFile::READ_BAD:
            FailReading(READING_ERROR_2_TEXT);
            return UNIT_ENDED;
        default: // the end of the file or of its records
            m_bEnd = TRUE;
            return UNIT_ENDED;
    }

    const DWORD dwLength = head.dwLength;
    // A failed allocation yields null and is reported like a read error instead of throwing out of
    // the timer callback.
    BYTE* pBlock = new (std::nothrow) BYTE[dwLength];
    if (pBlock == NULL)
    {
        FailReading(READING_ERROR_2_TEXT);
        return UNIT_ENDED;
    }
    if (bytes.ReadAt(nPosition, pBlock, dwLength) < dwLength)
    {
        delete[] pBlock;
        FailReading(READING_ERROR_2_TEXT);
        return UNIT_ENDED;
    }
    // Done before the delivery, so that the consumer finds the cursor on the next record: a record
    // of 250 bytes at 1000 leaves it at 1250.
    SeekFile(nPosition + dwLength);

    // The block is the consumer's from here on (freed here when there is none).
    StreamBlock block(pBlock, static_cast<int>(dwLength));
    if (m_pConsumer != NULL)
        m_pConsumer->OnOwnedPacket(std::move(block), SOURCE_PACKET_DATA);
    return UNIT_DELIVERED;
}

void CYRBFileSource::FailReading(LPCTSTR pszText)
{
    m_strLastError = pszText;
    if (IsRunning())
        CWindowTimer::Stop();
    m_bEnd = TRUE;
    // Posted rather than sent, so the owner handles it from the message loop after the pump has
    // returned.
    if (m_hWndOwner != NULL)
        ::PostMessageA(m_hWndOwner, WM_CONNECTION_CLOSED, 0, LINK_RESULT_ERROR);
}
