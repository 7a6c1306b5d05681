#pragma once
// CLogRollOver: the daily roll-over of the event log, run by the view's one-second tick.
// With "SaveLogFileInterval" non-zero, the first tick of a new day (today's local date as
// "%Y%m%d" differs from the log's write day) opens that day's file, prunes the files older
// than the interval and posts WM_EVT_SAVELOG to the event thread when one runs; all of it
// under the application's log lock. A file that cannot be opened is reported once the lock
// is released, with the application's title (the write day is taken all the same, so the
// next try is the next day's).
//
// Main thread only.

#include "CString.h"

class IViewApplication;
class IViewWorker;
struct OptionSettings;

class CLogRollOver
{
public:
    CLogRollOver(IViewApplication& app, const OptionSettings& options);

    // One tick with today's day name; pEventThread null when no event thread runs. TRUE when
    // the log was rolled over.
    BOOL OnTick(const CString& strToday, IViewWorker* pEventThread);

    // Today's day name from the local clock.
    static CString Today();

private:
    IViewApplication& m_app;
    const OptionSettings& m_options;
};
