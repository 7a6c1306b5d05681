// The RAS wrapper against the scripted RAS table: entries, dialling, state texts, error
// texts, connections, hang-up and devices.

#include "CFakeRasApi.h"
#include "CRasClient.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace
{
// Makes a handle out of a plain number; the fake only compares handles, so the number need not
// refer to anything.
HRASCONN Handle(INT_PTR value)
{
    return reinterpret_cast<HRASCONN>(value);
}

// Google Test builds a new fixture for each test, so the records, counters and clock of the fake
// start afresh every time.
class RasClientTest : public ::testing::Test
{
protected:
    // Declared before client, because members are built in this order and client is given a
    // reference to it; it is also destroyed last.
    CFakeRasApi ras;
    CRasClient client{ras};
};

// One RAS state with what GetStatusText must give for it: the text, its return value (final) and
// the connected flag it sets.
struct StatusCase
{
    RASCONNSTATE state;
    const char* text;
    BOOL final;
    BOOL connected;
};

class StatusTextTest : public RasClientTest, public ::testing::WithParamInterface<StatusCase>
{
};

TEST_P(StatusTextTest, GivesTheStateTextAndWhetherItIsFinal)
{
    const StatusCase& c = GetParam();
    // A single state repeats for every query, so the result does not depend on how many queries
    // the client makes.
    ras.states = {c.state};
    ASSERT_EQ(0u, client.Dial("Site", "5550100", "user", "pw", ""));
    // Both start with values that show whether they were written: "before" must survive a state
    // without a text, and 7 is neither TRUE nor FALSE, so connected has to be set in every case.
    CString text = "before";
    BOOL connected = 7;
    EXPECT_EQ(c.final, client.GetStatusText(text, connected));
    EXPECT_STREQ(c.text, text.GetString());
    EXPECT_EQ(c.connected, connected);
}

// Only RASCS_Connected and RASCS_Disconnected are final, and only the first also sets connected.
// All other states must answer 0 for both, so that a caller goes on polling.
INSTANTIATE_TEST_SUITE_P(
    EveryState, StatusTextTest,
    ::testing::Values(
        StatusCase{RASCS_OpenPort, "Opening the port...", 0, 0},
        StatusCase{RASCS_PortOpened, "Port has been opened successfully", 0, 0},
        StatusCase{RASCS_ConnectDevice, "Connecting to the device...", 0, 0},
        StatusCase{RASCS_DeviceConnected, "The device has connected successfully.", 0, 0},
        StatusCase{RASCS_AllDevicesConnected, "All devices in the device chain have successfully connected.", 0, 0},
        StatusCase{RASCS_Authenticate, "Verifying the user name and password...", 0, 0},
        StatusCase{RASCS_AuthNotify, "An authentication event has occurred.", 0, 0},
        StatusCase{RASCS_AuthRetry, "Requested another validation attempt with a new user.", 0, 0},
        StatusCase{RASCS_AuthCallback, "Server has requested a callback number.", 0, 0},
        StatusCase{RASCS_AuthChangePassword, "The client has requested to change the password", 0, 0},
        StatusCase{RASCS_AuthProject, "Registering your computer on the network...", 0, 0},
        StatusCase{RASCS_AuthLinkSpeed, "The link-speed calculation phase is starting...", 0, 0},
        StatusCase{RASCS_AuthAck, "An authentication request is being acknowledged.", 0, 0},
        StatusCase{RASCS_ReAuthenticate, "Reauthentication (after callback) is starting. ", 0, 0},
        StatusCase{RASCS_Authenticated, "The client has successfully completed authentication.", 0, 0},
        StatusCase{RASCS_PrepareForCallback, "The line is about to disconnect for callback.", 0, 0},
        StatusCase{RASCS_WaitForModemReset, "Delaying to give the modem time to reset for callback.", 0, 0},
        StatusCase{RASCS_WaitForCallback, "Waiting for an incoming call from server.", 0, 0},
        StatusCase{RASCS_Projected, "Projection result information is available.", 0, 0},
        StatusCase{RASCS_StartAuthentication, "User authentication is being initiated or retried.", 0, 0},
        StatusCase{RASCS_CallbackComplete, "Client has been called back and is about to resume authentication.", 0,
                   0},
        StatusCase{RASCS_LogonNetwork, "Logging on to the network...", 0, 0},
        StatusCase{RASCS_SubEntryConnected, "Subentry has been connected", 0, 0},
        StatusCase{RASCS_SubEntryDisconnected, "Subentry has been disconnected", 0, 0},
        StatusCase{RASCS_Interactive, "Terminal state supported by RASPHONE.EXE.", 0, 0},
        StatusCase{RASCS_RetryAuthentication, "Retry authentication state supported by RASPHONE.EXE.", 0, 0},
        StatusCase{RASCS_CallbackSetByCaller, "Callback state supported by RASPHONE.EXE.", 0, 0},
        StatusCase{RASCS_PasswordExpired, "Change password state supported by RASPHONE.EXE.", 0, 0},
        StatusCase{RASCS_Connected, "Connect to remote server successfully!\nPlease wait...", 1, 1},
        StatusCase{RASCS_Disconnected, "Disconnected", 1, 0},
        // Not a state RAS names: the text stays as it was.
        StatusCase{static_cast<RASCONNSTATE>(0x1500), "before", 0, 0},
        StatusCase{static_cast<RASCONNSTATE>(24), "before", 0, 0}));

// The client must remember the last state it read: when a query fails, the text comes from that
// state and the result is not final.
TEST_F(RasClientTest, FailedStatusQueryKeepsThePreviousState)
{
    ras.states = {RASCS_Authenticate};
    ASSERT_EQ(0u, client.Dial("Site", "5550100", "", "", ""));
    CString text;
    BOOL connected = FALSE;
    client.GetStatusText(text, connected);
    ASSERT_STREQ("Verifying the user name and password...", text.GetString());
    // Goes to the fake directly, so the client is not told and still asks about its handle; the
    // fake no longer lists it and answers ERROR_INVALID_HANDLE.
    ras.HangUp(CFakeRasApi::kDialledHandle); // from now on the query fails
    // Overwritten so that the earlier text can return only if the client writes it again.
    text = "cleared";
    EXPECT_FALSE(client.GetStatusText(text, connected));
    EXPECT_STREQ("Verifying the user name and password...", text.GetString());
}

// An error code and an extended code, with the result and the text GetErrorText must give for
// them.
struct ErrorTextCase
{
    DWORD error;
    DWORD extended;
    DWORD result;
    const char* text;
};

class ErrorTextTest : public RasClientTest, public ::testing::WithParamInterface<ErrorTextCase>
{
};

TEST_P(ErrorTextTest, GivesTheRasTextWithTheExtendedCode)
{
    const ErrorTextCase& c = GetParam();
    // The only code with a text; for any other code the fake answers ERROR_INVALID_PARAMETER.
    ras.errorTexts[678] = "The remote computer did not respond.";
    // This must be gone in every case, as even a failure replaces the text with the default one.
    CString text = "old";
    EXPECT_EQ(c.result, client.GetErrorText(c.error, c.extended, text));
    EXPECT_STREQ(c.text, text.GetString());
}

// Error 0 answers 804, a code the fake never gives here, and drops the extended code: 31 does not
// appear in the text. For other errors a nonzero extended code is appended, even to the default
// text, as 633 with 5 shows; an extended code of 0 adds nothing.
INSTANTIATE_TEST_SUITE_P(
    Cases, ErrorTextTest,
    ::testing::Values(ErrorTextCase{0, 0, 804, "Fail to get error string"},
                      ErrorTextCase{0, 31, 804, "Fail to get error string"},
                      ErrorTextCase{678, 0, 0, "The remote computer did not respond."},
                      ErrorTextCase{678, 1234, 0, "The remote computer did not respond. Extended Error Code: 1234"},
                      // RAS has no text for the code: the default text stays.
                      ErrorTextCase{633, 0, ERROR_INVALID_PARAMETER, "Fail to get error string"},
                      ErrorTextCase{633, 5, ERROR_INVALID_PARAMETER, "Fail to get error string Extended Error Code: 5"}));

// The entry must arrive in a single write that is complete by itself, not built up by several
// calls.
TEST_F(RasClientTest, CreateEntryWritesOneCompleteRecord)
{
    EXPECT_EQ(0u, client.CreateEntry("Tarq", "modem", "Scripted modem", RASNP_Ip, RASFP_Ppp, "5550100"));
    EXPECT_FALSE(client.EntryExisted());
    // Stops the test here if nothing was written, since writes[0] is read next.
    ASSERT_EQ(1u, ras.writes.size());
    const RASENTRYA& e = ras.writes[0].record;
    EXPECT_EQ(sizeof(RASENTRYA), e.dwSize);
    EXPECT_EQ(sizeof(RASENTRYA), ras.writes[0].cb);
    // The fake records this word when the phone book pointer is null, so the client must pass null
    // and not an empty path.
    EXPECT_EQ("<default>", ras.writes[0].phonebook);
    EXPECT_STREQ("5550100", e.szLocalPhoneNumber);
    EXPECT_STREQ("modem", e.szDeviceType);
    EXPECT_STREQ("Scripted modem", e.szDeviceName);
    EXPECT_EQ(static_cast<DWORD>(RASNP_Ip), e.dwfNetProtocols);
    EXPECT_EQ(static_cast<DWORD>(RASFP_Ppp), e.dwFramingProtocol);
    // The caller gave no options, country code or area code, so these fields must be zero or empty
    // and not hold leftover memory.
    EXPECT_EQ(0u, e.dwfOptions);
    EXPECT_EQ(0u, e.dwCountryCode);
    EXPECT_STREQ("", e.szAreaCode);
}

// An entry that is already there counts as success: the result is 0, EntryExisted tells the
// difference and nothing is written.
TEST_F(RasClientTest, CreateEntryLeavesAnExistingEntryAlone)
{
    ras.AddEntry("Tarq", "5550199", RASEO_SpecificIpAddr);
    // Spelled in capitals on purpose: the fake finds the entry without regard to case and
    // validation answers ERROR_ALREADY_EXISTS.
    EXPECT_EQ(0u, client.CreateEntry("TARQ", "modem", "Other", RASNP_Ip, RASFP_Ppp, "5550100"));
    EXPECT_TRUE(client.EntryExisted());
    EXPECT_TRUE(ras.writes.empty());
    EXPECT_STREQ("5550199", ras.Entry("Tarq")->szLocalPhoneNumber);
}

TEST_F(RasClientTest, CreateEntryAnswers123ForAnInvalidNameAndTheWriteResultOtherwise)
{
    // Must be spelled exactly as in the call below, since scripted validation answers are matched
    // with case.
    ras.validateAnswers["Bad|Name"] = ERROR_INVALID_NAME;
    EXPECT_EQ(123u, client.CreateEntry("Bad|Name", "modem", "m", RASNP_Ip, RASFP_Ppp, "1"));
    EXPECT_TRUE(ras.writes.empty());
    // The invalid name never reached a write, so the write for "Good" is the first one and takes
    // this first answer.
    ras.setEntryAnswers = {ERROR_CANNOT_OPEN_PHONEBOOK};
    EXPECT_EQ(static_cast<DWORD>(ERROR_CANNOT_OPEN_PHONEBOOK),
              client.CreateEntry("Good", "modem", "m", RASNP_Ip, RASFP_Ppp, "1"));
}

// The fake reports a missing entry as ERROR_CANNOT_FIND_PHONEBOOK_ENTRY, which is 623; the client
// must turn that into 803 in every operation on an entry.
TEST_F(RasClientTest, EntryOperationsOnAMissingEntryAnswer803WithoutWriting)
{
    EXPECT_EQ(803u, client.SetEntryOptions("None", 0x8, TRUE));
    EXPECT_EQ(803u, client.SetEntryNetProtocols("None", RASNP_Ip));
    EXPECT_EQ(803u, client.SetEntryIpAddress("None", 1, 1, 2, 3, 4));
    EXPECT_EQ(803u, client.SetEntryTypeAndEncryption("None", RASET_Phone, ET_Optional, ""));
    EXPECT_EQ(803u, client.RenameEntry("None", "Other"));
    RASENTRYA entry{};
    EXPECT_EQ(803u, client.GetEntryProperties("None", &entry));
    EXPECT_TRUE(ras.writes.empty());
    // The fake records a rename before it looks for the old name, so an empty list shows that the
    // client checked first and never asked for the rename.
    EXPECT_TRUE(ras.renames.empty());
}

// The options of an entry before the call, the mask, whether to set or clear it, and the options
// expected in the record written.
struct OptionCase
{
    DWORD before;
    DWORD mask;
    BOOL set;
    DWORD after;
};

class EntryOptionsTest : public RasClientTest, public ::testing::WithParamInterface<OptionCase>
{
};

TEST_P(EntryOptionsTest, SetsOrClearsTheMaskAndKeepsTheRest)
{
    const OptionCase& c = GetParam();
    ras.AddEntry("Tarq", "5550100", c.before);
    EXPECT_EQ(0u, client.SetEntryOptions("Tarq", c.mask, c.set));
    // AddEntry is not recorded as a write, so the one write is the client's own. It is expected
    // even when the options do not change.
    ASSERT_EQ(1u, ras.writes.size());
    EXPECT_EQ(c.after, ras.writes[0].record.dwfOptions);
    EXPECT_STREQ("5550100", ras.writes[0].record.szLocalPhoneNumber);
}

// Setting gives before | mask: 0x1 with 0x208 becomes 0x209. Clearing gives before & ~mask: 0x1C01
// without 0x1C00 leaves 0x1, and clearing bits that are not set leaves 0x1 as it is. The last case
// checks high bits: 0xFFFFFFFF without 0x780A0000 is 0x87F5FFFF.
INSTANTIATE_TEST_SUITE_P(Cases, EntryOptionsTest,
                         ::testing::Values(OptionCase{0, 0x208, TRUE, 0x208}, OptionCase{0x1, 0x208, TRUE, 0x209},
                                           OptionCase{0x1C01, 0x1C00, FALSE, 0x1}, OptionCase{0x1, 0x1C00, FALSE, 0x1},
                                           OptionCase{0xFFFFFFFF, 0x780A0000, FALSE, 0x87F5FFFF}));

// The read succeeds and only the write fails, so the error must be the write's own answer, passed
// on without change.
TEST_F(RasClientTest, SetEntryOptionsReportsTheFailingWrite)
{
    ras.AddEntry("Tarq", "1");
    ras.setEntryAnswers = {ERROR_ACCESS_DENIED};
    EXPECT_EQ(static_cast<DWORD>(ERROR_ACCESS_DENIED), client.SetEntryOptions("Tarq", 0x8, TRUE));
}

// A kind of address, the option bit it must switch on and the place in the record where it must
// go.
struct AddressCase
{
    int kind;
    DWORD option;
    size_t field; // offset of the RASIPADDR written, or 0 for none
};

class EntryAddressTest : public RasClientTest, public ::testing::WithParamInterface<AddressCase>
{
};

// Compares the whole record byte by byte, so a change to any field other than the address and the
// options fails the test too.
TEST_P(EntryAddressTest, WritesTheAddressOfTheKindAndItsOption)
{
    const AddressCase& c = GetParam();
    // Starts with an option bit set, to show that the new one is added and does not replace it.
    ras.AddEntry("Tarq", "5550100", RASEO_SwCompression);
    EXPECT_EQ(0u, client.SetEntryIpAddress("Tarq", c.kind, 192, 168, 250, 2));
    ASSERT_EQ(1u, ras.writes.size());
    // This is the record as the client left it in the phone book; the one below is built by hand
    // as what it should be.
    RASENTRYA expected = *ras.Entry("Tarq");
    RASENTRYA unchanged{};
    // Clears every byte, as AddEntry does, because memcmp looks at all of them and not only at the
    // fields set here.
    std::memset(&unchanged, 0, sizeof(unchanged));
    unchanged.dwSize = sizeof(unchanged);
    std::strcpy(unchanged.szLocalPhoneNumber, "5550100");
    unchanged.dwfOptions = RASEO_SwCompression | c.option;
    // Offset 0 can stand for no address because dwSize lies there, so no address field has that
    // offset.
    if (c.field != 0)
    {
        const RASIPADDR address{192, 168, 250, 2};
        std::memcpy(reinterpret_cast<BYTE*>(&unchanged) + c.field, &address, sizeof(address));
    }
    EXPECT_EQ(0, std::memcmp(&unchanged, &expected, sizeof(RASENTRYA)));
}

// Kinds 2 to 5 share one option bit and differ only in the field, so the field offset is what
// tells a mix-up between them.
INSTANTIATE_TEST_SUITE_P(
    Kinds, EntryAddressTest,
    ::testing::Values(AddressCase{1, RASEO_SpecificIpAddr, offsetof(RASENTRYA, ipaddr)},
                      AddressCase{2, RASEO_SpecificNameServers, offsetof(RASENTRYA, ipaddrDns)},
                      AddressCase{3, RASEO_SpecificNameServers, offsetof(RASENTRYA, ipaddrDnsAlt)},
                      AddressCase{4, RASEO_SpecificNameServers, offsetof(RASENTRYA, ipaddrWins)},
                      AddressCase{5, RASEO_SpecificNameServers, offsetof(RASENTRYA, ipaddrWinsAlt)},
                      // Any other kind writes the entry back unchanged.
                      AddressCase{0, 0, 0}, AddressCase{6, 0, 0}, AddressCase{-1, 0, 0}));

TEST_F(RasClientTest, SetEntryNetProtocolsReplacesTheProtocols)
{
    ras.AddEntry("Tarq", "1");
    EXPECT_EQ(0u, client.SetEntryNetProtocols("Tarq", RASNP_Ip | RASNP_Ipx));
    // Read from the phone book, which the fake updates only when it answers the write with 0.
    EXPECT_EQ(static_cast<DWORD>(RASNP_Ip | RASNP_Ipx), ras.Entry("Tarq")->dwfNetProtocols);
}

// An empty path must reach RAS as a null pointer, while a given path must be used both for
// validating the name and for the write.
TEST_F(RasClientTest, SetEntryTypeAndEncryptionChecksTheGivenPhonebook)
{
    ras.AddEntry("Tarq", "1");
    EXPECT_EQ(0u, client.SetEntryTypeAndEncryption("Tarq", RASET_Phone, ET_Optional, ""));
    EXPECT_EQ(static_cast<DWORD>(RASET_Phone), ras.Entry("Tarq")->dwType);
    EXPECT_EQ(static_cast<DWORD>(ET_Optional), ras.Entry("Tarq")->dwEncryptionType);
    EXPECT_EQ("<default>", ras.validatedPhonebooks.front());

    // Cleared so that front() and writes[0] below belong to the second call.
    ras.validatedPhonebooks.clear();
    ras.writes.clear();
    // The fake holds one phone book whatever the path, so the entry added above is found under
    // this one too.
    EXPECT_EQ(0u, client.SetEntryTypeAndEncryption("Tarq", RASET_Vpn, ET_Require, "C:\\book.pbk"));
    EXPECT_EQ("C:\\book.pbk", ras.validatedPhonebooks.front());
    ASSERT_EQ(1u, ras.writes.size());
    EXPECT_EQ("C:\\book.pbk", ras.writes[0].phonebook);
}

// The record must move with its fields under the new name, and the old name must be gone.
TEST_F(RasClientTest, RenameEntryRenamesAnExistingEntry)
{
    ras.AddEntry("Old", "5550100");
    EXPECT_EQ(0u, client.RenameEntry("Old", "New"));
    EXPECT_EQ(nullptr, ras.Entry("Old"));
    ASSERT_NE(nullptr, ras.Entry("New"));
    EXPECT_STREQ("5550100", ras.Entry("New")->szLocalPhoneNumber);
}

TEST_F(RasClientTest, GetEntryPropertiesFillsTheRecord)
{
    ras.AddEntry("Tarq", "5550177", 0x208);
    // The size field is zero here and the fake refuses a record without its size, so success means
    // the client sets it before asking RAS.
    RASENTRYA entry{};
    EXPECT_EQ(0u, client.GetEntryProperties("Tarq", &entry));
    EXPECT_STREQ("5550177", entry.szLocalPhoneNumber);
    EXPECT_EQ(0x208u, entry.dwfOptions);
}

// Which of the three dial methods to call, and the notifier type RasDial must be given for it.
struct DialCase
{
    const char* form;
    DWORD notifierType;
};

class DialFormTest : public RasClientTest, public ::testing::WithParamInterface<DialCase>
{
};

// Serves only for its address: these tests script no notifications, so it is never called.
void WINAPI IgnoreDialEvent(HRASCONN, UINT, RASCONNSTATE, DWORD, DWORD)
{
}

TEST_P(DialFormTest, DialsWithTheParametersAndKeepsTheHandleAndNumber)
{
    const DialCase& c = GetParam();
    // An invented value that is only compared, never used as a window.
    const HWND window = reinterpret_cast<HWND>(static_cast<INT_PTR>(0x1234));
    const std::string form = c.form;
    // Starts as a failure, so that 0 can come only from the dial.
    DWORD result = 1;
    if (form == "Dial")
        result = client.Dial("Tarq", "5550100", "user", "secret", "DOM");
    else if (form == "DialNotifyWindow")
        result = client.DialNotifyWindow("Tarq", window, "5550100", "user", "secret", "DOM");
    else
        result = client.DialNotifyCallback("Tarq", &IgnoreDialEvent, "5550100", "user", "secret", "DOM");
    EXPECT_EQ(0u, result);
    // The type tells RAS how to read the notifier pointer: 0 goes with no notifier, 0xFFFFFFFF
    // with a window handle and 1 with a RasDialFunc1 callback. A wrong pair would make RAS treat
    // one as the other.
    EXPECT_EQ(c.notifierType, ras.lastNotifierType);
    if (form == "DialNotifyWindow")
        EXPECT_EQ(static_cast<LPVOID>(window), ras.lastNotifier);
    else if (form == "DialNotifyCallback")
        EXPECT_EQ(reinterpret_cast<LPVOID>(&IgnoreDialEvent), ras.lastNotifier);
    else
        EXPECT_EQ(nullptr, ras.lastNotifier);
    EXPECT_STREQ("Tarq", ras.lastDialParams.szEntryName);
    EXPECT_STREQ("5550100", ras.lastDialParams.szPhoneNumber);
    EXPECT_STREQ("user", ras.lastDialParams.szUserName);
    EXPECT_STREQ("secret", ras.lastDialParams.szPassword);
    EXPECT_STREQ("DOM", ras.lastDialParams.szDomain);
    EXPECT_STREQ("", ras.lastDialParams.szCallbackNumber);
    EXPECT_EQ(CFakeRasApi::kDialledHandle, client.GetConnectionHandle());
    // The phone book is empty here, so the number can come only from what the client kept from its
    // own dial.
    EXPECT_STREQ("5550100", client.GetConnectedPhoneNumber("Tarq").GetString());
}

INSTANTIATE_TEST_SUITE_P(Forms, DialFormTest,
                         ::testing::Values(DialCase{"Dial", 0}, DialCase{"DialNotifyWindow", 0xFFFFFFFF},
                                           DialCase{"DialNotifyCallback", 1}));

// The fake writes no handle when it refuses a dial, so the client must be left with none and must
// pass the error on.
TEST_F(RasClientTest, RefusedDialGivesRasAnswer)
{
    ras.dialAnswer = ERROR_PORT_NOT_AVAILABLE;
    EXPECT_EQ(static_cast<DWORD>(ERROR_PORT_NOT_AVAILABLE), client.Dial("Tarq", "1", "", "", ""));
    EXPECT_EQ(nullptr, client.GetConnectionHandle());
}

TEST_F(RasClientTest, FindConnectionGivesTheLastMatchWithoutRegardToCase)
{
    // Three different traps: two matches that differ in case, one other name between them and one
    // after the last match. Taking the first match would give 0x10, and taking the last connection
    // 0x40.
    ras.connections = {{"tarq", Handle(0x10)}, {"Other", Handle(0x20)}, {"TARQ", Handle(0x30)}, {"Else", Handle(0x40)}};
    HRASCONN found = nullptr;
    EXPECT_TRUE(client.FindConnection("Tarq", found));
    EXPECT_EQ(Handle(0x30), found);
    // A value that is in no connection, to show that a failed search leaves the caller's handle
    // alone.
    found = Handle(0x99);
    EXPECT_FALSE(client.FindConnection("Missing", found));
    EXPECT_EQ(Handle(0x99), found);
}

// The two smallest lists: with none, the enumeration succeeds with a count of 0 and the search
// must still fail.
TEST_F(RasClientTest, FindConnectionWithOneConnectionAndWithNone)
{
    HRASCONN found = nullptr;
    EXPECT_FALSE(client.FindConnection("Tarq", found));
    ras.connections = {{"Tarq", Handle(0x10)}};
    EXPECT_TRUE(client.FindConnection("Tarq", found));
    EXPECT_EQ(Handle(0x10), found);
}

// Adds one condition at a time: the number is empty without a connection, still empty without a
// phone book entry, and found once both are there.
TEST_F(RasClientTest, ConnectedPhoneNumberOfAnotherDialComesFromTheEntry)
{
    EXPECT_STREQ("", client.GetConnectedPhoneNumber("Tarq").GetString()); // no connection
    ras.connections = {{"Tarq", Handle(0x10)}};
    EXPECT_STREQ("", client.GetConnectedPhoneNumber("Tarq").GetString()); // no entry
    ras.AddEntry("Tarq", "5550123");
    EXPECT_STREQ("5550123", client.GetConnectedPhoneNumber("Tarq").GetString());
}

TEST_F(RasClientTest, HangUpOfItsOwnDialWaitsUntilTheHandleIsGoneThenForgetsIt)
{
    ASSERT_EQ(0u, client.Dial("Tarq", "5550100", "", "", ""));
    // The fake drops the handle at once, so the next status query fails and ends the wait.
    EXPECT_TRUE(client.HangUp("Tarq"));
    ASSERT_EQ(1u, ras.hangUps.size());
    EXPECT_EQ(CFakeRasApi::kDialledHandle, ras.hangUps[0]);
    EXPECT_EQ(nullptr, client.GetConnectionHandle());
    // The number no longer comes from the finished dial but from the system.
    ras.AddEntry("Tarq", "5550999");
    // A new connection of the same name with another handle and number: the answer 5550100 would
    // mean that the client still remembers the finished dial.
    ras.connections = {{"Tarq", Handle(0x77)}};
    EXPECT_STREQ("5550999", client.GetConnectedPhoneNumber("Tarq").GetString());
}

// The client did not dial this one, so it must find the handle through the enumeration, again
// without regard to case.
TEST_F(RasClientTest, HangUpByNameHangsUpTheEntrysConnectionAndWaitsForIt)
{
    ras.connections = {{"Tarq", Handle(0x10)}};
    EXPECT_TRUE(client.HangUp("tarq"));
    ASSERT_EQ(1u, ras.hangUps.size());
    EXPECT_EQ(Handle(0x10), ras.hangUps[0]);
    // One query finds the handle gone and nothing is slept, which means the client asks before its
    // first sleep.
    EXPECT_EQ(1, ras.otherStatusQueries);
    EXPECT_EQ(0u, ras.slept);
}

TEST_F(RasClientTest, HangUpWithNothingToHangUpDoesNotWait)
{
    // Makes a needless wait visible: if the client polled here, the query would succeed and it
    // would go on to sleep.
    ras.statusAnswersSuccessForEver = true;
    EXPECT_TRUE(client.HangUp("Tarq"));
    EXPECT_TRUE(ras.hangUps.empty());
    EXPECT_EQ(0, ras.otherStatusQueries);
    EXPECT_EQ(0u, ras.slept);
}

// The query never reports the handle as gone, so only the time limit can end the loop. The clock
// is the fake's own and moves with Sleep, so the full wait passes at once.
TEST_F(RasClientTest, HangUpAgainstAStatusThatAnswersSuccessForEverEndsAtItsBound)
{
    ras.statusAnswersSuccessForEver = true;
    ASSERT_EQ(0u, client.Dial("Tarq", "5550100", "", "", ""));
    ras.states = {RASCS_Connected};
    // Measured as a difference, because the fake's clock does not start at zero.
    const ULONGLONG start = ras.now;
    EXPECT_TRUE(client.HangUp("Tarq"));
    EXPECT_GE(ras.now - start, CRasClient::kHangUpWaitMs);
    // The wait is checked between sleeps, so it may run past the limit by a little; less than two
    // polling steps is allowed.
    EXPECT_LT(ras.now - start, CRasClient::kHangUpWaitMs + 2 * CRasClient::kHangUpPollMs);
    // The client forgets the handle even though the line was never seen to drop.
    EXPECT_EQ(nullptr, client.GetConnectionHandle());
    EXPECT_STREQ("", client.GetConnectedPhoneNumber("Tarq").GetString());
}

TEST_F(RasClientTest, HangUpPollsEvery30MsWhileTheLineIsDropping)
{
    ras.connections = {{"Tarq", Handle(0x10)}};
    // The line stays listed for the first three status queries after the hang-up.
    int queriesLeft = 3;
    // A local class cannot use the variables of the function around it, so the counter is reached
    // through a pointer.
    struct DroppingLine : CFakeRasApi
    {
        int* left = nullptr;
        DWORD GetConnectStatus(HRASCONN h, RASCONNSTATUSA* s) override
        {
            // The counter reads 3, 2 and 1 on the first three queries, which answer success. The
            // fourth reads 0 and goes to the fake, where the connection is already removed, so it
            // answers ERROR_INVALID_HANDLE.
            return (*left)-- > 0 ? 0 : CFakeRasApi::GetConnectStatus(h, s);
        }
    } line;
    line.left = &queriesLeft;
    line.connections = ras.connections;
    // Uses its own client on the derived fake; the fixture's objects only supply the connection
    // list.
    CRasClient dropping(line);
    EXPECT_TRUE(dropping.HangUp("Tarq"));
    // Three successful queries, each followed by one sleep; the fourth query ends the loop without
    // another.
    EXPECT_EQ(3u * CRasClient::kHangUpPollMs, line.slept);
}

// The devices and faults to script, with the modem count and the names that must come out. A
// sizeQueryAnswer of ~0u leaves the fake's usual answer in place, and a modemCount of -1 stands
// for a failed enumeration.
struct DeviceCase
{
    const char* name;
    std::vector<CFakeRasApi::Device> devices;
    bool enumerationFails;
    DWORD sizeQueryAnswer;
    int modemCount;
    std::vector<std::string> listed;
};

class DeviceListTest : public ::testing::TestWithParam<DeviceCase>
{
};

// Both functions are called on the class with the fake as argument, so no client is built. Each
// makes its own enumeration, and the fake's answers do not depend on how many came before.
TEST_P(DeviceListTest, CountsModemsAndListsModemAndIsdnDevicesInOrder)
{
    const DeviceCase& c = GetParam();
    CFakeRasApi ras;
    ras.devices = c.devices;
    ras.deviceEnumerationFails = c.enumerationFails;
    ras.deviceSizeQueryAnswer = c.sizeQueryAnswer;
    EXPECT_EQ(c.modemCount, CRasClient::CountModems(ras));
    CStringArray names;
    EXPECT_EQ(c.enumerationFails ? FALSE : TRUE, CRasClient::EnumDevices(ras, names));
    // Stops on a wrong length, since the loop below reads both lists by the same index.
    ASSERT_EQ(c.listed.size(), static_cast<size_t>(names.GetSize()));
    for (size_t i = 0; i < c.listed.size(); ++i)
        EXPECT_STREQ(c.listed[i].c_str(), names[static_cast<INT_PTR>(i)].GetString());
}

// In Mixed the types are compared without regard to case: ISDN is listed but not counted, so there
// are 3 names and 2 modems, and vpn is in neither. When the size query answers 0 instead of
// ERROR_BUFFER_TOO_SMALL, CountModems gives 0 while EnumDevices still lists the modem.
INSTANTIATE_TEST_SUITE_P(
    Cases, DeviceListTest,
    ::testing::Values(
        DeviceCase{"None", {}, false, ~0u, 0, {}},
        DeviceCase{"OneModem", {{"modem", "WINE virtmodem"}}, false, ~0u, 1, {"WINE virtmodem"}},
        DeviceCase{"Mixed",
                   {{"vpn", "WAN Miniport"}, {"ISDN", "ISDN card"}, {"Modem", "Modem A"}, {"MODEM", "Modem B"}},
                   false,
                   ~0u,
                   2,
                   {"ISDN card", "Modem A", "Modem B"}},
        DeviceCase{"EnumerationFails", {{"modem", "M"}}, true, ~0u, -1, {}},
        DeviceCase{"SizeQueryAnswersOtherwise", {{"modem", "M"}}, false, 0, 0, {"M"}}),
    [](const ::testing::TestParamInfo<DeviceCase>& info) { return std::string(info.param.name); });

// Whether the version query succeeds, what it reports, and whether that counts as Windows 2000 or
// later.
struct VersionCase
{
    BOOL succeeds;
    DWORD platform;
    DWORD major;
    bool win2000;
};

class VersionTest : public ::testing::TestWithParam<VersionCase>
{
};

TEST_P(VersionTest, TellsWindows2000AndLaterApart)
{
    const VersionCase& c = GetParam();
    CFakeRasApi ras;
    ras.versionQuerySucceeds = c.succeeds;
    ras.platformId = c.platform;
    ras.majorVersion = c.major;
    EXPECT_EQ(c.win2000, CRasClient::IsWindows2000OrLater(ras));
}

// The platform must be NT and the major version at least 5: NT 4 fails on the version and the
// other platform fails with version 5. A failed query answers false even though the values
// scripted with it would pass.
INSTANTIATE_TEST_SUITE_P(Cases, VersionTest,
                         ::testing::Values(VersionCase{TRUE, VER_PLATFORM_WIN32_NT, 5, true},
                                           VersionCase{TRUE, VER_PLATFORM_WIN32_NT, 6, true},
                                           VersionCase{TRUE, VER_PLATFORM_WIN32_NT, 4, false},
                                           VersionCase{TRUE, VER_PLATFORM_WIN32_WINDOWS, 5, false},
                                           VersionCase{FALSE, VER_PLATFORM_WIN32_NT, 6, false}));

} // namespace
