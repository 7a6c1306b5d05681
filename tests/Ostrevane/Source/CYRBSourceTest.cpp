// The network source against the recorder simulator, run in-process on 127.0.0.x. Each
// test uses an address of its own, since the simulator's ports are fixed.

#include "AllocationCounter.h"
#include "CYRBSource.h"
#include "LinkOwnerWindow.h"
#include "MessagePump.h"
#include "ProcessCounts.h"
#include "RecorderSimulator.h"
#include "ScriptedMessageBoxes.h"
#include "WinSockSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace
{
using RecorderSim::SimLink;
using RecorderSim::SimRequest;

using LinkTest::kBoundMs;
using LinkTest::OwnerMessage;
using LinkTest::OwnerWindow;
// Stop and WaitForStop must end blocked links within this. They take a few milliseconds;
// the bound leaves room for a loaded machine and only catches a link that does not end.
const DWORD kStopBoundMs = 10000;

// Records what the source delivers; takes data packets over and frees them.
class Consumer : public IStreamConsumer
{
public:
    // The source's consumer: each message goes to Callback, told whether it may keep the
    // block (a non-zero result: Callback took it).
    BOOL OnBorrowedPacket(BYTE* pPacket, int nLength, int nKind) override
    {
        // Passing FALSE for bMayKeep keeps Callback out of its delete branch, so the result here
        // is FALSE whatever m_bTakeData says, and the memory stays with the source.
        return Callback(pPacket, nLength, nKind, FALSE, this) != 0;
    }
    // The owned route passes TRUE, so Callback may free the memory itself. The recorded bMayKeep
    // therefore tells a test by which of the two routes a packet came.
    void OnOwnedPacket(StreamBlock block, int nKind) override
    {
        // A result of 1 means Callback has already deleted the array. The block must then give it
        // up, or the same memory would be freed a second time when the block goes.
        if (Callback(block.Data(), block.Length(), nKind, TRUE, this) != 0)
            block.Release();
    }
    void OnLinkFault(LPCTSTR pszText) override
    {
        {
            // The lock ends before the event is set, so a woken test thread does not run straight
            // into a held mutex. The event is shared with packets, and WaitFor recounts after
            // waking, so a fault cannot pass for a packet.
            std::lock_guard<std::mutex> lock(m_mutex);
            m_faults.push_back(pszText);
        }
        ::SetEvent(m_hArrived);
    }

    // One delivered message, held as a copy. The bytes stay comparable after the source has reused
    // its buffer or Callback has freed the block.
    struct Packet
    {
        int nKind;
        std::vector<BYTE> bytes;
        BOOL bMayKeep;
    };

    // bTakeData: data packets are fresh blocks to take over (a source without a side buffer).
    explicit Consumer(bool bTakeData = true) : m_bTakeData(bTakeData), m_hArrived(::CreateEventA(NULL, FALSE, FALSE, NULL)) {}
    // The event is set from the source's callbacks, so the source must have stopped before its
    // consumer goes. The tests declare the consumer before the source, which makes the source the
    // first to be destroyed.
    ~Consumer() { ::CloseHandle(m_hArrived); }

    // The common end of both packet routes: copy the bytes under the lock, wake the waiting test,
    // then decide about ownership. A result of 1 means the memory is already freed and the caller
    // must not touch it again; 0 leaves it with the caller.
    static int Callback(BYTE* pPacket, int nLength, int nKind, BOOL bMayKeep, void* pContext)
    {
        auto* pThis = static_cast<Consumer*>(pContext);
        {
            std::lock_guard<std::mutex> lock(pThis->m_mutex);
            // The copy has to be made before the delete below, since pPacket may not outlive this
            // call.
            pThis->m_packets.push_back({nKind, std::vector<BYTE>(pPacket, pPacket + nLength), bMayKeep});
        }
        ::SetEvent(pThis->m_hArrived);
        // Both conditions are needed: a borrowed block is not ours to free, and a consumer built
        // with false leaves even a fresh block to its owner.
        if (bMayKeep && pThis->m_bTakeData)
        {
            delete[] pPacket;
            return 1;
        }
        return 0;
    }

    // Waits until count packets have arrived since the consumer was built, not count new ones.
    // After an open reply and two data packets the next reply is therefore WaitFor(4). Control and
    // data packets are counted together; false means kBoundMs ran out first.
    bool WaitFor(size_t count)
    {
        // Elapsed time is taken as an unsigned difference, which stays right when the tick counter
        // wraps to zero between the two readings.
        const DWORD dwStart = ::GetTickCount();
        for (;;)
        {
            {
                // The count is checked before the wait, so packets that came earlier satisfy the
                // call at once. The event resets itself and two quick arrivals may leave a single
                // signal, hence the recount on each pass instead of counting wake-ups.
                std::lock_guard<std::mutex> lock(m_mutex);
                if (m_packets.size() >= count)
                    return true;
            }
            const DWORD dwElapsed = ::GetTickCount() - dwStart;
            // This test also keeps kBoundMs - dwElapsed below from going under zero, which as a
            // DWORD would become a very long wait.
            if (dwElapsed >= kBoundMs)
                return false;
            ::WaitForSingleObject(m_hArrived, kBoundMs - dwElapsed);
        }
    }
    // The texts of the link faults reported so far.
    std::vector<std::string> Faults()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_faults;
    }

    // Returns a copy made under the lock, so a test can index it while a link thread is still
    // appending. Two calls may see different numbers of packets, but those already delivered keep
    // their index.
    std::vector<Packet> Packets()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_packets;
    }

private:
    // Set in the constructor and not changed afterwards, so Callback reads it without the lock.
    bool m_bTakeData;
    // An auto-reset event that starts unset: one wait uses up one signal, so it suits a single
    // waiting thread.
    HANDLE m_hArrived;
    // Guards m_packets and m_faults, which the source's callbacks fill and the test thread reads.
    std::mutex m_mutex;
    std::vector<Packet> m_packets;
    std::vector<std::string> m_faults;
};

// Test-side encoding of expected bytes.
struct Bytes
{
    std::vector<BYTE> v;
    Bytes& U8(BYTE b)
    {
        v.push_back(b);
        return *this;
    }
    // Most significant byte first: 0x20005 becomes 00 02 00 05.
    Bytes& U32(DWORD d)
    {
        for (int shift = 24; shift >= 0; shift -= 8)
            v.push_back(BYTE(d >> shift));
        return *this;
    }
    // A counted text: a two-byte length, high byte first, then the characters and a zero. The
    // length includes the zero, so "opt" becomes 00 04 'o' 'p' 't' 00, and an empty text still
    // takes three bytes, 00 01 00.
    Bytes& Text(const std::string& text)
    {
        v.push_back(BYTE((text.size() + 1) >> 8));
        v.push_back(BYTE(text.size() + 1));
        v.insert(v.end(), text.begin(), text.end());
        v.push_back(0);
        return *this;
    }
};

// Builds the data message a test expects to be delivered: a 12-byte header of code, 1 and payload
// length, then bytes counting 0 to 255 and starting over. DataPacket(100) is 112 bytes. A lost or
// shifted piece of payload shows up as a mismatch.
std::vector<BYTE> DataPacket(size_t nPayload)
{
    Bytes packet;
    packet.U32(0xA07F0002).U32(1).U32(DWORD(nPayload));
    for (size_t i = 0; i < nPayload; ++i)
        packet.U8(BYTE(i & 0xFF));
    return packet.v;
}

// One log-on with a source of its own against recorder (started on pszAddress with the
// scenario): the log-on link's result and the text it left; the recorder is stopped after.
void LogOnOnce(OwnerWindow& owner, RecorderSim::RecorderSimulator& recorder, const char* pszAddress,
               const char* pszScenario, const char* pszPassword, DWORD dwSuppressTexts, LPARAM expectedResult,
               const char* pszExpectedText, const char* pszOemText = nullptr)
{
    // A source per call keeps error texts and stop state of one case out of the next. The ASSERT
    // macros below return from this helper alone, which is why callers wrap it in
    // ASSERT_NO_FATAL_FAILURE.
    CYRBSource source(FALSE);
    ASSERT_TRUE(recorder.Start(pszAddress, *RecorderSim::FindScenario(pszScenario)));
    ASSERT_TRUE(source.SetWindow(owner.Handle(), 1, 0, 0, 0));
    if (pszOemText != nullptr)
        source.SetOemText(pszOemText);
    // The word is this function's parameter and so outlives the local source that is given its
    // address.
    source.SetTextSuppression(&dwSuppressTexts);
    ASSERT_TRUE(source.Open(pszAddress, "admin", pszPassword, "", 15, NULL));
    ASSERT_TRUE(owner.WaitFor(1));
    EXPECT_EQ(owner.Messages()[0], (OwnerMessage{WM_CONNECT_RESULT, LINK_LOGON, expectedResult}));
    EXPECT_STREQ(source.GetLastErrorText().GetString(), pszExpectedText);
    // The result and text are checked before the stop. The recorder goes last, so the source ends
    // its links while the other side is still there; its request list can still be read by the
    // caller afterwards.
    source.Stop(FALSE);
    source.WaitForStop();
    recorder.Stop();
}

