#include "CLinkFraming.h"
#include "CSyncSocketException.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {
using Bytes = std::vector<BYTE>;

// How the scripted stream ends once every byte was received.
enum class StreamEnd
{
    PeerClosed,   // "Connection gracefully closed", as the socket throws it
    TimeOut,      // "TimeOut" (WSAETIMEDOUT)
    SocketClosed, // closed by another thread: a short transfer (0)
};

// A socket that hands out a scripted byte stream in the chunk sizes given (the last size
// repeats), never more than the reader asks for, and records what it was asked and sent.
class ScriptedSocket : public ILinkSocket
{
public:
    ScriptedSocket(Bytes stream, std::vector<size_t> chunks, StreamEnd end = StreamEnd::PeerClosed)
        : m_stream(std::move(stream))
        , m_chunks(std::move(chunks))
        , m_end(end)
    {}

    int Send(const void* pData, int nCount) override
    {
        if (m_bSendClosed)
            return 0;
        const BYTE* p = static_cast<const BYTE*>(pData);
        m_sent.insert(m_sent.end(), p, p + nCount);
        return nCount;
    }

    int ReceiveSome(void* pBuffer, int nSize) override
    {
        m_asked.push_back(nSize);
        if (m_nNext == m_stream.size())
        {
            if (m_end == StreamEnd::SocketClosed)
                return 0;
            if (m_end == StreamEnd::TimeOut)
                throw new CSyncSocketException("TimeOut", WSAETIMEDOUT);
            throw new CSyncSocketException("Connection gracefully closed", 0);
        }
        const size_t nChunk = m_chunks[std::min(m_nChunk, m_chunks.size() - 1)];
        ++m_nChunk;
        const size_t n = std::min({nChunk, size_t(nSize), m_stream.size() - m_nNext});
        std::memcpy(pBuffer, m_stream.data() + m_nNext, n);
        m_nNext += n;
        return int(n);
    }

    // Appends bytes to the stream (the peer sends more).
    void Append(const Bytes& bytes) { m_stream.insert(m_stream.end(), bytes.begin(), bytes.end()); }
    void CloseSending() { m_bSendClosed = true; }

    size_t Receives() const { return m_asked.size(); }
    const std::vector<int>& Asked() const { return m_asked; }
    const Bytes& Sent() const { return m_sent; }

private:
    Bytes m_stream;
    std::vector<size_t> m_chunks;
    StreamEnd m_end;
    size_t m_nNext = 0;
    size_t m_nChunk = 0;
    std::vector<int> m_asked;
    Bytes m_sent;
    bool m_bSendClosed = false;
};

struct Message
{
    DWORD dwCode;
    DWORD dwStatus;
    Bytes payload;

    bool operator==(const Message& other) const
    {
        return dwCode == other.dwCode && dwStatus == other.dwStatus && payload == other.payload;
    }
};

void PutWord(Bytes& bytes, DWORD dwWord)
{
    for (int nShift = 24; nShift >= 0; nShift -= 8)
        bytes.push_back(BYTE(dwWord >> nShift));
}

Bytes Encode(const Message& message)
{
    Bytes bytes;
    PutWord(bytes, message.dwCode);
    PutWord(bytes, message.dwStatus);
    PutWord(bytes, DWORD(message.payload.size()));
    bytes.insert(bytes.end(), message.payload.begin(), message.payload.end());
    return bytes;
}

Bytes Encode(const std::vector<Message>& messages)
{
    Bytes bytes;
    for (const Message& message : messages)
    {
        const Bytes one = Encode(message);
        bytes.insert(bytes.end(), one.begin(), one.end());
    }
    return bytes;
}

Bytes Payload(size_t nSize, BYTE bySeed)
{
    Bytes bytes(nSize);
    for (size_t i = 0; i < nSize; ++i)
        bytes[i] = BYTE(bySeed + i * 7 + i / 251);
    return bytes;
}

// A clock that moves only when the reader waits on it or the test moves it; it records
// each wait.
class ManualClock : public ILinkClock
{
public:
    DWORD Now() override { return m_dwNow; }
    void Wait(DWORD dwMs) override
    {
        m_waits.push_back(dwMs);
        m_dwNow += dwMs;
    }

    void Advance(DWORD dwMs) { m_dwNow += dwMs; }
    const std::vector<DWORD>& Waits() const { return m_waits; }

private:
    DWORD m_dwNow = 0xFFFFFFE0; // just before the wrap, as GetTickCount after 49 days
    std::vector<DWORD> m_waits;
};

