/*
 * Tests CAsyncSocket over loopback, where the outcome of an operation arrives later through the
 * thread's message queue. A test starts an operation, then lets PumpUntil dispatch messages until
 * the recorded notifications meet a condition. RecordingSocket turns its On... calls into
 * Notification entries, ListeningSocket also accepts connections, and ConnectPair joins the two
 * into a settled connection. PlainSocket supplies an ordinary WinSock handle where the other end
 * should not depend on the class under test. SetUp must start WinSock before a socket is made, and
 * a count of zero proves something only after the queue has been pumped.
 */
#include "CAsyncSocket.h"

#include <ws2tcpip.h>

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <new>
#include <string>
#include <thread>
#include <vector>

// Every socket here lives on 127.0.0.0/8.

namespace {

// ---- the message pump ---------------------------------------------------------------------

// Dispatches this thread's messages until done() holds. Each wait ends when a message
// arrives; after maxWaits empty waits (or an endless stream of messages) it gives up.
bool PumpUntil(const std::function<bool()>& done, int maxWaits = 500)
{
    // Only passes that find the queue empty count here. With the default of 500 and waits of up to
    // 20 ms, it gives up after about ten seconds.
    int waits = 0;
    // The condition is checked before each dispatch, so messages behind the one that fulfils it
    // stay queued for a later pump.
    for (int dispatched = 0; !done(); ++dispatched)
    {
        MSG msg;
        if (::PeekMessageA(&msg, NULL, 0, 0, PM_REMOVE))
        {
            ::TranslateMessage(&msg);
            ::DispatchMessageA(&msg);
        }
        else if (++waits > maxWaits)
        {
            return false;
        }
        else
        {
            ::MsgWaitForMultipleObjects(0, NULL, FALSE, 20, QS_ALLINPUT);
        }
        // Guards against handlers that keep the queue filled, in which case the count of empty
        // waits would not grow.
        if (dispatched > 1000000)
            return false;
    }
    return true;
}

// Dispatches what is queued now.
void PumpPending()
{
    MSG msg;
    // Does not wait, so a network event that has not been posted yet is missed. The limit ends the
    // loop if handlers keep posting.
    for (int dispatched = 0; dispatched < 100000 && ::PeekMessageA(&msg, NULL, 0, 0, PM_REMOVE); ++dispatched)
    {
        ::TranslateMessage(&msg);
        ::DispatchMessageA(&msg);
    }
}

// ---- sockets that record what they are told ---------------------------------------------------

enum Event { kConnect, kReceive, kSend, kAccept, kClose, kOutOfBand, kEventCount };

struct Notification
{
    Event event;
    int errorCode;
    // The thread the handler ran on, which lets a test show that notifications arrive on the
    // thread that created the socket.
    DWORD threadId;
};

class RecordingSocket : public CAsyncSocket
{
public:
    // In order of arrival, so the first entry is the first thing the socket was told.
    std::vector<Notification> notifications;
    std::string received;
    // When false, OnReceive leaves the data in the socket for the test to read. WinSock then
    // announces no more data until something has been read.
    bool readOnReceive = true;

    int Count(Event event) const
    {
        int count = 0;
        for (const Notification& n : notifications)
            count += n.event == event ? 1 : 0;
        return count;
    }

    // The error code of the first notification of this kind, or -1 when there was none.
    int FirstError(Event event) const
    {
        for (const Notification& n : notifications)
            if (n.event == event)
                return n.errorCode;
        return -1;
    }

    // Reads everything there is now into received.
    void Drain()
    {
        char buffer[8192];
        int n;
        // Ends on 0 (the peer has finished) as well as on SOCKET_ERROR (nothing more for now), so
        // it does not block on a non-blocking socket.
        while ((n = Receive(buffer, sizeof buffer)) > 0)
            received.append(buffer, static_cast<std::size_t>(n));
    }

    // Sockets created on port 0 get a port from the system; this asks which. On failure the test
    // is marked failed and 0 is returned.
    UINT LocalPort()
    {
        CString address;
        UINT port = 0;
        EXPECT_TRUE(GetSockName(address, port));
        return port;
    }

protected:
    void Record(Event event, int errorCode)
    {
        notifications.push_back(Notification{event, errorCode, ::GetCurrentThreadId()});
    }

