/*
 * Simulates a recorder with five listening sockets, whose answers, refusals and broken links
 * follow the chosen scenario. Start opens the sockets and gives each listener an accepting thread;
 * Serve then hands every accepted connection to a detached thread, which runs the log-on, control
 * or data dialogue. Requests and closures are recorded under m_mutex and announced through
 * m_changed, on which the WaitFor methods sleep. The open sockets are guarded by m_connectionLock,
 * and a separate counter lets Stop wait for the detached threads. Start must succeed before
 * clients connect, and Stop must finish before the object goes away.
 */
#include "RecorderSimulator.h"

#include "SimControlReplies.h"
#include "SimNotifications.h"
#include "SimWire.h"

#include <ws2tcpip.h>

#include <algorithm>
#include <chrono>
#include <cstdio>

namespace RecorderSim
{
namespace
{
const std::uint32_t kLogonCode = 1;
const std::uint32_t kOemCode = 5;
const std::uint32_t kDataOpenCode = 0x7F0002;
const std::uint32_t kFrameSkipStatus = 0xF0030003;
const std::uint32_t kNoCameraStatus = 0xF0030001;
// 1 MiB. A request announcing more ends the dialogue before memory is set aside for it.
const std::uint32_t kMaxRequestPayload = 0x100000;

const char* LinkName(SimLink link)
{
    switch (link)
    {
    case SimLink::Logon: return "log-on";
    case SimLink::Control: return "control";
    default: return "data";
    }
}

// Byte i holds i modulo 256, so lost or shifted bytes show up: 300 bytes run from 0 to 255 and
// then from 0 to 43.
std::vector<std::uint8_t> Pattern(std::size_t count)
{
    std::vector<std::uint8_t> bytes(count);
    for (std::size_t i = 0; i < count; ++i)
        bytes[i] = std::uint8_t(i & 0xFF);
    return bytes;
}

std::vector<std::uint8_t> DataPacket(std::size_t count)
{
    return SimMessage().PutBytes(Pattern(count)).Finish(kReplyFlag | kDataOpenCode, kStatusOk);
}

// Lingering on with a timeout of 0 makes the later closesocket drop unsent data and reset the
// connection instead of ending it in the normal way. The close itself is done by ServeConnection,
// so a caller has to return straight after this, without draining.
void ResetAndClose(SOCKET connection)
{
    linger hard = {1, 0};
    ::setsockopt(connection, SOL_SOCKET, SO_LINGER, reinterpret_cast<const char*>(&hard), sizeof hard);
}
} // namespace

// A pieceBytes of 0 sends as much as the socket takes at a time. Otherwise 250 bytes in pieces of
// 100 go out as 100, 100 and 50, with a pause of a millisecond between them so that they tend to
// arrive apart.
bool SendAll(SOCKET connection, const std::vector<std::uint8_t>& bytes, std::size_t pieceBytes)
{
    std::size_t sent = 0;
    while (sent < bytes.size())
    {
        std::size_t count = bytes.size() - sent;
        if (pieceBytes != 0)
        {
            count = std::min(count, pieceBytes);
            if (sent != 0)
                ::Sleep(1);
        }
        // send may take fewer bytes than offered, so progress is counted by its result and the
        // rest goes in the next round.
        const int n = ::send(connection, reinterpret_cast<const char*>(bytes.data() + sent), int(count), 0);
        if (n <= 0)
            return false;
        sent += std::size_t(n);
    }
    return true;
}

// True only when the full count has arrived. If the peer closes or an error comes first, the
// buffer is left partly filled and must not be used.
bool ReceiveAll(SOCKET connection, std::uint8_t* buffer, std::size_t count, std::size_t pieceBytes)
{
    std::size_t received = 0;
    while (received < count)
    {
        const std::size_t wanted = pieceBytes != 0 ? std::min(count - received, pieceBytes) : count - received;
        const int n = ::recv(connection, reinterpret_cast<char*>(buffer + received), int(wanted), 0);
        if (n <= 0)
            return false;
        received += std::size_t(n);
    }
    return true;
}

RecorderSimulator::RecorderSimulator() = default;

// The threads work on this object, so they have to be finished before its members are destroyed.
RecorderSimulator::~RecorderSimulator()
{
    Stop();
}

bool RecorderSimulator::Start(const std::string& address, const SimScenario& scenario)
{
    // The parts that can be refused or set up without sockets come first; a failure here leaves
    // nothing to undo.
    if (scenario.dataPlan == DataPlan::LiveStream && !m_streamer.Configure(scenario.stream, m_errorText))
        return false;
    if (scenario.dataPlan == DataPlan::RemoteCopy)
        m_copier.Configure(scenario.copy, scenario.recorder.files);
    WSADATA data;
    if (::WSAStartup(MAKEWORD(2, 2), &data) != 0)
    {
        m_errorText = "WSAStartup failed";
        return false;
    }
    m_winsockStarted = true;
    m_scenario = scenario;
    m_stopping = false;
    const struct
    {
        SimLink link;
        unsigned port;
    } ports[] = {{SimLink::Logon, 7000}, {SimLink::Control, 8000}, {SimLink::Data, 8001},
                 {SimLink::Control, 9000}, {SimLink::Data, 9001}};
    // Every port is bound and listening before the first accepting thread starts. If one port
    // fails, Stop has only sockets to close and no threads to wake, and a client never meets a
    // half-opened recorder.
    for (const auto& entry : ports)
    {
        Listener* listener = new Listener;
        listener->link = entry.link;
        listener->port = entry.port;
        // Listed before its socket is opened, so that Stop also frees the listener that failed.
        m_listeners.push_back(listener);
        sockaddr_in where = {};
        where.sin_family = AF_INET;
        where.sin_port = ::htons(u_short(entry.port));
        where.sin_addr.s_addr = ::inet_addr(address.c_str());
        listener->address = where;
        listener->listenSocket = ::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
        if (listener->listenSocket == INVALID_SOCKET ||
            ::bind(listener->listenSocket, reinterpret_cast<sockaddr*>(&where), sizeof where) != 0 ||
            ::listen(listener->listenSocket, SOMAXCONN) != 0)
        {
            // The error code is read before Stop, whose own socket calls could overwrite it.
            m_errorText = "cannot listen on " + address + ":" + std::to_string(entry.port) + " (error " +
                          std::to_string(::WSAGetLastError()) + ")";
            Stop();
            return false;
        }
    }
    // The threads keep a reference to their listener, which stays valid because each is allocated
    // on its own and deleted only in Stop.
    for (Listener* listener : m_listeners)
        listener->thread = std::thread([this, listener] { Serve(*listener); });
    Report("recorder on " + address + ", scenario \"" + scenario.name + "\": " + scenario.description);
    return true;
}

// The order matters: raise the flag, stop the stream and copy work, wake and join the accepting
// threads, close the connections, wait for their threads, and only then free the listeners. With
// nothing started the loops are empty and the call passes through, so it may be repeated.
void RecorderSimulator::Stop()
{
    // Has to be set before the wakers connect, or Serve would take a waker for a client and go
    // back to accept.
    m_stopping = true;
    m_streamer.Stop();
    m_copier.Stop();
    m_changed.notify_all();
    // A thread waiting in accept is woken by a connection of our own (closing the listening
    // socket alone does not reliably wake it); one serving a connection by closing that
    // (a shutdown alone does not wake a blocked receive on every stack).
    std::vector<SOCKET> wakers;
    for (Listener* listener : m_listeners)
    {
        // After a failed Start there is no accepting thread, so no waker is needed.
        if (listener->listenSocket != INVALID_SOCKET && listener->thread.joinable())
        {
            const SOCKET waker = ::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
            ::connect(waker, reinterpret_cast<const sockaddr*>(&listener->address), sizeof listener->address);
            wakers.push_back(waker);
        }
    }
    // Joining comes before closing: an acceptor still running could add a connection after the
    // list was cleared, and nobody would close that one.
    for (Listener* listener : m_listeners)
    {
        if (listener->thread.joinable())
            listener->thread.join();
        // No new connection thread starts once the acceptor has ended.
        std::lock_guard<std::mutex> lock(m_connectionLock);
        for (SOCKET connection : listener->connections)
        {
            ::shutdown(connection, SD_BOTH);
            ::closesocket(connection);
        }
        listener->connections.clear();
    }
    // Each connection thread ends once its connection is closed; none uses a listener after.
    {
        // m_connectionLock must not be held during this wait, because each connection thread takes
        // it on its way out in ServeConnection.
        std::unique_lock<std::mutex> lock(m_connectionThreads->lock);
        m_connectionThreads->ended.wait(lock, [&] { return m_connectionThreads->nRunning == 0; });
    }
    for (Listener* listener : m_listeners)
    {
        if (listener->listenSocket != INVALID_SOCKET)
            ::closesocket(listener->listenSocket);
        delete listener;
    }
    for (SOCKET waker : wakers)
        ::closesocket(waker);
    m_listeners.clear();
    // WSACleanup has to match WSAStartup one to one; the flag keeps a second Stop from calling it
    // again.
    if (m_winsockStarted)
    {
        ::WSACleanup();
        m_winsockStarted = false;
    }
}

// Returns a copy made under the lock, since connection threads may be adding requests meanwhile.
std::vector<SimRequest> RecorderSimulator::Requests() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_requests;
}

