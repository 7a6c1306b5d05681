/*
 * Each double stores what it is handed in public members that a test sets beforehand or reads
 * afterwards, and flags such as bRefuseDecode, bFail and bAnswerPassword pick the refusing branch.
 * The pane's texts and the shown boxes are guarded by a mutex, and their accessors return copies,
 * so a test can read them while other threads still write. Control comes back to the test in two
 * ways: onAsk runs in the middle of a question, and hSignal is set when a chosen message reaches
 * the parent window. Sources handed out by the factory are only pointed to, so those pointers are
 * good only as long as the site keeps the source.
 */
#pragma once
// Fakes around a whole client site: a pane that records what the site sets on it, a
// source factory that hands out recording sources, scripted operator prompts, and a parent
// window that records what the site posts to the view.

#include "AfxGlobals.h"
#include "CWnd.h"
#include "ISiteOperatorPrompts.h"
#include "IStreamSourceFactory.h"
#include "IVideoPane.h"
#include "SessionFakes.h"

#include <cstdio>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace SessionTest {

// A pane without a window: it keeps its texts (under a lock: stream threads set them too)
// and counts what the site asked of its decoding.
class FakeVideoPane : public IVideoPane
{
public:
    // The call is recorded before bRefuseDecode is looked at, so a refused start still counts in
    // nStarts and still updates the last feed and hook. Only an accepted start moves nDecodeState
    // to 1.
    BOOL StartDecode(BOOL, BOOL bBFrames, const GUID&, const BYTE* pStart, IPaneFeed* pFeed, IPictureHook* pHook) override
    {
        std::lock_guard<std::mutex> lock(mutex);
        ++nStarts;
        bLastBFrames = bBFrames;
        // Copies a fixed 128 bytes, so pStart must be non-null and point to at least that many.
        // The copy stays readable after the caller's buffer is gone.
        startBytes.assign(pStart, pStart + 128);
        pLastFeed = pFeed;
        pLastHook = pHook;
        if (bRefuseDecode)
            return FALSE;
        nDecodeState = 1;
        return TRUE;
    }
    // Counts each call, also when nothing is decoding, so a test can tell a repeated stop from a
    // single one.
    BOOL StopDecode(BOOL) override
    {
        std::lock_guard<std::mutex> lock(mutex);
        ++nStops;
        nDecodeState = 0;
        return TRUE;
    }
    void WaitDecodeEnd(BOOL) override {}
    void ClearDecoderBuffer() override {}
    // The states are 0 stopped, 1 decoding and 2 paused. With bPauseOnly a pane in state 1 goes to
    // 2 and one in state 2 stays there; without it 1 and 2 swap. A stopped pane stays at 0 either
    // way.
    void PauseResume(BOOL bPauseOnly) override
    {
        std::lock_guard<std::mutex> lock(mutex);
        if (bPauseOnly)
            nDecodeState = nDecodeState == 1 ? 2 : nDecodeState;
        else
            nDecodeState = nDecodeState == 1 ? 2 : nDecodeState == 2 ? 1 : nDecodeState;
    }
    void StepFrame() override {}
    BOOL IsPaused() override { return nDecodeState == 2; }
    int GetDecodeState() override { return nDecodeState; }
    void ResetPicture() override {}
    // Keeps the whole sequence and not just the last value, so the order of priority changes can
    // be checked.
    void SetDecodePriority(int nPriority) override { priorities.push_back(nPriority); }
    void SetPacingSources(const VideoPacingSources& sources) override { pacing = sources; }
    // Stores the address and not the value, so the LONG behind it must outlive each read through
    // pWatchState.
    void SetWatchState(const volatile LONG* pWatch) override { pWatchState = pWatch; }
    void SetSessionMode(int nMode) override { nSessionMode = nMode; }
    void SetShowLatePictures(BOOL) override {}
    void SetAlarmState(BOOL bAlarm, BOOL, LPCTSTR) override { bAlarmOn = bAlarm; }
    BOOL IsAlarmOn() override { return bAlarmOn; }
    void SetStatCounters(LONG*, LONG*) override {}
    void SetServerCaption(LPCTSTR psz) override { Keep(strServer, psz); }
    void SetChannelCaption(LPCTSTR psz) override { Keep(strChannel, psz); }
    void SetTimeText(LPCTSTR psz, DWORD) override { Keep(strTime, psz); }
    // The current text and the history change under one lock, so the last history item matches
    // strStatus. A null text is recorded as an empty one, and setting the same text twice adds two
    // items.
    void SetStatusText(LPCTSTR psz, BOOL) override
    {
        std::lock_guard<std::mutex> lock(mutex);
        strStatus = psz ? psz : "";
        statusHistory.push_back(strStatus);
    }
    // The returned CString is built before the lock guard is destroyed, so another thread cannot
    // change strStatus halfway through the copy.
    CString GetStatusText() override
    {
        std::lock_guard<std::mutex> lock(mutex);
        return strStatus.c_str();
    }
    void SetNoticeText(LPCTSTR psz, BOOL) override { Keep(strNotice, psz); }
    void ShowServerCaption(BOOL, BOOL, BOOL) override {}
    void ShowChannelCaption(BOOL, BOOL, BOOL) override {}
    void ShowStatusCaption(BOOL, BOOL, BOOL) override {}
    void ShowTimeCaption(BOOL, BOOL, BOOL) override {}
    void SetCaptionLevel(int) override {}
    int GetFrameNumber() override { return 0; }
    void MoveVideo(int, int, int, int, BOOL) override {}
    BOOL ShowVideo(BOOL) override { return TRUE; }
    void DrawSelectFrame(BOOL bSelected) override { bSelectedFrame = bSelected; }
    void Zoom(BOOL, int, int) override {}
    void ResetZoom() override {}
    BOOL IsZoomed() override { return bZoomed; }
    BOOL EnterFullScreen(int, int) override { return TRUE; }
    void InvalidatePane() override {}
    // Writes no file. The path is recorded first, even for a save that fails, and the save
    // succeeds only while the pane is paused (state 2).
    BOOL SaveSnapshot(LPCTSTR lpszPath) override
    {
        savedPaths.push_back(lpszPath ? lpszPath : "");
        return nDecodeState == 2;
    }
    void PrintFrame(const SYSTEMTIME*, BYTE, CString) override {}
    void PrintFrameHQ(const SYSTEMTIME*, BYTE, CString) override {}
    void PresentFrame(YuvPlanes*, PICTUREINFO*, CString, DWORD) override { ++nPresented; }

