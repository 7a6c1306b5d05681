// The sensor-event road from connection threads to the view: real threads post, the main
// thread takes; a stop frees what is queued and refuses what comes later.

#include "CSensorEventQueue.h"
#include "ViewCommandIds.h"

#include <gtest/gtest.h>

#include <set>
#include <thread>
#include <vector>

namespace
{
// A message-only window: never shown, yet it has a message queue that posts can reach. Declare it
// before the queue that uses its handle, so that it's destroyed after it.
struct QueueWindow
{
    QueueWindow() : hWnd(::CreateWindowExA(0, "STATIC", "", 0, 0, 0, 0, 0, HWND_MESSAGE, NULL, NULL, NULL)) {}
    ~QueueWindow() { ::DestroyWindow(hWnd); }
    HWND hWnd;
};

// Must run on the thread that made the window, because PeekMessage sees that thread's messages
// alone. It removes what it counts, so a second call counts only newer ones.
int CountAnnouncements(HWND hWnd)
{
    int n = 0;
    MSG msg;
    while (::PeekMessageA(&msg, hWnd, WM_SENSOR_EVENT, WM_SENSOR_EVENT, PM_REMOVE))
        ++n;
    return n;
}

// The value also picks the channel, so a reader can check that the fields stayed together: value
// 37 sets channel 5.
SensorEvent MakeEvent(DWORD dwValue)
{
    SensorEvent event;
    event.bConnect = TRUE;
    event.strAddress = "127.0.0.2";
    event.channels[dwValue % 16] = 1;
    event.dwValue = dwValue;
    return event;
}

// The threads post disjoint ranges, 0 to 49, 50 to 99 and so on, so a lost or doubled event shows
// in the number of distinct values.
TEST(SensorEventQueue, EventsFromManyThreadsAllArriveOnce)
{
    QueueWindow window;
    ASSERT_NE(static_cast<HWND>(NULL), window.hWnd);
    CSensorEventQueue queue(window.hWnd, WM_SENSOR_EVENT);
    const int kThreads = 4;
    const int kEach = 50;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&queue, t] {
            for (int i = 0; i < kEach; ++i)
                EXPECT_TRUE(queue.Post(MakeEvent(static_cast<DWORD>(t * kEach + i))));
        });
    for (std::thread& thread : threads)
        thread.join();

    // Taken after the joins, so no post can still be under way and the count is exact.
    const std::vector<SensorEvent> events = queue.TakeAll();
    ASSERT_EQ(static_cast<size_t>(kThreads * kEach), events.size());
    std::set<DWORD> values;
    for (const SensorEvent& event : events)
    {
        values.insert(event.dwValue);
        EXPECT_STREQ("127.0.0.2", event.strAddress);
        EXPECT_EQ(1, event.channels[event.dwValue % 16]);
    }
    EXPECT_EQ(static_cast<size_t>(kThreads * kEach), values.size());
    // One announcement per event, still waiting although TakeAll has emptied the queue: taking
    // events doesn't remove messages.
    EXPECT_EQ(kThreads * kEach, CountAnnouncements(window.hWnd));
    EXPECT_TRUE(queue.TakeAll().empty());
}

// Closing empties the queue but can't recall messages already posted, so the window's handler must
// cope with an announcement that has no event behind it.
TEST(SensorEventQueue, StopFreesWhatIsQueuedAndRefusesLaterEvents)
{
    QueueWindow window;
    CSensorEventQueue queue(window.hWnd, WM_SENSOR_EVENT);
    ASSERT_TRUE(queue.Post(MakeEvent(1)));
    ASSERT_TRUE(queue.Post(MakeEvent(2)));
    EXPECT_EQ(2u, queue.GetQueuedCount());

    queue.Close();
    EXPECT_TRUE(queue.IsClosed());
    EXPECT_EQ(0u, queue.GetQueuedCount());
    // The announcements still in the window's queue find nothing to open.
    EXPECT_EQ(2, CountAnnouncements(window.hWnd));
    EXPECT_TRUE(queue.TakeAll().empty());

    // Posted from another thread, as a connection would do after the stop. The refusal must also
    // send no announcement.
    std::thread late([&queue] { EXPECT_FALSE(queue.Post(MakeEvent(3))); });
    late.join();
    EXPECT_EQ(0u, queue.GetQueuedCount());
    EXPECT_EQ(0, CountAnnouncements(window.hWnd));
}
}
