#pragma once
// CAppCommandLineInfo: the main program's command line. Besides the class library's own
// flags it collects up to 16 sessions to open at start, a program to run at exit and the
// title of a window to close at start:
//
//     /L address:channel                         a live session
//     /V address:channel:yyyy:mm:dd:hh:mm:ss:    a remote playback session
//     /F program                                 run when the program ends
//     /W title                                   the window with this title is closed at start
//
// Only a switch's first letter counts, in either case (/Lx is /L). Plain parameters go to
// the last switch seen (a switch is not reset by its parameter); before any switch they
// are ignored. Plain parameters never reach the class library's document logic, so an
// address is never taken for a file to open. No message is ever shown.
//
// A 17th /L or /V is not counted and its parameters are ignored: the sessions already
// begun keep theirs.

#include "CCommandLineInfo.h"
#include "SessionRecord.h"

class CAppCommandLineInfo : public CCommandLineInfo
{
public:
    enum
    {
        MAX_SESSIONS = 16
    };
    // Which switch the next plain parameter belongs to.
    enum PendingSwitch
    {
        PENDING_NONE = 0,
        PENDING_LIVE = 1,
        PENDING_PLAYBACK = 2,
        PENDING_EXIT_PROGRAM = 3,
        PENDING_CLOSE_WINDOW = 4
    };

    CAppCommandLineInfo();
    ~CAppCommandLineInfo() override;

    void ParseParam(const char* pszParam, BOOL bFlag, BOOL bLast) override;

    int m_nSessions; // sessions begun, 0..MAX_SESSIONS
    SessionRecord m_Sessions[MAX_SESSIONS];
    CString m_strExitProgram;
    CString m_strCloseWindowTitle;
    int m_nPendingSwitch; // a PendingSwitch

private:
    void ParseSwitch(const char* pszSwitch);
    // Begins the next session, unless all of them are taken: then the switch's parameters
    // go nowhere.
    void BeginSession(int nPending);
    void ParseLive(SessionRecord& session, const CString& strParam);
    void ParsePlayback(SessionRecord& session, const CString& strParam);
};
