#pragma once
// The tests' own stream file maker: builds the bytes of "*.yrb" files and of the packets a
// recorder sends, record by record, straight from the file layout (little-endian):
//   file header     u32 0xFFFF0000, u32 n (header block length)
//   stream header   u32 0xFFF10000, u32 length, ..., 19 u16 year, 21 month, 22 day, 23 hour,
//                   24 minute, 25 second, 38 u32 stream length ms, 46 u8 source, 47 counted
//                   name, counted text
//   index announce  u32 0xFFF40000, u32 length, u32 index block offset, counted text
//   marker          u32 0xFFF60000, u32 value
//   data record     u16 length, u8 flags (0x80 key, 0x40 fragment fields), u32 time stamp,
//                   [u8 count<<4|index, u32 total], u8 extension 0, u8 text 0, payload
//   index block     u32 0xFFF40000, u32 length, u16 count, count x (u32 offset, u32 time)
// It shares nothing with the production code, so that a misreading of the layout in one
// cannot hide in the other. Portable.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace YrbTest
{
using Bytes = std::vector<std::uint8_t>;

const std::uint32_t kFileHeaderTag = 0xFFFF0000u;
const std::uint32_t kStreamHeaderTag = 0xFFF10000u;
const std::uint32_t kVideoTag = 0xFFF20000u;
const std::uint32_t kAudioTag = 0xFFF30000u;
const std::uint32_t kIndexTag = 0xFFF40000u;
const std::uint32_t kInfo5Tag = 0xFFF50000u;
const std::uint32_t kMarkerTag = 0xFFF60000u;
const std::uint8_t kKey = 0x80;
const std::uint8_t kFragmented = 0x40;

inline void PutU8(Bytes& out, std::uint32_t value)
{
    out.push_back(static_cast<std::uint8_t>(value));
}

inline void PutU16(Bytes& out, std::uint32_t value)
{
    out.push_back(static_cast<std::uint8_t>(value));
    out.push_back(static_cast<std::uint8_t>(value >> 8));
}

inline void PutU32(Bytes& out, std::uint32_t value)
{
    for (int shift = 0; shift < 32; shift += 8)
        out.push_back(static_cast<std::uint8_t>(value >> shift));
}

inline void SetU32(Bytes& out, std::size_t offset, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        out[offset + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

inline std::uint32_t GetU32(const Bytes& in, std::size_t offset)
{
    return static_cast<std::uint32_t>(in[offset]) | (static_cast<std::uint32_t>(in[offset + 1]) << 8) |
           (static_cast<std::uint32_t>(in[offset + 2]) << 16) | (static_cast<std::uint32_t>(in[offset + 3]) << 24);
}

inline void Append(Bytes& out, const Bytes& more)
{
    out.insert(out.end(), more.begin(), more.end());
}

struct StreamHeaderFields
{
    int year = 2024;
    int month = 1;
    int day = 5;
    int hour = 10;
    int minute = 20;
    int second = 30;
    std::uint32_t streamLength = 0;
    int source = 1;
    std::string name = "DVR-7";
};

inline Bytes FileHeaderRecord(std::uint32_t headerLength)
{
    Bytes out;
    PutU32(out, kFileHeaderTag);
    PutU32(out, headerLength);
    return out;
}

inline Bytes StreamHeaderRecord(const StreamHeaderFields& fields)
{
    Bytes out;
    PutU32(out, kStreamHeaderTag);
    PutU32(out, 0); // length, set below
    PutU8(out, 0);              // 8
    PutU32(out, 0);             // 9
    PutU32(out, 0);             // 13
    PutU16(out, 0);             // 17
    PutU16(out, static_cast<std::uint32_t>(fields.year)); // 19
    PutU8(out, static_cast<std::uint32_t>(fields.month));
    PutU8(out, static_cast<std::uint32_t>(fields.day));
    PutU8(out, static_cast<std::uint32_t>(fields.hour));   // 23
    PutU8(out, static_cast<std::uint32_t>(fields.minute));
    PutU8(out, static_cast<std::uint32_t>(fields.second));
    PutU8(out, 5);              // 26 day of week
    PutU16(out, 0);             // 27
    PutU8(out, 0);              // 29 protection flags: none
    PutU32(out, 0);             // 30 key field
    PutU32(out, 0);             // 34 password check value
    PutU32(out, fields.streamLength); // 38
    PutU8(out, 0);              // 42
    PutU8(out, 0);              // 43
    PutU16(out, 0);             // 44
    PutU8(out, static_cast<std::uint32_t>(fields.source)); // 46
    PutU8(out, static_cast<std::uint32_t>(fields.name.size()));
    out.insert(out.end(), fields.name.begin(), fields.name.end());
    PutU8(out, 0);              // second counted text: empty
    SetU32(out, 4, static_cast<std::uint32_t>(out.size()));
    return out;
}

inline Bytes VideoInfoRecord(int width = 320, int height = 240)
{
    Bytes out;
    PutU32(out, kVideoTag);
    PutU32(out, 0);
    for (int i = 0; i < 16; ++i)
        PutU8(out, 0x11 * (i % 16)); // decoder class identifier
    PutU8(out, 0);                    // 24 stream number
    PutU8(out, 1);                    // 25 picture structure
    PutU16(out, static_cast<std::uint32_t>(width));
    PutU16(out, static_cast<std::uint32_t>(height));
    PutU8(out, 0);
    PutU8(out, 0);
    PutU8(out, 0);
    PutU16(out, 0);                   // 33 no macroblock map
    PutU8(out, 0);                    // two empty counted texts
    PutU8(out, 0);
    SetU32(out, 4, static_cast<std::uint32_t>(out.size()));
    return out;
}

inline Bytes IndexAnnouncementRecord(std::uint32_t indexOffset)
{
    Bytes out;
    PutU32(out, kIndexTag);
    PutU32(out, 0);
    PutU32(out, indexOffset);
    PutU8(out, 3);
    out.push_back('i');
    out.push_back('d');
    out.push_back('x');
    SetU32(out, 4, static_cast<std::uint32_t>(out.size()));
    return out;
}

// A YRB_TAG_INFO_5 record of a given whole length (at least 13).
inline Bytes Info5Record(std::size_t length)
{
    Bytes out;
    PutU32(out, kInfo5Tag);
    PutU32(out, static_cast<std::uint32_t>(length));
    PutU32(out, 0x55);
    PutU8(out, 0);
    while (out.size() < length)
        out.push_back(static_cast<std::uint8_t>(out.size()));
    return out;
}

inline Bytes MarkerRecord(std::uint32_t value = 0)
{
    Bytes out;
    PutU32(out, kMarkerTag);
    PutU32(out, value);
    return out;
}

// The payload byte at position i of a unit with time stamp ts: what a reader must hand on.
inline std::uint8_t PayloadByte(std::uint32_t ts, std::size_t i)
{
    return static_cast<std::uint8_t>((ts / 7) + i * 13 + 1);
}

struct Fragment
{
    int count = 0;   // 0: not fragmented
    int index = 0;
    std::uint32_t total = 0;
};

// A data record with payloadSize payload bytes.
inline Bytes DataRecord(std::uint8_t flags, std::uint32_t ts, std::size_t payloadSize, Fragment fragment = Fragment())
{
    Bytes out;
    PutU16(out, 0); // length, set below
    if (fragment.count > 0)
        flags = static_cast<std::uint8_t>(flags | kFragmented);
    PutU8(out, flags);
    PutU32(out, ts);
    if (flags & kFragmented)
    {
        PutU8(out, static_cast<std::uint32_t>((fragment.count << 4) | fragment.index));
        PutU32(out, fragment.total);
    }
    PutU8(out, 0); // no extension
    PutU8(out, 0); // empty text
    for (std::size_t i = 0; i < payloadSize; ++i)
        out.push_back(PayloadByte(ts, i));
    out[0] = static_cast<std::uint8_t>(out.size());
    out[1] = static_cast<std::uint8_t>(out.size() >> 8);
    return out;
}

struct IndexItem
{
    std::uint32_t offset;
    std::uint32_t time;
};

inline Bytes IndexBlock(const std::vector<IndexItem>& items)
{
    Bytes out;
    PutU32(out, kIndexTag);
    PutU32(out, static_cast<std::uint32_t>(10 + 8 * items.size()));
    PutU16(out, static_cast<std::uint32_t>(items.size()));
    for (const IndexItem& item : items)
    {
        PutU32(out, item.offset);
        PutU32(out, item.time);
    }
    return out;
}

// A header block: stream header first, a video description, then the index announcement.
struct HeaderBlock
{
    Bytes bytes;               // file header record and the block
    std::size_t indexRecord;   // offset of the index announcement within bytes
};

inline HeaderBlock MakeHeaderBlock(const StreamHeaderFields& fields, std::uint32_t indexOffset = 0,
                                   const Bytes& extraRecords = Bytes())
{
    Bytes block = StreamHeaderRecord(fields);
    Append(block, VideoInfoRecord());
    Append(block, extraRecords);
    const std::size_t indexInBlock = block.size();
    Append(block, IndexAnnouncementRecord(indexOffset));
    HeaderBlock header;
    header.bytes = FileHeaderRecord(static_cast<std::uint32_t>(block.size()));
    Append(header.bytes, block);
    header.indexRecord = 8 + indexInBlock;
    return header;
}

// A whole file, record by record; Record returns where each record starts.
class FileBuilder
{
public:
    explicit FileBuilder(const StreamHeaderFields& fields = StreamHeaderFields(), const Bytes& extraRecords = Bytes())
    {
        const HeaderBlock header = MakeHeaderBlock(fields, 0, extraRecords);
        bytes = header.bytes;
        m_indexOffsetField = header.indexRecord + 8;
        firstRecord = bytes.size();
    }

    std::size_t Record(const Bytes& record)
    {
        const std::size_t at = bytes.size();
        Append(bytes, record);
        return at;
    }

    std::size_t Data(std::uint8_t flags, std::uint32_t ts, std::size_t payloadSize = 20)
    {
        return Record(DataRecord(flags, ts, payloadSize));
    }

    // A unit of count fragments of payloadSize bytes each; where the first one starts.
    std::size_t Fragmented(std::uint8_t flags, std::uint32_t ts, int count, std::size_t payloadSize = 20)
    {
        const std::size_t recordSize = DataRecord(flags, ts, payloadSize, Fragment{count, 0, 0}).size();
        const std::uint32_t total = static_cast<std::uint32_t>(recordSize * count);
        std::size_t first = 0;
        for (int i = 0; i < count; ++i)
        {
            const std::size_t at = Record(DataRecord(flags, ts, payloadSize, Fragment{count, i, total}));
            if (i == 0)
                first = at;
        }
        return first;
    }

    // Appends an index block and points the header's announcement at it.
    std::size_t StoredIndex(const std::vector<IndexItem>& items)
    {
        const std::size_t at = Record(IndexBlock(items));
        SetU32(bytes, m_indexOffsetField, static_cast<std::uint32_t>(at));
        return at;
    }

    void SetStreamLength(std::uint32_t length) { SetU32(bytes, 8 + 38, length); }

    Bytes bytes;
    std::size_t firstRecord = 0;

private:
    std::size_t m_indexOffsetField = 0;
};

} // namespace YrbTest
