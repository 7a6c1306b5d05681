/*
 * One run resolves the address, connects, sends an optional OEM request and then the log-on
 * request, and stores the reply in the shared state before posting success. Requests and the
 * log-on reply use the same buffer in turn, so each step must be done with it before the next
 * begins. A step that refuses posts its own result and ends the conversation, while socket
 * exceptions are turned into messages in Run. The finished event is set after either outcome.
 */
#include "CLogonLink.h"

#include "BigEndianReader.h"
#include "RequestWriter.h"
#include "ServerErrorTable.h"

#include <cstring>

namespace
{
const DWORD kLogonThreadExit = 1000;
const DWORD kSendTimeOut = 30000;
const DWORD kOemCode = 5;
const DWORD kLogonCode = 1;

const DWORD kDefaultLogonA = 0xFFFFFFFF;
const DWORD kDefaultLogonB = 0xFFFFFFFF;
const BYTE kDefaultLogonC = 0xFF;
const BYTE kDefaultLogonD = 15;
} // namespace

CLogonLink::CLogonLink(CLinkState& state)
    : CLinkWorker(state), m_pBuffer(new BYTE[kBufferSize]()), m_eventFinished(FALSE, FALSE),
      m_dwLogonA(kDefaultLogonA), m_dwLogonB(kDefaultLogonB), m_byLogonC(kDefaultLogonC),
      m_byLogonD(kDefaultLogonD), m_bOemSpecial(0)
{
}

CLogonLink::~CLogonLink()
{
    delete[] m_pBuffer;
}

// Needs three words. The third packs two bytes and its upper half is dropped: 0x0FFF gives 0xFF
// for m_byLogonC and 15 for m_byLogonD, the same as the defaults.
void CLogonLink::SetOptionWords(const DWORD* pOptionWords)
{
    m_dwLogonA = pOptionWords[0];
    m_dwLogonB = pOptionWords[1];
    m_byLogonC = BYTE(pOptionWords[2]);
    m_byLogonD = BYTE(pOptionWords[2] >> 8);
}

void CLogonLink::ResetWords()
{
    m_dwLogonA = kDefaultLogonA;
    m_dwLogonB = kDefaultLogonB;
    m_byLogonC = kDefaultLogonC;
    m_byLogonD = kDefaultLogonD;
}

UINT CLogonLink::Run()
{
    // Clears a signal left by an earlier run, which would report this one as finished.
    m_eventFinished.ResetEvent();
    if (m_state.Stopping())
    {
        m_eventFinished.SetEvent();
        return kLogonThreadExit;
    }
    m_state.ClearQuietStop();
    // Decides the message after an exception: a failure up to and including Connect is a connect
    // result, a later one a closed connection.
    BOOL bConnected = FALSE;
    try
    {
        SOCKADDR_IN address;
        m_state.ResolveAddress(address, LOGON_PORT);
        if (m_state.CreateUnlessStopping(m_socket))
        {
            m_socket.Connect(address);
            bConnected = TRUE;
            m_socket.SetReceiveTimeOut(m_state.GetReceiveTimeOut());
            m_socket.SetSendTimeOut(kSendTimeOut);
            Converse();
        }
    }
    catch (CSyncSocketException* e)
    {
        // Called even when nothing will be posted, because it also records the text and deletes
        // the exception.
        const DWORD dwResult = m_state.ExceptionResult(e, LINK_RESULT_FAILED);
        if (!m_state.QuietStop())
        {
            if (!bConnected)
                m_state.Post(WM_CONNECT_RESULT, LINK_LOGON, LINK_RESULT_FAILED);
            else if (!m_state.Stopping())
                m_state.Post(WM_CONNECTION_CLOSED, LINK_LOGON, dwResult);
        }
    }
    m_eventFinished.SetEvent();
    return kLogonThreadExit;
}

void CLogonLink::Converse()
{
    if (SendOemRequest())
        SendLogonRequest();
}

BOOL CLogonLink::SendOemRequest()
{
    m_bOemSpecial = 0;
    const int nOem = BuildOemRequest();
    if (nOem < 0)
    {
        // BuildOemRequest has already recorded the error text.
        m_state.Post(WM_CONNECT_RESULT, LINK_LOGON, LINK_RESULT_ERROR);
        return FALSE;
    }
    if (nOem == 0)
    {
        std::memset(m_pBuffer, 0, kBufferSize);
        return TRUE;
    }
    LinkHeader header;
    if (!m_framing.Send(m_pBuffer, nOem) || !m_framing.ReceiveHeader(header))
        return FALSE;
    const DWORD dwStatus = header.Status();
    // A refusal ends the log-on unless m_bOemSpecial is set or the status is
    // SERVER_STATUS_UNKNOWN_PROTOCOL; in those two cases the log-on request still follows.
    if (dwStatus != SERVER_STATUS_OK && !m_bOemSpecial && dwStatus != SERVER_STATUS_UNKNOWN_PROTOCOL)
    {
        m_state.Post(WM_CONNECT_RESULT, LINK_LOGON, m_state.StatusResult(dwStatus));
        return FALSE;
    }
    if (header.Length() > kBufferSize)
    {
        m_state.SetLastErrorText("Log on reply is too long");
        m_state.Post(WM_CONNECT_RESULT, LINK_LOGON, LINK_RESULT_ERROR);
        return FALSE;
    }
    // Whatever the reply carries is not used; the log-on reply comes after it.
    return m_framing.DiscardPayload(header.Length());
}