    void OnConnect(int nErrorCode) override { Record(kConnect, nErrorCode); }
    void OnReceive(int nErrorCode) override
    {
        // Recorded before the data is read, so the entry exists even if reading finds nothing.
        Record(kReceive, nErrorCode);
        if (readOnReceive)
            Drain();
    }
    void OnSend(int nErrorCode) override { Record(kSend, nErrorCode); }
    void OnAccept(int nErrorCode) override { Record(kAccept, nErrorCode); }
    void OnClose(int nErrorCode) override { Record(kClose, nErrorCode); }
    void OnOutOfBandData(int nErrorCode) override { Record(kOutOfBand, nErrorCode); }
};

// A listener that accepts each connection it is told about into a new RecordingSocket.
class ListeningSocket : public RecordingSocket
{
public:
    // Held by pointer, so a socket keeps its address when the vector grows; FromHandle must go on
    // finding the same object.
    std::vector<std::unique_ptr<RecordingSocket>> accepted;
    std::vector<UINT> peerPorts; // as Accept reported them

protected:
    void OnAccept(int nErrorCode) override
    {
        // The base class records the notification first, so it is counted even when Accept fails.
        RecordingSocket::OnAccept(nErrorCode);
        auto connection = std::make_unique<RecordingSocket>();
        SOCKADDR_IN peer = {};
        // In and out: it must hold the size of the buffer before the call.
        int peerLength = sizeof peer;
        if (Accept(*connection, reinterpret_cast<SOCKADDR*>(&peer), &peerLength))
        {
            peerPorts.push_back(::ntohs(peer.sin_port));
            // The object is kept only after a successful Accept; otherwise it is destroyed at the
            // end of the handler.
            accepted.push_back(std::move(connection));
        }
    }
};

// A plain blocking WinSock socket, closed with the object.
class PlainSocket
{
public:
    // WinSock must have been started first. If the call fails, the handle is INVALID_SOCKET, which
    // the destructor skips.
    explicit PlainSocket(int type = SOCK_STREAM) : m_hSocket(::socket(AF_INET, type, 0)) {}
    ~PlainSocket()
    {
        if (m_hSocket != INVALID_SOCKET)
            ::closesocket(m_hSocket);
    }
    // A copy would close the same handle a second time.
    PlainSocket(const PlainSocket&) = delete;
    PlainSocket& operator=(const PlainSocket&) = delete;

    SOCKET Handle() const { return m_hSocket; }
    // Hands the handle over to the caller; the destructor then has nothing to close.
    SOCKET Release()
    {
        const SOCKET hSocket = m_hSocket;
        m_hSocket = INVALID_SOCKET;
        return hSocket;
    }

    // Binds to address:0 and returns the port the system chose (0 on failure).
    UINT BindAnyPort(const char* address)
    {
        SOCKADDR_IN sockAddr = {};
        sockAddr.sin_family = AF_INET;
        // Port 0 asks the system for a free port, which getsockname reads back below.
        sockAddr.sin_port = 0;
        ::inet_pton(AF_INET, address, &sockAddr.sin_addr);
        if (::bind(m_hSocket, reinterpret_cast<SOCKADDR*>(&sockAddr), sizeof sockAddr) == SOCKET_ERROR)
            return 0;
        int length = sizeof sockAddr;
        ::getsockname(m_hSocket, reinterpret_cast<SOCKADDR*>(&sockAddr), &length);
        return ::ntohs(sockAddr.sin_port);
    }

private:
    SOCKET m_hSocket;
};

// The port at the other end in host byte order, or 0 when the socket is not connected.
UINT PortOfPeer(SOCKET hSocket)
{
    SOCKADDR_IN sockAddr = {};
    int length = sizeof sockAddr;
    if (::getpeername(hSocket, reinterpret_cast<SOCKADDR*>(&sockAddr), &length) == SOCKET_ERROR)
        return 0;
    return ::ntohs(sockAddr.sin_port);
}

class CAsyncSocketTest : public ::testing::Test
{
protected:
    // Has to succeed before a socket is created, so a failure here stops the test before its body.
    void SetUp() override { ASSERT_TRUE(AfxSocketInit()); }

