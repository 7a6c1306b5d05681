/*
 * Turns a recorder's notice code into display text through a fixed table; unlisted codes share one
 * fallback text.
 */
#include "ServerNoticeTable.h"

namespace
{
const LPCTSTR kUnknownNotice = "Unknown Error (Server)";

// Indexed by notice code - 1.
const LPCTSTR kNoticeTexts[] = {
    "Connection time excess (Server)",
    "No stream data to transfer (Server)",
    "System shutdown for repair (Server)",
    "Unsupported Function (Server)",
    "Connection reset forcefully (Server)",
    "Server internal error (Server)",
    "System power off (Server)",
    kUnknownNotice,
    "Reboot (Server)",
};
} // namespace

LPCTSTR GetServerNoticeText(DWORD dwNotice)
{
    // Zero is ruled out before the subtraction, which would wrap: code 9 reads entry 8, and code
    // 10 gets the fallback.
    if (dwNotice >= 1 && dwNotice <= sizeof kNoticeTexts / sizeof kNoticeTexts[0])
        return kNoticeTexts[dwNotice - 1];
    return kUnknownNotice;
}

CString FormatServerNotice(DWORD dwNotice)
{
    CString strNotice(GetServerNoticeText(dwNotice));
    // No space goes between them: code 9 gives "Reboot (Server)9".
    strNotice.AppendFormat("%d", static_cast<int>(dwNotice));
    return strNotice;
}
