/*
 * Streams one elementary-stream file to data links while control requests steer it. Configure
 * loads the file and fixes header fields and key; HandleControl then changes only shared flags,
 * the queue of starts and the seek target, and builds the reply. RunDataLink blocks until a start
 * is there, then passes each unit through TakeSeek, WaitForTime and SendUnit. The two sides meet
 * in the members under m_mutex, and m_changed wakes every wait. Configure has to finish before
 * links run, because the plan, video, description and key are read without the lock, and
 * AddWaitingLink must precede RunDataLink, which takes its link off the count itself.
 */
#include "SimStreamer.h"

#include "RecorderSimulator.h"
#include "SimWire.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstring>

namespace RecorderSim
{
namespace
{
const std::uint32_t kOpenLiveCode = 0x20001;
const std::uint32_t kStartCode = 0x20006;
const std::uint32_t kPauseCode = 0x20008;
const std::uint32_t kStreamDataCode = 0x20102;
const std::uint32_t kOpenPlaybackCode = 0x20003;
const std::uint32_t kSeekCode = 0x20007;
const std::uint32_t kVodScanCode = 0x60005;
const std::uint32_t kVodPlayCode = 0x60007;
const double kToneHz = 440.0;
const unsigned kSampleRate = 8000;
} // namespace

bool SimStreamer::Configure(const SimStreamPlan& plan, std::string& error)
{
    m_plan = plan;
    if (!LoadElementaryStream(plan.file, plan.stripSequenceHeaders, m_video, error))
        return false;
    // Starts from a fresh description, so no protection bits or check value of an earlier plan
    // survive; the None case relies on this.
    m_description = SimStreamDescription();
    m_description.width = m_video.width;
    m_description.height = m_video.height;
    m_description.pictureStructure = m_video.hasBFrames ? 2 : 1;
    m_description.audio = plan.audio;
    std::memcpy(m_description.keyField, plan.keyField, 4);
    switch (plan.encryption)
    {
    case SimEncryption::None:
        break;
    case SimEncryption::Key:
        m_description.protection = 0x04;
        std::memcpy(m_key, plan.keyField, 4);
        break;
    // The check value comes from the password, but the key stays the plain key field; only the
    // Password case mixes the two. The header carries the key field in each case, not the derived
    // key.
    case SimEncryption::KeyChecked:
        m_description.protection = 0x04 | 0x80;
        m_description.checkValue = SimCrc32(plan.password);
        std::memcpy(m_key, plan.keyField, 4);
        break;
    case SimEncryption::Password:
        m_description.protection = 0x04 | 0x08 | 0x80;
        m_description.checkValue = SimCrc32(plan.password);
        SimPasswordKey(plan.keyField, plan.password, m_key);
        break;
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    // m_waitingLinks is left alone, as it follows the links themselves. Clearing m_stopping lets a
    // stopped streamer serve again.
    m_starts.clear();
    m_paused = m_parked = m_stopping = m_sent = m_seekPending = false;
    m_seekTarget = 0;
    m_seekUnit = m_seeksDone = 0;
    m_unitsSent = 0;
    m_configured = true;
    return true;
}

SimBytes SimStreamer::HeaderBlock() const
{
    return SimHeaderBlock(m_description);
}

bool SimStreamer::HandleControl(std::uint32_t code, const std::vector<std::uint8_t>& payload,
                                std::vector<std::uint8_t>& reply, std::uint8_t& linkChannel)
{
    if (!m_configured)
        return false;
    // Playback codes go first; start and pause are not among them, so they fall through to the
    // switch below in both modes.
    if (m_plan.playback && HandlePlaybackControl(code, payload, reply, linkChannel))
        return true;
    switch (code)
    {
    case kOpenLiveCode:
        linkChannel = payload.empty() ? 0 : payload[0];
        reply = SimMessage().PutBytes(HeaderBlock()).Finish(kReplyFlag | code, kStatusOk);
        return true;
    case kStartCode:
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Queues the channel for whichever waiting link takes it. Acknowledge wakes the links
        // after this block has released the lock.
        m_starts.push_back(linkChannel);
        m_paused = false;
    }
        break;
    case kPauseCode:
    {
        // An empty payload counts as "run", not as a pause.
        const bool hold = !payload.empty() && payload[0] == 0;
        std::lock_guard<std::mutex> lock(m_mutex);
        m_paused = hold;
    }
        break;
    default:
        return false;
    }
    return Acknowledge(code, reply);
}

// Ends the waits for a start, a pause or a due time. SendUnit does not look at the flag, so a unit
// already being sent is still carried through. The flag stays set until the next Configure.
void SimStreamer::Stop()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stopping = true;
    }
    m_changed.notify_all();
}

