#pragma once
// The messages the two-way audio program's workers post to the main dialog, and the tray
// icon's callback. Workers write no field of the dialog: what it needs travels in wParam.

#include "FrameworkBase.h"

// The receiver is connected (start recording). wParam: the receiver's generation number.
const UINT WM_AUDIO_RECEIVER_CONNECTED = 8090;
// The listener accepted a peer. wParam: the peer's IPv4 address in host order
// (127.0.0.5 is 0x7F000005); the dialog decides whether to connect a receiver back.
const UINT WM_AUDIO_PEER_ACCEPTED = 8091;
// The receiver's connection ended. wParam: the receiver's generation number, so a late
// message of a receiver that has been replaced is recognised.
const UINT WM_AUDIO_RECEIVER_CLOSED = 8092;
// The tray icon's callback.
const UINT WM_AUDIO_TRAY_NOTIFY = 8093;
