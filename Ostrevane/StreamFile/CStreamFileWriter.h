#pragma once
// CStreamFileWriter: records a received stream into stream files "*.yrb", one file per
// stream header block, in a folder per site and day (see RecordingRules.h). The stream
// front end (CYRBDemux) owns one and drives it while it takes packets apart:
//
//   Open(...)                      at the session start: the recording switch, folder,
//                                  length in minutes, the session's site name and date
//   WritePacket(data, length)      first thing for every packet, before its records are
//                                  parsed: opens a due file (header packet + marker) and
//                                  appends the packet as received
//   OnFileHeader()                 a file header record was parsed
//   OnMarker()                     a YRB_TAG_INFO_6 record was parsed
//   OnIndexAnnouncement(data, length, offset)
//                                  an index announcement was parsed at offset: the packet
//                                  becomes the saved header packet, a new file is due
//   OnDataRecord(time stamp)       a data record was parsed; TRUE when it ended the
//                                  recording ("Saving Complete. ")
//   Close()                        at the session end
//
// A FALSE result of WritePacket is a file failure; GetStatusText then holds its text.
// Recording stays off after the end of a recording until the next Open.

#include "CFile.h"
#include "CString.h"
#include "FrameworkBase.h"
#include "IDemuxRecorder.h"

#include <vector>

class CStreamFileWriter : public IDemuxRecorder
{
public:
    CStreamFileWriter();
    // Closes the file when one is open.
    virtual ~CStreamFileWriter();

    // The stream front end's hooks (it owns the recording switch and calls these only while
    // recording is on, except Begin, Close and the marker bookkeeping).
    void Begin(LPCTSTR pszFolder, UINT nLengthMinutes, const SessionRecord& session) override;
    BOOL WritePacket(const BYTE* pData, UINT nLength) override { return WritePacket(pData, int(nLength)); }
    void OnIndexRecord(BYTE* pData, UINT nLength, UINT nIndexOffset, const YrbStreamHeader&) override
    {
        OnIndexAnnouncement(pData, int(nLength), int(nIndexOffset));
    }
    BOOL ReachedEnd(DWORD dwTimeStamp) override { return OnDataRecord(dwTimeStamp); }
    CString GetStatusText() const override { return m_strStatus; }

    CStreamFileWriter(const CStreamFileWriter&) = delete;
    CStreamFileWriter& operator=(const CStreamFileWriter&) = delete;

    // Starts a session: dwRecord 0 records nothing. pszFolder "" means "C:\"; dwMinutes 0
    // records an hour of stream time. The site name and the session's start date name the
    // site and day folders. Forgets any saved header packet and the status text.
    void Open(DWORD dwRecord, LPCTSTR pszFolder, DWORD dwMinutes, LPCTSTR pszSiteName, int nYear, int nMonth, int nDay);
    // Closes the open file, if any.
    void Close() override;

    // A packet (the stream bytes the front end walks): when a new file is due, the end time
    // grows by the time stamp of the packet's first data record, the file is opened, the
    // saved header packet written and, unless the stream carried one since its last file
    // header, the marker behind it; then the packet is appended to the open file. TRUE
    // when nothing failed (also when not recording).
    BOOL WritePacket(const BYTE* pData, int nLength);
    // A file header record: the next file gets a marker unless a YRB_TAG_INFO_6 follows.
    void OnFileHeader() override;
    // A YRB_TAG_INFO_6 record: the stream carries its own marker.
    void OnMarker() override;
    // An index announcement at nRecordOffset of the packet: its index offset is set to 0 in
    // the packet, the packet kept as the saved header packet (its stream length field 0 in
    // the copy) and a new file becomes due. Nothing when not recording.
    void OnIndexAnnouncement(BYTE* pData, int nLength, int nRecordOffset);
    // A data record: TRUE when its time stamp is at or past the end time; the recording
    // then ends (file closed, end time 0, "Saving Complete. ", recording off).
    BOOL OnDataRecord(DWORD dwTimeStamp);

    // The pieces the steps above are made of.
    // Builds the recording folder path, creating the levels it adds (an existing folder
    // is no error); the folder ends in "\".
    CString MakeDateFolder();
    // Closes any open file, makes the folder and creates the file named after the start
    // time, the first time stamp and the source number (an existing file is replaced).
    // FALSE with the status text when it cannot.
    BOOL OpenRecordingFile(int nHour, int nMinute, int nSecond, DWORD dwFirstTimeStamp, int nSource);
    // Writes to the open file; FALSE with the status text when it cannot (the file is
    // then closed).
    BOOL WriteRecord(const void* pBytes, UINT nLength);

    BOOL IsRecording() const { return m_dwRecord != 0; }
    BOOL IsNewFileDue() const { return m_bNewFileDue; }
    BOOL IsFileOpen() const { return m_file.m_hFile != CFile::hFileNull; }
    DWORD GetEndTime() const { return m_dwEndTime; }
    // The path of the file last opened for recording.
    const CString& GetFilePath() const { return m_strFilePath; }
    const std::vector<BYTE>& GetSavedHeader() const { return m_savedHeader; }

private:
    DWORD m_dwRecord;
    CString m_strFolder;
    CString m_strSiteName;
    int m_nYear;
    int m_nMonth;
    int m_nDay;
    DWORD m_dwEndTime;
    BOOL m_bNewFileDue;
    BOOL m_bMarkerSeen;
    std::vector<BYTE> m_savedHeader;
    CFile m_file;
    CString m_strFilePath;
    CString m_strStatus;
};