// Returns at once if enough requests are already there, and false when the time runs out. The
// count covers all links and is a running total: neither Start nor Stop clears the list.
bool RecorderSimulator::WaitForRequests(std::size_t count, unsigned timeoutMs) const
{
    std::unique_lock<std::mutex> lock(m_mutex);
    return m_changed.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return m_requests.size() >= count; });
}

// The count is a total too, not the closures since this call: to wait for the second one, pass 2.
bool RecorderSimulator::WaitForClosedConnections(SimLink link, int count, unsigned timeoutMs) const
{
    std::unique_lock<std::mutex> lock(m_mutex);
    return m_changed.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                              [&] { return m_closed[int(link)] >= count; });
}

int RecorderSimulator::DataOpenMismatches() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_dataOpenMismatches;
}

// Connection threads call this at the same time and no lock is held around the reporter, so the
// reporter has to cope with overlapping calls.
void RecorderSimulator::Report(const std::string& text)
{
    if (m_reporter)
        m_reporter(text);
}

void RecorderSimulator::NoteClosed(SimLink link)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        ++m_closed[int(link)];
    }
    m_changed.notify_all();
}

void RecorderSimulator::Serve(Listener& listener)
{
    while (!m_stopping)
    {
        const SOCKET connection = ::accept(listener.listenSocket, nullptr, nullptr);
        if (connection == INVALID_SOCKET)
            break;
        // A connection accepted now may be the waker made by Stop, so it is closed without being
        // served or listed.
        if (m_stopping)
        {
            ::closesocket(connection);
            break;
        }
        std::lock_guard<std::mutex> lock(m_connectionLock);
        // Listed before its thread exists, so that Stop can find and close it from the start.
        listener.connections.push_back(connection);
        {
            std::lock_guard<std::mutex> count(m_connectionThreads->lock);
            // Counted here and not inside the new thread; otherwise Stop could see 0 while a
            // thread was still about to begin.
            ++m_connectionThreads->nRunning;
        }
        // The thread copies the pointer to the counter, because it still needs the lock and the
        // condition after the simulator may be gone.
        std::thread([this, &listener, connection, threads = m_connectionThreads] {
            ServeConnection(listener, connection);
            // The thread's last use of the simulator: Stop may free it from here on.
            std::lock_guard<std::mutex> count(threads->lock);
            --threads->nRunning;
            threads->ended.notify_all();
        }).detach();
    }
}

