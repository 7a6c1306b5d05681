#pragma once
// ISiteCommandHost: what the site's commands need of the rest of the site (its pane, audio
// player and recorder record). The site implements it; tests give a recording fake.

#include "SiteFlags.h"

class ISiteCommandHost
{
public:
    virtual ~ISiteCommandHost() = default;

    // The pane's status text (and the other panes' as fanOut says).
    virtual void ShowStatus(LPCTSTR pszText, FanOut fanOut) = 0;
    // The pane's notice text ("Watch Mode", ...); an empty text clears it.
    virtual void ShowNotice(LPCTSTR pszText, FanOut fanOut) = 0;
    // Pauses or runs the pane's decoding.
    virtual void PausePane(BOOL bPause) = 0;
    virtual void StepPane() = 0;
    virtual void ClearDecoderBuffer() = 0;
    virtual void RaiseDecodePriority() = 0;
    // The audio player: hold (when it has a decoder), flush.
    virtual void HoldAudio() = 0;
    virtual void FlushAudio() = 0;
    // The stream front end's pacing state starts again.
    virtual void ResetPacing() = 0;
    // The recorder's word on a channel (0-based): WATCH_STATE_NORMAL, _WATCH or _PROTECTED.
    virtual DWORD ChannelRestriction(BYTE byChannel) = 0;
    // The channel is present and recordable.
    virtual BOOL IsChannelUsable(BYTE byChannel) = 0;
};
