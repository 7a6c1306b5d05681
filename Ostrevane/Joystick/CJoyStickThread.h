#pragma once
// CJoyStickThread: the user-interface thread that captures the first joystick found and owns
// the window its messages go to (CJoyStickWnd), which turns them into site commands for the
// main view.
//
// The view makes the object with an exit event and its own window, calls OpenJoystick (no
// joystick: it deletes the object and runs without one) and starts the thread (Start). The
// thread creates the window and captures the joystick at a 70 ms period; a refused capture
// ends it (id -1). WM_THREAD_QUIT clears the capability word and ends the loop with exit
// code 89. Whichever way it ends, the capture is released, the window destroyed and the exit
// event set. The view waits for the thread's handle and deletes the object (never deleted
// by itself). The multimedia calls go through IJoystickApi (winmm unless given).

#include "CJoyStickWnd.h"
#include "CWinThread.h"
#include "IViewJoystick.h"
#include "IViewWorker.h"

#include <atomic>
#include <memory>

class IJoystickApi;

class CJoyStickThread : public CWinThread, public IViewWorker, public IViewJoystick
{
public:
    static constexpr int kExitCode = 89;
    static constexpr UINT kCapturePeriodMs = 70;
    static constexpr UINT kThreshold = 20;

    // hExitEvent: set when the thread ends; the object closes it when deleted (may be NULL).
    // hTarget: the view. pApi: the joystick calls (null: winmm); not owned.
    CJoyStickThread(HANDLE hExitEvent, HWND hTarget, IJoystickApi* pApi = nullptr);
    ~CJoyStickThread() override;

    // Before the thread starts: id 0 when it answers, else id 1, with the threshold 20;
    // FALSE when neither answers.
    BOOL OpenJoystick();
    // The joystick in use, -1 when none or not captured.
    int GetJoyId() const { return m_nJoyId.load(); }
    HANDLE GetExitEvent() const { return m_hExitEvent; }
    CJoyStickWnd& GetWindow() { return m_Wnd; }

    // ---- IViewWorker ----------------------------------------------------------------------------
    BOOL Start() override;
    // Asks the thread to end (WM_THREAD_QUIT).
    void Stop() override;
    BOOL Post(UINT nMessage, WPARAM wParam, LPARAM lParam) override;
    HANDLE GetThreadHandle() const override { return m_hThread; }

    // ---- IViewJoystick ----------------------------------------------------------------------------
    void SetChannelCaps(DWORD dwCaps) override { m_Wnd.SetChannelCaps(dwCaps); }
    void SetButtonFunctions(const int functions[4]) override { m_Wnd.SetButtonFunctions(functions); }

    // ---- the thread ---------------------------------------------------------------------------------
    BOOL InitInstance() override;
    int ExitInstance() override;

protected:
    afx_msg void OnQuit(WPARAM wParam, LPARAM lParam);

private:
    std::unique_ptr<IJoystickApi> m_pOwnApi;
    IJoystickApi* m_pApi;
    std::atomic<int> m_nJoyId{-1};
    BOOL m_bCaptured = FALSE;
    CJoyStickWnd m_Wnd;
    HANDLE m_hExitEvent;

    DECLARE_MESSAGE_MAP()
};
