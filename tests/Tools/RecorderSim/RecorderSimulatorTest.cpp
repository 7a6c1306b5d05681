// The recorder simulator on its own: a raw socket client with bytes written out by hand
// checks each link's replies and the request log.

#include "RecorderSimulator.h"
#include "SimScenario.h"
#include "SimTestClient.h"
#include "SimWire.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace
{
using namespace RecorderSim;
using SimTest::Client;
using SimTest::kBoundMs;
using SimTest::WinSockScope;
using SimTest::Hex;
using SimTest::kLogonRequest;

// Walks the whole scenario table. The set's insert reports false for a name it already holds,
// which catches duplicates, and each name is then looked up again through FindScenario.
TEST(RecorderSimScenarioTest, TableNamesAreUniqueAndFound)
{
    std::set<std::string> names;
    for (const SimScenario& row : Scenarios())
    {
        EXPECT_TRUE(names.insert(row.name).second) << row.name;
        EXPECT_FALSE(row.description.empty()) << row.name;
        // Compares addresses, not contents: the lookup must return the row inside the table
        // itself, so Scenarios() has to hand out the same rows on each call.
        EXPECT_EQ(FindScenario(row.name), &row);
    }
    EXPECT_EQ(Scenarios().front().name, "accept");
    EXPECT_EQ(FindScenario("no-such-scenario"), nullptr);
    // Renaming one of these rows breaks whoever looks it up by name, and the tests here
    // dereference the lookup's result directly.
    for (const char* pszRequired : {"accept", "wrong-password", "unknown-status", "oem-refused", "drop-after-logon",
                                    "stall", "reset-mid-data", "oversize-control", "zero-length-data"})
    {
        EXPECT_NE(FindScenario(pszRequired), nullptr) << pszRequired;
    }
}

TEST(RecorderSimulatorTest, AcceptRepliesToTheLogOnAndLogsTheRequest)
{
    // Declared first so that it is destroyed last, after the recorder and the client.
    WinSockScope winsock;
    RecorderSimulator recorder;
    // The ports are fixed, so each test takes a loopback address of its own to keep its recorder
    // apart from the others.
    ASSERT_TRUE(recorder.Start("127.0.0.60", *FindScenario("accept"))) << recorder.ErrorText();
    Client client("127.0.0.60", 7000);
    ASSERT_TRUE(client.Connected());
    ASSERT_TRUE(client.Send(kLogonRequest));
    // Every message starts with 12 bytes: code, status and payload length, each four bytes with
    // the highest first.
    const std::vector<std::uint8_t> header = client.Receive(12);
    ASSERT_EQ(header.size(), 12u);
    // Reply code 0xA0000001, status 1, payload of two session texts, a byte, the address,
    // a text and a u16: 14 + 14 + 1 + 10 + 9 + 2 = 50.
    EXPECT_EQ(header, Hex({0xA0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 50}));
    const std::vector<std::uint8_t> payload = client.Receive(50);
    ASSERT_EQ(payload.size(), 50u);
    std::size_t offset = 0;
    std::string text;
    ASSERT_TRUE(ReadText(payload, offset, text));
    EXPECT_EQ(text, "SESSION-ONE");
    ASSERT_TRUE(ReadText(payload, offset, text));
    EXPECT_EQ(text, "SESSION-TWO");
    // Steps over the single byte between the second session text and the address. ReadText moves
    // offset past what it read, so it goes from 28 to 29 here.
    ++offset;
    ASSERT_TRUE(ReadText(payload, offset, text));
    EXPECT_EQ(text, "0.0.0.0");

    ASSERT_TRUE(recorder.WaitForRequests(1, kBoundMs));
    const std::vector<SimRequest> requests = recorder.Requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].link, SimLink::Logon);
    EXPECT_EQ(requests[0].port, 7000u);
    EXPECT_EQ(requests[0].code, 1u);
    // The logged length and payload leave out the 12 header bytes, which is why the comparison
    // below starts at byte 12 of the request.
    EXPECT_EQ(requests[0].length, 22u);
    EXPECT_EQ(requests[0].payload, std::vector<std::uint8_t>(kLogonRequest.begin() + 12, kLogonRequest.end()));
}