// Starts recorder on pszAddress with the scenario, logs on with source (status texts shown)
// and starts its control link; returns once the control link's result came.
void OpenControlOnce(OwnerWindow& owner, Consumer& consumer, CYRBSource& source,
                     RecorderSim::RecorderSimulator& recorder, const char* pszAddress, const char* pszScenario)
{
    // Static because the source belongs to the caller and outlives this function; the address
    // handed to it must stay valid after the return.
    static const DWORD kShowTexts = 0;
    ASSERT_TRUE(recorder.Start(pszAddress, *RecorderSim::FindScenario(pszScenario)));
    ASSERT_TRUE(source.SetWindow(owner.Handle(), 1, 0, 0, 0));
    source.SetTextSuppression(&kShowTexts);
    ASSERT_TRUE(source.Open(pszAddress, "admin", "secret", "", 15, NULL));
    ASSERT_TRUE(owner.WaitFor(1));
    CString strAddress;
    ASSERT_TRUE(source.Start(strAddress, &consumer));
    // The second message is waited for but not checked: callers that care whether the control link
    // succeeded compare Messages()[1] themselves.
    ASSERT_TRUE(owner.WaitFor(2));
}

// Holds one source with its owner window, consumer and recorder. The helpers build on each other,
// LogOn, OpenControl, OpenAllLinks, and count messages from an empty window: index 0 is the log-on
// result, 1 the control link's, 2 the data link's. They are therefore meant to be called once, at
// the start of a test.
class CYRBSourceTest : public ::testing::Test
{
protected:
    // WinSock has to be started before the simulator or the source opens a socket.
    void SetUp() override { ASSERT_TRUE(InitWinSock()); }

    // Runs after a failed ASSERT too, so links are ended here even when a test left early. The
    // source is stopped and waited for before the recorder and the members go. A test may have
    // stopped the source already, so both calls must bear being repeated.
    void TearDown() override
    {
        m_source.Stop(TRUE);
        m_source.WaitForStop();
        m_recorder.Stop();
    }

    void StartRecorder(const char* pszAddress, const char* pszScenario)
    {
        // The scenario is looked up by name, and null means there is none of that name. The name
        // is added to the failure output because the pointer alone would not tell which one was
        // meant.
        const RecorderSim::SimScenario* pScenario = RecorderSim::FindScenario(pszScenario);
        ASSERT_NE(pScenario, nullptr) << pszScenario;
        ASSERT_TRUE(m_recorder.Start(pszAddress, *pScenario)) << m_recorder.ErrorText();
    }

    // Log-on through Open; true when WM_CONNECT_RESULT(LINK_LOGON, 0) came.
    bool LogOn(const char* pszAddress, const DWORD* pOptionWords = NULL)
    {
        // EXPECT instead of ASSERT: the ASSERT macros return without a value and cannot be used in
        // a function that returns bool.
        EXPECT_TRUE(m_source.SetWindow(m_owner.Handle(), 1, 0, 0, 0));
        m_source.SetTextSuppression(&m_dwShowTexts);
        EXPECT_TRUE(m_source.Open(pszAddress, "admin", "secret", "opt", 15, pOptionWords));
        // The option words decide the expected code, since with them the source adds
        // LINK_ALT_PORTS to the link number it reports.
        return m_owner.WaitFor(1) &&
               m_owner.Messages()[0] == (OwnerMessage{WM_CONNECT_RESULT, LinkCode(LINK_LOGON, pOptionWords), 0});
    }

    // Log-on, then the control link; true when both reported success.
    bool OpenControl(const char* pszAddress)
    {
        if (!LogOn(pszAddress))
            return false;
        CString strAddress;
        // The && order is the call order: Start first, and Messages()[1] is read only after
        // WaitFor(2) has confirmed that it exists.
        return m_source.Start(strAddress, &m_consumer) && m_owner.WaitFor(2) &&
               m_owner.Messages()[1] == (OwnerMessage{WM_CONNECT_RESULT, LINK_CONTROL, 0});
    }

    // Log-on, control and data links; true when all three reported success.
    bool OpenAllLinks(const char* pszAddress)
    {
        return OpenControl(pszAddress) && m_source.StartData(NULL, 0, 0) && m_owner.WaitFor(3) &&
               m_owner.Messages()[2] == (OwnerMessage{WM_CONNECT_RESULT, LINK_DATA, 0});
    }

    // The wParam a link posts: its LINK_ number, with LINK_ALT_PORTS added when option words were
    // given to Open.
    static WPARAM LinkCode(DWORD dwLink, const DWORD* pOptionWords = NULL)
    {
        return dwLink | (pOptionWords ? LINK_ALT_PORTS : 0);
    }

    // Picks one link's requests and keeps their order, so index 0 is the first request the
    // recorder saw on that link.
    std::vector<SimRequest> RequestsOn(SimLink link)
    {
        std::vector<SimRequest> found;
        for (const SimRequest& request : m_recorder.Requests())
        {
            if (request.link == link)
                found.push_back(request);
        }
        return found;
    }

    // Stop and WaitForStop on the test thread with a bound on the whole.
    bool StopWithinBound()
    {
        // A manual-reset event, so the signal stays set even if WaitForStop is done before the
        // wait below begins.
        HANDLE hDone = ::CreateEventA(NULL, TRUE, FALSE, NULL);
        m_source.Stop(FALSE);
        // WaitForStop takes no time limit, so it runs on a thread of its own while this thread
        // waits for hDone with one.
        std::thread waiter([&] {
            m_source.WaitForStop();
            ::SetEvent(hDone);
        });
        const bool bDone = ::WaitForSingleObject(hDone, kStopBoundMs) == WAIT_OBJECT_0;
        // Joined whether or not the bound was met. The thread uses hDone and m_source by
        // reference, and both must still exist when it ends, so the handle is closed only
        // afterwards.
        waiter.join();
        ::CloseHandle(hDone);
        return bDone;
    }

    // Zero suppresses no texts. It is a member so that the address given to the source lasts as
    // long as the source does.
    DWORD m_dwShowTexts = 0;
    // The order of these members matters: they are destroyed from the bottom up, so the source
    // goes before the consumer and the window it reports to.
    OwnerWindow m_owner;
    Consumer m_consumer;
    // FALSE builds a source without a side buffer, which hands data packets over as fresh blocks;
    // m_consumer, built with its default, takes and frees them.
    CYRBSource m_source{FALSE};
    RecorderSim::RecorderSimulator m_recorder;
};

TEST_F(CYRBSourceTest, LogOnSendsTheLogOnRequestAndReportsSuccess)
{
    StartRecorder("127.0.0.21", "accept");
    ASSERT_TRUE(LogOn("127.0.0.21"));
    ASSERT_TRUE(m_recorder.WaitForRequests(1, kBoundMs));
    const std::vector<SimRequest> requests = RequestsOn(SimLink::Logon);
    ASSERT_EQ(requests.size(), 1u); // no OEM text given: no request 5
    EXPECT_EQ(requests[0].code, 1u);
    // The 20 is three texts at three bytes each for length and closing zero (9), the single byte
    // after the password (1), and the two words and two bytes at the end (10).
    EXPECT_EQ(requests[0].length, 34u); // 5 + 6 + 3 + 20
    Bytes expected;
    // Without option words the byte after the password is 0, the option fields are filled with
    // ones, and the 15 given to Open comes last. OptionWordsSelectTheSecondPortPair shows the same
    // fields filled.
    expected.Text("admin").Text("secret").U8(0).Text("opt").U32(0xFFFFFFFF).U32(0xFFFFFFFF).U8(0xFF).U8(15);
    EXPECT_EQ(requests[0].payload, expected.v);
    // These two texts come from the log-on reply. The control link sends them back in its open
    // request, as FullSessionCarriesControlAndDataMessages checks.
    EXPECT_STREQ(m_source.GetSessionText1().GetString(), "SESSION-ONE");
    EXPECT_STREQ(m_source.GetSessionText2().GetString(), "SESSION-TWO");
    // "0.0.0.0" in the reply keeps the address the user gave.
    EXPECT_STREQ(m_source.GetServerAddress().GetString(), "127.0.0.21");
}

