/*
 * Holds the command line's settings as globals and tests the host flag case-sensitively.
 */
#include "SkellandrioGlobals.h"

#include "AudioWire.h"

#include <cstring>

CString g_strPeerAddress;
CString g_strHostFlag;
int g_nAudioPort = AUDIO_DEFAULT_PORT;

bool IsHostMode()
{
    return std::strcmp(static_cast<LPCTSTR>(g_strHostFlag), "h") == 0;
}
