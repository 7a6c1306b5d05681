#pragma once
// SessionRecord: what the view hands to a site to open a session. A fresh record has empty
// texts, zero numbers and the last byte 15; whoever fills it sets the mode.
//
// The stream front end reads two members: server (the key of the accepted stream
// passwords, entered by the site under the same text) and siteName with startTime (the
// names of the recording folders).

#include "FrameworkBase.h"
#include "CString.h"

// SessionMode: the first member of a SessionRecord.
const DWORD SESSION_LIVE = 1;            // live view of one camera
const DWORD SESSION_PLAYBACK = 2;        // remote playback from a start time
const DWORD SESSION_REMOTE_COPY = 3;     // remote copy of recorded files
const DWORD SESSION_LOCAL_FILE = 4;      // a local recorded stream file
const DWORD SESSION_PLAYBACK_RECORD = 5; // remote playback that may also record
const DWORD SESSION_GROUP = 6;           // a group (Open sheet only)

struct SessionRecord
{
    DWORD mode = 0;
    CString server; // recorder address, or the file path of a local file
    CString user;
    CString password;
    CString siteName;
    DWORD channel = 0;         // 1-based camera channel
    SYSTEMTIME startTime = {}; // playback start; wMilliseconds carries a playback option
    DWORD pane = 0;
    CString phoneNumber;
    CString extra;
    BYTE tail = 15;
};
