#pragma once
// CSiteSession: what a site knows of its session and its connection: the record it opened
// and the options block it runs with, the stream source (owned), the addresses, the playback
// arguments made from the record, the open kinds, the session generation and the reconnect
// state, and the session's state words as the view reads them (mode, connected, paused,
// closing, dialling, seeking, the recording's length). The open, close and stop sequences
// that change it run on the site's window.
//
// Threads: main thread, except the generation, which the stream threads read when they stamp
// an event, and the options, which they read while the session runs.

#include "CStreamSource.h"
#include "CString.h"
#include "SessionRecord.h"
#include "SiteFlags.h"

struct OptionSettings;

class CSiteSession
{
public:
    // The playback request's arguments, made from the record's start time and channel.
    struct PlaybackArguments
    {
        DWORD dwStartDate = 0; // yyyymmdd
        DWORD dwStartTime = 0; // hhmmss; 0xFFFFFFFF for a remote copy
        BYTE byOption = 0;     // the start time's milliseconds
        BYTE byChannel = 0;    // 0-based
    };

    explicit CSiteSession(SiteFlags& flags);
    ~CSiteSession();

    CSiteSession(const CSiteSession&) = delete;
    CSiteSession& operator=(const CSiteSession&) = delete;

    // ---- Options ----
    // A block of the caller's (tests) instead of g_pOptionSettings; taken at each open.
    void SetOptionsOverride(OptionSettings* pOptions) { m_pOptionsOverride = pOptions; }
    void TakeOptions();
    OptionSettings* Options() const { return m_pOptions; }

    // ---- The record ----
    // The session's record from now on, in pane nPane and dialled with strPhone (may be
    // empty); the mode goes to the flags.
    void Begin(const SessionRecord& record, int nPane, const CString& strPhone);
    const SessionRecord& Record() const { return m_record; }
    // The record's channel and start time as the recorder's playback request takes them
    // (nothing for a local file, which has none).
    void DerivePlaybackArguments();
    const PlaybackArguments& Playback() const { return m_playback; }
    // "<site name> <channel>" (the server caption).
    CString ServerCaption() const;

    // ---- Generation ----
    // Each open and close starts a new generation; an answer or event acts only while the
    // generation it was made in is current and the session is not closing.
    LONG Generation() const { return m_nGeneration; }
    void NewGeneration() { ::InterlockedIncrement(&m_nGeneration); }
    BOOL IsCurrent(LONG nGeneration) const { return nGeneration == m_nGeneration && !m_flags.bClosing; }

    // ---- The session's state, as the view reads it ----
    DWORD GetSessionMode() const { return m_flags.dwMode; }
    DWORD GetOpenKind() const { return m_flags.dwOpenKind; }
    // The open request went out (or the file started).
    BOOL IsConnected() const { return m_flags.bConnected != 0; }
    BOOL IsPaused() const { return m_flags.bPaused != 0; }
    // The session was closed and no session opened since.
    BOOL IsClosing() const { return m_flags.bClosing != 0; }
    // A link is being opened (for a dial-up session, from the dialling on).
    BOOL IsDialling() const { return m_flags.bDialling; }
    // A seek under way (the position slider is held while it runs).
    BOOL IsSeeking() const { return m_flags.bSeeking != 0; }
    // The last position of the recording (ms): a local file's stream length; 0 while it is
    // not known (no file open, a recorder's session).
    DWORD GetStreamLength() const;

    // ---- Open kinds ----
    // The open kind becomes dwKind, the current one kept as the previous open kind.
    void SetOpenKind(DWORD dwKind);
    // Leaving the all-panes display: the record's mode becomes live and the open kind plain.
    void ResetToLive();
    DWORD PreviousOpenKind() const { return m_dwPreviousOpenKind; }
    // The pane's picture goes to every pane (open kinds 7 and 8), now or before this open.
    BOOL ShowsOverAllPanes() const { return IsAllPanesKind(m_flags.dwOpenKind); }
    BOOL ShowedOverAllPanes() const { return IsAllPanesKind(m_dwPreviousOpenKind); }

    // ---- Source and addresses ----
    CStreamSource* Source() const { return m_pSource; }
    BOOL HasSource() const { return m_pSource != nullptr; }
    void SetSource(CStreamSource* pSource) { m_pSource = pSource; }
    void DeleteSource();
    // Where the source connects (the dial-up link's address, or the record's), and the
    // address the source settled on at log-on.
    const CString& ServerAddress() const { return m_strServerAddress; }
    void SetServerAddress(const CString& strAddress) { m_strServerAddress = strAddress; }
    const CString& ConnectionAddress() const { return m_strConnectionAddress; }
    void SetConnectionAddress(const CString& strAddress) { m_strConnectionAddress = strAddress; }

    // ---- Reconnect ----
    // Timer 102's period from "Reconnect Interval" (clamped; 0: no reconnect).
    UINT ReconnectPeriod() const;
    // A link that ended with dwCode (LINK_RESULT_*) is opened again: a plain live session
    // with a reconnect interval, always or after a time-out or an unknown end as "Reconnect
    // Always" says.
    BOOL WantsReconnect(DWORD dwCode) const;
    BOOL IsReconnectPending() const { return m_bReconnectPending; }
    void SetReconnectPending(BOOL bPending) { m_bReconnectPending = bPending; }

private:
    static BOOL IsAllPanesKind(DWORD dwKind)
    {
        return dwKind == OPEN_KIND_ALL_PANES || dwKind == OPEN_KIND_ALL_PANES_QUIET;
    }

    SiteFlags& m_flags;
    SessionRecord m_record;
    OptionSettings* m_pOptions;         // the block of the running session
    OptionSettings* m_pOptionsOverride; // SetOptionsOverride
    CStreamSource* m_pSource;
    CString m_strServerAddress;
    CString m_strConnectionAddress;
    PlaybackArguments m_playback;
    DWORD m_dwPreviousOpenKind;
    DWORD m_dwPreviousMode; // the record's mode before ResetToLive
    volatile LONG m_nGeneration;
    BOOL m_bReconnectPending; // timer 102 runs
};