    // A listener on 127.0.0.1 and a client connected to it; the accepted side is
    // listener.accepted[0]. The connection's first notifications have been handled.
    void ConnectPair(ListeningSocket& listener, RecordingSocket& client)
    {
        ASSERT_TRUE(listener.Create(0, SOCK_STREAM, FD_ACCEPT, "127.0.0.1"));
        ASSERT_TRUE(listener.Listen());
        // The listener was created on port 0, so the client has to ask for the real port.
        const UINT port = listener.LocalPort();
        ASSERT_TRUE(client.Create());
        // A non-blocking connect returns FALSE with WSAEWOULDBLOCK while it is under way; the
        // result comes with OnConnect.
        EXPECT_FALSE(client.Connect("127.0.0.1", port));
        EXPECT_EQ(CAsyncSocket::GetLastError(), WSAEWOULDBLOCK);
        // The two sides report in no fixed order, so both are awaited.
        ASSERT_TRUE(PumpUntil([&] { return client.Count(kConnect) == 1 && listener.accepted.size() == 1; }));
        ASSERT_EQ(client.FirstError(kConnect), 0);
        // The first OnSend of each side (the connection is writable) before the test goes on.
        ASSERT_TRUE(PumpUntil([&] { return client.Count(kSend) > 0 && listener.accepted[0]->Count(kSend) > 0; }));
        // Clears what is still queued, so later notifications belong to the test's own actions.
        PumpPending();
    }
};

// ---- connecting -------------------------------------------------------------------------------

class ConnectByAddressTest : public CAsyncSocketTest, public ::testing::WithParamInterface<const char*>
{
};

TEST_P(ConnectByAddressTest, ConnectCompletesThroughOnConnectOnTheCreatingThread)
{
    PlainSocket listener;
    const UINT listenerPort = listener.BindAnyPort("127.0.0.1");
    ASSERT_NE(listenerPort, 0u);
    // The system completes the handshake for a listening socket by itself, so the client can
    // connect before accept is called below.
    ASSERT_EQ(::listen(listener.Handle(), 1), 0);

    RecordingSocket client;
    EXPECT_EQ(client.m_hSocket, INVALID_SOCKET);
    ASSERT_TRUE(client.Create());
    EXPECT_NE(client.m_hSocket, INVALID_SOCKET);
    EXPECT_EQ(static_cast<SOCKET>(client), client.m_hSocket);
    EXPECT_EQ(CAsyncSocket::FromHandle(client.m_hSocket), &client);

    // Non-blocking: the outcome is reported later.
    EXPECT_FALSE(client.Connect(GetParam(), listenerPort));
    EXPECT_EQ(CAsyncSocket::GetLastError(), WSAEWOULDBLOCK);
    // No message has been dispatched since Connect, so a notification now would mean a handler was
    // called from inside it.
    EXPECT_EQ(client.Count(kConnect), 0);

    ASSERT_TRUE(PumpUntil([&] { return client.Count(kConnect) > 0; }));
    EXPECT_EQ(client.Count(kConnect), 1);
    EXPECT_EQ(client.FirstError(kConnect), 0);
    EXPECT_EQ(client.notifications[0].threadId, ::GetCurrentThreadId());

    // This socket blocks, but the connection is already complete and waiting, so the call returns
    // at once.
    const SOCKET hServerSide = ::accept(listener.Handle(), NULL, NULL);
    ASSERT_NE(hServerSide, INVALID_SOCKET);
    CString peerAddress;
    UINT peerPort = 0;
    EXPECT_TRUE(client.GetPeerName(peerAddress, peerPort));
    EXPECT_STREQ(peerAddress, "127.0.0.1");
    EXPECT_EQ(peerPort, listenerPort);
    CString localAddress;
    UINT localPort = 0;
    EXPECT_TRUE(client.GetSockName(localAddress, localPort));
    EXPECT_STREQ(localAddress, "127.0.0.1");
    // The port the server sees as its peer must be the one the client reports as its own.
    EXPECT_EQ(PortOfPeer(hServerSide), localPort);
    ::closesocket(hServerSide);
}

INSTANTIATE_TEST_SUITE_P(Hosts, ConnectByAddressTest, ::testing::Values("127.0.0.1", "localhost"));

TEST_F(CAsyncSocketTest, ConnectToAPortWithoutListenerReportsConnectionRefused)
{
    // A port that is bound but does not listen refuses connections.
    PlainSocket bound;
    // The bound socket lives until the end of the test, which keeps the port from going to a
    // listener elsewhere.
    const UINT port = bound.BindAnyPort("127.0.0.2");
    ASSERT_NE(port, 0u);

    RecordingSocket client;
    ASSERT_TRUE(client.Create());
    EXPECT_FALSE(client.Connect("127.0.0.2", port));
    EXPECT_EQ(CAsyncSocket::GetLastError(), WSAEWOULDBLOCK);
    ASSERT_TRUE(PumpUntil([&] { return client.Count(kConnect) > 0; }));
    // The refusal arrives as the error code of OnConnect; Connect itself reported just
    // WSAEWOULDBLOCK.
    EXPECT_EQ(client.FirstError(kConnect), WSAECONNREFUSED);
    EXPECT_EQ(client.Count(kReceive), 0);
}

TEST_F(CAsyncSocketTest, SocketsWorkOnAWorkerThreadWithItsOwnMessageLoop)
{
    PlainSocket listener;
    const UINT listenerPort = listener.BindAnyPort("127.0.0.1");
    ASSERT_NE(listenerPort, 0u);
    ASSERT_EQ(::listen(listener.Handle(), 1), 0);

    std::vector<Notification> seen;
    bool connected = false;
    DWORD workerId = 0;
    // The socket is created, pumped and destroyed on the worker, since its messages go to the
    // queue of the thread that made it. An early return leaves connected false, which the check
    // after the join reports.
    std::thread worker([&] {
        workerId = ::GetCurrentThreadId();
        RecordingSocket client;
        if (!client.Create() || client.Connect("127.0.0.1", listenerPort) ||
            CAsyncSocket::GetLastError() != WSAEWOULDBLOCK)
            return;
        connected = PumpUntil([&] { return client.Count(kConnect) > 0; });
        // Copied out because the socket ends with the lambda.
        seen = client.notifications;
    });
    // After the join the shared variables can be read without a lock. As this thread dispatched
    // nothing, the notifications cannot have come through its queue.
    worker.join(); // this thread pumps nothing meanwhile

    ASSERT_TRUE(connected);
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen[0].event, kConnect);
    EXPECT_EQ(seen[0].errorCode, 0);
    EXPECT_EQ(seen[0].threadId, workerId);
    EXPECT_NE(seen[0].threadId, ::GetCurrentThreadId());
}

