/*
 * Makes the bytes of the simulated stream: header block, data records, payload encryption and
 * mu-law audio. Blocks and records are put together with a small little-endian writer. Where the
 * password makes the key, SimPasswordKey yields the four bytes that a SimCipher is then built
 * from. The functions share no changing state, and a cipher holds just two words set at
 * construction.
 */
#include "SimStreamRecords.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace RecorderSim
{
namespace
{
// The first ten words of the Blowfish P-array: the hexadecimal digits of pi.
const std::uint32_t kPiWords[10] = {0x243F6A88, 0x85A308D3, 0x13198A2E, 0x03707344, 0xA4093822,
                                    0x299F31D0, 0x082EFA98, 0xEC4E6C89, 0x452821E6, 0x38D01377};

class LittleEndian
{
public:
    LittleEndian& U8(unsigned value)
    {
        bytes.push_back(std::uint8_t(value));
        return *this;
    }
    LittleEndian& U16(unsigned value) { return U8(value & 0xFF).U8((value >> 8) & 0xFF); }
    LittleEndian& U32(std::uint32_t value) { return U16(value & 0xFFFF).U16(value >> 16); }
    LittleEndian& Raw(const std::uint8_t* p, std::size_t n)
    {
        bytes.insert(bytes.end(), p, p + n);
        return *this;
    }
    LittleEndian& Raw(const SimBytes& more) { return Raw(more.data(), more.size()); }
    LittleEndian& Text(const std::string& text)
    {
        // The length goes out as one byte, so longer texts are cut to 255 bytes.
        const std::size_t n = std::min<std::size_t>(text.size(), 255);
        U8(unsigned(n));
        return Raw(reinterpret_cast<const std::uint8_t*>(text.data()), n);
    }
    // A tag record: its length goes to offset 4.
    SimBytes TagRecord()
    {
        // Counts the whole record with its 8 leading bytes, so the caller must have written the
        // tag and a placeholder word first. The audio record with "mu-law" is 38 bytes long and
        // gets 26 00 00 00 here.
        const std::uint32_t n = std::uint32_t(bytes.size());
        for (int i = 0; i < 4; ++i)
            bytes[4 + i] = std::uint8_t(n >> (8 * i));
        return bytes;
    }

    SimBytes bytes;
};
} // namespace

SimBytes SimVideoClassId()
{
    return {0x8A, 0x96, 0x10, 0x26, 0x96, 0x7D, 0x6F, 0x4A, 0xB8, 0xCA, 0x7D, 0x30, 0xF1, 0x80, 0x98, 0x7B};
}

SimBytes SimAudioClassId()
{
    return {0xAD, 0x1C, 0x3B, 0x25, 0xFB, 0x24, 0xC0, 0x4A, 0x89, 0x0F, 0x53, 0xE7, 0x25, 0xBC, 0xF6, 0x5C};
}

std::uint32_t SimCrc32(const std::string& text)
{
    std::uint32_t crc = 0xFFFFFFFF;
    for (unsigned char c : text)
    {
        crc ^= c;
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xEDB88320 & (0 - (crc & 1)));
    }
    return ~crc;
}

SimBytes SimHeaderBlock(const SimStreamDescription& d)
{
    LittleEndian stream;
    stream.U32(0xFFF10000).U32(0).U8(0).U32(0).U32(0).U16(0);
    stream.U16(d.year).U8(d.month).U8(d.day).U8(d.hour).U8(d.minute).U8(d.second).U8(d.dayOfWeek).U16(0);
    stream.U8(d.protection).Raw(d.keyField, 4).U32(d.checkValue).U32(0);
    stream.U8(0).U8(0).U16(0).U8(d.sourceNumber).Text(d.recorderName).Text("");

    LittleEndian video;
    video.U32(0xFFF20000).U32(0).Raw(SimVideoClassId()).U8(kSimVideoStream).U8(d.pictureStructure);
    video.U16(d.width).U16(d.height).U8(0).U8(0).U8(0).U16(0).Text("").Text("");

    LittleEndian block;
    block.Raw(stream.TagRecord()).Raw(video.TagRecord());
    if (d.audio)
    {
        LittleEndian audio;
        audio.U32(0xFFF30000).U32(0).Raw(SimAudioClassId()).U8(kSimAudioStream).U16(d.sampleRate / 10).U8(0);
        audio.U8(d.channels).U16(0).Text("mu-law");
        block.Raw(audio.TagRecord());
    }
    LittleEndian index;
    index.U32(0xFFF40000).U32(0).U32(0).Text("");
    block.Raw(index.TagRecord());

    LittleEndian all;
    // Unlike the length in a tag record, this one leaves out its own 8 leading bytes.
    all.U32(0xFFFF0000).U32(std::uint32_t(block.bytes.size())).Raw(block.bytes);
    return all.bytes;
}

