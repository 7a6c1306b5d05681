#pragma once
// CViewSessionOpener: how the main view opens sessions in its sixteen panes: from the Open
// sheet (File>Open), from the function-key hot keys, from the sessions on the command line
// and from a recorder's sensor event. Each fills one SessionRecord per pane, picks the pane,
// sets its real-time display and open kind, opens the site and routes the pane's audio.
//
// The view owns one opener and hands it its messages:
//     PreTranslateMessage          -> FilterMessage
//     File>Open (57601)            -> OnFileOpen
//     MSG_HOTKEY_CONNECT (0xBD2)   -> OnHotKeyConnect(wParam, lParam)
//     MSG_COMMAND_LINE (0x7ED)     -> OnCommandLineSessions
//     MSG_REMOTE_EVENT_CONNECT     -> OnRemoteEventMessage(lParam)
//     WM_SITE_NOTIFY 57 / 58       -> SetAlarmClick(TRUE / FALSE)
// and gives OnRemoteEvent to the event server, which calls it on its connection thread: the
// event is copied and posted, so pane choice, rotation, opens and the alarm all run on the
// view's thread.
//
// Every record opens with its own phone number: only records made from a dial-up site dial.
// Hot keys open sessions only for a user who holds right 0 (live monitoring); a second hot
// key within 2000 ms of the last hot-key action is ignored (the clock is injectable).
// Stored sites are copied under the site-list lock, which is released before any dial or
// open.

#include "CNamedArrays.h"
#include "CString.h"
#include "RemoteEventRequest.h"
#include "SessionRecord.h"

#include <windows.h>

#include <functional>

class CMonitorGroup;
class CSiteStore;
class CViewGroupTouring;
class IViewApplication;
class IViewSessionTarget;
struct OpenSheetChoice;

class CViewSessionOpener
{
public:
    enum : UINT
    {
        MSG_HOTKEY_CONNECT = 0xBD2,        // wParam virtual key, lParam key offset (12 with Shift)
        MSG_COMMAND_LINE = 0x7ED,          // open the command-line sessions
        MSG_REMOTE_EVENT_CONNECT = 0xBD8,  // lParam a RemoteEventRequest* the handler frees
    };
    enum : UINT
    {
        ID_OPEN_BUTTON = 1106,
        ID_CLOSE_PANE_BUTTON = 1107,
        ID_CLOSE_ALL_BUTTON = 1346,
        ID_LEAVE_FULL_SCREEN = 32783,
    };
    enum
    {
        PANES = 16,
        HOTKEY_GUARD_MS = 2000,
        OPEN_KIND_PLAIN = 0,
        OPEN_KIND_ALL_PANES = 7,
        OPEN_KIND_GROUP_MEMBER = 6,
        OPEN_KIND_GROUP_ALL_PANES = 8,
        SENSOR_MODE_CLICK_ENDS_ALARM = 1002,
    };

    typedef std::function<DWORD()> Clock;

    // clock: milliseconds like timeGetTime (the default).
    CViewSessionOpener(IViewSessionTarget& view, IViewApplication& app, CSiteStore& store, Clock clock = Clock());

    CViewSessionOpener(const CViewSessionOpener&) = delete;
    CViewSessionOpener& operator=(const CViewSessionOpener&) = delete;

    // The view's keyboard and mouse filter: TRUE when the message is swallowed (the space
    // bar). F1..F24 go to OnHotKey for a user with right 0, then on as usual; a click ends
    // the active alarms when "SensorMode" is 1002 and an alarm started since.
    BOOL FilterMessage(const MSG& msg);

    // File>Open: stops group touring, runs the sheet, reloads the view's groups (after OK
    // and Cancel alike) and opens the sheet's choice.
    void OnFileOpen();
    // The view's groups (null: none): reloaded after every Open sheet, the source of a
    // group open (mode 6), stopped touring by any Open sheet.
    void SetGroupTouring(CViewGroupTouring* pGroups) { m_pGroups = pGroups; }