TEST_F(CYRBSourceTest, LogOnRefusalsPostTheirResultAndText)
{
    const struct
    {
        const char* pszAddress;
        const char* pszScenario;
        bool bTexts;
        // The result is made of bits. The 4 says that a text goes with it, so a wrong password is
        // 5 with texts and 1 without; the unknown status gives 21, which is 16 more than 5.
        LPARAM nResult;
        const char* pszText;
    } cases[] = {
        {"127.0.0.22", "wrong-password", true, 5, "You have a wrong password"},
        {"127.0.0.23", "unregistered-user", true, 5, "Unregistered User"},
        {"127.0.0.24", "unknown-status", true, 21, "Really unknown error: 0x12345678"},
        {"127.0.0.25", "wrong-password", false, 1, ""}, // texts suppressed: no text bit
    };
    for (const auto& entry : cases)
    {
        SCOPED_TRACE(entry.pszScenario);
        OwnerWindow owner;
        RecorderSim::RecorderSimulator recorder;
        // A fatal failure inside the helper ends only the helper. The wrapper ends this test as
        // well, so the checks below do not run on a half-finished log-on.
        ASSERT_NO_FATAL_FAILURE(LogOnOnce(owner, recorder, entry.pszAddress, entry.pszScenario, "bad",
                                          entry.bTexts ? 0 : 1, entry.nResult, entry.pszText));
        // The source has stopped by now, so after the drain a second, unwanted message would be in
        // the list.
        owner.Drain();
        EXPECT_EQ(owner.Messages().size(), 1u);
    }
}

TEST_F(CYRBSourceTest, NoRecorderListeningFailsTheLogOnLink)
{
    m_source.SetWindow(m_owner.Handle(), 1, 0, 0, 0);
    ASSERT_TRUE(m_source.Open("127.0.0.26", "admin", "secret", "", 15, NULL));
    ASSERT_TRUE(m_owner.WaitFor(1));
    // A connection that never came about is a WM_CONNECT_RESULT with an error.
    // WM_CONNECTION_CLOSED is for links that broke after connecting, as in
    // BrokenLinksReportTheirClosing.
    EXPECT_EQ(m_owner.Messages()[0], (OwnerMessage{WM_CONNECT_RESULT, LINK_LOGON, 1}));
    EXPECT_NE(m_source.GetLastErrorText().Find("WSAECONNREFUSED"), -1) << m_source.GetLastErrorText().GetString();
}

TEST_F(CYRBSourceTest, FullSessionCarriesControlAndDataMessages)
{
    StartRecorder("127.0.0.27", "accept");
    ASSERT_TRUE(LogOn("127.0.0.27"));
    CString strAddress;
    ASSERT_TRUE(m_source.Start(strAddress, &m_consumer));
    // Start has filled in the address before it returns; there is no need to wait for the control
    // link's result.
    EXPECT_STREQ(strAddress.GetString(), "127.0.0.27");
    ASSERT_TRUE(m_owner.WaitFor(2));
    EXPECT_EQ(m_owner.Messages()[1], (OwnerMessage{WM_CONNECT_RESULT, LINK_CONTROL, 0}));
    ASSERT_TRUE(m_consumer.WaitFor(1));
    Bytes openReply;
    // Reply codes are the request's code with 0xA0000000 added: open request 2 is answered by
    // 0xA0000002, and 0x20005 further down by 0xA0020005. The payload length 11 is "RECORDER" with
    // its two length bytes and closing zero.
    openReply.U32(0xA0000002).U32(1).U32(11).Text("RECORDER");
    EXPECT_EQ(m_consumer.Packets()[0].nKind, SOURCE_PACKET_CONTROL);
    EXPECT_EQ(m_consumer.Packets()[0].bytes, openReply.v);

    // The third argument reaches the recorder as the four payload bytes 00 00 12 34, high byte
    // first, which is checked near the end of the test.
    ASSERT_TRUE(m_source.StartData(NULL, 0, 0x1234));
    ASSERT_TRUE(m_owner.WaitFor(3));
    EXPECT_EQ(m_owner.Messages()[2], (OwnerMessage{WM_CONNECT_RESULT, LINK_DATA, 0}));
    // Three packets in all: the control link's open reply and the two data packets. Index 0 was
    // fixed by the earlier wait, so the data packets can be read at 1 and 2.
    ASSERT_TRUE(m_consumer.WaitFor(3));
    EXPECT_EQ(m_consumer.Packets()[1].nKind, SOURCE_PACKET_DATA);
    EXPECT_EQ(m_consumer.Packets()[1].bytes, DataPacket(100));
    EXPECT_EQ(m_consumer.Packets()[2].nKind, SOURCE_PACKET_DATA);
    EXPECT_EQ(m_consumer.Packets()[2].bytes, DataPacket(3000));

    // One queued request, one reply.
    Bytes request;
    // A whole message as the caller supplies it: code, a zero word, payload length 2 and the two
    // bytes. The recorder's copy below has just the 7 and 9 as its payload.
    request.U32(0x20005).U32(0).U32(2).U8(7).U8(9);
    ASSERT_TRUE(m_source.SendControl(request.v.data(), int(request.v.size()), 0));
    ASSERT_TRUE(m_consumer.WaitFor(4));
    Bytes echo;
    // The reply's four payload bytes repeat the code of the request it answers, so a test can tell
    // which request got through.
    echo.U32(0xA0020005).U32(1).U32(4).U32(0x20005);
    EXPECT_EQ(m_consumer.Packets()[3].nKind, SOURCE_PACKET_CONTROL);
    EXPECT_EQ(m_consumer.Packets()[3].bytes, echo.v);

    const std::vector<SimRequest> control = RequestsOn(SimLink::Control);
    ASSERT_EQ(control.size(), 2u);
    EXPECT_EQ(control[0].code, 2u);
    EXPECT_EQ(control[0].port, 8000u);
    Bytes openRequest;
    // The control link does not send the password again. It gives the user name and both session
    // texts from the log-on reply, so a log-on has to come first.
    openRequest.U8(1).U8(2).U8(0).Text("admin").Text("SESSION-ONE").Text("SESSION-TWO").U8(0).Text("opt");
    EXPECT_EQ(control[0].payload, openRequest.v);
    EXPECT_EQ(control[1].code, 0x20005u);
    EXPECT_EQ(control[1].payload, (std::vector<BYTE>{7, 9}));
    const std::vector<SimRequest> data = RequestsOn(SimLink::Data);
    ASSERT_EQ(data.size(), 1u);
    EXPECT_EQ(data[0].code, 0x7F0002u);
    EXPECT_EQ(data[0].port, 8001u);
    EXPECT_EQ(data[0].payload, (std::vector<BYTE>{0, 0, 0x12, 0x34}));

    // Stopping during the blocked reads ends every link without a further message.
    ASSERT_TRUE(StopWithinBound());
    m_owner.Drain();
    // Still the three connect results: a link ended by Stop must not post WM_CONNECTION_CLOSED.
    EXPECT_EQ(m_owner.Messages().size(), 3u);
    EXPECT_TRUE(m_recorder.WaitForClosedConnections(SimLink::Data, 1, kBoundMs));
}

TEST_F(CYRBSourceTest, OptionWordsSelectTheSecondPortPair)
{
    StartRecorder("127.0.0.28", "accept");
    // The third word is sent as two bytes, low one first: 0x0304 becomes 4 and then 3. It takes
    // the place of the 0xFF and 15 that are sent without option words.
    const DWORD options[3] = {1, 2, 0x0304};
    ASSERT_TRUE(LogOn("127.0.0.28", options));
    CString strAddress;
    ASSERT_TRUE(m_source.Start(strAddress, &m_consumer));
    ASSERT_TRUE(m_owner.WaitFor(2));
    EXPECT_EQ(m_owner.Messages()[1], (OwnerMessage{WM_CONNECT_RESULT, LINK_CONTROL | LINK_ALT_PORTS, 0}));
    ASSERT_TRUE(m_source.StartData(NULL, 0, 0));
    ASSERT_TRUE(m_owner.WaitFor(3));
    EXPECT_EQ(m_owner.Messages()[2], (OwnerMessage{WM_CONNECT_RESULT, LINK_DATA | LINK_ALT_PORTS, 0}));
    const std::vector<SimRequest> requests = m_recorder.Requests();
    // Each link was started after the one before it had reported, so the order in the list is
    // certain: log-on, control, data.
    ASSERT_EQ(requests.size(), 3u);
    Bytes logon;
    logon.Text("admin").Text("secret").U8(1).Text("opt").U32(1).U32(2).U8(4).U8(3);
    EXPECT_EQ(requests[0].payload, logon.v);
    for (const SimRequest& request : requests)
    {
        // The ports are compared for the control and data links alone: 9000 and 9001 here, against
        // 8000 and 8001 without option words.
        if (request.link != SimLink::Logon)
        {
            EXPECT_EQ(request.port, request.link == SimLink::Control ? 9000u : 9001u);
        }
    }
}

