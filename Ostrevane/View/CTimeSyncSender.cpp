/*
 * Multicasts the current UTC time at a set period. View creation and a restart both end in
 * ReadAndStart, which loads the settings, starts the timer and sends at once; later ticks reach
 * the same Send through OnTimer. The options object is shared, so a tick obeys the values it holds
 * at that moment.
 */
#include "CTimeSyncSender.h"

#include "AfxGlobals.h"
#include "ITimeSyncSocket.h"
#include "IViewApplication.h"
#include "IViewTimerHost.h"
#include "OptionSettings.h"
#include "ViewMessages.h"

#include <ctime>

const char CTimeSyncSender::kSendFailedText[] = "Can't send time sync. message.";

CTimeSyncSender::CTimeSyncSender(ITimeSyncSocket& socket, IViewTimerHost& timers, OptionSettings& options)
    : m_socket(socket), m_timers(timers), m_options(options), m_clock(&CTimeSyncSender::SystemUtcTime)
{
}

BOOL CTimeSyncSender::OnViewCreate(IViewApplication& app)
{
    if (!app.IsWinNT())
        return FALSE;
    // Joined before the settings are read, even when sending is switched off, because Restart can
    // turn sending on later and does not join.
    m_bJoined = m_socket.JoinGroup(TimeSyncMessage::kGroupAddress, TimeSyncMessage::kPort,
                                   TimeSyncMessage::kTimeToLive, FALSE);
    return ReadAndStart(app);
}

BOOL CTimeSyncSender::Restart(IViewApplication& app)
{
    if (!app.IsWinNT())
    {
        m_options.nTimeSyncMinutes = 60;
        m_options.nEnableTimeSync = 0;
        return FALSE;
    }
    // The old timer has to go first: ReadAndStart may return without starting one, and the old
    // period would otherwise keep ticking.
    m_timers.StopTimer(VIEW_TIMER_TIME_SYNC);
    return ReadAndStart(app);
}

BOOL CTimeSyncSender::ReadAndStart(IViewApplication& app)
{
    m_options.nTimeSyncMinutes = static_cast<int>(app.GetProfileInt(OptionSettings::kSection, "TimeSync", 60));
    m_options.nEnableTimeSync = static_cast<int>(app.GetProfileInt(OptionSettings::kSection, "EnableTimeSync", 0));
    if (m_options.nEnableTimeSync != 1)
        return FALSE;
    const UINT nPeriod = TimeSyncMessage::PeriodMs(m_options.nTimeSyncMinutes);
    if (nPeriod == 0)
        return FALSE;
    m_timers.StartTimer(VIEW_TIMER_TIME_SYNC, nPeriod);
    Send(app);
    return TRUE;
}

BOOL CTimeSyncSender::OnTimer(IViewApplication& app)
{
    if (m_options.nTimeSyncMinutes == 0 || m_options.nEnableTimeSync == 0)
        return FALSE;
    return Send(app);
}

void CTimeSyncSender::Stop()
{
    m_timers.StopTimer(VIEW_TIMER_TIME_SYNC);
    if (m_bJoined)
    {
        // Clearing the flag afterwards makes a repeated Stop skip LeaveGroup.
        m_socket.LeaveGroup();
        m_bJoined = FALSE;
    }
}

BOOL CTimeSyncSender::Send(IViewApplication& app)
{
    _tzset();
    const auto datagram = TimeSyncMessage::Build(m_clock());
    if (m_socket.SendToGroup(datagram.data(), TimeSyncMessage::kDatagramSize))
        return TRUE;
    // A send that fails while the box is open still returns FALSE, just without a message.
    if (!m_bBoxShown)
    {
        // The box runs a message loop, in which the timer may fire again: no second box.
        m_bBoxShown = TRUE;
        AfxMessageBoxOwned(NULL, kSendFailedText, app.GetTitle(), MB_OK | MB_ICONSTOP);
        m_bBoxShown = FALSE;
    }
    return FALSE;
}

TimeSyncMessage::UtcTime CTimeSyncSender::SystemUtcTime()
{
    // GetSystemTime already gives UTC, so no time zone conversion is needed here.
    SYSTEMTIME now;
    ::GetSystemTime(&now);
    return TimeSyncMessage::UtcTime{now.wYear, now.wMonth, now.wDay, now.wHour, now.wMinute, now.wSecond};
}
