#pragma once
// RecorderSimulator: plays a recorder's side of the log-on, control and data links on one
// 127.0.0.x address. One listener thread per port (7000; 8000/8001; 9000/9001) accepts its
// connections and serves each on a thread of its own as the scenario says, so several
// sessions (a client's panes) talk to one address at once; every request read is logged.
//
//     RecorderSim::RecorderSimulator recorder;
//     recorder.Start("127.0.0.21", *RecorderSim::FindScenario("accept"));
//     ... drive a client ...
//     recorder.WaitForRequests(3, 5000);
//     recorder.Stop();

#include "SimCopyServer.h"
#include "SimScenario.h"
#include "SimStreamer.h"

#include <winsock2.h>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace RecorderSim
{
enum class SimLink
{
    Logon,
    Control,
    Data
};

// One request as the recorder read it.
struct SimRequest
{
    SimLink link;
    unsigned port;
    std::uint32_t code;
    std::uint32_t status;
    std::uint32_t length;
    std::vector<std::uint8_t> payload;
};

class RecorderSimulator
{
public:
    RecorderSimulator();
    ~RecorderSimulator();

    RecorderSimulator(const RecorderSimulator&) = delete;
    RecorderSimulator& operator=(const RecorderSimulator&) = delete;

    // Binds every listener on address and starts serving; false (with ErrorText) when a
    // port cannot be bound.
    bool Start(const std::string& address, const SimScenario& scenario);
    // Closes the listeners and every open connection and joins the threads.
    void Stop();

    std::string ErrorText() const { return m_errorText; }
    std::vector<SimRequest> Requests() const;
    // Waits until at least count requests were logged; false after timeoutMs.
    bool WaitForRequests(std::size_t count, unsigned timeoutMs) const;
    // Waits until the connection count on the link reached count and every such
    // connection was closed again by the client (or by Stop); false after timeoutMs.
    bool WaitForClosedConnections(SimLink link, int count, unsigned timeoutMs) const;

    // Data-open requests whose argument was not the recorder word of the scenario's
    // recorder profile (only checked when the profile is enabled); each is reported.
    int DataOpenMismatches() const;

    // The live stream of a DataPlan::LiveStream scenario.
    SimStreamer& Streamer() { return m_streamer; }
    // The remote copy of a DataPlan::RemoteCopy scenario.
    SimCopyServer& Copier() { return m_copier; }

    // Where the simulator reports what it does (the console program prints it).
    void SetReporter(std::function<void(const std::string&)> reporter) { m_reporter = std::move(reporter); }

private:
    struct Listener
    {
        SimLink link;
        unsigned port;
        sockaddr_in address = {};
        SOCKET listenSocket = INVALID_SOCKET;
        std::thread thread;
        // The connections being served (under m_connectionLock), each on a detached thread of
        // its own: a long run of connections holds no ended threads.
        std::vector<SOCKET> connections;
    };

    // The connection threads still running, in storage they share with the simulator, so
    // that the last of them can say it is done while Stop frees the simulator.
    struct ConnectionThreads
    {
        std::mutex lock;
        std::condition_variable ended;
        int nRunning = 0;
    };

    void Serve(Listener& listener);
    void ServeConnection(Listener& listener, SOCKET connection);
    void ServeLogon(Listener& listener, SOCKET connection);
    void ServeControl(Listener& listener, SOCKET connection);
    void ServeData(Listener& listener, SOCKET connection);
    // Reads one request and logs it; false when the client closed the link or it broke.
    bool ReadRequest(Listener& listener, SOCKET connection, SimRequest& request);
    // Reads until the client closes the link (or Stop closes it).
    void DrainUntilClosed(SOCKET connection);
    void Report(const std::string& text);
    void NoteClosed(SimLink link);

    SimScenario m_scenario;
    SimStreamer m_streamer;
    SimCopyServer m_copier;
    std::vector<Listener*> m_listeners;
    std::atomic<bool> m_stopping{false};
    bool m_winsockStarted = false;
    std::string m_errorText;
    std::function<void(const std::string&)> m_reporter;

    std::mutex m_connectionLock;
    std::shared_ptr<ConnectionThreads> m_connectionThreads = std::make_shared<ConnectionThreads>();
    mutable std::mutex m_mutex;
    mutable std::condition_variable m_changed;
    std::vector<SimRequest> m_requests;
    int m_closed[3] = {0, 0, 0};
    int m_dataOpenMismatches = 0;
};

// Sends all bytes, in pieces of pieceBytes with a pause between them when it is not 0;
// false when the link broke.
bool SendAll(SOCKET connection, const std::vector<std::uint8_t>& bytes, std::size_t pieceBytes = 0);
// Receives exactly count bytes, at most pieceBytes a call when it is not 0; false when
// the link closed or broke first.
bool ReceiveAll(SOCKET connection, std::uint8_t* buffer, std::size_t count, std::size_t pieceBytes = 0);
} // namespace RecorderSim
