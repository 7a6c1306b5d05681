/*
 * Carries the session opener's and group touring's requests to the main view, its sites and its
 * command handlers, and holds the opener and touring objects themselves. Pane and session
 * questions go to the site control, layout and selection to the view, and buttons, panorama and
 * closing everything to the handler set. Requests that must not run at once are posted as
 * messages, to the view's window or to its event thread. Little state is kept here besides the
 * window handle, the Open sheet runner and the saved cursor.
 */
#include "CViewSessionLink.h"

#include "CPellisarView.h"
#include "CViewHandlerSet.h"
#include "IViewApplication.h"
#include "IViewSiteControl.h"
#include "IViewWorker.h"
#include "SiteMessages.h"
#include "VideoPaneTypes.h"
#include "ViewLayout.h"

// The window handle is read once, here, so the view's window must already exist or every later
// PostToView returns FALSE. Touring needs the opener and the groups, which are declared before it
// and so are built first; the opener learns of touring only in the body, once both exist.
CViewSessionLink::CViewSessionLink(CPellisarView& view, CViewHandlerSet& handlers, IViewSiteControl& sites,
                                   IViewApplication& app, CSiteStore& store)
    : m_view(view), m_handlers(handlers), m_sites(sites), m_hView(view.GetSafeHwnd()), m_opener(*this, app, store),
      m_touring(*this, app, view, m_opener, m_groups)
{
    m_opener.SetGroupTouring(&m_touring);
}

// ---- the sites --------------------------------------------------------------------------------------

BOOL CViewSessionLink::IsConnected(int nPane) const
{
    return m_sites.IsConnected(nPane);
}

BOOL CViewSessionLink::IsDialling(int nPane) const
{
    return m_sites.IsDialling(nPane);
}

// Asks whether the pane holds a dial link, which is a separate question from whether it is
// dialling now.
BOOL CViewSessionLink::IsDialUpBusy(int nPane) const
{
    return m_sites.HasDialLink(nPane);
}

// The record comes back by reference, so copy it if its values must outlast a later open on this
// pane.
const SessionRecord& CViewSessionLink::GetSessionRecord(int nPane) const
{
    return m_sites.GetSessionRecord(nPane);
}

DWORD CViewSessionLink::GetOpenKind(int nPane) const
{
    return m_sites.GetOpenKind(nPane);
}

// Works on a copy, so the caller's record keeps its own phone number. A null number becomes an
// empty one. The unnamed arguments are not passed on; CViewSiteSet takes the mode from the record.
BOOL CViewSessionLink::OpenSession(int nPane, const SessionRecord& record, LPCTSTR pszPhoneNumber, BOOL, DWORD, UINT,
                                   DWORD dwOpenKind)
{
    // The site dials the number given with the record, and only that one.
    SessionRecord opened = record;
    opened.phoneNumber = pszPhoneNumber != nullptr ? pszPhoneNumber : "";
    return m_sites.OpenSession(nPane, opened, dwOpenKind);
}

void CViewSessionLink::CloseSession(int nPane, BOOL bShowText)
{
    m_sites.CloseSession(nPane, bShowText);
}

void CViewSessionLink::StopSession(int nPane, BOOL bFinal, BOOL bHangUp, BOOL bDiscardPicture)
{
    m_sites.StopSession(nPane, bFinal, bHangUp, bDiscardPicture);
}

// The frame follows the view's selection, not this call: with pane 3 selected, SelectSite(5) draws
// pane 5 without a frame.
void CViewSessionLink::SelectSite(int nPane)
{
    m_sites.DrawSelectFrame(nPane, nPane == m_view.GetSelectedPane());
}

void CViewSessionLink::DeselectSite(int nPane)
{
    // Only a pane that is not the selected one loses its frame.
    if (nPane != m_view.GetSelectedPane())
        m_sites.DrawSelectFrame(nPane, FALSE);
}

void CViewSessionLink::ResetToLive(int nPane)
{
    m_sites.ResetToLive(nPane);
}

BOOL CViewSessionLink::IsRealTime(int nPane) const
{
    return m_sites.IsRealTime(nPane);
}

void CViewSessionLink::ToggleRealTime(int nPane)
{
    m_sites.ToggleRealTime(nPane);
}

void CViewSessionLink::ClearRealTimeFlags(int nPane)
{
    m_sites.ClearRealTimeFlags(nPane);
}

// CViewSiteSet takes this value as the alarm's seconds.
void CViewSessionLink::RaiseAlarm(int nPane, DWORD dwEventValue)
{
    m_sites.RaiseAlarm(nPane, dwEventValue);
}

