#pragma once
// The recorder's side of the link framing, written on its own: every message is a 12-byte
// header of three big-endian words (code, status, payload length) and the payload; texts
// are counted (big-endian u16 count including the NUL, then the text and the NUL).

#include <cstdint>
#include <string>
#include <vector>

namespace RecorderSim
{
const std::uint32_t kReplyFlag = 0xA0000000;
const std::uint32_t kStatusOk = 1;
// The control link's opening request.
const std::uint32_t kControlOpenCode = 2;

inline std::uint32_t ReadBig32(const std::uint8_t* p)
{
    return (std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) | (std::uint32_t(p[2]) << 8) | p[3];
}

// Builds one message: payload pieces first, the header in front on Finish.
class SimMessage
{
public:
    SimMessage& Put8(std::uint8_t value)
    {
        m_payload.push_back(value);
        return *this;
    }
    SimMessage& Put16(std::uint16_t value)
    {
        m_payload.push_back(std::uint8_t(value >> 8));
        m_payload.push_back(std::uint8_t(value));
        return *this;
    }
    SimMessage& Put32(std::uint32_t value)
    {
        for (int shift = 24; shift >= 0; shift -= 8)
            m_payload.push_back(std::uint8_t(value >> shift));
        return *this;
    }
    SimMessage& PutText(const std::string& text)
    {
        Put16(std::uint16_t(text.size() + 1));
        m_payload.insert(m_payload.end(), text.begin(), text.end());
        m_payload.push_back(0);
        return *this;
    }
    SimMessage& PutBytes(const std::vector<std::uint8_t>& bytes)
    {
        m_payload.insert(m_payload.end(), bytes.begin(), bytes.end());
        return *this;
    }

    // The whole message; nLength overrides the Length word (for broken messages).
    std::vector<std::uint8_t> Finish(std::uint32_t code, std::uint32_t status) const
    {
        return Finish(code, status, std::uint32_t(m_payload.size()));
    }
    std::vector<std::uint8_t> Finish(std::uint32_t code, std::uint32_t status, std::uint32_t length) const
    {
        SimMessage header;
        header.Put32(code).Put32(status).Put32(length);
        std::vector<std::uint8_t> bytes = header.m_payload;
        bytes.insert(bytes.end(), m_payload.begin(), m_payload.end());
        return bytes;
    }

private:
    std::vector<std::uint8_t> m_payload;
};

// Reads counted texts from a request payload; false past its end.
inline bool ReadText(const std::vector<std::uint8_t>& payload, std::size_t& offset, std::string& text)
{
    if (payload.size() < offset + 2)
        return false;
    const std::size_t count = (std::size_t(payload[offset]) << 8) | payload[offset + 1];
    offset += 2;
    if (payload.size() < offset + count || count == 0)
        return false;
    text.assign(reinterpret_cast<const char*>(payload.data() + offset), count - 1);
    offset += count;
    return true;
}
} // namespace RecorderSim
