// The listener against the simulator's two-way peer connecting to it (a program's role):
// who gets which frames, how failing peers are dropped without hurting the others, and
// that ending peers leaves nothing behind.

#include "CAudioListener.h"

#include "AudioWire.h"
#include "CAudioReceiver.h"
#include "TwoWayTestSupport.h"

#include <tlhelp32.h>

#include <functional>
#include <memory>
#include <mutex>
#include <string>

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
    // Returns a listener already started on the given loopback address, which lets tests use one
    // port number at different addresses. EXPECT is used because ASSERT works only in functions
    // returning void, so a failed start is recorded and the caller still gets the listener.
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
        // The count is a total since the test began, not the number of new peers: a test waits for
        // 1, then 2, then 3. If the wait runs out, the failure is recorded and the addresses seen
        // so far are returned.
        EXPECT_TRUE(PumpUntil([&] { return m_owner.Count(WM_AUDIO_PEER_ACCEPTED) >= count; }));
        std::vector<WPARAM> addresses;
        for (const Posted& posted : m_owner.Messages())
        {
            // The owner window gets other notices too, such as a receiver's connection, and these
            // carry no peer address.
            if (posted.nMessage == WM_AUDIO_PEER_ACCEPTED)
                addresses.push_back(posted.wParam);
        }
        return addresses;
    }
    static void Send(CAudioListener& listener, const std::vector<SimBytes>& frames)
    {
        // A result of 1 means the frame was taken for at least one peer. A failed ASSERT leaves
        // only this helper; the calling test goes on.
        for (const SimBytes& frame : frames)
            ASSERT_EQ(listener.QueueFrame(frame.data(), int(frame.size())), 1);
    }

    // A fixture member, so the window outlives the listeners created in the test bodies that post
    // to it.
    OwnerWindow m_owner;
};

TEST_F(CAudioListenerTest, FramesBeforeAnyPeerAreNotQueued)
{
    auto listener = Listen("127.0.0.51");
    const SimBytes frame(1920, 0x33);
    // With nobody connected the frame is refused with 0 and not stored, so a peer that comes later
    // does not hear old sound.
    EXPECT_EQ(listener->QueueFrame(frame.data(), int(frame.size())), 0);
    EXPECT_EQ(listener->GetQueuedFrameCount(), 0u);
    EXPECT_EQ(listener->GetPeerCount(), 0);

    // The first frame after a peer came is the first one it gets.
    Fetcher fetcher("127.0.0.52", "127.0.0.51");
    ASSERT_TRUE(fetcher.started);
    WaitForAccepted(1);
    // Acceptance alone is not enough, because a peer gets sound only once its hello has arrived.
    // Without this wait the first frame could be refused or miss the peer.
    ASSERT_TRUE(listener->WaitForGreetedPeerCount(1, kBoundMs));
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
    // The first peer's notice is awaited before the second one connects; otherwise the order of
    // the addresses checked below would be open.
    ASSERT_EQ(WaitForAccepted(1), std::vector<WPARAM>{HostOrder("127.0.0.54")});
    Fetcher second("127.0.0.55", "127.0.0.53");
    ASSERT_EQ(WaitForAccepted(2), (std::vector<WPARAM>{HostOrder("127.0.0.54"), HostOrder("127.0.0.55")}));
    EXPECT_EQ(listener->GetPeerCount(), 2);
    ASSERT_TRUE(listener->WaitForGreetedPeerCount(2, kBoundMs));

    // Mixed sizes, including 1 and 12200, the smallest and largest lengths that may be sent. A
    // mistake in a length word would shift all the frames after it.
    const std::vector<SimBytes> frames = PatternFrames({1920, 1, 12200, 1920, 300});
    Send(*listener, frames);
    ASSERT_TRUE(first.WaitForFrames(frames.size()));
    ASSERT_TRUE(second.WaitForFrames(frames.size()));
    EXPECT_EQ(first.Frames(), frames);
    EXPECT_EQ(second.Frames(), frames);
}