TEST_F(CYRBSourceTest, RefusedCommandsKeepOrEndTheControlLink)
{
    // A tolerated refusal posts WM_COMMAND_ERROR and drops queued requests tagged 1.
    StartRecorder("127.0.0.30", "refuse-tolerated");
    ASSERT_TRUE(OpenControl("127.0.0.30"));
    Bytes refused, tagged, kept;
    // Three bare 12-byte headers with payload length 0. The last argument of SendControl is the
    // tag: 1 marks a request that may be dropped after a refusal, 0 one that must still be sent.
    refused.U32(0x30403).U32(0).U32(0);
    tagged.U32(0x20006).U32(0).U32(0);
    kept.U32(0x20005).U32(0).U32(0);
    ASSERT_TRUE(m_source.SendControl(refused.v.data(), 12, 0));
    ASSERT_TRUE(m_source.SendControl(tagged.v.data(), 12, 1));
    ASSERT_TRUE(m_source.SendControl(kept.v.data(), 12, 0));
    ASSERT_TRUE(m_owner.WaitFor(3));
    EXPECT_EQ(m_owner.Messages()[2], (OwnerMessage{WM_COMMAND_ERROR, 1, 1}));
    // The echo of the kept request proves that the link survived the refusal. The open reply is
    // packet 0, hence the count of two.
    ASSERT_TRUE(m_consumer.WaitFor(2));
    Bytes echo;
    echo.U32(0xA0020005).U32(1).U32(4).U32(0x20005);
    EXPECT_EQ(m_consumer.Packets()[1].bytes, echo.v);
    EXPECT_STREQ(m_source.GetLastErrorText().GetString(), "No Camera");
    std::vector<DWORD> codes;
    for (const SimRequest& request : RequestsOn(SimLink::Control))
        codes.push_back(request.code);
    // Either the tagged request was dropped before it went out, or it was sent before the
    // refusal came back; the refused and the kept ones always went.
    ASSERT_GE(codes.size(), 3u);
    EXPECT_EQ(codes.front(), 2u);
    EXPECT_EQ(codes[1], 0x30403u);
    // The kept request was queued last, so it is last on the wire whether or not the tagged one
    // went out before it.
    EXPECT_EQ(codes.back(), 0x20005u);
    EXPECT_EQ(m_owner.Messages().size(), 3u);
}

TEST_F(CYRBSourceTest, FatalRefusalEndsTheControlLink)
{
    StartRecorder("127.0.0.31", "refuse-fatal");
    ASSERT_TRUE(OpenControl("127.0.0.31"));
    Bytes refused;
    refused.U32(0x20001).U32(0).U32(0);
    ASSERT_TRUE(m_source.SendControl(refused.v.data(), 12, 0));
    ASSERT_TRUE(m_owner.WaitFor(3));
    // Unlike the tolerated refusal, there is no WM_COMMAND_ERROR here: the refusal itself ends the
    // link, and the 5 carries the text bit for "No Camera".
    EXPECT_EQ(m_owner.Messages()[2], (OwnerMessage{WM_CONNECTION_CLOSED, LINK_CONTROL, 5}));
    EXPECT_STREQ(m_source.GetLastErrorText().GetString(), "No Camera");
}

TEST_F(CYRBSourceTest, RequestWhoseSendFailsIsFreedAndTheLinkReportsItsEnd)
{
    // The recorder resets the control link after the open reply; the next request's send
    // throws on the link thread, and the request must not be left behind.
    StartRecorder("127.0.0.76", "reset-control-after-open");
    ASSERT_TRUE(OpenControl("127.0.0.76"));
    // The reset has to have happened before the request is queued; otherwise the send might still
    // succeed and the failure path would not be taken.
    ASSERT_TRUE(m_recorder.WaitForClosedConnections(SimLink::Control, 1, 10000));
    // Taken after the link is open and before SendControl, so any array made for this one request
    // and not freed shows as a difference.
    const long long nArraysBefore = AllocationCounter::LiveArrays();
    Bytes request;
    request.U32(0x20005).U32(0).U32(0);
    ASSERT_TRUE(m_source.SendControl(request.v.data(), 12, 0));
    ASSERT_TRUE(m_owner.WaitFor(3));
    // Only the message and the link are compared. The result word is left open.
    EXPECT_EQ(m_owner.Messages()[2].nMessage, UINT(WM_CONNECTION_CLOSED));
    EXPECT_EQ(m_owner.Messages()[2].wParam, WPARAM(LINK_CONTROL));
    // Read after the closing message, so the link has already dealt with the failed request when
    // the arrays are counted.
    EXPECT_EQ(AllocationCounter::LiveArrays(), nArraysBefore);
}

TEST_F(CYRBSourceTest, OversizeControlReplyReportsWrongDataAndEndsTheLink)
{
    // Put in place before any link starts, so a box raised at any moment of the session would be
    // counted.
    TestSupport::ScriptedMessageBoxes boxes;
    StartRecorder("127.0.0.32", "oversize-control");
    ASSERT_TRUE(OpenControl("127.0.0.32"));
    Bytes request;
    request.U32(0x30401).U32(0).U32(0);
    ASSERT_TRUE(m_source.SendControl(request.v.data(), 12, 0));
    ASSERT_TRUE(m_owner.WaitFor(3));
    // The result is 1, without the text bit, although there is a text: it takes the consumer's
    // OnLinkFault route instead.
    EXPECT_EQ(m_owner.Messages()[2], (OwnerMessage{WM_CONNECTION_CLOSED, LINK_CONTROL, 1}));
    // The text goes to the consumer, once; the link itself raises no box.
    EXPECT_EQ(m_consumer.Faults(), std::vector<std::string>{"Wrong Data"});
    EXPECT_EQ(boxes.Count(), 0u);
}

TEST_F(CYRBSourceTest, DataLinkScenarios)
{
    const struct
    {
        const char* pszAddress;
        const char* pszScenario;
        // A link that fails after its open was accepted has two entries, success and then closing.
        // A refused open has a single WM_CONNECT_RESULT with the error and no closing.
        std::vector<OwnerMessage> dataMessages; // after the control link's success
        size_t nPackets;                        // data packets delivered (100-byte payloads)
        const char* pszText;                    // last error text, or null to skip
    } cases[] = {
        {"127.0.0.33", "zero-length-data", {{WM_CONNECT_RESULT, LINK_DATA, 0}}, 1, NULL},
        {"127.0.0.34", "frame-skip", {{WM_CONNECT_RESULT, LINK_DATA, 0}}, 1, NULL},
        {"127.0.0.35", "oversize-data", {{WM_CONNECT_RESULT, LINK_DATA, 0}, {WM_CONNECTION_CLOSED, LINK_DATA, 1}}, 0, NULL},
        {"127.0.0.36", "data-error", {{WM_CONNECT_RESULT, LINK_DATA, 0}, {WM_CONNECTION_CLOSED, LINK_DATA, 5}}, 0, "No Camera"},
        {"127.0.0.37", "data-refused", {{WM_CONNECT_RESULT, LINK_DATA, 5}}, 0, "Requested channel is not being recorded"},
        {"127.0.0.38", "reset-mid-data", {{WM_CONNECT_RESULT, LINK_DATA, 0}, {WM_CONNECTION_CLOSED, LINK_DATA, 1}}, 0, NULL},
    };
    for (const auto& entry : cases)
    {
        SCOPED_TRACE(entry.pszScenario);
        OwnerWindow owner;
        Consumer consumer;
        CYRBSource source(FALSE);
        RecorderSim::RecorderSimulator recorder;
        ASSERT_NO_FATAL_FAILURE(OpenControlOnce(owner, consumer, source, recorder, entry.pszAddress, entry.pszScenario));
        ASSERT_TRUE(source.StartData(NULL, 0, 0));
        // The first two messages are the log-on and control results, so this row's messages start
        // at index 2. In the same way packet 0 is the control link's open reply and data packets
        // start at 1.
        ASSERT_TRUE(owner.WaitFor(2 + entry.dataMessages.size()));
        ASSERT_TRUE(consumer.WaitFor(1 + entry.nPackets));
        for (size_t i = 0; i < entry.dataMessages.size(); ++i)
        {
            EXPECT_EQ(owner.Messages()[2 + i], entry.dataMessages[i]);
        }
        if (entry.pszText != NULL)
        {
            EXPECT_STREQ(source.GetLastErrorText().GetString(), entry.pszText);
        }
        // Everything is stopped before the exact counts are taken, so nothing can arrive later and
        // surplus messages or packets would be seen.
        source.Stop(FALSE);
        source.WaitForStop();
        recorder.Stop();
        owner.Drain();
        EXPECT_EQ(owner.Messages().size(), 2 + entry.dataMessages.size());
        const std::vector<Consumer::Packet> packets = consumer.Packets();
        ASSERT_EQ(packets.size(), 1 + entry.nPackets);
        for (size_t i = 1; i < packets.size(); ++i)
        {
            EXPECT_EQ(packets[i].nKind, SOURCE_PACKET_DATA);
            // The source has no side buffer, so each data packet must come as an owned block that
            // the consumer may keep.
            EXPECT_TRUE(packets[i].bMayKeep);
            EXPECT_EQ(packets[i].bytes, DataPacket(100));
        }
    }
}

