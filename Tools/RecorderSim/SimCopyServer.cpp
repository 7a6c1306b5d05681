/*
 * Serves listed files over two links that run on different threads. On the control link
 * HandleControl looks up the file of an open request, answers with its first bytes and, at the
 * start request, queues its index in m_starts. On the data link RunDataLink takes indexes from
 * that queue in order and sends the rest of each file through SendStreamPart. The opened file, the
 * queue and the stop flag are shared under m_mutex, and m_changed wakes the data link.
 */
#include "SimCopyServer.h"

#include "RecorderSimulator.h"
#include "SimNotifications.h"
#include "SimWire.h"

#include <algorithm>
#include <chrono>

namespace RecorderSim
{
namespace
{
const std::uint32_t kOpenPlaybackCode = 0x20003;
const std::uint32_t kStartCode = 0x20006;
const std::uint32_t kStreamDataCode = 0x20102;
const std::uint32_t kKeepAliveCode = 0x7F0001;
const std::uint32_t kCameraConnectionCode = 0x50101;
const std::uint32_t kOpenReplyWord = 1;

// The listed size as the plan's ending changes it.
std::size_t ServedLength(const SimCopyPlan& plan, const SimFile& file)
{
    switch (plan.ending)
    {
    case SimCopyEnding::MoreBytes: return std::size_t(file.size) + plan.extraBytes;
    case SimCopyEnding::TooFewThenClose:
        // The min keeps the unsigned difference from wrapping: 10000 listed and 3000 missing give
        // 7000, while 12000 missing give 0.
        return std::size_t(file.size) - std::min<std::size_t>(file.size, plan.missingBytes);
    default: return file.size;
    }
}

// Where the open reply's part of a file ends.
std::size_t OpenPartLength(const SimCopyPlan& plan, std::size_t nServed)
{
    // HandleControl and SendStreamPart both take the split from here, so the stream starts at the
    // byte where the open reply ended.
    return std::min(plan.openReplyBytes, nServed);
}

// What a recorder may send on the data link in the middle of a stream.
std::vector<std::uint8_t> MidStreamMessages()
{
    SimNotification note;
    note.code = kCameraConnectionCode;
    note.firstWord = 0x20240601;
    note.masks[0] = 0x5;
    std::vector<std::uint8_t> bytes = EncodeNotification(note);
    const std::vector<std::uint8_t> keepAlive =
        SimMessage().Put32(kKeepAliveCode).Finish(kReplyFlag | kKeepAliveCode, kStatusOk);
    bytes.insert(bytes.end(), keepAlive.begin(), keepAlive.end());
    return bytes;
}

// True while the client keeps the link open (nothing to read, or bytes waiting).
bool PeerStillThere(SOCKET connection)
{
    fd_set readable;
    FD_ZERO(&readable);
    FD_SET(connection, &readable);
    timeval poll = {0, 0};
    if (::select(0, &readable, nullptr, nullptr, &poll) == 0)
        return true;
    char byte;
    // MSG_PEEK leaves the byte in the socket. recv gives 0 once the client has closed the link and
    // a negative value when it broke.
    return ::recv(connection, &byte, 1, MSG_PEEK) > 0;
}
} // namespace

// Has to run before the links are served: HandleControl reads m_configured, and SendStreamPart the
// plan and the files, without the lock.
void SimCopyServer::Configure(const SimCopyPlan& plan, const std::vector<SimFile>& files)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_plan = plan;
    m_files = files;
    m_opened = -1;
    m_starts.clear();
    // Stop leaves this set; without the reset RunDataLink would return at once.
    m_stopping = false;
    m_filesSent = 0;
    m_configured = true;
}

std::vector<std::uint8_t> SimCopyServer::ServedBytes(const SimCopyPlan& plan, const SimFile& file)
{
    if (plan.ending == SimCopyEnding::ShortOpenReply)
        return {};
    std::vector<std::uint8_t> bytes(ServedLength(plan, file));
    // The seed depends on the start time alone, so the separate calls for the open reply and the
    // stream make the same bytes and the two parts join up. The unsigned arithmetic wraps modulo
    // 2^32 by definition.
    std::uint32_t state = file.startTime * 2654435761u + 1;
    for (std::uint8_t& byte : bytes)
    {
        state = state * 1103515245u + 12345u;
        byte = std::uint8_t(state >> 16);
    }
    const std::size_t nGiven = std::min(plan.fileBytes.size(), bytes.size());
    std::copy(plan.fileBytes.begin(), plan.fileBytes.begin() + std::ptrdiff_t(nGiven), bytes.begin());
    return bytes;
}

int SimCopyServer::FindFile(const std::vector<std::uint8_t>& payload) const
{
    // u16 name length, the name, u32 date, u32 start time, option, channel, copy byte.
    if (payload.size() < 2)
        return -1;
    const std::size_t nName = (std::size_t(payload[0]) << 8) | payload[1];
    const std::size_t at = 2 + nName;
    // The name is skipped, not compared. With a 5-byte name the date is at offset 7 and the start
    // time at 11, so the payload needs at least 15 bytes.
    if (payload.size() < at + 8)
        return -1;
    const std::uint32_t date = ReadBig32(payload.data() + at);
    const std::uint32_t startTime = ReadBig32(payload.data() + at + 4);
    for (std::size_t i = 0; i < m_files.size(); ++i)
        if (m_files[i].date == date && m_files[i].startTime == startTime)
            return int(i);
    return -1;
}

