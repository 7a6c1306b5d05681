#pragma once
// CYRBSource: the network stream source. Three TCP links to one recorder, each driven by a
// worker thread of its own: the log-on link (CLogonLink, port 7000), the control link
// (CControlLink, 8000, or 9000 with the second port pair) and the data link (CDataLink,
// 8001 or 9001), over the state they share (CLinkState). Results reach the owner window as
// posted messages (see CStreamSource.h); every received message goes to the consumer
// callback under the consumer lock.
//
// Every message on the links starts with a 12-byte header of three big-endian words: Code,
// Status (1 = success in replies) and Length (payload bytes that follow; see
// CLinkFraming). Texts are counted: a big-endian u16 N, then the text and its NUL
// (N = length + 1).
//
// Use: construct; SetWindow; Open; on WM_CONNECT_RESULT(LINK_LOGON, 0) Start; after the
// control link's success StartData; SendControl as needed; Stop; WaitForStop; then SetWindow
// again or delete. The destructor does not stop the threads.

#include "CControlLink.h"
#include "CDataLink.h"
#include "CLinkState.h"
#include "CLogonLink.h"
#include "CStreamSource.h"

class CYRBSource : public CStreamSource
{
public:
    static const DWORD kDefaultReceiveTimeOut = CLinkState::kDefaultReceiveTimeOut;

    // bSideBuffer: data messages are received into one side buffer of the source's (remote
    // copy) instead of fresh blocks; the consumer is told it may not keep them.
    explicit CYRBSource(BOOL bSideBuffer);
    ~CYRBSource() override = default;

    CYRBSource(const CYRBSource&) = delete;
    CYRBSource& operator=(const CYRBSource&) = delete;

    BOOL SetWindow(HWND hWndOwner, DWORD dwServiceFlag, DWORD dwNoData, DWORD dwUnused,
                   DWORD nTimeOutMinutes) override;
    BOOL Open(LPCTSTR pszServer, LPCTSTR pszUser, LPCTSTR pszPassword, LPCTSTR pszOptions, BYTE byLogonD,
              const DWORD* pOptionWords) override;
    BOOL Start(CString& strServerAddress, IStreamConsumer* pConsumer) override;
    BOOL StartData(LPCTSTR pszText, WORD wValue, DWORD dwOpenArgument) override;
    BOOL SendControl(const BYTE* pRequest, int nLength, DWORD dwTag) override;
    int Stop(BOOL bQuiet) override;
    int WaitForStop() override;
    CString GetLastErrorText() override { return m_state.GetLastErrorText(); }
    DWORD GetKind() override { return m_dwKind; }

    // The owner's word that suppresses status texts: while the pointer is set and its word
    // is 0, a refused request's status text becomes the last error text.
    void SetTextSuppression(const DWORD* pdwSuppress) { m_state.SetTextSuppression(pdwSuppress); }

    // The factory OEM text the log-on link sends before each log-on request (the site reads
    // it from the machine's factory settings); empty, as at construction: none is sent.
    // Takes effect at the next Open.
    void SetOemText(LPCTSTR pszOem) { m_logon.SetOemText(pszOem != NULL ? pszOem : ""); }

    DWORD GetReceiveTimeOut() const { return m_state.GetReceiveTimeOut(); }
    // The receive time-out to the millisecond, for links that need a finer step than the
    // minutes of SetWindow (0 keeps the current value). Takes effect at the next Open.
    void SetReceiveTimeOutMs(DWORD dwMilliseconds)
    {
        if (dwMilliseconds != 0)
            m_state.SetReceiveTimeOut(dwMilliseconds);
    }
    CString GetServerAddress() { return m_state.GetServerAddress(); }
    CString GetSessionText1() { return m_state.GetSessionText1(); }
    CString GetSessionText2() { return m_state.GetSessionText2(); }

    // The address replacement rule: TRUE when a log-on reply's address names a private or
    // unset address (0.0.0.0, 10/8, 172.16/12, 192.168/16) or is no dotted address at all,
    // so the address the user gave is kept.
    static BOOL KeepsUserAddress(const CString& strReplyAddress) { return CLinkState::KeepsUserAddress(strReplyAddress); }

private:
    DWORD m_dwKind;
    CLinkState m_state;
    CLogonLink m_logon;
    CControlLink m_control;
    CDataLink m_data;
};
