/*
 * Plays a recorder's side of two-way audio over TCP, with a thread for each link. Start launches
 * AcceptLoop, which hands each caller to Serve; Serve reads the hello, may start a Fetch that
 * connects back, and sends length-prefixed frames, while Fetch sends a hello and collects the
 * other side's frames. Change writes their progress to m_log and wakes WaitUntil. m_mutex guards
 * the log, the stop flag, the open sockets and the thread list; configuration and reporter are
 * read without it and must be set before threads run. Stop shuts the sockets down and joins the
 * threads.
 */
#include "SimTwoWayPeer.h"

#include "RecorderSimulator.h"
#include "SimWire.h"

#include <ws2tcpip.h>

#include <algorithm>
#include <chrono>

namespace RecorderSim
{
namespace
{
const std::size_t kHelloBytes = 12;
// One mu-law byte per sample: 1920 bytes are 240 ms at 8000 samples a second.
const std::size_t kFrameBytes = 1920;
// The longest frame the reading side takes before it gives the link up.
const std::uint32_t kReadLimit = 1u << 20;

// Most significant byte first, as Fetch reads it back with ReadBig32: 1920 becomes 00 00 07 80.
SimBytes LengthWord(std::uint32_t length)
{
    return {std::uint8_t(length >> 24), std::uint8_t(length >> 16), std::uint8_t(length >> 8), std::uint8_t(length)};
}

std::string AddressText(const sockaddr_in& address)
{
    char text[INET_ADDRSTRLEN] = {};
    ::inet_ntop(AF_INET, &address.sin_addr, text, sizeof text);
    return text;
}

sockaddr_in MakeAddress(const std::string& address, unsigned port)
{
    sockaddr_in result = {};
    result.sin_family = AF_INET;
    result.sin_port = htons(u_short(port));
    ::inet_pton(AF_INET, address.c_str(), &result.sin_addr);
    return result;
}
} // namespace

SimTwoWayPeer::SimTwoWayPeer() = default;

SimTwoWayPeer::~SimTwoWayPeer()
{
    Stop();
}

// Depends on config and n alone, with no position kept between calls, so SourceFrames can
// reproduce what SendFrames generated for a link.
SimBytes SimTwoWayPeer::SourceFrame(const TwoWayConfig& config, std::size_t n)
{
    // An odd last byte is dropped: 5 bytes hold 2 samples.
    const std::size_t clipSamples = config.pcmClip.size() / 2;
    if (clipSamples == 0)
        return SimMuLawTone(n * kFrameBytes, kFrameBytes, 440.0);
    SimBytes frame(kFrameBytes);
    for (std::size_t i = 0; i < kFrameBytes; ++i)
    {
        // The clip repeats without a gap, even inside a frame: with 3000 samples, frame 1 wraps to
        // sample 0 at i = 1080.
        const std::size_t sample = (n * kFrameBytes + i) % clipSamples;
        const std::int16_t value =
            std::int16_t(std::uint16_t(config.pcmClip[2 * sample]) | (std::uint16_t(config.pcmClip[2 * sample + 1]) << 8));
        frame[i] = SimMuLaw(value);
    }
    return frame;
}

std::vector<SimBytes> SimTwoWayPeer::SourceFrames(const TwoWayConfig& config, std::size_t count)
{
    std::vector<SimBytes> frames;
    for (std::size_t n = 0; n < count; ++n)
        frames.push_back(SourceFrame(config, n));
    return frames;
}

bool SimTwoWayPeer::Start(const std::string& address, const TwoWayConfig& config)
{
    WSADATA data;
    if (::WSAStartup(MAKEWORD(2, 2), &data) != 0)
    {
        m_errorText = "WSAStartup failed";
        return false;
    }
    // Set before anything else can fail, so Stop balances WSAStartup even after an unsuccessful
    // listen.
    m_winsockStarted = true;
    m_address = address;
    m_config = config;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stopping = false;
        m_log = TwoWayLog{};
    }
    // Without a listening port the peer makes only the links that ConnectToProgram asks for.
    if (config.listenPort == 0)
        return true;
    m_listenSocket = ::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    const BOOL reuse = TRUE;
    ::setsockopt(m_listenSocket, SOL_SOCKET, SO_REUSEADDR, reinterpret_cast<const char*>(&reuse), sizeof reuse);
    const sockaddr_in local = MakeAddress(address, config.listenPort);
    if (::bind(m_listenSocket, reinterpret_cast<const sockaddr*>(&local), sizeof local) != 0 ||
        ::listen(m_listenSocket, SOMAXCONN) != 0)
    {
        // The error code is read before closesocket, which could replace it.
        m_errorText = "cannot listen on " + address + ":" + std::to_string(config.listenPort) + " (error " +
                      std::to_string(::WSAGetLastError()) + ")";
        ::closesocket(m_listenSocket);
        m_listenSocket = INVALID_SOCKET;
        return false;
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    m_threads.emplace_back(&SimTwoWayPeer::AcceptLoop, this);
    return true;
}

void SimTwoWayPeer::ConnectToProgram(const std::string& address, unsigned port)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Flag test and thread start share one lock, so Stop either finds the thread in the list or
    // the thread is not started.
    if (!m_stopping)
        m_threads.emplace_back(&SimTwoWayPeer::Fetch, this, address, port, 0u);
}

