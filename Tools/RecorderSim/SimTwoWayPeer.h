#pragma once
// SimTwoWayPeer: the other end of the two-way audio program's stream, with its own wire
// code. On each connection the accepting side reads a 12-byte hello and then sends frames
// (big-endian u32 length, then the bytes) of its own mu-law coding of a tone or of a PCM
// clip, 1920 bytes per 240 ms; the connecting side sends a hello (and optionally more
// 12-byte blocks) and reads frames.
//
// Recorder role (Start with the defaults): listens on address:7021, and after each hello
// connects back to the connection's source address, port 1, to fetch the program's audio.
// Program role (a copy of the program in host mode, seen from the other side): listen on
// address:1 without connecting back, and ConnectToProgram to the program's /p port.
//
// Everything is logged per direction: Served() lists the connections accepted here (the
// hello read, the frames sent), Fetched() the connections made from here (the frames read).
//
//     RecorderSim::SimTwoWayPeer peer;
//     peer.Start("127.0.0.40", RecorderSim::TwoWayConfig{});
//     peer.WaitUntil([](const RecorderSim::TwoWayLog& log) { return log.served.size() == 1; }, 10000);

#include "SimStreamRecords.h"

#include <winsock2.h>

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace RecorderSim
{
enum class TwoWayFault
{
    None,
    // Sending side: after the frames, a length word of 0 (then the link stays open).
    ZeroLength,
    // Sending side: after the frames, a length word of 65537 and a few bytes.
    OverLength,
    // Sending side: after the frames, a 1920-byte frame cut short, then the link is closed.
    CutFrame,
    // Connecting side: 5 bytes of the hello, then the link is closed.
    CloseBeforeHello,
    // Connecting side: the hello, then nothing is ever read again.
    StopReading,
    // Connecting side: no hello at all; frames are read until the link ends.
    NoHello,
};

struct TwoWayConfig
{
    unsigned listenPort = 7021;          // 0: no listener
    // What the accepting side sends after the hello: these frames first, then frameCount
    // frames of 1920 mu-law bytes of the clip (16-bit little-endian PCM, 8000 Hz; empty:
    // a 440 Hz tone), paced one per frameIntervalMs (0: as fast as the link takes them).
    std::vector<SimBytes> frames;
    SimBytes pcmClip;
    std::size_t frameCount = 0;
    unsigned frameIntervalMs = 240;
    TwoWayFault sendFault = TwoWayFault::None;

    // After a hello: connect back to the source address (or backAddress), port backPort,
    // after backDelayMs.
    bool connectBack = true;
    std::string backAddress;
    unsigned backPort = 1;
    unsigned backDelayMs = 0;
    // What the connecting side does: hello, extraBlocks more 12-byte blocks, then read.
    std::size_t extraBlocks = 0;
    TwoWayFault connectFault = TwoWayFault::None;
    // The receive buffer of connecting sockets (0: the system's), small for StopReading.
    int receiveBufferBytes = 0;
};

// One connection as this side saw it.
struct TwoWayConnection
{
    std::string peerAddress;      // the other side's address
    SimBytes hello;               // served: the bytes read as the hello (fewer than 12 when cut)
    std::size_t blocksAfterHello = 0;
    std::vector<SimBytes> frames; // served: sent; fetched: read
    bool ended = false;           // the link is over
};

struct TwoWayLog
{
    std::vector<TwoWayConnection> served;
    std::vector<TwoWayConnection> fetched;
};

class SimTwoWayPeer
{
public:
    SimTwoWayPeer();
    ~SimTwoWayPeer();

    SimTwoWayPeer(const SimTwoWayPeer&) = delete;
    SimTwoWayPeer& operator=(const SimTwoWayPeer&) = delete;

    // Binds the listener (when listenPort is not 0) on address; connections made from here
    // leave from address too. False (ErrorText) when it cannot bind.
    bool Start(const std::string& address, const TwoWayConfig& config);
    // Connects to a program at address:port (its /p port in host mode) and reads frames,
    // as config's connecting side says.
    void ConnectToProgram(const std::string& address, unsigned port);
    // Closes every link and joins every thread.
    void Stop();

    std::string ErrorText() const { return m_errorText; }
    TwoWayLog Log() const;
    // Waits until predicate holds for the log; false after timeoutMs.
    bool WaitUntil(const std::function<bool(const TwoWayLog&)>& predicate, unsigned timeoutMs) const;
    // The mu-law frames the accepting side makes from the configured source: frame n, and
    // the first count.
    static SimBytes SourceFrame(const TwoWayConfig& config, std::size_t n);
    static std::vector<SimBytes> SourceFrames(const TwoWayConfig& config, std::size_t count);

    void SetReporter(std::function<void(const std::string&)> reporter) { m_reporter = std::move(reporter); }

private:
    void AcceptLoop();
    void Serve(SOCKET connection, std::string peerAddress);
    void Fetch(std::string address, unsigned port, unsigned delayMs);
    // Sends the configured frames and fault; false when the link broke.
    bool SendFrames(SOCKET connection, std::size_t index);
    void Track(SOCKET connection);
    void Untrack(SOCKET connection);
    // Waits up to ms or until Stop; false when stopping.
    bool Pause(unsigned ms);
    void Change(const std::function<void(TwoWayLog&)>& change);
    void Report(const std::string& text);

    std::string m_address;
    TwoWayConfig m_config;
    SOCKET m_listenSocket = INVALID_SOCKET;
    bool m_winsockStarted = false;
    std::string m_errorText;
    std::function<void(const std::string&)> m_reporter;

    mutable std::mutex m_mutex;
    mutable std::condition_variable m_changed;
    bool m_stopping = false;
    TwoWayLog m_log;
    std::vector<SOCKET> m_open;  // links to shut down on Stop
    std::vector<std::thread> m_threads;
};
} // namespace RecorderSim
