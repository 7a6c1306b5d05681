#pragma once
// The tests' own encoding of stream records (little-endian), written from the record
// layouts and independent of the parser, and helpers that hand packets to the front end
// the way a site does.

#include "CBlowFish.h"
#include "FrameworkBase.h"

#include <cstring>
#include <string>
#include <vector>

namespace StreamTest
{
using Bytes = std::vector<BYTE>;

// Appends little-endian fields.
class Writer
{
public:
    Writer& U8(unsigned value)
    {
        m_bytes.push_back(BYTE(value));
        return *this;
    }
    Writer& U16(unsigned value)
    {
        U8(value & 0xFF);
        return U8((value >> 8) & 0xFF);
    }
    Writer& U32(DWORD value)
    {
        U16(value & 0xFFFF);
        return U16(value >> 16);
    }
    Writer& Raw(const Bytes& bytes)
    {
        m_bytes.insert(m_bytes.end(), bytes.begin(), bytes.end());
        return *this;
    }
    Writer& Raw(const void* p, size_t n)
    {
        const BYTE* pBytes = static_cast<const BYTE*>(p);
        m_bytes.insert(m_bytes.end(), pBytes, pBytes + n);
        return *this;
    }
    // A counted text: length byte, then the bytes.
    Writer& Text(const std::string& text)
    {
        U8(unsigned(text.size()));
        return Raw(text.data(), text.size());
    }
    Bytes& Get() { return m_bytes; }
    size_t Size() const { return m_bytes.size(); }

private:
    Bytes m_bytes;
};

// Writes the u32 at offset 4 of a tag record: its length.
inline Bytes WithLength(Bytes record)
{
    const DWORD n = DWORD(record.size());
    for (int i = 0; i < 4; ++i)
        record[4 + i] = BYTE(n >> (8 * i));
    return record;
}

inline Bytes FileHeader(DWORD dwHeaderLength)
{
    Writer w;
    w.U32(0xFFFF0000).U32(dwHeaderLength);
    return w.Get();
}

struct StreamHeaderFields
{
    WORD year = 2024;
    BYTE month = 5;
    BYTE day = 17;
    BYTE hour = 13;
    BYTE minute = 45;
    BYTE second = 30;
    BYTE dayOfWeek = 5;
    BYTE protection = 0;
    BYTE keyField[4] = {0x11, 0x22, 0x33, 0x44};
    DWORD checkValue = 0;
    DWORD elapsedMs = 0;
    BYTE sourceNumber = 3;
    std::string recorderName = "Recorder";
    std::string secondText;
};

inline Bytes StreamHeader(const StreamHeaderFields& f = StreamHeaderFields())
{
    Writer w;
    w.U32(0xFFF10000).U32(0);
    w.U8(0xA1).U32(0xB2B2B2B2).U32(0xC3C3C3C3).U16(0xD4D4);          // kept fields 8..18
    w.U16(f.year).U8(f.month).U8(f.day).U8(f.hour).U8(f.minute).U8(f.second).U8(f.dayOfWeek);
    w.U16(0xE5E5);                                                   // kept 27
    w.U8(f.protection).Raw(f.keyField, 4).U32(f.checkValue).U32(f.elapsedMs);
    w.U8(0x42).U8(0x43).U16(0x4444).U8(f.sourceNumber);             // kept 42..45, source 46
    w.Text(f.recorderName).Text(f.secondText);
    return WithLength(w.Get());
}

// The video decoder's class identifier as a stream carries it (GUID memory layout).
inline Bytes VideoClassId()
{
    return {0x8A, 0x96, 0x10, 0x26, 0x96, 0x7D, 0x6F, 0x4A, 0xB8, 0xCA, 0x7D, 0x30, 0xF1, 0x80, 0x98, 0x7B};
}

inline Bytes AudioClassId()
{
    return {0xAD, 0x1C, 0x3B, 0x25, 0xFB, 0x24, 0xC0, 0x4A, 0x89, 0x0F, 0x53, 0xE7, 0x25, 0xBC, 0xF6, 0x5C};
}

struct VideoFields
{
    Bytes classId = VideoClassId();
    BYTE streamNumber = 0;
    BYTE pictureStructure = 1;
    WORD width = 320;
    WORD height = 240;
    bool hasMap = false;
    Bytes packedMap;           // written as given when hasMap
    std::string text1 = "v1";
    std::string text2;
};

inline Bytes VideoInfo(const VideoFields& f = VideoFields())
{
    Writer w;
    w.U32(0xFFF20000).U32(0).Raw(f.classId).U8(f.streamNumber).U8(f.pictureStructure).U16(f.width).U16(f.height);
    w.U8(7).U8(8).U8(9).U16(f.hasMap ? 1 : 0);
    if (f.hasMap)
        w.Raw(f.packedMap);
    w.Text(f.text1).Text(f.text2);
    return WithLength(w.Get());
}

struct AudioFields
{
    Bytes classId = AudioClassId();
    BYTE streamNumber = 1;
    WORD rateDiv10 = 800;
    BYTE channels = 1;
    std::string text = "mu-law";
};

inline Bytes AudioInfo(const AudioFields& f = AudioFields())
{
    Writer w;
    w.U32(0xFFF30000).U32(0).Raw(f.classId).U8(f.streamNumber).U16(f.rateDiv10).U8(0x27).U8(f.channels).U16(0x2929);
    w.Text(f.text);
    return WithLength(w.Get());
}

inline Bytes WordAndText(DWORD dwTag, DWORD dwValue, const std::string& text)
{
    Writer w;
    w.U32(dwTag).U32(0).U32(dwValue).Text(text);
    return WithLength(w.Get());
}

inline Bytes IndexRecord(DWORD dwOffset = 0x1234, const std::string& text = "")
{
    return WordAndText(0xFFF40000, dwOffset, text);
}

inline Bytes Info6(DWORD dwValue = 0)
{
    Writer w;
    w.U32(0xFFF60000).U32(dwValue);
    return w.Get();
}

struct DataFields
{
    BYTE streamNumber = 0;
    bool key = true;
    DWORD timeStamp = 0;
    bool fragmented = false;
    BYTE count = 0;
    BYTE index = 0;
    DWORD total = 0;          // 0: filled in by Fragments
    bool extension = false;
    bool extensionMap = false;
    Bytes packedMap;
    std::string extensionText;
    std::string text;
    Bytes payload;
};

// One data record; its length is the header and the payload.
inline Bytes DataRecord(const DataFields& f)
{
    Writer w;
    w.U16(0).U8((f.key ? 0x80 : 0) | (f.fragmented ? 0x40 : 0) | (f.streamNumber & 0x0F)).U32(f.timeStamp);
    if (f.fragmented)
        w.U8((f.count << 4) | (f.index & 0x0F)).U32(f.total);
    w.U8(f.extension ? 1 : 0);
    if (f.extension)
    {
        w.U8(0x5A).U8(0x5B).U16(f.extensionMap ? 1 : 0);
        if (f.extensionMap)
            w.Raw(f.packedMap);
        w.Text(f.extensionText);
    }
    w.Text(f.text).Raw(f.payload);
    Bytes record = w.Get();
    record[0] = BYTE(record.size());
    record[1] = BYTE(record.size() >> 8);
    return record;
}

// A unit cut into records of at most nPiece payload bytes each, with the fragment fields
// (count, index, total = the sum of the records' lengths).
inline std::vector<Bytes> Fragments(DataFields unit, size_t nPiece)
{
    std::vector<Bytes> records;
    const Bytes payload = unit.payload;
    const size_t nCount = (payload.size() + nPiece - 1) / nPiece;
    unit.fragmented = true;
    unit.count = BYTE(nCount);
    for (size_t i = 0; i < nCount; ++i)
    {
        unit.index = BYTE(i);
        const size_t nFrom = i * nPiece;
        const size_t nTo = nFrom + nPiece < payload.size() ? nFrom + nPiece : payload.size();
        unit.payload.assign(payload.begin() + nFrom, payload.begin() + nTo);
        records.push_back(DataRecord(unit));
    }
    DWORD dwTotal = 0;
    for (const Bytes& record : records)
        dwTotal += DWORD(record.size());
    for (Bytes& record : records)
    {
        for (int i = 0; i < 4; ++i)
            record[8 + i] = BYTE(dwTotal >> (8 * i));
    }
    return records;
}

inline Bytes Concat(std::initializer_list<Bytes> parts)
{
    Bytes all;
    for (const Bytes& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

// The recorders' encryption of a payload: each whole 8-byte block (w0, w1) becomes
// (w1 ^ P[9], w0 ^ P[0]) under the 4-byte key; the tail stays.
inline Bytes Encrypt(Bytes payload, const BYTE key[4])
{
    CBlowFish schedule;
    schedule.SetKey(4, key);
    const DWORD p0 = schedule.GetPWord(0);
    const DWORD p9 = schedule.GetPWord(9);
    for (size_t i = 0; i + 8 <= payload.size(); i += 8)
    {
        DWORD w0, w1;
        std::memcpy(&w0, &payload[i], 4);
        std::memcpy(&w1, &payload[i + 4], 4);
        const DWORD c0 = w1 ^ p9;
        const DWORD c1 = w0 ^ p0;
        std::memcpy(&payload[i], &c0, 4);
        std::memcpy(&payload[i + 4], &c1, 4);
    }
    return payload;
}

// Payload bytes that start like an MPEG unit: 00 00 01 code, then a counting pattern.
inline Bytes UnitPayload(BYTE byStartCode, size_t nSize, BYTE bySeed = 0)
{
    Bytes payload(nSize);
    for (size_t i = 0; i < nSize; ++i)
        payload[i] = BYTE(bySeed + i * 7);
    if (nSize >= 4)
    {
        payload[0] = 0;
        payload[1] = 0;
        payload[2] = 1;
        payload[3] = byStartCode;
    }
    return payload;
}
} // namespace StreamTest