// A way for a peer to fail, with the receive buffer size and frame size that bring the failure on.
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
    // The good peer must be greeted before frames flow, as it is later held to have received every
    // one of them.
    ASSERT_TRUE(listener->WaitForGreetedPeerCount(1, kBoundMs));
    Fetcher bad("127.0.0.58", "127.0.0.56", c.fault, c.nReceiveBuffer);
    WaitForAccepted(2);

    // Frames go on while the bad peer fails, each queued when the good peer has the one
    // before (as the capture paces them); a peer that stopped reading falls behind until
    // its queue passes two seconds of sound, then it is dropped.
    std::vector<SimBytes> sent;
    // A time-out of 0 makes the wait a mere look at the peer count, so frames keep going until the
    // bad peer is gone. The limit of 3000 ends the loop if it never is.
    for (int n = 0; n < 3000 && !listener->WaitForPeerCount(1, 0); ++n)
    {
        SimBytes frame = PatternFrames({c.nFrameBytes})[0];
        // Numbers the frames so that neighbours differ and a lost or swapped one shows. The number
        // wraps after 255, which does no harm to that.
        frame[0] = std::uint8_t(n);
        sent.push_back(frame);
        ASSERT_EQ(listener->QueueFrame(frame.data(), int(frame.size())), 1);
        // Waiting here keeps the good peer's own queue short. Queued at full speed, it could pass
        // the bound as well and be dropped along with the bad one.
        ASSERT_TRUE(good.WaitForFrames(sent.size()));
    }
    ASSERT_TRUE(listener->WaitForPeerCount(1, kBoundMs));
    const std::vector<SimBytes> after = PatternFrames({1920, 77});
    Send(*listener, after);
    sent.insert(sent.end(), after.begin(), after.end());

    ASSERT_TRUE(good.WaitForFrames(sent.size()));
    // The whole history is compared, from before the drop to after it, so a gap, a repeat or a
    // damaged frame at the moment of the drop would show.
    EXPECT_EQ(good.Frames(), sent);
    // Frames still waiting for the dropped peer must no longer be counted.
    EXPECT_EQ(listener->GetQueuedFrameCount(), 0u);
}

// The peer that stops reading gets large frames and a small receive buffer, so that the network's
// buffers fill soon and the backlog moves into its send queue. The names become part of the test
// names, where only letters, digits and underscores are allowed.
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
    // Checked without waiting: the peers must already be gone when DisconnectAll returns.
    EXPECT_EQ(listener->GetPeerCount(), 0);
    EXPECT_TRUE(listener->IsListening());
    EXPECT_TRUE(first.WaitForEnd());
    EXPECT_TRUE(second.WaitForEnd());
    const SimBytes lost(100, 1);
    // Refused like a frame before any peer, so the third peer below must not receive these 100
    // bytes.
    EXPECT_EQ(listener->QueueFrame(lost.data(), int(lost.size())), 0);

    Fetcher third("127.0.0.62", "127.0.0.59");
    // The third notice in all; the two from the peers already ended are still counted.
    WaitForAccepted(3);
    ASSERT_TRUE(listener->WaitForGreetedPeerCount(1, kBoundMs));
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
    // The first listener holds this address and port, so the second cannot bind them. The calls
    // that follow show that a listener which never started can still be used and stopped.
    EXPECT_FALSE(second.Start());
    EXPECT_FALSE(second.IsListening());
    const SimBytes frame(1920, 0x11);
    EXPECT_EQ(second.QueueFrame(frame.data(), int(frame.size())), 0);
    second.DisconnectAll(); // nothing to end
    second.Stop();
    // The failed attempt and the second listener's Stop must leave the first one running.
    EXPECT_TRUE(first->IsListening());
}