bool SimStreamer::IsPaused() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_paused;
}

bool SimStreamer::WaitUntilParked(unsigned timeoutMs) const
{
    std::unique_lock<std::mutex> lock(m_mutex);
    return m_changed.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return m_parked; });
}

bool SimStreamer::WaitUntilSent(unsigned timeoutMs) const
{
    std::unique_lock<std::mutex> lock(m_mutex);
    return m_changed.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return m_sent; });
}

// A unit is due at origin + timeMs / pace: with pace 2, time 1000 ms is due 500 ms after origin.
// m_changed serves every kind of change, so each wake-up goes round the loop and tests stop, pause
// and time anew.
bool SimStreamer::WaitForTime(std::uint32_t timeMs, std::chrono::steady_clock::time_point& origin)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    for (;;)
    {
        if (m_stopping)
            return false;
        // Tested before the pace, so a pause also holds a stream that is sent without pacing.
        if (m_paused)
        {
            const auto pausedAt = std::chrono::steady_clock::now();
            m_parked = true;
            m_changed.notify_all();
            m_changed.wait(lock, [&] { return !m_paused || m_stopping; });
            m_parked = false;
            // Moves origin on by the length of the pause. Otherwise the units that fell due
            // meanwhile would all go out in one burst.
            origin += std::chrono::steady_clock::now() - pausedAt;
            continue;
        }
        if (m_plan.pace <= 0)
            return true;
        const auto due = origin + std::chrono::microseconds(std::int64_t(double(timeMs) * 1000.0 / m_plan.pace));
        if (std::chrono::steady_clock::now() >= due)
            return true;
        m_changed.wait_until(lock, due);
    }
}

// Takes the payload by value, so encryption changes a copy and m_video stays plain for later
// passes and other links. The whole unit is encrypted before it is cut, so the cipher's 8-byte
// blocks count from the start of the unit, not of a record.
bool SimStreamer::SendUnit(SOCKET connection, std::uint8_t channel, std::uint8_t stream, bool key, std::uint32_t timeMs,
                           SimBytes payload)
{
    if (m_plan.encryption != SimEncryption::None)
        SimCipher(m_key).Encrypt(payload.data(), payload.size());
    for (const SimBytes& record : SimDataRecords(stream, key, timeMs, payload, m_plan.maxPayload))
    {
        const std::vector<std::uint8_t> message =
            SimMessage().Put8(channel).PutBytes(record).Finish(kStreamDataCode, kStatusOk);
        if (!SendAll(connection, message))
            return false;
    }
    return true;
}

void SimStreamer::RunDataLink(SOCKET connection)
{
    std::uint8_t channel = 0;
    std::chrono::steady_clock::time_point origin;
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        // Waits until every waiting link's session has asked for its stream (see the header);
        // a client that closes the link meanwhile ends it.
        auto released = [&] { return m_starts.size() >= m_waitingLinks || m_stopping; };
        // With two links waiting and one start, neither goes; the second start releases both. The
        // first then takes one start and leaves the count, so 1 against 1 still releases the
        // other.
        while (!released())
        {
            if (m_changed.wait_for(lock, std::chrono::milliseconds(100), released))
                break;
            fd_set readable;
            FD_ZERO(&readable);
            FD_SET(connection, &readable);
            timeval poll = {0, 0};
            // A zero timeout keeps this poll from blocking while the mutex is held, and MSG_PEEK
            // leaves arrived bytes unread. A result of 0 means closed, a negative one an error.
            if (::select(0, &readable, nullptr, nullptr, &poll) != 0)
            {
                char byte;
                if (::recv(connection, &byte, 1, MSG_PEEK) <= 0)
                {
                    LeaveWaiting();
                    return;
                }
            }
        }
        if (m_stopping)
        {
            LeaveWaiting();
            return;
        }
        --m_waitingLinks;
        // The queue cannot be empty here: this link was itself counted, so the condition asked for
        // at least one start.
        channel = m_starts.front();
        m_starts.pop_front();
        origin = std::chrono::steady_clock::now();
    }
    const std::size_t perPass = m_video.units.size();
    // Sound for one picture: at 25 pictures a second 8000 / 25 = 320 samples.
    const std::size_t samplesPerUnit = std::size_t(kSampleRate / m_video.framesPerSecond);
    const std::size_t total = m_plan.loops == 0 ? SIZE_MAX : perPass * m_plan.loops;
    for (std::size_t unit = 0; unit < total; ++unit)
    {
        unit = TakeSeek(unit, origin);
        // Only the picture index wraps. Time and tone position use the running number, so the tone
        // goes on unbroken into the next pass.
        const std::size_t i = unit % perPass;
        const std::uint32_t timeMs = m_video.TimeOf(unit);
        if (!WaitForTime(timeMs, origin))
            return;
        const SimVideoUnit& video = m_video.units[i];
        if (!SendUnit(connection, channel, kSimVideoStream, video.key, timeMs, video.bytes))
            return;
        if (m_plan.audio &&
            !SendUnit(connection, channel, kSimAudioStream, true, timeMs,
                      SimMuLawTone(unit * samplesPerUnit, samplesPerUnit, kToneHz)))
            return;
        // Counted once picture and sound are both out; atomic, as UnitsSent reads it without the
        // lock.
        ++m_unitsSent;
    }
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_sent = true;
    }
    m_changed.notify_all();
}

