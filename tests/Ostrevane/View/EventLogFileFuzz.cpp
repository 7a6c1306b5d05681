// Fuzz target of the event log reader: any bytes as a log file, read the way the event list
// reads one (the signature, then records to the end). A record read must survive being
// written again and read back with the same fields whenever no text begins or ends with a
// character of the separator (the format does not escape, so "a*" and "+b" joined read back
// otherwise); the sanitizers catch the rest.
//
// Built with -fsanitize=fuzzer by the OSTR_FUZZ option.

#include "EventLogFormat.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace
{
void Check(bool condition)
{
    if (!condition)
        std::abort();
}

// A text that cannot run into the separators around it.
bool StaysApart(const CString& strText)
{
    if (strText.IsEmpty())
        return true;
    const char first = strText[0];
    const char last = strText[strText.GetLength() - 1];
    return first != '*' && first != '+' && last != '*' && last != '+';
}

bool SameFields(const EventRecord& a, const EventRecord& b)
{
    return a.dwKind == b.dwKind && a.strSiteNames == b.strSiteNames && a.strAddress == b.strAddress &&
           a.strEventText == b.strEventText && a.strTimeText == b.strTimeText && a.strChannels == b.strChannels;
}
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    EventLogFormat::MemoryInput input(data, size);
    DWORD dwSignature = 0;
    if (!EventLogFormat::ReadSignature(input, dwSignature))
        return 0;
    EventRecord record;
    int nRecords = 0;
    while (EventLogFormat::ReadRecord(input, record) == EventLogFormat::READ_RECORD)
    {
        Check(++nRecords <= static_cast<int>(size / 5));   // each record takes at least 5 bytes
        if (!StaysApart(record.strSiteNames) || !StaysApart(record.strAddress) || !StaysApart(record.strEventText) ||
            !StaysApart(record.strTimeText) || !StaysApart(record.strChannels))
            continue;
        std::vector<BYTE> again;
        if (!EventLogFormat::AppendRecord(record, again))
            continue;   // texts with separators may grow past the limit when joined again
        EventLogFormat::MemoryInput replay(again.data(), again.size());
        EventRecord back;
        Check(EventLogFormat::ReadRecord(replay, back) == EventLogFormat::READ_RECORD);
        Check(SameFields(record, back));
    }
    return 0;
}