    std::string Status()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return strStatus;
    }
    std::vector<std::string> StatusHistory()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return statusHistory;
    }
    // Searches the copy that StatusHistory returns and takes no lock itself: std::mutex is not
    // recursive, so holding it here would deadlock. The whole text must match, not a part of it.
    bool SawStatus(const std::string& text)
    {
        for (const std::string& item : StatusHistory())
            if (item == text)
                return true;
        return false;
    }
    std::string Notice()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return strNotice;
    }

    std::mutex mutex;
    std::string strStatus, strServer, strChannel, strTime, strNotice;
    std::vector<std::string> statusHistory;
    int nStarts = 0;
    std::vector<int> priorities;
    int nStops = 0;
    // Written under the lock by start, stop and pause, but read without it by IsPaused,
    // GetDecodeState and SaveSnapshot. A test may also set it directly to put the pane in a state.
    volatile int nDecodeState = 0;
    BOOL bRefuseDecode = FALSE;
    BOOL bLastBFrames = FALSE;
    std::vector<BYTE> startBytes;
    IPaneFeed* pLastFeed = nullptr;
    IPictureHook* pLastHook = nullptr;
    VideoPacingSources pacing = {};
    const volatile LONG* pWatchState = nullptr;
    int nSessionMode = 0;
    BOOL bAlarmOn = FALSE;
    BOOL bSelectedFrame = FALSE;
    int nPresented = 0;
    BOOL bZoomed = FALSE;
    std::vector<std::string> savedPaths;

