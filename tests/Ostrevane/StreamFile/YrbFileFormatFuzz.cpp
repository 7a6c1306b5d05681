// Fuzz target of the stream file readers: any bytes as a stream file, read the way the
// recorded-file source reads one (header, stream length, stored or built index, seeks, a
// play through the records), and as a packet the recording writer saves. Aborts when a
// reader breaks one of its promises; the sanitizers catch the rest.
//
// Built with -fsanitize=fuzzer by the OSTR_FUZZ option; the host tests replay the seed
// files of tests/data/Ostrevane/yrb through it.

#include "RecordingRules.h"
#include "YrbFileFormat.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {
void Check(bool condition)
{
    if (!condition)
        std::abort();
}

// Reads records from a position the way the pump does, at most nLimit of them.
void PlayFrom(YrbFile::ByteSource& source, ULONGLONG nPosition, int nLimit)
{
    YrbFile::RecordHead head;
    for (int i = 0; i < nLimit && YrbFile::ReadRecordHeadAt(source, nPosition, head) == YrbFile::READ_OK; ++i)
    {
        Check(head.dwLength >= YrbFile::MIN_DATA_RECORD_LENGTH);
        Check(head.dwLength <= source.GetSize() - nPosition);
        std::vector<BYTE> record(head.dwLength);
        Check(source.ReadAt(nPosition, record.data(), head.dwLength) == head.dwLength);
        nPosition += head.dwLength;
    }
}

void ReadAsFile(const std::uint8_t* data, std::size_t size)
{
    YrbFile::MemoryBytes bytes(data, size);
    YrbFile::FileHeader header;
    if (!YrbFile::ReadFileHeader(bytes, header))
        return;
    Check(header.nFirstRecord <= size);
    Check(header.dwHeaderLength <= YrbFile::MAX_HEADER_BLOCK);

    YrbStreamHeader stream;
    YrbFile::ReadLeadingStreamHeader(bytes, header, stream);
    DWORD dwStreamLength = stream.dwElapsedMs;
    if (dwStreamLength == 0)
        dwStreamLength = YrbFile::ScanStreamLength(bytes, header.nFirstRecord);

    std::vector<YrbFile::IndexEntry> entries;
    if (!YrbFile::LoadStoredIndex(bytes, header, entries))
    {
        int nLast = -1;
        YrbFile::BuildIndex(bytes, header.nFirstRecord, entries, [&](int nPercent) {
            Check(nPercent >= nLast && nPercent <= 100);
            nLast = nPercent;
        });
        Check(entries.size() <= YrbFile::MAX_BUILT_INDEX_ENTRIES);
    }
    for (const YrbFile::IndexEntry& entry : entries)
        Check(entry.dwOffset >= header.nFirstRecord && entry.dwOffset < size);

    const DWORD times[] = {0, 1, 999, dwStreamLength / 2, dwStreamLength, dwStreamLength + 1, 0xFFFFFFFFu};
    for (DWORD dwTime : times)
    {
        const int nEntry = YrbFile::ChooseIndexEntry(entries, dwTime, dwStreamLength);
        Check(nEntry >= -1 && nEntry < static_cast<int>(entries.size()));
        ULONGLONG nPosition = nEntry >= 0 ? entries[static_cast<size_t>(nEntry)].dwOffset : header.nFirstRecord;
        PlayFrom(bytes, nPosition, 4);
        nPosition = YrbFile::FindKeyUnitByWalk(bytes, header.nFirstRecord, dwTime);
        Check(nPosition >= header.nFirstRecord && nPosition <= size);
    }
    PlayFrom(bytes, header.nFirstRecord, 100000);
}

void ReadAsPacket(const std::uint8_t* data, std::size_t size)
{
    size_t nStreamHeader = 0;
    if (RecordingRules::FindStreamHeader(data, size, nStreamHeader))
    {
        Check(nStreamHeader + YrbFile::STREAM_HEADER_LENGTH_FIELD + 4 <= size);
        YrbStreamHeader stream;
        YrbFile::ParseStreamHeader(data + nStreamHeader, size - nStreamHeader, stream);
    }
    DWORD dwTimeStamp = 0;
    RecordingRules::FirstDataTimeStamp(data, size, dwTimeStamp);
    std::vector<BYTE> saved;
    const size_t nIndexRecord = size > 0 ? data[0] % (size + 1) : 0;
    RecordingRules::MakeSavedHeader(data, size, nIndexRecord, saved);
    Check(saved.size() == size);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    ReadAsFile(data, size);
    ReadAsPacket(data, size);
    return 0;
}
