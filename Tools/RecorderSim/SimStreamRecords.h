#pragma once
// The recorder's encoding of its media stream, written on its own: little-endian records.
//
//   header block: file header (0xFFFF0000, n) + stream header (0xFFF10000) + video
//                 description (0xFFF20000) + audio description (0xFFF30000) + index
//                 announcement (0xFFF40000); n counts the bytes behind the file header
//   data record:  u16 length, u8 flags (0x80 key unit, 0x40 fragment fields, stream number),
//                 u32 time in ms, [u8 count << 4 | index, u32 total], u8 0 (no extension),
//                 u8 0 (empty text), payload: 9 header bytes, 14 with the fragment fields
//
// Encryption: each whole 8-byte block of a payload, read as two little-endian words
// (w0, w1), becomes (w1 ^ P9, w0 ^ P0), where P0 and P9 come out of the Blowfish key schedule
// of the 4-byte key; the tail under 8 bytes stays. With a password the key is the key field
// XOR the CRC-32 of the password (least significant byte first).

#include <cstdint>
#include <string>
#include <vector>

namespace RecorderSim
{
using SimBytes = std::vector<std::uint8_t>;

const std::uint8_t kSimVideoStream = 0;
const std::uint8_t kSimAudioStream = 1;

// The decoder and codec class identifiers as a stream carries them (GUID memory layout).
SimBytes SimVideoClassId();   // {2610968A-7D96-4A6F-B8CA-7D30F180987B}
SimBytes SimAudioClassId();   // {253B1CAD-24FB-4AC0-890F-53E725BCF65C}

// CRC-32 (reflected polynomial 0xEDB88320, as the client's password check values).
std::uint32_t SimCrc32(const std::string& text);

struct SimStreamDescription
{
    unsigned year = 2024, month = 5, day = 17, dayOfWeek = 5, hour = 13, minute = 45, second = 30;
    std::uint8_t protection = 0;        // 0x04 encrypted, 0x08 key from a password, 0x80 check value
    std::uint8_t keyField[4] = {};
    std::uint32_t checkValue = 0;
    std::uint8_t sourceNumber = 1;
    std::string recorderName = "SimRecorder";
    unsigned width = 320;
    unsigned height = 240;
    std::uint8_t pictureStructure = 1;  // 2: B-frames present
    bool audio = true;
    unsigned sampleRate = 8000;
    unsigned channels = 1;
};

// The file header and the description records behind it.
SimBytes SimHeaderBlock(const SimStreamDescription& description);

// Cuts a unit into data records of at most maxPayload payload bytes each (fragment fields
// when it takes more than one; at most 15 records, so maxPayload grows for big units).
std::vector<SimBytes> SimDataRecords(std::uint8_t streamNumber, bool key, std::uint32_t timeMs,
                                     const SimBytes& payload, std::size_t maxPayload);

// The stream cipher's encryption under a 4-byte key.
class SimCipher
{
public:
    explicit SimCipher(const std::uint8_t key[4]);
    void Encrypt(std::uint8_t* data, std::size_t length) const;

private:
    std::uint32_t m_p0;
    std::uint32_t m_p9;
};

// The key of a password-protected stream: key field XOR CRC-32 of the password.
void SimPasswordKey(const std::uint8_t keyField[4], const std::string& password, std::uint8_t key[4]);

// G.711 mu-law of one 16-bit sample.
std::uint8_t SimMuLaw(std::int16_t sample);
// count samples of a sine tone (frequency hz, 8000 samples a second) from sample first on.
SimBytes SimMuLawTone(std::size_t first, std::size_t count, double frequency);
} // namespace RecorderSim
