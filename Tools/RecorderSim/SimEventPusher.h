#pragma once
// SimEventPusher: a recorder pushing an event to the client's event server: it connects
// from a chosen 127.0.0.x address (bound before the connect, so the server sees that peer)
// and sends one message built by SimEventMessage from its fields, or a broken variant.
// A pusher holds its connection until Close (or its end), so a test can keep a peer idle
// or stalled; WaitForServerClose tells when the server has let the connection go.
//
//     RecorderSim::SimEventPusher pusher;
//     RecorderSim::PushPlan plan;
//     plan.from = "127.0.0.2";
//     plan.fields.channelBits = RecorderSim::SimChannelBits({4});
//     pusher.Push(plan);
//     pusher.WaitForServerClose(10000);

#include "SimEventMessage.h"

#include <winsock2.h>

#include <cstddef>
#include <string>
#include <vector>

namespace RecorderSim {
enum class PushVariant
{
    Whole,             // the message as the fields make it
    WrongVersion,      // version 2
    ZeroLength,        // a header announcing no body
    OverLimit,         // a body of overBodyBytes bytes (the fields' body, then 'x' bytes)
    AnnounceAll,       // a header announcing 0xFFFFFFFF bytes, then overBodyBytes bytes
    CutShort,          // the header and all but the last 3 body bytes, then close
    Stall,             // the header and 2 body bytes, then nothing until Close
    CloseBeforeHeader, // 5 bytes of the header, then close
    Idle,              // connect and send nothing until Close
};

struct PushPlan
{
    std::string from = "127.0.0.2";
    std::string to = "127.0.0.1";
    unsigned port = 8003;
    SimEventFields fields;
    PushVariant variant = PushVariant::Whole;
    std::size_t overBodyBytes = 5000;
};

// The variant's names on the command line: "whole", "wrong-version", "zero-length",
// "over-limit", "announce-all", "cut-short", "stall", "close-before-header", "idle".
bool ParsePushVariant(const std::string& name, PushVariant& variant);

class SimEventPusher
{
public:
    SimEventPusher();
    ~SimEventPusher();
    SimEventPusher(const SimEventPusher&) = delete;
    SimEventPusher& operator=(const SimEventPusher&) = delete;

    // Connects and sends what the plan's variant says; the variants that close, close.
    // False when the connect failed (nothing listens there); the text says why.
    bool Push(const PushPlan& plan);
    // True once the server has closed (or reset) the connection, within timeoutMs.
    bool WaitForServerClose(unsigned timeoutMs);
    // Ends the connection (an idle or stalled one too).
    void Close();

    const std::string& ErrorText() const { return m_errorText; }
    // The bytes the plan sends, and whether the pusher closes after them.
    static SimEventBytes PlannedBytes(const PushPlan& plan, bool& closeAfter);

private:
    SOCKET m_socket = INVALID_SOCKET;
    bool m_winsock = false;
    bool m_closedByServer = false;
    std::string m_errorText;
};

// Pushes every plan at once, each from a thread of its own, and waits until the server has
// closed every connection (within timeoutMs); each result: pushed and closed by the server.
std::vector<bool> PushAtOnce(const std::vector<PushPlan>& plans, unsigned timeoutMs);
} // namespace RecorderSim
