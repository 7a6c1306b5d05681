/*
 * Drives a multicast socket against a live network stack inside an isolated namespace. A test
 * joins the group, has a datagram sent by the socket under test or by an independent GroupSender,
 * and then pumps messages on its own thread until OnReceive has recorded the outcome. Sizes and
 * counters are therefore meaningful only after a pump. Error boxes go to a scripted recorder or to
 * a sink, so their number and text can be checked while the test runs on.
 */
#include "CMulticastSocket.h"
#include "MessagePump.h"
#include "ScriptedMessageBoxes.h"
#include "WinSockSupport.h"

#include "CEvent.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <vector>

// Multicast traffic never goes to the host's network: these tests run only in the network
// namespace that the ctest entry OstrevaneLinkTest_Multicast makes (a loopback device with
// a multicast route, nothing else), which sets OSTR_NETNS=1. Everywhere else they skip.
#define SKIP_OUTSIDE_TEST_NAMESPACE()                                                                                  \
    if (!InsideTestNamespace())                                                                                        \
    GTEST_SKIP() << "multicast runs only in the test network namespace (ctest entry "                                  \
                    "OstrevaneLinkTest_Multicast, OSTR_NETNS=1); nothing is sent to the host's network"

namespace {
const char kGroup[] = "230.255.255.255";
const UINT kPort = 3000;
const DWORD kWaitMs = 5000;

// Only the exact text "1" counts; an unset variable or a value such as "yes" makes the tests skip.
bool InsideTestNamespace()
{
    const char* pszValue = std::getenv("OSTR_NETNS");
    return pszValue != nullptr && std::strcmp(pszValue, "1") == 0;
}

// Counts what reaches OnReceive.
class RecordingMulticastSocket : public CMulticastSocket
{
public:
    // The base handler runs first because GetLastReceiveSize must already describe this receive.
    // The event is set last, so the counters are final when the pump returns. While the base
    // handler shows an error box, this receive is not counted yet.
    void OnReceive(int nErrorCode) override
    {
        CMulticastSocket::OnReceive(nErrorCode);
        ++m_nReceives;
        if (GetLastReceiveSize() > 0)
            m_nGoodReceives++;
        m_received.SetEvent();
    }

    // Dispatches messages until the next receive.
    bool PumpUntilReceived()
    {
        // The event is manual-reset, so one left set by an earlier receive would end the wait at
        // once and the test would look at old results.
        m_received.ResetEvent();
        return MessagePump::PumpUntil(m_received, kWaitMs);
    }

    // Counts failed receives too; m_nGoodReceives leaves out errors and empty datagrams.
    int m_nReceives = 0;
    int m_nGoodReceives = 0;
    CEvent m_received{FALSE, TRUE};
};

// A plain datagram socket that sends to the group from outside the class under test.
class GroupSender
{
public:
    GroupSender() { m_hSocket = ::socket(AF_INET, SOCK_DGRAM, 0); }
    ~GroupSender() { ::closesocket(m_hSocket); }
    // True means that the stack took the whole datagram, not that a member of the group received
    // it.
    bool Send(const std::vector<char>& data)
    {
        SOCKADDR_IN group = {};
        group.sin_family = AF_INET;
        group.sin_addr.s_addr = ::inet_addr(kGroup);
        group.sin_port = ::htons(kPort);
        return ::sendto(m_hSocket, data.data(), static_cast<int>(data.size()), 0,
                        reinterpret_cast<const sockaddr*>(&group), sizeof group) == static_cast<int>(data.size());
    }

private:
    SOCKET m_hSocket;
};

class MulticastSocketTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(InitWinSock()); }
};

// Sixteen bytes with a zero at index 5: a length taken as for a C string would give 5 instead of
// 16.
const char kDatagram[16] = {'@', 't', 'a', 'r', 'q', 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10};

TEST_F(MulticastSocketTest, JoinsTheGroupAndReceivesItsOwnDatagram)
{
    SKIP_OUTSIDE_TEST_NAMESPACE();
    TestSupport::ScriptedMessageBoxes boxes;
    RecordingMulticastSocket sync;
    ASSERT_TRUE(sync.JoinGroup(kGroup, kPort, 1, TRUE));
    EXPECT_FALSE(sync.IsLoopbackOn());

    ASSERT_TRUE(sync.SendToGroup(kDatagram, sizeof kDatagram));
    ASSERT_TRUE(sync.PumpUntilReceived()) << "the group's datagram did not come back";
    EXPECT_EQ(sync.GetLastReceiveSize(), 16);
    EXPECT_FALSE(sync.GetSenderAddress().IsEmpty());
    EXPECT_NE(sync.GetSenderPort(), 0u);
    EXPECT_EQ(boxes.Count(), 0u);

    // Leaving must reset the handle and end sending as well, so a later SendToGroup on the same
    // object fails.
    EXPECT_TRUE(sync.LeaveGroup());
    EXPECT_EQ(sync.m_hSocket, INVALID_SOCKET);
    EXPECT_FALSE(sync.SendToGroup(kDatagram, sizeof kDatagram)) << "the sending socket is closed";
}

