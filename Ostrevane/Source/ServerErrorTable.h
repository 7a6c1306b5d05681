#pragma once
// The recorder's status codes (the Status word of a reply) and their texts.

#include "CString.h"

// Status of a successful reply.
const DWORD SERVER_STATUS_OK = 1;
// Status words the links treat specially.
const DWORD SERVER_STATUS_UNKNOWN_PROTOCOL = 0xF00F0001;
const DWORD SERVER_STATUS_FRAME_SKIP = 0xF0030003;

// The table's text for dwStatus, or null when the code is not listed.
LPCTSTR FindServerErrorText(DWORD dwStatus);

// The text for dwStatus; a code not in the table gives "Really unknown error: 0x%.8X" and
// sets *pbUnknown (when given) to TRUE, a listed code sets it to FALSE.
CString GetServerErrorText(DWORD dwStatus, BOOL* pbUnknown = NULL);