// A connection from pszFrom to the listener that never says a word. Closed() waits
// (bounded) until the listener has closed it.
class SilentPeer
{
public:
    SilentPeer(const char* pszFrom, const char* pszTo)
    {
        m_socket = ::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
        SOCKADDR_IN from = {};
        from.sin_family = AF_INET;
        ::inet_pton(AF_INET, pszFrom, &from.sin_addr);
        SOCKADDR_IN to = {};
        to.sin_family = AF_INET;
        to.sin_port = htons(kListenPort);
        ::inet_pton(AF_INET, pszTo, &to.sin_addr);
        // Binding before connecting fixes the source address, which is what the listener sees as
        // the peer. The source port stays 0, so the system picks a free one. The connection is
        // tried only if the bind worked.
        connected = ::bind(m_socket, reinterpret_cast<const sockaddr*>(&from), sizeof from) == 0 &&
                    ::connect(m_socket, reinterpret_cast<const sockaddr*>(&to), sizeof to) == 0;
        // Limits the recv in Closed, which would otherwise block for good if the listener kept the
        // link open. Winsock takes this time-out as a DWORD in milliseconds.
        const DWORD dwBound = kBoundMs;
        ::setsockopt(m_socket, SOL_SOCKET, SO_RCVTIMEO, reinterpret_cast<const char*>(&dwBound), sizeof dwBound);
    }
    ~SilentPeer() { ::closesocket(m_socket); }
    // Not copyable, because two objects holding one socket would close it twice.
    SilentPeer(const SilentPeer&) = delete;
    SilentPeer& operator=(const SilentPeer&) = delete;

    // True when the other side ended the link (end of stream or reset) before the bound.
    bool Closed()
    {
        char byte = 0;
        // 0 is an orderly end and an error other than the time-out is a reset; both count as
        // closed. If a byte arrives the result is 1 and the answer is false, so a peer that was
        // sent sound fails the test as well.
        const int nRead = ::recv(m_socket, &byte, 1, 0);
        return nRead == 0 || (nRead < 0 && ::WSAGetLastError() != WSAETIMEDOUT);
    }

    bool connected = false;

private:
    SOCKET m_socket = INVALID_SOCKET;
};

// Refusals as the listener writes them.
struct RecordedLog
{
    std::function<void(const std::string&)> Sink()
    {
        // The function returned keeps a pointer to this object, so the log must outlive the
        // listener. The tests declare it first for that reason.
        return [this](const std::string& strLine) {
            // Lines may be written on another thread while the test reads them, so both sides take
            // the lock.
            std::lock_guard<std::mutex> lock(mutex);
            lines.push_back(strLine);
        };
    }
    std::vector<std::string> Lines()
    {
        std::lock_guard<std::mutex> lock(mutex);
        // Returns a copy made under the lock, which the test can examine while more lines come in.
        return lines;
    }
    std::mutex mutex;
    std::vector<std::string> lines;
};

TEST_F(CAudioListenerTest, GivenTheRecordersAddressOnlyItIsServedAndEachStrangerIsLoggedOnce)
{
    RecordedLog log;
    auto listener = std::make_unique<CAudioListener>(m_owner.Handle(), kListenPort);
    listener->SetBindAddress("127.0.0.69");
    // The allowed address and the log are set before Start, so they apply from the first
    // connection on.
    listener->SetAllowedPeer("127.0.0.2");
    listener->SetLog(log.Sink());
    ASSERT_TRUE(listener->Start());

    Fetcher recorder("127.0.0.2", "127.0.0.69");
    ASSERT_EQ(WaitForAccepted(1), std::vector<WPARAM>{HostOrder("127.0.0.2")});
    ASSERT_TRUE(listener->WaitForGreetedPeerCount(1, kBoundMs));
    Fetcher stranger("127.0.0.3", "127.0.0.69");
    ASSERT_TRUE(stranger.WaitForEnd());
    // The same address a second time: it is turned away again but must add no second line to the
    // log.
    Fetcher again("127.0.0.3", "127.0.0.69");
    ASSERT_TRUE(again.WaitForEnd());

    const std::vector<SimBytes> frames = PatternFrames({1920, 1920, 300});
    Send(*listener, frames);
    ASSERT_TRUE(recorder.WaitForFrames(frames.size()));
    EXPECT_EQ(recorder.Frames(), frames);
    EXPECT_TRUE(stranger.Frames().empty());
    EXPECT_TRUE(again.Frames().empty());
    EXPECT_EQ(listener->GetPeerCount(), 1);
    // Delivers notices still waiting, so that one posted for the stranger would be counted below.
    Drain();
    EXPECT_EQ(m_owner.Count(WM_AUDIO_PEER_ACCEPTED), 1u);
    const std::vector<std::string> lines = log.Lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("127.0.0.3"), std::string::npos) << lines[0];
}