void RecorderSimulator::ServeConnection(Listener& listener, SOCKET connection)
{
    Report(std::string(LinkName(listener.link)) + " link connected on port " + std::to_string(listener.port));
    switch (listener.link)
    {
    case SimLink::Logon: ServeLogon(listener, connection); break;
    case SimLink::Control: ServeControl(listener, connection); break;
    case SimLink::Data: ServeData(listener, connection); break;
    }
    {
        // Closed here unless Stop has closed it already.
        std::lock_guard<std::mutex> lock(m_connectionLock);
        auto& open = listener.connections;
        const auto found = std::find(open.begin(), open.end(), connection);
        // Once Stop has closed the socket and cleared the list, the handle's value may belong to a
        // new socket, so closing it a second time could hit the wrong one.
        if (found != open.end())
        {
            open.erase(found);
            ::closesocket(connection);
        }
    }
    Report(std::string(LinkName(listener.link)) + " link closed");
    // Announced after the close, so a waiter that returns from WaitForClosedConnections finds the
    // socket really closed.
    NoteClosed(listener.link);
}

// A request starts with three big-endian 32-bit words (code, status, payload length), followed by
// the payload. False means that the link ended, broke off mid-request or announced too much; the
// callers then stop reading requests.
bool RecorderSimulator::ReadRequest(Listener& listener, SOCKET connection, SimRequest& request)
{
    std::uint8_t header[12];
    if (!ReceiveAll(connection, header, sizeof header, m_scenario.pieceBytes))
        return false;
    request.link = listener.link;
    request.port = listener.port;
    request.code = ReadBig32(header);
    request.status = ReadBig32(header + 4);
    request.length = ReadBig32(header + 8);
    if (request.length > kMaxRequestPayload)
        return false;
    request.payload.resize(request.length);
    if (request.length != 0 && !ReceiveAll(connection, request.payload.data(), request.length, m_scenario.pieceBytes))
        return false;
    {
        // Recorded before any answer is sent, so WaitForRequests can return while the reply is
        // still on its way.
        std::lock_guard<std::mutex> lock(m_mutex);
        m_requests.push_back(request);
    }
    m_changed.notify_all();
    char text[96];
    std::snprintf(text, sizeof text, "%s request 0x%X, %u payload bytes", LinkName(listener.link),
                  unsigned(request.code), unsigned(request.length));
    Report(text);
    return true;
}

