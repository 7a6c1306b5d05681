/*
 * Turns an Open sheet choice, a monitoring group, a function key, the command line or a remote
 * sensor event into sessions in the view's panes. Each path fills a SessionRecord, picks panes and
 * lets the view open them, then settles real time, audio and buttons as that path needs. Hot keys
 * and sensor events run in two stages joined by a message posted to the view: the first prepares,
 * the second opens. Stored sites are copied out under the store's lock before use. With panorama
 * on, groups and hot keys open one session in pane 0, while command-line and sensor sessions
 * switch panorama off.
 */
#include "CViewSessionOpener.h"

#include "CSingleLock.h"
#include "CLiveSessionBuilder.h"
#include "CMonitorGroup.h"
#include "CSiteStore.h"
#include "CViewGroupTouring.h"
#include "IViewApplication.h"
#include "IViewSessionTarget.h"
#include "OpenSheetChoice.h"
#include "OptionSettings.h"
#include "ViewMessages.h"

#include <mmsystem.h>

#include <algorithm>
#include <cstdlib>
#include <memory>

const char CViewSessionOpener::kDialUpEventAddress[] = "192.168.250.2";

namespace
{
const UINT kFirstFunctionKey = VK_F1;    // 0x70
const UINT kLastFunctionKey = VK_F24;    // 0x87
const int kShiftKeyOffset = 12;
const int kRightLiveMonitoring = 0;

int NextPane(int nPane)
{
    // Wraps round, so pane 15 is followed by pane 0.
    return (nPane + 1) % CViewSessionOpener::PANES;
}

// The stored hot-key value a function key reaches: F1 = 1 ... F24 = 24, plus the offset.
DWORD HotKeyValue(UINT nVirtualKey, int nKeyOffset)
{
    // F3 is 0x72, and 0x72 - 0x6F gives 3; with Shift the offset 12 makes it 15, the same value as
    // F15 pressed alone.
    return static_cast<DWORD>(static_cast<int>(nVirtualKey) - (kFirstFunctionKey - 1) + nKeyOffset);
}
} // namespace

// An empty clock falls back to timeGetTime, whose milliseconds the hot-key guard compares. The
// sensor rotation starts at offset 0 going down, so the first busy pane it reuses is the last one.
CViewSessionOpener::CViewSessionOpener(IViewSessionTarget& view, IViewApplication& app, CSiteStore& store,
                                       Clock clock)
    : m_view(view)
    , m_app(app)
    , m_store(store)
    , m_clock(clock ? std::move(clock) : Clock([] { return static_cast<DWORD>(::timeGetTime()); }))
    , m_dwLastHotKey(0)
    , m_bHotKeyStamped(FALSE)
    , m_bAlarmClick(FALSE)
    , m_nRotationOffset(0)
    , m_bRotationDown(TRUE)
{
}

// ---- the view's filter ------------------------------------------------------------------------

BOOL CViewSessionOpener::FilterMessage(const MSG& msg)
{
    // Windows reports F10 as WM_SYSKEYDOWN, so without the second test that one function key would
    // be missed.
    if (msg.message == WM_KEYDOWN || (msg.message == WM_SYSKEYDOWN && msg.wParam == VK_F10)) {
        // Space is the one message answered with TRUE; a function key gives FALSE even after
        // OnHotKey has acted on it.
        if (msg.wParam == VK_SPACE)
            return TRUE;
        if (msg.wParam >= kFirstFunctionKey && msg.wParam <= kLastFunctionKey && m_app.HasRight(kRightLiveMonitoring))
            OnHotKey(static_cast<UINT>(msg.wParam), ::GetKeyState(VK_SHIFT) < 0);
        return FALSE;
    }
    if (msg.message == WM_LBUTTONDOWN && m_bAlarmClick &&
        m_view.GetOptions().nSensorMode == SENSOR_MODE_CLICK_ENDS_ALARM) {
        // The flag is spent before the alarms are ended, so later clicks do nothing here until it
        // is set again. The click itself still goes on to its window.
        m_bAlarmClick = FALSE;
        m_view.EndActiveAlarms();
    }
    return FALSE;
}

// ---- shared steps -----------------------------------------------------------------------------

void CViewSessionOpener::SetRealTime(int nPane, BOOL bOn)
{
    // The view offers just a toggle, so the current state is compared first. Both sides are
    // reduced to true or false because two BOOLs can both mean "on" and still differ in value.
    if ((m_view.IsRealTime(nPane) != FALSE) != (bOn != FALSE))
        m_view.ToggleRealTime(nPane);
}

