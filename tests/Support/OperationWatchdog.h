#pragma once
// Watches a test's operations from a thread of its own: the test arms it with the name of
// the operation it starts and a bound, and disarms it when the operation is done. An
// operation still running at its bound means the thread that runs it is stuck (a
// deadlock, an endless wait): the watchdog then calls its expiry once with the name and
// the bound, on its own thread, since the stuck thread can report nothing. What the expiry
// does (dump the threads, end the process) is the test's choice.

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

class OperationWatchdog
{
public:
    using Expiry = std::function<void(const std::string& operation, unsigned boundMs)>;

    explicit OperationWatchdog(Expiry onExpiry);
    ~OperationWatchdog();

    OperationWatchdog(const OperationWatchdog&) = delete;
    OperationWatchdog& operator=(const OperationWatchdog&) = delete;

    // From now on operation must be done within boundMs (it replaces the one armed before).
    void Arm(const std::string& operation, unsigned boundMs);
    void Disarm();

    // Arms for the life of the object.
    class Scope
    {
    public:
        Scope(OperationWatchdog& watchdog, const std::string& operation, unsigned boundMs)
            : m_watchdog(watchdog)
        {
            m_watchdog.Arm(operation, boundMs);
        }
        ~Scope() { m_watchdog.Disarm(); }
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        OperationWatchdog& m_watchdog;
    };

private:
    void Watch();

    Expiry m_onExpiry;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_bArmed = false;
    bool m_bEnding = false;
    std::string m_operation;
    unsigned m_boundMs = 0;
    std::chrono::steady_clock::time_point m_deadline;
    std::thread m_thread;
};
