/*
 * Turns hot key numbers into display names and checks the site dialog's fields; an empty message
 * means they passed.
 */
#include "CSiteDialogRules.h"

#include "CSiteTable.h"

CString CSiteDialogRules::HotKeyName(DWORD dwHotKey)
{
    CString strName;
    // Numbers 13 to 24 are the shifted keys: 15 gives SHIFT+F3, while 0 or 25 gives an empty
    // string.
    if (dwHotKey >= 1 && dwHotKey <= 12)
        strName.Format("F%d", static_cast<int>(dwHotKey));
    else if (dwHotKey >= 13 && dwHotKey <= 24)
        strName.Format("SHIFT+F%d", static_cast<int>(dwHotKey) - 12);
    return strName;
}

CString CSiteDialogRules::ValidationMessage(const CString& strName, const CString& strAddress, const CString& strUser,
                                            const CString& strPassword, const CString& strChannels)
{
    CString strMessage;
    // The checks do not stop at the first failure; a later one overwrites the message, so an empty
    // name and password report the password.
    if (strName.IsEmpty())
        strMessage = "Site Name is empty !. Retry";
    if (strAddress.IsEmpty())
        strMessage = "Server IP is empty !. Retry";
    if (strUser.IsEmpty())
        strMessage = "User name is empty !. Retry";
    if (strPassword.IsEmpty())
        strMessage = "Password is emtpy !. Retry";
    const int nResult = ::ParseChannelList(strChannels);
    if (nResult == -1)
        strMessage = "Channel is invalid !. Retry";
    else if (nResult > MAX_CHANNELS)
        strMessage.Format(
            "A selected number of channel is %d.\n However a maximum allowed number of channel is 24. Retry", nResult);
    return strMessage;
}
