#pragma once
// CSkellandrioDlg: the two-way audio window, a captionless skinned topmost popup of 168 x 122
// titled "Two-way Audio". It owns the listener, the receiver and the capture, turns the
// connection on and off (Connect button and lamp), sets the wave-out volume of device 0,
// hides to the tray in host mode and keeps the last peer address in the registry
// (HKCU "Software\Brellvik\Skellandrio").
//
// Everything here runs on the dialog's thread. The workers only post: 8091 carries the
// accepted peer's address, 8090 and 8092 the receiver's generation number; the dialog alone
// writes its state. A worker is ended by nulling the dialog's pointer first, then stopping
// it and waiting (bounded, dispatching messages) for its threads, and only then deleting
// it, so a message handled inside that wait finds no worker to end a second time.

#include "CAudioOptionDlg.h"
#include "CDialog.h"
#include "CHoverButton.h"
#include "CRect.h"
#include "CSkinBitmapButton.h"
#include "CSkinSliderCtrl.h"
#include "CString.h"
#include "CWaveOutVolume.h"
#include "TwoWayShellApi.h"

class CAudioCapture;
class CAudioListener;
class CAudioReceiver;

class CSkellandrioDlg : public CDialog
{
public:
    enum
    {
        IDD = 102
    };
    // The window's fixed size.
    static constexpr int kWidth = 168;
    static constexpr int kHeight = 122;
    static constexpr UINT_PTR TIMER_HIDE_TO_TRAY = 1010;
    static constexpr UINT_PTR TIMER_TOPMOST = 1020;
    static constexpr UINT kTrayIconId = 130;
    // The registry key and values.
    static const char* const kRegistryKey;
    static const char* const kValuePeerAddress;
    static const char* const kValueDeviceId;
    static const char* const kValueSamplingRate;
    // What the registry gives when it holds nothing.
    static constexpr DWORD kDefaultDeviceId = 0;
    static constexpr DWORD kDefaultSamplingRate = 8000;

    explicit CSkellandrioDlg(CWnd* pParent = NULL, const TwoWayShellApi& api = TwoWayShellApi::System());
    ~CSkellandrioDlg() override;

    BOOL OnInitDialog() override;
    // Ends the workers, saves the settings and removes the tray icon (once), then destroys
    // the window.
    BOOL DestroyWindow() override;

    // -1 when device 0 has no volume control, else its left volume / 4095.
    int GetVolume();
    void ShowInTray(BOOL bInTray);

    // State, for the owner and for tests.
    const CString& GetPeerAddress() const { return m_strPeerAddress; }
    BOOL IsConnected() const { return m_bConnected; }
    BOOL IsPeerAccepted() const { return m_bPeerAccepted; }
    BOOL IsInTray() const { return m_bInTray; }
    BOOL HasReceiver() const { return m_pReceiver != NULL; }
    UINT GetReceiverGeneration() const;
    int GetLampState() const { return m_lamp.GetState(); }
    CAudioListener* GetListener() const { return m_pListener; }
    CRect GetDragArea() const { return m_rcDragArea; }

protected:
    void OnOK() override;

    afx_msg void OnSysCommand(UINT nID, LPARAM lParam);
    afx_msg void OnPaint();
    afx_msg HCURSOR OnQueryDragIcon();
    afx_msg void OnOption();
    afx_msg void OnConnect();
    afx_msg void OnAbout();
    afx_msg void OnCloseButton();
    afx_msg void OnLamp();
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg void OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
    afx_msg void OnRButtonUp(UINT nFlags, CPoint point);
    afx_msg LRESULT OnReceiverConnected(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnPeerAccepted(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnReceiverClosed(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnTrayNotify(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

private:
    void LayoutControls();
    void LoadSettings();
    void SaveSettings();
    void PaintSkin(HDC hDC);
    void SetVolume(int nPos);
    // A receiver for m_strPeerAddress with the next generation number, started.
    void StartReceiver();
    // Nulls the pointer, stops the receiver, waits for its thread and deletes it.
    void DeleteReceiver();
    // Ends both links: capture stopped, listener's peers dropped, receiver gone, lamp off.
    void Disconnect();
    void SetLamp(int nOn) { m_lamp.SetState(nOn); }
    void EnableButtons(BOOL bConnect, BOOL bOption);
    void MakeTopmost();
    void TearDown();

    CAudioCapture* m_pCapture = NULL;
    CAudioListener* m_pListener = NULL;
    CAudioReceiver* m_pReceiver = NULL;
    CString m_strPeerAddress;
    DWORD m_dwAudioDeviceID = kDefaultDeviceId;
    DWORD m_dwSamplingRate = kDefaultSamplingRate;
    int m_bPeerAccepted = 0;
    int m_bConnected = 0;
    CAudioOptionDlg m_dlgOption;
    int m_bInTray = 0;
    HBITMAP m_hSkin = NULL;
    int m_bClosing = 0;
    int m_bDragging = 0;
    CRect m_rcDragArea;
    CPoint m_ptDragStart;
    CHoverButton m_btnOption;
    CHoverButton m_btnConnect;
    CHoverButton m_btnClose;
    CHoverButton m_btnHelp;
    CSkinBitmapButton m_lamp;
    CSkinSliderCtrl m_sldVolume;
    HICON m_hIcon = NULL;

    const TwoWayShellApi& m_api;
    CWaveOutVolume m_volume;
    UINT m_nGeneration = 0;
    // Set while a worker is being ended: peers accepted meanwhile are not connected back.
    int m_nEnding = 0;
    BOOL m_bStarted = FALSE; // OnInitDialog ran: there is something to end and to save
    BOOL m_bTornDown = FALSE;
};
