#pragma once
// CYRBFileSource: plays a local stream file "*.yrb" through the same CStreamSource
// interface as the network source, so that a session treats a file like a recorder.
//
// Use: SetWindow (the owner window, for WM_CONNECTION_CLOSED); Open (checks the file, finds
// its stream length and its index of key units, building one when the file has none and
// reporting how far it got to the progress given at construction); Start (delivers the file header and header block at once as one
// SOURCE_PACKET_CONTROL packet); then the requests a session sends to a recorder are
// answered here (see SendControl): a start request begins the record pump, which hands up
// to three units per 70 ms tick of a window timer to the consumer as SOURCE_PACKET_DATA
// blocks (each fragment of a unit in the same tick); Stop.
//
// Records are read as the file holds them: data records by their u16 length, tag records
// by their own length (8 bytes for the file header and the marker, the u32 at their offset 4
// for the others), and tag records are handed on too, so that a header block inside a file
// restarts the stream. Every length is checked against the file first. A read failure
// during play stops the pump with "File Reading Error 1" (a record head could not be
// read) or "File Reading Error 2" (a record is shorter than 8 bytes or runs past the end
// of the file) and posts WM_CONNECTION_CLOSED (0, LINK_RESULT_ERROR) to the owner; the end
// of the file only ends the pump.
//
// Everything runs on the thread that owns the window timer (the main thread): the pump and
// the consumer run from its message loop.

#include "CFile.h"
#include "CStreamSource.h"
#include "CWindowTimer.h"
#include "IIndexProgress.h"
#include "YrbFileFormat.h"

#include <vector>

class CYRBFileSource : public CWindowTimer, public CStreamSource
{
public:
    static const DWORD FILE_SOURCE_KIND = 3;
    static const UINT PUMP_PERIOD_MS = 70;
    static const int UNITS_PER_TICK = 3;
    static const int UNITS_AT_LAST_KEY = 1000;

    // What the pump does each tick.
    enum PumpMode
    {
        PUMP_PLAY = 13,    // play on
        PUMP_IDLE = 14,    // nothing
        PUMP_FORWARD = 15, // key units forward
        PUMP_BACKWARD = 16 // key units backward
    };

    // Requests answered here (a request is a control message: big-endian code at offset 0,
    // parameters from offset 12).
    static const DWORD REQUEST_START = 0x20006; // none
    static const DWORD REQUEST_SEEK = 0x20007;  // u32 time in ms
    static const DWORD REQUEST_PAUSE = 0x20008; // u8: 0 hold, else run
    static const DWORD REQUEST_SCAN = 0x60005;  // u32 time, u8: non-zero forward
    static const DWORD REQUEST_PLAY = 0x60007;  // u32 time, u8: non-zero play, 0 idle
    static const int REQUEST_PARAMETERS = 12;

    // pIndexProgress (not owned, may be null) is told how far the building of an index got;
    // it must outlive the source.
    explicit CYRBFileSource(IIndexProgress* pIndexProgress = NULL);
    // Closes the file, stops the timer.
    ~CYRBFileSource() override;

    CYRBFileSource(const CYRBFileSource&) = delete;
    CYRBFileSource& operator=(const CYRBFileSource&) = delete;

    // The window timer's operations and the source's share two names.
    using CWindowTimer::Start;
    using CWindowTimer::Stop;

    // The owner window (the other arguments are not used). FALSE with "Invalid Window
    // Handle" when it is not a window. Clears the stop and end flags and the index; the next
    // start request positions the file at its first key unit.
    BOOL SetWindow(HWND hWndOwner, DWORD dwServiceFlag, DWORD dwNoData, DWORD dwUnused, DWORD nTimeOutMinutes) override;
    // Opens the stream file pszServer (the other arguments are not used), finds its stream
    // length (writing a computed one back into the file when it can) and loads or builds its
    // index. FALSE with the error text when the file cannot be opened or has no valid header.
    BOOL Open(LPCTSTR pszServer, LPCTSTR pszUser, LPCTSTR pszPassword, LPCTSTR pszOptions, BYTE byLogonD,
              const DWORD* pOptionWords) override;
    // Takes the consumer and delivers the file header and header block as one control
    // packet; returns the consumer's result, or 0 with "File header corrupted\n".
    // strServerAddress is left as it is.
    BOOL Start(CString& strServerAddress, IStreamConsumer* pConsumer) override;
    // Nothing to start: TRUE.
    BOOL StartData(LPCTSTR pszText, WORD wValue, DWORD dwOpenArgument) override;
    // Answers pause, seek, scan, play and start requests; other requests are ignored. TRUE,
    // or FALSE for a pause or resume once the file has ended.
    BOOL SendControl(const BYTE* pRequest, int nLength, DWORD dwTag) override;
    // Ends the pump: closes the file, stops the timer, frees the index. Returns the previous
    // stop flag.
    int Stop(BOOL bQuiet) override;
    int WaitForStop() override;
    CString GetLastErrorText() override;
    DWORD GetKind() override { return m_dwKind; }

