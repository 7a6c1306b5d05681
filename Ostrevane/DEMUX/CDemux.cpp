/*
 * Takes a stream apart one record at a time, filling a member description for the record's type
 * and handing the caller a pointer to it. That description holds until the next record of the same
 * type or a reset, while the pointers inside a data description lead into the caller's buffer.
 * Earlier records shape later ones: the stream header sets up the cipher, and the video
 * description gives the size of the map in data records. A password key can be supplied only after
 * a stream header has asked for one, and must be in place before the data that needs it.
 */
#include "CDemux.h"

#include "RecordReader.h"
#include "StreamHeaderRecord.h"

#include <cstring>


CDemux::CDemux() : m_bDecrypt(FALSE), m_bKeyNeeded(FALSE), m_lastKeyField{}, m_derivedKey{}
{
}

CDemux::~CDemux() = default;

// The first word tells the record kinds apart: a non-zero low half is a data record's length, a
// zero low half marks a tag. The outputs are cleared first, so a failure leaves length 0 and no
// description. An unknown tag returns TRUE with length 0 as well, so a caller must check the
// length before stepping on, or it would stay on the same record.
BOOL CDemux::ParseRecord(BYTE* pRecord, UINT nAvailable, UINT& nRecordLength, const void*& pDescription,
                         DWORD& dwType)
{
    nRecordLength = 0;
    pDescription = nullptr;
    dwType = YRB_TYPE_UNKNOWN;
    if (pRecord == nullptr || nAvailable < 4)
        return FALSE;
    const DWORD dwWord = YrbRead32(pRecord);
    if ((dwWord & 0xFFFF) != 0)
    {
        // A data record: its length is the low 16 bits.
        const UINT nLength = dwWord & 0xFFFF;
        // A record that has not fully arrived fails in the same way as a malformed one; the result
        // does not tell them apart.
        if (nLength > nAvailable || !ParseData(pRecord, nLength))
            return FALSE;
        nRecordLength = nLength;
        pDescription = &m_data;
        dwType = YRB_TYPE_DATA;
        return TRUE;
    }

    switch (dwWord)
    {
    case YRB_TAG_FILE_HEADER:
    case YRB_TAG_INFO_6:
    {
        // These two carry no length field: the second word is the value itself and the size is
        // fixed.
        if (nAvailable < YRB_FIXED_TAG_RECORD)
            return FALSE;
        const DWORD dwValue = YrbRead32(pRecord + 4);
        if (dwWord == YRB_TAG_FILE_HEADER)
        {
            m_fileHeader.dwTag = dwWord;
            m_fileHeader.dwHeaderLength = dwValue;
            pDescription = &m_fileHeader;
        }
        else
        {
            m_info6.dwTag = dwWord;
            m_info6.dwValue = dwValue;
            pDescription = &m_info6;
        }
        nRecordLength = YRB_FIXED_TAG_RECORD;
        dwType = dwWord;
        return TRUE;
    }
    case YRB_TAG_STREAM_HEADER:
    case YRB_TAG_VIDEO_INFO:
    case YRB_TAG_AUDIO_INFO:
    case YRB_TAG_INDEX:
    case YRB_TAG_INFO_5:
        break;
    default:
        // An unknown tag: reported, its length is not trusted.
        return TRUE;
    }

    if (nAvailable < 8)
        return FALSE;
    const DWORD dwLength = YrbRead32(pRecord + 4);
    // A length below 8 would not even cover the tag and the length field, and one beyond
    // nAvailable would read past the buffer.
    if (dwLength < 8 || dwLength > nAvailable)
        return FALSE;
    const UINT nLength = UINT(dwLength);
    BOOL bParsed = FALSE;
    switch (dwWord)
    {
    case YRB_TAG_STREAM_HEADER:
        bParsed = ParseStreamHeader(pRecord, nLength);
        pDescription = &m_streamHeader;
        break;
    case YRB_TAG_VIDEO_INFO:
        bParsed = ParseVideoInfo(pRecord, nLength);
        pDescription = &m_videoInfo;
        break;
    case YRB_TAG_AUDIO_INFO:
        bParsed = ParseAudioInfo(pRecord, nLength);
        pDescription = &m_audioInfo;
        break;
    case YRB_TAG_INDEX:
        bParsed = ParseWordAndText(pRecord, nLength, m_index);
        pDescription = &m_index;
        break;
    default:
        // Only YRB_TAG_INFO_5 gets here, because the first switch let just five tags through.
        bParsed = ParseWordAndText(pRecord, nLength, m_info5);
        pDescription = &m_info5;
        break;
    }
    if (!bParsed)
    {
        // The pointer was set before the result was known, so it is taken back here.
        pDescription = nullptr;
        return FALSE;
    }
    nRecordLength = nLength;
    dwType = dwWord;
    return TRUE;
}

