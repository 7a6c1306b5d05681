#pragma once
// The records of a recorder's media stream (the data link, a remote copy, a stream file).
// Every record starts with a little-endian 32-bit word: when its low 16 bits are non-zero
// the record is a data record (a media unit) and those bits are its whole length;
// otherwise the word is a tag and the record describes the stream.
//
// Tag records (u32 tag, u32 length at 4 unless fixed):
//   YRB_TAG_FILE_HEADER    8 bytes; u32 at 4: bytes of description records that follow
//   YRB_TAG_STREAM_HEADER  start time, protection flags, recorder name
//   YRB_TAG_VIDEO_INFO     decoder class id, picture size, macroblock map
//   YRB_TAG_AUDIO_INFO     codec class id, sample rate / 10, channels
//   YRB_TAG_INDEX          u32 index offset (stream files), counted text
//   YRB_TAG_INFO_5         u32, counted text
//   YRB_TAG_INFO_6         8 bytes; u32 at 4
//
// Data record: u16 length, u8 flags (bit 7 key unit, bit 6 fragment fields, bits 0-3 stream
// number), u32 time stamp in ms; with bit 6: u8 (count << 4 | index), u32 total size of the
// unit; u8 extension present [u8, u8, u16 map present, map, counted text]; counted text;
// payload. The plainest header is 9 bytes, 14 with the fragment fields.
//
// A counted text is a length byte n and n bytes, no terminator. All words are
// little-endian.

#include "FrameworkBase.h"

const DWORD YRB_TAG_FILE_HEADER = 0xFFFF0000;
const DWORD YRB_TAG_STREAM_HEADER = 0xFFF10000;
const DWORD YRB_TAG_VIDEO_INFO = 0xFFF20000;
const DWORD YRB_TAG_AUDIO_INFO = 0xFFF30000;
const DWORD YRB_TAG_INDEX = 0xFFF40000;
const DWORD YRB_TAG_INFO_5 = 0xFFF50000;
const DWORD YRB_TAG_INFO_6 = 0xFFF60000;
// Types that CDemux::ParseRecord reports beside the seven tags.
const DWORD YRB_TYPE_DATA = 0xFFF70000;
const DWORD YRB_TYPE_UNKNOWN = 0xFFF00000;

// Protection flags of the stream header.
const BYTE YRB_PROTECT_ENCRYPTED = 0x04;     // payloads are encrypted
const BYTE YRB_PROTECT_PASSWORD_KEY = 0x08;  // the key is derived from a password
const BYTE YRB_PROTECT_CHECK_VALUE = 0x80;   // the password check value is present

// Flags byte of a data record.
const BYTE YRB_DATA_KEY_UNIT = 0x80;
const BYTE YRB_DATA_FRAGMENTED = 0x40;
const BYTE YRB_DATA_KEPT = 0x20;
const BYTE YRB_DATA_STREAM_MASK = 0x0F;

// Stream number kept while no video or audio description has been seen.
const BYTE YRB_NO_STREAM = 0xFF;

// Sizes of the fixed parts.
const UINT YRB_FIXED_TAG_RECORD = 8;          // file header and YRB_TAG_INFO_6
const UINT YRB_DATA_HEADER_MIN = 9;           // length, flags, time, extension byte, text length
const UINT YRB_DATA_HEADER_FRAGMENTED = 14;   // the same with the fragment fields
const UINT YRB_CLASS_ID_SIZE = 16;
// A unit has at most 16 fragments (a 4-bit index) of at most 0xFFFF bytes each.
const DWORD YRB_MAX_UNIT_SIZE = 16 * 0xFFFF;

// A counted text as stored in a description (copied, NUL added for convenience).
struct YrbText
{
    BYTE nLength = 0;
    char szText[256] = {};
};

struct YrbFileHeader
{
    DWORD dwTag = 0;
    DWORD dwHeaderLength = 0;   // bytes of description records that follow
};