std::vector<SimBytes> SimDataRecords(std::uint8_t streamNumber, bool key, std::uint32_t timeMs,
                                     const SimBytes& payload, std::size_t maxPayload)
{
    const std::size_t kMaxFragments = 15;
    const std::uint8_t flags = std::uint8_t((key ? 0x80 : 0) | (streamNumber & 0x0F));
    std::vector<SimBytes> records;
    if (payload.size() <= maxPayload)
    {
        LittleEndian record;
        // The length covers the 9 header bytes too, so an empty payload makes a 9-byte record; its
        // 16 bits limit the payload to 65526 bytes.
        record.U16(unsigned(9 + payload.size())).U8(flags).U32(timeMs).U8(0).U8(0).Raw(payload);
        records.push_back(record.bytes);
        return records;
    }
    // The fragment count has four bits, so pieces grow beyond maxPayload when more than 15 would
    // be needed. With maxPayload 4000, 10000 bytes make pieces of 4000, 4000 and 2000, while 75000
    // bytes make 15 pieces of 5000.
    const std::size_t piece = std::max(maxPayload, (payload.size() + kMaxFragments - 1) / kMaxFragments);
    const std::size_t count = (payload.size() + piece - 1) / piece;
    // Payload plus a 14-byte header for each fragment, repeated in all of them: 10000 bytes in 3
    // fragments give 10042.
    const std::uint32_t total = std::uint32_t(payload.size() + 14 * count);
    for (std::size_t i = 0; i < count; ++i)
    {
        const std::size_t from = i * piece;
        const std::size_t size = std::min(piece, payload.size() - from);
        LittleEndian record;
        // Bit 0x40 marks a fragment. The packed byte holds the count above the index, so three
        // fragments carry 0x30, 0x31 and 0x32.
        record.U16(unsigned(14 + size)).U8(flags | 0x40).U32(timeMs).U8(unsigned((count << 4) | i)).U32(total);
        record.U8(0).U8(0).Raw(payload.data() + from, size);
        records.push_back(record.bytes);
    }
    return records;
}

SimCipher::SimCipher(const std::uint8_t key[4])
{
    // The Blowfish key schedule as far as P[0] and P[9] go: the key, taken cyclically as
    // big-endian words, is XORed into the P-array, which the forward block function
    // E(a, b) = (b ^ P9, a ^ P0) then rewrites two words at a time from (0, 0).
    const std::uint32_t keyWord = (std::uint32_t(key[0]) << 24) | (std::uint32_t(key[1]) << 16) |
                                  (std::uint32_t(key[2]) << 8) | key[3];
    std::uint32_t p[10];
    for (int i = 0; i < 10; ++i)
        p[i] = kPiWords[i] ^ keyWord;
    std::uint32_t a = 0, b = 0;
    for (int i = 0; i < 10; i += 2)
    {
        // Later rounds already use the rewritten p[0], while p[9] keeps its old value until the
        // last round has used it. Worked through, the five rounds end with the old p[9] in p[0]
        // and the old p[0] in p[9].
        const std::uint32_t na = b ^ p[9];
        const std::uint32_t nb = a ^ p[0];
        a = na;
        b = nb;
        p[i] = a;
        p[i + 1] = b;
    }
    m_p0 = p[0];
    m_p9 = p[9];
}

void SimCipher::Encrypt(std::uint8_t* data, std::size_t length) const
{
    // Works in place on whole 8-byte blocks and leaves a shorter rest as it is: of 20 bytes, the
    // last 4 stay unchanged.
    for (std::size_t i = 0; i + 8 <= length; i += 8)
    {
        std::uint32_t w0 = 0, w1 = 0;
        for (int k = 3; k >= 0; --k)
        {
            w0 = (w0 << 8) | data[i + k];
            w1 = (w1 << 8) | data[i + 4 + k];
        }
        // The halves change places, so a reader gets w0 back as c1 ^ m_p0 and w1 as c0 ^ m_p9.
        const std::uint32_t c0 = w1 ^ m_p9;
        const std::uint32_t c1 = w0 ^ m_p0;
        for (int k = 0; k < 4; ++k)
        {
            data[i + k] = std::uint8_t(c0 >> (8 * k));
            data[i + 4 + k] = std::uint8_t(c1 >> (8 * k));
        }
    }
}

void SimPasswordKey(const std::uint8_t keyField[4], const std::string& password, std::uint8_t key[4])
{
    const std::uint32_t field = std::uint32_t(keyField[0]) | (std::uint32_t(keyField[1]) << 8) |
                                (std::uint32_t(keyField[2]) << 16) | (std::uint32_t(keyField[3]) << 24);
    // Amounts to XORing each key field byte with the matching CRC byte, lowest first. The field is
    // read in full before key is written, so both may be the same array.
    const std::uint32_t value = field ^ SimCrc32(password);
    for (int i = 0; i < 4; ++i)
        key[i] = std::uint8_t(value >> (8 * i));
}

std::uint8_t SimMuLaw(std::int16_t sample)
{
    const int kBias = 0x84;
    const int kClip = 32635;
    int value = sample;
    const int sign = value < 0 ? 0x80 : 0;
    if (value < 0)
        value = -value;
    if (value > kClip)
        value = kClip;
    // The bias lifts the top bit to 7 or above, where exponent 0 begins, and the clip keeps the
    // sum within 32767. For 1000 the sum 1132 has bit 10 on top, giving exponent 3, mantissa 1 and
    // the result 0xCE.
    value += kBias;
    int exponent = 7;
    for (int mask = 0x4000; (value & mask) == 0 && exponent > 0; mask >>= 1)
        --exponent;
    const int mantissa = (value >> (exponent + 3)) & 0x0F;
    return std::uint8_t(~(sign | (exponent << 4) | mantissa));
}

SimBytes SimMuLawTone(std::size_t first, std::size_t count, double frequency)
{
    const double kPi = 3.14159265358979323846;
    SimBytes samples(count);
    for (std::size_t i = 0; i < count; ++i)
    {
        // Time follows from the absolute sample number, so a call whose first is the previous
        // first + count continues the tone without a phase jump.
        const double t = double(first + i) / 8000.0;
        samples[i] = SimMuLaw(std::int16_t(std::lround(12000.0 * std::sin(2 * kPi * frequency * t))));
    }
    return samples;
}
} // namespace RecorderSim
