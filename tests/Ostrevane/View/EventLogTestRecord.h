#pragma once
// The event record the log tests and the fuzz seeds write: a recorder on 127.0.0.2, a fixed
// time and channels 1 and 3, with the kind, sites and text given.

#include "EventRecord.h"

namespace EventLogTests
{
inline EventRecord Record(DWORD dwKind, const char* sites, const char* text)
{
    EventRecord record;
    record.dwKind = dwKind;
    record.strSiteNames = sites;
    record.strAddress = "127.0.0.2";
    record.strEventText = text;
    record.strTimeText = "2024/03/01 10:00:00";
    record.strChannels = "1,3";
    return record;
}
}
