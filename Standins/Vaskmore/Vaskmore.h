#pragma once
// The video-switch driver library's three exports, as the main view calls them. Plain C
// exports (the default calling convention), looked up by name with GetProcAddress.
//
// The stand-in's behaviour (no switch hardware here): every call is appended as one line
// to the file the environment variable VASKMORE_LOG names (nothing is written without it):
//     OpenPort <the 64 bytes of the settings block in hex> -> <result>
//     VideoSwitch <a> <b> <c>
//     ClosePort
// OpenPort refuses (returns 0) when VASKMORE_REFUSE_OPEN is set to "1".

#ifdef __cplusplus
extern "C" {
#endif

// The settings block the caller hands to OpenPort: 64 bytes, the caller's own layout.
#define VASKMORE_PORT_SETTINGS_SIZE 64

typedef int (*PFN_VASKMORE_OPEN_PORT)(void* pPortSettings);
typedef int (*PFN_VASKMORE_VIDEO_SWITCH)(int nA, int nB, int nC);
typedef int (*PFN_VASKMORE_CLOSE_PORT)(void);

#ifdef __cplusplus
}
#endif
