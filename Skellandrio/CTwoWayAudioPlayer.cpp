/*
 * Wraps a CAudioPlay together with the COM initialisation it needs, forwards frames to it and
 * shows its faults in a message box.
 */
#include "CTwoWayAudioPlayer.h"

#include "CWnd.h"
#include "AfxGlobals.h"

CTwoWayAudioPlayer::CTwoWayAudioPlayer(HWND hOwner)
    : m_hrCom(::CoInitializeEx(NULL, COINIT_APARTMENTTHREADED)),
      m_play(hOwner != NULL ? CWnd::FromHandle(hOwner) : NULL, 0, NULL, CAudioPlay::FormTwoWay)
{
    // The owner window is read during Init only.
    m_play.SetFaultReport(this);
    // Runs after SetFaultReport so that a failure in here has somewhere to be reported.
    m_play.Init(CLSID_AudioCodecClass, 8000, 1);
}

CTwoWayAudioPlayer::~CTwoWayAudioPlayer()
{
    // Closed while COM is still initialised; CoUninitialize balances only a CoInitializeEx that
    // succeeded.
    m_play.Close();
    if (SUCCEEDED(m_hrCom))
        ::CoUninitialize();
}

void CTwoWayAudioPlayer::Start()
{
    m_play.Start();
}

void CTwoWayAudioPlayer::Hold()
{
    m_play.Hold();
}

void CTwoWayAudioPlayer::PlayFrame(const BYTE* pData, DWORD dwLength)
{
    m_play.PlayPacket(pData, dwLength, 0);
}

void CTwoWayAudioPlayer::ReportAudioFault(LPCTSTR pszText, UINT nType)
{
    AfxMessageBox(pszText, nType);
}
