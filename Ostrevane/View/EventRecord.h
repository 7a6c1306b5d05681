#pragma once
// EventRecord: one event as the event server and the watchdog make it, the event log
// stores it and the event list shows it: a kind and five texts.

#include "CString.h"
#include "FrameworkBase.h"

enum EventKind : DWORD
{
    EVENT_KIND_SENSOR = 0,
    EVENT_KIND_NORMAL = 1,
    EVENT_KIND_WARNING = 2,
};

struct EventRecord
{
    DWORD dwKind = EVENT_KIND_NORMAL;
    CString strSiteNames;   // the stored sites that show the recorder, joined by ","
    CString strAddress;     // the recorder's address
    CString strEventText;
    CString strTimeText;
    CString strChannels;
};
