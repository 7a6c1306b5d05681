/*
 * Checks the text of each server notice code, and the same text with the code appended, through
 * one table that also covers codes outside 1 to 9.
 */
#include "ServerNoticeTable.h"

#include <gtest/gtest.h>

namespace
{
TEST(ServerNoticeTableTest, EveryNoticeCodeHasItsText)
{
    const struct
    {
        DWORD dwNotice;
        const char* pszText;
    } cases[] = {
        {1, "Connection time excess (Server)"},
        {2, "No stream data to transfer (Server)"},
        {3, "System shutdown for repair (Server)"},
        {4, "Unsupported Function (Server)"},
        {5, "Connection reset forcefully (Server)"},
        {6, "Server internal error (Server)"},
        {7, "System power off (Server)"},
        {8, "Unknown Error (Server)"},
        {9, "Reboot (Server)"},
        // Anything else.
        {0, "Unknown Error (Server)"},
        {10, "Unknown Error (Server)"},
        {0xFFFFFFFF, "Unknown Error (Server)"},
    };
    for (const auto& entry : cases)
    {
        EXPECT_STREQ(GetServerNoticeText(entry.dwNotice), entry.pszText) << entry.dwNotice;
        CString strExpected(entry.pszText);
        // The code is appended as a signed number, so 0xFFFFFFFF ends in -1.
        strExpected.AppendFormat("%d", int(entry.dwNotice));
        EXPECT_STREQ(FormatServerNotice(entry.dwNotice).GetString(), strExpected.GetString());
    }
    // Written out in full, so the format is also checked against literals and not only against a
    // string built the same way.
    EXPECT_STREQ(FormatServerNotice(9).GetString(), "Reboot (Server)9");
    EXPECT_STREQ(FormatServerNotice(12).GetString(), "Unknown Error (Server)12");
}
} // namespace