// Flag first, then sockets, then threads: shutdown ends blocking socket calls, and the
// notification ends Pause. Sockets are shut down but not closed here, because the link threads
// still use their handles and close them themselves. A second call, such as the destructor's,
// finds nothing left to do.
void SimTwoWayPeer::Stop()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stopping = true;
        for (SOCKET link : m_open)
            ::shutdown(link, SD_BOTH);
    }
    m_changed.notify_all();
    for (;;)
    {
        std::vector<std::thread> threads;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            // Taken out under the lock but joined without it: the threads lock m_mutex in Change
            // and Untrack, so joining while holding it would deadlock.
            threads.swap(m_threads);
        }
        if (threads.empty())
            break;
        for (std::thread& thread : threads)
            thread.join();
    }
    // Closed only after the joins, as AcceptLoop uses this socket until it ends.
    if (m_listenSocket != INVALID_SOCKET)
    {
        ::closesocket(m_listenSocket);
        m_listenSocket = INVALID_SOCKET;
    }
    if (m_winsockStarted)
    {
        ::WSACleanup();
        m_winsockStarted = false;
    }
}

TwoWayLog SimTwoWayPeer::Log() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_log;
}

// The predicate runs with m_mutex held, so it must not call Log or another method that locks.
bool SimTwoWayPeer::WaitUntil(const std::function<bool(const TwoWayLog&)>& predicate, unsigned timeoutMs) const
{
    std::unique_lock<std::mutex> lock(m_mutex);
    return m_changed.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return predicate(m_log); });
}

// The callback runs under the lock and must not call back into locking methods. Waiters are woken
// after the lock is released.
void SimTwoWayPeer::Change(const std::function<void(TwoWayLog&)>& change)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        change(m_log);
    }
    m_changed.notify_all();
}

// Called by the link threads without m_mutex held, so a reporter may call Log; calls from several
// links can overlap.
void SimTwoWayPeer::Report(const std::string& text)
{
    if (m_reporter)
        m_reporter(text);
}

// True after the full time, false as soon as Stop is seen. Wake-ups for log changes only test the
// flag again.
bool SimTwoWayPeer::Pause(unsigned ms)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    return !m_changed.wait_for(lock, std::chrono::milliseconds(ms), [this] { return m_stopping; });
}

void SimTwoWayPeer::Track(SOCKET connection)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_open.push_back(connection);
    if (m_stopping)
        ::shutdown(connection, SD_BOTH);
}

// Must come before closesocket: the system may reuse a closed handle's value, and Stop would then
// shut down somebody else's socket.
void SimTwoWayPeer::Untrack(SOCKET connection)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_open.erase(std::remove(m_open.begin(), m_open.end(), connection), m_open.end());
}