void CViewSessionOpener::RouteAudioAfterOpen(int nPane)
{
    const OptionSettings& options = m_view.GetOptions();
    // With bAllAudio off and pane 3 selected, a session opened in pane 5 is muted and one in pane
    // 3 is left alone. Nothing is unmuted here.
    if (options.bDisableAudio || options.bPanorama || (!options.bAllAudio && nPane != m_view.GetSelectedPane()))
        m_view.MuteAudio(nPane);
}

void CViewSessionOpener::AfterOpen(int nPane, const SessionRecord& record)
{
    m_view.DeselectSite(nPane);
    RouteAudioAfterOpen(nPane);
    SwitchVideoAfterOpen(nPane, record);
}

void CViewSessionOpener::SwitchVideoAfterOpen(int nPane, const SessionRecord& record)
{
    // The switch follows the selected pane alone; sessions opened in the other panes leave it
    // where it is.
    if (!m_view.HasVideoSwitch() || nPane != m_view.GetSelectedPane())
        return;
    // The text holds two numbers parted by a slash: "3/12" switches to 3 and 12. Without a slash
    // the whole text is the first number and the second is 0.
    const int nSlash = record.extra.Find('/');
    const CString strFirst = nSlash >= 0 ? record.extra.Left(nSlash) : record.extra;
    const CString strSecond = nSlash >= 0 ? record.extra.Mid(nSlash + 1) : CString();
    m_view.SwitchVideo(std::atoi(strFirst), std::atoi(strSecond));
}

// Undoes ShowOpeningButtons; called where a failed open ends the run.
void CViewSessionOpener::RestoreOpenButtons()
{
    m_view.EnableButton(ID_OPEN_BUTTON, TRUE);
    m_view.EnableButton(ID_CLOSE_PANE_BUTTON, FALSE);
    m_view.EnableButton(ID_CLOSE_ALL_BUTTON, FALSE);
}

void CViewSessionOpener::ShowOpeningButtons()
{
    m_view.EnableButton(ID_OPEN_BUTTON, FALSE);
    m_view.EnableButton(ID_CLOSE_PANE_BUTTON, TRUE);
    m_view.EnableButton(ID_CLOSE_ALL_BUTTON, TRUE);
}

// Sessions are closed before the panes are reset. The option is cleared in memory and in the
// profile, so that both agree; the cleared value in memory also keeps the sensor loop from coming
// here again for its next camera.
void CViewSessionOpener::LeavePanorama()
{
    m_view.CloseAll();
    for (int p = 0; p < PANES; ++p)
        m_view.ResetToLive(p);
    m_view.GetOptions().bPanorama = 0;
    m_app.WriteProfileInt(OptionSettings::kSection, "Panorama", 0);
}

void CViewSessionOpener::StampGuard()
{
    m_dwLastHotKey = m_clock();
    // A flag of its own marks the stamp as valid, because 0 is a possible clock value and cannot
    // stand for "no stamp yet".
    m_bHotKeyStamped = TRUE;
}

// ---- stored sites -----------------------------------------------------------------------------

template <typename Match>
BOOL CViewSessionOpener::CopyFirstSite(Match match, StoredSite& site)
{
    // The lock covers the search and the copying, and is released on return, so callers open
    // sessions from their own copy without holding it. Where several sites match, the lowest index
    // wins; where none does, site is left as it was.
    CSingleLock lock(&m_store.m_csSites, TRUE);
    const CSiteTable& sites = m_store.m_Sites;
    for (int i = 0; i < sites.m_nCount; ++i) {
        if (!match(sites, i))
            continue;
        site.bDialUp = sites.m_arrKind[i] != 0;
        site.strAddress = sites.m_arrAddress[i];
        site.strName = sites.m_arrName[i];
        site.strUser = sites.m_arrUser[i];
        site.strPassword = sites.m_arrPassword[i];
        site.strChannels = sites.m_arrChannels[i];
        site.strExtra = sites.m_arrExtra[i];
        return TRUE;
    }
    return FALSE;
}

BOOL CViewSessionOpener::FindHotKeySite(DWORD dwHotKey, StoredSite& site)
{
    return CopyFirstSite([dwHotKey](const CSiteTable& sites, int i) { return sites.m_arrHotKey[i] == dwHotKey; },
                         site);
}

