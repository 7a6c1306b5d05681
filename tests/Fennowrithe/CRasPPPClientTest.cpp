// The PPP client against the scripted RAS table: every way OpenPPP ends, the set-up of a new
// entry, the status reports of a dial, closing, error texts and the modem list.

#include "CFakeRasApi.h"
#include "CFennowritheApp.h"
#include "CRasPPPClient.h"
#include "PppTestSupport.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <thread>

using ::testing::ElementsAre;
using ::testing::Pair;

namespace
{
// The expected status texts, shared by the script and notifier tables below. kConnected holds a
// line break but reaches the callback as a single report.
constexpr const char* kOpening = "Opening the port...";
constexpr const char* kPortOpened = "Port has been opened successfully";
constexpr const char* kVerifying = "Verifying the user name and password...";
constexpr const char* kConnected = "Connect to remote server successfully!\nPlease wait...";

// Makes a recognisable connection handle from a number. The tests only pass such handles around
// and compare them, so the number need not point at anything.
HRASCONN Handle(INT_PTR value)
{
    return reinterpret_cast<HRASCONN>(value);
}

// Base of most tests here. A test scripts ras first, then calls Open, which builds the client on
// demand; log collects what the client reports through its callback.
class PppClientTest : public ::testing::Test
{
protected:
    PppClientTest()
    {
        ras.devices = {{"modem", "Scripted modem"}};
        // Only 678 and 680 get a text. Error 633 is left without one so that the WithoutRasText
        // case can reach the fallback message.
        ras.errorTexts[678] = "The remote computer did not respond.";
        ras.errorTexts[680] = "There is no dial tone.";
        // A wait that never ends would hang the run: fail and close instead.
        ras.onStatusQuery = [this](int query) {
            // At 20 ms of scripted time per query this is far beyond the handful of queries a
            // script here needs. Closing makes the pending Open return, so the remaining tests
            // still run. A test that sets its own onStatusQuery loses this guard.
            if (query == 100000)
            {
                ADD_FAILURE() << "the wait did not end";
                client->Close();
            }
        };
    }

    void Make(bool win2000 = true)
    {
        // The flag is static and is set by a client only while it is -1. Without this reset the
        // platform of an earlier test would stay in force and majorVersion would have no effect,
        // so both lines must come before the client is built.
        CRasPPPClient::s_nWin2000 = -1;
        ras.majorVersion = win2000 ? 5 : 4;
        client = std::make_unique<CRasPPPClient>(ras);
        // Reads the scripted device list, which is why tests change ras.devices before the first
        // Make or Open.
        client->LoadDevices();
    }

    int Open(const char* phone = "5550100", const char* device = "")
    {
        // Builds a Windows 2000 client only if the test has not made one. Later calls reuse the
        // same client, so its connection and its stored error text carry over from one Open to the
        // next.
        if (!client)
            Make();
        return client->Open("Tarq", "modem", device, phone, "user", "pw", &StatusLog::Record, &log);
    }

    std::string LastError() const
    {
        char buffer[512] = {};
        EXPECT_EQ(1, client->GetLastErrorString(buffer, sizeof(buffer)));
        return buffer;
    }

