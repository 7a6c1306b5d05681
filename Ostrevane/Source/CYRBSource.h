#pragma once
// CYRBSource: the network stream source. Three TCP links to one recorder, each driven by a
// worker thread of its own: the log-on link (port 7000), the control link (8000, or 9000
// with the second port pair) and the data link (8001 or 9001). Results reach the owner
// window as posted messages (see CStreamSource.h); every received message goes to the
// consumer callback under the consumer lock.
//
// Every message on the links starts with a 12-byte header of three big-endian words: Code,
// Status (1 = success in replies) and Length (payload bytes that follow). Texts are counted:
// a big-endian u16 N, then the text and its NUL (N = length + 1).
//
// Use: construct; SetWindow; Open; on WM_CONNECT_RESULT(LINK_LOGON, 0) Start; after the
// control link's success StartData; SendControl as needed; Stop; WaitForStop; then SetWindow
// again or delete. The destructor does not stop the threads.

#include "CStreamSource.h"
#include "CSyncSocket.h"
#include "CCriticalSection.h"
#include "CEvent.h"
#include "CWinThread.h"
#include "PacketBuffer.h"

#include <list>

class CYRBSource : public CStreamSource
{
public:
    // Largest payload the control and data links accept.
    static const DWORD kMaxControlPayload = 0x10000;
    static const DWORD kLinkBufferSize = 12 + kMaxControlPayload;
    static const DWORD kSideBufferSize = 12 + 0xFFFF;
    static const DWORD kDefaultReceiveTimeOut = 300000;

    // bSideBuffer: data messages are received into one side buffer of the source's (remote
    // copy) instead of fresh blocks.
    explicit CYRBSource(BOOL bSideBuffer);
    ~CYRBSource() override;

    CYRBSource(const CYRBSource&) = delete;
    CYRBSource& operator=(const CYRBSource&) = delete;

    BOOL SetWindow(HWND hWndOwner, DWORD dwServiceFlag, DWORD dwNoData, DWORD dwUnused,
                   DWORD nTimeOutMinutes) override;
    BOOL Open(LPCTSTR pszServer, LPCTSTR pszUser, LPCTSTR pszPassword, LPCTSTR pszOptions, BYTE byLogonD,
              const DWORD* pOptionWords) override;
    BOOL Start(CString& strServerAddress, StreamPacketCallback pfnCallback, void* pContext) override;
    BOOL StartData(LPCTSTR pszText, WORD wValue, DWORD dwOpenArgument) override;
    BOOL SendControl(const BYTE* pRequest, int nLength, DWORD dwTag) override;
    int Stop(BOOL bQuiet) override;
    int WaitForStop() override;
    CString GetLastErrorText() override;
    DWORD GetKind() override { return m_dwKind; }

    // The owner's word that suppresses status texts: while the pointer is set and its word
    // is 0, a refused request's status text becomes the last error text.
    void SetTextSuppression(const DWORD* pdwSuppress) { m_pdwTextSuppression = pdwSuppress; }

    DWORD GetReceiveTimeOut() const { return m_dwReceiveTimeOut; }
    // The receive time-out to the millisecond, for links that need a finer step than the
    // minutes of SetWindow (0 keeps the current value). Takes effect at the next Open.
    void SetReceiveTimeOutMs(DWORD dwMilliseconds)
    {
        if (dwMilliseconds != 0)
            m_dwReceiveTimeOut = dwMilliseconds;
    }
    CString GetServerAddress();
    CString GetSessionText1();
    CString GetSessionText2();

    // The address replacement rule: TRUE when a log-on reply's address names a private or
    // unset address (0.0.0.0, 10/8, 172.16/12, 192.168/16) or is no dotted address at all,
    // so the address the user gave is kept.
    static BOOL KeepsUserAddress(const CString& strReplyAddress);

private:
    static UINT LogonThreadProc(LPVOID pParam);
    static UINT ControlThreadProc(LPVOID pParam);
    static UINT DataThreadProc(LPVOID pParam);
    static UINT NoDataThreadProc(LPVOID pParam);

    UINT RunLogon();
    UINT RunControl();
    UINT RunData();

    CWinThread* BeginWorker(AFX_THREADPROC pfnProc);
    // Creates the socket unless stopping (under the state lock, so Stop either sees it or the
    // thread sees the stop). FALSE when stopping.
    BOOL CreateUnlessStopping(CSyncSocket& socket);
    void ResolveAddress(SOCKADDR_IN& address, UINT nPort);
    // Builds the requests into buf; the length, or 0 (with the last error text) when the
    // texts do not fit.
    int BuildOemRequest(BYTE* pBuffer, int nSize);
    int BuildLogonRequest(BYTE* pBuffer, int nSize);
    int BuildControlOpenRequest(BYTE* pBuffer, int nSize);

    // The result bits for a refused request with dwStatus (records the status text when
    // the owner allows texts).
    DWORD StatusResult(DWORD dwStatus);
    // Records an exception's text; the result bits for a message after it.
    DWORD ExceptionResult(CSyncSocketException* e, DWORD dwBits);
    void SetLastErrorText(const CString& strText);
    void Post(UINT nMessage, DWORD dwLink, DWORD dwResult);
    DWORD LinkCode(DWORD dwLink) const { return dwLink | (m_dwServiceFlag ? 0 : LINK_ALT_PORTS); }
    void DeliverControl(DWORD nLength);
    void ClearQueue();
    BOOL Stopping() const { return m_bStopping != 0; }

    DWORD m_dwKind;
    CWinThread* m_pLogonThread;
    CWinThread* m_pControlThread;
    CWinThread* m_pDataThread;
    CSyncSocket m_socketLogon;
    CSyncSocket m_socketControl;
    CSyncSocket m_socketData;
    HWND m_hWndOwner;
    CString m_strLastError;
    BYTE* m_pLinkBuffer;
    BYTE* m_pSideBuffer;
    DWORD m_dwServiceFlag;
    DWORD m_dwNoData;
    CString m_strServer;
    CString m_strUser;
    CString m_strPassword;
    CString m_strOptions;
    CString m_strSession1;
    CString m_strSession2;
    CEvent m_eventLogonFinished;
    CEvent m_eventWake;
    volatile LONG m_bStopping;
    DWORD m_dwLogonA;
    DWORD m_dwLogonB;
    BYTE m_byLogonC;
    BYTE m_byLogonD;
    DWORD m_dwDataLength;
    DWORD m_dwReceiveTimeOut;
    DWORD m_dwDataOpenArgument;
    DWORD m_bOemSpecial;
    std::list<PacketBuffer*> m_queue;
    PacketBuffer m_sending;
    CCriticalSection m_csQueue;
    StreamPacketCallback m_pfnCallback;
    void* m_pCallbackContext;
    CCriticalSection m_csConsumer;
    const DWORD* m_pdwTextSuppression;
    DWORD m_bUnknownStatus;
    DWORD m_bQuietStop;
    // Guards the texts read and written by several threads and the stop/create handshake.
    CCriticalSection m_csState;
};