BOOL CViewSessionOpener::FindSiteByServer(const CString& strServer, StoredSite& site)
{
    return CopyFirstSite(
        [&strServer](const CSiteTable& sites, int i) {
            // Either the address or the name may match, compared as stored: case counts and blanks
            // are not trimmed.
            return sites.m_arrAddress[i] == strServer || sites.m_arrName[i] == strServer;
        },
        site);
}

BOOL CViewSessionOpener::FindEventSite(const CString& strAddress, StoredSite& site)
{
    return CopyFirstSite(
        [&strAddress](const CSiteTable& sites, int i) {
            // A dial-up entry keeps a phone number in its address field, so it cannot be compared
            // with the network address an event brings.
            if (sites.m_arrKind[i] != 0)
                return false;
            // Whole addresses only, the dial-up one too: a recorder stored at 192.168.250.20
            // is not the dial-up link's far side.
            CString strTrimmed = sites.m_arrAddress[i];
            // Trims a copy, so blanks around a stored address do not prevent a match and the table
            // stays unchanged. The name is compared untrimmed.
            strTrimmed.Trim();
            return strTrimmed == strAddress || sites.m_arrName[i] == strAddress;
        },
        site);
}

// ---- File>Open --------------------------------------------------------------------------------

void CViewSessionOpener::OnFileOpen()
{
    OptionSettings& options = m_view.GetOptions();
    // The modal sheet still dispatches timer messages, so a running tour would go on changing
    // panes behind it.
    if (m_pGroups != nullptr)
        m_pGroups->StopTouring();
    std::unique_ptr<OpenSheetChoice> choice(new OpenSheetChoice);
    choice->bRealTime = options.bRealTime;
    const INT_PTR nResult = m_view.RunOpenSheet(*choice);
    // Read back from the profile whichever way the sheet closed, with 0 and 15 seconds as defaults
    // where there is no entry.
    options.bGroupRealTime = static_cast<int>(m_app.GetProfileInt(OptionSettings::kSection, "GroupRealTime", 0));
    options.nGroupInterval = static_cast<int>(m_app.GetProfileInt(OptionSettings::kSection, "GroupInterval", 15));
    // The group page may have changed the stored groups whichever way the sheet closed.
    if (m_pGroups != nullptr)
        m_pGroups->Reload();
    if (nResult != IDOK) {
        m_view.RefreshGroupButtons();
        m_view.FocusView();
        return;
    }
    // Taken over after IDOK alone; a cancelled sheet leaves the old setting standing.
    options.bRealTime = choice->bRealTime;
    // Must come after the reload above, since a group choice is looked up by number in the fresh
    // list.
    OpenChoice(*choice);
    m_view.RefreshGroupButtons();
}

void CViewSessionOpener::OpenChoice(const OpenSheetChoice& choice)
{
    const int nSelected = m_view.GetSelectedPane();
    // A selected pane that is connected or dialling stops the whole choice, including a group that
    // would have gone into other panes.
    if (m_view.IsConnected(nSelected) || m_view.IsDialling(nSelected))
        return;
    switch (choice.nOpenMode) {
    case SESSION_LIVE:
    case SESSION_PLAYBACK:
    case SESSION_REMOTE_COPY:
    case SESSION_PLAYBACK_RECORD: OpenSessions(choice); break;
    case SESSION_LOCAL_FILE: OpenFiles(choice); break;
    case SESSION_GROUP:
        // The group page's label number is one more than the group number.
        if (m_pGroups != nullptr)
            m_pGroups->OpenChosenGroup(choice.nGroup - 1);
        break;
    default: break;
    }
}

