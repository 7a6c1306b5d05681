#pragma once
// The session record the site and view tests open on the recorder simulator: the account
// the simulator takes and the site name its captions show, with the mode, address and
// channel a test picks.

#include "SessionRecord.h"

namespace SessionTest
{
inline SessionRecord SimulatorSessionRecord(DWORD dwMode, const char* pszServer, DWORD dwChannel)
{
    SessionRecord record;
    record.mode = dwMode;
    record.server = pszServer;
    record.user = "admin";
    record.password = "secret";
    record.siteName = "Simulated";
    record.channel = dwChannel;
    return record;
}
} // namespace SessionTest