TEST_F(CAudioListenerTest, APeerWhoseHelloDoesNotComeInTimeIsDroppedAndHearsNothing)
{
    auto listener = Listen("127.0.0.70");
    // Short enough to keep the test quick, and set before either peer connects.
    listener->SetHelloTimeOut(300);
    Fetcher recorder("127.0.0.2", "127.0.0.70");
    WaitForAccepted(1);
    ASSERT_TRUE(listener->WaitForGreetedPeerCount(1, kBoundMs));

    SilentPeer silent("127.0.0.3", "127.0.0.70");
    ASSERT_TRUE(silent.connected);
    // The silent peer's notice comes although it has sent nothing: acceptance is announced before
    // the hello, not after it.
    WaitForAccepted(2);
    // Until its hello comes, a peer gets no sound.
    const std::vector<SimBytes> early = PatternFrames({1920});
    // Each frame is taken because the greeted recorder is there to receive it; the silent peer
    // gets none of them.
    Send(*listener, early);
    // Waits for the listener to act on the missing hello. It also fails if any sound had been sent
    // to this peer.
    ASSERT_TRUE(silent.Closed());
    ASSERT_TRUE(listener->WaitForPeerCount(1, kBoundMs));

    // The greeted peer outlives the hello time-out and still gets every frame.
    const std::vector<SimBytes> later = PatternFrames({1920, 700});
    Send(*listener, later);
    std::vector<SimBytes> all = early;
    all.insert(all.end(), later.begin(), later.end());
    ASSERT_TRUE(recorder.WaitForFrames(all.size()));
    EXPECT_EQ(recorder.Frames(), all);
    // The recorder is still the one greeted peer, so the hello time-out stopped applying to it
    // once its hello came.
    EXPECT_EQ(listener->GetGreetedPeerCount(), 1);
}

TEST_F(CAudioListenerTest, AFifthPeerIsRefusedWhileFourAreServed)
{
    RecordedLog log;
    auto listener = std::make_unique<CAudioListener>(m_owner.Handle(), kListenPort);
    listener->SetBindAddress("127.0.0.71");
    listener->SetLog(log.Sink());
    ASSERT_TRUE(listener->Start());
    std::vector<std::unique_ptr<Fetcher>> served;
    for (const char* pszFrom : {"127.0.0.2", "127.0.0.72", "127.0.0.73", "127.0.0.74"})
        served.push_back(std::make_unique<Fetcher>(pszFrom, "127.0.0.71"));
    WaitForAccepted(CAudioListener::kMaxPeers);
    // All four places have to be taken before the fifth peer tries, or it might be given one of
    // them.
    ASSERT_TRUE(listener->WaitForGreetedPeerCount(CAudioListener::kMaxPeers, kBoundMs));

    Fetcher fifth("127.0.0.3", "127.0.0.71");
    // The refusal reaches the fifth peer as the end of its connection, not as a connect that
    // fails.
    ASSERT_TRUE(fifth.WaitForEnd());
    EXPECT_EQ(listener->GetPeerCount(), CAudioListener::kMaxPeers);
    const std::vector<SimBytes> frames = PatternFrames({1920, 1920});
    Send(*listener, frames);
    for (const auto& pPeer : served)
    {
        ASSERT_TRUE(pPeer->WaitForFrames(frames.size()));
        EXPECT_EQ(pPeer->Frames(), frames);
    }
    EXPECT_TRUE(fifth.Frames().empty());
    Drain();
    // The refused peer causes no acceptance notice, so the owner hears only of the peers that are
    // served.
    EXPECT_EQ(m_owner.Count(WM_AUDIO_PEER_ACCEPTED), std::size_t(CAudioListener::kMaxPeers));
    EXPECT_EQ(log.Lines().size(), 1u);

    // One gone, room for one more.
    served.pop_back();
    // Destroying the fetcher ends its link, but the listener notices that in its own time, so the
    // count is waited for.
    ASSERT_TRUE(listener->WaitForPeerCount(CAudioListener::kMaxPeers - 1, kBoundMs));
    // The address that was refused before is served now: the refusal came from the lack of room
    // and is not held against the address.
    Fetcher next("127.0.0.3", "127.0.0.71");
    ASSERT_TRUE(listener->WaitForGreetedPeerCount(CAudioListener::kMaxPeers, kBoundMs));
}