// ---- listening, data, closing ---------------------------------------------------------------

TEST_F(CAsyncSocketTest, AcceptedConnectionCarriesDataBothWays)
{
    ListeningSocket listener;
    RecordingSocket client;
    ConnectPair(listener, client);
    RecordingSocket& server = *listener.accepted[0];

    EXPECT_EQ(listener.FirstError(kAccept), 0);
    const UINT clientPort = client.LocalPort();
    ASSERT_EQ(listener.peerPorts.size(), 1u);
    EXPECT_EQ(listener.peerPorts[0], clientPort);
    CString peerAddress;
    UINT peerPort = 0;
    EXPECT_TRUE(server.GetPeerName(peerAddress, peerPort));
    EXPECT_STREQ(peerAddress, "127.0.0.1");
    EXPECT_EQ(peerPort, clientPort);
    EXPECT_EQ(CAsyncSocket::FromHandle(server.m_hSocket), &server);

    // Nothing to read yet.
    char buffer[64];
    // Accepted sockets are non-blocking too: an empty one gives an error instead of waiting.
    EXPECT_EQ(server.Receive(buffer, sizeof buffer), SOCKET_ERROR);
    EXPECT_EQ(CAsyncSocket::GetLastError(), WSAEWOULDBLOCK);

    // The server leaves the data waiting: IOCtl tells how much there is.
    server.readOnReceive = false;
    ASSERT_EQ(client.Send("request", 7), 7);
    ASSERT_TRUE(PumpUntil([&] { return server.Count(kReceive) > 0; }));
    EXPECT_EQ(server.FirstError(kReceive), 0);
    DWORD waiting = 0;
    // FIONREAD counts the waiting bytes without taking them, so the Receive below still gets all
    // 7.
    ASSERT_TRUE(server.IOCtl(FIONREAD, &waiting));
    EXPECT_EQ(waiting, 7u);
    ASSERT_EQ(server.Receive(buffer, sizeof buffer), 7);
    EXPECT_EQ(std::string(buffer, 7), "request");
    EXPECT_EQ(server.Receive(buffer, sizeof buffer), SOCKET_ERROR);
    EXPECT_EQ(CAsyncSocket::GetLastError(), WSAEWOULDBLOCK);

    ASSERT_EQ(server.Send("reply", 5), 5);
    // TCP may deliver the reply in pieces, so the wait is for the number of bytes and not for one
    // notification.
    ASSERT_TRUE(PumpUntil([&] { return client.received.size() >= 5; }));
    EXPECT_EQ(client.received, "reply");
    EXPECT_EQ(client.Count(kClose), 0);
    EXPECT_EQ(server.Count(kClose), 0);
}