TEST_F(CYRBSourceTest, StopDuringAStalledLogOnEndsQuietlyWithinTheBound)
{
    StartRecorder("127.0.0.39", "stall");
    ASSERT_TRUE(m_source.SetWindow(m_owner.Handle(), 1, 0, 0, 0));
    ASSERT_TRUE(m_source.Open("127.0.0.39", "admin", "secret", "", 15, NULL));
    // Once the recorder has the request, the link has nothing left to do but wait for a reply that
    // does not come. Stop then meets a waiting link and not one that is still connecting.
    ASSERT_TRUE(m_recorder.WaitForRequests(1, kBoundMs));
    ASSERT_TRUE(StopWithinBound());
    m_owner.Drain();
    // No result at all is posted for a log-on cut short by Stop, neither a failure nor a closing.
    EXPECT_TRUE(m_owner.Messages().empty());
    EXPECT_TRUE(m_recorder.WaitForClosedConnections(SimLink::Logon, 1, kBoundMs));
}

TEST_F(CYRBSourceTest, BrokenLinksReportTheirClosing)
{
    // The log-on link reset halfway through the reply: closed after the connection.
    StartRecorder("127.0.0.40", "reset-mid-logon");
    ASSERT_TRUE(m_source.SetWindow(m_owner.Handle(), 1, 0, 0, 0));
    ASSERT_TRUE(m_source.Open("127.0.0.40", "admin", "secret", "", 15, NULL));
    ASSERT_TRUE(m_owner.WaitFor(1));
    // The connection was made and then lost, so the message is WM_CONNECTION_CLOSED although the
    // log-on never gave a result.
    EXPECT_EQ(m_owner.Messages()[0], (OwnerMessage{WM_CONNECTION_CLOSED, LINK_LOGON, 1}));
    EXPECT_FALSE(m_source.GetLastErrorText().IsEmpty());
}

TEST_F(CYRBSourceTest, ControlLinkDroppedAfterLogOnIsClosedWithText)
{
    StartRecorder("127.0.0.41", "drop-after-logon");
    ASSERT_TRUE(LogOn("127.0.0.41"));
    CString strAddress;
    ASSERT_TRUE(m_source.Start(strAddress, &m_consumer));
    ASSERT_TRUE(m_owner.WaitFor(2));
    // The control link ends before its open was answered, so no WM_CONNECT_RESULT comes for it;
    // the closing is its first and only message.
    EXPECT_EQ(m_owner.Messages()[1], (OwnerMessage{WM_CONNECTION_CLOSED, LINK_CONTROL, 5}));
    EXPECT_FALSE(m_source.GetLastErrorText().IsEmpty());
}

TEST_F(CYRBSourceTest, SideBufferSourceDeliversFromItsOwnBuffer)
{
    StartRecorder("127.0.0.43", "zero-length-data");
    OwnerWindow owner;
    // With false the consumer never deletes a block. That is needed here, since the side buffer is
    // used again for later packets.
    Consumer consumer(false);
    // TRUE gives the source its side buffer. The fixture's m_source was built without one, so this
    // test brings its own objects.
    CYRBSource source(TRUE);
    ASSERT_TRUE(source.SetWindow(owner.Handle(), 1, 0, 0, 0));
    ASSERT_TRUE(source.Open("127.0.0.43", "admin", "secret", "", 15, NULL));
    ASSERT_TRUE(owner.WaitFor(1));
    CString strAddress;
    ASSERT_TRUE(source.Start(strAddress, &consumer));
    ASSERT_TRUE(owner.WaitFor(2));
    ASSERT_TRUE(source.StartData(NULL, 0, 0));
    ASSERT_TRUE(owner.WaitFor(3));
    ASSERT_TRUE(consumer.WaitFor(2));
    source.Stop(FALSE);
    source.WaitForStop();
    const std::vector<Consumer::Packet> packets = consumer.Packets();
    ASSERT_EQ(packets.size(), 2u); // the header-only message is passed over
    EXPECT_FALSE(packets[0].bMayKeep);
    EXPECT_FALSE(packets[1].bMayKeep) << "the side buffer stays the source's";
    EXPECT_EQ(packets[1].nKind, SOURCE_PACKET_DATA);
    EXPECT_EQ(packets[1].bytes, DataPacket(100));
    owner.Drain();
    EXPECT_EQ(owner.Messages().size(), 3u);
}

TEST_F(CYRBSourceTest, ConnectStopCyclesLeaveNoThreadOrHandleBehind)
{
    using TestSupport::CountThreads;
    StartRecorder("127.0.0.44", "accept");
    auto cycle = [this](int nIndex) {
        m_owner.Drain();
        // The window keeps the messages of earlier cycles, so each wait counts on from here: three
        // more messages per cycle.
        const size_t nBefore = m_owner.Messages().size();
        ASSERT_TRUE(m_source.SetWindow(m_owner.Handle(), 1, 0, 0, 0));
        ASSERT_TRUE(m_source.Open("127.0.0.44", "admin", "secret", "", 15, NULL));
        ASSERT_TRUE(m_owner.WaitFor(nBefore + 1)) << nIndex;
        CString strAddress;
        ASSERT_TRUE(m_source.Start(strAddress, &m_consumer));
        ASSERT_TRUE(m_owner.WaitFor(nBefore + 2)) << nIndex;
        ASSERT_TRUE(m_source.StartData(NULL, 0, 0));
        ASSERT_TRUE(m_owner.WaitFor(nBefore + 3)) << nIndex;
        // The same source is opened again in the next cycle, so WaitForStop must have ended all
        // three links before the lambda returns.
        m_source.Stop(FALSE);
        m_source.WaitForStop();
    };
    cycle(0); // first use settles lazily created things (WinSock, COM)
    // The simulator in this process serves each connection on a thread of its own, which
    // ends a moment after the client closed: count once its links are closed.
    for (SimLink link : {SimLink::Logon, SimLink::Control, SimLink::Data})
        ASSERT_TRUE(m_recorder.WaitForClosedConnections(link, 1, 10000));
    // The baseline is taken after one full cycle, so what the first use creates for good does not
    // count as a leak.
    const size_t nThreads = CountThreads();
    DWORD dwHandles = 0;
    ::GetProcessHandleCount(::GetCurrentProcess(), &dwHandles);
    // An ASSERT inside the lambda leaves the lambda alone. Without HasFatalFailure the loop would
    // go on through all the remaining cycles, each running into its time limit.
    for (int i = 1; i <= 200 && !HasFatalFailure(); ++i)
        cycle(i);
    m_owner.Drain();
    // The first cycle and the 200 after it, three messages each: 603. One message too many or too
    // few in any cycle shows here.
    EXPECT_EQ(m_owner.Messages().size(), 201u * 3);
    for (SimLink link : {SimLink::Logon, SimLink::Control, SimLink::Data})
        EXPECT_TRUE(m_recorder.WaitForClosedConnections(link, 201, 10000));
    // The simulator's last connection threads may still be on their way out: a leak of
    // one thread per cycle would leave two hundred.
    const DWORD dwStart = ::GetTickCount();
    // Polls for up to ten seconds and stops as soon as the count is back at the baseline. A lower
    // count is fine too, hence the LE below.
    while (CountThreads() > nThreads && ::GetTickCount() - dwStart < 10000)
        ::Sleep(20);
    EXPECT_LE(CountThreads(), nThreads);
    DWORD dwHandlesAfter = 0;
    ::GetProcessHandleCount(::GetCurrentProcess(), &dwHandlesAfter);
    // A few handles may come and go with the system's own bookkeeping; a leak per cycle
    // would add hundreds.
    EXPECT_LE(dwHandlesAfter, dwHandles + 20);
}

