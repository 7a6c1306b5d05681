/*
 * Sends five bytes over a loopback TCP connection to a server thread, which answers with a
 * prefixed copy and closes. The fixture starts Winsock before each test and cleans it up
 * afterwards. The listener is already listening when the thread starts, so the client's connect
 * cannot come too early. The server thread writes serverGot, and the test reads it only after
 * join.
 */
#include <winsock2.h>
#include <ws2tcpip.h>

#include <string>
#include <thread>

#include <gtest/gtest.h>

namespace {

class WinsockSession : public ::testing::Test {
protected:
    void SetUp() override
    {
        WSADATA data;
        ASSERT_EQ(WSAStartup(MAKEWORD(2, 2), &data), 0);
    }
    void TearDown() override { WSACleanup(); }
};

} // namespace

TEST_F(WinsockSession, LoopbackConnectionCarriesBytesBothWaysBetweenThreads)
{
    SOCKET listener = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    ASSERT_NE(listener, INVALID_SOCKET);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(0x7F000001);
    addr.sin_port = 0; // any free port
    ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    ASSERT_EQ(listen(listener, 1), 0);
    int len = sizeof addr;
    // Port 0 let the system choose, so the real port is read back into addr for the client's
    // connect.
    ASSERT_EQ(getsockname(listener, reinterpret_cast<sockaddr*>(&addr), &len), 0);

    std::string serverGot;
    std::thread server([&] {
        SOCKET peer = accept(listener, nullptr, nullptr);
        if (peer == INVALID_SOCKET)
            return;
        char buf[64];
        const int n = recv(peer, buf, sizeof buf, 0);
        if (n > 0) {
            serverGot.assign(buf, n);
            const std::string reply = "echo:" + serverGot;
            send(peer, reply.data(), static_cast<int>(reply.size()), 0);
        }
        closesocket(peer);
    });

    SOCKET client = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    ASSERT_NE(client, INVALID_SOCKET);
    ASSERT_EQ(connect(client, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    ASSERT_EQ(send(client, "hello", 5, 0), 5);
    std::string reply;
    char buf[64];
    int n;
    // TCP keeps no message boundaries, so the reply may come in pieces; recv returns 0 once the
    // server has closed and a negative value on error.
    while ((n = recv(client, buf, sizeof buf, 0)) > 0)
        reply.append(buf, n);
    EXPECT_EQ(n, 0) << "the server's close must arrive as a graceful end";
    closesocket(client);
    server.join();
    closesocket(listener);

    EXPECT_EQ(serverGot, "hello");
    EXPECT_EQ(reply, "echo:hello");
}
