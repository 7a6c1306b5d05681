/*
 * Plays the sending side of an event connection over Winsock. PlannedBytes turns a plan into bytes
 * and a close flag without touching a socket; Push connects, sends those bytes and closes when the
 * flag says so; WaitForServerClose then watches the same socket for its end. A pusher holds one
 * connection at a time, and a new Push drops the former one. PushAtOnce gives each plan a pusher
 * and a thread of its own, so the threads share no socket.
 */
#include "SimEventPusher.h"

#include <ws2tcpip.h>

#include <algorithm>
#include <chrono>
#include <thread>

namespace RecorderSim {
namespace {
// Takes dotted IPv4 text only, since inet_pton looks up no names. Push passes port 0 for its own
// end, which lets bind pick a free local port.
bool Address(const std::string& text, unsigned port, sockaddr_in& address)
{
    address = {};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<u_short>(port));
    return ::inet_pton(AF_INET, text.c_str(), &address.sin_addr) == 1;
}
} // namespace

bool ParsePushVariant(const std::string& name, PushVariant& variant)
{
    static const struct
    {
        const char* name;
        PushVariant variant;
    } kNames[] = {
        {"whole", PushVariant::Whole},
        {"wrong-version", PushVariant::WrongVersion},
        {"zero-length", PushVariant::ZeroLength},
        {"over-limit", PushVariant::OverLimit},
        {"announce-all", PushVariant::AnnounceAll},
        {"cut-short", PushVariant::CutShort},
        {"stall", PushVariant::Stall},
        {"close-before-header", PushVariant::CloseBeforeHeader},
        {"idle", PushVariant::Idle},
    };
    // The match is exact, case included; an unknown name leaves variant as it was.
    for (const auto& entry : kNames)
    {
        if (name == entry.name)
        {
            variant = entry.variant;
            return true;
        }
    }
    return false;
}

SimEventBytes SimEventPusher::PlannedBytes(const PushPlan& plan, bool& closeAfter)
{
    closeAfter = false;
    SimEventFields fields = plan.fields;
    SimEventBytes body = EncodeEventBody(fields);
    switch (plan.variant)
    {
        case PushVariant::Whole:
            return EncodeEventMessage(fields);
        case PushVariant::WrongVersion:
            fields.version = 2;
            return EncodeEventMessage(fields);
        case PushVariant::ZeroLength:
            return EncodeEventMessage(fields, SimEventBytes(), 0);
        case PushVariant::OverLimit:
            // std::max keeps resize from cutting the fields' body, so overBodyBytes can only pad
            // it. A 0x50001 body without text has 16 bytes; the default 5000 adds 4984 'x' bytes.
            body.resize(std::max(plan.overBodyBytes, body.size()), 'x');
            return EncodeEventMessage(fields, body, std::uint32_t(body.size()));
        case PushVariant::AnnounceAll:
            body.resize(std::max(plan.overBodyBytes, body.size()), 'x');
            return EncodeEventMessage(fields, body, 0xFFFFFFFFu);
        case PushVariant::CutShort: {
            closeAfter = true;
            SimEventBytes message = EncodeEventMessage(fields);
            // The header keeps the length written before the cut. A body has at least the 4 bytes
            // of the time word, so 3 bytes always go: a 16-byte body makes a message of 28 bytes,
            // sent as 25.
            message.resize(message.size() - std::min<std::size_t>(3, body.size()));
            return message;
        }
        case PushVariant::Stall: {
            SimEventBytes message = EncodeEventMessage(fields);
            // The 12 header bytes and half of the time word; closeAfter stays false, so the
            // connection remains open.
            message.resize(12 + 2);
            return message;
        }
        case PushVariant::CloseBeforeHeader: {
            closeAfter = true;
            SimEventBytes message = EncodeEventMessage(fields);
            message.resize(5);
            return message;
        }
        case PushVariant::Idle:
            return SimEventBytes();
    }
    return SimEventBytes();
}

SimEventPusher::SimEventPusher()
{
    WSADATA data;
    m_winsock = ::WSAStartup(MAKEWORD(2, 2), &data) == 0;
}

