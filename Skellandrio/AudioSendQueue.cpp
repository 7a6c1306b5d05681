/*
 * Hands frames from a pushing thread to a popping one, with one mutex guarding both the deque and
 * the closed flag. Closing is final and discards the waiting frames, so Pop then returns null
 * instead of draining them.
 */
#include "AudioSendQueue.h"

std::size_t AudioSendQueue::FramesFor(unsigned nBacklogMs, unsigned nFrameMs)
{
    // Also keeps a zero frame length from the division: 500 ms at 240 gives 2, 100 ms gives 1.
    if (nFrameMs == 0 || nBacklogMs < nFrameMs)
        return 1;
    return nBacklogMs / nFrameMs;
}

AudioSendQueue::AudioSendQueue(std::size_t nMaxFrames) : m_nMaxFrames(nMaxFrames == 0 ? 1 : nMaxFrames)
{
}

bool AudioSendQueue::Push(Frame frame)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_bClosed)
            return false;
        if (m_frames.size() < m_nMaxFrames)
        {
            m_frames.push_back(std::move(frame));
            m_changed.notify_one();
            return true;
        }
        // With a bound of 8, the push that finds 8 frames waiting ends here.
        m_bClosed = true;
        m_frames.clear();
    }
    m_changed.notify_all();
    return false;
}

AudioSendQueue::Frame AudioSendQueue::Pop()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    // The condition is tested under the lock, so an earlier Push or Close is not missed.
    m_changed.wait(lock, [this] { return m_bClosed || !m_frames.empty(); });
    if (m_bClosed)
        return nullptr;
    Frame frame = std::move(m_frames.front());
    m_frames.pop_front();
    return frame;
}

void AudioSendQueue::Close()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_bClosed = true;
        m_frames.clear();
    }
    m_changed.notify_all();
}

bool AudioSendQueue::IsClosed() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_bClosed;
}

std::size_t AudioSendQueue::Size() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_frames.size();
}