TEST_F(CYRBSourceTest, SlowRecorderIsReadWholeFromItsPieces)
{
    // Every reply and packet arrives 5 bytes at a time; the links still see whole messages.
    StartRecorder("127.0.0.45", "slow-reader");
    // The larger packet is 3012 bytes with its header, so at 5 bytes a time it takes at least 603
    // pieces. A link that took one read for one message would fail here or deliver a wrong packet.
    ASSERT_TRUE(OpenAllLinks("127.0.0.45"));
    ASSERT_TRUE(m_consumer.WaitFor(3));
    const std::vector<Consumer::Packet> packets = m_consumer.Packets();
    EXPECT_EQ(packets[1].bytes, DataPacket(100));
    EXPECT_EQ(packets[2].bytes, DataPacket(3000));
    ASSERT_TRUE(StopWithinBound());
}

TEST_F(CYRBSourceTest, TimeOutsCloseTheLinksWithTheTimeOutBit)
{
    // With the second port pair the data link keeps its receive time-out; the control link
    // waits at most that long for its first request.
    StartRecorder("127.0.0.46", "accept");
    const DWORD options[3] = {1, 2, 0x0304};
    // LogOn calls SetWindow with 0 minutes afterwards, which leaves the time-out as it is, so the
    // 400 ms stay in force for the links.
    m_source.SetReceiveTimeOutMs(400);
    ASSERT_TRUE(LogOn("127.0.0.46", options));
    CString strAddress;
    ASSERT_TRUE(m_source.Start(strAddress, &m_consumer));
    ASSERT_TRUE(m_owner.WaitFor(2));
    ASSERT_TRUE(m_source.StartData(NULL, 0, 0));
    ASSERT_TRUE(m_consumer.WaitFor(3));
    // Three connect results and then two closings. Neither Stop nor a further request is needed:
    // the silence of the recorder ends both links.
    ASSERT_TRUE(m_owner.WaitFor(5));
    // The two links run out of time independently, so their closings may come in either order and
    // are searched for instead of indexed.
    std::vector<OwnerMessage> closings(m_owner.Messages().begin() + 3, m_owner.Messages().end());
    // Both results have the time-out bit, but the control link reports it with LINK_RESULT_ERROR
    // and the data link with LINK_RESULT_FAILED.
    const OwnerMessage control = {WM_CONNECTION_CLOSED, LINK_CONTROL | LINK_ALT_PORTS,
                                  LINK_RESULT_ERROR | LINK_RESULT_TIMEOUT};
    const OwnerMessage data = {WM_CONNECTION_CLOSED, LINK_DATA | LINK_ALT_PORTS,
                               LINK_RESULT_FAILED | LINK_RESULT_TIMEOUT};
    EXPECT_NE(std::find(closings.begin(), closings.end(), control), closings.end());
    EXPECT_NE(std::find(closings.begin(), closings.end(), data), closings.end());
    EXPECT_FALSE(m_source.GetLastErrorText().IsEmpty());
}

TEST_F(CYRBSourceTest, FactoryOemTextIsSentBeforeTheLogOn)
{
    const struct
    {
        const char* pszAddress;
        const char* pszScenario;
        // What the rows show: trailing spaces are cut off, a text of nothing but spaces counts as
        // none given, and "kym7" goes out as an empty text. With the same oem-version scenario
        // "ACME" is stopped and "kym7" is let through.
        const char* pszValue; // null: none given
        bool bRequest5;
        const char* pszSent;  // the counted text of request 5
        LPARAM result;        // of the log-on link
        const char* pszText;
    } cases[] = {
        {"127.0.0.47", "accept", "ACME  ", true, "ACME", 0, ""},
        {"127.0.0.48", "oem-refused", "ACME", true, "ACME", 0, ""},
        {"127.0.0.49", "oem-version", "ACME", true, "ACME", 5, "Version is different"},
        {"127.0.0.50", "oem-version", "kym7", true, "", 0, ""},
        {"127.0.0.51", "accept", "   ", false, "", 0, ""},
        {"127.0.0.52", "accept", NULL, false, "", 0, ""},
        {"127.0.0.55", "accept", "", false, "", 0, ""},
        // Whatever the OEM reply carries is read past: the log-on reply is read whole after it.
        {"127.0.0.53", "oem-payload", "ACME", true, "ACME", 0, ""},
        {"127.0.0.54", "oem-refused-payload", "ACME", true, "ACME", 0, ""},
    };
    for (const auto& entry : cases)
    {
        SCOPED_TRACE(entry.pszAddress);
        OwnerWindow owner;
        RecorderSim::RecorderSimulator recorder;
        ASSERT_NO_FATAL_FAILURE(LogOnOnce(owner, recorder, entry.pszAddress, entry.pszScenario, "secret", 0,
                                          entry.result, entry.pszText, entry.pszValue));
        // LogOnOnce has stopped the recorder already, so the list is final.
        const std::vector<SimRequest> requests = recorder.Requests();
        ASSERT_FALSE(requests.empty());
        if (entry.bRequest5)
        {
            EXPECT_EQ(requests[0].code, 5u);
            EXPECT_EQ(requests[0].payload, Bytes().Text(entry.pszSent).v);
            // A version refusal ends the attempt before the log-on request goes out, which leaves
            // request 5 alone. After other answers, even a plain refusal, the log-on request 1
            // follows.
            EXPECT_EQ(requests.size(), entry.result == 0 ? 2u : 1u);
        }
        else
        {
            EXPECT_EQ(requests[0].code, 1u);
        }
    }
}

TEST_F(CYRBSourceTest, RefusalsWithAPayloadKeepTheControlLinkFramed)
{
    // Each refusal carries 40 bytes; the echo of the request after it must arrive whole.
    const struct
    {
        const char* pszAddress;
        const char* pszScenario;
        // The protocol refusal row is empty: that refusal is passed over without a message and
        // without an error text, but its payload must still be read.
        std::vector<OwnerMessage> refusalMessages; // after the control link's success
        const char* pszText;
    } cases[] = {
        {"127.0.0.70", "refuse-tolerated-payload", {{WM_COMMAND_ERROR, 1, 1}}, "No Camera"},
        {"127.0.0.71", "refuse-unknown-payload", {{WM_COMMAND_ERROR, 1, 1}}, "Really unknown error: 0x12345678"},
        {"127.0.0.72", "refuse-protocol-payload", {}, ""},
    };
    for (const auto& entry : cases)
    {
        SCOPED_TRACE(entry.pszScenario);
        OwnerWindow owner;
        Consumer consumer;
        CYRBSource source(FALSE);
        RecorderSim::RecorderSimulator recorder;
        ASSERT_NO_FATAL_FAILURE(OpenControlOnce(owner, consumer, source, recorder, entry.pszAddress, entry.pszScenario));
        ASSERT_EQ(owner.Messages()[1], (OwnerMessage{WM_CONNECT_RESULT, LINK_CONTROL, 0}));
        // The open reply must be in before any request is sent, so the echoes are certain to be
        // packets 1 and 2.
        ASSERT_TRUE(consumer.WaitFor(1));

        Bytes refused, kept;
        // If the 40 bytes of the refusal were left unread, the link would take the first 12 of
        // them for the header of the next reply, and the echo would not arrive as sent.
        refused.U32(0x30403).U32(0).U32(0);
        kept.U32(0x20005).U32(0).U32(0);
        ASSERT_TRUE(source.SendControl(refused.v.data(), 12, 0));
        ASSERT_TRUE(source.SendControl(kept.v.data(), 12, 0));
        ASSERT_TRUE(consumer.WaitFor(2));
        Bytes echo;
        echo.U32(0xA0020005).U32(1).U32(4).U32(0x20005);
        EXPECT_EQ(consumer.Packets()[1].bytes, echo.v);
        // The refusal was answered before the kept request on the same link, so its text has been
        // stored by the time the echo is here.
        EXPECT_STREQ(source.GetLastErrorText().GetString(), entry.pszText);

        // The link is still in step: one more request, one more reply.
        ASSERT_TRUE(source.SendControl(kept.v.data(), 12, 0));
        ASSERT_TRUE(consumer.WaitFor(3));
        EXPECT_EQ(consumer.Packets()[2].bytes, echo.v);

        source.Stop(FALSE);
        source.WaitForStop();
        recorder.Stop();
        owner.Drain();
        // The full list is compared, so a closing or a second command error would fail the case as
        // well.
        std::vector<OwnerMessage> expected = {{WM_CONNECT_RESULT, LINK_LOGON, 0}, {WM_CONNECT_RESULT, LINK_CONTROL, 0}};
        expected.insert(expected.end(), entry.refusalMessages.begin(), entry.refusalMessages.end());
        EXPECT_EQ(owner.Messages(), expected);
        EXPECT_EQ(consumer.Packets().size(), 3u);
    }
}