void SimTwoWayPeer::AcceptLoop()
{
    for (;;)
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            if (m_stopping)
                return;
        }
        // Short waits, so Stop is seen without waking accept by other means.
        fd_set readable;
        FD_ZERO(&readable);
        FD_SET(m_listenSocket, &readable);
        // 50 ms, which bounds how long Stop waits for this loop when no caller comes.
        timeval slice = {0, 50000};
        if (::select(0, &readable, nullptr, nullptr, &slice) <= 0)
            continue;
        sockaddr_in peer = {};
        int peerSize = sizeof peer;
        const SOCKET connection = ::accept(m_listenSocket, reinterpret_cast<sockaddr*>(&peer), &peerSize);
        if (connection == INVALID_SOCKET)
            continue;
        std::lock_guard<std::mutex> lock(m_mutex);
        // Stop may have run since the test at the top. Checked under the lock that covers both
        // lists, the link is either closed here or registered before Stop walks them.
        if (m_stopping)
        {
            ::closesocket(connection);
            return;
        }
        // Added directly, because Track would lock the mutex already held here.
        m_open.push_back(connection);
        m_threads.emplace_back(&SimTwoWayPeer::Serve, this, connection, AddressText(peer));
    }
}

void SimTwoWayPeer::Serve(SOCKET connection, std::string peerAddress)
{
    std::size_t index = 0;
    Change([&](TwoWayLog& log) {
        // The link keeps an index, not a reference: other links append to the vector and may move
        // its elements.
        index = log.served.size();
        log.served.push_back(TwoWayConnection{peerAddress, {}, 0, {}, false});
    });
    Report("served link from " + peerAddress);
    SimBytes hello(kHelloBytes);
    std::size_t got = 0;
    // TCP may deliver the hello in pieces. If the caller closes after 5 bytes, those 5 are logged
    // and no frame is sent.
    while (got < kHelloBytes)
    {
        const int n = ::recv(connection, reinterpret_cast<char*>(hello.data() + got), int(kHelloBytes - got), 0);
        if (n <= 0)
            break;
        got += std::size_t(n);
    }
    hello.resize(got);
    Change([&](TwoWayLog& log) { log.served[index].hello = hello; });
    if (got == kHelloBytes)
    {
        if (m_config.connectBack)
        {
            const std::string backAddress = m_config.backAddress.empty() ? peerAddress : m_config.backAddress;
            std::lock_guard<std::mutex> lock(m_mutex);
            if (!m_stopping)
                m_threads.emplace_back(&SimTwoWayPeer::Fetch, this, backAddress, m_config.backPort, m_config.backDelayMs);
        }
        // The other side's further blocks are counted while frames go out.
        std::thread blocks([this, connection, index] {
            std::uint8_t block[kHelloBytes];
            while (ReceiveAll(connection, block, sizeof block))
                Change([&](TwoWayLog& log) { ++log.served[index].blocksAfterHello; });
        });
        // After a normal run the link stays open until the other side closes it. After a failed
        // send or a cut frame it is shut down here, which also ends the counting thread's receive;
        // otherwise the join below could wait on.
        if (SendFrames(connection, index))
        {
            if (m_config.sendFault == TwoWayFault::CutFrame)
                ::shutdown(connection, SD_BOTH);
        }
        else
            ::shutdown(connection, SD_BOTH);
        blocks.join(); // ends when the other side closes, or on Stop
    }
    Untrack(connection);
    ::closesocket(connection);
    Change([&](TwoWayLog& log) { log.served[index].ended = true; });
    Report("served link from " + peerAddress + " ended");
}

// Sends the configured frames first, then frameCount generated ones counted from 0: with 2 given
// and 3 generated, n = 2 sends source frame 0. The send fault, if any, follows the last frame.
bool SimTwoWayPeer::SendFrames(SOCKET connection, std::size_t index)
{
    const std::size_t total = m_config.frames.size() + m_config.frameCount;
    for (std::size_t n = 0; n < total; ++n)
    {
        const SimBytes frame =
            n < m_config.frames.size() ? m_config.frames[n] : SourceFrame(m_config, n - m_config.frames.size());
        SimBytes wire = LengthWord(std::uint32_t(frame.size()));
        wire.insert(wire.end(), frame.begin(), frame.end());
        if (!SendAll(connection, wire))
            return false;
        // Logged only after the send succeeded.
        Change([&](TwoWayLog& log) { log.served[index].frames.push_back(frame); });
        if (m_config.frameIntervalMs != 0 && !Pause(m_config.frameIntervalMs))
            return false;
    }
    switch (m_config.sendFault)
    {
    case TwoWayFault::ZeroLength:
        return SendAll(connection, LengthWord(0));
    case TwoWayFault::OverLength:
    {
        // Announces 65537 bytes, one more than 64 KiB, but only 16 follow.
        SimBytes wire = LengthWord(65537);
        wire.resize(wire.size() + 16, 0x55);
        return SendAll(connection, wire);
    }
    case TwoWayFault::CutFrame:
    {
        // Announces 1920 bytes and delivers 960; Serve then shuts the link down, so the rest does
        // not come.
        SimBytes wire = LengthWord(std::uint32_t(kFrameBytes));
        wire.resize(wire.size() + kFrameBytes / 2, 0x7F);
        return SendAll(connection, wire);
    }
    default:
        return true;
    }
}

