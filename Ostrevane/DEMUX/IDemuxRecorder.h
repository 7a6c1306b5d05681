#pragma once
// IDemuxRecorder: the stream front end's hooks for recording a stream to files. The front
// end owns the recording switch; while it is on, it calls these at the points of each
// packet where recording happens. The recorder keeps the files, the saved header packet,
// the end time and the marker bookkeeping.

#include "FrameworkBase.h"
#include "CString.h"
#include "SessionRecord.h"
#include "StreamRecords.h"

class IDemuxRecorder
{
public:
    // A session opens: the recording folder and length in minutes (0: 60 minutes), and the
    // session (its site name and start date name the folders). Called whatever the switch.
    virtual void Begin(LPCTSTR pszFolder, UINT nLengthMinutes, const SessionRecord& session) = 0;
    // Before a packet's records are read: opens the file that is due (a stream header block
    // was saved) and appends the packet. FALSE when a file could not be opened or written;
    // GetStatusText tells why.
    virtual BOOL WritePacket(const BYTE* pData, UINT nLength) = 0;
    // A file header record was read: the marker counts as not seen.
    virtual void OnFileHeader() = 0;
    // An index announcement at nIndexOffset of the packet: the header block to start future
    // files with. The recorder may change the packet (the index offset becomes 0).
    virtual void OnIndexRecord(BYTE* pData, UINT nLength, UINT nIndexOffset, const YrbStreamHeader& header) = 0;
    // A YRB_TAG_INFO_6 record was read.
    virtual void OnMarker() = 0;
    // A data record's time stamp. TRUE when it is at or past the recording's end: the file
    // was closed and recording ends.
    virtual BOOL ReachedEnd(DWORD dwTimeStamp) = 0;
    // Closes the open file, if any.
    virtual void Close() = 0;
    virtual CString GetStatusText() const = 0;

protected:
    ~IDemuxRecorder() = default;
};
