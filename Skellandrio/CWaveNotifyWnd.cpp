/*
 * Each wave-in message reaches its handler through the message map, on the thread that owns the
 * window, and the handler passes both parameters on to the device's virtual method or answers 0
 * while m_pDevice is null.
 */
#include "CWaveNotifyWnd.h"

#include "CWaveInDevice.h"

BEGIN_MESSAGE_MAP(CWaveNotifyWnd, CWnd)
    ON_MESSAGE(MM_WIM_OPEN, &CWaveNotifyWnd::OnWimOpen)
    ON_MESSAGE(MM_WIM_DATA, &CWaveNotifyWnd::OnWimData)
    ON_MESSAGE(MM_WIM_CLOSE, &CWaveNotifyWnd::OnWimClose)
END_MESSAGE_MAP()

CWaveNotifyWnd::CWaveNotifyWnd(CWaveInDevice* pDevice) : m_pDevice(pDevice)
{
}

BOOL CWaveNotifyWnd::CreateNotifyWindow()
{
    // Style 0 lacks WS_VISIBLE, so the window stays hidden.
    return CreateEx(0, AfxRegisterWndClass(0), "WaveDevice Notification Window", 0, 0, 0, 0, 0, NULL, NULL);
}

LRESULT CWaveNotifyWnd::OnWimOpen(WPARAM wParam, LPARAM lParam)
{
    return m_pDevice != nullptr ? m_pDevice->OnOpen(wParam, lParam) : 0;
}

LRESULT CWaveNotifyWnd::OnWimData(WPARAM wParam, LPARAM lParam)
{
    return m_pDevice != nullptr ? m_pDevice->OnData(wParam, lParam) : 0;
}

LRESULT CWaveNotifyWnd::OnWimClose(WPARAM wParam, LPARAM lParam)
{
    return m_pDevice != nullptr ? m_pDevice->OnClose(wParam, lParam) : 0;
}