TEST(RecorderSimulatorTest, RefusingScenariosAnswerHeaderOnly)
{
    const struct
    {
        const char* pszAddress;
        const char* pszScenario;
        std::vector<std::uint8_t> request;
        std::vector<std::uint8_t> reply;
    } cases[] = {
        {"127.0.0.61", "wrong-password", kLogonRequest, Hex({0xA0, 0, 0, 1, 0xF0, 0x01, 0, 0x03, 0, 0, 0, 0})},
        {"127.0.0.62", "unknown-status", kLogonRequest, Hex({0xA0, 0, 0, 1, 0x12, 0x34, 0x56, 0x78, 0, 0, 0, 0})},
        {"127.0.0.63", "oem-refused", Hex({0, 0, 0, 5, 0, 0, 0, 0, 0, 0, 0, 3, 0, 1, 0}),
         Hex({0xA0, 0, 0, 5, 0xF0, 0x0F, 0, 0x01, 0, 0, 0, 0})},
    };
    WinSockScope winsock;
    // The recorder and client are made anew in each round and are gone before the next scenario
    // starts.
    for (const auto& entry : cases)
    {
        SCOPED_TRACE(entry.pszScenario);
        RecorderSimulator recorder;
        ASSERT_TRUE(recorder.Start(entry.pszAddress, *FindScenario(entry.pszScenario))) << recorder.ErrorText();
        Client client(entry.pszAddress, 7000);
        ASSERT_TRUE(client.Send(entry.request));
        // The reply repeats the request's code with 0xA0 in its top byte, carries the refusal in
        // the status and announces a length of 0. For the wrong password the status bytes F0 01 00
        // 03 read as 0xF0010003.
        EXPECT_EQ(client.Receive(12), entry.reply);
    }
}

TEST(RecorderSimulatorTest, DataLinkSendsTheScenarioStream)
{
    WinSockScope winsock;
    // Code 0x007F0002, status 0 and a payload of four bytes holding 9; that payload is what the
    // request log must show at the end.
    const std::vector<std::uint8_t> dataOpen = Hex({0, 0x7F, 0, 2, 0, 0, 0, 0, 0, 0, 0, 4, 0, 0, 0, 9});
    const std::vector<std::uint8_t> okHeader = Hex({0xA0, 0x7F, 0, 2, 0, 0, 0, 1, 0, 0, 0, 0});
    RecorderSimulator recorder;
    ASSERT_TRUE(recorder.Start("127.0.0.64", *FindScenario("zero-length-data")));
    Client client("127.0.0.64", 8001);
    ASSERT_TRUE(client.Send(dataOpen));
    // The open reply and the empty data message have identical bytes, so only their order tells
    // them apart. Both must be read before the header that announces 100 bytes.
    EXPECT_EQ(client.Receive(12), okHeader);          // the open reply
    EXPECT_EQ(client.Receive(12), okHeader);          // the header-only message
    EXPECT_EQ(client.Receive(12), Hex({0xA0, 0x7F, 0, 2, 0, 0, 0, 1, 0, 0, 0, 100}));
    const std::vector<std::uint8_t> payload = client.Receive(100);
    ASSERT_EQ(payload.size(), 100u);
    EXPECT_EQ(payload[0], 0);
    EXPECT_EQ(payload[99], 99);
    ASSERT_TRUE(recorder.WaitForRequests(1, kBoundMs));
    EXPECT_EQ(recorder.Requests()[0].link, SimLink::Data);
    EXPECT_EQ(recorder.Requests()[0].payload, Hex({0, 0, 0, 9}));
}

TEST(RecorderSimulatorTest, ControlLinkAnswersEachRequestOnce)
{
    WinSockScope winsock;
    RecorderSimulator recorder;
    ASSERT_TRUE(recorder.Start("127.0.0.65", *FindScenario("refuse-tolerated")));
    Client client("127.0.0.65", 9000);
    // Three requests go over one connection: one answered with a payload, one refused, one
    // answered again. The last answer shows that a refusal does not end the link.
    ASSERT_TRUE(client.Send(Hex({0, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0})));
    EXPECT_EQ(client.Receive(12), Hex({0xA0, 0, 0, 2, 0, 0, 0, 1, 0, 0, 0, 11}));
    // These 11 bytes have to be taken off the link, or the next Receive would start inside this
    // payload instead of at a header.
    EXPECT_EQ(client.Receive(11).size(), 11u);
    ASSERT_TRUE(client.Send(Hex({0, 3, 4, 3, 0, 0, 0, 0, 0, 0, 0, 0})));
    EXPECT_EQ(client.Receive(12), Hex({0xA0, 3, 4, 3, 0xF0, 3, 0, 1, 0, 0, 0, 0}));
    ASSERT_TRUE(client.Send(Hex({0, 2, 0, 5, 0, 0, 0, 0, 0, 0, 0, 0})));
    // Header and payload are read together, 12 + 4 = 16 bytes; the payload repeats the request's
    // code 0x00020005.
    EXPECT_EQ(client.Receive(16), Hex({0xA0, 2, 0, 5, 0, 0, 0, 1, 0, 0, 0, 4, 0, 2, 0, 5}));
    ASSERT_TRUE(recorder.WaitForRequests(3, kBoundMs));
    // The log keeps the order of arrival, so index 2 is the third request.
    EXPECT_EQ(recorder.Requests()[2].port, 9000u);
}