BOOL CViewSessionOpener::OpenGroupMembers(const CMonitorGroup& group)
{
    const OptionSettings& options = m_view.GetOptions();
    // Panorama shows one session across the panes, so the kind chosen here also decides below that
    // the loop ends after the first slot in use.
    const DWORD dwKind = options.bPanorama ? OPEN_KIND_GROUP_ALL_PANES : OPEN_KIND_GROUP_MEMBER;
    m_view.BeginWaitCursor();
    ShowOpeningButtons();
    BOOL bOpened = TRUE;
    for (int nSlot = 0; nSlot < CMonitorGroup::kSlotCount; ++nSlot) {
        if (!group.IsSlotInUse(nSlot))
            continue;
        // A slot goes to the pane of the same number, whatever pane is selected: slot 5 opens in
        // pane 5, and empty slots leave gaps. In panorama the first slot in use goes to pane 0.
        const int p = dwKind == OPEN_KIND_GROUP_ALL_PANES ? 0 : nSlot;
        SetRealTime(p, options.bGroupRealTime);
        // A dial-up slot holds the site's phone number as its address, as a dial-up site's
        // records of the live page do.
        const BOOL bDialUp = group.m_nSlotFlag[nSlot] == 0;
        SessionRecord record;
        record.mode = SESSION_LIVE;
        // For a dial-up slot the server becomes the fixed address of the link's far end and the
        // slot's address moves to phoneNumber. A network slot keeps its address and has no number.
        record.server = bDialUp ? CString(PPP_RECORDER_ADDRESS) : group.m_arrAddress[nSlot];
        record.phoneNumber = bDialUp ? group.m_arrAddress[nSlot] : CString();
        record.user = group.m_arrUser[nSlot];
        record.password = group.m_arrPassword[nSlot];
        record.siteName = group.m_arrSiteName[nSlot];
        record.channel = static_cast<DWORD>(std::atoi(group.m_arrChannel[nSlot]));
        record.extra = group.m_arrSwitchRoute[nSlot];
        record.pane = static_cast<DWORD>(p);
        if (!m_view.OpenSession(p, record, record.phoneNumber, FALSE, SESSION_LIVE, 0, dwKind)) {
            // One failure gives up the remaining slots, while sessions opened from earlier slots
            // stay. The FALSE returned also keeps OpenChosenGroup from starting touring.
            RestoreOpenButtons();
            bOpened = FALSE;
            break;
        }
        m_view.DeselectSite(p);
        RouteAudioAfterOpen(p);
        // For groups the video switch follows pane 0, not the selected pane as in
        // SwitchVideoAfterOpen.
        if (p == 0 && m_view.HasVideoSwitch()) {
            const CString& strRoute = group.m_arrSwitchRoute[0];
            const int nSlash = strRoute.Find('/');
            m_view.SwitchVideo(std::atoi(nSlash >= 0 ? strRoute.Left(nSlash) : strRoute),
                               std::atoi(nSlash >= 0 ? strRoute.Mid(nSlash + 1) : CString()));
        }
        if (dwKind == OPEN_KIND_GROUP_ALL_PANES)
            break;
    }
    m_view.EndWaitCursor();
    return bOpened;
}

void CViewSessionOpener::OpenFiles(const OpenSheetChoice& choice)
{
    // The count is cut to the size of the array. Zero or less returns before any layout or button
    // has changed.
    const int nFiles = std::min<int>(choice.nFiles, OpenSheetChoice::MAX_SESSIONS);
    if (nFiles <= 0)
        return;
    if (nFiles == 1) {
        // PostOpenSession is given a pane number and no record, so the view's own record has to be
        // complete before the call.
        SessionRecord& own = m_view.GetOwnRecord();
        own = choice.files[0];
        own.pane = static_cast<DWORD>(m_view.GetSelectedPane());
        m_view.PostOpenSession(static_cast<int>(own.pane));
        return;
    }
    const OptionSettings& options = m_view.GetOptions();
    m_view.ApplyLayoutForCount(nFiles);
    m_view.BeginWaitCursor();
    if (options.bPanorama) {
        m_view.CloseAll();
        // Pane 0 is selected before the start pane is read below, so the panorama file opens
        // there.
        m_view.SelectPane(0);
        m_view.ShowLayout(16, 0);
    }
    const DWORD dwOpenKind = options.bPanorama ? OPEN_KIND_ALL_PANES : OPEN_KIND_PLAIN;
    int p = m_view.GetSelectedPane() % PANES;
    // Files fill the panes from the selected one onwards and wrap: four files with pane 14
    // selected go to 14, 15, 0 and 1.
    for (int k = 0; k < nFiles; ++k, p = NextPane(p)) {
        SessionRecord record = choice.files[k];
        record.pane = static_cast<DWORD>(p);
        // Set before the session opens. Panorama forces real time off whatever the option says.
        SetRealTime(p, options.bRealTime && !options.bPanorama);
        m_view.OpenSession(p, record, "", FALSE, SESSION_LOCAL_FILE, 0, dwOpenKind);
        m_view.DeselectSite(p);
        RouteAudioAfterOpen(p);
        if (dwOpenKind == OPEN_KIND_ALL_PANES)
            break;
    }
    m_view.EndWaitCursor();
}