TEST_F(CAsyncSocketTest, AsyncSelectChoosesWhichEventsAreReported)
{
    ListeningSocket listener;
    RecordingSocket client;
    ConnectPair(listener, client);
    RecordingSocket& server = *listener.accepted[0];

    // No events: data arrives unannounced.
    ASSERT_TRUE(server.AsyncSelect(0));
    ASSERT_EQ(client.Send("quietly", 7), 7);
    DWORD waiting = 0;
    // With no events selected nothing announces the data, so the condition polls FIONREAD each
    // time the pump comes round.
    ASSERT_TRUE(PumpUntil([&] { return server.IOCtl(FIONREAD, &waiting) && waiting == 7; }));
    // Gives a notification that should not exist the chance to show before the count is checked.
    PumpPending();
    EXPECT_EQ(server.Count(kReceive), 0);

    // Selected again, the waiting data is announced at once.
    ASSERT_TRUE(server.AsyncSelect(FD_READ));
    ASSERT_TRUE(PumpUntil([&] { return server.Count(kReceive) > 0; }));
    EXPECT_EQ(server.received, "quietly");

    RecordingSocket unopened;
    EXPECT_FALSE(unopened.AsyncSelect());
    EXPECT_EQ(CAsyncSocket::GetLastError(), WSAENOTSOCK);
}

class PeerEndTest : public CAsyncSocketTest, public ::testing::WithParamInterface<bool>
{
};

TEST_P(PeerEndTest, DataBeforeThePeerEndsArrivesThenOnClose)
{
    // True closes the server's socket; false shuts down its sending side and leaves the socket
    // open. The client must see the same in both cases.
    const bool closeFully = GetParam();
    ListeningSocket listener;
    RecordingSocket client;
    ConnectPair(listener, client);
    RecordingSocket& server = *listener.accepted[0];

    ASSERT_EQ(server.Send("last words", 10), 10);
    if (closeFully)
        server.Close();
    else
        ASSERT_TRUE(server.ShutDown(CAsyncSocket::sends));

    ASSERT_TRUE(PumpUntil([&] { return client.Count(kClose) > 0; }));
    client.Drain(); // whatever OnReceive had not read yet
    EXPECT_EQ(client.received, "last words");
    EXPECT_EQ(client.FirstError(kClose), 0);
    // Checked after the drain, so reading the rest must not have led to a second OnClose.
    EXPECT_EQ(client.Count(kClose), 1);
    char buffer[16];
    // 0 means the peer has ended the connection, unlike SOCKET_ERROR with WSAEWOULDBLOCK, which
    // means no data yet.
    EXPECT_EQ(client.Receive(buffer, sizeof buffer), 0); // the graceful end
}

INSTANTIATE_TEST_SUITE_P(CloseOrShutDown, PeerEndTest, ::testing::Bool());

