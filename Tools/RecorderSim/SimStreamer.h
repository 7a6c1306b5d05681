#pragma once
// SimStreamer: the live stream of the simulated recorder. The control link's open-live
// request (0x20001) is answered with the stream's header block (reply 0xA0020001); after
// the start request (0x20006) the data link carries one message 0x20102 per stream record
// (a byte, the channel, and the record), paced in real time: a video unit per picture of the
// elementary-stream file and, with audio, a mu-law unit of the same time. The pause request
// (0x20008) holds the stream with its byte 0 and lets it run again with any other value.
//
// Several sessions may stream at once, each on its own control and data link. A data link
// carries nothing that says whose it is, so a start request cannot release its own
// session's link: waiting data links stream only once there are as many start requests as
// links waiting, each then the camera that one start's control link opened (two sessions
// that start at the same moment may swap cameras). So no link streams before its session
// asked for the stream, as a recorder's would not: a client that had not yet read the
// stream's header would take the first records for a stream it does not know. A pause
// holds every stream.
//
// With the plan's playback switch the stream is a recording played back (see
// SimStreamPlan::playback): opened with 0x20003 and moved by seeks; play and scan
// requests are answered and release a pause.

#include "SimElementaryStream.h"
#include "SimStreamPlan.h"
#include "SimStreamRecords.h"

#include <winsock2.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <vector>

namespace RecorderSim
{
class SimStreamer
{
public:
    SimStreamer() = default;
    SimStreamer(const SimStreamer&) = delete;
    SimStreamer& operator=(const SimStreamer&) = delete;

    // Loads the plan's file; false with error when it cannot.
    bool Configure(const SimStreamPlan& plan, std::string& error);
    bool IsConfigured() const { return m_configured; }

    // A control request: true when it is one of the stream's, with the reply to send.
    // linkChannel is the control link's own: an open-live request sets it, a start hands it
    // to the data link it releases.
    bool HandleControl(std::uint32_t code, const std::vector<std::uint8_t>& payload, std::vector<std::uint8_t>& reply,
                       std::uint8_t& linkChannel);
    // A data link counts as waiting from before its open is answered (its session may ask
    // for the stream as soon as it has the answer); DropWaitingLink when it ends before
    // RunDataLink.
    void AddWaitingLink();
    void DropWaitingLink();
    // Runs the data link once its open was answered: waits for the start request, then
    // sends the stream. Returns when it was sent, the link broke or Stop was called.
    void RunDataLink(SOCKET connection);
    // Wakes and ends RunDataLink.
    void Stop();

    // What the stream consists of (units per pass, times) and how far it got.
    const SimVideoStream& Video() const { return m_video; }
    SimBytes HeaderBlock() const;
    std::size_t UnitsSent() const { return m_unitsSent; }
    bool IsPaused() const;
    // Waits until the data link is held in a pause (nothing is being sent); false after
    // timeoutMs.
    bool WaitUntilParked(unsigned timeoutMs) const;
    // Waits until the whole stream was sent; false after timeoutMs.
    bool WaitUntilSent(unsigned timeoutMs) const;
    // The unit a seek moved the stream to last (0 before any), and the number of seeks
    // carried out.
    std::size_t SeekUnit() const;
    std::size_t SeeksDone() const;

private:
    // A waiting data link gives up (its client closed it, or the streamer stops): it no
    // longer counts, nor does a start beyond the links still waiting. Under m_mutex.
    void LeaveWaiting();
    // Wakes the data links and answers a stream request with its code echoed; true.
    bool Acknowledge(std::uint32_t code, std::vector<std::uint8_t>& reply);
    // The playback requests of HandleControl (plan.playback only).
    bool HandlePlaybackControl(std::uint32_t code, const std::vector<std::uint8_t>& payload,
                               std::vector<std::uint8_t>& reply, std::uint8_t& linkChannel);
    // The unit to send next: unit, or the one a pending seek asks for (origin then moves
    // so that its time is due now).
    std::size_t TakeSeek(std::size_t unit, std::chrono::steady_clock::time_point& origin);
    // Sends one unit as its records of camera channel; false when the link broke.
    bool SendUnit(SOCKET connection, std::uint8_t channel, std::uint8_t stream, bool key, std::uint32_t timeMs,
                  SimBytes payload);
    // Waits while paused and until the unit's time (from origin, which a pause moves on) has
    // come; false when stopping.
    bool WaitForTime(std::uint32_t timeMs, std::chrono::steady_clock::time_point& origin);

    SimStreamPlan m_plan;
    SimVideoStream m_video;
    SimStreamDescription m_description;
    std::uint8_t m_key[4] = {};
    bool m_configured = false;

    mutable std::mutex m_mutex;
    mutable std::condition_variable m_changed;
    // The channels of start requests that no data link has taken yet, oldest first, and the
    // data links waiting for one.
    std::deque<std::uint8_t> m_starts;
    std::size_t m_waitingLinks = 0;
    bool m_paused = false;
    bool m_parked = false;
    bool m_stopping = false;
    bool m_sent = false;
    bool m_seekPending = false;
    std::uint32_t m_seekTarget = 0;  // ms
    std::size_t m_seekUnit = 0;
    std::size_t m_seeksDone = 0;
    std::atomic<std::size_t> m_unitsSent{0};
};
} // namespace RecorderSim