// Keeps the link open and throws away what arrives, until the client closes, an error occurs or
// Stop closes the socket. Returning earlier would make the simulator the side that hangs up.
void RecorderSimulator::DrainUntilClosed(SOCKET connection)
{
    char buffer[256];
    while (::recv(connection, buffer, sizeof buffer, 0) > 0)
    {
    }
}

void RecorderSimulator::ServeLogon(Listener& listener, SOCKET connection)
{
    SimRequest request;
    while (ReadRequest(listener, connection, request))
    {
        if (request.code == kOemCode)
        {
            SendAll(connection,
                    SimMessage().PutBytes(Pattern(m_scenario.oemPayloadBytes)).Finish(kReplyFlag | kOemCode, m_scenario.oemStatus),
                    m_scenario.pieceBytes);
            continue;
        }
        if (request.code != kLogonCode)
        {
            // An unknown code is refused with an error status, but the link stays usable for the
            // next request.
            SendAll(connection, SimMessage().Finish(kReplyFlag | request.code, 0xF00F0001), m_scenario.pieceBytes);
            continue;
        }
        if (m_scenario.logonStall)
        {
            Report("stalling: no log-on reply");
            // Leaves the loop for the drain below: the client keeps an open link that never
            // answers, and later requests are read but no longer recorded.
            break;
        }
        if (m_scenario.logonStatus != kStatusOk)
        {
            SendAll(connection, SimMessage().Finish(kReplyFlag | kLogonCode, m_scenario.logonStatus), m_scenario.pieceBytes);
            continue;
        }
        const std::vector<std::uint8_t> reply = SimMessage()
                                                    .PutText("SESSION-ONE")
                                                    .PutText("SESSION-TWO")
                                                    .Put8(0)
                                                    .PutText(m_scenario.replyAddress)
                                                    .PutText("unused")
                                                    .Put16(0)
                                                    .Finish(kReplyFlag | kLogonCode, kStatusOk);
        if (m_scenario.logonReset)
        {
            // The two session texts alone hold 22 characters, so 20 bytes always stop short of the
            // full reply.
            SendAll(connection, std::vector<std::uint8_t>(reply.begin(), reply.begin() + 20), m_scenario.pieceBytes);
            ResetAndClose(connection);
            Report("log-on link reset mid-message");
            return;
        }
        SendAll(connection, reply, m_scenario.pieceBytes);
        if (m_scenario.dropAfterLogon)
        {
            Report("dropping the log-on link");
            // Returning without the drain lets ServeConnection close the link right after a good
            // reply.
            return;
        }
    }
    DrainUntilClosed(connection);
}