BOOL CDemux::ParseStreamHeader(const BYTE* pRecord, UINT nLength)
{
    YrbStreamHeader header;
    // Read into a local first, so a bad record leaves the previous header and its key state alone.
    if (!ReadStreamHeaderRecord(pRecord, nLength, header))
        return FALSE;
    m_streamHeader = header;
    ApplyProtection(m_streamHeader);
    return TRUE;
}

void CDemux::ApplyProtection(const YrbStreamHeader& header)
{
    m_bKeyNeeded = FALSE;
    if ((header.byProtection & YRB_PROTECT_ENCRYPTED) == 0)
        return;
    if (!m_pCipher)
        m_pCipher = std::make_unique<CBlowFish>();
    if ((header.byProtection & YRB_PROTECT_PASSWORD_KEY) == 0)
    {
        // Without the password flag the four bytes of the header are the key as they stand.
        m_pCipher->SetKeyIfChanged(4, header.keyField);
        return;
    }
    // A key is asked for only when the field differs from the one remembered; a repeated header
    // leaves the cipher's present key in use.
    if (std::memcmp(header.keyField, m_lastKeyField, 4) != 0)
    {
        m_bKeyNeeded = TRUE;
        std::memcpy(m_lastKeyField, header.keyField, 4);
    }
}

UINT CDemux::PackedMapBytes() const
{
    // One bit per 16 by 16 cell, rounded up to whole bytes: 352 x 288 gives 22 * 18 = 396 cells
    // and 50 bytes.
    const UINT nCells = UINT(m_videoInfo.wWidth / 16) * UINT(m_videoInfo.wHeight / 16);
    return (nCells + 7) / 8;
}

BOOL CDemux::ParseVideoInfo(const BYTE* pRecord, UINT nLength)
{
    YrbVideoInfo info;
    RecordReader reader(pRecord, nLength);
    reader.U32(info.dwTag);
    reader.U32(info.dwLength);
    reader.Bytes(info.classId, YRB_CLASS_ID_SIZE);
    reader.U8(info.byStreamNumber);
    reader.U8(info.byPictureStructure);
    reader.U16(info.wWidth);
    reader.U16(info.wHeight);
    reader.U8(info.byKept30);
    reader.U8(info.byKept31);
    reader.U8(info.byKept32);
    reader.U16(info.wMapPresent);
    // Worked out from the new sizes, since PackedMapBytes still sees the previous description at
    // this point.
    const UINT nCells = UINT(info.wWidth / 16) * UINT(info.wHeight / 16);
    const BYTE* pPacked = nullptr;
    if (info.wMapPresent != 0)
        reader.Span(pPacked, (nCells + 7) / 8);
    reader.Text(info.text1);
    reader.Text(info.text2);
    if (!reader.Ok())
        return FALSE;

    // The map is made anew for each description.
    m_map.clear();
    m_mapBits.Free();
    if (info.wMapPresent != 0 && nCells != 0)
    {
        if (!m_mapBits.Allocate(nCells))
            return FALSE;
        m_mapBits.LoadBytes(pPacked, (nCells + 7) / 8);
        m_map.resize(nCells);
        // Spreads the packed bits out to one entry per cell.
        for (UINT i = 0; i < nCells; ++i)
            m_mapBits.GetBit(i, &m_map[i]);
        // Points into m_map, so the pointer lasts only until the next video description or Reset
        // rebuilds or clears it.
        info.pMap = m_map.data();
        info.nMapCells = nCells;
    }
    m_videoInfo = info;
    return TRUE;
}

BOOL CDemux::ParseAudioInfo(const BYTE* pRecord, UINT nLength)
{
    YrbAudioInfo info;
    RecordReader reader(pRecord, nLength);
    reader.U32(info.dwTag);
    reader.U32(info.dwLength);
    reader.Bytes(info.classId, YRB_CLASS_ID_SIZE);
    reader.U8(info.byStreamNumber);
    reader.U16(info.wSampleRateDiv10);
    reader.U8(info.byKept27);
    reader.U8(info.byChannels);
    reader.U16(info.wKept29);
    reader.Text(info.text);
    // One check after the last read stands for all of them; m_audioInfo is replaced only when the
    // whole record could be read.
    if (!reader.Ok())
        return FALSE;
    m_audioInfo = info;
    return TRUE;
}

BOOL CDemux::ParseWordAndText(const BYTE* pRecord, UINT nLength, YrbWordAndText& description)
{
    // Shared by the index and info 5 records, which have the same layout; the caller's description
    // changes only on success.
    YrbWordAndText parsed;
    RecordReader reader(pRecord, nLength);
    reader.U32(parsed.dwTag);
    reader.U32(parsed.dwLength);
    reader.U32(parsed.dwValue);
    reader.Text(parsed.text);
    if (!reader.Ok())
        return FALSE;
    description = parsed;
    return TRUE;
}

