#pragma once
// SimProbeListener: a recorder's watchdog port (8002 unless told otherwise) on one 127.0.0.x
// address: it accepts each connection, logs the peer's address and closes it at once,
// reading and sending nothing. Stop and Start again switch the port off and on (between a
// client's probe passes), keeping the log.
//
//     RecorderSim::SimProbeListener probes;
//     probes.Start("127.0.0.2");
//     ... a probe pass ...
//     probes.WaitForProbes(1, 10000);

#include <winsock2.h>

#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace RecorderSim {
class SimProbeListener
{
public:
    SimProbeListener() = default;
    ~SimProbeListener();

    SimProbeListener(const SimProbeListener&) = delete;
    SimProbeListener& operator=(const SimProbeListener&) = delete;

    // Listens on address:port; false (with ErrorText) when the port cannot be bound.
    bool Start(const std::string& address, unsigned port = 8002);
    // Closes the listener and joins its thread; later connects are refused.
    void Stop();
    bool IsListening() const { return m_thread.joinable(); }

    std::string ErrorText() const { return m_errorText; }
    // The peer address of every connection accepted so far, in order.
    std::vector<std::string> Probes() const;
    // Waits until at least count connections were accepted; false after timeoutMs.
    bool WaitForProbes(std::size_t count, unsigned timeoutMs) const;

private:
    void Serve();

    SOCKET m_listenSocket = INVALID_SOCKET;
    sockaddr_in m_address = {};
    std::thread m_thread;
    bool m_winsockStarted = false;
    bool m_stopping = false; // under m_mutex
    u_short m_wakerPort = 0; // the stopping waker's own port (network order), under m_mutex
    std::string m_errorText;
    mutable std::mutex m_mutex;
    mutable std::condition_variable m_changed;
    std::vector<std::string> m_probes;
};
} // namespace RecorderSim
