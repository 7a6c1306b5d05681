#pragma once
// CStreamSource: what a session holds of its stream source, the network source (CYRBSource)
// or the recorded-file source. The session calls it only through this interface.
//
// Owner messages of a network source (posted to the owner window):
//   WM_CONNECT_RESULT    wParam link code, lParam result bits
//   WM_CONNECTION_CLOSED wParam link code, lParam result bits
//   WM_COMMAND_ERROR     wParam 1, lParam 1 (a tolerated command was refused)

#include "FrameworkBase.h"
#include "CString.h"
#include "IStreamConsumer.h"

const UINT WM_CONNECT_RESULT = WM_USER + 1;
const UINT WM_CONNECTION_CLOSED = WM_USER + 2;
const UINT WM_COMMAND_ERROR = WM_USER + 3;

// Link codes (wParam); LINK_ALT_PORTS is added when the second port pair is in use.
const DWORD LINK_LOGON = 0x10000000;
const DWORD LINK_DATA = 0x20000000;
const DWORD LINK_CONTROL = 0x30000000;
const DWORD LINK_ALT_PORTS = 1;

// Result bits (lParam).
const DWORD LINK_RESULT_OK = 0;
const DWORD LINK_RESULT_FAILED = 1;
const DWORD LINK_RESULT_HAS_TEXT = 4;
const DWORD LINK_RESULT_TIMEOUT = 8;
const DWORD LINK_RESULT_UNKNOWN = 16;
const DWORD LINK_RESULT_ERROR = LINK_RESULT_FAILED | LINK_RESULT_HAS_TEXT;                          // 5
const DWORD LINK_RESULT_UNKNOWN_STATUS = LINK_RESULT_ERROR | LINK_RESULT_UNKNOWN;                   // 21

// Ports of the links.
const UINT LOGON_PORT = 7000;
const UINT CONTROL_PORT = 8000;
const UINT DATA_PORT = 8001;
const UINT ALT_CONTROL_PORT = 9000;
const UINT ALT_DATA_PORT = 9001;

// Kinds of delivered packets.
const int SOURCE_PACKET_DATA = 10000;    // a whole data-link message (header + payload)
const int SOURCE_PACKET_CONTROL = 10001; // a whole control-link message

class CStreamSource
{
public:
    // The owner window and the link settings; nTimeOutMinutes 1..60 sets the receive
    // time-out, other values keep it.
    virtual BOOL SetWindow(HWND hWndOwner, DWORD dwServiceFlag, DWORD dwNoData, DWORD dwUnused,
                           DWORD nTimeOutMinutes) = 0;
    // Starts the connection: stores the address and credentials and begins the log-on.
    // pOptionWords: null, or three words sent at the end of the log-on request.
    virtual BOOL Open(LPCTSTR pszServer, LPCTSTR pszUser, LPCTSTR pszPassword, LPCTSTR pszOptions, BYTE byLogonD,
                      const DWORD* pOptionWords) = 0;
    // Takes the consumer (not owned; it outlives the source's links) and starts the control
    // link; strServerAddress receives the address in use.
    virtual BOOL Start(CString& strServerAddress, IStreamConsumer* pConsumer) = 0;
    // Starts the data link; dwOpenArgument is sent in the data-open request.
    virtual BOOL StartData(LPCTSTR pszText, WORD wValue, DWORD dwOpenArgument) = 0;
    // Queues one built request (nLength bytes) for the control link. dwTag 1 marks a request
    // dropped when the recorder refuses a tolerated command.
    virtual BOOL SendControl(const BYTE* pRequest, int nLength, DWORD dwTag) = 0;
    // Stops every link; returns the previous stopping flag.
    virtual int Stop(BOOL bQuiet) = 0;
    // Waits for the link threads to end and resets the source for a new connection.
    virtual int WaitForStop() = 0;
    virtual CString GetLastErrorText() = 0;
    virtual DWORD GetKind() = 0;

    virtual ~CStreamSource() = default;
};
