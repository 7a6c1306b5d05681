#pragma once
// CSiteCommandPort: what a site's commands (CSiteCommands) reach of the rest of the site
// (ISiteCommandHost): the texts and decoding of its pane, its sound, the pacing words, and the
// recorder's channel restrictions the stream intake keeps.

#include "ISiteCommandHost.h"

class CSiteAudio;
class CSiteDisplay;
class CSitePlayClock;
class CStreamIntake;

class CSiteCommandPort : public ISiteCommandHost
{
public:
    CSiteCommandPort(CSiteDisplay& display, CSiteAudio& audio, CSitePlayClock& clock, CStreamIntake& intake);

    CSiteCommandPort(const CSiteCommandPort&) = delete;
    CSiteCommandPort& operator=(const CSiteCommandPort&) = delete;

    void ShowStatus(LPCTSTR pszText, FanOut fanOut) override;
    void ShowNotice(LPCTSTR pszText, FanOut fanOut) override;
    void PausePane(BOOL bPause) override;
    void StepPane() override;
    void ClearDecoderBuffer() override;
    void RaiseDecodePriority() override;
    void HoldAudio() override;
    void FlushAudio() override;
    void ResetPacing() override;
    DWORD ChannelRestriction(BYTE byChannel) override;
    BOOL IsChannelUsable(BYTE byChannel) override;

private:
    CSiteDisplay& m_display;
    CSiteAudio& m_audio;
    CSitePlayClock& m_clock;
    CStreamIntake& m_intake;
};
