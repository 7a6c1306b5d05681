#pragma once
// The stream file "*.yrb": its layout and the reading rules that everything reading such a
// file shares (the recorded-file source, the recording writer, the fuzz target). Standard
// C++ and the portable Framework core only: a stored file is outside input, so this code
// also builds natively for sanitizer and fuzz runs.
//
// File layout (all integers little-endian):
//   0       u32  0xFFFF0000, the file header tag
//   4       u32  n, the length of the header block
//   8       n    header block: description records (stream header, video and audio
//                descriptions, index announcement, ...), each with its length at offset 4
//   8 + n        records: data records (first u16 = whole record length, never 0) and tag
//                records (first u16 = 0)
//
// Tag records take 8 bytes (the file header and the marker 0xFFF60000) or the u32 at their
// offset 4 (the others). Readers step over tag records by that length; a word whose low 16
// bits are 0 but which is none of the known tags ends the record area.
//
// Index block, at the file offset that the index announcement (u32 at its offset 8) names:
//   0 u32 0xFFF40000, 4 u32 length, 8 u16 count, 10 count x (u32 file offset of a key-unit
//   data record, u32 its time stamp in ms), in file order.
//
// Every length read from a file is checked against what the file holds before it is used.

#include "FrameworkBase.h"
#include "StreamRecords.h"

#include <cstddef>
#include <functional>
#include <vector>

namespace YrbFile {
// Record tags (a record's first u32 when its low 16 bits are 0), as the stream records
// name them; YRB_TAG_INFO_6 is the 8-byte marker a recording puts behind its header.
using ::YRB_TAG_AUDIO_INFO;
using ::YRB_TAG_FILE_HEADER;
using ::YRB_TAG_INDEX;
using ::YRB_TAG_INFO_5;
using ::YRB_TAG_INFO_6;
using ::YRB_TAG_STREAM_HEADER;
using ::YRB_TAG_VIDEO_INFO;

// Sizes and offsets.
const UINT RECORD_HEAD_SIZE = 8;        // enough of any record to know its kind and length
const UINT FIXED_TAG_RECORD_LENGTH = 8; // file header and marker records
const UINT FILE_HEADER_SIZE = 8;
const UINT RECORD_BUFFER_SIZE = 4096; // the file source's record buffer
const DWORD MAX_HEADER_BLOCK = RECORD_BUFFER_SIZE - FILE_HEADER_SIZE;
// Longer tag records are taken as damage (the longest real one, an index block of 65535
// entries, has 524290 bytes).
const DWORD MAX_TAG_RECORD_LENGTH = 0x1000000;
const UINT MIN_DATA_RECORD_LENGTH = 8;

const UINT STREAM_HEADER_LENGTH_FIELD = 38; // u32 stream length in ms, within the stream header
const UINT STREAM_HEADER_SOURCE_FIELD = 46; // u8 source number
// The stream length field's file offset when the stream header is the header block's first record.
const UINT STREAM_LENGTH_FILE_OFFSET = FILE_HEADER_SIZE + STREAM_HEADER_LENGTH_FIELD;

const UINT INDEX_HEAD_SIZE = 10;
const UINT INDEX_ENTRY_SIZE = 8;
const UINT INDEX_OFFSET_FIELD = 8; // u32 within the index announcement
const UINT STORED_INDEX_SEARCH_RECORDS = 10;
const UINT MAX_BUILT_INDEX_ENTRIES = 14400;

// Data record flags (byte 2).
const BYTE FLAG_KEY_UNIT = 0x80;
const BYTE FLAG_FRAGMENTED = 0x40;

// A time stamp no key unit carries: the key time a built index starts from.
const DWORD NO_KEY_TIME = 4000000000u;

inline WORD ReadU16(const BYTE* p)
{
    return static_cast<WORD>(p[0] | (p[1] << 8));
}

inline DWORD ReadU32(const BYTE* p)
{
    return static_cast<DWORD>(p[0]) | (static_cast<DWORD>(p[1]) << 8) | (static_cast<DWORD>(p[2]) << 16) |
           (static_cast<DWORD>(p[3]) << 24);
}

inline void WriteU32(BYTE* p, DWORD dwValue)
{
    p[0] = static_cast<BYTE>(dwValue);
    p[1] = static_cast<BYTE>(dwValue >> 8);
    p[2] = static_cast<BYTE>(dwValue >> 16);
    p[3] = static_cast<BYTE>(dwValue >> 24);
}

// The length of the tag record that starts with dwTag and has dwLengthField at offset 4;
// 0 for an unknown tag, which ends the record area.
DWORD TagRecordLength(DWORD dwTag, DWORD dwLengthField);

enum RecordKind
{
    RECORD_DATA, // a data record
    RECORD_TAG,  // a known tag record
    RECORD_END,  // an unknown tag: the record area ends here
    RECORD_BAD   // a length no record can have (a data record below 8 bytes, a tag record
                 // below 8 bytes or beyond MAX_TAG_RECORD_LENGTH)
};

// What the first 8 bytes of a record say.
struct RecordHead
{
    RecordKind kind = RECORD_END;
    DWORD dwTag = 0;       // tag records: the tag
    DWORD dwLength = 0;    // data and tag records: the whole record length
    BYTE byFlags = 0;      // data records: bit 7 key unit, bit 6 fragment fields, bits 0-3 stream
    DWORD dwTimeStamp = 0; // data records: ms from the stream header's start time
    BYTE byFragment = 0;   // data records: byte 7 (fragment count << 4 | fragment index)

