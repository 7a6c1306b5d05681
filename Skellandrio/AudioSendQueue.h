#pragma once
// AudioSendQueue: the frames waiting to go to one peer of the listener. The capture's thread
// pushes, the peer's send thread pops; a peer that falls further behind than the bound
// (two seconds of sound) is not waited for: the push that would pass the bound fails and
// closes the queue, and the listener drops the peer.
// Standard C++ only: builds natively for sanitizer runs too.
//
//     AudioSendQueue queue(AudioSendQueue::FramesFor(2000, 240));   // 8 frames
//     if (!queue.Push(frame)) DropPeer();        // capture's thread
//     while (AudioSendQueue::Frame f = queue.Pop()) Send(*f);   // send thread

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <vector>

class AudioSendQueue
{
public:
    // One encoded frame, shared by the queues of every peer it goes to.
    using Frame = std::shared_ptr<const std::vector<std::uint8_t>>;

    // How long one captured buffer sounds, and how much sound a peer may fall behind.
    static constexpr unsigned kFrameMs = 240;
    static constexpr unsigned kMaxBacklogMs = 2000;

    // The number of whole frames of nFrameMs each that fit in nBacklogMs (at least 1).
    static std::size_t FramesFor(unsigned nBacklogMs, unsigned nFrameMs);

    explicit AudioSendQueue(std::size_t nMaxFrames = FramesFor(kMaxBacklogMs, kFrameMs));

    AudioSendQueue(const AudioSendQueue&) = delete;
    AudioSendQueue& operator=(const AudioSendQueue&) = delete;

    // Appends the frame. false when the queue is closed, or when nMaxFrames wait already:
    // the queue is then closed and forgets what it held.
    bool Push(Frame frame);
    // The oldest frame, waiting for one; null once the queue is closed.
    Frame Pop();
    // Ends the queue: waiting and later Pops give null, Pushes fail.
    void Close();

    bool IsClosed() const;
    std::size_t Size() const;
    std::size_t MaxFrames() const { return m_nMaxFrames; }

private:
    const std::size_t m_nMaxFrames;
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<Frame> m_frames;
    bool m_bClosed = false;
};
