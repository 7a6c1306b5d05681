#pragma once
// CWaveNotifyWnd: the hidden window a wave-in device gives the sound driver for its
// notifications (CALLBACK_WINDOW), so that all capture work runs on the thread that made
// the device. It forwards MM_WIM_OPEN, MM_WIM_DATA and MM_WIM_CLOSE to its device.

#include "CWnd.h"

class CWaveInDevice;

class CWaveNotifyWnd : public CWnd
{
public:
    explicit CWaveNotifyWnd(CWaveInDevice* pDevice);

    // Creates the window: class from AfxRegisterWndClass(0), title "WaveDevice
    // Notification Window", no style, no size, no parent.
    BOOL CreateNotifyWindow();

    CWaveInDevice* m_pDevice;

protected:
    afx_msg LRESULT OnWimOpen(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnWimData(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnWimClose(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()
};