// Status 3 marks a message whose payload the reader discards, as the links do with a
// refusal's payload.
const DWORD kDiscarded = 3;

// Reads count messages as a link does: the header, then the payload read or discarded.
std::vector<Message> ReadMessages(CLinkFraming& framing, size_t nCount)
{
    std::vector<Message> messages;
    for (size_t i = 0; i < nCount; ++i)
    {
        LinkHeader header;
        if (!framing.ReceiveHeader(header))
            break;
        Message message = {header.Code(), header.Status(), {}};
        if (header.Status() == kDiscarded)
        {
            if (!framing.DiscardPayload(header.Length()))
                break;
        }
        else
        {
            message.payload.resize(header.Length());
            if (!framing.ReceivePayload(message.payload.data(), header.Length()))
                break;
        }
        messages.push_back(message);
    }
    return messages;
}

// What the reader sees of a discarded message: its words, no payload.
std::vector<Message> AsRead(std::vector<Message> messages)
{
    for (Message& message : messages)
    {
        if (message.dwStatus == kDiscarded)
            message.payload.clear();
    }
    return messages;
}

// What the failing call threw ("" when nothing).
std::string ThrownBy(const std::function<void()>& call)
{
    try
    {
        call();
    }
    catch (CSyncSocketException* e)
    {
        const std::string operation = e->m_strOperation.GetString();
        e->Delete();
        return operation;
    }
    return "";
}

// A live stream as a recorder sends it: replies, a header-only message, small and large
// payloads, a discarded refusal between them.
std::vector<Message> SampleMessages()
{
    return {
        {0x7F0002, 1, {}},
        {0xA0010001, 1, Payload(100, 1)},
        {0xA0010001, 1, Payload(4000, 2)},
        {0xA0030201, kDiscarded, Payload(37, 3)},
        {0xA0010001, 1, Payload(1, 4)},
        {0xA0010001, 1, {}},
        {0xA0010001, 1, Payload(16000, 5)},
        {0xA0030202, kDiscarded, Payload(70000, 6)},
        {0xA0010001, 1, Payload(3, 7)},
    };
}

std::vector<size_t> MessageSizes(const std::vector<Message>& messages)
{
    std::vector<size_t> sizes;
    for (const Message& message : messages)
        sizes.push_back(LinkHeader::kSize + message.payload.size());
    return sizes;
}

TEST(CLinkFramingTest, EveryChunkingGivesTheSameMessagesInOrder)
{
    const std::vector<Message> messages = SampleMessages();
    const Bytes stream = Encode(messages);
    const std::vector<size_t> wholeMessages = MessageSizes(messages);
    struct Chunking
    {
        std::string name;
        std::vector<size_t> chunks;
    };
    std::vector<Chunking> chunkings = {
        {"a byte at a time", {1}},
        {"whole messages", wholeMessages},
        {"everything the reader asks for", {stream.size()}},
        {"odd pieces", {5, 13, 1, 4099, 7, 65535, 2}},
    };
    // The second message's header split at each of its offsets, the rest in one piece.
    for (size_t nOffset = 1; nOffset < LinkHeader::kSize; ++nOffset)
        chunkings.push_back(
            {"header split at " + std::to_string(nOffset), {wholeMessages[0] + nOffset, stream.size()}});
    // A payload split after each of its first bytes.
    for (size_t nOffset = 1; nOffset <= 3; ++nOffset)
        chunkings.push_back({"payload split after " + std::to_string(nOffset),
                             {wholeMessages[0] + LinkHeader::kSize + nOffset, stream.size()}});

    for (const bool bGathering : {false, true})
        for (const Chunking& chunking : chunkings)
        {
            SCOPED_TRACE(chunking.name + (bGathering ? ", gathering" : ""));
            ScriptedSocket socket(stream, chunking.chunks);
            CLinkFraming framing(socket);
            ManualClock clock;
            if (bGathering)
                framing.SetGathering(40, &clock);
            EXPECT_EQ(ReadMessages(framing, messages.size()), AsRead(messages));
            // Nothing more: the next header meets the end of the stream.
            LinkHeader header;
            EXPECT_EQ(ThrownBy([&] { framing.ReceiveHeader(header); }), "Connection gracefully closed");
        }
}

