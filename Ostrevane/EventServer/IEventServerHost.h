#pragma once
// IEventServerHost: what the event server takes from the program: the event log with its
// lock, the event options (read at every message), the stored sites' names for a
// recorder, and the box that reports a failed log write. CViewEventServerHost is the
// program's; tests give their own.

#include "CString.h"
#include "EventFilter.h"

#include <windows.h>

class CCriticalSection;
class CLogFileHandler;

class IEventServerHost
{
public:
    virtual ~IEventServerHost() = default;

    // The application's log lock, held around every call into the log file.
    virtual CCriticalSection& GetLogLock() = 0;
    virtual CLogFileHandler& GetLogFile() = 0;
    // Section "Options" as it is now.
    virtual EventOptions ReadEventOptions() = 0;
    // The names of the stored sites at pszAddress that show a flagged channel (pFlags: 16
    // bytes), or any channel when pFlags is null; joined by ",".
    virtual CString GetSiteNamesForChannels(LPCTSTR pszAddress, const BYTE* pFlags) = 0;
    // A log write failed with this text; called on a connection thread, no lock held.
    virtual void ShowLogWriteFailure(const CString& strText) = 0;
};
