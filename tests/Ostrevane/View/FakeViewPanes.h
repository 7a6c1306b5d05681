/*
 * Stands in for the view's panes, workers and panels and keeps a record of what the view asked of
 * them. Calls made through IViewSiteControl change or read one Pane entry; the tests set and read
 * the same entries through operator[], and get layouts from the real windows by way of ShownPanes
 * and PlaceOf. FakeWorkerFactory hands out workers and panels that write their counts into members
 * of the factory, so it has to outlive everything it made. The pane windows exist only after
 * InitSites has run with a view that has a window.
 */
#pragma once
// Fakes the view drives in its tests: sixteen panes that are real child windows (each
// painted in a colour of its own with its number, so layouts show in screenshots and their
// places read back from the screen), with settable session state; workers that run a real
// thread; panels that record their visibility.

#include "CWnd.h"
#include "IViewSiteControl.h"
#include "IViewWorkerFactory.h"
#include "SessionRecord.h"
#include "ViewMessages.h"

#include <windows.h>

#include <atomic>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace ViewTests
{
// The colour pane n is painted with.
inline COLORREF PaneColour(int nPane)
{
    // For panes 0 to 15 each channel stays within a byte: red runs from 40 to 220, green from 200
    // down to 50, and blue cycles through 60, 110, 160 and 210. Pane 5, for example, gets RGB(100,
    // 150, 110).
    return RGB(40 + nPane * 12, 200 - nPane * 10, 60 + (nPane % 4) * 50);
}

class FakeViewPanes : public IViewSiteControl
{
public:
    // All that is known of one pane: values a test sets before the view asks, and counters and
    // last values the view's calls leave behind. Nothing resets the counters, so a test that looks
    // at one step compares with the value before it.
    struct Pane
    {
        HWND hWnd = NULL;
        BOOL bConnected = FALSE;
        BOOL bDialling = FALSE;
        BOOL bDialLink = FALSE;
        BOOL bPlaying = FALSE;
        BOOL bHeard = FALSE;
        BOOL bSelectFrame = FALSE;
        int nMode = 0;
        CString strExtra;
        int nCloses = 0;
        int nStops = 0;
        int nZoomResets = 0;
        // Command and argument of each SendCommand call, oldest first.
        std::vector<std::pair<int, INT_PTR>> commands;
        // Base of what GetSiteState returns. Its connected, dialling, dial-up and mode values are
        // overwritten there, so set those through the pane's own fields.
        SelectedSiteState state;
        // Starts at -1, so a level never set can be told from a level set to 0.
        int nAudioLevel = -1;
        int nCaptionLevel = 0;
        int nHangUps = 0;
        // Sessions opened through the handlers: how many, the last record and open kind.
        int nOpens = 0;
        SessionRecord lastOpen;
        DWORD dwOpenKind = 0;
        BOOL bAlarm = FALSE;
        int nSnapshots = 0;
        int nPrints = 0;
        // The overlay panel's channel values (mode, on/off state, number) and channel table.
        int overlayValues[3] = {0, 0, 0};
        int channelPresent[16] = {};
    };

    // The vector gets its full size here and is never resized, so references from operator[] and
    // GetSessionRecord stay valid as long as this object. Access through at() throws
    // std::out_of_range for a bad pane number.
    FakeViewPanes() : m_panes(kPaneCount) {}
    ~FakeViewPanes() override
    {
        // A parent window destroys its children with it, so a handle kept here may no longer name
        // a window when the view went first; IsWindow sorts those out.
        for (Pane& pane : m_panes)
            if (pane.hWnd != NULL && ::IsWindow(pane.hWnd))
                ::DestroyWindow(pane.hWnd);
    }

    BOOL CreateSiteWindows(CWnd*) override
    {
        ++m_nSiteWindowCreations;
        return TRUE;
    }
    // Creates the pane windows as children of pView, which must have its window by now because a
    // WS_CHILD window needs a parent. They lack WS_VISIBLE and so stay hidden until ShowVideo. A
    // second call counts again but creates only panes that have no handle yet.
    void InitSites(CWnd* pView, AppImageSet*, int nDirectDraw) override
    {
        ++m_nInits;
        m_nDirectDraw = nDirectDraw;
        // The class has to be registered before the first CreateWindowExA call that names it. On a
        // repeated call the registration already made stays in force.
        RegisterPaneClass();
        for (int nPane = 0; nPane < kPaneCount; ++nPane)
            if (m_panes[nPane].hWnd == NULL)
                m_panes[nPane].hWnd = ::CreateWindowExA(0, kClassName, "", WS_CHILD, 0, 0, 10, 10, pView->GetSafeHwnd(),
                                                        reinterpret_cast<HMENU>(static_cast<INT_PTR>(nPane)),
                                                        ::GetModuleHandleA(NULL), NULL);
    }

    BOOL IsConnected(int nPane) const override { return m_panes.at(nPane).bConnected; }
    // Routing sound to one pane does not mute the others; HeardPanes thus shows whether the view
    // muted the previous pane itself.
    void RouteAudio(int nPane) override { m_panes.at(nPane).bHeard = TRUE; }
    void MuteAudio(int nPane) override { m_panes.at(nPane).bHeard = FALSE; }
    BOOL IsDialling(int nPane) const override { return m_panes.at(nPane).bDialling; }
    BOOL HasDialLink(int nPane) const override { return m_panes.at(nPane).bDialLink; }
    BOOL IsPlaying(int nPane) override { return m_panes.at(nPane).bPlaying; }
    int GetMode(int nPane) const override { return m_panes.at(nPane).nMode; }
    CString GetExtraText(int nPane) const override { return m_panes.at(nPane).strExtra; }
    SelectedSiteState GetSiteState(int nPane) override
    {
        // Works on a copy, so the stored state keeps what the test put there while the caller sees
        // the live session flags.
        SelectedSiteState state = m_panes.at(nPane).state;
        state.bConnected = m_panes.at(nPane).bConnected;
        state.bDialling = m_panes.at(nPane).bDialling;
        state.bDialUpLinked = m_panes.at(nPane).bDialLink;
        state.nMode = m_panes.at(nPane).nMode;
        return state;
    }
    CString GetChannelName(int, int) override { return CString(); }

    void ShowVideo(int nPane, BOOL bShow) override { ::ShowWindow(m_panes.at(nPane).hWnd, bShow ? SW_SHOW : SW_HIDE); }
    void MoveVideo(int nPane, const RECT& rect) override
    {
        ::MoveWindow(m_panes.at(nPane).hWnd, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, TRUE);
    }
    void DrawSelectFrame(int nPane, BOOL bSelected) override
    {
        // The frame is recorded, not drawn: PaneProc paints the same picture whether or not the
        // pane is selected.
        m_panes.at(nPane).bSelectFrame = bSelected;
        ::InvalidateRect(m_panes.at(nPane).hWnd, NULL, TRUE);
    }
    void ResetZoom(int nPane) override { ++m_panes.at(nPane).nZoomResets; }
    void SetCaptionLevel(int nPane, int nLevel) override { m_panes.at(nPane).nCaptionLevel = nLevel; }
    BOOL EnterFullScreen(int nPane, int nWidth, int nHeight) override
    {
        // Noted before the result is given, so refused tries are in the list too.
        m_fullScreenTries.push_back({nPane, SIZE{nWidth, nHeight}});
        return m_bFullScreenWorks;
    }
    int SendCommand(int nPane, int nCommand, INT_PTR nArgument) override
    {
        m_panes.at(nPane).commands.push_back({nCommand, nArgument});
        return 0;
    }
    void SetAudioLevel(int nPane, int nLevel) override { m_panes.at(nPane).nAudioLevel = nLevel; }
    void SetSkipNumber(int, UINT) override {}
    void HangUp(int nPane) override { ++m_panes.at(nPane).nHangUps; }
    // Only counts. Unlike StopSession it leaves the pane connected, so a test that needs the
    // session gone after a close clears the flag itself.
    void CloseSession(int nPane, BOOL) override { ++m_panes.at(nPane).nCloses; }
    // A stop ends the session.
    void StopSession(int nPane, BOOL, BOOL, BOOL) override
    {
        // Mode, playing flag and dial link keep their values; only the connected and dialling
        // flags fall.
        ++m_panes.at(nPane).nStops;
        m_panes.at(nPane).bConnected = FALSE;
        m_panes.at(nPane).bDialling = FALSE;
    }

    // ---- what the view's handlers ask besides ----------------------------------------------------
    BOOL HasBusyFlag(int) const override { return FALSE; }
    DWORD GetOpenKind(int nPane) const override { return m_panes.at(nPane).dwOpenKind; }
    void SetOpenKind(int nPane, DWORD dwKind) override { m_panes.at(nPane).dwOpenKind = dwKind; }
    DWORD GetPumpMode(int) const override { return 0; }
    BOOL IsRealTime(int) const override { return FALSE; }
    void ToggleRealTime(int) override {}
    // Shares bPlaying with IsPlaying, so the two answers cannot differ.
    BOOL HasPicture(int nPane) const override { return m_panes.at(nPane).bPlaying; }
    BOOL IsAlarmActive(int nPane) const override { return m_panes.at(nPane).bAlarm; }
    int GetAlarmCount() const override
    {
        int nCount = 0;
        for (const Pane& pane : m_panes)
            nCount += pane.bAlarm ? 1 : 0;
        return nCount;
    }
    CString GetServerAddress(int nPane) const override { return m_panes.at(nPane).lastOpen.server; }
    // Refers to the stored record itself, so the next OpenSession on this pane changes what the
    // caller holds.
    const SessionRecord& GetSessionRecord(int nPane) const override { return m_panes.at(nPane).lastOpen; }
    // An open brings the session up in the record's mode.
    BOOL OpenSession(int nPane, const SessionRecord& record, DWORD dwOpenKind) override
    {
        // Succeeds for whatever record it is given and does not touch bPlaying: an opened pane has
        // no picture until the test sets that flag.
        Pane& pane = m_panes.at(nPane);
        ++pane.nOpens;
        pane.lastOpen = record;
        pane.dwOpenKind = dwOpenKind;
        pane.bConnected = TRUE;
        pane.nMode = static_cast<int>(record.mode);
        return TRUE;
    }
    void Zoom(int, int, POINT) override {}
    void ToggleCaption(int, PaneCaption) override {}
    void BringVideoToTop(int) override {}
    void SaveSnapshot(int nPane) override { ++m_panes.at(nPane).nSnapshots; }
    void PrintPicture(int nPane) override { ++m_panes.at(nPane).nPrints; }
    void ClearFrameSkip(int) override {}
    void ClearRealTimeFlags(int) override {}
    void ResetToLive(int) override {}
    void RaiseAlarm(int, DWORD) override {}
    int GetAudioLevel(int nPane) const override { return m_panes.at(nPane).nAudioLevel; }
    int GetLength(int) const override { return 0; }
    int GetPosition(int) const override { return 0; }
    int GetSpeed(int) const override { return 0; }
    void GetOverlayValues(int nPane, int values[3]) const override
    {
        // The array parameter is really a pointer, so the caller must supply room for three
        // values; GetChannelPresence likewise needs sixteen.
        for (int i = 0; i < 3; ++i)
            values[i] = m_panes.at(nPane).overlayValues[i];
    }
    void GetChannelPresence(int nPane, int present[16]) const override
    {
        for (int i = 0; i < 16; ++i)
            present[i] = m_panes.at(nPane).channelPresent[i];
    }

    // ---- what the tests read ------------------------------------------------------------------
    Pane& operator[](int nPane) { return m_panes.at(nPane); }
    // IsWindowVisible also demands that the parents are visible, so a pane shown inside a hidden
    // view counts as not shown.
    BOOL IsShown(int nPane) const { return ::IsWindowVisible(m_panes.at(nPane).hWnd); }
    // The pane's place in its parent's client area.
    RECT PlaceOf(int nPane) const
    {
        // GetWindowRect gives screen coordinates, and MapWindowPoints then shifts the RECT as two
        // points, its corners. With the parent's client area starting at screen (100, 50), a pane
        // at screen (110, 70) comes out at (10, 20).
        RECT rect = {};
        ::GetWindowRect(m_panes.at(nPane).hWnd, &rect);
        ::MapWindowPoints(NULL, ::GetParent(m_panes.at(nPane).hWnd), reinterpret_cast<POINT*>(&rect), 2);
        return rect;
    }
    // Pane numbers in ascending order, counted from 0, while the number painted in the window
    // counts from 1.
    std::vector<int> ShownPanes() const
    {
        std::vector<int> shown;
        for (int nPane = 0; nPane < kPaneCount; ++nPane)
            if (IsShown(nPane))
                shown.push_back(nPane);
        return shown;
    }
    std::vector<int> HeardPanes() const
    {
        std::vector<int> heard;
        for (int nPane = 0; nPane < kPaneCount; ++nPane)
            if (m_panes[nPane].bHeard)
                heard.push_back(nPane);
        return heard;
    }

    int m_nSiteWindowCreations = 0;
    int m_nInits = 0;
    // Value of the last InitSites call; -1 until then.
    int m_nDirectDraw = -1;
    // Result of each EnterFullScreen call; a test sets it to TRUE to let the view succeed.
    BOOL m_bFullScreenWorks = FALSE;
    std::vector<std::pair<int, SIZE>> m_fullScreenTries;

private:
    static constexpr const char* kClassName = "OstrevaneViewTestPane";

    static void RegisterPaneClass()
    {
        WNDCLASSA wc{};
        wc.lpfnWndProc = &FakeViewPanes::PaneProc;
        wc.hInstance = ::GetModuleHandleA(NULL);
        wc.lpszClassName = kClassName;
        wc.hCursor = ::LoadCursor(NULL, IDC_ARROW);
        ::RegisterClassA(&wc);
    }

    // Static because Windows calls it without an object; all it needs to know of the pane is the
    // number stored as the window's child id.
    static LRESULT CALLBACK PaneProc(HWND hWnd, UINT nMessage, WPARAM wParam, LPARAM lParam)
    {
        if (nMessage == WM_PAINT)
        {
            PAINTSTRUCT ps;
            // BeginPaint also validates the update region. Without it Windows would go on sending
            // WM_PAINT.
            HDC hdc = ::BeginPaint(hWnd, &ps);
            RECT client;
            ::GetClientRect(hWnd, &client);
            // Reads back the number InitSites passed in the menu argument, which for a child
            // window is its id.
            const int nPane = ::GetDlgCtrlID(hWnd);
            HBRUSH hBrush = ::CreateSolidBrush(PaneColour(nPane));
            ::FillRect(hdc, &client, hBrush);
            ::DeleteObject(hBrush);
            char szText[16];
            std::snprintf(szText, sizeof(szText), "%d", nPane + 1);
            ::SetBkMode(hdc, TRANSPARENT);
            ::SetTextColor(hdc, RGB(255, 255, 255));
            ::DrawTextA(hdc, szText, -1, &client, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
            ::EndPaint(hWnd, &ps);
            return 0;
        }
        return ::DefWindowProcA(hWnd, nMessage, wParam, lParam);
    }

    std::vector<Pane> m_panes;
};

// What the view's workers did, kept beyond their deletion.
struct WorkerLog
{
    // Atomic because the worker thread increments nFarewellsAnswered while the view's and the
    // test's code use the log.
    std::atomic<int> nStarts{0};
    std::atomic<int> nStops{0};
    std::atomic<int> nQuitPosts{0};
    std::atomic<int> nDeletes{0};
    std::atomic<int> nDeletedWithThreadRunning{0};
    std::atomic<int> nSaveLogPosts{0};
    std::atomic<int> nShowPosts{0};
    std::atomic<int> nHidePosts{0};
    // The worker thread's last message to the view (sent, so it needs the view to pump)
    // was answered.
    std::atomic<int> nFarewellsAnswered{0};
};

// A worker with a real thread: on stop or WM_THREAD_QUIT its thread sends the view one
// last message (answered only while the view's thread dispatches messages) and ends.
class ThreadedFakeWorker : public IViewWorker
{
public:
    // Keeps a reference to the log, which must therefore live longer than the worker.
    ThreadedFakeWorker(WorkerLog& log, HWND hView) : m_log(log), m_hView(hView)
    {
        // Manual reset: once set the event stays set, so stopping twice does no more than stopping
        // once, and a stop that comes before Start lets the new thread go straight to its last
        // message.
        m_hQuit = ::CreateEventA(NULL, TRUE, FALSE, NULL);
    }
    ~ThreadedFakeWorker() override
    {
        ++m_log.nDeletes;
        if (m_hThread != NULL)
        {
            // A zero timeout only asks whether the thread has already ended.
            if (::WaitForSingleObject(m_hThread, 0) != WAIT_OBJECT_0)
            {
                // Counts a worker deleted too early, then ends its thread anyway, since Run still
                // uses this object. The 30 second wait outlasts the 20 second limit on the
                // thread's last message. That limit matters when the deletion happens on the
                // view's thread, which answers no messages while it waits here.
                ++m_log.nDeletedWithThreadRunning;
                ::SetEvent(m_hQuit);
                ::WaitForSingleObject(m_hThread, 30000);
            }
            ::CloseHandle(m_hThread);
        }
        ::CloseHandle(m_hQuit);
    }

    BOOL Start() override
    {
        ++m_log.nStarts;
        // One thread per worker: the handle is kept after the thread ends, so later calls only
        // count and report success.
        if (m_hThread == NULL)
            m_hThread = ::CreateThread(NULL, 0, &ThreadedFakeWorker::Run, this, 0, NULL);
        return m_hThread != NULL;
    }
    void Stop() override
    {
        // Only signals and returns. Whoever needs the thread gone waits on GetThreadHandle,
        // dispatching messages meanwhile if it is the view's thread.
        ++m_log.nStops;
        ::SetEvent(m_hQuit);
    }
    BOOL Post(UINT nMessage, WPARAM wParam, LPARAM) override
    {
        // Nothing is queued; the message is counted or acted on at once, on the caller's thread.
        // Other messages are ignored, and the result only tells whether a thread was created.
        if (nMessage == WM_THREAD_QUIT)
        {
            ++m_log.nQuitPosts;
            ::SetEvent(m_hQuit);
        }
        else if (nMessage == WM_EVT_SAVELOG)
            ++m_log.nSaveLogPosts;
        else if (nMessage == WM_EVT_SHOW)
            ++(wParam ? m_log.nShowPosts : m_log.nHidePosts);
        return m_hThread != NULL;
    }
    HANDLE GetThreadHandle() const override { return m_hThread; }

private:
    static DWORD WINAPI Run(LPVOID pParam)
    {
        auto* pThis = static_cast<ThreadedFakeWorker*>(pParam);
        ::WaitForSingleObject(pThis->m_hQuit, INFINITE);
        // WM_NULL does nothing at the receiver, so a nonzero result means just that the view's
        // thread took the message. It is sent across threads and waits for that thread to
        // dispatch; after 20 seconds, or if the window is gone, the call returns 0 and no farewell
        // is counted.
        DWORD_PTR dwResult = 0;
        if (::SendMessageTimeoutA(pThis->m_hView, WM_NULL, 0, 0, SMTO_NORMAL, 20000, &dwResult) != 0)
            ++pThis->m_log.nFarewellsAnswered;
        return 0;
    }

    WorkerLog& m_log;
    HWND m_hView;
    HANDLE m_hQuit = NULL;
    HANDLE m_hThread = NULL;
};

class FakePanel : public IViewPanel
{
public:
    // Takes the counter by reference so that the deletion can still be read when the panel is
    // gone.
    explicit FakePanel(int& rnDeletes) : m_rnDeletes(rnDeletes) {}
    ~FakePanel() override { ++m_rnDeletes; }
    void Show(BOOL bShow) override { m_bShown = bShow; }
    BOOL m_bShown = FALSE;

private:
    int& m_rnDeletes;
};

// The overlay panel: shown or not, and every state the view gave it (mode, on/off state,
// number, the channel table as it was then; null: none).
class FakeOverlayPanel : public IViewOverlayPanel
{
public:
    struct State
    {
        int nMode;
        unsigned nToggleState;
        BYTE byNumber;
        bool bPresent;
        int present[16];
    };
    explicit FakeOverlayPanel(int& rnDeletes) : m_rnDeletes(rnDeletes) {}
    ~FakeOverlayPanel() override { ++m_rnDeletes; }
    void Show(BOOL bShow) override { m_bShown = bShow; }
    void SetState(int nMode, unsigned nToggleState, BYTE byNumber, const int* pPresent) override
    {
        // The table is copied, as the caller may reuse its array. With a null pointer present
        // stays all zero, and bPresent tells that case from a table of sixteen zeros.
        State state = {nMode, nToggleState, byNumber, pPresent != nullptr, {}};
        for (int i = 0; pPresent != nullptr && i < 16; ++i)
            state.present[i] = pPresent[i];
        m_states.push_back(state);
    }
    void EnableChannelButtons() override { ++m_nChannelRefreshes; }
    BOOL m_bShown = FALSE;
    std::vector<State> m_states;
    int m_nChannelRefreshes = 0;

private:
    int& m_rnDeletes;
};

// Makes threaded workers (the joystick only when asked) and two panels, and counts.
class FakeWorkerFactory : public IViewWorkerFactory
{
public:
    IViewWorker* CreateEventThread(CWnd* pView, CEventInfoDlg&) override
    {
        // Only Make raises the counter, so a refused worker is not counted as created.
        return m_bEventThread ? Make(pView, m_nEventThreads) : nullptr;
    }
    IViewWorker* CreateEventServer(CWnd* pView, IViewWorker*) override { return Make(pView, m_nEventServers); }
    IViewWorker* CreateWatchdog(CWnd* pView, IViewWorker*) override { return Make(pView, m_nWatchdogs); }
    IViewWorker* CreateJoystickThread(CWnd* pView) override
    {
        return m_bJoystickPresent ? Make(pView, m_nJoysticks) : nullptr;
    }
    IViewPanel* CreatePanTiltPanel(CWnd*) override
    {
        if (!m_bPanels)
            return nullptr;
        ++m_nPanTiltPanels;
        // Ownership goes to the caller; the factory never deletes the panel. The pointer kept here
        // is for the tests and is valid only until the panel is deleted, which m_nPanelDeletes
        // shows.
        m_pPanTilt = new FakePanel(m_nPanelDeletes);
        return m_pPanTilt;
    }
    IViewOverlayPanel* CreateOverlayPanel(CWnd*) override
    {
        ++m_nOverlayPanels;
        m_pOverlay = new FakeOverlayPanel(m_nPanelDeletes);
        return m_pOverlay;
    }

    WorkerLog m_log;
    BOOL m_bJoystickPresent = TRUE;
    // Without them the factory makes no panels (as the program, until they come) or no event
    // thread.
    BOOL m_bPanels = TRUE;
    BOOL m_bEventThread = TRUE;
    int m_nEventThreads = 0;
    int m_nEventServers = 0;
    int m_nWatchdogs = 0;
    int m_nJoysticks = 0;
    int m_nPanTiltPanels = 0;
    int m_nOverlayPanels = 0;
    // Shared by both kinds of panel, so deleting one of each makes 2.
    int m_nPanelDeletes = 0;
    FakePanel* m_pPanTilt = nullptr;
    FakeOverlayPanel* m_pOverlay = nullptr;

private:
    // Counts under the caller's counter and ties the worker to the view's window handle as it is
    // now, so the view's window must already exist. The caller owns the worker.
    IViewWorker* Make(CWnd* pView, int& rnCount)
    {
        ++rnCount;
        return new ThreadedFakeWorker(m_log, pView->GetSafeHwnd());
    }
};
}