TEST_F(CAsyncSocketTest, SendThatWouldBlockIsReportedAndOnSendFollowsWhenThePeerReads)
{
    ListeningSocket listener;
    RecordingSocket client;
    ConnectPair(listener, client);
    RecordingSocket& server = *listener.accepted[0];

    // Small buffers on both sides let the connection fill up sooner.
    const int small = 4096;
    ASSERT_TRUE(client.SetSockOpt(SO_SNDBUF, &small, sizeof small));
    ASSERT_TRUE(server.SetSockOpt(SO_RCVBUF, &small, sizeof small));
    int sendBuffer = 0;
    int optionLength = sizeof sendBuffer;
    ASSERT_TRUE(client.GetSockOpt(SO_SNDBUF, &sendBuffer, &optionLength));
    EXPECT_EQ(optionLength, static_cast<int>(sizeof sendBuffer));
    EXPECT_GT(sendBuffer, 0);

    // Fill the connection while the server reads nothing.
    server.readOnReceive = false;
    const std::string chunk(8192, 'x');
    std::size_t sent = 0;
    int result = 0;
    // The limit keeps the test finite if the connection does not fill; normally SOCKET_ERROR ends
    // the loop.
    for (int i = 0; i < 100000; ++i)
    {
        result = client.Send(chunk.data(), static_cast<int>(chunk.size()));
        if (result == SOCKET_ERROR)
            break;
        // A non-blocking Send may take fewer bytes than offered, so the bytes really taken are
        // added up for the comparison at the end.
        sent += static_cast<std::size_t>(result);
    }
    ASSERT_EQ(result, SOCKET_ERROR);
    EXPECT_EQ(CAsyncSocket::GetLastError(), WSAEWOULDBLOCK);
    EXPECT_GT(sent, 0u);
    // Earlier OnSend calls, such as the one after connecting, must not be mistaken for the one
    // expected now.
    const int sendsBefore = client.Count(kSend);

    // Once the server reads, the client may send again.
    server.readOnReceive = true;
    // The arrival was announced while the server was not reading, so this read starts the flow
    // again and lets WinSock announce the rest.
    server.Drain();
    ASSERT_TRUE(PumpUntil([&] {
        server.Drain();
        return server.received.size() == sent && client.Count(kSend) > sendsBefore;
    }));
    EXPECT_EQ(client.FirstError(kSend), 0);
    EXPECT_EQ(server.received, std::string(sent, 'x'));
}

TEST_F(CAsyncSocketTest, DatagramsTravelBetweenTwoUdpSocketsWithTheirSenders)
{
    class DatagramSocket : public RecordingSocket
    {
    public:
        // Chooses between the two forms of ReceiveFrom: sender as address string and port, or as a
        // SOCKADDR.
        bool bAddressStrings = true;
        std::string datagram;
        CString fromAddress;
        UINT fromPort = 0;
        SOCKADDR_IN from = {};

    protected:
        void OnReceive(int nErrorCode) override
        {
            Record(kReceive, nErrorCode);
            char buffer[256];
            int n;
            if (bAddressStrings)
            {
                n = ReceiveFrom(buffer, sizeof buffer, fromAddress, fromPort);
            }
            else
            {
                // Must hold the size of the structure before the call, which replaces it with the
                // length used.
                int fromLength = sizeof from;
                n = ReceiveFrom(buffer, sizeof buffer, reinterpret_cast<SOCKADDR*>(&from), &fromLength);
            }
            if (n > 0)
                datagram.assign(buffer, static_cast<std::size_t>(n));
        }
    };

    DatagramSocket first;
    DatagramSocket second;
    ASSERT_TRUE(first.Create(0, SOCK_DGRAM, FD_READ, "127.0.0.1"));
    ASSERT_TRUE(second.Create(0, SOCK_DGRAM, FD_READ, "127.0.0.1"));
    // Must be set before the reply arrives, because OnReceive chooses the form at that time.
    first.bAddressStrings = false;
    const UINT firstPort = first.LocalPort();
    const UINT secondPort = second.LocalPort();

    // The address-string forms one way...
    ASSERT_EQ(first.SendTo("ping", 4, secondPort, "127.0.0.1"), 4);
    ASSERT_TRUE(PumpUntil([&] { return !second.datagram.empty(); }));
    EXPECT_EQ(second.datagram, "ping");
    EXPECT_STREQ(second.fromAddress, "127.0.0.1");
    EXPECT_EQ(second.fromPort, firstPort);

    // ...and the SOCKADDR forms back.
    SOCKADDR_IN to = {};
    to.sin_family = AF_INET;
    to.sin_port = ::htons(static_cast<u_short>(firstPort));
    ::inet_pton(AF_INET, "127.0.0.1", &to.sin_addr);
    ASSERT_EQ(second.SendTo("pong!", 5, reinterpret_cast<const SOCKADDR*>(&to), sizeof to), 5);
    ASSERT_TRUE(PumpUntil([&] { return !first.datagram.empty(); }));
    EXPECT_EQ(first.datagram, "pong!");
    EXPECT_EQ(::ntohs(first.from.sin_port), secondPort);
    // The address in the structure is in network byte order, so the constant is converted before
    // comparing.
    EXPECT_EQ(first.from.sin_addr.s_addr, ::htonl(INADDR_LOOPBACK));
}

