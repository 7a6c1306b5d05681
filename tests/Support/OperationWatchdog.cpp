/*
 * One worker thread sleeps on a condition variable and holds a single armed deadline against the
 * steady clock. Arming, disarming and destruction change the shared state under the mutex, then
 * wake the worker to look at it again. The callback runs on the worker, so the destructor's join
 * also waits for a callback in progress.
 */
#include "OperationWatchdog.h"

#include <utility>

OperationWatchdog::OperationWatchdog(Expiry onExpiry)
    : m_onExpiry(std::move(onExpiry))
{
    m_thread = std::thread([this] { Watch(); });
}

OperationWatchdog::~OperationWatchdog()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_bEnding = true;
    }
    m_changed.notify_all();
    m_thread.join();
}

void OperationWatchdog::Arm(const std::string& operation, unsigned boundMs)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_bArmed = true;
        m_operation = operation;
        m_boundMs = boundMs;
        m_deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(boundMs);
    }
    m_changed.notify_all();
}

void OperationWatchdog::Disarm()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_bArmed = false;
    }
    m_changed.notify_all();
}

void OperationWatchdog::Watch()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    while (!m_bEnding)
    {
        if (!m_bArmed)
        {
            m_changed.wait(lock);
            continue;
        }
        const auto deadline = m_deadline;
        // Only a timeout with the same deadline still armed counts as an expiry; a new Arm during
        // the wait moves m_deadline and starts a fresh wait.
        if (m_changed.wait_until(lock, deadline) != std::cv_status::timeout || !m_bArmed || m_bEnding ||
            m_deadline != deadline)
            continue;
        // Expired: reported once, without the lock, so that the expiry may take its time.
        m_bArmed = false;
        const std::string operation = m_operation;
        const unsigned boundMs = m_boundMs;
        lock.unlock();
        m_onExpiry(operation, boundMs);
        lock.lock();
    }
}
