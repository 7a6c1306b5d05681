// The event message reader over a scripted connection that hands out its bytes in small
// pieces: what it takes of whole, broken and over-long messages, and that it never asks
// for a byte past the 4352-byte message buffer.

#include "CEventMessageReader.h"

#include "EventMessage.h"
#include "ILinkSocket.h"
#include "SimEventMessage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using RecorderSim::EncodeEventBody;
using RecorderSim::EncodeEventMessage;
using RecorderSim::SimEventBytes;
using RecorderSim::SimEventFields;

namespace {
// A peer that has sent these bytes and then closed (0 from ReceiveSome, as a socket closed
// under the read gives); at most 7 bytes per receive.
class ScriptedPeer : public ILinkSocket
{
public:
    explicit ScriptedPeer(SimEventBytes bytes)
        : m_bytes(std::move(bytes))
    {}
    int Send(const void*, int nCount) override { return nCount; }
    int ReceiveSome(void* pBuffer, int nSize) override
    {
        const std::size_t n = std::min<std::size_t>({std::size_t(nSize), 7, m_bytes.size() - m_nRead});
        std::copy(m_bytes.begin() + m_nRead, m_bytes.begin() + m_nRead + n, static_cast<BYTE*>(pBuffer));
        m_nRead += n;
        return int(n);
    }
    std::size_t Taken() const { return m_nRead; }

private:
    SimEventBytes m_bytes;
    std::size_t m_nRead = 0;
};

SimEventFields Sensor()
{
    SimEventFields fields;
    fields.code = 0x50001;
    fields.channelBits = 0x9000;
    fields.text = "10.1.2.3";
    return fields;
}
} // namespace

TEST(EventMessageReader, TakesTheAnnouncedBodyAndNeverMoreThanTheBuffer)
{
    const SimEventBytes body = EncodeEventBody(Sensor());
    SimEventBytes longBody = body;
    longBody.resize(5000, 'x');
    const SimEventBytes trailing = {1, 2, 3, 4, 5, 6, 7, 8, 9};
    SimEventFields wrongVersion = Sensor();
    wrongVersion.version = 7;

    struct Case
    {
        const char* name;
        SimEventBytes sent;
        CEventMessageReader::Result result;
        std::size_t taken; // bytes read off the connection
    } cases[] = {
        {"whole message", EncodeEventMessage(Sensor()), CEventMessageReader::MESSAGE, 12 + body.size()},
        {"bytes behind the message stay unread",
         [&] {
             SimEventBytes bytes = EncodeEventMessage(Sensor());
             bytes.insert(bytes.end(), trailing.begin(), trailing.end());
             return bytes;
         }(),
         CEventMessageReader::MESSAGE, 12 + body.size()},
        {"another version: the header alone", EncodeEventMessage(wrongVersion), CEventMessageReader::DROPPED, 12},
        {"no body: the header alone", EncodeEventMessage(Sensor(), body, 0), CEventMessageReader::DROPPED, 12},
        {"5000 bytes of body: the first 4340", EncodeEventMessage(Sensor(), longBody, 5000),
         CEventMessageReader::MESSAGE, EventMessage::kBufferSize},
        {"0xFFFFFFFF announced: the first 4340", EncodeEventMessage(Sensor(), longBody, 0xFFFFFFFFu),
         CEventMessageReader::MESSAGE, EventMessage::kBufferSize},
        {"fewer bytes than announced", EncodeEventMessage(Sensor(), body, std::uint32_t(body.size() + 1)),
         CEventMessageReader::DROPPED, 12 + body.size()},
        {"a header cut short", SimEventBytes(5, 0), CEventMessageReader::DROPPED, 5},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ScriptedPeer peer(c.sent);
        std::vector<BYTE> message;
        EXPECT_EQ(c.result, CEventMessageReader::Read(peer, message));
        EXPECT_EQ(c.taken, peer.Taken());
        if (c.result == CEventMessageReader::MESSAGE)
        {
            ASSERT_EQ(c.taken, message.size());
            EXPECT_TRUE(std::equal(message.begin(), message.end(), c.sent.begin()));
        }
    }
}