    // Opens the group's members, slot i in pane i, with open kind 6; with "Panorama" only
    // the first member, in pane 0, with open kind 8. A slot whose flag is 0 (a dial-up
    // site) dials its address text over the dial-up link. FALSE when an open failed (the
    // open buttons are restored and the rest is not opened).
    BOOL OpenGroupMembers(const CMonitorGroup& group);
    // Opens what an accepted sheet chose (the part of OnFileOpen after OK).
    void OpenChoice(const OpenSheetChoice& choice);

    // A hot key: 0 when the guard refused it, else 1. With a stored site for the key the
    // panes it will use are freed and MSG_HOTKEY_CONNECT is posted.
    int OnHotKey(UINT nVirtualKey, BOOL bShift);
    // Opens the channels of the hot key's site: 0 when opened, 1 when there was no site, the
    // user lacks right 0 or an open failed.
    int OnHotKeyConnect(UINT nVirtualKey, int nKeyOffset);

    // Opens the command-line sessions (at most 16); returns 0.
    int OnCommandLineSessions();

    // The event server's callback (any thread): copies the event and posts it to the view.
    // FALSE when the view is stopping or the post failed (the event is dropped).
    BOOL OnRemoteEvent(BOOL bConnect, LPCTSTR pszAddress, const BYTE* pChannelFlags, DWORD dwEventValue);
    // MSG_REMOTE_EVENT_CONNECT: runs the posted event and frees it.
    LRESULT OnRemoteEventMessage(LPARAM lParam);
    // A sensor event on the view's thread: 1 when handled or nothing was to open, 0 when no
    // site is known for the recorder or the view is stopping.
    int OnRemoteEventConnect(const RemoteEventRequest& event);

    void SetAlarmClick(BOOL bSet) { m_bAlarmClick = bSet; }
    BOOL IsAlarmClick() const { return m_bAlarmClick; }

    // The address recorders have on the dial-up link's far side as a sensor event names it.
    static const char kDialUpEventAddress[];

private:
    // A stored site as the opener copies it out of the table.
    struct StoredSite
    {
        BOOL bDialUp = FALSE;
        CString strAddress;
        CString strName;
        CString strUser;
        CString strPassword;
        CString strChannels;
        CString strExtra;
    };

    // Copies the first table row that match accepts, under the site-list lock.
    template <typename Match>
    BOOL CopyFirstSite(Match match, StoredSite& site);
    // The first stored site with hot-key value dwHotKey, copied under the site-list lock.
    BOOL FindHotKeySite(DWORD dwHotKey, StoredSite& site);
    // The first stored site whose address or name is strServer (exact).
    BOOL FindSiteByServer(const CString& strServer, StoredSite& site);
    // The sensor event's site: the first network site whose trimmed address or name is the
    // event's whole address (the dial-up address too, never a part of a longer one).
    BOOL FindEventSite(const CString& strAddress, StoredSite& site);

    void OpenFiles(const OpenSheetChoice& choice);
    void OpenSessions(const OpenSheetChoice& choice);
    // Switches the pane's real-time display on or off.
    void SetRealTime(int nPane, BOOL bOn);
    // Mutes the pane unless it may be heard after an open.
    void RouteAudioAfterOpen(int nPane);
    // After an open: the site deselected, the audio routed, the video switched.
    void AfterOpen(int nPane, const SessionRecord& record);
    // The site's channel numbers; returns how many panes they take (at most 16).
    static int ParseSiteChannels(const StoredSite& site, CByteArray& arrChannels);
    // On the selected pane: the record's extra text "a/b" goes to the video switch.
    void SwitchVideoAfterOpen(int nPane, const SessionRecord& record);
    void RestoreOpenButtons();
    void ShowOpeningButtons();
    // Panorama off: every pane closed, back to live, the option cleared and saved.
    void LeavePanorama();
    void StampGuard();
    int NextSensorPane(const BOOL* pTaken);

    IViewSessionTarget& m_view;
    IViewApplication& m_app;
    CSiteStore& m_store;
    Clock m_clock;
    CViewGroupTouring* m_pGroups = nullptr;

    DWORD m_dwLastHotKey;
    BOOL m_bHotKeyStamped;
    BOOL m_bAlarmClick;
    // Sensor rotation over busy panes: offset 0 down to -15 and back.
    int m_nRotationOffset;
    BOOL m_bRotationDown;
};