    // The record pump, once per tick (nothing while paused or at the end).
    void OnTimer() override;

    // Positions the file at the key unit for dwTime (ms): through the index, else by walking
    // the records.
    void SeekTo(DWORD dwTime);

    // State, for the session and for tests.
    DWORD GetStreamLength() const { return m_dwStreamLength; }
    ULONGLONG GetFirstRecordPosition() const { return m_nFirstRecord; }
    ULONGLONG GetFileSize() const { return m_nFileSize; }
    int GetPumpMode() const { return m_nPumpMode; }
    int GetCurrentIndexEntry() const { return m_nCurrentEntry; }
    BOOL IsPaused() const { return m_bPaused; }
    BOOL IsAtEnd() const { return m_bEnd; }
    BOOL HasIndex() const { return m_bHasIndex; }
    const std::vector<YrbFile::IndexEntry>& GetIndexEntries() const { return m_indexEntries; }
    // The file position (0 when no file is open).
    ULONGLONG GetFilePosition() const;

private:
    // The open file as the format readers see it.
    class CFileBytes : public YrbFile::ByteSource
    {
    public:
        CFileBytes(CFile& file, ULONGLONG nSize)
            : m_file(file)
            , m_nSize(nSize)
        {}
        ULONGLONG GetSize() const override { return m_nSize; }
        UINT ReadAt(ULONGLONG nPosition, void* pBuffer, UINT nCount) override;

    private:
        CFile& m_file;
        ULONGLONG m_nSize;
    };

    enum UnitResult
    {
        UNIT_DELIVERED,
        UNIT_ENDED // end of the records, a read failure, or a stop by the consumer
    };

    BOOL IsFileOpen() const { return m_file.m_hFile != CFile::hFileNull; }
    void CloseFile();
    void FreeIndex();
    BOOL SeekFile(ULONGLONG nPosition);
    // Finds the stream length; computes it when the header has none and writes it back.
    void FindStreamLength(const YrbFile::FileHeader& header);
    void WriteBackStreamLength();
    void LoadOrBuildIndex(const YrbFile::FileHeader& header);
    void BuildIndexWithProgress();

    // Reads one unit (a record and, for a fragmented one, the rest of its fragments) and
    // hands it to the consumer.
    UnitResult PumpUnit();
    UnitResult PumpRecord(YrbFile::RecordHead& head);
    // Stops the pump with a read error: text, timer, end flag, WM_CONNECTION_CLOSED.
    void FailReading(LPCTSTR pszText);
    BOOL PumpEnded() const { return m_bEnd || m_bStop; }

    void PumpPlay();
    void PumpForward();
    void PumpBackward();

    DWORD m_dwKind;
    IIndexProgress* m_pIndexProgress;
    HWND m_hWndOwner;
    CString m_strLastError;
    CString m_strPath;
    CFile m_file;
    BYTE m_recordBuffer[YrbFile::RECORD_BUFFER_SIZE];
    BOOL m_bEnd;
    BOOL m_bPaused;
    DWORD m_dwStreamLength;
    ULONGLONG m_nFirstRecord;
    ULONGLONG m_nFileSize;
    int m_nPumpMode;
    int m_nCurrentEntry;
    BOOL m_bFirstStart;
    BOOL m_bStop;
    BOOL m_bHasIndex;
    std::vector<YrbFile::IndexEntry> m_indexEntries;
    IStreamConsumer* m_pConsumer;
};
