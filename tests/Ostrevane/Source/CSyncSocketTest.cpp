/*
 * Checks a blocking socket class over loopback, from its error texts to connections, time-outs,
 * datagrams and look-ups. In the stream tests the fixture's listener supplies a port, Connect
 * builds a connected pair, and the transfer runs on the test thread or on a helper thread.
 * Failures arrive as exceptions, which Catch turns into a Thrown record with operation, code and
 * text. The tests also fix who closes the socket: a time-out or a failed set-up call closes it,
 * while a graceful close by the peer leaves that to the owner. Cleanup is the call that another
 * thread uses to break a blocked operation.
 */
#include "CSyncSocket.h"
#include "SocketTestSupport.h"
#include "WinSockErrorText.h"

#include "CEvent.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <set>
#include <string>
#include <thread>
#include <vector>

using namespace SocketTestSupport;

namespace
{
class CSyncSocketTest : public ::testing::Test
{
protected:
    // WinSock has to be started before the first fixture object exists, since its m_listener
    // member opens a socket while the fixture is constructed.
    static void SetUpTestSuite() { ASSERT_TRUE(InitWinSock()); }

    // Connects a client to the listener and accepts it: two connected sockets.
    void Connect(CSyncSocket& client, CSyncSocket& server)
    {
        client.Create(SOCK_STREAM);
        // One thread can connect and then accept, because the system completes the connection from
        // the listener's backlog before Accept is called.
        client.Connect(Loopback(m_listener.Port()));
        SOCKADDR_IN peer = {};
        // A failing ASSERT here leaves this helper but not the calling test, so a test that
        // depends on the pair has to check it itself.
        ASSERT_TRUE(m_listener.Socket().Accept(server, &peer));
        EXPECT_EQ(peer.sin_addr.s_addr, ::htonl(0x7F000001));
    }