bool SimCopyServer::HandleControl(std::uint32_t code, const std::vector<std::uint8_t>& payload,
                                  std::vector<std::uint8_t>& reply)
{
    if (!m_configured)
        return false;
    if (code == kOpenPlaybackCode)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // A failed lookup stores -1, which also forgets an earlier open, so a start request that
        // follows queues nothing.
        m_opened = FindFile(payload);
        if (m_opened < 0)
        {
            // Requested file is not found.
            reply = SimMessage().Finish(kReplyFlag | code, 0xF0060001);
            return true;
        }
        if (m_plan.ending == SimCopyEnding::ShortOpenReply)
        {
            reply = SimMessage().Put16(std::uint16_t(kOpenReplyWord)).Finish(kReplyFlag | code, kStatusOk);
            // Forgotten so that a start request after the short reply is answered but sends no
            // file.
            m_opened = -1;
            return true;
        }
        const std::vector<std::uint8_t> bytes = ServedBytes(m_plan, m_files[std::size_t(m_opened)]);
        const std::size_t nOpenPart = OpenPartLength(m_plan, bytes.size());
        reply = SimMessage()
                    .Put32(kOpenReplyWord)
                    .PutBytes(std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + std::ptrdiff_t(nOpenPart)))
                    .Finish(kReplyFlag | code, kStatusOk);
        return true;
    }
    if (code == kStartCode)
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            if (m_opened >= 0)
                m_starts.push_back(m_opened);
            // A second start without a new open queues nothing, though it is still answered with
            // kStatusOk.
            m_opened = -1;
        }
        m_changed.notify_all();
        reply = SimMessage().Put32(code).Finish(kReplyFlag | code, kStatusOk);
        return true;
    }
    return false;
}

bool SimCopyServer::SendStreamPart(SOCKET connection, const SimFile& file)
{
    const std::vector<std::uint8_t> bytes = ServedBytes(m_plan, file);
    std::size_t at = OpenPartLength(m_plan, bytes.size());
    // At least 1, since a messageBytes of 0 would never move the position forward and the loop
    // would not end.
    const std::size_t nStep = std::max<std::size_t>(m_plan.messageBytes, 1);
    // With more bytes than listed, the last message carries the listed end and the extra.
    const std::size_t nLastEnd = m_plan.ending == SimCopyEnding::MoreBytes
                                     ? bytes.size() - std::min(bytes.size() - at, m_plan.extraBytes)
                                     : bytes.size();
    bool bFirst = true;
    while (at < bytes.size())
    {
        std::size_t nEnd = std::min(at + nStep, bytes.size());
        if (nEnd >= nLastEnd)
            nEnd = bytes.size();
        const std::vector<std::uint8_t> message =
            SimMessage()
                .Put8(0)
                .PutBytes(std::vector<std::uint8_t>(bytes.begin() + std::ptrdiff_t(at), bytes.begin() + std::ptrdiff_t(nEnd)))
                .Finish(kStreamDataCode, kStatusOk);
        if (!SendAll(connection, message))
            return false;
        if (bFirst && m_plan.interleave && !SendAll(connection, MidStreamMessages()))
            return false;
        bFirst = false;
        at = nEnd;
    }
    return true;
}

void SimCopyServer::RunDataLink(SOCKET connection)
{
    for (;;)
    {
        int nFile = -1;
        {
            std::unique_lock<std::mutex> lock(m_mutex);
            // Waits for a start request; a client that closes the link meanwhile ends it.
            while (m_starts.empty() && !m_stopping)
            {
                if (m_changed.wait_for(lock, std::chrono::milliseconds(100),
                                       [&] { return !m_starts.empty() || m_stopping; }))
                    break;
                // The lock is released for the poll so that HandleControl can queue a start; the
                // loop condition, checked again under the lock, sees one queued meanwhile.
                lock.unlock();
                const bool bThere = PeerStillThere(connection);
                lock.lock();
                if (!bThere)
                    return;
            }
            // Looked at between files, not during one: a send under way goes on to the file's end
            // or until the link breaks.
            if (m_stopping)
                return;
            nFile = m_starts.front();
            m_starts.pop_front();
        }
        if (!SendStreamPart(connection, m_files[std::size_t(nFile)]))
            return;
        // Returns before the count below, so FilesSent leaves a shortened file out.
        if (m_plan.ending == SimCopyEnding::TooFewThenClose)
            return;
        std::lock_guard<std::mutex> lock(m_mutex);
        ++m_filesSent;
    }
}

void SimCopyServer::Stop()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Set under the lock so that it cannot fall between RunDataLink's check and its sleep,
        // where the wake-up would be missed until the 100 ms wait ran out.
        m_stopping = true;
    }
    m_changed.notify_all();
}

std::size_t SimCopyServer::FilesSent() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_filesSent;
}
} // namespace RecorderSim
