/*
 * Maps the status word of a recorder's reply to a text for the operator. FindServerErrorText
 * searches a constant table and reports a miss as null; GetServerErrorText builds on it and always
 * produces some text, formatting the number itself when the table has none. Nothing here changes
 * shared data, so calls need no particular order.
 */
#include "ServerErrorTable.h"

namespace
{
struct ServerError
{
    DWORD dwStatus;
    LPCTSTR pszText;
};

// Status 0 has a text of its own, while the success status 1 has none, so callers should test for
// SERVER_STATUS_OK before asking for a text.
const ServerError kServerErrors[] = {
    {0x00000000, "Server Response failure"},
    {0xF0000001, "Server Out of memory"},
    {0xF0010001, "Unregistered User"},
    {0xF0010002, "Alredy registerd User"},
    {0xF0010003, "You have a wrong password"},
    {0xF0010004, "You must change your password"},
    {0xF0020001, "Not allowed to certify"},
    {0xF0020002, "You don't have a power to manage it."},
    {0xF0020003, "You don't have a power to manage camera"},
    {0xF0030001, "No Camera"},
    {0xF0030002, "Requested channel is not being recorded"},
    {0xF0030003, "Frame Skip"},
    {0xF0090001, "Requested function is not properly set up on remote DVR"},
    {0xF0090002, "Requested function is not used."},
    {0xF00A0001, "Requested file was not found"},
    {0xF00A0002, "File was corrupted. (File Error in Server)"},
    {0xF00A0003, "Requested file was corrupted (Wrong Format)"},
    {0xF00A0004, "Requested file is being recorded. Try another file"},
    {0xF00B0001, "Version is different"},
    {0xF00B0002, "Requested function is already used by another user.\n Retry at least 10 second later."},
    {0xF00B0003, "Maximum channel is exceeded"},
    {0xF00B0004, "Lock TimeOut"},
    {0xF00E0001, "The Server is not exist."},
    {0xF00E0002, "The Tarq is not exist."},
    {0xF00E0003, "The Tarq is not responding."},
    {0xF00E0004, "Invalid Certification"},
    {0xF00F0001, "Unknown protocol number"},
    {0xF00F0002, "Data Line is not connected."},
    {0xF00F0003, "An invalid parameter"},
    {0xF00F0004, "Not supported function"},
    {0xF00F00FF, "Server Internal Error"},
    {0xF00FFFFF, "Unknown error"},
};
} // namespace

LPCTSTR FindServerErrorText(DWORD dwStatus)
{
    for (const ServerError& entry : kServerErrors)
    {
        // The result points to a string literal: it stays valid for the life of the program and
        // must not be freed.
        if (entry.dwStatus == dwStatus)
            return entry.pszText;
    }
    return NULL;
}

CString GetServerErrorText(DWORD dwStatus, BOOL* pbUnknown)
{
    LPCTSTR pszText = FindServerErrorText(dwStatus);
    // This reports whether the code is listed, not what its text says: 0xF00FFFFF reads "Unknown
    // error" yet gives FALSE.
    if (pbUnknown != NULL)
        *pbUnknown = pszText == NULL;
    if (pszText != NULL)
        return CString(pszText);
    CString strText;
    // The digits are padded to eight, so status 5 reads 0x00000005. The cast matches the argument
    // to %X, as DWORD is an unsigned long.
    strText.Format("Really unknown error: 0x%.8X", static_cast<unsigned>(dwStatus));
    return strText;
}