void SimStreamer::AddWaitingLink()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    ++m_waitingLinks;
}

void SimStreamer::DropWaitingLink()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    LeaveWaiting();
}

// Waking the others matters: with two links and one start, the departure of one leaves 1 against 1
// and releases the other.
void SimStreamer::LeaveWaiting()
{
    --m_waitingLinks;
    // A start beyond the links still waiting belonged to a session whose link is gone.
    while (m_starts.size() > m_waitingLinks)
        m_starts.pop_front();
    m_changed.notify_all();
}

bool SimStreamer::Acknowledge(std::uint32_t code, std::vector<std::uint8_t>& reply)
{
    m_changed.notify_all();
    reply = SimMessage().Put32(code).Finish(kReplyFlag | code, kStatusOk);
    return true;
}

bool SimStreamer::HandlePlaybackControl(std::uint32_t code, const std::vector<std::uint8_t>& payload,
                                        std::vector<std::uint8_t>& reply, std::uint8_t& linkChannel)
{
    switch (code)
    {
    case kOpenPlaybackCode:
    {
        // u16 name length, the name, u32 date, u32 time, the option byte, then the channel.
        const std::size_t nameLength = payload.size() >= 2 ? (std::size_t(payload[0]) << 8) | payload[1] : 0;
        // The 9 bytes are date, time and option byte. A 5-byte name puts the channel at 2 + 5 + 9
        // = 16; a shorter request gives channel 0.
        const std::size_t channelAt = 2 + nameLength + 9;
        linkChannel = payload.size() > channelAt ? payload[channelAt] : 0;
        // A reply word, then the stream's header block.
        reply = SimMessage().Put32(0).PutBytes(HeaderBlock()).Finish(kReplyFlag | code, kStatusOk);
        return true;
    }
    case kSeekCode:
    {
        // Only notes the target; TakeSeek carries it out on the data link before its next unit. A
        // newer seek replaces one still pending.
        std::lock_guard<std::mutex> lock(m_mutex);
        m_seekTarget = payload.size() >= 4 ? ReadBig32(payload.data()) : 0;
        m_seekPending = true;
        m_paused = false;
        break;
    }
    case kVodPlayCode:
    case kVodScanCode:
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_paused = false;
        break;
    }
    default:
        return false;
    }
    return Acknowledge(code, reply);
}

// Picks the first unit not earlier than the target, then steps back to a key unit, since later
// pictures build on it. With units 40 ms apart and every tenth a key unit, 500 ms finds unit 13
// (520 ms) and ends at unit 10.
std::size_t SimStreamer::TakeSeek(std::size_t unit, std::chrono::steady_clock::time_point& origin)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_seekPending)
        return unit;
    m_seekPending = false;
    const std::size_t perPass = m_video.units.size();
    std::size_t target = 0;
    while (m_video.TimeOf(target) < m_seekTarget)
        ++target;
    // A target past the end becomes the last unit: 100 units in 2 loops give 199. An endless
    // stream needs no limit.
    if (m_plan.loops != 0)
        target = std::min(target, perPass * m_plan.loops - 1);
    while (target > 0 && !m_video.units[target % perPass].key)
        --target;
    // Puts origin back by the target's own paced time, so WaitForTime finds it due at once: 400 ms
    // at pace 2 means 200 ms ago.
    if (m_plan.pace > 0)
        origin = std::chrono::steady_clock::now() -
                 std::chrono::microseconds(std::int64_t(double(m_video.TimeOf(target)) * 1000.0 / m_plan.pace));
    m_seekUnit = target;
    ++m_seeksDone;
    return target;
}

std::size_t SimStreamer::SeekUnit() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_seekUnit;
}

std::size_t SimStreamer::SeeksDone() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_seeksDone;
}
} // namespace RecorderSim
