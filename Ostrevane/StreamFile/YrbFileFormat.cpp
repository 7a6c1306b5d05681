/*
 * Reads stream files through a ByteSource, so the same rules serve a file and a block of memory.
 * ReadFileHeader comes first: it yields the position of the first record, from which the walks
 * start. ScanStreamLength, BuildIndex and FindKeyUnitByWalk then step from record to record with
 * ReadRecordHeadAt, adding the length it has checked, and stop at the first status other than
 * READ_OK. Seeking uses the entries of LoadStoredIndex or BuildIndex through ChooseIndexEntry, or
 * walks the records when there is no index. No state is kept between calls.
 */
#include "YrbFileFormat.h"

#include "StreamHeaderRecord.h"

#include <cstring>

namespace YrbFile {
DWORD TagRecordLength(DWORD dwTag, DWORD dwLengthField)
{
    switch (dwTag)
    {
        case YRB_TAG_FILE_HEADER:
        case YRB_TAG_INFO_6:
            return FIXED_TAG_RECORD_LENGTH;
        case YRB_TAG_STREAM_HEADER:
        case YRB_TAG_VIDEO_INFO:
        case YRB_TAG_AUDIO_INFO:
        case YRB_TAG_INDEX:
        case YRB_TAG_INFO_5:
            return dwLengthField;
        default:
            return 0;
    }
}

bool IsKnownTag(DWORD dwTag)
{
    // The 8 stands in for a length field, so a known tag of variable length gives a non-zero
    // result too.
    return TagRecordLength(dwTag, FIXED_TAG_RECORD_LENGTH) != 0;
}

RecordHead ParseRecordHead(const BYTE* pHead)
{
    RecordHead head;
    const WORD wLength = ReadU16(pHead);
    // A tag has zero low 16 bits, so a non-zero first word can only be a data record's length.
    if (wLength != 0)
    {
        head.kind = wLength < MIN_DATA_RECORD_LENGTH ? RECORD_BAD : RECORD_DATA;
        head.dwLength = wLength;
        head.byFlags = pHead[2];
        head.dwTimeStamp = ReadU32(pHead + 3);
        // Taken whatever the flags say; it is a fragment byte only with FLAG_FRAGMENTED, which
        // FragmentCount() checks.
        head.byFragment = pHead[7];
        return head;
    }

    head.dwTag = ReadU32(pHead);
    head.dwLength = TagRecordLength(head.dwTag, ReadU32(pHead + 4));
    // Length 0 alone is ambiguous: an unknown tag ends the record area, but a known tag whose
    // length field is 0 is damage and falls to RECORD_BAD below.
    if (head.dwLength == 0 && !IsKnownTag(head.dwTag))
        head.kind = RECORD_END;
    else if (head.dwLength < FIXED_TAG_RECORD_LENGTH || head.dwLength > MAX_TAG_RECORD_LENGTH)
        head.kind = RECORD_BAD;
    else
        head.kind = RECORD_TAG;
    return head;
}

UINT MemoryBytes::ReadAt(ULONGLONG nPosition, void* pBuffer, UINT nCount)
{
    if (nPosition >= m_nSize)
        return 0;
    // The position lies below m_nSize here, so the cast loses nothing and the difference is at
    // least 1.
    const size_t nLeft = m_nSize - static_cast<size_t>(nPosition);
    const size_t nRead = nCount < nLeft ? nCount : nLeft;
    std::memcpy(pBuffer, m_pBytes + nPosition, nRead);
    return static_cast<UINT>(nRead);
}

ReadStatus ReadRecordHeadAt(ByteSource& source, ULONGLONG nPosition, RecordHead& head)
{
    const ULONGLONG nSize = source.GetSize();
    head = RecordHead();
    if (nPosition >= nSize)
        return READ_AT_END;
    BYTE buffer[RECORD_HEAD_SIZE];
    const UINT nRead = source.ReadAt(nPosition, buffer, RECORD_HEAD_SIZE);
    // A short read that reaches the file's end is a cut-off record, not an error: 5 bytes at
    // position 95 of a 100-byte file give READ_AT_END, but 5 bytes at position 50 give
    // READ_FAILED.
    if (nRead < RECORD_HEAD_SIZE)
        return nPosition + nRead >= nSize ? READ_AT_END : READ_FAILED;
    head = ParseRecordHead(buffer);
    if (head.kind == RECORD_END)
        return READ_END_MARK;
    // READ_OK thus promises a length of at least 8 that stays within the file, so walks that add
    // it always advance and never pass the end.
    if (head.kind == RECORD_BAD || head.dwLength > nSize - nPosition)
        return READ_BAD;
    return READ_OK;
}

bool ReadFileHeader(ByteSource& source, FileHeader& header)
{
    header = FileHeader();
    BYTE buffer[FILE_HEADER_SIZE];
    if (source.ReadAt(0, buffer, FILE_HEADER_SIZE) < FILE_HEADER_SIZE)
        return false;
    if (ReadU32(buffer) != YRB_TAG_FILE_HEADER)
        return false;
    const DWORD dwLength = ReadU32(buffer + 4);
    // The 8 header bytes have just been read, so the subtraction cannot wrap below 0.
    if (dwLength > MAX_HEADER_BLOCK || dwLength > source.GetSize() - FILE_HEADER_SIZE)
        return false;
    header.dwHeaderLength = dwLength;
    header.nFirstRecord = FILE_HEADER_SIZE + static_cast<ULONGLONG>(dwLength);
    return true;
}

bool ParseStreamHeader(const BYTE* pRecord, size_t nAvailable, YrbStreamHeader& header)
{
    header = YrbStreamHeader();
    if (nAvailable < STREAM_HEADER_LENGTH_FIELD + 4 || ReadU32(pRecord) != YRB_TAG_STREAM_HEADER)
        return false;
    const DWORD dwRecordLength = ReadU32(pRecord + 4);
    // The smaller of the two bounds the reading: a record of 80 bytes seen through a 47-byte
    // buffer is parsed from 47, and one of 44 bytes is not read past its own end.
    const size_t nLength = dwRecordLength < nAvailable ? dwRecordLength : nAvailable;
    if (nLength < STREAM_HEADER_LENGTH_FIELD + 4)
        return false;
    // The fields the record is too short for stay zero (the source number of a short one).
    ReadStreamHeaderRecord(pRecord, static_cast<UINT>(nLength), header);
    return true;
}

bool ReadLeadingStreamHeader(ByteSource& source, const FileHeader& header, YrbStreamHeader& stream)
{
    stream = YrbStreamHeader();
    // 47 bytes reach through the source number; the texts behind it are not read, which
    // ParseStreamHeader tolerates.
    BYTE buffer[STREAM_HEADER_SOURCE_FIELD + 1];
    const UINT nWanted =
        header.dwHeaderLength < sizeof(buffer) ? header.dwHeaderLength : static_cast<UINT>(sizeof(buffer));
    const UINT nRead = source.ReadAt(FILE_HEADER_SIZE, buffer, nWanted);
    if (nRead < STREAM_HEADER_LENGTH_FIELD + 4)
        return false;
    // The whole record must lie in the header block.
    if (ReadU32(buffer + 4) > header.dwHeaderLength)
        return false;
    return ParseStreamHeader(buffer, nRead, stream);
}

DWORD ScanStreamLength(ByteSource& source, ULONGLONG nFirstRecord)
{
    DWORD dwLast = 0;
    ULONGLONG nPosition = nFirstRecord;
    RecordHead head;
    while (ReadRecordHeadAt(source, nPosition, head) == READ_OK)
    {
        // The last data record in file order counts, even if an earlier one has a higher time
        // stamp.
        if (head.IsData())
            dwLast = head.dwTimeStamp;
        nPosition += head.dwLength;
    }
    return dwLast;
}

namespace {
bool ReadIndexBlock(ByteSource& source, const FileHeader& header, DWORD dwOffset, std::vector<IndexEntry>& entries)
{
    const ULONGLONG nSize = source.GetSize();
    // The first test keeps the subtraction in the second from wrapping.
    if (dwOffset > nSize || nSize - dwOffset < INDEX_HEAD_SIZE)
        return false;
    BYTE head[INDEX_HEAD_SIZE];
    if (source.ReadAt(dwOffset, head, INDEX_HEAD_SIZE) < INDEX_HEAD_SIZE || ReadU32(head) != YRB_TAG_INDEX)
        return false;
    const UINT nCount = ReadU16(head + 8);
    const ULONGLONG nTableSize = static_cast<ULONGLONG>(nCount) * INDEX_ENTRY_SIZE;
    // The table must fit behind the 10-byte head before memory is taken for it: 3 entries need 24
    // more bytes. The count decides the size; the block's own length field is not consulted.
    if (nCount == 0 || nSize - dwOffset - INDEX_HEAD_SIZE < nTableSize)
        return false;

    std::vector<BYTE> table(static_cast<size_t>(nTableSize));
    if (source.ReadAt(dwOffset + INDEX_HEAD_SIZE, table.data(), static_cast<UINT>(nTableSize)) < nTableSize)
        return false;
    entries.resize(nCount);
    for (UINT i = 0; i < nCount; ++i)
    {
        IndexEntry& entry = entries[i];
        entry.dwOffset = ReadU32(&table[i * INDEX_ENTRY_SIZE]);
        entry.dwTimeStamp = ReadU32(&table[i * INDEX_ENTRY_SIZE + 4]);
        // One bad offset rejects the whole index, so a caller never gets a partly filled list.
        // Only the range is checked, not that a key unit lies there.
        if (entry.dwOffset < header.nFirstRecord || entry.dwOffset >= nSize)
        {
            entries.clear();
            return false;
        }
    }
    return true;
}
} // namespace

bool LoadStoredIndex(ByteSource& source, const FileHeader& header, std::vector<IndexEntry>& entries)
{
    entries.clear();
    const ULONGLONG nSize = source.GetSize();
    ULONGLONG nPosition = FILE_HEADER_SIZE;
    // The walk begins inside the header block and may run on into the records behind it.
    for (UINT nRecord = 0; nRecord < STORED_INDEX_SEARCH_RECORDS && nPosition < nSize; ++nRecord)
    {
        BYTE buffer[INDEX_OFFSET_FIELD + 4];
        const UINT nRead = source.ReadAt(nPosition, buffer, sizeof(buffer));
        // Near the end of the file 8 to 11 bytes may come back: enough to classify the record,
        // though not to read an index offset.
        if (nRead < RECORD_HEAD_SIZE)
            return false;
        const RecordHead head = ParseRecordHead(buffer);
        if ((head.kind != RECORD_DATA && head.kind != RECORD_TAG) || head.dwLength > nSize - nPosition)
            return false;
        if (head.kind == RECORD_TAG && head.dwTag == YRB_TAG_INDEX && head.dwLength >= sizeof(buffer) &&
            nRead == sizeof(buffer))
        {
            const DWORD dwIndexOffset = ReadU32(buffer + INDEX_OFFSET_FIELD);
            // An offset of 0 names no block, so the search goes on; the first non-zero one settles
            // the result, even if its block proves unusable.
            if (dwIndexOffset != 0)
                return ReadIndexBlock(source, header, dwIndexOffset, entries);
        }
        nPosition += head.dwLength;
    }
    return false;
}

void BuildIndex(ByteSource& source, ULONGLONG nFirstRecord, std::vector<IndexEntry>& entries,
                const ProgressFunction& progress)
{
    entries.clear();
    const ULONGLONG nSize = source.GetSize();
    DWORD dwLastKeyTime = NO_KEY_TIME;
    ULONGLONG nPosition = nFirstRecord;
    RecordHead head;
    while (nPosition < nSize)
    {
        // The position is below the size, so the value runs from 0 to 99 and the division never
        // meets a size of 0.
        if (progress)
            progress(static_cast<int>(nPosition * 100 / nSize));
        if (ReadRecordHeadAt(source, nPosition, head) != READ_OK)
            break;
        // Neighbouring key records with one time stamp, such as the fragments of a unit, give a
        // single entry at the first of them.
        if (head.IsKeyUnit() && head.dwTimeStamp != dwLastKeyTime)
        {
            // An entry holds a 32-bit offset.
            if (entries.size() < MAX_BUILT_INDEX_ENTRIES && nPosition <= 0xFFFFFFFFu)
                entries.push_back(IndexEntry{static_cast<DWORD>(nPosition), head.dwTimeStamp});
            // Updated even when no entry was added, as the walk goes on after the list is full.
            dwLastKeyTime = head.dwTimeStamp;
        }
        nPosition += head.dwLength;
    }
}

int ChooseIndexEntry(const std::vector<IndexEntry>& entries, DWORD dwTime, DWORD dwStreamLength)
{
    const LONGLONG nCount = static_cast<LONGLONG>(entries.size());
    if (nCount == 0)
        return -1;
    // This test and the next leave only times strictly between the first and last entries, which
    // the search below relies on.
    if (dwTime <= entries.front().dwTimeStamp)
        return 0;
    if (dwTime >= entries.back().dwTimeStamp)
        return static_cast<int>(nCount - 1);

    // Start a little before where the time would lie if key units were spread evenly.
    LONGLONG nIndex = 0;
    // With 100 entries one second apart from 0, a length of 100000 and time 50400, the guess is 50
    // - 3 = 47. The search passes 48 and 49, then finds 50 at -400 and 51 at +600, and returns 50.
    if (dwStreamLength != 0)
        nIndex =
            static_cast<LONGLONG>(static_cast<ULONGLONG>(dwTime) * static_cast<ULONGLONG>(nCount) / dwStreamLength) - 3;
    if (nIndex < 0)
        nIndex = 0;
    if (nIndex > nCount - 1)
        nIndex = nCount - 1;

    LONGLONG nPrevious = nIndex;
    LONGLONG nPreviousDiff = static_cast<LONGLONG>(entries[nIndex].dwTimeStamp) - dwTime;
    if (nPreviousDiff == 0)
        return static_cast<int>(nIndex);
    LONGLONG nCurrent = nIndex;
    for (LONGLONG nStep = 0; nStep < nCount; ++nStep)
    {
        // Wrapping to entry 0 lets a guess that landed past the time still find the pair around
        // it.
        nCurrent = nCurrent + 1 < nCount ? nCurrent + 1 : 0;
        const LONGLONG nDiff = static_cast<LONGLONG>(entries[nCurrent].dwTimeStamp) - dwTime;
        if (nDiff == 0)
            return static_cast<int>(nCurrent);
        // The time lies between the previous entry and this one; on a tie the earlier entry wins.
        if (nPreviousDiff <= 0 && nDiff >= 0)
        {
            const LONGLONG nPreviousDistance = -nPreviousDiff;
            return static_cast<int>(nDiff < nPreviousDistance ? nCurrent : nPrevious);
        }
        nPrevious = nCurrent;
        nPreviousDiff = nDiff;
    }
    return -1;
}

ULONGLONG FindKeyUnitByWalk(ByteSource& source, ULONGLONG nFirstRecord, DWORD dwTime)
{
    // Starting above 0 keeps a first key unit later than dwTime from counting as a crossing, since
    // no earlier key unit exists to compare it with.
    LONGLONG nPreviousDiff = 1;
    ULONGLONG nPreviousKey = nFirstRecord;
    ULONGLONG nPosition = nFirstRecord;
    RecordHead head;
    while (ReadRecordHeadAt(source, nPosition, head) == READ_OK)
    {
        if (head.IsKeyUnit())
        {
            const LONGLONG nDiff = static_cast<LONGLONG>(head.dwTimeStamp) - dwTime;
            if (nDiff == 0)
                return nPosition;
            // For time 5000 between keys at 4000 and 5500, 500 is less than 1000, so the later one
            // is returned.
            if (nPreviousDiff <= 0 && nDiff >= 0)
                return nDiff < -nPreviousDiff ? nPosition : nPreviousKey;
            nPreviousDiff = nDiff;
            nPreviousKey = nPosition;
        }
        nPosition += head.dwLength;
    }
    // Reached when dwTime lies before the first key unit or after the last, or when the walk stops
    // early.
    return nFirstRecord;
}

} // namespace YrbFile
