#pragma once
// What the two-way audio tests share: a message-only owner window that records what the
// workers post, a recording player and frame sink, pumping waits, and the process set-up
// (WinSock, the audio codec stand-in registered).

#include "CAudioListener.h"
#include "CodecRegistration.h"
#include "IAudioFramePlayer.h"
#include "IAudioFrameSink.h"
#include "SimTwoWayPeer.h"
#include "SkellandrioMessages.h"
#include "WinSockSupport.h"

#include <gtest/gtest.h>

#include <winsock2.h>
#include <ws2tcpip.h>
#include <windows.h>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace TwoWayTest
{
using Bytes = std::vector<BYTE>;
// Generous bounds: CI may be a loaded two-core machine.
const DWORD kBoundMs = 20000;

struct Posted
{
    UINT nMessage;
    WPARAM wParam;
};

// A message-only window that records 8090-8092 in the order they arrive.
class OwnerWindow
{
public:
    OwnerWindow()
    {
        WNDCLASSA windowClass = {};
        windowClass.lpfnWndProc = &OwnerWindow::Proc;
        windowClass.hInstance = ::GetModuleHandleA(NULL);
        windowClass.lpszClassName = kClassName;
        ::RegisterClassA(&windowClass);
        m_hWnd = ::CreateWindowExA(0, kClassName, "", 0, 0, 0, 0, 0, HWND_MESSAGE, NULL, ::GetModuleHandleA(NULL), NULL);
        ::SetWindowLongPtrA(m_hWnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    }
    ~OwnerWindow() { ::DestroyWindow(m_hWnd); }
    OwnerWindow(const OwnerWindow&) = delete;
    OwnerWindow& operator=(const OwnerWindow&) = delete;

    HWND Handle() const { return m_hWnd; }
    const std::vector<Posted>& Messages() const { return m_messages; }
    std::size_t Count(UINT nMessage) const
    {
        std::size_t n = 0;
        for (const Posted& posted : m_messages)
            n += posted.nMessage == nMessage ? 1 : 0;
        return n;
    }

private:
    static constexpr const char* kClassName = "SkellandrioTestOwner";
    static LRESULT CALLBACK Proc(HWND hWnd, UINT nMessage, WPARAM wParam, LPARAM lParam)
    {
        if (nMessage >= WM_AUDIO_RECEIVER_CONNECTED && nMessage <= WM_AUDIO_RECEIVER_CLOSED)
        {
            auto* pThis = reinterpret_cast<OwnerWindow*>(::GetWindowLongPtrA(hWnd, GWLP_USERDATA));
            pThis->m_messages.push_back({nMessage, wParam});
            return 0;
        }
        return ::DefWindowProcA(hWnd, nMessage, wParam, lParam);
    }

    HWND m_hWnd;
    std::vector<Posted> m_messages;
};

// Dispatches whatever is queued for the thread now.
inline void Drain()
{
    MSG msg;
    while (::PeekMessageA(&msg, NULL, 0, 0, PM_REMOVE))
    {
        ::TranslateMessage(&msg);
        ::DispatchMessageA(&msg);
    }
}

// Dispatches the thread's messages until done() holds; false after dwBoundMs. Wakes on every
// message and at least every 20 ms to look at state other threads change.
inline bool PumpUntil(const std::function<bool()>& done, DWORD dwBoundMs = kBoundMs)
{
    const DWORD dwStart = ::GetTickCount();
    for (;;)
    {
        Drain();
        if (done())
            return true;
        if (::GetTickCount() - dwStart >= dwBoundMs)
            return false;
        ::MsgWaitForMultipleObjects(0, NULL, FALSE, 20, QS_ALLINPUT);
    }
}

// A player that records what it is given.
class RecordingPlayer : public IAudioFramePlayer
{
public:
    struct State
    {
        std::mutex mutex;
        std::vector<Bytes> frames;
        std::atomic<int> starts{0};
        std::atomic<int> holds{0};
        std::atomic<bool> destroyed{false};
        std::vector<Bytes> Frames()
        {
            std::lock_guard<std::mutex> lock(mutex);
            return frames;
        }
    };
    explicit RecordingPlayer(State& state) : m_state(state) {}
    ~RecordingPlayer() override { m_state.destroyed = true; }
    void Start() override { ++m_state.starts; }
    void Hold() override { ++m_state.holds; }
    void PlayFrame(const BYTE* pData, DWORD dwLength) override
    {
        std::lock_guard<std::mutex> lock(m_state.mutex);
        m_state.frames.emplace_back(pData, pData + dwLength);
    }

private:
    State& m_state;
};

// A frame sink that records what the capture hands it.
class RecordingSink : public IAudioFrameSink
{
public:
    int QueueFrame(const BYTE* pData, int nLength) override
    {
        frames.emplace_back(pData, pData + nLength);
        return 1;
    }
    std::vector<Bytes> frames;
};

// A dotted address as the listener posts it (host order).
inline DWORD HostOrder(const char* pszAddress)
{
    IN_ADDR address = {};
    ::inet_pton(AF_INET, pszAddress, &address);
    return ntohl(address.s_addr);
}

// Frames of the given lengths with bytes that tell them apart.
inline std::vector<RecorderSim::SimBytes> PatternFrames(const std::vector<std::size_t>& lengths)
{
    std::vector<RecorderSim::SimBytes> frames;
    for (std::size_t n = 0; n < lengths.size(); ++n)
    {
        RecorderSim::SimBytes frame(lengths[n]);
        for (std::size_t i = 0; i < frame.size(); ++i)
            frame[i] = std::uint8_t((i * 7 + n * 31 + (i >> 8)) & 0xFF);
        frames.push_back(frame);
    }
    return frames;
}

// The port the tests' listeners listen on.
const int kProgramPort = 7021;

// A simulated program on its own address that connects to the listener and reads frames.
struct Fetcher
{
    Fetcher(const char* pszOwnAddress, const char* pszListener, RecorderSim::TwoWayFault fault = RecorderSim::TwoWayFault::None,
            int nReceiveBuffer = 0)
    {
        RecorderSim::TwoWayConfig config;
        config.listenPort = 0;
        config.connectBack = false;
        config.connectFault = fault;
        config.receiveBufferBytes = nReceiveBuffer;
        started = peer.Start(pszOwnAddress, config);
        peer.ConnectToProgram(pszListener, kProgramPort);
    }
    std::vector<RecorderSim::SimBytes> Frames() const
    {
        const RecorderSim::TwoWayLog log = peer.Log();
        return log.fetched.empty() ? std::vector<RecorderSim::SimBytes>{} : log.fetched[0].frames;
    }
    bool WaitForFrames(std::size_t count) const
    {
        return peer.WaitUntil(
            [&](const RecorderSim::TwoWayLog& log) { return !log.fetched.empty() && log.fetched[0].frames.size() >= count; },
            kBoundMs);
    }
    bool WaitForEnd() const
    {
        return peer.WaitUntil([](const RecorderSim::TwoWayLog& log) { return !log.fetched.empty() && log.fetched[0].ended; },
                              kBoundMs);
    }
    RecorderSim::SimTwoWayPeer peer;
    bool started = false;
};

// A listener on one address with one simulated program fetching from it.
struct FetchedListener
{
    FetchedListener(const char* pszListener, const char* pszFetcher) : listener(NULL, kProgramPort)
    {
        listener.SetBindAddress(pszListener);
        listening = listener.Start();
        fetcher = std::make_unique<Fetcher>(pszFetcher, pszListener);
    }
    // Listening, with the fetcher registered as a peer and its hello read.
    bool Ready() const { return listening && fetcher->started && listener.WaitForGreetedPeerCount(1, kBoundMs); }

    CAudioListener listener;
    bool listening = false;
    std::unique_ptr<Fetcher> fetcher;
};

// The process: WinSock up and the codec stand-in registered for every test.
class Environment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        ASSERT_TRUE(InitWinSock());
        ASSERT_TRUE(CodecRegistration::Register());
    }
    void TearDown() override
    {
        CodecRegistration::Unregister();
        CleanupWinSock();
    }
};
} // namespace TwoWayTest