// ---- lifetime -----------------------------------------------------------------------------------

// Deletes itself in its first OnReceive, after reading one byte (so that WinSock queues a
// new FD_READ for the rest), then runs afterDelete. Its memory is scribbled over when it is
// freed, so that a late use of the object shows.
class SelfDeletingSocket : public CAsyncSocket
{
public:
    std::function<void()> afterDelete;

    static void* operator new(std::size_t size) { return ::operator new(size); }
    static void operator delete(void* p, std::size_t size)
    {
        // The sized form of operator delete supplies the number of bytes to overwrite, and it runs
        // after the destructors.
        std::memset(p, 0xDD, size);
        ::operator delete(p);
    }

protected:
    void OnReceive(int) override
    {
        char first;
        Receive(&first, 1);
        // The callback is a member and dies with the object, so it is moved to a local first.
        // After "delete this" only locals may be used.
        std::function<void()> then = std::move(afterDelete);
        delete this;
        if (then)
            then();
    }
};

TEST_F(CAsyncSocketTest, DeletingTheSocketInItsOwnHandlerDropsItsQueuedNotifications)
{
    ListeningSocket listener;
    ASSERT_TRUE(listener.Create(0, SOCK_STREAM, FD_ACCEPT, "127.0.0.1"));
    ASSERT_TRUE(listener.Listen());
    const UINT port = listener.LocalPort();

    auto* doomed = new SelfDeletingSocket;
    ASSERT_TRUE(doomed->Create());
    // Saved now because the object deletes itself later; the test must neither delete it nor touch
    // it after that.
    const SOCKET hDoomed = doomed->m_hSocket;
    EXPECT_FALSE(doomed->Connect("127.0.0.1", port));
    ASSERT_TRUE(PumpUntil([&] { return listener.accepted.size() == 1; }));

    // A successor made right after the deletion, while the dead socket's notifications
    // (the rest of the data, the end of the connection) are still queued; it may well get
    // the same handle value.
    RecordingSocket successor;
    bool deleted = false;
    doomed->afterDelete = [&] {
        deleted = true;
        // The handle must already be out of the map here, or queued messages for it could still
        // find the dead object.
        EXPECT_EQ(CAsyncSocket::FromHandle(hDoomed), nullptr);
        ASSERT_TRUE(successor.Create());
        EXPECT_FALSE(successor.Connect("127.0.0.1", port));
    };
    // Thirteen bytes, of which the handler reads one; the other twelve and the close that follows
    // cause the late notifications.
    ASSERT_EQ(listener.accepted[0]->Send("several bytes", 13), 13);
    listener.accepted[0]->Close();

    ASSERT_TRUE(PumpUntil([&] { return deleted; }));
    // The closed first connection stays in the vector, so the successor's makes two.
    ASSERT_TRUE(PumpUntil([&] { return successor.Count(kConnect) > 0 && listener.accepted.size() == 2; }));
    // Stale messages still in the queue are dispatched now; had they reached the successor, the
    // counts below would not be zero.
    PumpPending();

    EXPECT_EQ(successor.FirstError(kConnect), 0);
    EXPECT_EQ(successor.Count(kReceive), 0);
    EXPECT_EQ(successor.Count(kClose), 0);
    // Reuse is up to the system, so it is noted in the test report and not required.
    RecordProperty("handle_reused", successor.m_hSocket == hDoomed ? "yes" : "no");
}

// Closes itself in OnReceive after reading one byte, while more data is waiting.
class SelfClosingSocket : public RecordingSocket
{
protected:
    void OnReceive(int nErrorCode) override
    {
        Record(kReceive, nErrorCode);
        char first;
        Receive(&first, 1);
        // Seventeen of the eighteen bytes sent are still unread at this point, and the object
        // itself lives on, so its records can be checked.
        Close();
    }
};

TEST_F(CAsyncSocketTest, ClosingTheSocketInItsHandlerEndsItsNotifications)
{
    ListeningSocket listener;
    SelfClosingSocket client;
    ConnectPair(listener, client);

    ASSERT_EQ(listener.accepted[0]->Send("more than one byte", 18), 18);
    listener.accepted[0]->Close();
    ASSERT_TRUE(PumpUntil([&] { return client.Count(kReceive) > 0; }));
    PumpPending();

    EXPECT_EQ(client.m_hSocket, INVALID_SOCKET);
    EXPECT_EQ(client.Count(kReceive), 1);
    EXPECT_EQ(client.Count(kClose), 0);
}

