/*
 * Decides from a snapshot of a site's state whether its stream may be shown, testing the kind of
 * session first, then the shown flag and last the queued time.
 */
#include "BufferingCheck.h"

#include "SessionRecord.h"

const TCHAR PPP_LOCAL_ADDRESS[] = "192.168.250.2";

DWORD QueuedStreamTime(const BufferingInput& input)
{
    if (input.bLastUnitAudio)
        return input.dwNewestAudioTime - input.dwFirstAudioTime;
    return input.dwNewestVideoTime - input.dwFirstVideoTime;
}

BufferingVerdict CheckReceiveTimeout(const BufferingInput& input)
{
    // Whole addresses only: "192.168.250.20" is a recorder on the LAN.
    if (input.dwMode == SESSION_PLAYBACK || input.dwMode == SESSION_LOCAL_FILE || input.bDialUp ||
        input.strConnectionAddress == PPP_LOCAL_ADDRESS)
        return BufferingVerdict::ShowAtOnce;
    if (input.bShown || !input.bHaveOptions)
        return BufferingVerdict::AlreadyShown;
    // Half of the seconds in milliseconds, widened so that a large setting cannot wrap: 3 seconds
    // give 1500, and exactly 1500 queued still waits.
    const unsigned long long nHalfBufTime = static_cast<unsigned long long>(input.dwBufTimeSeconds) * 500u;
    if (QueuedStreamTime(input) > nHalfBufTime)
        return BufferingVerdict::Buffered;
    return BufferingVerdict::Wait;
}