// Alarms are still active when this returns: each active pane only gets a posted message, which
// the view handles later.
void CViewSessionLink::EndActiveAlarms()
{
    for (int nPane = 0; nPane < IViewSites::kPaneCount; ++nPane)
        if (m_sites.IsAlarmActive(nPane))
            PostToView(WM_SITE_NOTIFY, SITE_NOTIFY_ALARM_OFF, nPane);
}

void CViewSessionLink::MuteAudio(int nPane)
{
    m_sites.MuteAudio(nPane);
}

// ---- panes and layouts ------------------------------------------------------------------------------

int CViewSessionLink::GetSelectedPane() const
{
    return m_view.GetSelectedPane();
}

void CViewSessionLink::SelectPane(int nPane)
{
    m_view.SelectPane(0, nPane);
}

BOOL CViewSessionLink::IsFullScreen() const
{
    return m_view.IsFullScreen();
}

int CViewSessionLink::GetScreenMode() const
{
    return m_view.GetScreenMode();
}

int CViewSessionLink::GetFullScreenLayout() const
{
    return m_view.GetFullScreenLayout();
}

// In full screen the view itself changes the layout; otherwise the handler set does, through its
// screen mode.
void CViewSessionLink::ShowLayout(int nCount, int nPane)
{
    if (m_view.IsFullScreen())
        m_view.ShowFullScreen(nCount, nPane);
    else
        m_handlers.SetScreenMode(nCount, nPane, TRUE);
}

void CViewSessionLink::ApplyLayoutForCount(int nCount)
{
    m_view.ApplyLayoutForCount(nCount);
}

void CViewSessionLink::RememberFullScreenLayout()
{
    m_nRememberedFullScreenLayout = m_view.GetFullScreenLayout();
}

void CViewSessionLink::CloseAll()
{
    m_handlers.CloseAllSessions();
}

void CViewSessionLink::SwitchZoomOff()
{
    m_handlers.Panorama().SwitchZoomOff();
}

void CViewSessionLink::EnableButton(UINT nId, BOOL bEnable)
{
    m_handlers.EnableButton(nId, bEnable);
}

// There is one saved cursor, so calls must pair with EndWaitCursor and not nest: a second Begin
// would save the wait cursor as the old one.
void CViewSessionLink::BeginWaitCursor()
{
    m_hOldCursor = ::SetCursor(::LoadCursor(NULL, IDC_WAIT));
}

void CViewSessionLink::EndWaitCursor()
{
    ::SetCursor(m_hOldCursor != NULL ? m_hOldCursor : ::LoadCursor(NULL, IDC_ARROW));
    // Cleared so that an End without a Begin falls back to the arrow.
    m_hOldCursor = NULL;
}

BOOL CViewSessionLink::HasVideoSwitch() const
{
    return m_view.GetVideoSwitchLibrary() != NULL;
}

void CViewSessionLink::SwitchVideo(int nFirst, int nSecond)
{
    m_view.SwitchVideo(nFirst, nSecond);
}

void CViewSessionLink::FocusView()
{
    if (m_view.GetSafeHwnd() != NULL)
        m_view.SetFocus();
}

void CViewSessionLink::RefreshGroupButtons()
{
    m_handlers.GroupButtons().Refresh();
}

// ---- state --------------------------------------------------------------------------------------------

OptionSettings& CViewSessionLink::GetOptions()
{
    return m_view.GetOptions();
}

SessionRecord& CViewSessionLink::GetOwnRecord()
{
    return m_view.GetViewSessionRecord();
}

// The message carries a pointer to the view's own record, not a copy, so changes made before it is
// handled are seen by the handler.
BOOL CViewSessionLink::PostOpenSession(int nPane)
{
    return PostToView(WM_OPEN_SESSION, static_cast<WPARAM>(nPane),
                      reinterpret_cast<LPARAM>(&m_view.GetViewSessionRecord()));
}

// Without a runner this answers as if the user had cancelled, so callers need no separate check.
INT_PTR CViewSessionLink::RunOpenSheet(OpenSheetChoice& choice)
{
    if (!m_sheet)
        return IDCANCEL;
    return m_sheet(m_view.GetOptions().bRealTime, choice);
}

BOOL CViewSessionLink::IsStopping() const
{
    return m_view.IsStopping();
}

// Uses the stored handle and not the view object, so other threads can call it. It returns without
// waiting for the message to be handled; FALSE means it was not queued.
BOOL CViewSessionLink::PostToView(UINT nMessage, WPARAM wParam, LPARAM lParam)
{
    return m_hView != NULL && ::PostMessageA(m_hView, nMessage, wParam, lParam);
}

// Returns FALSE when the view has no event thread, so the message is lost unless the caller acts
// on the result.
BOOL CViewSessionLink::PostToEventThread(UINT nMessage, WPARAM wParam, LPARAM lParam)
{
    IViewWorker* pThread = m_view.GetEventThread();
    return pThread != nullptr && pThread->Post(nMessage, wParam, lParam);
}
