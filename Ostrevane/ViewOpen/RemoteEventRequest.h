#pragma once
// RemoteEventRequest: a sensor event as the event server hands it to the view, copied so
// that it can cross from the server's connection thread to the view's thread.

#include "CString.h"

struct RemoteEventRequest
{
    enum { CHANNELS = 16 };

    BOOL bConnect = FALSE;              // the recorder asks for its cameras to be shown
    CString strAddress;                 // the recorder's address
    BYTE channelFlags[CHANNELS] = {};   // non-zero: camera index + 1 is in the event
    DWORD dwEventValue = 0;             // handed to the pane's alarm indication
};