BOOL CDemux::ParseData(BYTE* pRecord, UINT nLength)
{
    YrbDataRecord data;
    RecordReader reader(pRecord, nLength);
    reader.U16(data.wLength);
    reader.U8(data.byFlags);
    reader.U32(data.dwTimeStamp);
    data.bKeyUnit = (data.byFlags & YRB_DATA_KEY_UNIT) != 0;
    data.bFragmented = (data.byFlags & YRB_DATA_FRAGMENTED) != 0;
    data.bKept = (data.byFlags & YRB_DATA_KEPT) != 0;
    data.byStreamNumber = data.byFlags & YRB_DATA_STREAM_MASK;
    if (data.bFragmented)
    {
        BYTE byFragment = 0;
        reader.U8(byFragment);
        reader.U32(data.dwTotalSize);
        // The high half of the byte is the count and the low half the index: 0x31 is fragment 1 of
        // 3.
        data.byFragmentCount = BYTE(byFragment >> 4);
        data.byFragmentIndex = BYTE(byFragment & 0x0F);
    }
    reader.U8(data.byExtension);
    if (data.byExtension != 0)
    {
        reader.U8(data.byExtension1);
        reader.U8(data.byExtension2);
        reader.U16(data.wMapPresent);
        if (data.wMapPresent != 0)
        {
            // The record does not store the map's length, so it comes from the last video
            // description. With the wrong one, the text and payload behind the map would be read
            // from the wrong place.
            data.nMapBytes = PackedMapBytes();
            reader.Span(data.pMap, data.nMapBytes);
        }
        reader.Text(data.pText1, data.nText1);
    }
    reader.Text(data.pText2, data.nText2);
    if (!reader.Ok())
        return FALSE;
    if (data.bFragmented)
    {
        // A fragment belongs to a unit that holds at least this record and no more than
        // its count of fragments can carry; its index lies inside that count.
        const UINT nMaxFragments = data.byFragmentCount != 0 ? data.byFragmentCount : 16;
        // A count of 0 leaves the number open, and 16 is then the limit because the index has four
        // bits. A count of 3 allows at most 3 * 65535 = 196605 bytes.
        if (data.dwTotalSize < nLength || data.dwTotalSize > DWORD(nMaxFragments) * 0xFFFF ||
            (data.byFragmentCount != 0 && data.byFragmentIndex >= data.byFragmentCount))
            return FALSE;
    }
    data.nHeaderLength = reader.Offset();
    data.nPayloadLength = nLength - data.nHeaderLength;
    data.pPayload = pRecord + data.nHeaderLength;
    // Works in place on the caller's buffer, so parsing the same record twice would transform its
    // payload twice. It comes after the checks, so a rejected record is left unchanged.
    if (data.nPayloadLength != 0 && m_bDecrypt && m_pCipher)
        m_pCipher->TransformBlocks(data.pPayload, int(data.nPayloadLength));
    m_data = data;
    return TRUE;
}

void CDemux::SetPasswordKey(DWORD dwPasswordCrc)
{
    // Does nothing unless the latest stream header asked for a key. The request stays set
    // afterwards, so another password can be tried.
    if (!m_bKeyNeeded)
        return;
    // The key is the header's field XORed with the password's checksum: 0x11223344 and 0x0F0F0F0F
    // give 0x1E2D3C4B.
    YrbWrite32(m_derivedKey, YrbRead32(m_streamHeader.keyField) ^ dwPasswordCrc);
    if (!m_pCipher)
        m_pCipher = std::make_unique<CBlowFish>();
    m_pCipher->SetKeyIfChanged(4, m_derivedKey);
}

void CDemux::Reset()
{
    m_fileHeader = YrbFileHeader();
    m_streamHeader = YrbStreamHeader();
    // Drops the pointer to the map before the map itself is released below.
    m_videoInfo = YrbVideoInfo();
    m_audioInfo = YrbAudioInfo();
    m_index = YrbWordAndText();
    m_info5 = YrbWordAndText();
    m_info6 = YrbInfo6();
    m_data = YrbDataRecord();
    m_map.clear();
    // Clearing alone keeps the vector's memory; this asks for it to be given back.
    m_map.shrink_to_fit();
    m_mapBits.Free();
    m_pCipher.reset();
    m_bKeyNeeded = FALSE;
    // Forgetting the field lets one seen before the reset ask for its password again. m_bDecrypt
    // is not touched, so that setting outlasts a reset.
    std::memset(m_lastKeyField, 0, sizeof m_lastKeyField);
    std::memset(m_derivedKey, 0, sizeof m_derivedKey);
}