    bool IsData() const { return kind == RECORD_DATA; }
    bool IsKeyUnit() const { return kind == RECORD_DATA && (byFlags & FLAG_KEY_UNIT) != 0; }
    // The number of fragments of the unit this record begins; 0 when not fragmented.
    int FragmentCount() const { return kind == RECORD_DATA && (byFlags & FLAG_FRAGMENTED) != 0 ? byFragment >> 4 : 0; }
};

// One of the seven tags above.
bool IsKnownTag(DWORD dwTag);

// Classifies the record whose first RECORD_HEAD_SIZE bytes are pHead.
RecordHead ParseRecordHead(const BYTE* pHead);

// The bytes of a stream file (or of anything laid out like one).
class ByteSource
{
public:
    virtual ~ByteSource() = default;
    // The size in bytes, fixed while it is read.
    virtual ULONGLONG GetSize() const = 0;
    // Reads up to nCount bytes at nPosition; how many were read (fewer at the end, or when
    // reading fails).
    virtual UINT ReadAt(ULONGLONG nPosition, void* pBuffer, UINT nCount) = 0;
};

// Bytes held in memory (not copied: they must outlive the object).
class MemoryBytes : public ByteSource
{
public:
    MemoryBytes(const BYTE* pBytes, size_t nSize)
        : m_pBytes(pBytes)
        , m_nSize(nSize)
    {}
    ULONGLONG GetSize() const override { return m_nSize; }
    UINT ReadAt(ULONGLONG nPosition, void* pBuffer, UINT nCount) override;

private:
    const BYTE* m_pBytes;
    size_t m_nSize;
};

enum ReadStatus
{
    READ_OK,       // a whole record lies at the position
    READ_AT_END,   // the head could not be read completely and the file ends there
    READ_FAILED,   // the head could not be read although the file goes on
    READ_END_MARK, // an unknown tag: the record area ends
    READ_BAD       // a length no record can have, or a record running past the end of the file
};

// Reads and checks the head of the record at nPosition.
ReadStatus ReadRecordHeadAt(ByteSource& source, ULONGLONG nPosition, RecordHead& head);

// The file header: the length of the header block and where the records begin.
struct FileHeader
{
    DWORD dwHeaderLength = 0;
    ULONGLONG nFirstRecord = FILE_HEADER_SIZE;
};

// Reads the file header; false when the file does not start with one, or when its header
// block does not fit the file or the record buffer (MAX_HEADER_BLOCK).
bool ReadFileHeader(ByteSource& source, FileHeader& header);

// Reads a stream header record of nAvailable bytes; false when it is none or too short to
// hold the stream length field.
bool ParseStreamHeader(const BYTE* pRecord, size_t nAvailable, YrbStreamHeader& header);

// The stream header that the file's header block begins with. False when the header
// block does not begin with a whole stream header; its stream length field lies at
// STREAM_LENGTH_FILE_OFFSET.
bool ReadLeadingStreamHeader(ByteSource& source, const FileHeader& header, YrbStreamHeader& stream);

// The time stamp of the last data record, walking the records from nFirstRecord to the
// end of the record area; 0 when there is none.
DWORD ScanStreamLength(ByteSource& source, ULONGLONG nFirstRecord);

struct IndexEntry
{
    DWORD dwOffset = 0; // file offset of a key-unit data record
    DWORD dwTimeStamp = 0;
};

// The stored index: the first index announcement among the first records from offset 8
// that names an index block, and the entries of that block. False (entries emptied) when
// there is none, when the block does not lie in the file, when it counts 0 entries or
// names a record outside the record area.
bool LoadStoredIndex(ByteSource& source, const FileHeader& header, std::vector<IndexEntry>& entries);

// Called with the percentage of the file read so far.
typedef std::function<void(int nPercent)> ProgressFunction;

// Builds an index of the key units from nFirstRecord on (one entry per key time stamp, at
// most MAX_BUILT_INDEX_ENTRIES), reporting the progress before each record.
void BuildIndex(ByteSource& source, ULONGLONG nFirstRecord, std::vector<IndexEntry>& entries,
                const ProgressFunction& progress);

// The index entry to play from for time dwTime (ms), given the stream length; -1 when none
// is found (play from the first record).
int ChooseIndexEntry(const std::vector<IndexEntry>& entries, DWORD dwTime, DWORD dwStreamLength);

// Without an index: the position of the key unit nearest dwTime (the earlier one on a tie)
// found by walking the records; nFirstRecord when the walk ends without a choice.
ULONGLONG FindKeyUnitByWalk(ByteSource& source, ULONGLONG nFirstRecord, DWORD dwTime);

} // namespace YrbFile