TEST_F(MulticastSocketTest, SharesAPortThatAnotherProgramHolds)
{
    SKIP_OUTSIDE_TEST_NAMESPACE();
    // Another program on the port, as the recorders' own time tools do.
    SOCKET hOther = ::socket(AF_INET, SOCK_DGRAM, 0);
    const BOOL bReuse = TRUE;
    ::setsockopt(hOther, SOL_SOCKET, SO_REUSEADDR, reinterpret_cast<const char*>(&bReuse), sizeof bReuse);
    // The zeroed address is INADDR_ANY, so this socket holds port 3000 on every interface before
    // the join tries to bind it.
    SOCKADDR_IN any = {};
    any.sin_family = AF_INET;
    any.sin_port = ::htons(kPort);
    ASSERT_EQ(::bind(hOther, reinterpret_cast<const sockaddr*>(&any), sizeof any), 0);

    RecordingMulticastSocket sync;
    EXPECT_TRUE(sync.JoinGroup(kGroup, kPort, 1, TRUE));
    EXPECT_TRUE(sync.SendToGroup(kDatagram, sizeof kDatagram));
    EXPECT_TRUE(sync.PumpUntilReceived());
    EXPECT_TRUE(sync.LeaveGroup());
    ::closesocket(hOther);
}

TEST_F(MulticastSocketTest, OversizedDatagramShowsTheReceiveErrorAndTheSocketStaysJoined)
{
    SKIP_OUTSIDE_TEST_NAMESPACE();
    TestSupport::ScriptedMessageBoxes boxes;
    RecordingMulticastSocket sync;
    ASSERT_TRUE(sync.JoinGroup(kGroup, kPort, 1, TRUE));

    GroupSender sender;
    // 40000 bytes stay below the 65507 bytes that a UDP datagram over IPv4 can carry, so the send
    // succeeds and the failure arises in the receive.
    ASSERT_TRUE(sender.Send(std::vector<char>(40000, 'x')));
    ASSERT_TRUE(sync.PumpUntilReceived());
    EXPECT_EQ(sync.GetLastReceiveSize(), SOCKET_ERROR);
    // An ASSERT, because Boxes()[0] below may be read only if a box was recorded.
    ASSERT_EQ(boxes.Count(), 1u);
    EXPECT_EQ(boxes.Boxes()[0].text, "Error receiving data from the host group");
    EXPECT_EQ(boxes.Boxes()[0].caption, AfxGetAppName());

    // Still joined: the next datagram of the group arrives.
    ASSERT_TRUE(sender.Send(std::vector<char>(kDatagram, kDatagram + 16)));
    ASSERT_TRUE(sync.PumpUntilReceived());
    EXPECT_EQ(sync.GetLastReceiveSize(), 16);
    EXPECT_EQ(boxes.Count(), 1u);
    EXPECT_TRUE(sync.LeaveGroup());
}

// A message box that, while it is open, lets a second failing receive happen (as the
// message loop of a real box would) and counts the boxes.
struct NestedBoxProbe
{
    // Both pointers are borrowed: the socket and the sender must outlive the time in which the
    // sink is installed.
    RecordingMulticastSocket* pSocket;
    GroupSender* pSender;
    int nBoxes = 0;
    bool bSecondFailureSeen = false;

    static int Sink(void* pContext, LPCTSTR, LPCTSTR, UINT)
    {
        NestedBoxProbe* self = static_cast<NestedBoxProbe*>(pContext);
        // Counting before the test keeps a nested call from sending again. If the 'y' failure did
        // open a box, Sink would be entered with nBoxes at 2, and the final count would be 3
        // instead of 2.
        if (++self->nBoxes == 1 && self->pSender->Send(std::vector<char>(40000, 'y')))
        {
            // The receive that opened this box has not been counted yet: the count is 0 here, the
            // nested receive makes it 1, and the outer one makes it 2 after the box closes.
            const int nReceives = self->pSocket->m_nReceives;
            self->pSocket->PumpUntilReceived();
            self->bSecondFailureSeen =
                self->pSocket->m_nReceives > nReceives && self->pSocket->GetLastReceiveSize() == SOCKET_ERROR;
        }
        return IDOK;
    }
};