void RecorderSimulator::ServeControl(Listener& listener, SOCKET connection)
{
    if (m_scenario.dropAfterLogon)
    {
        Report("dropping the control link");
        return;
    }
    SimRequest request;
    // Kept per connection, so two control links can ask for different cameras without disturbing
    // each other.
    std::uint8_t linkChannel = 0;   // the camera this control link asked for last
    while (ReadRequest(listener, connection, request))
    {
        const std::uint32_t replyCode = kReplyFlag | request.code;
        std::vector<std::uint8_t> reply;
        // The first matching branch answers. The open request comes first, so a refusedCode or
        // oversizeCode equal to it has no effect; both come before the stream and copy handlers
        // and so override them.
        if (request.code == kControlOpenCode)
        {
            if (m_scenario.controlOpenStatus != kStatusOk)
                reply = SimMessage().Finish(replyCode, m_scenario.controlOpenStatus);
            else if (!BuildControlReply(m_scenario.recorder, request.code, request.payload, reply))
                reply = SimMessage().PutText("RECORDER").Finish(replyCode, kStatusOk);
        }
        else if (request.code == m_scenario.refusedCode)
        {
            reply = SimMessage().PutBytes(Pattern(m_scenario.refusalPayloadBytes)).Finish(replyCode, m_scenario.refusedStatus);
        }
        else if (request.code == m_scenario.oversizeCode)
        {
            // Gives the length as 0x10001 (65537) although no payload is put into the message.
            reply = SimMessage().Finish(replyCode, kStatusOk, 0x10001);
        }
        else if (m_scenario.dataPlan == DataPlan::LiveStream && m_streamer.HandleControl(request.code, request.payload, reply, linkChannel))
        {
        }
        else if (m_scenario.dataPlan == DataPlan::RemoteCopy && m_copier.HandleControl(request.code, request.payload, reply))
        {
        }
        else if (!BuildControlReply(m_scenario.recorder, request.code, request.payload, reply))
        {
            // Echo the request's code in a four-byte payload.
            reply = SimMessage().Put32(request.code).Finish(replyCode, kStatusOk);
        }
        if (!SendAll(connection, reply, m_scenario.pieceBytes))
            return;
        // The reset follows a reply that was handed over in full; requests after the open one are
        // never read.
        if (request.code == kControlOpenCode && m_scenario.controlResetAfterOpen)
        {
            ResetAndClose(connection);
            Report("control link reset after the open reply");
            return;
        }
    }
}

