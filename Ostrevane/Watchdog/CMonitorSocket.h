#pragma once
// CMonitorSocket: one probe connect of the watchdog to a recorder's port 8002. It asks only
// for the connect notification; its result is sent (not posted) to the owner window as
// WM_MONITOR_RESULT (wParam this socket, lParam the WinSock error, 0 on success), and then
// the socket deletes itself, which closes it. The owner may delete it first (its Stop):
// a notification still queued for it then reaches nothing.
//
// Main thread only (the owner's).

#include "CAsyncSocket.h"
#include "CString.h"

class CMonitorWnd;

// Sent by a probe socket to its owner.
inline constexpr UINT WM_MONITOR_RESULT = 0x13A3;

class CMonitorSocket : public CAsyncSocket
{
public:
    CMonitorSocket(CMonitorWnd* pOwner, const CString& strAddress);
    ~CMonitorSocket() override;

    // A stream socket on any local port with the connect notification alone.
    BOOL CreateProbe();
    // Starts the connect to the address at MONITOR_PROBE_PORT. When it fails at once (an
    // address that cannot be resolved), the failure is reported now as the connect's result
    // and the socket is gone on return: FALSE.
    BOOL StartConnect();

    const CString& GetAddress() const { return m_strAddress; }
    // The local time of a failed connect; empty after a success.
    const CString& GetFailureTime() const { return m_strTime; }

protected:
    // The connect's result: reported to the owner, then the socket deletes itself.
    void OnConnect(int nErrorCode) override;

private:
    CString m_strAddress;
    CString m_strTime;
    CMonitorWnd* m_pOwner;
};