struct YrbStreamHeader
{
    DWORD dwTag = 0;
    DWORD dwLength = 0;
    BYTE byKept8 = 0;
    DWORD dwKept9 = 0;
    DWORD dwKept13 = 0;
    WORD wKept17 = 0;
    WORD wYear = 0;
    BYTE byMonth = 0;
    BYTE byDay = 0;
    BYTE byHour = 0;
    BYTE byMinute = 0;
    BYTE bySecond = 0;
    BYTE byDayOfWeek = 0;       // bits 0-3 day of week; bit 7 a flag carried into the stream time
    WORD wKept27 = 0;
    BYTE byProtection = 0;      // YRB_PROTECT_...
    BYTE keyField[4] = {};      // as stored
    DWORD dwCheckValue = 0;     // CRC-32 of the stream's password
    DWORD dwElapsedMs = 0;      // since the start time; a stream file's length
    BYTE byKept42 = 0;
    BYTE byKept43 = 0;
    WORD wKept44 = 0;
    BYTE bySourceNumber = 0;
    YrbText recorderName;
    YrbText secondText;
};

struct YrbVideoInfo
{
    DWORD dwTag = 0;
    DWORD dwLength = 0;
    BYTE classId[YRB_CLASS_ID_SIZE] = {};   // the video decoder component
    BYTE byStreamNumber = YRB_NO_STREAM;
    BYTE byPictureStructure = 0;            // 2: B-frames present
    WORD wWidth = 0;
    WORD wHeight = 0;
    BYTE byKept30 = 0;
    BYTE byKept31 = 0;
    BYTE byKept32 = 0;
    WORD wMapPresent = 0;
    // The unpacked macroblock map (one byte 0 or 1 per macroblock), held by CDemux; null
    // when the description has none.
    const BYTE* pMap = nullptr;
    UINT nMapCells = 0;
    YrbText text1;
    YrbText text2;
};

struct YrbAudioInfo
{
    DWORD dwTag = 0;
    DWORD dwLength = 0;
    BYTE classId[YRB_CLASS_ID_SIZE] = {};   // the audio codec component
    BYTE byStreamNumber = YRB_NO_STREAM;
    WORD wSampleRateDiv10 = 0;              // 800 for 8000 Hz
    BYTE byKept27 = 0;
    BYTE byChannels = 0;
    WORD wKept29 = 0;
    YrbText text;
};

// YRB_TAG_INDEX and YRB_TAG_INFO_5: a word and a counted text.
struct YrbWordAndText
{
    DWORD dwTag = 0;
    DWORD dwLength = 0;
    DWORD dwValue = 0;          // the index: file offset of the index block, 0 when none
    YrbText text;
};

struct YrbInfo6
{
    DWORD dwTag = 0;
    DWORD dwValue = 0;
};

// A data record. The pointers point into the record itself and are valid only while the
// caller holds it.
struct YrbDataRecord
{
    WORD wLength = 0;               // whole record, header and payload
    BYTE byFlags = 0;
    BOOL bKeyUnit = FALSE;
    BOOL bFragmented = FALSE;
    BOOL bKept = FALSE;
    BYTE byStreamNumber = 0;
    DWORD dwTimeStamp = 0;          // ms from the stream header's start time
    BYTE byFragmentCount = 0;
    BYTE byFragmentIndex = 0;
    DWORD dwTotalSize = 0;          // sum of the unit's fragments' whole record lengths
    BYTE byExtension = 0;
    BYTE byExtension1 = 0;
    BYTE byExtension2 = 0;
    WORD wMapPresent = 0;
    const BYTE* pMap = nullptr;     // packed macroblock map, or null
    UINT nMapBytes = 0;
    const BYTE* pText1 = nullptr;   // extension text, or null when empty
    BYTE nText1 = 0;
    const BYTE* pText2 = nullptr;   // the always-present text, or null when empty
    BYTE nText2 = 0;
    UINT nHeaderLength = 0;
    UINT nPayloadLength = 0;
    BYTE* pPayload = nullptr;       // behind the header (the record's end when empty); decrypted in place
};

// Little-endian words of a record.
inline WORD YrbRead16(const BYTE* p)
{
    return WORD(p[0] | (p[1] << 8));
}

inline DWORD YrbRead32(const BYTE* p)
{
    return DWORD(p[0]) | (DWORD(p[1]) << 8) | (DWORD(p[2]) << 16) | (DWORD(p[3]) << 24);
}

inline void YrbWrite32(BYTE* p, DWORD value)
{
    p[0] = BYTE(value);
    p[1] = BYTE(value >> 8);
    p[2] = BYTE(value >> 16);
    p[3] = BYTE(value >> 24);
}