void CViewSessionOpener::OpenSessions(const OpenSheetChoice& choice)
{
    const int nSessions = std::min<int>(choice.nSessions, OpenSheetChoice::MAX_SESSIONS);
    if (nSessions <= 0)
        return;
    const OptionSettings& options = m_view.GetOptions();
    // A single session leaves the present layout and selection alone.
    if (nSessions > 1) {
        if (options.bPanorama) {
            m_view.SelectPane(0);
            m_view.ShowLayout(16, 0);
        } else {
            m_view.ApplyLayoutForCount(nSessions);
        }
    }
    m_view.BeginWaitCursor();
    ShowOpeningButtons();
    if (options.bPanorama)
        m_view.CloseAll();
    const DWORD dwOpenKind = options.bPanorama ? OPEN_KIND_ALL_PANES : OPEN_KIND_PLAIN;
    int p = m_view.GetSelectedPane() % PANES;
    for (int k = 0; k < nSessions; ++k, p = NextPane(p)) {
        // Works on a copy, so that the pane can be filled in while the caller's choice stays
        // unchanged.
        SessionRecord record = choice.sessions[k];
        record.pane = static_cast<DWORD>(p);
        SetRealTime(p, options.bRealTime && !options.bPanorama);
        // Each record dials with its own number: a network site picked beside a dial-up
        // site has none.
        const BOOL bOpened = m_view.OpenSession(p, record, record.phoneNumber, choice.bRecording,
                                                static_cast<DWORD>(choice.nOpenMode), choice.nRecordMinutes,
                                                dwOpenKind);
        // Only a failed dial-up ends the run. After a failed network open the loop still does the
        // follow-up steps and goes on to the next record.
        if (!bOpened && !record.phoneNumber.IsEmpty()) {
            RestoreOpenButtons();
            break;
        }
        AfterOpen(p, record);
        if (dwOpenKind == OPEN_KIND_ALL_PANES)
            break;
    }
    m_view.EndWaitCursor();
}

// ---- hot keys ---------------------------------------------------------------------------------

int CViewSessionOpener::ParseSiteChannels(const StoredSite& site, CByteArray& arrChannels)
{
    ParseChannelFlags(site.strChannels, arrChannels);
    // Capped at the number of panes, so no pane is used twice for one site. A site without
    // channels gives 0, and the callers' loops then open nothing.
    return std::min<int>(static_cast<int>(arrChannels.GetSize()), PANES);
}

int CViewSessionOpener::OnHotKey(UINT nVirtualKey, BOOL bShift)
{
    // Unsigned subtraction stays right when the millisecond clock wraps: a stamp of 0xFFFFFF00 and
    // a clock of 0x00000100 give 0x200, or 512 ms. The stamp flag lets the very first press
    // through.
    if (m_bHotKeyStamped && m_clock() - m_dwLastHotKey < static_cast<DWORD>(HOTKEY_GUARD_MS))
        return 0;
    // Stamped before the lookup, so a key without a stored site starts the guard time as well.
    StampGuard();
    m_bAlarmClick = FALSE;
    const int nOffset = bShift ? kShiftKeyOffset : 0;
    StoredSite site;
    if (!FindHotKeySite(HotKeyValue(nVirtualKey, nOffset), site))
        return 1;
    CByteArray arrChannels;
    // The count is needed here to know how many panes to clear; the connect stage reads the site
    // again.
    const int nChannels = ParseSiteChannels(site, arrChannels);
    if (!m_view.GetOptions().bPanorama) {
        const int nFirst = m_view.GetSelectedPane() % PANES;
        // Two passes over the same panes: the busy ones are closed first, then each one is
        // stopped, busy or not. With pane 15 selected and three channels these are 15, 0 and 1,
        // the panes the connect stage fills as long as the selection stays the same.
        for (int k = 0, p = nFirst; k < nChannels; ++k, p = NextPane(p)) {
            if (m_view.IsConnected(p) || m_view.IsDialling(p) || m_view.IsDialUpBusy(p))
                m_view.CloseSession(p, FALSE);
        }
        for (int k = 0, p = nFirst; k < nChannels; ++k, p = NextPane(p)) {
            m_view.StopSession(p, TRUE, FALSE, FALSE);
            // Stamped again after each pane, so that the guard time counts from the last stop and
            // not from the key press.
            StampGuard();
        }
    } else {
        m_view.CloseAll();
        m_view.SelectPane(0);
    }
    // Posting lets this handler return before the connecting begins. The message carries the key
    // and its offset rather than the site, which is why OnHotKeyConnect repeats the search.
    m_view.PostToView(MSG_HOTKEY_CONNECT, nVirtualKey, static_cast<LPARAM>(nOffset));
    return 1;
}