TEST_F(CYRBSourceTest, PublicReplyAddressesCarryTheControlAndDataLinks)
{
    // The log-on reply names a public address with "10." or "172." in its text: the control
    // and data links go there, to a second recorder, and nothing more to the first.
    const struct
    {
        const char* pszAddress;
        const char* pszScenario;
        // Both are loopback addresses, so a recorder in this process can listen on them, yet "10."
        // and "172.20." occur inside. A search for the private prefixes anywhere in the text would
        // wrongly keep the user's address.
        const char* pszReplyAddress;
    } cases[] = {
        {"127.0.0.73", "reply-address-10", "127.10.0.1"},
        {"127.0.0.74", "reply-address-172", "127.172.20.1"},
    };
    for (const auto& entry : cases)
    {
        SCOPED_TRACE(entry.pszScenario);
        RecorderSim::RecorderSimulator first;
        RecorderSim::RecorderSimulator second;
        ASSERT_TRUE(first.Start(entry.pszAddress, *RecorderSim::FindScenario(entry.pszScenario))) << first.ErrorText();
        ASSERT_TRUE(second.Start(entry.pszReplyAddress, *RecorderSim::FindScenario("accept"))) << second.ErrorText();
        OwnerWindow owner;
        Consumer consumer;
        CYRBSource source(FALSE);
        ASSERT_TRUE(source.SetWindow(owner.Handle(), 1, 0, 0, 0));
        ASSERT_TRUE(source.Open(entry.pszAddress, "admin", "secret", "", 15, NULL));
        ASSERT_TRUE(owner.WaitFor(1));
        EXPECT_EQ(owner.Messages()[0], (OwnerMessage{WM_CONNECT_RESULT, LINK_LOGON, 0}));
        // The address from the reply has replaced the user's by the time the log-on result is
        // posted, so Start can rely on it.
        EXPECT_STREQ(source.GetServerAddress().GetString(), entry.pszReplyAddress);
        CString strAddress;
        ASSERT_TRUE(source.Start(strAddress, &consumer));
        EXPECT_STREQ(strAddress.GetString(), entry.pszReplyAddress);
        ASSERT_TRUE(owner.WaitFor(2));
        EXPECT_EQ(owner.Messages()[1], (OwnerMessage{WM_CONNECT_RESULT, LINK_CONTROL, 0}));
        ASSERT_TRUE(source.StartData(NULL, 0, 0));
        ASSERT_TRUE(owner.WaitFor(3));
        EXPECT_EQ(owner.Messages()[2], (OwnerMessage{WM_CONNECT_RESULT, LINK_DATA, 0}));
        ASSERT_TRUE(consumer.WaitFor(3));
        source.Stop(FALSE);
        source.WaitForStop();
        first.Stop();
        second.Stop();
        std::vector<SimLink> firstLinks, secondLinks;
        for (const SimRequest& request : first.Requests())
            firstLinks.push_back(request.link);
        for (const SimRequest& request : second.Requests())
            secondLinks.push_back(request.link);
        // Both recorders were running with their ports open, so these lists show where the source
        // chose to go, not where it could get through.
        EXPECT_EQ(firstLinks, (std::vector<SimLink>{SimLink::Logon}));
        EXPECT_EQ(secondLinks, (std::vector<SimLink>{SimLink::Control, SimLink::Data}));
    }
}

TEST_F(CYRBSourceTest, HostNamesAreLookedUpOnEveryLink)
{
    // "localhost" is a name: looked up, on the links' own ports.
    StartRecorder("127.0.0.1", "accept");
    ASSERT_TRUE(OpenAllLinks("localhost"));
    ASSERT_TRUE(m_consumer.WaitFor(3));
    std::vector<UINT> ports;
    for (const SimRequest& request : m_recorder.Requests())
        ports.push_back(request.port);
    // The ports used without option words: 7000 for the log-on, 8000 for control and 8001 for
    // data.
    EXPECT_EQ(ports, (std::vector<UINT>{7000, 8000, 8001}));
}

TEST(CYRBSourceInterfaceTest, AFailedLookUpOfANameIsTheLinksErrorWithText)
{
    // Names that start with a digit are names too; none of these is found.
    ASSERT_TRUE(InitWinSock());
    // The .invalid ending is reserved and does not resolve. The first two names begin like a
    // number or a dotted address, so a look-up that judged by the leading digits would connect to
    // a made-up address and leave another error.
    for (const char* pszName : {"7nosuch.invalid", "1.2.3.nosuch.invalid", "no-such-recorder.invalid"})
    {
        SCOPED_TRACE(pszName);
        OwnerWindow owner;
        CYRBSource source(FALSE);
        ASSERT_TRUE(source.SetWindow(owner.Handle(), 1, 0, 0, 0));
        ASSERT_TRUE(source.Open(pszName, "admin", "secret", "", 15, NULL));
        ASSERT_TRUE(owner.WaitFor(1));
        EXPECT_EQ(owner.Messages()[0], (OwnerMessage{WM_CONNECT_RESULT, LINK_LOGON, 1}));
        // The look-up's own error text: no address was made up from the name.
        CString strLookUp;
        // The same look-up is made directly to learn the text this system gives for it. The
        // wording varies between systems and cannot be written into the test.
        try
        {
            SOCKADDR_IN address;
            CSyncSocket::GetHostByName(address, pszName, LOGON_PORT);
            // Reached only if the look-up did not throw, in which case strLookUp stays empty and
            // the checks below fail as well.
            ADD_FAILURE() << "the name was found";
        }
        catch (CSyncSocketException* e)
        {
            // The text has to be fetched before Delete, which frees the exception object.
            e->GetErrorText(strLookUp);
            e->Delete();
        }
        EXPECT_FALSE(strLookUp.IsEmpty());
        EXPECT_STREQ(source.GetLastErrorText().GetString(), strLookUp.GetString());
        source.Stop(FALSE);
        source.WaitForStop();
        owner.Drain();
        EXPECT_EQ(owner.Messages().size(), 1u);
    }
}

// A message box that stays up while the test acts: on the thread that shows it, the sink
// runs whileOpen (the user has not closed the box yet). A box shown on any other thread is
// held open until Release, as a user who does not answer would.
class OpenBoxes
{
public:
    // The thread that builds the object counts as the main thread, so it must be built on the
    // thread whose boxes are to run whileOpen.
    explicit OpenBoxes(std::function<bool()> whileOpen)
        : m_whileOpen(std::move(whileOpen)), m_dwMainThread(::GetCurrentThreadId()),
          m_hShown(::CreateEventA(NULL, TRUE, FALSE, NULL)), m_hRelease(::CreateEventA(NULL, TRUE, FALSE, NULL))
    {
        // The sink that was in place is kept, so the destructor can put it back and these objects
        // can be nested.
        m_previous = AfxSetMessageBoxSink(&OpenBoxes::Sink, this);
    }
    ~OpenBoxes()
    {
        // A thread held in Sink is let go first, because it waits on m_hRelease, which is closed
        // below.
        Release();
        AfxSetMessageBoxSink(m_previous.pfnSink, m_previous.pContext);
        ::CloseHandle(m_hShown);
        ::CloseHandle(m_hRelease);
    }

    HANDLE Shown() const { return m_hShown; }
    void Release() { ::SetEvent(m_hRelease); }

