#pragma once
// CLogonLink: the log-on link of a network source (port 7000). It sends the factory OEM
// text (request 5) when it was given one, then the log-on request (1), reads the
// session texts and the address of the log-on reply into the shared state, posts
// WM_CONNECT_RESULT(LINK_LOGON, ...) and ends (exit code 1000).

#include "CEvent.h"
#include "CLinkWorker.h"

class CLogonLink : public CLinkWorker
{
public:
    // Largest reply payload the link reads.
    static const DWORD kBufferSize = 12 + 0x10000;

    explicit CLogonLink(CLinkState& state);
    ~CLogonLink() override;

    // The log-on words sent at the end of the request: from three option words (A, B, and
    // C and D in the low two bytes of the third), or only D.
    void SetOptionWords(const DWORD* pOptionWords);
    void SetByteD(BYTE byLogonD) { m_byLogonD = byLogonD; }
    // Back to A = B = 0xFFFFFFFF, C = 0xFF, D = 15.
    void ResetWords();
    // The factory OEM text sent before the log-on request (trailing blanks dropped); empty:
    // no OEM request. Set before the link begins.
    void SetOemText(const CString& strOem) { m_strOem = strOem; }

protected:
    UINT Run() override;

private:
    // Runs the requests after the connection; every end of the link that is not an
    // exception posts its message here.
    void Converse();
    // FALSE when the log-on cannot go on (the message is posted).
    BOOL SendOemRequest();
    void SendLogonRequest();
    // Requests built into the buffer; the length, or -1 (with the last error text) when
    // the texts do not fit. The OEM request has length 0 when there is none.
    int BuildOemRequest();
    int BuildLogonRequest();

    BYTE* m_pBuffer;
    CEvent m_eventFinished;
    DWORD m_dwLogonA;
    DWORD m_dwLogonB;
    BYTE m_byLogonC;
    BYTE m_byLogonD;
    DWORD m_bOemSpecial;
    CString m_strOem;
};
