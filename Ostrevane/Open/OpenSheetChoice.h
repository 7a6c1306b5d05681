#pragma once
// OpenSheetChoice: what the Open sheet leaves for the view after it closed. The view sets
// bRealTime before the sheet runs (the pages show it) and reads everything back after OK.
// Every live, playback or copy record carries its own phone number: only records made from
// a dial-up site have one.

#include "SessionRecord.h"

struct OpenSheetChoice
{
    enum { MAX_SESSIONS = 16 };

    int nOpenMode = 0;            // SessionMode: 1, 2, 3, 5 from the live page, 4 from the file page
    int nSessions = 0;            // live page: records filled
    SessionRecord sessions[MAX_SESSIONS];
    int nFiles = 0;               // file page: records filled
    SessionRecord files[MAX_SESSIONS];
    BOOL bRecording = FALSE;      // a playback that also records
    UINT nRecordMinutes = 0;      // its length (0 until the end of the stream)
    BOOL bRealTime = FALSE;       // the "RealTime" choice
    int nGroup = 0;               // 1-based group of a group open (mode 6)
};
