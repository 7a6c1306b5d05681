#pragma once
// CLinkState: what the log-on, control and data links of one network source share: the
// owner window and the link settings, the address and the credentials, the session texts
// of the log-on reply, the stopping flag, the last error text and the consumer. Workers
// read and write it from their threads; the texts and the stop/create handshake are
// guarded by the state lock, the consumer calls by the consumer lock.

#include "CStreamSource.h"
#include "CSyncSocket.h"
#include "CCriticalSection.h"

class CLinkState
{
public:
    static const DWORD kDefaultReceiveTimeOut = 300000;

    CLinkState() = default;
    CLinkState(const CLinkState&) = delete;
    CLinkState& operator=(const CLinkState&) = delete;

    // The owner window and the settings of SetWindow; clears the stopping flag and the
    // unknown-status flag.
    void SetOwner(HWND hWndOwner, DWORD dwServiceFlag, DWORD dwNoData);
    void SetServiceFlag(DWORD dwServiceFlag) { m_dwServiceFlag = dwServiceFlag; }
    DWORD GetServiceFlag() const { return m_dwServiceFlag; }
    DWORD GetNoData() const { return m_dwNoData; }
    void ClearNoData() { m_dwNoData = 0; }
    DWORD GetReceiveTimeOut() const { return m_dwReceiveTimeOut; }
    void SetReceiveTimeOut(DWORD dwMilliseconds) { m_dwReceiveTimeOut = dwMilliseconds; }
    void SetTextSuppression(const DWORD* pdwSuppress) { m_pdwTextSuppression = pdwSuppress; }

    // Texts read by several threads, under the state lock.
    void SetCredentials(LPCTSTR pszServer, LPCTSTR pszUser, LPCTSTR pszPassword, LPCTSTR pszOptions);
    CString GetServerAddress() { return Locked(m_strServer); }
    CString GetUser() { return Locked(m_strUser); }
    CString GetPassword() { return Locked(m_strPassword); }
    CString GetOptions() { return Locked(m_strOptions); }
    CString GetSessionText1() { return Locked(m_strSession1); }
    CString GetSessionText2() { return Locked(m_strSession2); }
    // The session texts of the log-on reply, and its address unless the address rule keeps
    // the one the user gave.
    void TakeLogonReply(const CString& strSession1, const CString& strSession2, const CString& strAddress);
    // The address rule: TRUE when a reply's address is private or unset (0.0.0.0, 10/8,
    // 172.16/12, 192.168/16) or no dotted address at all, so the user's address is kept.
    static BOOL KeepsUserAddress(const CString& strReplyAddress);
    CString GetLastErrorText() { return Locked(m_strLastError); }
    void SetLastErrorText(const CString& strText);

    // Sets the stopping flag and the quiet flag; FALSE (and the flag unchanged) when the
    // source was stopping already.
    BOOL BeginStop(BOOL bQuiet);
    BOOL Stopping() const { return m_bStopping != 0; }
    void ClearQuietStop();
    BOOL QuietStop();
    // Creates the socket unless stopping (under the state lock, so Stop either sees it or
    // the link sees the stop). FALSE when stopping.
    BOOL CreateUnlessStopping(CSyncSocket& socket);
    // The address of the server text for nPort: a dotted address as it stands, anything
    // else looked up (throws "GetHostByName" when the look-up fails).
    void ResolveAddress(SOCKADDR_IN& address, UINT nPort);

    // Posts nMessage with the link's code (LINK_ALT_PORTS added with the second port pair).
    void Post(UINT nMessage, DWORD dwLink, DWORD dwResult);
    // The result bits for a refused request with dwStatus (records the status text when
    // the owner allows texts).
    DWORD StatusResult(DWORD dwStatus);
    // Records an exception's text and deletes it; the result bits for a message after it.
    DWORD ExceptionResult(CSyncSocketException* e, DWORD dwBits);

    void SetConsumer(IStreamConsumer* pConsumer);
    // Hand a message to the consumer under the consumer lock, unless stopping. A borrowed
    // message stays the caller's; an owned block is freed here when nobody takes it.
    void DeliverBorrowed(BYTE* pPacket, int nLength, int nKind);
    void DeliverOwned(StreamBlock block, int nKind);
    // Tells the consumer that a link ended on a message it could not read (not when stopping).
    void ReportFault(LPCTSTR pszText);

private:
    // A copy of one of the texts, taken under the state lock.
    CString Locked(const CString& strText);

    HWND m_hWndOwner = NULL;
    DWORD m_dwServiceFlag = 1;
    DWORD m_dwNoData = 0;
    DWORD m_dwReceiveTimeOut = kDefaultReceiveTimeOut;
    const DWORD* m_pdwTextSuppression = NULL;
    DWORD m_bUnknownStatus = 0;
    volatile LONG m_bStopping = 0;
    DWORD m_bQuietStop = 0;
    CString m_strLastError;
    CString m_strServer;
    CString m_strUser;
    CString m_strPassword;
    CString m_strOptions;
    CString m_strSession1;
    CString m_strSession2;
    IStreamConsumer* m_pConsumer = NULL;
    CCriticalSection m_csConsumer;
    // Guards the texts and the stop/create handshake.
    CCriticalSection m_csState;
};