SimEventPusher::~SimEventPusher()
{
    // The socket has to go before WSACleanup, which is called only to match a WSAStartup that
    // succeeded.
    Close();
    if (m_winsock)
        ::WSACleanup();
}

bool SimEventPusher::Push(const PushPlan& plan)
{
    Close();
    m_closedByServer = false;
    m_errorText.clear();
    sockaddr_in from, to;
    if (!Address(plan.from, 0, from) || !Address(plan.to, plan.port, to))
    {
        m_errorText = "not an address: " + plan.from + " or " + plan.to;
        return false;
    }
    m_socket = ::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    if (m_socket == INVALID_SOCKET)
    {
        m_errorText = "socket failed";
        return false;
    }
    if (::bind(m_socket, reinterpret_cast<const sockaddr*>(&from), sizeof from) != 0 ||
        ::connect(m_socket, reinterpret_cast<const sockaddr*>(&to), sizeof to) != 0)
    {
        // The error code is read before Close, because closesocket may replace it.
        m_errorText = "cannot connect from " + plan.from + " to " + plan.to + ":" + std::to_string(plan.port) +
                      " (error " + std::to_string(::WSAGetLastError()) + ")";
        Close();
        return false;
    }
    bool closeAfter = false;
    const SimEventBytes bytes = PlannedBytes(plan, closeAfter);
    std::size_t sent = 0;
    // send may take only part of the bytes, so the loop goes on from where it stopped. Idle has no
    // bytes and skips it.
    while (sent < bytes.size())
    {
        const int n = ::send(m_socket, reinterpret_cast<const char*>(bytes.data() + sent), int(bytes.size() - sent), 0);
        if (n <= 0)
            break; // the server closed a connection it had read enough of
        sent += std::size_t(n);
    }
    // After this Close, WaitForServerClose returns false at once, as the server did not end the
    // connection.
    if (closeAfter)
        Close();
    // A send broken off by the server still counts as pushed; false is kept for a bad address, a
    // failed socket or a failed connect.
    return true;
}

bool SimEventPusher::WaitForServerClose(unsigned timeoutMs)
{
    // The result is remembered, so asking again gives true without another recv, even after Close.
    if (m_closedByServer)
        return true;
    if (m_socket == INVALID_SOCKET)
        return false;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;)
    {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() < 0)
            return false;
        fd_set readable;
        FD_ZERO(&readable);
        FD_SET(m_socket, &readable);
        // Splits the rest into seconds and microseconds: 2500 ms become 2 s and 500000 us.
        timeval wait = {long(left.count() / 1000), long(left.count() % 1000) * 1000};
        if (::select(0, &readable, nullptr, nullptr, &wait) <= 0)
            continue;
        char buffer[256];
        // 0 is an orderly close and a negative result an error such as a reset; both count as
        // closed. Data from the server is read and dropped, so that the close behind it can be
        // seen.
        if (::recv(m_socket, buffer, sizeof buffer, 0) <= 0)
        {
            m_closedByServer = true;
            return true;
        }
    }
}

void SimEventPusher::Close()
{
    if (m_socket != INVALID_SOCKET)
    {
        ::closesocket(m_socket);
        m_socket = INVALID_SOCKET;
    }
}

std::vector<bool> PushAtOnce(const std::vector<PushPlan>& plans, unsigned timeoutMs)
{
    std::vector<char> pushed(plans.size(), 0); // one byte each: written from the threads
    std::vector<std::thread> threads;
    for (std::size_t i = 0; i < plans.size(); ++i)
    {
        // i is copied because the loop goes on changing it. The references hold because every
        // thread is joined before the function returns.
        threads.emplace_back([&plans, &pushed, i, timeoutMs] {
            SimEventPusher pusher;
            pushed[i] = pusher.Push(plans[i]) && pusher.WaitForServerClose(timeoutMs);
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    return std::vector<bool>(pushed.begin(), pushed.end());
}
} // namespace RecorderSim
