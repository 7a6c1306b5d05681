#pragma once
// CTimeSyncSender: the view's time synchronisation. When the view is made (on Windows NT
// only) it joins the multicast group, reads "TimeSync" (minutes, default 60) and
// "EnableTimeSync" (default 0) into the options, and with "EnableTimeSync" exactly 1 and a
// period of at least one minute starts timer 103 and sends one datagram at once. Each tick
// of timer 103 sends one more while both values are non-zero. A failed send shows "Can't
// send time sync. message.", never more than one such box at a time.
//
// Main thread only.

#include "TimeSyncMessage.h"

#include <functional>

class IViewApplication;
class IViewTimerHost;
class ITimeSyncSocket;
struct OptionSettings;

class CTimeSyncSender
{
public:
    // The UTC time a datagram carries; the system time unless a test gives its own clock.
    using Clock = std::function<TimeSyncMessage::UtcTime()>;

    CTimeSyncSender(ITimeSyncSocket& socket, IViewTimerHost& timers, OptionSettings& options);

    void SetClock(Clock clock) { m_clock = std::move(clock); }

    // The view's creation (see above). TRUE when the timer was started.
    BOOL OnViewCreate(IViewApplication& app);
    // After the Option sheet: timer 103 stopped, both values read again and the timer
    // started as at the view's creation (with one datagram at once). Without Windows NT the
    // period becomes 60 minutes and time sync stays off. TRUE when the timer was started.
    BOOL Restart(IViewApplication& app);
    // Timer 103: one datagram when both values are set. TRUE when one was sent.
    BOOL OnTimer(IViewApplication& app);
    // Stops the timer and leaves the group; a second call does no harm.
    void Stop();

    static const char kSendFailedText[];   // "Can't send time sync. message."

private:
    BOOL ReadAndStart(IViewApplication& app);
    BOOL Send(IViewApplication& app);
    static TimeSyncMessage::UtcTime SystemUtcTime();

    ITimeSyncSocket& m_socket;
    IViewTimerHost& m_timers;
    OptionSettings& m_options;
    Clock m_clock;
    BOOL m_bJoined = FALSE;
    BOOL m_bBoxShown = FALSE;   // the send-failure box is open
};