int CViewSessionOpener::OnHotKeyConnect(UINT nVirtualKey, int nKeyOffset)
{
    m_view.BeginWaitCursor();
    StoredSite site;
    // The right and the site are checked afresh, since either may have changed while the message
    // was queued.
    if (!m_app.HasRight(kRightLiveMonitoring) || !FindHotKeySite(HotKeyValue(nVirtualKey, nKeyOffset), site)) {
        StampGuard();
        m_view.EndWaitCursor();
        return 1;
    }
    CByteArray arrChannels;
    const int nChannels = ParseSiteChannels(site, arrChannels);
    const OptionSettings& options = m_view.GetOptions();
    int p = m_view.GetSelectedPane() % PANES;
    // One record per channel of the site, all with the same login, in consecutive panes from the
    // selected one.
    for (int k = 0; k < nChannels; ++k, p = NextPane(p)) {
        SessionRecord record;
        record.mode = SESSION_LIVE;
        record.server = site.strAddress;
        record.user = site.strUser;
        record.password = site.strPassword;
        record.siteName = site.strName;
        record.channel = arrChannels[k];
        record.extra = site.strExtra;
        // A dial-up entry's address is its phone number: it dials as a command-line
        // session does.
        if (site.bDialUp)
            record.phoneNumber = site.strAddress;
        SetRealTime(p, options.bRealTime && !options.bPanorama);
        DWORD dwOpenKind = OPEN_KIND_PLAIN;
        // Panorama has room for one session: pane 0 is selected, the first channel goes there and
        // the loop ends after it.
        if (options.bPanorama) {
            dwOpenKind = OPEN_KIND_ALL_PANES;
            m_view.SelectPane(0);
            p = 0;
            m_view.ShowLayout(16, 0);
        }
        record.pane = static_cast<DWORD>(p);
        // The first failure ends the run with 1, and the remaining channels are not tried. The
        // exits stamp the guard again, so key presses that piled up during a slow connect are
        // dropped.
        if (!m_view.OpenSession(p, record, record.phoneNumber, FALSE, SESSION_LIVE, 0, dwOpenKind)) {
            RestoreOpenButtons();
            StampGuard();
            m_view.EndWaitCursor();
            return 1;
        }
        StampGuard();
        AfterOpen(p, record);
        if (dwOpenKind == OPEN_KIND_ALL_PANES)
            break;
    }
    m_view.EndWaitCursor();
    StampGuard();
    return 0;
}

// ---- command-line sessions --------------------------------------------------------------------

int CViewSessionOpener::OnCommandLineSessions()
{
    const int nSessions = std::min(m_app.GetCommandLineSessionCount(), static_cast<int>(PANES));
    if (nSessions <= 0)
        return 0;
    // The stored sites are copied under the lock, which no dial or open holds.
    StoredSite sites[PANES];
    BOOL bFound[PANES] = {};
    // Every lookup is done before any session is closed or opened; sites[i] and bFound[i] belong
    // to command-line session i.
    for (int i = 0; i < nSessions; ++i)
        bFound[i] = FindSiteByServer(m_app.GetCommandLineSession(i).server, sites[i]);

    OptionSettings& options = m_view.GetOptions();
    // These sessions each need a pane of their own, so panorama is ended first. Beyond what
    // LeavePanorama does, zoom is switched off and pane 0 selected, which makes the filling start
    // there.
    if (options.bPanorama) {
        m_view.CloseAll();
        m_view.SwitchZoomOff();
        for (int p = 0; p < PANES; ++p)
            m_view.ResetToLive(p);
        options.bPanorama = 0;
        m_view.SelectPane(0);
        m_app.WriteProfileInt(OptionSettings::kSection, "Panorama", 0);
    }
    int p = m_view.GetSelectedPane() % PANES;
    for (int i = 0; i < nSessions; ++i) {
        // An unknown server uses up no pane: of three sessions starting at pane 0 with the second
        // unknown, the third goes to pane 1.
        if (!bFound[i])
            continue;
        // Mode and server come from the command line; the name and login come from the stored site
        // and replace what the record held.
        SessionRecord record = m_app.GetCommandLineSession(i);
        record.siteName = sites[i].strName;
        record.user = sites[i].strUser;
        record.password = sites[i].strPassword;
        record.phoneNumber = sites[i].bDialUp ? record.server : CString();
        record.pane = static_cast<DWORD>(p);
        SetRealTime(p, TRUE);
        m_view.OpenSession(p, record, record.phoneNumber, FALSE, record.mode, 0, OPEN_KIND_PLAIN);
        m_view.SelectSite(p);
        RouteAudioAfterOpen(p);
        p = NextPane(p);
    }
    return 0;
}

