/*
 * Keeps one session's record, options and owned stream source, and answers questions about them
 * together with the shared SiteFlags. Begin must run before DerivePlaybackArguments, which reads
 * the record and the mode Begin copied to the flags. TakeOptions must run before a reconnect can
 * be wanted, since without options the period is 0.
 */
#include "CSiteSession.h"

#include "CYRBFileSource.h"
#include "OptionSettings.h"
#include "SiteTimerRules.h"

CSiteSession::CSiteSession(SiteFlags& flags)
    : m_flags(flags)
    , m_pOptions(nullptr)
    , m_pOptionsOverride(nullptr)
    , m_pSource(nullptr)
    , m_dwPreviousOpenKind(OPEN_KIND_PLAIN)
    , m_dwPreviousMode(0)
    , m_nGeneration(0)
    , m_bReconnectPending(FALSE)
{}

CSiteSession::~CSiteSession()
{
    DeleteSource();
}

void CSiteSession::TakeOptions()
{
    // The choice holds until the next call, so an override set during a session does not affect
    // it.
    m_pOptions = m_pOptionsOverride ? m_pOptionsOverride : g_pOptionSettings;
}

void CSiteSession::Begin(const SessionRecord& record, int nPane, const CString& strPhone)
{
    m_record = record;
    // Pane and phone number are written after the record is copied, so the arguments win over the
    // values in the record.
    m_record.pane = DWORD(nPane);
    m_record.phoneNumber = strPhone;
    m_flags.dwMode = m_record.mode;
    m_strServerAddress = m_record.server;
}

void CSiteSession::DerivePlaybackArguments()
{
    if (m_flags.dwMode == SESSION_LOCAL_FILE)
        return;
    const SYSTEMTIME& t = m_record.startTime;
    // Decimal packing: 5 March 2024 gives 20240305, and 14:07:09 gives 140709 below.
    m_playback.dwStartDate = DWORD(t.wYear) * 10000 + DWORD(t.wMonth) * 100 + t.wDay;
    m_playback.dwStartTime = m_flags.dwMode == SESSION_REMOTE_COPY
                                 ? 0xFFFFFFFF
                                 : DWORD(t.wHour) * 10000 + DWORD(t.wMinute) * 100 + t.wSecond;
    m_playback.byOption = BYTE(t.wMilliseconds);
    m_playback.byChannel = BYTE(m_record.channel - 1);
}

CString CSiteSession::ServerCaption() const
{
    CString strCaption;
    strCaption.Format("%s %d", LPCTSTR(m_record.siteName), int(m_record.channel));
    return strCaption;
}

void CSiteSession::SetOpenKind(DWORD dwKind)
{
    // The current kind is saved before it is overwritten; setting the same kind twice makes
    // previous and current equal.
    m_dwPreviousOpenKind = m_flags.dwOpenKind;
    m_flags.dwOpenKind = dwKind;
    m_flags.bCameraControl = dwKind != OPEN_KIND_ALL_PANES_QUIET;
}

void CSiteSession::ResetToLive()
{
    m_dwPreviousMode = m_record.mode;
    // Only the record changes here; m_flags.dwMode keeps its value until Begin copies a record's
    // mode into it.
    m_record.mode = SESSION_LIVE;
    SetOpenKind(OPEN_KIND_PLAIN);
}

void CSiteSession::DeleteSource()
{
    delete m_pSource;
    // Cleared so that a second call, such as the destructor's, deletes null, which does nothing.
    m_pSource = nullptr;
}

UINT CSiteSession::ReconnectPeriod() const
{
    return m_pOptions ? TimerPeriodFromSeconds(m_pOptions->nReconnectInterval) : 0;
}

BOOL CSiteSession::WantsReconnect(DWORD dwCode) const
{
    // An interval of 0 or less starts no timer: no reconnect.
    if (ReconnectPeriod() == 0)
        return FALSE;
    if (m_flags.dwMode != SESSION_LIVE || m_flags.dwOpenKind != OPEN_KIND_PLAIN)
        return FALSE;
    // m_pOptions cannot be null here, because ReconnectPeriod returns 0 without options and that
    // case has already left.
    if (m_pOptions->bReconnectAlways)
        return TRUE;
    // Either bit is enough, whatever other bits dwCode carries.
    return (dwCode & (LINK_RESULT_TIMEOUT | LINK_RESULT_UNKNOWN)) != 0;
}

DWORD CSiteSession::GetStreamLength() const
{
    if (m_flags.dwMode != SESSION_LOCAL_FILE)
        return 0;
    // The cast gives null both for no source and for a source of another type, and the length is
    // then 0.
    const CYRBFileSource* pFile = dynamic_cast<const CYRBFileSource*>(m_pSource);
    return pFile != nullptr ? pFile->GetStreamLength() : 0;
}