void SimTwoWayPeer::Fetch(std::string address, unsigned port, unsigned delayMs)
{
    // A stop during the delay leaves no entry in the log.
    if (delayMs != 0 && !Pause(delayMs))
        return;
    std::size_t index = 0;
    Change([&](TwoWayLog& log) {
        index = log.fetched.size();
        log.fetched.push_back(TwoWayConnection{address, {}, 0, {}, false});
    });
    const SOCKET connection = ::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    Track(connection);
    // Set before connect, because TCP settles its window scaling while connecting.
    if (m_config.receiveBufferBytes > 0)
        ::setsockopt(connection, SOL_SOCKET, SO_RCVBUF, reinterpret_cast<const char*>(&m_config.receiveBufferBytes),
                     sizeof m_config.receiveBufferBytes);
    // Binds to the peer's own address, so the other side sees the link come from there; port 0
    // lets the system choose.
    const sockaddr_in local = MakeAddress(m_address, 0);
    const sockaddr_in remote = MakeAddress(address, port);
    bool linked = ::bind(connection, reinterpret_cast<const sockaddr*>(&local), sizeof local) == 0 &&
                  ::connect(connection, reinterpret_cast<const sockaddr*>(&remote), sizeof remote) == 0;
    if (linked)
    {
        Report("fetching from " + address + ":" + std::to_string(port));
        SimBytes hello = {'S', 'I', 'M', '-', 'H', 'E', 'L', 'L', 'O', 0, 0, 1};
        // Sends nothing, yet goes on to the reading loop below.
        if (m_config.connectFault == TwoWayFault::NoHello)
        {
        }
        else if (m_config.connectFault == TwoWayFault::CloseBeforeHello)
        {
            // Sends 5 of the 12 bytes, then skips reading and closes.
            hello.resize(5);
            SendAll(connection, hello);
            linked = false;
        }
        else
        {
            // Each extra block is filled with its number from 1 on: two make one send of 36 bytes.
            for (std::size_t i = 0; i < m_config.extraBlocks; ++i)
                hello.insert(hello.end(), kHelloBytes, std::uint8_t(i + 1));
            linked = SendAll(connection, hello);
        }
    }
    if (linked && m_config.connectFault == TwoWayFault::StopReading)
    {
        // Never reads again: the other side's sends back up.
        while (Pause(1000))
        {
        }
        linked = false;
    }
    while (linked)
    {
        std::uint8_t word[4];
        if (!ReceiveAll(connection, word, sizeof word))
            break;
        const std::uint32_t length = ReadBig32(word);
        // Tested before the buffer is allocated, so a wild length cannot claim memory; a zero
        // length ends the link as well.
        if (length == 0 || length > kReadLimit)
            break;
        SimBytes frame(length);
        if (!ReceiveAll(connection, frame.data(), frame.size()))
            break;
        Change([&](TwoWayLog& log) { log.fetched[index].frames.push_back(std::move(frame)); });
    }
    ::shutdown(connection, SD_BOTH);
    Untrack(connection);
    ::closesocket(connection);
    std::size_t count = 0;
    Change([&](TwoWayLog& log) {
        log.fetched[index].ended = true;
        // Copied under the lock, because Report runs without it.
        count = log.fetched[index].frames.size();
    });
    Report("fetched " + std::to_string(count) + " frames from " + address + ":" + std::to_string(port));
}
} // namespace RecorderSim