TEST(RecorderSimulatorTest, DropAndResetScenariosEndTheLink)
{
    WinSockScope winsock;
    RecorderSimulator recorder;
    ASSERT_TRUE(recorder.Start("127.0.0.66", *FindScenario("drop-after-logon")));
    Client control("127.0.0.66", 8000);
    ASSERT_TRUE(control.Connected());
    // The client has sent nothing on this link, so the end comes from the recorder alone.
    EXPECT_TRUE(control.PeerEnds());
    // Stopping releases the address, so the same object can start there again with another
    // scenario.
    recorder.Stop();

    ASSERT_TRUE(recorder.Start("127.0.0.66", *FindScenario("reset-mid-logon")));
    Client logon("127.0.0.66", 7000);
    ASSERT_TRUE(logon.Send(kLogonRequest));
    // The header still arrives whole; the link fails only in the payload behind it.
    EXPECT_EQ(logon.Receive(12).size(), 12u);
    EXPECT_TRUE(logon.Receive(50).empty()); // the rest never comes
}

TEST(RecorderSimulatorTest, SecondRecorderOnTheSameAddressFailsToStart)
{
    WinSockScope winsock;
    RecorderSimulator first, second;
    ASSERT_TRUE(first.Start("127.0.0.67", *FindScenario("accept")));
    // The first recorder is still running and holds the ports, so the second must report failure,
    // and its error text must name the address and port it could not take.
    EXPECT_FALSE(second.Start("127.0.0.67", *FindScenario("accept")));
    EXPECT_NE(second.ErrorText().find("127.0.0.67:7000"), std::string::npos) << second.ErrorText();
    // Another address is free.
    RecorderSimulator third;
    EXPECT_TRUE(third.Start("127.0.0.68", *FindScenario("accept"))) << third.ErrorText();
}

TEST(RecorderSimulatorTest, StopEndsAStalledConnection)
{
    WinSockScope winsock;
    RecorderSimulator recorder;
    ASSERT_TRUE(recorder.Start("127.0.0.69", *FindScenario("stall")));
    Client client("127.0.0.69", 7000);
    ASSERT_TRUE(client.Send(kLogonRequest));
    // Waiting for the log entry makes sure the recorder has taken the request and is in its stall
    // when Stop is called; otherwise Stop might meet a connection with nothing pending.
    ASSERT_TRUE(recorder.WaitForRequests(1, kBoundMs));
    recorder.Stop();
    // The client never closes its side, so Stop itself has to end the stalled link.
    EXPECT_TRUE(client.PeerEnds());
}
TEST(RecorderSimulatorTest, SeveralLogOnLinksAreServedAtOnce)
{
    WinSockScope winsock;
    RecorderSimulator recorder;
    ASSERT_TRUE(recorder.Start("127.0.0.70", *FindScenario("accept"))) << recorder.ErrorText();
    // Three sessions of one client: every link stays open while the next logs on.
    Client first("127.0.0.70", 7000), second("127.0.0.70", 7000), third("127.0.0.70", 7000);
    // The links log on in the reverse of the order they connected. A recorder that served one
    // connection at a time would wait on the silent first link, and the third would get no reply.
    for (Client* client : {&third, &second, &first})
    {
        ASSERT_TRUE(client->Send(kLogonRequest));
        std::uint32_t code = 0, status = 0;
        std::vector<std::uint8_t> payload;
        ASSERT_TRUE(client->ReceiveMessage(code, status, payload));
        EXPECT_EQ(code, 0xA0000001u);
        EXPECT_EQ(status, 1u);
    }
    EXPECT_EQ(recorder.Requests().size(), 3u);
    recorder.Stop();
    // Stop has to end all open links, not just the latest; the oldest and the newest are checked.
    EXPECT_TRUE(first.PeerEnds());
    EXPECT_TRUE(third.PeerEnds());
}
} // namespace
