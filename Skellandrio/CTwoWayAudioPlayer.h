#pragma once
// The receiver's player in the program: the two-way form of CAudioPlay, initialised for
// the audio codec at 8000 Hz mono. It is made on the main thread (the receiver's Start), so
// a codec that cannot be created or started is reported right there in a message box; the
// receiver goes on and the frames are dropped.

#include "CAudioPlay.h"
#include "IAudioFaultReport.h"
#include "IAudioFramePlayer.h"

class CTwoWayAudioPlayer : public IAudioFramePlayer, private IAudioFaultReport
{
public:
    explicit CTwoWayAudioPlayer(HWND hOwner);
    ~CTwoWayAudioPlayer() override;

    void Start() override;
    void Hold() override;
    void PlayFrame(const BYTE* pData, DWORD dwLength) override;

    CAudioPlay& Player() { return m_play; }

private:
    void ReportAudioFault(LPCTSTR pszText, UINT nType) override;

    HRESULT m_hrCom;
    CAudioPlay m_play;
};