TEST(CLinkFramingTest, AGatheringLinkRefillsAtMostOncePerInterval)
{
    // One small message per receive, as a live stream arrives when read at once.
    std::vector<Message> messages;
    for (BYTE i = 0; i < 6; ++i)
        messages.push_back({0xA0010001, 1, Payload(4000, i)});
    const Bytes stream = Encode(messages);
    ScriptedSocket socket(stream, MessageSizes(messages));
    CLinkFraming framing(socket);
    ManualClock clock;
    framing.SetGathering(40, &clock);

    EXPECT_EQ(ReadMessages(framing, 1), std::vector<Message>{messages[0]});
    EXPECT_TRUE(clock.Waits().empty()) << "the first receive of a connection does not wait";
    EXPECT_EQ(ReadMessages(framing, 1), std::vector<Message>{messages[1]});
    EXPECT_EQ(clock.Waits(), std::vector<DWORD>{40}) << "at once after the first: the whole interval";
    // The receive itself took 25 ms (it waited for data): the rest of the interval.
    clock.Advance(25);
    EXPECT_EQ(ReadMessages(framing, 1), std::vector<Message>{messages[2]});
    EXPECT_EQ(clock.Waits(), (std::vector<DWORD>{40, 15}));
    // Longer than the interval: no wait.
    clock.Advance(60);
    EXPECT_EQ(ReadMessages(framing, 1), std::vector<Message>{messages[3]});
    EXPECT_EQ(clock.Waits(), (std::vector<DWORD>{40, 15}));
    // A new connection starts without waiting, then gathers again.
    framing.Reset();
    EXPECT_EQ(ReadMessages(framing, 2), (std::vector<Message>{messages[4], messages[5]}));
    EXPECT_EQ(clock.Waits(), (std::vector<DWORD>{40, 15, 40}));
    EXPECT_EQ(socket.Receives(), 6u);
}

TEST(CLinkFramingTest, AGatheringLinkDoesNotWaitAfterAReceiveThatFilledTheBuffer)
{
    // More than a buffer's worth is waiting: the peer sends faster than the interval.
    std::vector<Message> messages;
    for (BYTE i = 0; i < 40; ++i)
        messages.push_back({0xA0010001, 1, Payload(4000, i)});
    const Bytes stream = Encode(messages);
    ASSERT_GT(stream.size(), 2 * CLinkReceiveBuffer::kCapacity);
    ScriptedSocket socket(stream, {CLinkReceiveBuffer::kCapacity, CLinkReceiveBuffer::kCapacity, 100});
    CLinkFraming framing(socket);
    ManualClock clock;
    framing.SetGathering(40, &clock);
    EXPECT_EQ(ReadMessages(framing, messages.size()), messages);
    // Two full receives, then short ones: only the refills after a short one waited.
    ASSERT_GT(socket.Receives(), 3u);
    EXPECT_EQ(clock.Waits(), std::vector<DWORD>(socket.Receives() - 3, 40));
}

TEST(CLinkFramingTest, ManyMessagesInOneReadCostOneReceive)
{
    std::vector<Message> messages;
    for (BYTE i = 0; i < 12; ++i)
        messages.push_back({0xA0010001, 1, Payload(4000, i)});
    const Bytes stream = Encode(messages);
    ASSERT_LE(stream.size(), CLinkReceiveBuffer::kCapacity);
    ScriptedSocket socket(stream, {stream.size()});
    CLinkFraming framing(socket);
    const ULONGLONG nBefore = CLinkFraming::SocketReceives();
    EXPECT_EQ(ReadMessages(framing, messages.size()), messages);
    EXPECT_EQ(socket.Receives(), 1u);
    EXPECT_EQ(socket.Asked(), std::vector<int>{int(CLinkReceiveBuffer::kCapacity)});
    EXPECT_EQ(CLinkFraming::SocketReceives() - nBefore, 1u) << "the process's count for the benchmark";
}

TEST(CLinkFramingTest, APayloadLargerThanTheBufferGoesStraightToItsDestination)
{
    // 300,000 bytes: no cap at the buffer's size, and what is left after the buffered part
    // is received into the payload itself.
    const std::vector<Message> messages = {{0xA0010001, 1, Payload(300000, 9)}, {0xA0010001, 1, Payload(10, 8)}};
    const Bytes stream = Encode(messages);
    ScriptedSocket socket(stream, {stream.size()});
    CLinkFraming framing(socket);
    EXPECT_EQ(ReadMessages(framing, messages.size()), messages);
    const std::vector<int>& asked = socket.Asked();
    ASSERT_GE(asked.size(), 2u);
    EXPECT_EQ(asked[0], int(CLinkReceiveBuffer::kCapacity));
    EXPECT_EQ(asked[1], int(300000 - (CLinkReceiveBuffer::kCapacity - LinkHeader::kSize)));
}

