#pragma once
// CSensorEventQueue: the road of a recorder's event from the event server's connection
// thread to the main view. The connection thread puts the event in the queue and posts the
// view one message; the view, on its own thread, takes every queued event and opens what
// they ask for. The events live in the queue, never in a message: StopAll closes the queue,
// which frees what is still queued and refuses what comes later, so a message still in the
// view's queue after the stop finds nothing to open.
//
// Post may run on any thread; TakeAll and Close run on the main thread.

#include "CString.h"

#include <windows.h>

#include <deque>
#include <mutex>
#include <vector>

struct SensorEvent
{
    BOOL bConnect = FALSE;        // a sensor event that names channels
    CString strAddress;           // the recorder's dotted address
    BYTE channels[16] = {};       // non-zero: the channel (1..16) is named
    DWORD dwValue = 0;            // the event's value
};

class CSensorEventQueue
{
public:
    // Events are announced to hWnd with nMessage (wParam 0, lParam 0).
    CSensorEventQueue(HWND hWnd, UINT nMessage) : m_hWnd(hWnd), m_nMessage(nMessage) {}

    CSensorEventQueue(const CSensorEventQueue&) = delete;
    CSensorEventQueue& operator=(const CSensorEventQueue&) = delete;

    // Queues the event and posts the announcement. FALSE (dropped) once the queue is closed.
    BOOL Post(const SensorEvent& event);
    // Every queued event, oldest first; the queue is then empty.
    std::vector<SensorEvent> TakeAll();
    // Frees what is queued and refuses what comes later.
    void Close();
    BOOL IsClosed() const;
    size_t GetQueuedCount() const;

private:
    const HWND m_hWnd;
    const UINT m_nMessage;
    mutable std::mutex m_mutex;
    std::deque<SensorEvent> m_events;
    BOOL m_bClosed = FALSE;
};