    std::string m_strText;
    DWORD m_dwThread = 0;
    bool m_bActedWhileOpen = false;

private:
    // Notes the text and the thread, then plays the user. Both branches end by answering IDOK, so
    // the code that raised the box goes on as after a click.
    static int Sink(void* pContext, LPCTSTR lpszText, LPCTSTR, UINT)
    {
        auto* pThis = static_cast<OpenBoxes*>(pContext);
        pThis->m_strText = lpszText;
        pThis->m_dwThread = ::GetCurrentThreadId();
        // The main thread cannot wait for a release that it would have to give itself, so it acts
        // at once through m_whileOpen. Another thread waits for Release, with a limit so that a
        // forgotten one does not hang the run.
        if (pThis->m_dwThread == pThis->m_dwMainThread)
        {
            pThis->m_bActedWhileOpen = pThis->m_whileOpen();
            ::SetEvent(pThis->m_hShown);
        }
        else
        {
            ::SetEvent(pThis->m_hShown);
            ::WaitForSingleObject(pThis->m_hRelease, 4 * kBoundMs);
        }
        return IDOK;
    }

    std::function<bool()> m_whileOpen;
    DWORD m_dwMainThread;
    HANDLE m_hShown;
    HANDLE m_hRelease;
    AfxMessageBoxSinkEntry m_previous = {};
};

TEST_F(CYRBSourceTest, WrongDataNeverHoldsUpTheControlLink)
{
    // The box queue is opened before OpenBoxes and closed after the inner block, so the sink is
    // back to the former one by the time the queue goes.
    ASSERT_TRUE(AfxOpenMessageBoxQueue()); // this thread is the program's main thread
    {
        // No box is expected, so whileOpen has nothing to do. Were one raised on a link thread,
        // Sink would hold that thread, as an unanswered box does.
        OpenBoxes boxes([] { return false; });
        StartRecorder("127.0.0.75", "oversize-control");
        ASSERT_TRUE(OpenControl("127.0.0.75"));
        Bytes request;
        request.U32(0x30401).U32(0).U32(0);
        ASSERT_TRUE(m_source.SendControl(request.v.data(), 12, 0));
        ASSERT_TRUE(m_owner.WaitFor(3));
        EXPECT_EQ(m_consumer.Faults(), std::vector<std::string>{"Wrong Data"});
        // EXPECT rather than ASSERT, so that the checks below still run and
        // AfxCloseMessageBoxQueue is still reached.
        EXPECT_TRUE(StopWithinBound()) << "the links stopped within the bound after the fault";
        // Nothing was queued for the main thread either: the consumer's owner shows the box.
        MSG msg;
        // Messages posted to this thread are handled now; a box queued for it would come up here
        // and leave its mark in m_dwThread.
        while (::PeekMessageA(&msg, NULL, 0, 0, PM_REMOVE))
            ::DispatchMessageA(&msg);
        // Zero is the starting value and no thread's id, so it means that Sink never ran.
        EXPECT_EQ(boxes.m_dwThread, 0u) << "a box was raised for the link";
    }
    AfxCloseMessageBoxQueue();
}

TEST(CYRBSourceInterfaceTest, SetWindowChecksTheHandleAndTheTimeOut)
{
    CYRBSource source(FALSE);
    EXPECT_EQ(source.GetKind(), 1u);
    EXPECT_FALSE(source.SetWindow(NULL, 1, 0, 0, 0));
    EXPECT_STREQ(source.GetLastErrorText().GetString(), "Invalid Window Handle");
    OwnerWindow owner;
    const struct
    {
        DWORD nMinutes;
        // The rows build on each other, since one source takes them in turn. 0 and 61 lie outside
        // 1 to 60 and change nothing: they leave the initial 300000 ms at first, and the last 0
        // leaves the 3600000 set by the row before it.
        DWORD dwExpected;
    } cases[] = {{0, 300000}, {61, 300000}, {1, 60000}, {60, 3600000}, {0, 3600000}};
    for (const auto& entry : cases)
    {
        ASSERT_TRUE(source.SetWindow(owner.Handle(), 1, 0, 0, entry.nMinutes));
        EXPECT_EQ(source.GetReceiveTimeOut(), entry.dwExpected) << entry.nMinutes;
    }
}

TEST(CYRBSourceInterfaceTest, CallsOutOfOrderAreRefusedOrIgnored)
{
    OwnerWindow owner;
    CYRBSource source(FALSE);
    ASSERT_TRUE(source.SetWindow(owner.Handle(), 1, 0, 0, 0));
    // The first four bytes are code 0x20005; the rest are zero, so it is a complete header without
    // payload.
    const BYTE request[12] = {0, 2, 0, 5};
    EXPECT_FALSE(source.SendControl(request, 12, 0));
    EXPECT_STREQ(source.GetLastErrorText().GetString(), "Control Socket is invalid");
    // The first Stop returns 0 and a repeated one 1; the calls below are then made on a stopped
    // source.
    EXPECT_EQ(source.Stop(FALSE), 0);
    EXPECT_EQ(source.Stop(FALSE), 1);
    CString strAddress = "untouched";
    // After Stop, Start and StartData return TRUE but start nothing: the address stays as it was
    // and no message is posted. TRUE alone therefore does not mean that a link is on its way.
    EXPECT_TRUE(source.Start(strAddress, nullptr));
    EXPECT_STREQ(strAddress.GetString(), "untouched");
    EXPECT_TRUE(source.StartData(NULL, 0, 0));
    EXPECT_FALSE(source.SendControl(request, 12, 0)); // no control thread was started
    EXPECT_EQ(source.WaitForStop(), 0);
    owner.Drain();
    EXPECT_TRUE(owner.Messages().empty());
}

TEST(CYRBSourceInterfaceTest, OverlongTextsFailTheLogOnWithText)
{
    RecorderSim::RecorderSimulator recorder;
    ASSERT_TRUE(InitWinSock());
    ASSERT_TRUE(recorder.Start("127.0.0.42", *RecorderSim::FindScenario("accept")));
    OwnerWindow owner;
    CYRBSource source(FALSE);
    ASSERT_TRUE(source.SetWindow(owner.Handle(), 1, 0, 0, 0));
    // The length of a text is sent in two bytes, so 65535 is the most it can say, closing zero
    // included. 70000 characters cannot be encoded.
    const std::string user(70000, 'u');
    ASSERT_TRUE(source.Open("127.0.0.42", user.c_str(), "p", "", 15, NULL));
    ASSERT_TRUE(owner.WaitFor(1));
    // The failure comes as an ordinary log-on result with the text bit. Open itself returns TRUE,
    // because the request is not put together until the link runs.
    EXPECT_EQ(owner.Messages()[0], (OwnerMessage{WM_CONNECT_RESULT, LINK_LOGON, 5}));
    EXPECT_STREQ(source.GetLastErrorText().GetString(), "Log on request is too long");
    source.Stop(FALSE);
    source.WaitForStop();
    // Looked at after the stop: not even a part of the overlong request may have been taken for a
    // request by the recorder.
    EXPECT_TRUE(recorder.Requests().empty());
}

TEST(CYRBSourceInterfaceTest, PrivateReplyAddressesKeepTheUserAddress)
{
    const struct
    {
        const char* pszReply;
        BOOL bKeep;
    } cases[] = {{"0.0.0.0", TRUE},     {"10.0.0.7", TRUE},   {"192.168.0.9", TRUE}, {"172.20.1.1", TRUE},
                 {"172.16.0.1", TRUE},  {"172.31.0.1", TRUE}, {"172.40.1.1", FALSE}, {"172.15.0.1", FALSE},
                 {"200.1.2.3", FALSE},  {"127.0.0.1", FALSE},
                 // Public addresses with the private prefixes inside them.
                 {"203.110.4.5", FALSE}, {"110.10.1.1", FALSE}, {"127.10.0.1", FALSE}, {"127.172.20.1", FALSE},
                 {"1.172.16.1", FALSE}, {"11.0.0.1", FALSE}, {"192.169.0.1", FALSE}, {"100.0.0.0", FALSE},
                 {"10.255.255.255", TRUE}, {"172.16.255.1", TRUE}, {"192.168.255.255", TRUE},
                 // Texts that are no dotted address replace nothing.
                 {"", TRUE}, {"recorder.example", TRUE}, {"10.0.0", TRUE}, {"1.2.3.4.5", TRUE}, {"256.1.1.1", TRUE},
                 {" 1.2.3.4", TRUE}, {"1.2.3.4 ", TRUE}, {"1..3.4", TRUE}, {"0x7f.0.0.1", TRUE}, {"1.2.3.0004", TRUE}};
    for (const auto& entry : cases)
    {
        // A static function of the text alone, so no WinSock, window or recorder is needed here.
        EXPECT_EQ(CYRBSource::KeepsUserAddress(entry.pszReply), entry.bKeep) << entry.pszReply;
    }
}
} // namespace