private:
    // Takes the lock itself, so a caller must not already hold it. Null is stored as an empty
    // string.
    void Keep(std::string& target, LPCTSTR psz)
    {
        std::lock_guard<std::mutex> lock(mutex);
        target = psz ? psz : "";
    }
};

// Hands out FakeStreamSource objects and keeps a pointer to the last one (the site owns
// and deletes them; the factory only watches).
class FakeSourceFactory : public IStreamSourceFactory
{
public:
    // The kind and the count are recorded before bFail is checked, so a failed attempt is visible
    // too. On failure pLast still points to the source made before it, if there was one.
    CStreamSource* CreateSource(StreamSourceKind kind) override
    {
        lastKind = kind;
        ++nCreated;
        if (bFail)
            return nullptr;
        pLast = new FakeStreamSource();
        pLast->strLastError = "Recorder said no";
        return pLast;
    }

    // Not cleared when the site deletes the source, so follow it only while the site still holds
    // that source.
    FakeStreamSource* pLast = nullptr;
    StreamSourceKind lastKind = StreamSourceKind::Network;
    int nCreated = 0;
    BOOL bFail = FALSE;
};

// Answers each question with what the test put in; onAsk runs inside a question (while it
// would be open), for tests that close the session meanwhile.
class ScriptedPrompts : public ISiteOperatorPrompts
{
public:
    // Returns FALSE when the test scripted a refusal or when EndPrompts was called while onAsk
    // ran. In both cases the answer is left untouched.
    BOOL AskStreamPassword(CWnd*, const PasswordPromptRequest& request, PasswordPromptAnswer& answer) override
    {
        ++nPasswordAsks;
        lastPasswordRequest = request;
        // Must come before onAsk: an EndPrompts from an earlier moment is forgotten here, while
        // one raised inside onAsk survives and ends this question.
        bEnded = FALSE;
        if (onAsk)
            onAsk();
        if (bEnded || !bAnswerPassword)
            return FALSE;
        answer.strPassword = strPassword.c_str();
        answer.bRemember = bRemember;
        return TRUE;
    }
    // Names and sizes are added to what earlier questions left, so after two questions choiceNames
    // holds both lists one after the other. A null array is skipped.
    BOOL ChooseRemoteCopyFiles(CWnd*, const FileChoiceRequest& request, FileChoiceAnswer& answer) override
    {
        ++nChoices;
        lastChoiceDescription = LPCTSTR(request.strDescription);
        if (request.pNames)
            for (INT_PTR i = 0; i < request.pNames->GetSize(); ++i)
                choiceNames.push_back(LPCTSTR(request.pNames->GetAt(i)));
        if (request.pSizes)
            for (INT_PTR i = 0; i < request.pSizes->GetSize(); ++i)
                choiceSizes.push_back(LPCTSTR(request.pSizes->GetAt(i)));
        bEnded = FALSE;
        if (onAsk)
            onAsk();
        if (bEnded || !bChooseFiles)
            return FALSE;
        answer.strFolder = strFolder.c_str();
        // The scripted numbers go into the answer as they are, with no check against the count of
        // names offered.
        for (WORD w : selection)
            answer.selection.Add(w);
        return TRUE;
    }
    BOOL ConfirmZoomedSnapshot(CWnd*) override
    {
        ++nZoomQuestions;
        return bSaveZoomed;
    }
    // Unlike the password and file questions, this one does not look at bEnded. An empty
    // strSnapshotPath stands for a cancelled dialog, and since it is read after onAsk, the
    // callback can still change the outcome.
    BOOL ChooseSnapshotPath(CWnd*, const SnapshotSaveRequest& request, CString& strPath) override
    {
        ++nSnapshotAsks;
        lastSnapshotName = LPCTSTR(request.strProposedName);
        lastSnapshotFilter = LPCTSTR(request.strFilter);
        if (onAsk)
            onAsk();
        strPath = strSnapshotPath.c_str();
        return !strSnapshotPath.empty();
    }
    void EndPrompts(CWnd*) override
    {
        bEnded = TRUE;
        ++nEnds;
    }
    // Recorded with the thread that raised it, then handed to the framework's box (which the
    // tests' message-box sink answers).
    void ShowMessage(CWnd*, LPCTSTR pszText, UINT nType) override
    {
        {
            // The inner block releases the lock before the box is raised, so Boxes() does not have
            // to wait for the box to be answered.
            std::lock_guard<std::mutex> lock(boxMutex);
            boxes.push_back(ShownBox{pszText ? pszText : "", nType, ::GetCurrentThreadId()});
        }
        AfxMessageBox(pszText, nType);
    }
    struct ShownBox
    {
        std::string text;
        UINT nType;
        // Lets a test check which thread raised the box, for instance the one that owns the
        // window.
        DWORD dwThread;
    };
    std::vector<ShownBox> Boxes()
    {
        std::lock_guard<std::mutex> lock(boxMutex);
        return boxes;
    }

