/*
 * Collects the start-up requests of the command line, one argument per ParseParam call. A switch
 * goes through ParseSwitch, which records in m_nPendingSwitch where the plain parameters after it
 * belong. Sessions are appended by BeginSession and then filled in place, so the record being
 * filled is the one at m_nSessions - 1.
 */
#include "CAppCommandLineInfo.h"

#include <cstdlib>

CAppCommandLineInfo::CAppCommandLineInfo()
    : m_nSessions(0)
    , m_nPendingSwitch(PENDING_NONE)
{}

CAppCommandLineInfo::~CAppCommandLineInfo() = default;

void CAppCommandLineInfo::ParseParam(const char* pszParam, BOOL bFlag, BOOL bLast)
{
    if (pszParam == NULL)
        return;
    if (bFlag)
    {
        ParseSwitch(pszParam);
        // The class library's own flags (/Register, /Embedding, ...) still count.
        ParseParamFlag(pszParam);
        ParseLast(bLast);
        return;
    }

    const CString strParam(pszParam);
    switch (m_nPendingSwitch)
    {
        case PENDING_LIVE:
            // This state is set only after BeginSession has counted a session, so the index runs
            // from 0 to 15.
            ParseLive(m_Sessions[m_nSessions - 1], strParam);
            break;
        case PENDING_PLAYBACK:
            ParsePlayback(m_Sessions[m_nSessions - 1], strParam);
            break;
        case PENDING_EXIT_PROGRAM:
            m_strExitProgram = strParam;
            break;
        case PENDING_CLOSE_WINDOW:
            m_strCloseWindowTitle = strParam;
            break;
        default:
            break; // a plain parameter before any switch
    }
}

void CAppCommandLineInfo::ParseSwitch(const char* pszSwitch)
{
    switch (pszSwitch[0])
    {
        case 'L':
        case 'l':
            BeginSession(PENDING_LIVE);
            break;
        case 'V':
        case 'v':
            BeginSession(PENDING_PLAYBACK);
            break;
        case 'F':
        case 'f':
            m_nPendingSwitch = PENDING_EXIT_PROGRAM;
            break;
        case 'W':
        case 'w':
            m_nPendingSwitch = PENDING_CLOSE_WINDOW;
            break;
        default:
            // An unrelated flag between a switch and its parameter does no harm: in "/L /Embedding
            // host:3" the address still goes to the live session.
            break; // the pending switch stays as it was
    }
}

void CAppCommandLineInfo::BeginSession(int nPending)
{
    if (m_nSessions >= MAX_SESSIONS)
    {
        // Without this reset the parameters of a refused switch would overwrite the sixteenth
        // session.
        m_nPendingSwitch = PENDING_NONE;
        return;
    }
    ++m_nSessions;
    m_nPendingSwitch = nPending;
}

void CAppCommandLineInfo::ParseLive(SessionRecord& session, const CString& strParam)
{
    session.mode = SESSION_LIVE;
    // "host:3" gives server "host" and channel 3. Without a colon the session stays counted as
    // live, with server and channel untouched.
    const int nColon = strParam.Find(':');
    if (nColon < 0)
        return;
    session.server = strParam.Left(nColon);
    session.channel = static_cast<DWORD>(std::atoi(strParam.Mid(nColon + 1).GetString()));
}

void CAppCommandLineInfo::ParsePlayback(SessionRecord& session, const CString& strParam)
{
    session.mode = SESSION_PLAYBACK;
    // Address, channel, year, month, day, hour, minute, second: each part is taken only
    // when a colon follows it, so whatever follows the last colon is never used.
    WORD* const timeParts[] = {&session.startTime.wYear, &session.startTime.wMonth,  &session.startTime.wDay,
                               &session.startTime.wHour, &session.startTime.wMinute, &session.startTime.wSecond};
    // Two leading parts plus six time parts make 8; part 2 is the year, at timeParts[0].
    const int nParts = 2 + static_cast<int>(sizeof timeParts / sizeof timeParts[0]);
    int nStart = 0;
    for (int nPart = 0; nPart < nParts; ++nPart)
    {
        // "host:2:9" sets the server and channel 2, then stops, because no colon follows the 9.
        // Time fields not reached keep their earlier values.
        const int nColon = strParam.Find(':', nStart);
        if (nColon < 0)
            break;
        const CString strPart = strParam.Mid(nStart, nColon - nStart);
        nStart = nColon + 1;
        if (nPart == 0)
            session.server = strPart;
        else if (nPart == 1)
            session.channel = static_cast<DWORD>(std::atoi(strPart.GetString()));
        else
            *timeParts[nPart - 2] = static_cast<WORD>(std::atoi(strPart.GetString()));
    }
    session.startTime.wMilliseconds = 0;
}
