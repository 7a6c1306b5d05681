#pragma once
// The receiver's player in the program: the two-way form of CAudioPlay, initialised for
// the audio codec at 8000 Hz mono (a failure is reported by the player in a message box;
// the receiver goes on and the frames are dropped).

#include "CAudioPlay.h"
#include "IAudioFramePlayer.h"

class CTwoWayAudioPlayer : public IAudioFramePlayer
{
public:
    explicit CTwoWayAudioPlayer(HWND hOwner);
    ~CTwoWayAudioPlayer() override;

    void Start() override;
    void Hold() override;
    void PlayFrame(const BYTE* pData, DWORD dwLength) override;

    CAudioPlay& Player() { return m_play; }

private:
    HRESULT m_hrCom;
    CAudioPlay m_play;
};
