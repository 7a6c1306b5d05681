// The listener against the simulator's two-way peer connecting to it (a program's role):
// who gets which frames, how failing peers are dropped without hurting the others, and
// that ending peers leaves nothing behind.

#include "CAudioListener.h"

#include "AudioWire.h"
#include "CAudioReceiver.h"
#include "TwoWayTestSupport.h"

#include <tlhelp32.h>

#include <memory>

using namespace TwoWayTest;
using RecorderSim::SimBytes;
using RecorderSim::SimTwoWayPeer;
using RecorderSim::TwoWayConfig;
using RecorderSim::TwoWayFault;
using RecorderSim::TwoWayLog;

namespace
{
const int kListenPort = kProgramPort;

class CAudioListenerTest : public ::testing::Test
{
protected:
    std::unique_ptr<CAudioListener> Listen(const char* pszAddress)
    {
        auto listener = std::make_unique<CAudioListener>(m_owner.Handle(), kListenPort);
        listener->SetBindAddress(pszAddress);
        EXPECT_TRUE(listener->Start());
        return listener;
    }
    // Waits for the peers' acceptance notices and returns their addresses.
    std::vector<WPARAM> WaitForAccepted(std::size_t count)
    {
        EXPECT_TRUE(PumpUntil([&] { return m_owner.Count(WM_AUDIO_PEER_ACCEPTED) >= count; }));
        std::vector<WPARAM> addresses;
        for (const Posted& posted : m_owner.Messages())
        {
            if (posted.nMessage == WM_AUDIO_PEER_ACCEPTED)
                addresses.push_back(posted.wParam);
        }
        return addresses;
    }
    static void Send(CAudioListener& listener, const std::vector<SimBytes>& frames)
    {
        for (const SimBytes& frame : frames)
            ASSERT_EQ(listener.QueueFrame(frame.data(), int(frame.size())), 1);
    }