// Reads a single request, the data open, and from then on only sends. What the plan prescribes is
// gathered in one buffer first; live streaming and remote copy carry on after that buffer is out.
void RecorderSimulator::ServeData(Listener& listener, SOCKET connection)
{
    SimRequest request;
    if (!ReadRequest(listener, connection, request))
        return;
    // The client opens the data link with the recorder word of the description it got.
    const SimRecorderProfile& profile = m_scenario.recorder;
    // A payload under four bytes counts as a mismatch as well and is shown as 0. The mismatch is
    // only counted and reported; the link is served all the same, and DataOpenMismatches gives the
    // total.
    if (profile.enabled && (request.payload.size() < 4 || ReadBig32(request.payload.data()) != profile.recorderWord))
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            ++m_dataOpenMismatches;
        }
        char text[112];
        std::snprintf(text, sizeof text, "data-open argument 0x%X is not the recorder word 0x%X",
                      request.payload.size() >= 4 ? unsigned(ReadBig32(request.payload.data())) : 0u,
                      unsigned(profile.recorderWord));
        Report(text);
    }
    if (m_scenario.dataOpenStatus != kStatusOk)
    {
        SendAll(connection, SimMessage().Finish(kReplyFlag | request.code, m_scenario.dataOpenStatus), m_scenario.pieceBytes);
        DrainUntilClosed(connection);
        return;
    }
    // Because the reply, the notifications and the packets share one buffer, pieceBytes cuts
    // across message borders: a piece may hold the end of one message and the start of the next.
    std::vector<std::uint8_t> stream = SimMessage().Finish(kReplyFlag | request.code, kStatusOk);
    auto append = [&stream](const std::vector<std::uint8_t>& bytes) {
        stream.insert(stream.end(), bytes.begin(), bytes.end());
    };
    append(NotificationStream(m_scenario.recorder));
    bool reset = false;
    switch (m_scenario.dataPlan)
    {
    case DataPlan::TwoPackets:
        append(DataPacket(100));
        append(DataPacket(3000));
        break;
    case DataPlan::ZeroLength:
        append(DataPacket(0));
        append(DataPacket(100));
        break;
    case DataPlan::FrameSkip:
        // One byte, 0x5A, is put in while the length given to Finish is 0.
        append(SimMessage().Put8(0x5A).Finish(kReplyFlag | kDataOpenCode, kFrameSkipStatus, 0));
        append(DataPacket(100));
        break;
    case DataPlan::OversizeLength:
        append(SimMessage().Finish(kReplyFlag | kDataOpenCode, kStatusOk, 0x10000));
        break;
    case DataPlan::ResetMidMessage:
    {
        const std::vector<std::uint8_t> packet = DataPacket(100);
        // 62 bytes cannot hold a payload of 100, so the message breaks off inside the packet.
        append(std::vector<std::uint8_t>(packet.begin(), packet.begin() + 62));
        reset = true;
        break;
    }
    case DataPlan::ErrorStatus:
        append(SimMessage().Finish(kReplyFlag | kDataOpenCode, kNoCameraStatus));
        break;
    // These two add nothing to the buffer; their data comes from RunDataLink below.
    case DataPlan::LiveStream:
    case DataPlan::RemoteCopy:
        break;
    }
    const bool live = m_scenario.dataPlan == DataPlan::LiveStream;
    // Registered before the reply goes out, because the client may use its control link, served by
    // another thread, as soon as the reply arrives.
    if (live)
        m_streamer.AddWaitingLink();
    if (!SendAll(connection, stream, m_scenario.pieceBytes))
    {
        // RunDataLink will not be reached for this link, so the registration is taken back.
        if (live)
            m_streamer.DropWaitingLink();
        return;
    }
    if (live)
        m_streamer.RunDataLink(connection);
    if (m_scenario.dataPlan == DataPlan::RemoteCopy)
    {
        m_copier.RunDataLink(connection);
        // This ending skips the drain, so the client sees the link close while it still expects
        // data.
        if (m_scenario.copy.ending == SimCopyEnding::TooFewThenClose)
        {
            Report("data link closed before the end of the file");
            return;
        }
    }
    if (reset)
    {
        ResetAndClose(connection);
        Report("data link reset mid-message");
        return;
    }
    // For the remaining plans the client decides when the data link ends.
    DrainUntilClosed(connection);
}
} // namespace RecorderSim