// ---- sensor events ----------------------------------------------------------------------------

BOOL CViewSessionOpener::OnRemoteEvent(BOOL bConnect, LPCTSTR pszAddress, const BYTE* pChannelFlags,
                                       DWORD dwEventValue)
{
    if (m_view.IsStopping())
        return FALSE;
    // The arguments are copied to the heap, because the message is handled after this call has
    // returned and the caller's buffers may be gone by then.
    std::unique_ptr<RemoteEventRequest> event(new RemoteEventRequest);
    event->bConnect = bConnect;
    event->strAddress = pszAddress != NULL ? pszAddress : "";
    // Reads exactly CHANNELS bytes, so a non-null array must be at least that long.
    if (pChannelFlags != NULL)
        std::copy(pChannelFlags, pChannelFlags + RemoteEventRequest::CHANNELS, event->channelFlags);
    event->dwEventValue = dwEventValue;
    // Ownership goes with the message. If posting fails, the unique_ptr still owns the request and
    // frees it; after success it must let go, or the handler would get a dangling pointer.
    if (!m_view.PostToView(MSG_REMOTE_EVENT_CONNECT, 0, reinterpret_cast<LPARAM>(event.get())))
        return FALSE;
    event.release();
    return TRUE;
}

LRESULT CViewSessionOpener::OnRemoteEventMessage(LPARAM lParam)
{
    // Takes ownership back before any test, so the request is freed on the early return too.
    std::unique_ptr<RemoteEventRequest> event(reinterpret_cast<RemoteEventRequest*>(lParam));
    if (!event || m_view.IsStopping())
        return 0;
    return OnRemoteEventConnect(*event);
}

int CViewSessionOpener::NextSensorPane(const BOOL* pTaken)
{
    // The lowest free pane wins, and finding one restarts the rotation, so the next time all are
    // busy it begins at pane 15 again. pTaken leaves out panes already given to this event's
    // cameras.
    for (int p = 0; p < PANES; ++p) {
        if (!pTaken[p] && !m_view.IsConnected(p) && !m_view.IsDialling(p) && !m_view.IsDialUpBusy(p)) {
            m_nRotationOffset = 0;
            m_bRotationDown = TRUE;
            return p;
        }
    }
    // Every pane is busy: 15, 14, ..., 0, 1, ..., 15, 14, ...
    const int nPane = m_nRotationOffset + (PANES - 1);
    // The offset runs from 0 down to -15, and the pane is the offset plus 15. At -15 pane 0 is
    // returned, the direction turns and the offset becomes -14, so pane 1 follows; turning this
    // way keeps an end pane from coming twice in a row.
    if (m_bRotationDown) {
        if (m_nRotationOffset == -(PANES - 1)) {
            m_bRotationDown = FALSE;
            ++m_nRotationOffset;
        } else {
            --m_nRotationOffset;
        }
    } else {
        if (m_nRotationOffset == 0) {
            m_bRotationDown = TRUE;
            --m_nRotationOffset;
        } else {
            ++m_nRotationOffset;
        }
    }
    return nPane;
}

