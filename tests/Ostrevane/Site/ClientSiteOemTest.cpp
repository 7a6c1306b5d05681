// The machine's factory OEM text ("OEM Info" under HKLM Software\Brellvik\DezerFactoryDefault)
// reaches the recorder through a site's own stream source: the site reads it when it sets
// the session up, and the log-on link sends it, trailing blanks dropped, before the log-on
// request; without the value only the log-on request goes out.
#include "SimulatedSiteTest.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace SiteEndToEnd {
namespace {

const char kFactoryKey[] = "Software\\Brellvik\\DezerFactoryDefault";

// Sets (or, with null, removes) the factory "OEM Info" value for the life of the object.
class FactoryOemInfo
{
public:
    explicit FactoryOemInfo(const char* pszValue)
    {
        HKEY hKey = NULL;
        if (::RegCreateKeyExA(HKEY_LOCAL_MACHINE, kFactoryKey, 0, NULL, 0, KEY_SET_VALUE, NULL, &hKey, NULL) !=
            ERROR_SUCCESS)
            return;
        if (pszValue != NULL)
            ::RegSetValueExA(hKey, "OEM Info", 0, REG_SZ, reinterpret_cast<const BYTE*>(pszValue),
                             DWORD(std::strlen(pszValue) + 1));
        else
            ::RegDeleteValueA(hKey, "OEM Info");
        ::RegCloseKey(hKey);
    }
    ~FactoryOemInfo() { ::RegDeleteKeyA(HKEY_LOCAL_MACHINE, kFactoryKey); }
    FactoryOemInfo(const FactoryOemInfo&) = delete;
    FactoryOemInfo& operator=(const FactoryOemInfo&) = delete;
};

// A counted text as the links send it: big-endian u16 length with the NUL, text, NUL.
std::vector<std::uint8_t> Counted(const std::string& text)
{
    std::vector<std::uint8_t> bytes = {std::uint8_t((text.size() + 1) >> 8), std::uint8_t(text.size() + 1)};
    bytes.insert(bytes.end(), text.begin(), text.end());
    bytes.push_back(0);
    return bytes;
}

// The requests the recorder read on its log-on port.
std::vector<RecorderSim::SimRequest> LogonRequests(const RecorderSim::RecorderSimulator& recorder)
{
    std::vector<RecorderSim::SimRequest> requests;
    for (const RecorderSim::SimRequest& request : recorder.Requests())
        if (request.link == RecorderSim::SimLink::Logon)
            requests.push_back(request);
    return requests;
}

class ClientSiteOemTest : public SimulatedSiteTest
{
};

TEST_F(ClientSiteOemTest, TheFactoryOemTextGoesToTheRecorderBeforeTheLogOn)
{
    const struct
    {
        const char* pszAddress;
        const char* pszValue; // null: no value
        const char* pszSent;  // the counted text of request 5; null: no request 5
    } cases[] = {
        {"127.0.24.30", "ACME  ", "ACME"},
        {"127.0.24.31", NULL, NULL},
    };
    for (const auto& entry : cases)
    {
        SCOPED_TRACE(entry.pszAddress);
        FactoryOemInfo oem(entry.pszValue);
        // A recorder of its own per case: its request log starts empty.
        RecorderSim::RecorderSimulator recorder;
        ASSERT_TRUE(recorder.Start(entry.pszAddress, *RecorderSim::FindScenario("accept"))) << recorder.ErrorText();
        std::unique_ptr<CClientSite> pSite = MakeSite(0, 0, 0, 320, 240);
        ASSERT_TRUE(pSite->OpenSession(Record(SESSION_LIVE, entry.pszAddress, "Gate", 1), "", FALSE, 0, 0,
                                       OPEN_KIND_PLAIN));
        ASSERT_TRUE(Pump([&] {
            for (const RecorderSim::SimRequest& request : LogonRequests(recorder))
                if (request.code == 1)
                    return true;
            return false;
        })) << "the log-on request reached the recorder";
        pSite->CloseSession(FALSE);
        pSite->StopSession(FALSE, FALSE, TRUE);
        recorder.Stop();

        const std::vector<RecorderSim::SimRequest> requests = LogonRequests(recorder);
        if (entry.pszSent != NULL)
        {
            ASSERT_EQ(2u, requests.size());
            EXPECT_EQ(5u, requests[0].code);
            EXPECT_EQ(Counted(entry.pszSent), requests[0].payload);
            EXPECT_EQ(1u, requests[1].code);
        }
        else
        {
            ASSERT_EQ(1u, requests.size());
            EXPECT_EQ(1u, requests[0].code);
        }
    }
}

} // namespace
} // namespace SiteEndToEnd