TEST(CLinkFramingTest, EndsOfTheStreamMidMessageFailAsTheSocketDoes)
{
    const Bytes whole = Encode(Message{0xA0010001, 1, Payload(500, 1)});
    const struct
    {
        const char* pszName;
        size_t nBytes; // of the message before the stream ends
        StreamEnd end;
        const char* pszThrown; // "" : no exception, the call returns false
    } cases[] = {
        {"peer closes mid-header", 5, StreamEnd::PeerClosed, "Connection gracefully closed"},
        {"peer closes mid-payload", 212, StreamEnd::PeerClosed, "Connection gracefully closed"},
        {"time-out mid-header", 11, StreamEnd::TimeOut, "TimeOut"},
        {"time-out mid-payload", 13, StreamEnd::TimeOut, "TimeOut"},
        {"socket closed mid-header", 1, StreamEnd::SocketClosed, ""},
        {"socket closed mid-payload", 511, StreamEnd::SocketClosed, ""},
        {"socket closed before anything", 0, StreamEnd::SocketClosed, ""},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.pszName);
        ScriptedSocket socket(Bytes(whole.begin(), whole.begin() + c.nBytes), {3}, c.end);
        CLinkFraming framing(socket);
        bool bRead = true;
        const std::string thrown = ThrownBy([&] {
            LinkHeader header;
            bRead = framing.ReceiveHeader(header);
            Bytes payload(500);
            bRead = bRead && framing.ReceivePayload(payload.data(), header.Length());
        });
        EXPECT_EQ(thrown, c.pszThrown);
        if (thrown.empty())
        {
            EXPECT_FALSE(bRead);
        }
    }
}

TEST(CLinkFramingTest, DiscardingAcrossTheEndOfTheStreamFails)
{
    // A refusal says 2000 bytes follow; the stream ends after 700 of them.
    Bytes stream = Encode(Message{0xA0030201, kDiscarded, Payload(2000, 1)});
    stream.resize(LinkHeader::kSize + 700);
    for (StreamEnd end : {StreamEnd::PeerClosed, StreamEnd::SocketClosed})
    {
        ScriptedSocket socket(stream, {256}, end);
        CLinkFraming framing(socket);
        LinkHeader header;
        ASSERT_TRUE(framing.ReceiveHeader(header));
        bool bDiscarded = true;
        const std::string thrown = ThrownBy([&] { bDiscarded = framing.DiscardPayload(header.Length()); });
        if (end == StreamEnd::PeerClosed)
            EXPECT_EQ(thrown, "Connection gracefully closed");
        else
            EXPECT_FALSE(bDiscarded);
    }
}

TEST(CLinkFramingTest, ResetDropsTheBytesOfTheEarlierConnection)
{
    const Message first = {0xA0010001, 1, Payload(20, 1)};
    const Message stale = {0xA0010001, 1, Payload(30, 2)};
    const Message fresh = {0xA0010001, 1, Payload(40, 3)};
    const Bytes earlier = Encode(std::vector<Message>{first, stale});
    ScriptedSocket socket(earlier, {earlier.size()});
    CLinkFraming framing(socket);
    EXPECT_EQ(ReadMessages(framing, 1), std::vector<Message>{first});
    // A new connection: what the old one left in the buffer is not read.
    framing.Reset();
    socket.Append(Encode(fresh));
    EXPECT_EQ(ReadMessages(framing, 1), std::vector<Message>{fresh});
}

TEST(CLinkFramingTest, SendHandsTheBytesOnWholeOrReportsAShortTransfer)
{
    ScriptedSocket socket({}, {1});
    CLinkFraming framing(socket);
    const Bytes request = Encode(Message{2, 0, Payload(40, 1)});
    EXPECT_TRUE(framing.Send(request.data(), int(request.size())));
    EXPECT_EQ(socket.Sent(), request);
    socket.CloseSending();
    EXPECT_FALSE(framing.Send(request.data(), int(request.size())));
    EXPECT_EQ(socket.Receives(), 0u) << "sending reads nothing";
}
} // namespace