TEST_F(CAsyncSocketTest, CloseIsHarmlessTwiceAndLeavesNoSocket)
{
    RecordingSocket socket;
    // The constructor leaves m_hSocket at INVALID_SOCKET, and Close has to accept that.
    socket.Close(); // nothing to close yet
    ASSERT_TRUE(socket.Create());
    const SOCKET hSocket = socket.m_hSocket;
    socket.Close();
    EXPECT_EQ(socket.m_hSocket, INVALID_SOCKET);
    EXPECT_EQ(CAsyncSocket::FromHandle(hSocket), nullptr);
    socket.Close();
    EXPECT_EQ(socket.m_hSocket, INVALID_SOCKET);
    char buffer[4];
    EXPECT_EQ(socket.Receive(buffer, sizeof buffer), SOCKET_ERROR);
    EXPECT_EQ(CAsyncSocket::GetLastError(), WSAENOTSOCK);
    // The object can make a new socket.
    EXPECT_TRUE(socket.Create());
}

class PortInUseTest : public CAsyncSocketTest, public ::testing::WithParamInterface<int>
{
};

TEST_P(PortInUseTest, CreateOnAPortAlreadyBoundFailsWithAddressInUse)
{
    const int type = GetParam();
    RecordingSocket first;
    ASSERT_TRUE(first.Create(0, type, FD_READ, "127.0.0.1"));
    const UINT port = first.LocalPort();
    ASSERT_NE(port, 0u);

    RecordingSocket second;
    // The port and address are exactly those that first still holds. Both socket types have to
    // fail in Create itself rather than later.
    EXPECT_FALSE(second.Create(port, type, CAsyncSocket::kAllEvents, "127.0.0.1"));
    EXPECT_EQ(CAsyncSocket::GetLastError(), WSAEADDRINUSE);
    // A failed Create leaves no handle behind, which is why the same object can try again below.
    EXPECT_EQ(second.m_hSocket, INVALID_SOCKET);

    // Free again, the port can be had.
    first.Close();
    EXPECT_TRUE(second.Create(port, type, CAsyncSocket::kAllEvents, "127.0.0.1"));
    EXPECT_EQ(second.LocalPort(), port);
}

INSTANTIATE_TEST_SUITE_P(Types, PortInUseTest, ::testing::Values(SOCK_STREAM, SOCK_DGRAM));

TEST_F(CAsyncSocketTest, AttachTakesOverAHandleAndDetachGivesItBack)
{
    PlainSocket listener;
    const UINT listenerPort = listener.BindAnyPort("127.0.0.1");
    ASSERT_NE(listenerPort, 0u);
    ASSERT_EQ(::listen(listener.Handle(), 1), 0);

    RecordingSocket socket;
    EXPECT_FALSE(socket.Attach(INVALID_SOCKET));
    PlainSocket plain;
    // Release gives up the handle, so it is not closed twice. FD_CONNECT limits the reports to the
    // outcome of connecting.
    ASSERT_TRUE(socket.Attach(plain.Release(), FD_CONNECT));
    EXPECT_EQ(CAsyncSocket::FromHandle(socket.m_hSocket), &socket);

    // The attached handle is non-blocking and reports through the object.
    EXPECT_FALSE(socket.Connect("127.0.0.1", listenerPort));
    EXPECT_EQ(CAsyncSocket::GetLastError(), WSAEWOULDBLOCK);
    ASSERT_TRUE(PumpUntil([&] { return socket.Count(kConnect) > 0; }));
    EXPECT_EQ(socket.FirstError(kConnect), 0);

    // Ownership returns to the test, which has to close the handle itself; the destructor of the
    // socket object no longer will.
    const SOCKET hSocket = socket.Detach();
    EXPECT_EQ(socket.m_hSocket, INVALID_SOCKET);
    EXPECT_EQ(CAsyncSocket::FromHandle(hSocket), nullptr);
    // Still open: the connection works with the plain calls.
    EXPECT_EQ(::send(hSocket, "x", 1, 0), 1);
    EXPECT_EQ(::closesocket(hSocket), 0);
}

} // namespace
