// The watchdog reports an operation that outlives its bound once, by name, and never one that
// was done in time or whose watchdog went away first.
#include "OperationWatchdog.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

namespace {
class ExpiryLog
{
public:
    void Record(const std::string& operation, unsigned boundMs)
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_reports.push_back(operation + "/" + std::to_string(boundMs));
        }
        m_reported.notify_all();
    }
    bool WaitForReports(std::size_t nCount)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        return m_reported.wait_for(lock, std::chrono::seconds(20), [&] { return m_reports.size() >= nCount; });
    }
    std::vector<std::string> Reports()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_reports;
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_reported;
    std::vector<std::string> m_reports;
};

TEST(OperationWatchdogTest, AnOperationPastItsBoundIsReportedOnceByName)
{
    ExpiryLog log;
    {
        OperationWatchdog watchdog(
            [&](const std::string& operation, unsigned boundMs) { log.Record(operation, boundMs); });
        watchdog.Arm("done in time", 600000);
        watchdog.Disarm();
        watchdog.Arm("stuck", 1);
        ASSERT_TRUE(log.WaitForReports(1));
        // A later operation is watched again; the stuck one is not reported twice.
        watchdog.Arm("stuck again", 1);
        ASSERT_TRUE(log.WaitForReports(2));
        watchdog.Arm("still running when the watchdog goes", 600000);
    }
    EXPECT_EQ((std::vector<std::string>{"stuck/1", "stuck again/1"}), log.Reports());
}
} // namespace