    // The framework builds a new fixture for each test, so a test may clean up its listener
    // without harming the next one.
    Listener m_listener;
};

// ---- objects and exceptions --------------------------------------------------------------

TEST(CSyncSocketClassTest, ClassesCarryTheirRunTimeNames)
{
    CSyncSocket socket;
    EXPECT_STREQ(socket.GetRuntimeClass()->m_lpszClassName, "CSyncSocket");
    EXPECT_FALSE(socket.IsOpen());
    // A socket that is not open reports the handle as 0, not as INVALID_SOCKET.
    EXPECT_EQ(socket.GetHandle(), 0u);
    CSyncSocketException* e = new CSyncSocketException("Send", WSAECONNRESET);
    EXPECT_STREQ(e->GetRuntimeClass()->m_lpszClassName, "CSyncSocketException");
    EXPECT_TRUE(e->IsKindOf(RUNTIME_CLASS(CException)));
    // MFC exceptions made with new are released through Delete, not with the delete operator.
    e->Delete();
}

// A non-zero code selects the WinSock text, so 10061 reads "WSAECONNREFUSED : Connection refused".
// With code 0 the operation name gets " error" appended, and "Connect" becomes "Connect error".
TEST(CSyncSocketExceptionTest, TextIsTheErrorTextOrTheOperationWhenTheCodeIsZero)
{
    CSyncSocketException refused("Connect", 10061);
    CSyncSocketException noCode("Connect", 0);
    CString strText;
    EXPECT_TRUE(refused.GetErrorText(strText));
    EXPECT_STREQ(strText, "WSAECONNREFUSED : Connection refused");
    // The extra argument 12345 must not show up in the text.
    EXPECT_TRUE(noCode.GetErrorText(strText, 12345));
    EXPECT_STREQ(strText, "Connect error");

    char buffer[64];
    // Starts at 9 so that the 0 checked below proves that the call wrote to it.
    UINT nHelp = 9;
    EXPECT_TRUE(refused.GetErrorMessage(buffer, sizeof buffer, &nHelp));
    EXPECT_STREQ(buffer, "WSAECONNREFUSED : Connection refused");
    EXPECT_EQ(nHelp, 0u);
}

TEST(CSyncSocketExceptionTest, WithoutACodeItTakesTheThreadsLastWinSockError)
{
    ::WSASetLastError(WSAECONNRESET);
    // The code is picked up during construction, so no other WinSock call may come between the
    // failure and this line, or it could replace the thread's last error.
    CSyncSocketException e("Receive");
    EXPECT_EQ(e.m_nError, WSAECONNRESET);
    EXPECT_STREQ(e.m_strOperation, "Receive");
}

// Each WinSock name with its code, from the system's header: the table must file each
// text under the code its name stands for.
const struct
{
    int nError;
    const char* name;
} kWinSockNames[] = {
    {WSAEACCES, "WSAEACCES"}, {WSAEADDRINUSE, "WSAEADDRINUSE"}, {WSAEADDRNOTAVAIL, "WSAEADDRNOTAVAIL"},
    {WSAEAFNOSUPPORT, "WSAEAFNOSUPPORT"}, {WSAEALREADY, "WSAEALREADY"}, {WSAECONNABORTED, "WSAECONNABORTED"},
    {WSAECONNREFUSED, "WSAECONNREFUSED"}, {WSAECONNRESET, "WSAECONNRESET"}, {WSAEDESTADDRREQ, "WSAEDESTADDRREQ"},
    {WSAEFAULT, "WSAEFAULT"}, {WSAEHOSTDOWN, "WSAEHOSTDOWN"}, {WSAEHOSTUNREACH, "WSAEHOSTUNREACH"},
    {WSAEINPROGRESS, "WSAEINPROGRESS"}, {WSAEINTR, "WSAEINTR"}, {WSAEINVAL, "WSAEINVAL"},
    {WSAEISCONN, "WSAEISCONN"}, {WSAEMFILE, "WSAEMFILE"}, {WSAEMSGSIZE, "WSAEMSGSIZE"},
    {WSAENETDOWN, "WSAENETDOWN"}, {WSAENETRESET, "WSAENETRESET"}, {WSAENETUNREACH, "WSAENETUNREACH"},
    {WSAENOBUFS, "WSAENOBUFS"}, {WSAENOPROTOOPT, "WSAENOPROTOOPT"}, {WSAENOTCONN, "WSAENOTCONN"},
    {WSAENOTSOCK, "WSAENOTSOCK"}, {WSAEOPNOTSUPP, "WSAEOPNOTSUPP"}, {WSAEPFNOSUPPORT, "WSAEPFNOSUPPORT"},
    {WSAEPROCLIM, "WSAEPROCLIM"}, {WSAEPROTONOSUPPORT, "WSAEPROTONOSUPPORT"}, {WSAEPROTOTYPE, "WSAEPROTOTYPE"},
    {WSAESHUTDOWN, "WSAESHUTDOWN"}, {WSAESOCKTNOSUPPORT, "WSAESOCKTNOSUPPORT"}, {WSAETIMEDOUT, "WSAETIMEDOUT"},
    {WSAEWOULDBLOCK, "WSAEWOULDBLOCK"}, {WSAHOST_NOT_FOUND, "WSAHOST_NOT_FOUND"},
    {WSANOTINITIALISED, "WSANOTINITIALISED"}, {WSASYSNOTREADY, "WSASYSNOTREADY"},
    {WSAVERNOTSUPPORTED, "WSAVERNOTSUPPORTED"}, {WSAEDISCON, "WSAEDISCON"},
};

// Works in two directions: first every listed name must be found under its code, then every entry
// of the table must be one of the listed codes.
TEST(WinSockErrorTextTest, EveryKnownCodeReadsAsItsWinSockNameAndDescription)
{
    std::set<int> seen;
    for (const auto& entry : kWinSockNames)
    {
        const std::string text = WinSockErrorText(entry.nError).GetString();
        const std::string prefix = std::string(entry.name) + " : ";
        EXPECT_EQ(text.compare(0, prefix.size(), prefix), 0) << entry.nError << " reads " << text;
        // A text that consists of the name and the separator alone would pass the prefix check, so
        // a description is required too.
        EXPECT_GT(text.size(), prefix.size()) << entry.name;
        seen.insert(entry.nError);
    }
    // A set drops duplicates, so a size of 39 shows that the list above has 39 different codes.
    EXPECT_EQ(seen.size(), 39u);

    // The table holds exactly these codes.
    int nCount = 0;
    int nError = 0;
    LPCTSTR pszText = NULL;
    // The index runs from 0 until the call returns false past the last entry. Membership alone
    // would let a repeated code through; together with the first loop, which needs all 39 codes
    // present, the final count of 39 rules out repeats and extras.
    while (GetWinSockErrorEntry(nCount, nError, pszText))
    {
        EXPECT_EQ(seen.count(nError), 1u) << nError;
        EXPECT_STREQ(WinSockErrorText(nError), pszText);
        ++nCount;
    }
    EXPECT_EQ(nCount, 39);
}

// The codes are plain numbers here, so the expected texts do not depend on the header's constants.
// Final dots are part of the text: "Connection timed out." has one, "Connection refused" has none.
// Codes outside the table, 0 and negative ones included, give the fallback text with the signed
// number, such as "#-1".
TEST(WinSockErrorTextTest, TextsAreWordForWord)
{
    const struct
    {
        int nError;
        const char* text;
    } cases[] = {
        {10061, "WSAECONNREFUSED : Connection refused"},
        {10060, "WSAETIMEDOUT : Connection timed out."},
        {10004, "WSAEINTR : Interrupted function call."},
        {10054, "WSAECONNRESET : Connection reset by peer"},
        {10013, "WSAEACCES : Permission denied"},
        {10047, "WSAEAFNOSUPPORT : Address family not supported by protocol family"},
        {11001, "WSAHOST_NOT_FOUND : Host not found."},
        {10093, "WSANOTINITIALISED : Successful WSAStartup not yet performed."},
        {10092, "WSAVERNOTSUPPORTED : WINSOCK.DLL version out of range."},
        {10101, "WSAEDISCON : Graceful shutdown in progress."},
        {10035, "WSAEWOULDBLOCK : Resource temporarily unavailable."},
        {0, "Unknown socket error : #0"},
        {12345, "Unknown socket error : #12345"},
        {-1, "Unknown socket error : #-1"},
    };
    for (const auto& c : cases)
        EXPECT_STREQ(WinSockErrorText(c.nError), c.text) << c.nError;
}

// ---- without a socket --------------------------------------------------------------------

TEST_F(CSyncSocketTest, WithoutASocketTransfersAreShortAndNothingThrows)
{
    // Without a socket, transfers return 0 instead of throwing. On an open stream a closing peer
    // is reported by an exception, so the two cases stay distinguishable.
    CSyncSocket socket;
    char buffer[8] = {};
    EXPECT_FALSE(socket.SetReceiveTimeOut(100));
    EXPECT_FALSE(socket.SetSendTimeOut(100));
    EXPECT_EQ(socket.Send("abc", 3), 0);
    EXPECT_EQ(socket.Receive(buffer, 3), 0);
    EXPECT_EQ(socket.ReceiveSome(buffer, 3), 0);
    EXPECT_EQ(socket.SendDatagram("abc", 3, Loopback(9)), 0);
    EXPECT_EQ(socket.ReceiveDatagram(buffer, sizeof buffer), 0);
    CSyncSocket other;
    EXPECT_FALSE(socket.Accept(other));
    // Close and Cleanup must both accept an object that was never opened.
    socket.Close();
    socket.Cleanup();
    EXPECT_FALSE(socket.IsOpen());
}

// ---- stream connections ------------------------------------------------------------------

TEST_F(CSyncSocketTest, LoopbackPeerCarriesBytesBothWays)
{
    CSyncSocket client, server;
    Connect(client, server);
    // Stops the test here if the accept in Connect failed, since that assertion ends only the
    // helper.
    ASSERT_TRUE(server.IsOpen());

    EXPECT_EQ(client.Send("hello", 5), 5);
    // Zero-filled, so the five bytes received are followed by a terminator and can be compared as
    // a string. The six-byte reply is compared by length instead.
    char buffer[16] = {};
    EXPECT_EQ(server.Receive(buffer, 5), 5);
    EXPECT_STREQ(buffer, "hello");
    EXPECT_EQ(server.SendAll("reply!", 6), 6);
    EXPECT_EQ(client.ReceiveAll(buffer, 6), 6);
    EXPECT_EQ(std::string(buffer, 6), "reply!");

    SOCKADDR_IN clientName = {}, serverPeer = {};
    client.GetSockName(clientName);
    server.GetPeerName(serverPeer);
    // The port that the client was given must be the one the server sees as its peer. Both are in
    // network order, so they compare without conversion.
    EXPECT_EQ(clientName.sin_port, serverPeer.sin_port);
    EXPECT_EQ(serverPeer.sin_addr.s_addr, ::htonl(0x7F000001));

    client.Close();
    server.Close();
    EXPECT_FALSE(client.IsOpen());
    client.Close(); // twice is harmless
}

TEST_F(CSyncSocketTest, ReceiveWaitsForEveryByteOfAMessageSentInParts)
{
    CSyncSocket client, server;
    Connect(client, server);

    CEvent received(FALSE, TRUE);
    char buffer[12] = {};
    // Starts at -1, which no successful transfer returns, so a call that never finished cannot
    // pass for one.
    int nReceived = -1;
    std::thread reader([&] {
        nReceived = server.Receive(buffer, 12);
        received.SetEvent();
    });
    client.Send("12345", 5);
    // The first 5 bytes alone must not end the call.
    EXPECT_EQ(::WaitForSingleObject(received, 200), static_cast<DWORD>(WAIT_TIMEOUT));
    client.Send("6789abc", 7);
    EXPECT_EQ(::WaitForSingleObject(received, kWaitMs), WAIT_OBJECT_0);
    // The join comes before nReceived and buffer are read: it guarantees that the reader has
    // finished writing both.
    reader.join();
    EXPECT_EQ(nReceived, 12);
    EXPECT_EQ(std::string(buffer, 12), "123456789abc");
    client.Close();
    server.Close();
}

TEST_F(CSyncSocketTest, ReceiveSomeTakesWhatHasArrivedUpToItsSize)
{
    CSyncSocket client, server;
    Connect(client, server);
    // Bounds the waits below: if bytes went missing, the test would end with an exception instead
    // of hanging.
    EXPECT_TRUE(server.SetReceiveTimeOut(kWaitMs));
    // Five bytes are there and the call asks for 64 KB: it returns with what it found
    // instead of waiting for the rest (a Receive of 64 KB would wait, here until the
    // time-out).
    client.Send("12345", 5);
    std::vector<char> buffer(65536);
    std::string got;
    // TCP keeps no message borders, so even five bytes sent in one call may arrive in several
    // pieces. Each piece must hold at least one byte and no more than is still due.
    while (got.size() < 5)
    {
        const int n = server.ReceiveSome(buffer.data(), int(buffer.size()));
        ASSERT_GE(n, 1);
        ASSERT_LE(size_t(n), 5 - got.size());
        got.append(buffer.data(), size_t(n));
    }
    EXPECT_EQ(got, "12345");
    // Never more than asked for: the rest stays for the next call.
    client.Send("6789abc", 7);
    got.clear();
    // With at most 3 bytes a call, the 7 bytes need three calls or more, for instance 3, 3 and 1.
    while (got.size() < 7)
    {
        const int n = server.ReceiveSome(buffer.data(), 3);
        ASSERT_GE(n, 1);
        ASSERT_LE(n, 3);
        got.append(buffer.data(), size_t(n));
    }
    EXPECT_EQ(got, "6789abc");
    // Nothing is waiting now, so a request for 0 bytes must return at once rather than block until
    // the time-out.
    EXPECT_EQ(server.ReceiveSome(buffer.data(), 0), 0);
    client.Close();
    server.Close();
}

TEST_F(CSyncSocketTest, ReceiveSomeFailsAsReceiveDoes)
{
    const struct
    {
        const char* pszName;
        bool bPeerCloses; // else the receive times out
        const char* pszOperation;
        int nError;
        // The two failures differ in what they leave behind: a graceful close carries code 0 and
        // keeps the socket open, a time-out carries WSAETIMEDOUT and closes it.
        bool bStaysOpen;
    } cases[] = {
        {"peer closes", true, "Connection gracefully closed", 0, true},
        {"time-out", false, "TimeOut", WSAETIMEDOUT, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.pszName);
        CSyncSocket client, server;
        Connect(client, server);
        EXPECT_TRUE(server.SetReceiveTimeOut(200));
        if (c.bPeerCloses)
            client.Close();
        char buffer[16];
        const Thrown thrown = Catch([&] { server.ReceiveSome(buffer, sizeof buffer); });
        EXPECT_TRUE(thrown.thrown);
        EXPECT_EQ(thrown.operation, c.pszOperation);
        EXPECT_EQ(thrown.nError, c.nError);
        EXPECT_EQ(server.IsOpen(), c.bStaysOpen);
        client.Close();
        server.Close();
    }
}

TEST_F(CSyncSocketTest, LargeTransfersArriveWholeAndInOrder)
{
    CSyncSocket client, server;
    Connect(client, server);
    // Eight megabytes are meant to outgrow the socket buffers, so the send has to wait for the
    // reader. That is why it runs on a thread of its own: on this thread it could block with
    // nobody reading.
    std::vector<char> data(8 * 1024 * 1024);
    // i * 7 alone repeats every 256 bytes, and a lost or swapped block of that size would go
    // unnoticed. The second term shifts the pattern: index 0 gives 0, while index 256 gives 1792 +
    // 1, which is 1 in a byte.
    for (size_t i = 0; i < data.size(); ++i)
        data[i] = static_cast<char>(i * 7 + i / 251);

    std::vector<char> got(data.size());
    int nSent = -1;
    // The peer takes the bytes in small pieces while the sender is still sending.
    std::thread sender([&] { nSent = client.Send(data.data(), static_cast<int>(data.size())); });
    size_t nGot = 0;
    while (nGot < got.size())
    {
        // The last piece is smaller: 8388608 bytes make 8388 pieces of 1000 and one of 608.
        // Receive waits for its full size, so asking for 1000 there would block.
        const int nChunk = static_cast<int>(std::min<size_t>(1000, got.size() - nGot));
        ASSERT_EQ(server.Receive(&got[nGot], nChunk), nChunk);
        nGot += nChunk;
    }
    sender.join();
    EXPECT_EQ(nSent, static_cast<int>(data.size()));
    // Compared as a bool so that a failure does not print the contents of the vectors.
    EXPECT_TRUE(got == data);
    client.Close();
    server.Close();
}

TEST_F(CSyncSocketTest, PeerClosingMidMessageIsAGracefulCloseAndTheSocketStaysOpen)
{
    CSyncSocket client, server;
    Connect(client, server);
    client.Send("12345", 5);
    // Closing after the send does not discard the five bytes; the server reads them first and then
    // meets the end of the stream, 7 bytes short of its 12.
    client.Close();

    char buffer[12];
    const Thrown thrown = Catch([&] { server.Receive(buffer, 12); });
    EXPECT_TRUE(thrown.thrown);
    EXPECT_EQ(thrown.operation, "Connection gracefully closed");
    EXPECT_EQ(thrown.nError, 0);
    // The code is 0, so the text is built from the operation name with " error" after it.
    EXPECT_EQ(thrown.text, "Connection gracefully closed error");
    EXPECT_TRUE(server.IsOpen()) << "the owner closes it";
    server.Close();
}

TEST_F(CSyncSocketTest, ReceiveTimeOutThrowsTimeOutAndClosesTheSocket)
{
    CSyncSocket client, server;
    Connect(client, server);
    EXPECT_TRUE(server.SetReceiveTimeOut(200));
    char buffer[4];
    const Thrown thrown = Catch([&] { server.Receive(buffer, 4); });
    EXPECT_TRUE(thrown.thrown);
    EXPECT_EQ(thrown.operation, "TimeOut");
    EXPECT_EQ(thrown.nError, WSAETIMEDOUT);
    EXPECT_EQ(thrown.text, "WSAETIMEDOUT : Connection timed out.");
    // After a time-out the object has no socket any more; its owner has to connect again instead
    // of repeating the Receive.
    EXPECT_FALSE(server.IsOpen());
    client.Close();
}

TEST_F(CSyncSocketTest, SendTimeOutThrowsTimeOutAndClosesTheSocket)
{
    CSyncSocket client, server;
    Connect(client, server);
    EXPECT_TRUE(client.SetSendTimeOut(200));
    // The peer reads nothing: once the buffers on both sides are full, the send waits.
    std::vector<char> data(64 * 1024 * 1024, 'd');
    // The amount must exceed what both sides can buffer; otherwise the send would complete and
    // nothing would be thrown. The call can run on this thread because the 200 ms limit ends it.
    const Thrown thrown = Catch([&] { client.Send(data.data(), static_cast<int>(data.size())); });
    EXPECT_TRUE(thrown.thrown);
    EXPECT_EQ(thrown.operation, "TimeOut");
    EXPECT_EQ(thrown.nError, WSAETIMEDOUT);
    EXPECT_FALSE(client.IsOpen());
    server.Close();
}

TEST_F(CSyncSocketTest, ConnectRefusedThrowsAndClosesTheSocket)
{
    // A port that nobody listens on: bound once, then given back.
    CSyncSocket probe;
    probe.Create(SOCK_STREAM);
    // Port 0 lets the system choose a free port, which GetSockName then reads back.
    probe.Bind(Loopback(0));
    SOCKADDR_IN address = {};
    probe.GetSockName(address);
    probe.Close();

    CSyncSocket client;
    client.Create(SOCK_STREAM);
    const Thrown thrown = Catch([&] { client.Connect(address); });
    EXPECT_TRUE(thrown.thrown);
    EXPECT_EQ(thrown.operation, "Connect");
    EXPECT_EQ(thrown.nError, WSAECONNREFUSED);
    EXPECT_EQ(thrown.text, "WSAECONNREFUSED : Connection refused");
    EXPECT_FALSE(client.IsOpen());
}

// Walks through set-up calls that fail. Bind, Create and Listen close the socket when they throw;
// GetPeerName, a mere query, does not.
TEST_F(CSyncSocketTest, FailingSetUpCallsThrowWithTheirNames)
{
    CSyncSocket second;
    second.Create(SOCK_STREAM);
    // The fixture's listener is still bound to this port, so a second stream socket cannot have
    // it.
    Thrown thrown = Catch([&] { second.Bind(Loopback(m_listener.Port())); });
    EXPECT_EQ(thrown.operation, "Bind");
    EXPECT_EQ(thrown.nError, WSAEADDRINUSE);
    EXPECT_FALSE(second.IsOpen());

    CSyncSocket bad;
    thrown = Catch([&] { bad.Create(12345); });
    EXPECT_EQ(thrown.operation, "Create");
    // The test asks for some error code without fixing which one; the same holds for Listen on a
    // datagram socket below.
    EXPECT_NE(thrown.nError, 0);
    EXPECT_FALSE(bad.IsOpen());

    CSyncSocket datagram;
    datagram.Create(SOCK_DGRAM);
    thrown = Catch([&] { datagram.Listen(); });
    EXPECT_EQ(thrown.operation, "Listen");
    EXPECT_NE(thrown.nError, 0);
    EXPECT_FALSE(datagram.IsOpen());

    CSyncSocket unconnected;
    unconnected.Create(SOCK_STREAM);
    SOCKADDR_IN peer = {};
    thrown = Catch([&] { unconnected.GetPeerName(peer); });
    EXPECT_EQ(thrown.operation, "GetPeerName");
    EXPECT_EQ(thrown.nError, WSAENOTCONN);
    EXPECT_TRUE(unconnected.IsOpen()) << "GetPeerName leaves the socket open";
    unconnected.Close();
}

TEST_F(CSyncSocketTest, CreateAgainClosesTheSocketItHad)
{
    CSyncSocket socket;
    socket.Create(SOCK_STREAM);
    socket.Bind(Loopback(0));
    SOCKADDR_IN address = {};
    socket.GetSockName(address);
    // The replacement is a datagram socket that is not bound, so it cannot be what keeps the
    // stream port busy in the check below.
    socket.Create(SOCK_DGRAM);
    EXPECT_TRUE(socket.IsOpen());

    // The first socket's port is free again.
    CSyncSocket other;
    other.Create(SOCK_STREAM);
    // Bind reports failure by throwing, so the absence of an exception shows that the port was
    // released.
    const Thrown thrown = Catch([&] { other.Bind(address); });
    EXPECT_FALSE(thrown.thrown) << thrown.text;
    other.Close();
    socket.Close();
}

// ---- another thread breaks a blocked call ------------------------------------------------------

TEST_F(CSyncSocketTest, CleanupFromAnotherThreadEndsABlockedReceive)
{
    const struct
    {
        const char* pszName;
        bool bSome; // ReceiveSome, else Receive
    } calls[] = {{"Receive", false}, {"ReceiveSome", true}};
    for (const auto& call : calls)
    {
        SCOPED_TRACE(call.pszName);
        CSyncSocket client, server;
        Connect(client, server);

        CEvent ended(FALSE, TRUE);
        // Atomic because the reader thread writes these while the test thread is running.
        std::atomic<bool> bThrown{false};
        std::atomic<int> nResult{-1};
        std::thread reader([&] {
            char buffer[4];
            const Thrown thrown = Catch(
                [&] { nResult = call.bSome ? server.ReceiveSome(buffer, 4) : server.Receive(buffer, 4); });
            bThrown = thrown.thrown;
            ended.SetEvent();
        });
        // Give the reader time to block; it must still be waiting then.
        ASSERT_EQ(::WaitForSingleObject(ended, 200), static_cast<DWORD>(WAIT_TIMEOUT));
        // Called while the reader is still inside its receive on the same object. This must wake
        // the blocked call and also leave the object closed.
        server.Cleanup();
        // The outcome is stored and judged after the join, because the reader uses locals of this
        // block and must have ended before they go.
        const DWORD dwWait = ::WaitForSingleObject(ended, kWaitMs);
        if (dwWait != WAIT_OBJECT_0)
            client.Cleanup(); // lets the reader go before the test ends
        reader.join();
        EXPECT_EQ(dwWait, WAIT_OBJECT_0) << "the receive was not woken by Cleanup";
        EXPECT_TRUE(bThrown) << "the blocked receive fails with an exception";
        EXPECT_FALSE(server.IsOpen());
        client.Close();
    }
}

// Unlike a blocked receive, which throws when Cleanup breaks it, a blocked Accept returns FALSE
// and leaves the target socket closed.
TEST_F(CSyncSocketTest, CleanupFromAnotherThreadEndsABlockedAcceptQuietly)
{
    CEvent ended(FALSE, TRUE);
    // Separates "not returned yet", -1, from the FALSE that a broken Accept returns.
    std::atomic<int> nAccepted{-1};
    std::atomic<bool> bThrown{false};
    CSyncSocket accepted;
    std::thread acceptor([&] {
        const Thrown thrown = Catch([&] { nAccepted = m_listener.Socket().Accept(accepted); });
        bThrown = thrown.thrown;
        ended.SetEvent();
    });
    ASSERT_EQ(::WaitForSingleObject(ended, 200), static_cast<DWORD>(WAIT_TIMEOUT));
    // Read while the listener is still open, since the rescue connection may need the port after
    // Cleanup.
    const UINT nPort = m_listener.Port();
    m_listener.Socket().Cleanup();
    const DWORD dwWait = ::WaitForSingleObject(ended, kWaitMs);
    if (dwWait != WAIT_OBJECT_0)
    {
        // Frees the acceptor with a connection of its own (it can no longer be reached
        // otherwise) so that the test ends.
        CSyncSocket rescue;
        // The rescue may itself fail, for instance when the port no longer listens; Catch keeps
        // that exception from ending the test before the join.
        Catch([&] {
            rescue.Create(SOCK_STREAM);
            rescue.Connect(Loopback(nPort));
        });
        rescue.Cleanup();
    }
    acceptor.join();
    EXPECT_EQ(dwWait, WAIT_OBJECT_0) << "Accept was not woken by Cleanup";
    EXPECT_FALSE(bThrown);
    EXPECT_EQ(nAccepted, FALSE);
    EXPECT_FALSE(accepted.IsOpen());
}

TEST(CSyncSocketConnectTest, CleanupFromAnotherThreadEndsAPendingConnect)
{
    // A listener whose backlog is full and never accepted: further connection attempts get
    // no answer and stay pending.
    const SOCKET hListener = ::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    SOCKADDR_IN address = Loopback(0);
    ASSERT_EQ(::bind(hListener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    // The address was bound with port 0; the call below writes the real port back into it, and the
    // fillers and the tested socket connect to that.
    int nLength = sizeof address;
    ::getsockname(hListener, reinterpret_cast<sockaddr*>(&address), &nLength);
    ASSERT_EQ(::listen(hListener, 1), 0);
    std::vector<SOCKET> fillers;
    // Eight attempts against a backlog of 1 should leave no room for another. The fillers are
    // non-blocking because an attempt without an answer would otherwise hold up this loop; their
    // results do not matter.
    for (int i = 0; i < 8; ++i)
    {
        const SOCKET hFiller = ::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
        u_long nNonBlocking = 1;
        ::ioctlsocket(hFiller, FIONBIO, &nNonBlocking);
        ::connect(hFiller, reinterpret_cast<sockaddr*>(&address), sizeof address);
        fillers.push_back(hFiller);
    }

    CSyncSocket socket;
    socket.Create(SOCK_STREAM);
    CEvent ended(FALSE, TRUE);
    // Not atomic, so the test thread must not read it before the connector has been joined.
    Thrown thrown;
    std::thread connector([&] {
        thrown = Catch([&] { socket.Connect(address); });
        ended.SetEvent();
    });
    // Whether the attempt really stays pending depends on the system's backlog handling, so it is
    // recorded here and decides later between checking and skipping.
    const bool bPending = ::WaitForSingleObject(ended, 300) == WAIT_TIMEOUT;
    socket.Cleanup();
    const DWORD dwWait = ::WaitForSingleObject(ended, kWaitMs);
    connector.join();
    for (SOCKET hFiller : fillers)
        ::closesocket(hFiller);
    ::closesocket(hListener);
    // The skip leaves the function, so it stands after the join and after the handles are closed;
    // both outcomes release everything.
    if (!bPending)
        GTEST_SKIP() << "the system answered every attempt: no pending connect to break";
    EXPECT_EQ(dwWait, WAIT_OBJECT_0) << "Connect was not ended by Cleanup";
    EXPECT_TRUE(thrown.thrown);
    EXPECT_EQ(thrown.operation, "Connect");
    // A connect broken by Cleanup reports the interrupted-call code under its own operation name,
    // which sets it apart from a refusal.
    EXPECT_EQ(thrown.nError, WSAEINTR);
    EXPECT_FALSE(socket.IsOpen());
}

// ---- datagrams and names ---------------------------------------------------------------------

TEST_F(CSyncSocketTest, DatagramsTravelBetweenTwoLoopbackSockets)
{
    CSyncSocket receiver, sender;
    receiver.Create(SOCK_DGRAM);
    receiver.Bind(Loopback(0));
    SOCKADDR_IN receiverAddress = {};
    receiver.GetSockName(receiverAddress);
    sender.Create(SOCK_DGRAM);
    // The sender is bound explicitly so that its port is known in advance and can be compared with
    // the one reported on arrival.
    sender.Bind(Loopback(0));
    SOCKADDR_IN senderAddress = {};
    sender.GetSockName(senderAddress);

    EXPECT_EQ(sender.SendDatagram("@tarq-datagram", 14, receiverAddress), 14);
    char buffer[64] = {};
    SOCKADDR_IN from = {};
    EXPECT_TRUE(receiver.SetReceiveTimeOut(kWaitMs));
    // A datagram receive returns with one datagram, 14 bytes here, although the buffer holds 64; a
    // stream Receive would wait for all 64.
    EXPECT_EQ(receiver.ReceiveDatagram(buffer, sizeof buffer, &from), 14);
    EXPECT_EQ(std::string(buffer, 14), "@tarq-datagram");
    EXPECT_EQ(from.sin_addr.s_addr, ::htonl(0x7F000001));
    EXPECT_EQ(from.sin_port, senderAddress.sin_port);

    // Nothing more comes: the receive fails and closes the socket.
    EXPECT_TRUE(receiver.SetReceiveTimeOut(100));
    const Thrown thrown = Catch([&] { receiver.ReceiveDatagram(buffer, sizeof buffer); });
    // A time-out on a datagram keeps the name of the call as its operation, whereas the stream
    // receives report "TimeOut". The code is the same, so callers that handle both should compare
    // nError.
    EXPECT_EQ(thrown.operation, "ReceiveDatagram");
    EXPECT_EQ(thrown.nError, WSAETIMEDOUT);
    EXPECT_FALSE(receiver.IsOpen());
    sender.Close();
}

TEST_F(CSyncSocketTest, HostLookUpsOfTheLoopbackAddress)
{
    SOCKADDR_IN address = {};
    // The look-up needs no socket object. The port is given in host order and stored in network
    // order.
    CSyncSocket::GetHostByName(address, "127.0.0.1", 7000);
    EXPECT_EQ(address.sin_family, AF_INET);
    EXPECT_EQ(address.sin_port, ::htons(7000));
    EXPECT_EQ(address.sin_addr.s_addr, ::htonl(0x7F000001));

    SOCKADDR_IN local = {};
    CSyncSocket::GetHostByName(local, "localhost", 8001);
    EXPECT_EQ(local.sin_port, ::htons(8001));
    EXPECT_EQ(::ntohl(local.sin_addr.s_addr) >> 24, 127u) << "localhost is a loopback address";

    // The name found depends on how the host is configured, so the test requires just that there
    // is one.
    EXPECT_FALSE(CSyncSocket::GetHostByAddr(address).IsEmpty());
}
} // namespace