void CLogonLink::SendLogonRequest()
{
    const int nLogon = BuildLogonRequest();
    if (nLogon < 0)
    {
        m_state.Post(WM_CONNECT_RESULT, LINK_LOGON, LINK_RESULT_ERROR);
        return;
    }
    LinkHeader header;
    // When either call returns false, the run ends without a message to the owner.
    if (!m_framing.Send(m_pBuffer, nLogon) || !m_framing.ReceiveHeader(header))
        return;
    const DWORD dwStatus = header.Status();
    const DWORD nLength = header.Length();
    if (dwStatus != SERVER_STATUS_OK)
    {
        m_state.Post(WM_CONNECT_RESULT, LINK_LOGON, m_state.StatusResult(dwStatus));
        return;
    }
    // The payload is received into m_pBuffer over the request, so it may be at most kBufferSize
    // bytes; exactly that many is accepted.
    if (nLength > kBufferSize)
    {
        m_state.SetLastErrorText("Log on reply is too long");
        m_state.Post(WM_CONNECT_RESULT, LINK_LOGON, LINK_RESULT_ERROR);
        return;
    }
    if (!m_framing.ReceivePayload(m_pBuffer, nLength))
        return;
    BigEndianReader reader(m_pBuffer, nLength);
    CString strSession1, strSession2, strAddress, strUnused;
    WORD wUnused = 0;
    BYTE byUnused = 0;
    // The fields must be read in this order. The unused ones are still required, so a reply that
    // ends early is refused before anything is stored; bytes after the last field are ignored.
    if (!reader.Counted(strSession1) || !reader.Counted(strSession2) || !reader.U8(byUnused) ||
        !reader.Counted(strAddress) || !reader.Counted(strUnused) || !reader.U16(wUnused))
    {
        m_state.SetLastErrorText("Log on reply is malformed");
        m_state.Post(WM_CONNECT_RESULT, LINK_LOGON, LINK_RESULT_ERROR);
        return;
    }
    // Stored before the result is posted, so the owner finds the session texts when it handles the
    // message.
    m_state.TakeLogonReply(strSession1, strSession2, strAddress);
    m_state.ClearNoData();
    m_state.Post(WM_CONNECT_RESULT, LINK_LOGON, LINK_RESULT_OK);
}

int CLogonLink::BuildOemRequest()
{
    // Works on a copy, so m_strOem keeps its trailing spaces. A text of spaces alone counts as
    // empty, and no OEM request is sent.
    CString strOem = m_strOem;
    strOem.TrimRight(' ');
    if (strOem.IsEmpty())
        return 0;
    if (strOem == "kym7")
    {
        m_bOemSpecial = 1;
        // Emptied after the test above, so a request still goes out, carrying an empty text.
        strOem.Empty();
    }
    RequestWriter writer(m_pBuffer, kBufferSize);
    writer.SkipHeader();
    writer.Counted(strOem);
    writer.Header(kOemCode);
    if (writer.Result() < 0)
        m_state.SetLastErrorText("OEM information is too long");
    return writer.Result();
}

int CLogonLink::BuildLogonRequest()
{
    RequestWriter writer(m_pBuffer, kBufferSize);
    writer.SkipHeader();
    writer.Counted(m_state.GetUser());
    writer.Counted(m_state.GetPassword());
    // The flag is inverted on the wire: any value other than 0 is sent as 0, and 0 as 1.
    writer.U8(m_state.GetServiceFlag() ? 0 : 1);
    writer.Counted(m_state.GetOptions());
    writer.U32(m_dwLogonA);
    writer.U32(m_dwLogonB);
    writer.U8(m_byLogonC);
    writer.U8(m_byLogonD);
    writer.Header(kLogonCode);
    // One check after all the fields is enough, as the writer's result covers the whole request;
    // the negative value makes SendLogonRequest post the error.
    if (writer.Result() < 0)
        m_state.SetLastErrorText("Log on request is too long");
    return writer.Result();
}