    OwnerWindow m_owner;
};

TEST_F(CAudioListenerTest, FramesBeforeAnyPeerAreNotQueued)
{
    auto listener = Listen("127.0.0.51");
    const SimBytes frame(1920, 0x33);
    EXPECT_EQ(listener->QueueFrame(frame.data(), int(frame.size())), 0);
    EXPECT_EQ(listener->GetQueuedFrameCount(), 0u);
    EXPECT_EQ(listener->GetPeerCount(), 0);

    // The first frame after a peer came is the first one it gets.
    Fetcher fetcher("127.0.0.52", "127.0.0.51");
    ASSERT_TRUE(fetcher.started);
    WaitForAccepted(1);
    const std::vector<SimBytes> frames = PatternFrames({10});
    Send(*listener, frames);
    ASSERT_TRUE(fetcher.WaitForFrames(1));
    EXPECT_EQ(fetcher.Frames(), frames);
    EXPECT_EQ(listener->GetQueuedFrameCount(), 0u);
}

TEST_F(CAudioListenerTest, EveryPeerGetsEveryFrameByteForByte)
{
    auto listener = Listen("127.0.0.53");
    Fetcher first("127.0.0.54", "127.0.0.53");
    ASSERT_EQ(WaitForAccepted(1), std::vector<WPARAM>{HostOrder("127.0.0.54")});
    Fetcher second("127.0.0.55", "127.0.0.53");
    ASSERT_EQ(WaitForAccepted(2), (std::vector<WPARAM>{HostOrder("127.0.0.54"), HostOrder("127.0.0.55")}));
    EXPECT_EQ(listener->GetPeerCount(), 2);

    const std::vector<SimBytes> frames = PatternFrames({1920, 1, 12200, 1920, 300});
    Send(*listener, frames);
    ASSERT_TRUE(first.WaitForFrames(frames.size()));
    ASSERT_TRUE(second.WaitForFrames(frames.size()));
    EXPECT_EQ(first.Frames(), frames);
    EXPECT_EQ(second.Frames(), frames);
}

struct DroppedCase
{
    const char* pszName;
    TwoWayFault fault;
    int nReceiveBuffer;
    std::size_t nFrameBytes;
};

class ListenerDropTest : public CAudioListenerTest, public ::testing::WithParamInterface<DroppedCase>
{
};

TEST_P(ListenerDropTest, AFailingPeerIsDroppedAndTheOthersKeepReceiving)
{
    const DroppedCase& c = GetParam();
    auto listener = Listen("127.0.0.56");
    Fetcher good("127.0.0.57", "127.0.0.56");
    WaitForAccepted(1);
    Fetcher bad("127.0.0.58", "127.0.0.56", c.fault, c.nReceiveBuffer);
    WaitForAccepted(2);

    // Frames go on while the bad peer fails; a peer that stopped reading holds the sender
    // up for its send time-out at most, then it is dropped.
    std::vector<SimBytes> sent;
    for (int n = 0; n < 3000 && !listener->WaitForPeerCount(1, 0); ++n)
    {
        SimBytes frame = PatternFrames({c.nFrameBytes})[0];
        frame[0] = std::uint8_t(n);
        sent.push_back(frame);
        ASSERT_EQ(listener->QueueFrame(frame.data(), int(frame.size())), 1);
    }
    ASSERT_TRUE(listener->WaitForPeerCount(1, kBoundMs));
    const std::vector<SimBytes> after = PatternFrames({1920, 77});
    Send(*listener, after);
    sent.insert(sent.end(), after.begin(), after.end());

    ASSERT_TRUE(good.WaitForFrames(sent.size()));
    EXPECT_EQ(good.Frames(), sent);
    EXPECT_EQ(listener->GetQueuedFrameCount(), 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Faults, ListenerDropTest,
    ::testing::Values(DroppedCase{"ClosesBeforeItsHello", TwoWayFault::CloseBeforeHello, 0, 1920},
                      DroppedCase{"StopsReading", TwoWayFault::StopReading, 4096, 12200}),
    [](const ::testing::TestParamInfo<DroppedCase>& info) { return std::string(info.param.pszName); });

TEST_F(CAudioListenerTest, DisconnectAllEndsEveryPeerAndANewOneIsAcceptedAfterIt)
{
    auto listener = Listen("127.0.0.59");
    Fetcher first("127.0.0.60", "127.0.0.59");
    Fetcher second("127.0.0.61", "127.0.0.59");
    WaitForAccepted(2);
    ASSERT_TRUE(listener->WaitForPeerCount(2, kBoundMs));

    listener->DisconnectAll();
    EXPECT_EQ(listener->GetPeerCount(), 0);
    EXPECT_TRUE(listener->IsListening());
    EXPECT_TRUE(first.WaitForEnd());
    EXPECT_TRUE(second.WaitForEnd());
    const SimBytes lost(100, 1);
    EXPECT_EQ(listener->QueueFrame(lost.data(), int(lost.size())), 0);

    Fetcher third("127.0.0.62", "127.0.0.59");
    WaitForAccepted(3);
    const std::vector<SimBytes> frames = PatternFrames({1920, 1920});
    Send(*listener, frames);
    ASSERT_TRUE(third.WaitForFrames(frames.size()));
    EXPECT_EQ(third.Frames(), frames);
    EXPECT_TRUE(first.Frames().empty());
}

TEST_F(CAudioListenerTest, ATakenPortMeansNoListenerAndNoFramesTaken)
{
    auto first = Listen("127.0.0.68");
    CAudioListener second(m_owner.Handle(), kListenPort);
    second.SetBindAddress("127.0.0.68");
    EXPECT_FALSE(second.Start());
    EXPECT_FALSE(second.IsListening());
    const SimBytes frame(1920, 0x11);
    EXPECT_EQ(second.QueueFrame(frame.data(), int(frame.size())), 0);
    second.DisconnectAll(); // nothing to end
    second.Stop();
    EXPECT_TRUE(first->IsListening());
}

DWORD CountThreadsOfThisProcess()
{
    const HANDLE hSnapshot = ::CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
    THREADENTRY32 entry = {};
    entry.dwSize = sizeof entry;
    DWORD nThreads = 0;
    for (BOOL bMore = ::Thread32First(hSnapshot, &entry); bMore; bMore = ::Thread32Next(hSnapshot, &entry))
        nThreads += entry.th32OwnerProcessID == ::GetCurrentProcessId() ? 1 : 0;
    ::CloseHandle(hSnapshot);
    return nThreads;
}

TEST_F(CAudioListenerTest, ConnectAndDisconnectCyclesLeaveNoThreadOrHandleBehind)
{
    auto listener = Listen("127.0.0.63");
    SOCKADDR_IN address = {};
    address.sin_family = AF_INET;
    address.sin_port = htons(kListenPort);
    ::inet_pton(AF_INET, "127.0.0.63", &address.sin_addr);
    const char hello[AUDIO_HELLO_SIZE] = {};
    auto cycle = [&](std::size_t n) {
        const SOCKET client = ::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
        ASSERT_EQ(::connect(client, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
        ASSERT_EQ(::send(client, hello, sizeof hello, 0), int(sizeof hello));
        WaitForAccepted(n);
        ASSERT_TRUE(listener->WaitForPeerCount(1, kBoundMs));
        const SimBytes frame(32, std::uint8_t(n));
        ASSERT_EQ(listener->QueueFrame(frame.data(), int(frame.size())), 1);
        if (n % 2 == 0)
            listener->DisconnectAll();
        ::closesocket(client); // the peer's own close ends it too
        ASSERT_TRUE(listener->WaitForPeerCount(0, kBoundMs));
    };
    for (std::size_t n = 1; n <= 4; ++n) // lazily made system objects come first
        cycle(n);
    listener->DisconnectAll(); // joins the peers that ended by themselves
    Drain();
    const DWORD nHandles = [] { DWORD n = 0; ::GetProcessHandleCount(::GetCurrentProcess(), &n); return n; }();
    const DWORD nThreads = CountThreadsOfThisProcess();
    for (std::size_t n = 5; n <= 204 && !HasFatalFailure(); ++n)
        cycle(n);
    listener->DisconnectAll();
    Drain();
    DWORD nHandlesAfter = 0;
    ::GetProcessHandleCount(::GetCurrentProcess(), &nHandlesAfter);
    EXPECT_LE(nHandlesAfter, nHandles + 4);
    EXPECT_EQ(CountThreadsOfThisProcess(), nThreads);
}

TEST_F(CAudioListenerTest, RecorderAudioBothWaysAcrossTheConnectBack)
{
    // Normal mode: the receiver fetches from the recorder's port, the recorder connects back
    // to the listener's port 1 and fetches the program's audio.
    const AudioPorts ports = AudioPortsFor(false, AUDIO_DEFAULT_PORT);
    CAudioListener listener(m_owner.Handle(), ports.nListenPort);
    listener.SetBindAddress("127.0.0.64");
    ASSERT_TRUE(listener.Start());
    TwoWayConfig config;
    config.backAddress = "127.0.0.64";
    config.frameIntervalMs = 0;
    config.frameCount = 4;
    SimTwoWayPeer recorder;
    ASSERT_TRUE(recorder.Start("127.0.0.65", config)) << recorder.ErrorText();

    RecordingPlayer::State played;
    CAudioReceiver receiver(m_owner.Handle(), ports.nConnectPort, 1,
                            [&] { return std::make_unique<RecordingPlayer>(played); });
    receiver.SetAddress("127.0.0.65");
    ASSERT_TRUE(receiver.Start());
    ASSERT_TRUE(PumpUntil([&] { return m_owner.Count(WM_AUDIO_PEER_ACCEPTED) == 1; }));
    const std::vector<SimBytes> frames = PatternFrames({1920, 1920, 1920});
    Send(listener, frames);
    ASSERT_TRUE(recorder.WaitUntil(
        [&](const TwoWayLog& log) { return log.fetched.size() == 1 && log.fetched[0].frames.size() == frames.size(); },
        kBoundMs));
    ASSERT_TRUE(PumpUntil([&] { return played.Frames().size() == 4; }));

    const TwoWayLog log = recorder.Log();
    EXPECT_EQ(log.served[0].hello, SimBytes(12, 0));
    EXPECT_EQ(log.fetched[0].frames, frames);
    EXPECT_EQ(played.Frames(), SimTwoWayPeer::SourceFrames(config, 4));
    EXPECT_EQ(m_owner.Messages()[0].nMessage, WM_AUDIO_RECEIVER_CONNECTED);
    receiver.Stop();
    listener.Stop();
    EXPECT_FALSE(listener.IsListening());
}

TEST_F(CAudioListenerTest, HostModeConnectsBackToTheAcceptedPeersReturnPort)
{
    // A program in host mode: the peer connects to the /p port; the owner connects a
    // receiver back to the address the acceptance notice carries, on the return port.
    const int nPort = 7100;
    const AudioPorts ports = AudioPortsFor(true, nPort);
    CAudioListener listener(m_owner.Handle(), ports.nListenPort);
    listener.SetBindAddress("127.0.0.66");
    ASSERT_TRUE(listener.Start());
    TwoWayConfig config;
    config.listenPort = AUDIO_RETURN_PORT;
    config.connectBack = false;
    config.frameIntervalMs = 0;
    config.frameCount = 3;
    SimTwoWayPeer other;
    ASSERT_TRUE(other.Start("127.0.0.67", config)) << other.ErrorText();
    other.ConnectToProgram("127.0.0.66", nPort);

    const std::vector<WPARAM> accepted = WaitForAccepted(1);
    ASSERT_EQ(accepted.size(), 1u);
    IN_ADDR back = {};
    back.s_addr = htonl(static_cast<u_long>(accepted[0]));
    char szBack[INET_ADDRSTRLEN] = {};
    ::inet_ntop(AF_INET, &back, szBack, sizeof szBack);
    EXPECT_STREQ(szBack, "127.0.0.67");

    RecordingPlayer::State played;
    CAudioReceiver receiver(m_owner.Handle(), ports.nConnectPort, 1,
                            [&] { return std::make_unique<RecordingPlayer>(played); });
    receiver.SetAddress(szBack);
    ASSERT_TRUE(receiver.Start());
    ASSERT_TRUE(PumpUntil([&] { return played.Frames().size() == 3; }));
    EXPECT_EQ(played.Frames(), SimTwoWayPeer::SourceFrames(config, 3));
    const std::vector<SimBytes> frames = PatternFrames({1920});
    Send(listener, frames);
    ASSERT_TRUE(other.WaitUntil(
        [&](const TwoWayLog& log) { return log.fetched.size() == 1 && log.fetched[0].frames.size() == 1; }, kBoundMs));
    EXPECT_EQ(other.Log().fetched[0].frames, frames);
    EXPECT_EQ(other.Log().served[0].hello, SimBytes(12, 0));
}
} // namespace