    // Declared before client on purpose: members are destroyed in reverse order, so the client
    // goes first and the scripted table it works on outlives it.
    CFakeRasApi ras;
    std::unique_ptr<CRasPPPClient> client;
    StatusLog log;
};

struct FailureCase
{
    const char* name;
    bool win2000;
    // Scripts the fake before the client exists, so that it can also change the device list the
    // client loads.
    std::function<void(CFakeRasApi&)> script;
    const char* text;
    // Expected number of RasDial calls: 0 shows that Open gave up before dialling, 1 that the dial
    // itself was refused.
    int dials;
};

class OpenFailureTest : public PppClientTest, public ::testing::WithParamInterface<FailureCase>
{
};

TEST_P(OpenFailureTest, StoresItsTextAndNeverCallsBack)
{
    const FailureCase& c = GetParam();
    // Must run before Make, because the device cases have to be in place when LoadDevices reads
    // the list.
    c.script(ras);
    Make(c.win2000);
    EXPECT_EQ(0, Open());
    EXPECT_EQ(c.text, LastError());
    // Failures found before or at the RasDial call are told by the return value and the stored
    // text alone; the callback is left for the status of a running dial.
    EXPECT_TRUE(log.calls.empty());
    EXPECT_EQ(c.dials, ras.dialCalls);
}

// SetEntryProperties calls of a new entry on Windows 2000 and later: 1 create, 2 compression,
// 3 lights/PAP/custom, 4 type and encryption, 5 challenges cleared, 6 encryption cleared,
// 7 address; before Windows 2000 steps 3-5 are left out.
std::function<void(CFakeRasApi&)> FailWrite(int n)
{
    return [n](CFakeRasApi& ras) {
        // FailWrite(3) gives the answers 0, 0, ERROR_ACCESS_DENIED: two writes succeed and the
        // third fails. n must be at least 1, since back() needs an element.
        ras.setEntryAnswers.assign(static_cast<size_t>(n), 0);
        ras.setEntryAnswers.back() = ERROR_ACCESS_DENIED;
    };
}

// The same write number means another step on each platform. FailWrite(3) hits the Win2K options
// when win2000 is true, but the clearing of encryption when it is false, because steps 3 to 5 drop
// out and steps 6 and 7 become writes 3 and 4.
INSTANTIATE_TEST_SUITE_P(
    Branches, OpenFailureTest,
    ::testing::Values(
        FailureCase{"ConnectedToAnotherNumber", true,
                    [](CFakeRasApi& ras) {
                        ras.AddEntry("Tarq", "5550999");
                        // The connection is listed as "TARQ" while the entry is "Tarq", so the
                        // case also needs the name match to ignore case. The conflict itself comes
                        // from the stored number 5550999 against the requested 5550100.
                        ras.connections = {{"TARQ", Handle(0x10)}};
                    },
                    "Modem is being currently connected to other site. Disconnect and retry !", 0},
        FailureCase{"NoDevice", true, [](CFakeRasApi& ras) { ras.devices.clear(); },
                    "Modem is not found in this system", 0},
        FailureCase{"OnlyOtherDeviceTypes", true, [](CFakeRasApi& ras) { ras.devices = {{"vpn", "WAN Miniport"}}; },
                    "Modem is not found in this system", 0},
        FailureCase{"InvalidName", true, [](CFakeRasApi& ras) { ras.validateAnswers["Tarq"] = ERROR_INVALID_NAME; },
                    "Fail to Create Tarq Phone Entry!", 0},
        FailureCase{"Compression", true, FailWrite(2), "Fail to Set Tarq Phone Entry 1!", 0},
        FailureCase{"Win2000Options", true, FailWrite(3), "Fail to Set Tarq Phone Entry Win2K 1!", 0},
        FailureCase{"Win2000Type", true, FailWrite(4), "Fail to Set Tarq Phone Entry Win2K 2!", 0},
        FailureCase{"Win2000Challenges", true, FailWrite(5), "Fail to Set Tarq Phone Entry Win2K 3!", 0},
        FailureCase{"Encryption", true, FailWrite(6), "Fail to Set Tarq Phone Entry 2!", 0},
        FailureCase{"Address", true, FailWrite(7), "Fail to Set Tarq Phone Entry (IP address)!", 0},
        FailureCase{"EncryptionBeforeWin2000", false, FailWrite(3), "Fail to Set Tarq Phone Entry 2!", 0},
        FailureCase{"AddressBeforeWin2000", false, FailWrite(4), "Fail to Set Tarq Phone Entry (IP address)!", 0},
        FailureCase{"DialRefused", true, [](CFakeRasApi& ras) { ras.dialAnswer = ERROR_PORT_NOT_AVAILABLE; },
                    "Fail to Dial-up remote Tarq !", 1}),
    [](const ::testing::TestParamInfo<FailureCase>& info) { return std::string(info.param.name); });

TEST_F(PppClientTest, AFailedCreateOtherThanAnInvalidNameGoesOn)
{
    // Answers the first write only. An invalid name would end Open with the "Fail to Create" text;
    // this error does not, and the failure shows one step later.
    ras.setEntryAnswers = {ERROR_CANNOT_OPEN_PHONEBOOK};
    // Would let a dial succeed, so Open would return 1 if the set-up failed to stop.
    ras.states = {RASCS_Connected};
    EXPECT_EQ(0, Open());
    // The entry was never written, so its set-up finds no entry (803) and stops there.
    EXPECT_EQ("Fail to Set Tarq Phone Entry 1!", LastError());
}

// Adds options to a newly created entry as a system's defaults would, so that each later
// step's set and clear shows in the written records.
struct DefaultsAddingRas : CFakeRasApi
{
    DWORD SetEntryProperties(LPCSTR pb, LPCSTR name, RASENTRYA* entry, DWORD cb, BYTE* dev, DWORD cbDev) override
    {
        // Changes the caller's record in place and only before the first write is recorded. Later
        // writes must carry the bits along from the stored entry, so a bit that disappears was
        // cleared by the client.
        if (writes.empty() && entry != nullptr)
            entry->dwfOptions |= 0x780A1C00;
        return CFakeRasApi::SetEntryProperties(pb, name, entry, cb, dev, cbDev);
    }
};

struct NewEntryCase
{
    bool win2000;
    std::vector<DWORD> options; // dwfOptions of each write, in order
    DWORD type;
    DWORD encryption;
};

// Not based on PppClientTest, whose ras is a plain CFakeRasApi; this test needs DefaultsAddingRas
// and builds its own client.
class NewEntryTest : public ::testing::TestWithParam<NewEntryCase>
{
};

TEST_P(NewEntryTest, SetsOptionsTypeAndAddressInOrder)
{
    const NewEntryCase& c = GetParam();
    DefaultsAddingRas ras;
    // The ISDN card is listed first and the modem second, so the device name stored in the entry
    // tells which one was picked when Open gets an empty device name.
    ras.devices = {{"ISDN", "ISDN card"}, {"modem", "Scripted modem"}};
    ras.states = {RASCS_Connected};
    CRasPPPClient::s_nWin2000 = -1;
    ras.majorVersion = c.win2000 ? 5 : 4;
    CRasPPPClient client(ras);
    client.LoadDevices();
    StatusLog log;
    ASSERT_EQ(1, client.Open("Tarq", "isdn", "", "5550100", "user", "pw", &StatusLog::Record, &log));
    // An assertion rather than an expectation, because the loop below indexes writes by the
    // expected count.
    ASSERT_EQ(c.options.size(), ras.writes.size());
    for (size_t i = 0; i < c.options.size(); ++i)
        EXPECT_EQ(c.options[i], ras.writes[i].record.dwfOptions) << "write " << i + 1;
    const RASENTRYA& entry = *ras.Entry("Tarq");
    EXPECT_EQ(c.type, entry.dwType);
    EXPECT_EQ(c.encryption, entry.dwEncryptionType);
    EXPECT_EQ(192, entry.ipaddr.a);
    EXPECT_EQ(168, entry.ipaddr.b);
    EXPECT_EQ(250, entry.ipaddr.c);
    EXPECT_EQ(2, entry.ipaddr.d);
    // The default device is the first MODEM or ISDN device.
    EXPECT_STREQ("ISDN card", entry.szDeviceName);
    // The type is stored as the caller spelled it, "isdn", although the device list says "ISDN".
    EXPECT_STREQ("isdn", entry.szDeviceType);
    EXPECT_STREQ("5550100", entry.szLocalPhoneNumber);
    EXPECT_EQ(static_cast<DWORD>(RASNP_Ip), entry.dwfNetProtocols);
    EXPECT_EQ(static_cast<DWORD>(RASFP_Ppp), entry.dwFramingProtocol);
    for (const auto& write : ras.writes)
        EXPECT_EQ("<default>", write.phonebook);
}

// Each value differs from the one before by just the bits of its step. On Windows 2000, write 2
// adds 0x208, write 3 adds 0x140100, write 4 changes only type and encryption, write 5 clears
// 0x780A0000, write 6 clears 0x1C00 and write 7 adds 0x2. Before Windows 2000 the 0x780A0000 bits
// stay set, and type and encryption remain 0.
INSTANTIATE_TEST_SUITE_P(
    Platforms, NewEntryTest,
    ::testing::Values(NewEntryCase{true,
                                   {0x780A1C00, 0x780A1E08, 0x781E1F08, 0x781E1F08, 0x00141F08, 0x00140308,
                                    0x0014030A},
                                   RASET_Phone,
                                   ET_Optional},
                      NewEntryCase{false, {0x780A1C00, 0x780A1E08, 0x780A0208, 0x780A020A}, 0, 0}));

TEST_F(PppClientTest, AnExistingEntryIsDialledAsItStands)
{
    // The option is one that the set-up of a new entry would clear, and the number differs from
    // the one opened, so a rewrite of the entry would show in either.
    ras.AddEntry("Tarq", "5550111", RASEO_RequireDataEncryption);
    ras.states = {RASCS_Connected};
    EXPECT_EQ(1, Open("5550100", "Other modem"));
    EXPECT_TRUE(ras.writes.empty());
    EXPECT_STREQ("5550111", ras.Entry("Tarq")->szLocalPhoneNumber);
    EXPECT_EQ(static_cast<DWORD>(RASEO_RequireDataEncryption), ras.Entry("Tarq")->dwfOptions);
    // The requested number still takes effect, but only through the dial parameters; the entry
    // keeps 5550111.
    EXPECT_STREQ("5550100", ras.lastDialParams.szPhoneNumber);
}

TEST_F(PppClientTest, SameNumberAlreadyConnectedGives1WithoutDialling)
{
    ras.AddEntry("Tarq", "5550100");
    // A listed connection carries a name and a handle but no number. Whether it leads to the same
    // site is judged by the number stored in the entry of that name.
    ras.connections = {{"Tarq", Handle(0x10)}};
    EXPECT_EQ(1, Open("5550100"));
    EXPECT_TRUE(log.calls.empty());
    EXPECT_EQ(0, ras.dialCalls);
    EXPECT_TRUE(ras.writes.empty());
}

TEST_F(PppClientTest, ItsOwnConnectionToTheSameNumberGives1WithoutDialling)
{
    ras.states = {RASCS_Connected};
    ASSERT_EQ(1, Open("5550100"));
    // Drops the reports of the first dial so that the check below covers the second Open alone.
    log.calls.clear();
    EXPECT_EQ(1, Open("5550100"));
    EXPECT_EQ(1, ras.dialCalls);
    EXPECT_TRUE(log.calls.empty());
    // One digit differs, so the open connection now counts as another site and Open refuses
    // instead of returning 1.
    EXPECT_EQ(0, Open("5550101"));
    EXPECT_EQ("Modem is being currently connected to other site. Disconnect and retry !", LastError());
}

struct ScriptCase
{
    const char* name;
    // Answers to the status queries, one for each query in order; the last one ends the wait.
    std::vector<RASCONNSTATE> states;
    int result;
    std::vector<std::string> texts;
    const char* lastError; // after the dial (nullptr: none stored)
};

class StateScriptTest : public PppClientTest, public ::testing::WithParamInterface<ScriptCase>
{
};

TEST_P(StateScriptTest, ReportsEachChangedTextOnce)
{
    const ScriptCase& c = GetParam();
    ras.states = c.states;
    EXPECT_EQ(c.result, Open());
    EXPECT_EQ(c.texts, log.Texts());
    // The second value of a report is its error flag: 0 for a state text, 1 for the error that
    // ends a dial. Even "Disconnected" is reported with 0.
    for (const auto& call : log.calls)
        EXPECT_EQ(0, call.second);
    char buffer[128] = {};
    // Returns 1 with an empty text when nothing has failed, so the result tells that the copy
    // worked, not that there is an error.
    EXPECT_EQ(1, client->GetLastErrorString(buffer, sizeof(buffer)));
    EXPECT_STREQ(c.lastError != nullptr ? c.lastError : "", buffer);
    // The wait asked once per 20 ms, and the last answer was final.
    EXPECT_EQ(static_cast<ULONGLONG>(ras.statusQueries) * CRasPPPClient::kWaitPollMs, ras.slept);
}

// In Connects, six states give four reports because the repeated ones keep the text unchanged, and
// six queries take 6 * 20 = 120 ms. In UnlistedStateChangesNothing the state without a text does
// not reset the comparison, so the second RASCS_OpenPort is not reported again.
INSTANTIATE_TEST_SUITE_P(
    Scripts, StateScriptTest,
    ::testing::Values(
        ScriptCase{"Connects",
                   {RASCS_OpenPort, RASCS_OpenPort, RASCS_PortOpened, RASCS_PortOpened, RASCS_Authenticate,
                    RASCS_Connected},
                   1,
                   {kOpening, kPortOpened, kVerifying, kConnected},
                   nullptr},
        ScriptCase{"ConnectsAtOnce", {RASCS_Connected}, 1, {kConnected}, nullptr},
        ScriptCase{"UnlistedStateChangesNothing",
                   {RASCS_OpenPort, static_cast<RASCONNSTATE>(0x1500), RASCS_OpenPort, RASCS_Connected},
                   1,
                   {kOpening, kConnected},
                   nullptr},
        ScriptCase{"Disconnected",
                   {RASCS_OpenPort, RASCS_Authenticate, RASCS_Disconnected},
                   0,
                   {kOpening, kVerifying, "Disconnected"},
                   "Error 2: Disconnected"}),
    [](const ::testing::TestParamInfo<ScriptCase>& info) { return std::string(info.param.name); });

// The stored text is not cleared by success, so callers must judge an Open by its return value and
// read the text only after a failure.
TEST_F(PppClientTest, ASuccessfulDialKeepsTheLastFailureText)
{
    ras.dialAnswer = ERROR_PORT_NOT_AVAILABLE;
    ASSERT_EQ(0, Open());
    ras.dialAnswer = 0;
    ras.states = {RASCS_Connected};
    EXPECT_EQ(1, Open());
    EXPECT_EQ("Fail to Dial-up remote Tarq !", LastError());
}

struct NotifierCase
{
    const char* name;
    // Each triple holds the point of the dial at which the notifier is called, 0 being inside
    // RasDial, then the error and the extended error.
    std::vector<CFakeRasApi::Notification> notifications;
    const char* text;
    std::vector<std::string> before; // state texts reported before the error
};

class NotifierErrorTest : public PppClientTest, public ::testing::WithParamInterface<NotifierCase>
{
};

TEST_P(NotifierErrorTest, EndsTheDialWithTheErrorText)
{
    const NotifierCase& c = GetParam();
    // None of these states is final, so only the notifier's error can end the dial.
    ras.states = {RASCS_OpenPort, RASCS_OpenPort, RASCS_PortOpened, RASCS_ConnectDevice};
    ras.notifications = c.notifications;
    EXPECT_EQ(0, Open());
    EXPECT_EQ(c.text, LastError());
    // Stops here if nothing was reported, since back() and pop_back() need an element.
    ASSERT_FALSE(log.calls.empty());
    EXPECT_EQ(std::make_pair(std::string(c.text), 1), log.calls.back());
    // Takes the error report off so that the rest can be compared with the state texts alone.
    log.calls.pop_back();
    EXPECT_EQ(c.before, log.Texts());
}

// Even an error raised inside RasDial comes after one state report, so kOpening precedes it. An
// extended code is appended only when it is not 0. In FirstErrorWins the later 680 must not bring
// in its code 7, and in ZeroErrorsAreNoErrors the 55 that came with error 0 must not appear in the
// text.
INSTANTIATE_TEST_SUITE_P(
    Errors, NotifierErrorTest,
    ::testing::Values(
        // Reported while RasDial itself still ran.
        NotifierCase{"DuringRasDial", {{0, 678, 0}}, "Error: The remote computer did not respond.", {kOpening}},
        NotifierCase{"WhileWaiting", {{3, 680, 0}}, "Error: There is no dial tone.", {kOpening, kPortOpened}},
        NotifierCase{"WithExtendedCode",
                     {{2, 678, 1234}},
                     "Error: The remote computer did not respond. Extended Error Code: 1234",
                     {kOpening}},
        NotifierCase{"WithoutRasText", {{1, 633, 0}}, "Error: Fail to get error string", {kOpening}},
        NotifierCase{"FirstErrorWins", {{1, 678, 0}, {1, 680, 7}, {2, 680, 0}},
                     "Error: The remote computer did not respond.", {kOpening}},
        NotifierCase{"ZeroErrorsAreNoErrors", {{1, 0, 55}, {2, 678, 0}}, "Error: The remote computer did not respond.",
                     {kOpening}}),
    [](const ::testing::TestParamInfo<NotifierCase>& info) { return std::string(info.param.name); });

TEST_F(PppClientTest, NotifierStoresTheExtendedErrorWithTheError)
{
    // Both values are global, and the first error is kept. One left over from an earlier dial
    // would block the 678 below, so they are cleared by hand here, where no Open takes place.
    g_dwRasDialError = 0;
    g_dwRasDialExtError = 0;
    CRasPPPClient::OnRasDialEvent(nullptr, 0, RASCS_OpenPort, 0, 9);
    EXPECT_EQ(0u, g_dwRasDialError.load());
    CRasPPPClient::OnRasDialEvent(nullptr, 0, RASCS_OpenPort, 678, 9);
    // Comes second and is ignored as a whole: neither 680 nor its extended code 10 replaces the
    // stored pair 678 and 9.
    CRasPPPClient::OnRasDialEvent(nullptr, 0, RASCS_OpenPort, 680, 10);
    EXPECT_EQ(678u, g_dwRasDialError.load());
    EXPECT_EQ(9u, g_dwRasDialExtError.load());
}

TEST_F(PppClientTest, ClosingInsideTheCallbackEndsTheDialCancelled)
{
    ras.dialAnswer = ERROR_PORT_NOT_AVAILABLE; // an older, unrelated failure first
    ASSERT_EQ(0, Open());
    ras.dialAnswer = 0;
    ras.states = {RASCS_OpenPort, RASCS_PortOpened, RASCS_Connected};
    // Runs inside the status callback, thus while Open is still waiting on the same thread. Close
    // must work from there, and no further state may be reported after it.
    log.then = [this](const std::string&, int) { EXPECT_EQ(1, client->Close()); };
    EXPECT_EQ(0, Open());
    EXPECT_THAT(log.calls, ElementsAre(Pair(kOpening, 0)));
    // The cancellation replaces the older dial failure; keeping that text would blame the wrong
    // cause.
    EXPECT_EQ("Dial-up cancelled", LastError());
    ASSERT_EQ(1u, ras.hangUps.size());
    EXPECT_EQ(CFakeRasApi::kDialledHandle, ras.hangUps[0]);
    EXPECT_EQ(nullptr, client->GetConnectionHandle());
}

TEST_F(PppClientTest, ClosingFromAnotherThreadEndsTheWait)
{
    // Never reaches a final state, so only the Close can end this wait.
    ras.states = {RASCS_OpenPort};
    ras.onStatusQuery = [this](int query) {
        if (query == 3)
        {
            int closed = 0;
            std::thread other([&] { closed = client->Close(); });
            // The join happens inside a status query. If Open held a lock that Close needs during
            // the query, both threads would wait for each other forever.
            other.join();
            EXPECT_EQ(1, closed);
        }
    };
    EXPECT_EQ(0, Open());
    // The close arrives during the third query and no fourth one follows, so the wait notices it
    // before asking again.
    EXPECT_EQ(3, ras.statusQueries);
    EXPECT_EQ("Dial-up cancelled", LastError());
    EXPECT_EQ(1u, ras.hangUps.size());
}

TEST_F(PppClientTest, ASecondCloseDoesNotHangUpAgain)
{
    ras.states = {RASCS_Connected};
    ASSERT_EQ(1, Open());
    EXPECT_EQ(1, client->Close());
    EXPECT_EQ(1u, ras.hangUps.size());
    // Still returns 1: with nothing left to hang up, closing counts as done.
    EXPECT_EQ(1, client->Close());
    EXPECT_EQ(1u, ras.hangUps.size());
    // The next dial may be closed again.
    ASSERT_EQ(1, Open());
    EXPECT_EQ(1, client->Close());
    EXPECT_EQ(2u, ras.hangUps.size());
}

TEST_F(PppClientTest, HangUpAfterAFinishedHangUpLooksTheEntryUpByName)
{
    ras.states = {RASCS_Connected};
    ASSERT_EQ(1, Open());
    ASSERT_EQ(1, client->Close());
    ASSERT_EQ(1, Open("5550100")); // dialled again
    // Set only after the dial. A connection named "Tarq" listed earlier would have made Open
    // return 1 without dialling, leaving the client no handle of its own.
    ras.connections = {{"Tarq", Handle(0x42)}};
    client->HangUp("Tarq"); // ours: its own handle
    ASSERT_EQ(2u, ras.hangUps.size());
    client->HangUp("Tarq"); // no handle of its own: the one found by name
    ASSERT_EQ(3u, ras.hangUps.size());
    // The first HangUp used up the client's own handle, so this one can only come from the
    // connection list.
    EXPECT_EQ(Handle(0x42), ras.hangUps[2]);
}

struct BufferCase
{
    int extraSize; // the buffer's size beyond the text's length
    int result;
};

class LastErrorBufferTest : public PppClientTest, public ::testing::WithParamInterface<BufferCase>
{
};

// The text has 33 characters. Sizes 32 and 33 fail because the NUL has no room, while 34 and 40
// succeed.
TEST_P(LastErrorBufferTest, CopiesOnlyWhenTheTextAndItsNulFit)
{
    const BufferCase& c = GetParam();
    ras.devices.clear();
    ASSERT_EQ(0, Open());
    const std::string text = "Modem is not found in this system";
    std::string buffer(text.size() + 8, '#');
    const int size = static_cast<int>(text.size()) + c.extraSize;
    EXPECT_EQ(c.result, client->GetLastErrorString(buffer.data(), size));
    // Seven marks must remain behind the NUL: 33 + 1 + 7 = 41 characters. With size 40 this also
    // shows that the rest of the buffer is not padded with zeros.
    if (c.result == 1)
        EXPECT_EQ(text + '\0' + "#######", buffer);
    else
        EXPECT_EQ(std::string(text.size() + 8, '#'), buffer);
}

INSTANTIATE_TEST_SUITE_P(Sizes, LastErrorBufferTest,
                         ::testing::Values(BufferCase{0, 0}, BufferCase{1, 1}, BufferCase{-1, 0}, BufferCase{7, 1}));

TEST_F(PppClientTest, LastErrorStringEdges)
{
    Make();
    char buffer[4] = {'x', 'x', 'x', 'x'};
    EXPECT_EQ(1, client->GetLastErrorString(buffer, 1)); // the empty text fits a NUL
    EXPECT_EQ('\0', buffer[0]);
    EXPECT_EQ(0, client->GetLastErrorString(buffer, 0));
    EXPECT_EQ(0, client->GetLastErrorString(buffer, -5));
    EXPECT_EQ(0, client->GetLastErrorString(nullptr, 100));
}

// Devices that change between the modem count and the reading of the list.
struct ShrinkingDevicesRas : CFakeRasApi
{
    DWORD EnumDevices(RASDEVINFOA* devices, DWORD* cb, DWORD* count) override
    {
        // Checked before the base call, so the device disappears ahead of the fourth enumeration.
        // The 3 depends on how many EnumDevices calls the client makes before it reads the list
        // and must change with them. The member needs this-> because the parameter has the same
        // name.
        if (deviceEnumerations == 3 && this->devices.size() > 1) // after the count
            this->devices.pop_back();
        return CFakeRasApi::EnumDevices(devices, cb, count);
    }
};

struct ModemNameCase
{
    const char* name;
    std::vector<CFakeRasApi::Device> devices;
    bool enumerationFails;
    bool shrinks;
    int count;
    int result;
    // Buffers beyond this list must keep their fill, whereas an empty string here means that the
    // buffer was blanked.
    std::vector<std::string> names; // what the four buffers hold afterwards
};

class ModemNameTest : public ::testing::TestWithParam<ModemNameCase>
{
};

TEST_P(ModemNameTest, CopiesTheCountedModemsAndBlanksTheRest)
{
    const ModemNameCase& c = GetParam();
    std::unique_ptr<CFakeRasApi> ras = c.shrinks ? std::make_unique<ShrinkingDevicesRas>() : std::make_unique<CFakeRasApi>();
    ras->devices = c.devices;
    ras->deviceEnumerationFails = c.enumerationFails;
    CRasPPPClient client(*ras);
    client.LoadDevices();
    // An unlikely start value, so a count that is never written cannot pass for a result.
    int count = 12345;
    client.GetModemCount(&count);
    EXPECT_EQ(c.count, count);
    char buffers[4][260];
    std::memset(buffers, '#', sizeof(buffers));
    // The fill leaves no NUL, so one is put at the end; an untouched buffer then reads as 259
    // marks.
    for (auto& buffer : buffers)
        buffer[259] = '\0';
    char* names[4] = {buffers[0], buffers[1], buffers[2], buffers[3]};
    EXPECT_EQ(c.result, client.GetModemName(names));
    const std::string untouched(259, '#');
    for (size_t i = 0; i < 4; ++i)
        EXPECT_EQ(i < c.names.size() ? c.names[i] : untouched, std::string(buffers[i])) << "buffer " << i;
}

// ISDN devices are not counted as modems, though Open accepts them, and the type matches in any
// case. A failed enumeration gives -1, unlike 0 for no modem. When the list shrinks from two to
// one, the second buffer is blanked and the other two stay untouched. A name of 200 characters
// comes back as RAS_MaxDeviceName characters.
INSTANTIATE_TEST_SUITE_P(
    Lists, ModemNameTest,
    ::testing::Values(
        ModemNameCase{"NoModemButIsdn", {{"ISDN", "ISDN card"}}, false, false, 0, 0, {}},
        ModemNameCase{"EnumerationFails", {{"modem", "M"}}, true, false, -1, 0, {}},
        ModemNameCase{"IsdnListedBeforeModem", {{"ISDN", "ISDN card"}, {"modem", "Modem A"}}, false, false, 1, 1,
                      {"Modem A"}},
        ModemNameCase{"TwoModems",
                      {{"modem", "Modem A"}, {"vpn", "VPN"}, {"Modem", "Modem B"}},
                      false,
                      false,
                      2,
                      1,
                      {"Modem A", "Modem B"}},
        ModemNameCase{"ListShorterThanCount", {{"modem", "Modem A"}, {"modem", "Modem B"}}, false, true, 2, 1,
                      {"Modem A", ""}},
        ModemNameCase{"LongestName", {{"modem", std::string(200, 'n')}}, false, false, 1, 1,
                      {std::string(RAS_MaxDeviceName, 'n')}}),
    [](const ::testing::TestParamInfo<ModemNameCase>& info) { return std::string(info.param.name); });

TEST_F(PppClientTest, ModemSettingsRunThroughWinExec)
{
    Make();
    // An arbitrary answer that must come back unchanged as the result of RunModemConfigDlg.
    ras.winExecAnswer = 42;
    EXPECT_EQ(42u, client->RunModemConfigDlg());
    // The expected command is built from this machine's system directory, so the test does not
    // depend on where Windows is installed. The quotes keep a path with spaces together as one
    // program name.
    char szSystem[MAX_PATH] = "";
    ::GetSystemDirectoryA(szSystem, MAX_PATH);
    EXPECT_EQ("\"" + std::string(szSystem) + "\\rundll32.exe\" shell32.dll,Control_RunDLL Modem.cpl,@0",
              ras.winExecCommand);
    EXPECT_EQ(static_cast<UINT>(SW_SHOW), ras.winExecShow);
}

TEST_F(PppClientTest, NullArgumentsAreSafe)
{
    Make();
    client->GetModemCount(nullptr);
    EXPECT_EQ(0, client->GetModemName(nullptr));
    ras.states = {RASCS_Connected};
    // Only the entry name is given. The dial still runs to its end without a callback, and the
    // missing number becomes an empty string.
    EXPECT_EQ(1, client->Open("Tarq", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr));
    EXPECT_STREQ("", ras.lastDialParams.szPhoneNumber);
}

TEST(FennowritheAppTest, ReadsTheDevicesAtTheFirstCallOnly)
{
    CFakeRasApi ras;
    ras.devices = {{"modem", "Scripted modem"}};
    CFennowritheApp app(ras);
    // Building the application object must not touch RAS; the devices are read when Client is
    // first called.
    EXPECT_EQ(0, ras.deviceEnumerations);
    int count = -7;
    app.Client().GetModemCount(&count);
    EXPECT_EQ(1, count);
    const int enumerations = ras.deviceEnumerations;
    EXPECT_GT(enumerations, 0);
    // A modem added after the first call stays unseen: the count is still 1 and no further
    // enumeration takes place.
    ras.devices.push_back({"modem", "Later modem"});
    app.Client().GetModemCount(&count);
    EXPECT_EQ(1, count);
    EXPECT_EQ(enumerations, ras.deviceEnumerations);
}

TEST(PppClientVersionTest, TheFirstClientSetsTheWindows2000Flag)
{
    // Marks the platform as not yet determined, so the next client built asks for the version.
    CRasPPPClient::s_nWin2000 = -1;
    CFakeRasApi nt4;
    nt4.majorVersion = 4;
    CRasPPPClient first(nt4);
    EXPECT_EQ(0, CRasPPPClient::s_nWin2000);
    CFakeRasApi win7;
    // The flag is already 0, so this client does not set it again. The first client decides for
    // the whole process, which is why the tests above reset it.
    CRasPPPClient second(win7);
    EXPECT_EQ(0, CRasPPPClient::s_nWin2000);
}

} // namespace