int CViewSessionOpener::OnRemoteEventConnect(const RemoteEventRequest& event)
{
    OptionSettings& options = m_view.GetOptions();
    if (!m_view.IsFullScreen()) {
        m_view.PostToEventThread(WM_EVT_SHOW, 1, 0);
    } else if (options.bRemoteFullSwitch) {
        // The layout is remembered before the leave command is posted, while the view is still in
        // full screen. In full screen without this option the event thread is not told to show.
        m_view.RememberFullScreenLayout();
        m_view.PostToView(WM_COMMAND, ID_LEAVE_FULL_SCREEN, 0);
        m_view.PostToEventThread(WM_EVT_SHOW, 1, 0);
    }
    // The display above is handled for every event; opening cameras needs a connect event, both
    // options and the live right.
    if (!event.bConnect || !options.bRemoteEvent || !options.bSensorAutoConnect ||
        !m_app.HasRight(kRightLiveMonitoring))
        return 1;

    // A local copy, because cameras already on screen are struck out of it and the event is const.
    BYTE flags[RemoteEventRequest::CHANNELS];
    std::copy(event.channelFlags, event.channelFlags + RemoteEventRequest::CHANNELS, flags);
    int nFlagged = 0;
    for (BYTE flag : flags)
        nFlagged += flag != 0 ? 1 : 0;
    if (nFlagged == 0)
        return 1;
    const BOOL bDialUpEvent = event.strAddress == kDialUpEventAddress;
    int nShowing = -1;
    for (int p = 0; p < PANES; ++p) {
        if (!m_view.IsConnected(p) && !m_view.IsDialling(p))
            continue;
        const SessionRecord& shown = m_view.GetSessionRecord(p);
        // A dial-up event matches no pane, even one with the same server. Its cameras are
        // therefore all opened, with the login taken from the stored site.
        if (shown.mode != SESSION_LIVE || shown.server != event.strAddress || bDialUpEvent)
            continue;
        if (nShowing < 0)
            nShowing = p;
        const DWORD dwChannel = shown.channel;
        // Channels count from 1 and flags from 0, so channel 5 clears flags[4]; the range test
        // keeps the index inside the array. Clearing the flag also stops a second pane with the
        // same camera from lowering nFlagged twice.
        if (dwChannel >= 1 && dwChannel <= RemoteEventRequest::CHANNELS && flags[dwChannel - 1] != 0) {
            flags[dwChannel - 1] = 0;
            if (--nFlagged == 0)
                return 1;   // every camera of the event is shown already
        }
    }

    const BOOL bShowsSixteen = m_view.IsFullScreen() ? m_view.GetFullScreenLayout() == 16 : m_view.GetScreenMode() == 16;
    if (!bShowsSixteen)
        m_view.ShowLayout(16, m_view.GetSelectedPane());

    // Serves as the pattern for each camera's record. A pane already showing this server lends its
    // record; otherwise the stored site supplies address and login, and without such a site
    // nothing is opened.
    SessionRecord source;
    if (nShowing >= 0) {
        source = m_view.GetSessionRecord(nShowing);
    } else {
        StoredSite site;
        if (!FindEventSite(event.strAddress, site))
            return 0;
        source.mode = SESSION_LIVE;
        source.server = site.strAddress;
        source.server.Trim();
        source.user = site.strUser;
        source.password = site.strPassword;
        source.siteName = site.strName;
    }
    if (m_view.IsStopping())
        return 0;

    BOOL bTaken[PANES] = {};
    for (int c = 0; c < RemoteEventRequest::CHANNELS; ++c) {
        if (flags[c] == 0)
            continue;
        if (options.bPanorama) {
            LeavePanorama();
        }
        // The pane is marked taken at once, so the next camera gets another free pane even if this
        // one does not report itself connected or dialling after the open.
        const int p = NextSensorPane(bTaken);
        bTaken[p] = TRUE;
        if (p == m_view.GetSelectedPane())
            ShowOpeningButtons();
        SessionRecord record = source;
        // Flag index 0 stands for channel 1.
        record.channel = static_cast<DWORD>(c + 1);
        record.pane = static_cast<DWORD>(p);
        // A record borrowed from another pane may carry a phone number; it is cleared because
        // event sessions open by address without dialling.
        record.phoneNumber.Empty();
        m_view.OpenSession(p, record, "", FALSE, record.mode, 0, OPEN_KIND_PLAIN);
        // The alarm is raised whether or not the open succeeded.
        m_view.RaiseAlarm(p, event.dwEventValue);
        // Real time is set after the open here, unlike the other paths: off with its flags cleared
        // for a dial-up event, on for a network one.
        if (bDialUpEvent) {
            SetRealTime(p, FALSE);
            m_view.ClearRealTimeFlags(p);
        } else {
            SetRealTime(p, TRUE);
        }
        RouteAudioAfterOpen(p);
    }
    return 1;
}