TEST_F(MulticastSocketTest, ReceiveErrorBoxesNeverNest)
{
    SKIP_OUTSIDE_TEST_NAMESPACE();
    RecordingMulticastSocket sync;
    ASSERT_TRUE(sync.JoinGroup(kGroup, kPort, 1, TRUE));
    GroupSender sender;
    NestedBoxProbe probe{&sync, &sender};
    const AfxMessageBoxSinkEntry previous = AfxSetMessageBoxSink(&NestedBoxProbe::Sink, &probe);

    ASSERT_TRUE(sender.Send(std::vector<char>(40000, 'x')));
    const bool bReceived = sync.PumpUntilReceived();
    // Once the box is closed, the next failure shows a box again.
    const bool bSent = sender.Send(std::vector<char>(40000, 'z'));
    const bool bReceivedAgain = sync.PumpUntilReceived();
    // The previous sink goes back before the pumped results are asserted: a failing ASSERT leaves
    // the function at once, and the sink would keep pointing to a probe that no longer exists.
    AfxSetMessageBoxSink(previous.pfnSink, previous.pContext);

    ASSERT_TRUE(bReceived);
    EXPECT_TRUE(probe.bSecondFailureSeen) << "the second failure came while the box was open";
    ASSERT_TRUE(bSent);
    ASSERT_TRUE(bReceivedAgain);
    EXPECT_EQ(probe.nBoxes, 2) << "one box for the first two failures, one for the third";
    EXPECT_TRUE(sync.LeaveGroup());
}

TEST_F(MulticastSocketTest, RefusedTimeToLiveWarnsAndGoesOn)
{
    SKIP_OUTSIDE_TEST_NAMESPACE();
    TestSupport::ScriptedMessageBoxes boxes;
    RecordingMulticastSocket sync;
    // An IP time to live has one byte, 0 to 255, so 100000 is refused. The join must still
    // succeed, with a warning as its one box.
    EXPECT_TRUE(sync.JoinGroup(kGroup, kPort, 100000, TRUE));
    ASSERT_EQ(boxes.Count(), 1u);
    EXPECT_EQ(boxes.Boxes()[0].text, "Warning! Error Setting TTL");
    EXPECT_TRUE(sync.SendToGroup(kDatagram, sizeof kDatagram));
    EXPECT_TRUE(sync.PumpUntilReceived());
    EXPECT_TRUE(sync.LeaveGroup());
}

TEST_F(MulticastSocketTest, LoopbackSwitchedOffIsRemembered)
{
    SKIP_OUTSIDE_TEST_NAMESPACE();
    RecordingMulticastSocket sync;
    ASSERT_TRUE(sync.JoinGroup(kGroup, kPort, 1, FALSE));
    EXPECT_FALSE(sync.IsLoopbackOn()) << "this stack switches loopback off";
    EXPECT_TRUE(sync.GetOwnAddress().IsEmpty());
    // Switching loopback off must not stop the socket from sending.
    EXPECT_TRUE(sync.SendToGroup(kDatagram, sizeof kDatagram));
    // Other senders of the group still arrive.
    GroupSender sender;
    ASSERT_TRUE(sender.Send(std::vector<char>(kDatagram, kDatagram + 8)));
    ASSERT_TRUE(sync.PumpUntilReceived());
    EXPECT_GT(sync.m_nGoodReceives, 0);
    EXPECT_TRUE(sync.LeaveGroup());
}

TEST_F(MulticastSocketTest, FailedJoinsLeaveNothingOpen)
{
    SKIP_OUTSIDE_TEST_NAMESPACE();
    RecordingMulticastSocket sync;
    EXPECT_FALSE(sync.LeaveGroup()) << "not joined";
    EXPECT_FALSE(sync.JoinGroup("10.1.2.3", kPort, 1, TRUE)) << "not a group address";
    EXPECT_EQ(sync.m_hSocket, INVALID_SOCKET);
    ASSERT_TRUE(sync.JoinGroup(kGroup, kPort, 1, TRUE)) << "a later join works";
    // The refused second join must leave the first intact, which the successful LeaveGroup below
    // confirms.
    EXPECT_FALSE(sync.JoinGroup(kGroup, kPort, 1, TRUE)) << "joined already";
    EXPECT_TRUE(sync.LeaveGroup());
}
} // namespace
