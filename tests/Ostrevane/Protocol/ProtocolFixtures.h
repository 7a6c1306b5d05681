#pragma once
// Recorder messages for the control-protocol tests and the parser's fuzz seeds: one good
// message per reply and notification code (in two variants with different values), the
// stream messages that pass through, and malformed ones (counts over their limits, texts
// without NUL, lengths past the packet).
//
// The builder here is the tests' own big-endian encoder; it notes where each whole field
// of the payload ends, so a test can cut a message short at every field boundary.

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

namespace ProtocolFixtures
{
using Bytes = std::vector<std::uint8_t>;

class MessageBuilder
{
public:
    MessageBuilder& U8(std::uint8_t value);
    MessageBuilder& U16(std::uint16_t value);
    MessageBuilder& U32(std::uint32_t value);
    MessageBuilder& Raw(const Bytes& bytes);
    // A counted text with its NUL (count = length + 1).
    MessageBuilder& Text(const std::string& text);
    // A counted field holding exactly these bytes (no NUL added).
    MessageBuilder& CountedBytes(const std::string& bytes);
    // A 4-byte bit field: channel i's bit is bit i, most significant bit first.
    MessageBuilder& Bits(std::initializer_list<int> channels);
    MessageBuilder& Bits(const std::vector<int>& channels);
    // Bytes that a reader may take in part: no field boundary is noted inside or after them.
    MessageBuilder& Tail(const Bytes& bytes);

    // The whole message: header (code, status, Length = payload size) and payload.
    Bytes Finish(std::uint32_t code, std::uint32_t status = 1) const;
    // The whole message with a Length word of one's own.
    Bytes FinishWithLength(std::uint32_t code, std::uint32_t length) const;
    // Payload offsets where whole fields end, ascending.
    const std::vector<std::size_t>& Boundaries() const { return m_boundaries; }
    const Bytes& Payload() const { return m_payload; }

private:
    MessageBuilder& Field(const Bytes& bytes);

    Bytes m_payload;
    std::vector<std::size_t> m_boundaries;
};

struct Fixture
{
    std::string name;
    std::uint32_t code;
    Bytes bytes;                         // the whole message
    std::vector<std::size_t> boundaries; // payload offsets where whole fields end
};

// Values of the good messages; variant 1 differs from variant 0 in every field.
struct RecorderInfoValues
{
    std::uint32_t recorderWord;
    std::uint16_t channelCount;
    std::uint32_t tableBits[5];
    std::uint32_t firstWordBase;
    std::uint32_t secondWordBase;
    std::uint8_t byteBase;
    std::string text;
    std::uint16_t value;
    bool textWithoutNul = false; // the text's count holds the text only
};
RecorderInfoValues InfoValues(int variant);
// Channel i's name list in the recorder-information fixture: (i + variant) % 3 texts.
std::vector<std::string> InfoNames(int variant, int channel);

// Every good reply and notification the parser knows, by name ("seek-reply", "alarm-b",
// ...), in the given variant (0 or 1).
std::vector<Fixture> GoodFixtures(int variant);
// Messages whose data passes through the parser (stream restart, stream unit, open
// replies, playback stream bytes).
std::vector<Fixture> PassThroughFixtures();
// Malformed messages (see the .cpp for what each one breaks).
std::vector<Fixture> MalformedFixtures();
// All of the above, the seed corpus of the parser's fuzz target.
std::vector<Fixture> AllFixtures();
// The fixture named name in list; one with an empty name and no bytes when there is none.
Fixture Find(const std::vector<Fixture>& list, const std::string& name);
} // namespace ProtocolFixtures