DWORD CountThreadsOfThisProcess()
{
    // A thread snapshot covers the whole system whatever process id is passed, so the loop below
    // has to pick out this process's threads by their owner.
    const HANDLE hSnapshot = ::CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
    THREADENTRY32 entry = {};
    // Thread32First fails unless the size has been filled in.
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
    // One connection from hello to end. The number n is also the running total of acceptance
    // notices, so the cycles must be called with 1, 2, 3 and so on without a gap.
    auto cycle = [&](std::size_t n) {
        const SOCKET client = ::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
        ASSERT_EQ(::connect(client, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
        ASSERT_EQ(::send(client, hello, sizeof hello, 0), int(sizeof hello));
        WaitForAccepted(n);
        ASSERT_TRUE(listener->WaitForGreetedPeerCount(1, kBoundMs));
        const SimBytes frame(32, std::uint8_t(n));
        ASSERT_EQ(listener->QueueFrame(frame.data(), int(frame.size())), 1);
        // Even cycles are ended by the listener and odd ones by the client's close, so both ways
        // of ending a peer are checked for leftovers.
        if (n % 2 == 0)
            listener->DisconnectAll();
        ::closesocket(client); // the peer's own close ends it too
        ASSERT_TRUE(listener->WaitForPeerCount(0, kBoundMs));
    };
    // Warm-up: objects the system makes once on first use would otherwise be counted as leaks.
    for (std::size_t n = 1; n <= 4; ++n) // lazily made system objects come first
        cycle(n);
    listener->DisconnectAll(); // joins the peers that ended by themselves
    Drain();
    // The baseline is taken with no peer connected and the message queue drained, the same state
    // in which the counts are taken again at the end.
    const DWORD nHandles = [] { DWORD n = 0; ::GetProcessHandleCount(::GetCurrentProcess(), &n); return n; }();
    const DWORD nThreads = CountThreadsOfThisProcess();
    // 200 further cycles. An ASSERT inside the lambda leaves only the lambda, so the loop has to
    // ask for a fatal failure itself in order to stop.
    for (std::size_t n = 5; n <= 204 && !HasFatalFailure(); ++n)
        cycle(n);
    listener->DisconnectAll();
    Drain();
    DWORD nHandlesAfter = 0;
    ::GetProcessHandleCount(::GetCurrentProcess(), &nHandlesAfter);
    // Four handles of slack allow for changes made by the system. One handle left behind in each
    // of the 200 cycles would go far beyond that.
    EXPECT_LE(nHandlesAfter, nHandles + 4);
    EXPECT_EQ(CountThreadsOfThisProcess(), nThreads);
}

TEST_F(CAudioListenerTest, RecorderAudioBothWaysAcrossTheConnectBack)
{
    // Normal mode: the receiver fetches from the recorder's port, the recorder connects back
    // to the listener's port 1 and fetches the program's audio.
    const AudioPorts ports = AudioPortsFor(false, AUDIO_DEFAULT_PORT);
    // The default port in normal mode gives a listening port of 1 and a connecting port of 7021.
    CAudioListener listener(m_owner.Handle(), ports.nListenPort);
    listener.SetBindAddress("127.0.0.64");
    ASSERT_TRUE(listener.Start());
    TwoWayConfig config;
    config.backAddress = "127.0.0.64";
    // No pause between the simulator's frames, so its four frames arrive as fast as the link takes
    // them.
    config.frameIntervalMs = 0;
    config.frameCount = 4;
    SimTwoWayPeer recorder;
    ASSERT_TRUE(recorder.Start("127.0.0.65", config)) << recorder.ErrorText();

    // Kept outside the player because the receiver owns the player it gets from the factory. It is
    // declared before the receiver, so it outlives it.
    RecordingPlayer::State played;
    CAudioReceiver receiver(m_owner.Handle(), ports.nConnectPort, 1,
                            [&] { return std::make_unique<RecordingPlayer>(played); });
    receiver.SetAddress("127.0.0.65");
    ASSERT_TRUE(receiver.Start());
    ASSERT_TRUE(PumpUntil([&] { return m_owner.Count(WM_AUDIO_PEER_ACCEPTED) == 1; }));
    ASSERT_TRUE(listener.WaitForGreetedPeerCount(1, kBoundMs));
    const std::vector<SimBytes> frames = PatternFrames({1920, 1920, 1920});
    Send(listener, frames);
    // Waits until the recorder has logged one fetching link with all three frames; the log is
    // examined only after that.
    ASSERT_TRUE(recorder.WaitUntil(
        [&](const TwoWayLog& log) { return log.fetched.size() == 1 && log.fetched[0].frames.size() == frames.size(); },
        kBoundMs));
    ASSERT_TRUE(PumpUntil([&] { return played.Frames().size() == 4; }));

    const TwoWayLog log = recorder.Log();
    // The hello the receiver sent when it connected: twelve zero bytes.
    EXPECT_EQ(log.served[0].hello, SimBytes(12, 0));
    EXPECT_EQ(log.fetched[0].frames, frames);
    EXPECT_EQ(played.Frames(), SimTwoWayPeer::SourceFrames(config, 4));
    // The receiver's link comes first, since the recorder connects back only after it has been
    // reached.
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
    // Host mode turns the ports round: it listens on 7100 and connects to the return port.
    const AudioPorts ports = AudioPortsFor(true, nPort);
    CAudioListener listener(m_owner.Handle(), ports.nListenPort);
    listener.SetBindAddress("127.0.0.66");
    ASSERT_TRUE(listener.Start());
    TwoWayConfig config;
    config.listenPort = AUDIO_RETURN_PORT;
    // Connecting back is switched off so that the peer links to the program only through the
    // explicit call below, as the host mode order requires.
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
    // The receiver is given the address taken from the notice, not the literal, so the test covers
    // the path an owner would follow.
    receiver.SetAddress(szBack);
    ASSERT_TRUE(receiver.Start());
    ASSERT_TRUE(PumpUntil([&] { return played.Frames().size() == 3; }));
    EXPECT_EQ(played.Frames(), SimTwoWayPeer::SourceFrames(config, 3));
    // The peer's own link to the listener must be greeted before sound can go out on it; the
    // frames played above came over the other link.
    ASSERT_TRUE(listener.WaitForGreetedPeerCount(1, kBoundMs));
    const std::vector<SimBytes> frames = PatternFrames({1920});
    Send(listener, frames);
    // Both directions are checked: the peer gets the one frame on the link it opened itself, and
    // below, its log shows the receiver's hello on the link it served.
    ASSERT_TRUE(other.WaitUntil(
        [&](const TwoWayLog& log) { return log.fetched.size() == 1 && log.fetched[0].frames.size() == 1; }, kBoundMs));
    EXPECT_EQ(other.Log().fetched[0].frames, frames);
    EXPECT_EQ(other.Log().served[0].hello, SimBytes(12, 0));
}
} // namespace
