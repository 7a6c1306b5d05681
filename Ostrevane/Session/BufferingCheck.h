#pragma once
// The buffering check: whether a site may show its stream now. A live stream is held back
// ("Buffering ...") until half of "BufTime" of stream is queued: the stream time between
// the first unit since the stream started (or restarted) and the newest one, taken from
// the video or the audio times by the type of the last unit. A recorder that sends
// strictly in real time is shown once that much has arrived, and so is a burst.
//
// Shown at once: playback (mode 2) and local files (mode 4), sessions over the dial-up
// link, and sessions whose connection address is the dial-up link's own address.

#include "CString.h"
#include "FrameworkBase.h"

// This computer's fixed address on the dial-up link.
extern const TCHAR PPP_LOCAL_ADDRESS[];

struct BufferingInput
{
    DWORD dwMode = 0;                 // SessionMode
    BOOL bDialUp = FALSE;             // the session dialled (it has a phone number)
    CString strConnectionAddress;     // the address the source settled on at log-on
    BOOL bShown = FALSE;              // the stream is shown already
    BOOL bHaveOptions = FALSE;        // the options block exists
    DWORD dwBufTimeSeconds = 0;       // "BufTime"
    BOOL bLastUnitAudio = FALSE;      // the last unit was audio (else video)
    DWORD dwFirstVideoTime = 0;       // ms, the first video unit since the stream (re)started
    DWORD dwNewestVideoTime = 0;
    DWORD dwFirstAudioTime = 0;
    DWORD dwNewestAudioTime = 0;
};

enum class BufferingVerdict
{
    Wait,          // keep buffering
    ShowAtOnce,    // no buffering for this kind of session
    AlreadyShown,  // shown before (or no options): nothing to do
    Buffered,      // enough stream is queued: show it, starting the clock at the head
};

BufferingVerdict CheckReceiveTimeout(const BufferingInput& input);

// The stream time queued, newest minus first, modulo 2^32.
DWORD QueuedStreamTime(const BufferingInput& input);

// TRUE for the verdicts that let the stream be shown.
inline BOOL IsShowVerdict(BufferingVerdict verdict) { return verdict != BufferingVerdict::Wait; }