    BOOL bAnswerPassword = TRUE;
    std::string strPassword;
    BOOL bRemember = FALSE;
    BOOL bChooseFiles = TRUE;
    std::string strFolder;
    std::vector<WORD> selection;
    std::string strSnapshotPath;
    BOOL bSaveZoomed = TRUE;
    int nZoomQuestions = 0;
    int nSnapshotAsks = 0;
    std::string lastSnapshotName;
    std::string lastSnapshotFilter;
    std::function<void()> onAsk;
    int nPasswordAsks = 0;
    int nChoices = 0;
    int nEnds = 0;
    BOOL bEnded = FALSE;
    std::mutex boxMutex;
    std::vector<ShownBox> boxes;
    PasswordPromptRequest lastPasswordRequest;
    std::string lastChoiceDescription;
    std::vector<std::string> choiceNames;
    std::vector<std::string> choiceSizes;
};

// A hidden window that stands for the view and records every message posted to it.
class RecordingParent : public CWnd
{
public:
    struct Posted
    {
        UINT nMessage;
        WPARAM wParam;
        LPARAM lParam;
    };

    BOOL CreateHidden()
    {
        // WS_POPUP without WS_VISIBLE keeps the window off the screen, yet it has a real handle
        // that messages can be posted to.
        const BOOL bCreated = CreateEx(0, AfxRegisterWndClass(0), "Site parent", WS_POPUP, 0, 0, 320, 240, NULL, NULL);
        if (!bCreated)
            std::printf("parent window: error %lu\n", ::GetLastError());
        return bCreated;
    }

    // Filled by WindowProc without a lock, so it belongs to the window's thread. A posted message
    // appears here only once that thread pumps its queue.
    std::vector<Posted> posted;
    // An auto-reset event that starts unset: one successful wait consumes it, and two signals
    // before a wait count as one.
    HANDLE hSignal = ::CreateEventA(nullptr, FALSE, FALSE, nullptr);
    // The default 0 lies below WM_USER, where WindowProc does not compare it, so nothing is
    // signalled until a test sets this.
    UINT nSignalOn = 0;  // posted message that sets hSignal

    // The window goes first and the event after it, so a message handled during destruction cannot
    // set a closed handle.
    ~RecordingParent() override
    {
        if (m_hWnd)
            DestroyWindow();
        ::CloseHandle(hSignal);
    }

    // Compares the message and wParam only; lParam is left out and has to be checked through
    // posted.
    bool Received(UINT nMessage, WPARAM wParam) const
    {
        for (const Posted& p : posted)
            if (p.nMessage == nMessage && p.wParam == wParam)
                return true;
        return false;
    }
    int Count(UINT nMessage) const
    {
        int n = 0;
        for (const Posted& p : posted)
            n += p.nMessage == nMessage;
        return n;
    }

protected:
    // Everything from WM_USER up, sent or posted, is recorded and answered with 0 without reaching
    // CWnd. An lParam that carries a pointer is kept as a bare number and is not freed here.
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message >= WM_USER)
        {
            posted.push_back(Posted{message, wParam, lParam});
            // Signals after the message is stored, so a thread woken by hSignal finds it already
            // recorded.
            if (message == nSignalOn)
                ::SetEvent(hSignal);
            return 0;
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

}  // namespace SessionTest
