#pragma once
// CSiteDialogRules: what the site dialog checks and shows, apart from its window: the
// names of the hot keys and the validation message (the channel list is counted by
// ParseChannelList, CSiteTable.h).

#include "CString.h"

class CSiteDialogRules
{
public:
    enum
    {
        MAX_CHANNELS = 24, // the most channel numbers a site's list may name
        FIRST_HOT_KEY = 1,
        LAST_HOT_KEY = 24,
        NO_HOT_KEY = 0xFFFF // item data of "<none>"
    };

    // "F1".."F12" for 1..12, "SHIFT+F1".."SHIFT+F12" for 13..24; "" for any other number.
    static CString HotKeyName(DWORD dwHotKey);
    static BOOL IsHotKey(DWORD dwHotKey) { return dwHotKey >= FIRST_HOT_KEY && dwHotKey <= LAST_HOT_KEY; }

    // The message the dialog shows for these texts, or "" when they pass. Each empty field
    // replaces the message of the one before (name, address, user, password), and a bad
    // channel list replaces them all.
    static CString ValidationMessage(const CString& strName, const CString& strAddress, const CString& strUser,
                                     const CString& strPassword, const CString& strChannels);
};
