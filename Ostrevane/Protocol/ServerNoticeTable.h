#pragma once
// The recorder's notice codes (the second word of the reconnect notification) and their
// texts.

#include "CString.h"

// The text for dwNotice; any code not listed gives "Unknown Error (Server)".
LPCTSTR GetServerNoticeText(DWORD dwNotice);

// What a pane shows for the notice: its text followed by the code in decimal.
CString FormatServerNotice(DWORD dwNotice);
