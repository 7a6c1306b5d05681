#pragma once
// What the command line said, for the whole program: copied in by the application once the
// command line is parsed, read by the main dialog.

#include "CString.h"

// The peer's address from /a (lower case), empty without /a.
extern CString g_strPeerAddress;
// "h" after /h, else empty.
extern CString g_strHostFlag;
// The TCP port from /p (AUDIO_DEFAULT_PORT without /p).
extern int g_nAudioPort;

// Host mode: g_strHostFlag is exactly "h".
bool IsHostMode();
