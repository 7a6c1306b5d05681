#include "CYRBSource.h"

#include "DottedAddress.h"

#include "AfxGlobals.h"
#include "BigEndianReader.h"
#include "CRegistry.h"
#include "RequestWriter.h"
#include "CSingleLock.h"
#include "ServerErrorTable.h"

#include <ole2.h>

#include <cstring>

namespace
{
const DWORD kHeaderSize = 12;
const DWORD kLogonThreadExit = 1000;
const DWORD kControlThreadExit = 1001;
const DWORD kDataThreadExit = 1002;
const DWORD kNoDataThreadExit = 1003;
const DWORD kSendTimeOut = 30000;
const DWORD kDataOpenCode = 0x7F0002;
const int kDataReceiveBuffer = 65536;

const DWORD kDefaultLogonA = 0xFFFFFFFF;
const DWORD kDefaultLogonB = 0xFFFFFFFF;
const BYTE kDefaultLogonC = 0xFF;
const BYTE kDefaultLogonD = 15;

// Replies whose refusal costs only the command, not the control link.
const DWORD kToleratedReplies[] = {0xA0030201, 0xA0030202, 0xA0030204, 0xA0030205, 0xA0030206,
                                   0xA0030207, 0xA0030403, 0xA0030601, 0xA0030602};

DWORD GetU32(const BYTE* p)
{
    return BigEndianReader::Word(p);
}

// Receives one 12-byte header; false when the socket was closed meanwhile.
bool ReceiveHeader(CSyncSocket& socket, BYTE* pHeader)
{
    return socket.Receive(pHeader, kHeaderSize) == int(kHeaderSize);
}

// Reads and drops nLength payload bytes that nobody parses, so that the next header is read
// where it starts; false when the socket was closed meanwhile.
bool DiscardPayload(CSyncSocket& socket, DWORD nLength)
{
    BYTE chunk[1024];
    while (nLength > 0)
    {
        const int nPart = int(nLength < sizeof chunk ? nLength : DWORD(sizeof chunk));
        if (socket.Receive(chunk, nPart) != nPart)
            return false;
        nLength -= DWORD(nPart);
    }
    return true;
}

bool IsTolerated(DWORD dwCode)
{
    for (DWORD dwTolerated : kToleratedReplies)
    {
        if (dwTolerated == dwCode)
            return true;
    }
    return false;
}
} // namespace

CYRBSource::CYRBSource(BOOL bSideBuffer)
    : m_dwKind(1), m_pLogonThread(NULL), m_pControlThread(NULL), m_pDataThread(NULL), m_hWndOwner(NULL),
      m_pLinkBuffer(new BYTE[kLinkBufferSize]()), m_pSideBuffer(bSideBuffer ? new BYTE[kSideBufferSize]() : NULL),
      m_dwServiceFlag(1), m_dwNoData(0), m_eventLogonFinished(FALSE, FALSE), m_eventWake(FALSE, FALSE),
      m_bStopping(0), m_dwLogonA(kDefaultLogonA), m_dwLogonB(kDefaultLogonB), m_byLogonC(kDefaultLogonC),
      m_byLogonD(kDefaultLogonD), m_dwDataLength(0), m_dwReceiveTimeOut(kDefaultReceiveTimeOut),
      m_dwDataOpenArgument(0), m_bOemSpecial(0), m_pfnCallback(NULL), m_pCallbackContext(NULL),
      m_pdwTextSuppression(NULL), m_bUnknownStatus(0), m_bQuietStop(0)
{
}

CYRBSource::~CYRBSource()
{
    ClearQueue();
    delete[] m_pSideBuffer;
    delete[] m_pLinkBuffer;
}

BOOL CYRBSource::SetWindow(HWND hWndOwner, DWORD dwServiceFlag, DWORD dwNoData, DWORD /*dwUnused*/,
                           DWORD nTimeOutMinutes)
{
    if (!::IsWindow(hWndOwner))
    {
        SetLastErrorText("Invalid Window Handle");
        return FALSE;
    }
    m_hWndOwner = hWndOwner;
    m_dwServiceFlag = dwServiceFlag;
    m_dwNoData = dwNoData;
    ::InterlockedExchange(&m_bStopping, 0);
    m_pLogonThread = m_pControlThread = m_pDataThread = NULL;
    m_bUnknownStatus = 0;
    if (nTimeOutMinutes >= 1 && nTimeOutMinutes <= 60)
        m_dwReceiveTimeOut = nTimeOutMinutes * 60000;
    return TRUE;
}

BOOL CYRBSource::Open(LPCTSTR pszServer, LPCTSTR pszUser, LPCTSTR pszPassword, LPCTSTR pszOptions, BYTE byLogonD,
                      const DWORD* pOptionWords)
{
    {
        CSingleLock lock(&m_csState, TRUE);
        m_strServer = pszServer ? pszServer : "";
    }
    m_strUser = pszUser ? pszUser : "";
    m_strPassword = pszPassword ? pszPassword : "";
    m_strOptions = pszOptions ? pszOptions : "";
    if (pOptionWords != NULL)
    {
        m_dwLogonA = pOptionWords[0];
        m_dwLogonB = pOptionWords[1];
        m_byLogonC = BYTE(pOptionWords[2]);
        m_byLogonD = BYTE(pOptionWords[2] >> 8);
        m_dwServiceFlag = 0;
    }
    else
    {
        m_dwServiceFlag = 1;
        m_byLogonD = byLogonD;
    }
    m_pLogonThread = BeginWorker(&CYRBSource::LogonThreadProc);
    if (m_pLogonThread == NULL)
    {
        SetLastErrorText("Log on thread failure");
        return FALSE;
    }
    return TRUE;
}

BOOL CYRBSource::Start(CString& strServerAddress, StreamPacketCallback pfnCallback, void* pContext)
{
    if (Stopping())
        return TRUE;
    m_socketLogon.Cleanup();
    strServerAddress = GetServerAddress();
    m_pfnCallback = pfnCallback;
    m_pCallbackContext = pContext;
    m_pControlThread = BeginWorker(&CYRBSource::ControlThreadProc);
    if (m_pControlThread == NULL)
    {
        SetLastErrorText("Control Thread failure");
        return FALSE;
    }
    return TRUE;
}

BOOL CYRBSource::StartData(LPCTSTR /*pszText*/, WORD /*wValue*/, DWORD dwOpenArgument)
{
    if (Stopping())
        return TRUE;
    m_dwDataOpenArgument = dwOpenArgument;
    m_pDataThread = BeginWorker(m_dwNoData ? &CYRBSource::NoDataThreadProc : &CYRBSource::DataThreadProc);
    if (m_pDataThread == NULL)
    {
        SetLastErrorText("Data Thread failure");
        return FALSE;
    }
    return TRUE;
}

BOOL CYRBSource::SendControl(const BYTE* pRequest, int nLength, DWORD dwTag)
{
    if (m_pControlThread == NULL)
    {
        SetLastErrorText("Control Socket is invalid");
        return FALSE;
    }
    bool bWasEmpty;
    {
        CSingleLock lock(&m_csQueue, TRUE);
        bWasEmpty = m_queue.empty();
        if (pRequest != NULL && nLength > 0)
            m_queue.push_back(PacketBuffer::CreateCopy(pRequest, DWORD(nLength), dwTag));
    }
    if (bWasEmpty)
        m_eventWake.SetEvent();
    return TRUE;
}

int CYRBSource::Stop(BOOL bQuiet)
{
    {
        CSingleLock lock(&m_csState, TRUE);
        if (m_bStopping)
            return m_bStopping;
        ::InterlockedExchange(&m_bStopping, 1);
        m_bQuietStop = bQuiet;
    }
    m_eventWake.SetEvent();
    m_socketLogon.Cleanup();
    m_eventWake.SetEvent();
    m_socketControl.Cleanup();
    m_socketData.Cleanup();
    for (CWinThread* pThread : {m_pLogonThread, m_pControlThread, m_pDataThread})
    {
        if (pThread != NULL)
            pThread->SetThreadPriority(THREAD_PRIORITY_HIGHEST);
    }
    return 0;
}

int CYRBSource::WaitForStop()
{
    for (CWinThread** ppThread : {&m_pLogonThread, &m_pControlThread, &m_pDataThread})
    {
        if (*ppThread != NULL)
        {
            ::WaitForSingleObject((*ppThread)->m_hThread, INFINITE);
            delete *ppThread;
            *ppThread = NULL;
        }
    }
    m_dwLogonA = kDefaultLogonA;
    m_dwLogonB = kDefaultLogonB;
    m_byLogonC = kDefaultLogonC;
    m_byLogonD = kDefaultLogonD;
    m_dwDataLength = 0;
    ClearQueue();
    return 0;
}

CString CYRBSource::GetLastErrorText()
{
    CSingleLock lock(&m_csState, TRUE);
    return m_strLastError;
}

CString CYRBSource::GetServerAddress()
{
    CSingleLock lock(&m_csState, TRUE);
    return m_strServer;
}

CString CYRBSource::GetSessionText1()
{
    CSingleLock lock(&m_csState, TRUE);
    return m_strSession1;
}

CString CYRBSource::GetSessionText2()
{
    CSingleLock lock(&m_csState, TRUE);
    return m_strSession2;
}

BOOL CYRBSource::KeepsUserAddress(const CString& strReplyAddress)
{
    // Only a dotted public address replaces the one the user gave.
    DottedAddress address;
    return !DottedAddress::Parse(strReplyAddress.GetString(), address) || address.IsPrivateOrUnset();
}

CWinThread* CYRBSource::BeginWorker(AFX_THREADPROC pfnProc)
{
    CWinThread* pThread = AfxBeginThread(pfnProc, this, THREAD_PRIORITY_NORMAL, 0, CREATE_SUSPENDED);
    if (pThread == NULL)
        return NULL;
    pThread->m_bAutoDelete = FALSE;
    pThread->ResumeThread();
    return pThread;
}

BOOL CYRBSource::CreateUnlessStopping(CSyncSocket& socket)
{
    CSingleLock lock(&m_csState, TRUE);
    if (Stopping())
        return FALSE;
    socket.Create(SOCK_STREAM);
    return TRUE;
}

void CYRBSource::ResolveAddress(SOCKADDR_IN& address, UINT nPort)
{
    // A dotted address is used as it stands; anything else (a name, even one that starts
    // with a digit) is looked up, and a failed look-up raises the link's error.
    const CString strServer = GetServerAddress();
    DottedAddress dotted;
    if (DottedAddress::Parse(strServer.GetString(), dotted))
    {
        address = SOCKADDR_IN();
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = dotted.NetworkOrder();
        address.sin_port = ::htons(u_short(nPort));
    }
    else
    {
        CSyncSocket::GetHostByName(address, strServer.GetString(), nPort);
    }
}

int CYRBSource::BuildOemRequest(BYTE* pBuffer, int nSize)
{
    CString strOem;
    CRegistry registry(HKEY_LOCAL_MACHINE);
    if (!registry.GetString("Software\\Brellvik\\DezerFactoryDefault", "OEM Info", strOem))
        return 0;
    strOem.TrimRight(' ');
    if (strOem.IsEmpty())
        return 0;
    if (strOem == "kym7")
    {
        m_bOemSpecial = 1;
        strOem.Empty();
    }
    RequestWriter writer(pBuffer, nSize);
    writer.SkipHeader();
    writer.Counted(strOem);
    writer.Header(5);
    if (writer.Result() < 0)
        SetLastErrorText("OEM information is too long");
    return writer.Result();
}

int CYRBSource::BuildLogonRequest(BYTE* pBuffer, int nSize)
{
    RequestWriter writer(pBuffer, nSize);
    writer.SkipHeader();
    writer.Counted(m_strUser);
    writer.Counted(m_strPassword);
    writer.U8(m_dwServiceFlag ? 0 : 1);
    writer.Counted(m_strOptions);
    writer.U32(m_dwLogonA);
    writer.U32(m_dwLogonB);
    writer.U8(m_byLogonC);
    writer.U8(m_byLogonD);
    writer.Header(1);
    if (writer.Result() < 0)
        SetLastErrorText("Log on request is too long");
    return writer.Result();
}

int CYRBSource::BuildControlOpenRequest(BYTE* pBuffer, int nSize)
{
    RequestWriter writer(pBuffer, nSize);
    writer.SkipHeader();
    writer.U8(1);
    writer.U8(2);
    writer.U8(0);
    writer.Counted(m_strUser);
    writer.Counted(GetSessionText1());
    writer.Counted(GetSessionText2());
    writer.U8(m_dwNoData ? 1 : 0);
    writer.Counted(m_strOptions);
    writer.Header(2);
    if (writer.Result() < 0)
        SetLastErrorText("Control open request is too long");
    return writer.Result();
}

DWORD CYRBSource::StatusResult(DWORD dwStatus)
{
    if (m_pdwTextSuppression == NULL || *m_pdwTextSuppression != 0)
        return LINK_RESULT_FAILED;
    BOOL bUnknown = FALSE;
    SetLastErrorText(GetServerErrorText(dwStatus, &bUnknown));
    m_bUnknownStatus = 0; // the flag goes into the message and is cleared at once
    return bUnknown ? LINK_RESULT_UNKNOWN_STATUS : LINK_RESULT_ERROR;
}

DWORD CYRBSource::ExceptionResult(CSyncSocketException* e, DWORD dwBits)
{
    CString strText;
    e->GetErrorText(strText);
    SetLastErrorText(strText);
    if (e->GetErrorCode() == WSAETIMEDOUT)
        dwBits |= LINK_RESULT_TIMEOUT;
    e->Delete();
    return dwBits;
}

void CYRBSource::SetLastErrorText(const CString& strText)
{
    CSingleLock lock(&m_csState, TRUE);
    m_strLastError = strText;
}

void CYRBSource::Post(UINT nMessage, DWORD dwLink, DWORD dwResult)
{
    ::PostMessageA(m_hWndOwner, nMessage, WPARAM(LinkCode(dwLink)), LPARAM(dwResult));
}

void CYRBSource::DeliverControl(DWORD nLength)
{
    CSingleLock lock(&m_csConsumer, TRUE);
    if (!Stopping() && m_pfnCallback != NULL)
        m_pfnCallback(m_pLinkBuffer, int(nLength + kHeaderSize), SOURCE_PACKET_CONTROL, FALSE, m_pCallbackContext);
}

void CYRBSource::ClearQueue()
{
    CSingleLock lock(&m_csQueue, TRUE);
    for (PacketBuffer* pRecord : m_queue)
        PacketBuffer::Delete(pRecord);
    m_queue.clear();
    m_sending = PacketBuffer();
}

UINT CYRBSource::LogonThreadProc(LPVOID pParam)
{
    return static_cast<CYRBSource*>(pParam)->RunLogon();
}

UINT CYRBSource::ControlThreadProc(LPVOID pParam)
{
    return static_cast<CYRBSource*>(pParam)->RunControl();
}

UINT CYRBSource::DataThreadProc(LPVOID pParam)
{
    return static_cast<CYRBSource*>(pParam)->RunData();
}

UINT CYRBSource::NoDataThreadProc(LPVOID /*pParam*/)
{
    return kNoDataThreadExit;
}

UINT CYRBSource::RunLogon()
{
    m_eventLogonFinished.ResetEvent();
    if (Stopping())
    {
        m_eventLogonFinished.SetEvent();
        return kLogonThreadExit;
    }
    {
        CSingleLock lock(&m_csState, TRUE);
        m_bQuietStop = 0;
    }
    BOOL bConnected = FALSE;
    try
    {
        SOCKADDR_IN address;
        ResolveAddress(address, LOGON_PORT);
        if (CreateUnlessStopping(m_socketLogon))
        {
            m_socketLogon.Connect(address);
            bConnected = TRUE;
            m_socketLogon.SetReceiveTimeOut(m_dwReceiveTimeOut);
            m_socketLogon.SetSendTimeOut(kSendTimeOut);

            BYTE header[kHeaderSize];
            bool bGoOn = true;
            m_bOemSpecial = 0;
            const int nOem = BuildOemRequest(m_pLinkBuffer, kLinkBufferSize);
            if (nOem < 0)
            {
                Post(WM_CONNECT_RESULT, LINK_LOGON, LINK_RESULT_ERROR);
                bGoOn = false;
            }
            else if (nOem > 0)
            {
                bGoOn = m_socketLogon.Send(m_pLinkBuffer, nOem) == nOem && ReceiveHeader(m_socketLogon, header);
                if (bGoOn)
                {
                    const DWORD dwStatus = GetU32(header + 4);
                    const DWORD nLength = GetU32(header + 8);
                    if (dwStatus != SERVER_STATUS_OK && !m_bOemSpecial && dwStatus != SERVER_STATUS_UNKNOWN_PROTOCOL)
                    {
                        Post(WM_CONNECT_RESULT, LINK_LOGON, StatusResult(dwStatus));
                        bGoOn = false;
                    }
                    else if (nLength > kLinkBufferSize)
                    {
                        SetLastErrorText("Log on reply is too long");
                        Post(WM_CONNECT_RESULT, LINK_LOGON, LINK_RESULT_ERROR);
                        bGoOn = false;
                    }
                    else
                    {
                        // Whatever the reply carries is not used; the log-on reply comes after it.
                        bGoOn = DiscardPayload(m_socketLogon, nLength);
                    }
                }
            }
            else
            {
                std::memset(m_pLinkBuffer, 0, kLinkBufferSize);
            }

            int nLogon = 0;
            if (bGoOn)
            {
                nLogon = BuildLogonRequest(m_pLinkBuffer, kLinkBufferSize);
                if (nLogon < 0)
                {
                    Post(WM_CONNECT_RESULT, LINK_LOGON, LINK_RESULT_ERROR);
                    bGoOn = false;
                }
            }
            if (bGoOn && m_socketLogon.Send(m_pLinkBuffer, nLogon) == nLogon && ReceiveHeader(m_socketLogon, header))
            {
                const DWORD dwStatus = GetU32(header + 4);
                const DWORD nLength = GetU32(header + 8);
                if (dwStatus != SERVER_STATUS_OK)
                {
                    Post(WM_CONNECT_RESULT, LINK_LOGON, StatusResult(dwStatus));
                }
                else if (nLength > kLinkBufferSize)
                {
                    SetLastErrorText("Log on reply is too long");
                    Post(WM_CONNECT_RESULT, LINK_LOGON, LINK_RESULT_ERROR);
                }
                else if (nLength == 0 || m_socketLogon.Receive(m_pLinkBuffer, int(nLength)) == int(nLength))
                {
                    BigEndianReader reader(m_pLinkBuffer, nLength);
                    CString strSession1, strSession2, strAddress, strUnused;
                    WORD wUnused = 0;
                    BYTE byUnused = 0;
                    if (reader.Counted(strSession1) && reader.Counted(strSession2) && reader.U8(byUnused) &&
                        reader.Counted(strAddress) && reader.Counted(strUnused) && reader.U16(wUnused))
                    {
                        {
                            CSingleLock lock(&m_csState, TRUE);
                            m_strSession1 = strSession1;
                            m_strSession2 = strSession2;
                            if (!KeepsUserAddress(strAddress))
                                m_strServer = strAddress;
                        }
                        m_dwNoData = 0;
                        Post(WM_CONNECT_RESULT, LINK_LOGON, LINK_RESULT_OK);
                    }
                    else
                    {
                        SetLastErrorText("Log on reply is malformed");
                        Post(WM_CONNECT_RESULT, LINK_LOGON, LINK_RESULT_ERROR);
                    }
                }
            }
        }
    }
    catch (CSyncSocketException* e)
    {
        const DWORD dwResult = ExceptionResult(e, LINK_RESULT_FAILED);
        BOOL bQuiet;
        {
            CSingleLock lock(&m_csState, TRUE);
            bQuiet = m_bQuietStop;
        }
        if (!bQuiet)
        {
            if (!bConnected)
                Post(WM_CONNECT_RESULT, LINK_LOGON, LINK_RESULT_FAILED);
            else if (!Stopping())
                Post(WM_CONNECTION_CLOSED, LINK_LOGON, dwResult);
        }
    }
    m_eventLogonFinished.SetEvent();
    return kLogonThreadExit;
}

UINT CYRBSource::RunControl()
{
    if (Stopping())
        return kControlThreadExit;
    BOOL bConnected = FALSE;
    BOOL bPosted = FALSE;
    DWORD dwEndResult = LINK_RESULT_FAILED;
    try
    {
        SOCKADDR_IN address;
        ResolveAddress(address, m_dwServiceFlag ? CONTROL_PORT : ALT_CONTROL_PORT);
        if (!CreateUnlessStopping(m_socketControl))
            return kControlThreadExit;
        m_socketControl.Connect(address);
        bConnected = TRUE;
        if (!Stopping())
            m_socketControl.SetReceiveTimeOut(m_dwReceiveTimeOut);
        if (!Stopping())
            m_socketControl.SetSendTimeOut(kSendTimeOut);

        BYTE header[kHeaderSize];
        const int nOpen = BuildControlOpenRequest(m_pLinkBuffer, kLinkBufferSize);
        if (nOpen < 0)
        {
            Post(WM_CONNECT_RESULT, LINK_CONTROL, LINK_RESULT_ERROR);
            bPosted = TRUE;
        }
        else if (m_socketControl.Send(m_pLinkBuffer, nOpen) == nOpen && ReceiveHeader(m_socketControl, header))
        {
            const DWORD dwStatus = GetU32(header + 4);
            DWORD nLength = GetU32(header + 8);
            bool bRunning = true;
            if (dwStatus != SERVER_STATUS_OK)
            {
                Post(WM_CONNECT_RESULT, LINK_CONTROL, StatusResult(dwStatus));
                bPosted = TRUE;
                bRunning = false;
            }
            else
            {
                Post(WM_CONNECT_RESULT, LINK_CONTROL, LINK_RESULT_OK);
                if (nLength > kMaxControlPayload)
                {
                    AfxMessageBox("Wrong Data");
                    bRunning = false;
                }
                else
                {
                    std::memcpy(m_pLinkBuffer, header, kHeaderSize);
                    bRunning = nLength == 0 ||
                               m_socketControl.Receive(m_pLinkBuffer + kHeaderSize, int(nLength)) == int(nLength);
                    if (bRunning)
                        DeliverControl(nLength);
                }
            }

            // The first request may wait at most the receive time-out; later ones without
            // a limit. One reply is read after each request sent.
            bool bFirst = true;
            while (bRunning && !Stopping())
            {
                // A wake-up without a request (one left over from an earlier session,
                // say) goes back to waiting: a reply is read only after a request.
                const bool bTimed = bFirst;
                bFirst = false;
                const ULONGLONG qwDeadline = ::GetTickCount64() + m_dwReceiveTimeOut;
                PacketBuffer* pRecord = NULL;
                bool bTimedOut = false;
                while (pRecord == NULL && !Stopping())
                {
                    {
                        CSingleLock lock(&m_csQueue, TRUE);
                        if (!m_queue.empty())
                        {
                            pRecord = m_queue.front();
                            m_queue.pop_front();
                            break;
                        }
                    }
                    DWORD dwWait = INFINITE;
                    if (bTimed)
                    {
                        const ULONGLONG qwNow = ::GetTickCount64();
                        dwWait = qwNow >= qwDeadline ? 0 : DWORD(qwDeadline - qwNow);
                    }
                    if (::WaitForSingleObject(m_eventWake.m_hObject, dwWait) == WAIT_TIMEOUT)
                    {
                        bTimedOut = true;
                        break;
                    }
                }
                if (bTimedOut)
                {
                    SetLastErrorText("TimeOut");
                    dwEndResult = LINK_RESULT_FAILED | LINK_RESULT_HAS_TEXT | LINK_RESULT_TIMEOUT;
                    break;
                }
                if (pRecord == NULL)
                    break;
                if (pRecord != NULL)
                {
                    {
                        CSingleLock lock(&m_csQueue, TRUE);
                        m_sending = *pRecord;
                    }
                    const int nToSend = int(pRecord->nLength);
                    const int nSent = m_socketControl.Send(pRecord->pData, nToSend);
                    {
                        CSingleLock lock(&m_csQueue, TRUE);
                        m_sending = PacketBuffer();
                    }
                    PacketBuffer::Delete(pRecord);
                    if (nSent != nToSend)
                        break;
                }

                if (!ReceiveHeader(m_socketControl, header))
                    break;
                const DWORD dwCode = GetU32(header);
                const DWORD dwReplyStatus = GetU32(header + 4);
                nLength = GetU32(header + 8);
                const bool bRefused = dwReplyStatus != SERVER_STATUS_OK;
                if (bRefused && Stopping())
                    break;
                if (bRefused && !IsTolerated(dwCode) && dwReplyStatus != SERVER_STATUS_UNKNOWN_PROTOCOL)
                {
                    Post(WM_CONNECTION_CLOSED, LINK_CONTROL, StatusResult(dwReplyStatus));
                    bPosted = TRUE;
                    break;
                }
                if (nLength > kMaxControlPayload)
                {
                    // Ends the link at once; the box is queued to the main thread (see
                    // AfxMessageBox) and never holds this thread up.
                    AfxMessageBox("Wrong Data");
                    break;
                }
                if (bRefused)
                {
                    // The link goes on: whatever a refusal carries is read and dropped so
                    // that the next header is read where it starts.
                    if (!DiscardPayload(m_socketControl, nLength))
                        break;
                    if (dwReplyStatus == SERVER_STATUS_UNKNOWN_PROTOCOL)
                        continue;
                    StatusResult(dwReplyStatus);
                    Post(WM_COMMAND_ERROR, 1, 1);
                    CSingleLock lock(&m_csQueue, TRUE);
                    for (auto it = m_queue.begin(); it != m_queue.end();)
                    {
                        if ((*it)->dwTag == 1)
                        {
                            PacketBuffer::Delete(*it);
                            it = m_queue.erase(it);
                        }
                        else
                        {
                            ++it;
                        }
                    }
                    continue;
                }
                if (nLength > 0)
                {
                    std::memcpy(m_pLinkBuffer, header, kHeaderSize);
                    if (m_socketControl.Receive(m_pLinkBuffer + kHeaderSize, int(nLength)) != int(nLength))
                        break;
                    DeliverControl(nLength);
                }
            }
        }
    }
    catch (CSyncSocketException* e)
    {
        const DWORD dwResult = ExceptionResult(e, LINK_RESULT_ERROR);
        if (!bConnected)
            Post(WM_CONNECT_RESULT, LINK_CONTROL, LINK_RESULT_FAILED);
        else if (!Stopping())
            Post(WM_CONNECTION_CLOSED, LINK_CONTROL, dwResult);
        return kControlThreadExit;
    }
    if (!Stopping() && bConnected && !bPosted)
        Post(WM_CONNECTION_CLOSED, LINK_CONTROL, dwEndResult);
    return kControlThreadExit;
}

UINT CYRBSource::RunData()
{
    ::OleInitialize(NULL);
    if (Stopping())
    {
        ::OleUninitialize();
        return kDataThreadExit;
    }
    BOOL bConnected = FALSE;
    BOOL bPosted = FALSE;
    BYTE* pFilling = NULL;
    try
    {
        SOCKADDR_IN address;
        ResolveAddress(address, m_dwServiceFlag ? DATA_PORT : ALT_DATA_PORT);
        if (CreateUnlessStopping(m_socketData))
        {
            const int nReceiveBuffer = kDataReceiveBuffer;
            ::setsockopt(m_socketData.GetHandle(), SOL_SOCKET, SO_RCVBUF,
                         reinterpret_cast<const char*>(&nReceiveBuffer), sizeof nReceiveBuffer);
            m_socketData.Connect(address);
            bConnected = TRUE;
            m_socketData.SetReceiveTimeOut(m_dwReceiveTimeOut);
            m_socketData.SetSendTimeOut(m_dwReceiveTimeOut);

            BYTE request[128];
            RequestWriter writer(request, sizeof request);
            writer.SkipHeader();
            writer.U32(m_dwDataOpenArgument);
            writer.Header(kDataOpenCode);
            BYTE header[kHeaderSize];
            if (m_socketData.Send(request, writer.Result()) == writer.Result() && ReceiveHeader(m_socketData, header))
            {
                const DWORD dwStatus = GetU32(header + 4);
                bool bRunning = true;
                if (dwStatus != SERVER_STATUS_OK)
                {
                    Post(WM_CONNECT_RESULT, LINK_DATA, StatusResult(dwStatus));
                    bPosted = TRUE;
                    bRunning = false;
                }
                else
                {
                    Post(WM_CONNECT_RESULT, LINK_DATA, LINK_RESULT_OK);
                    if (m_dwServiceFlag)
                        m_socketData.SetReceiveTimeOut(0);
                }
                const DWORD nMaxLength = m_pSideBuffer ? kSideBufferSize - kHeaderSize : 0xFFFF;
                while (bRunning)
                {
                    if (!ReceiveHeader(m_socketData, header))
                        break;
                    const DWORD dwMessageStatus = GetU32(header + 4);
                    const DWORD nLength = GetU32(header + 8);
                    if (dwMessageStatus == SERVER_STATUS_FRAME_SKIP)
                    {
                        BYTE bySkipped;
                        if (m_socketData.Receive(&bySkipped, 1) != 1)
                            break;
                        continue;
                    }
                    if (dwMessageStatus != SERVER_STATUS_OK)
                    {
                        if (!Stopping())
                            Post(WM_CONNECTION_CLOSED, LINK_DATA, StatusResult(dwMessageStatus));
                        bPosted = TRUE;
                        break;
                    }
                    if (nLength > nMaxLength)
                        break;
                    // A header-only message carries nothing to deliver.
                    if (nLength == 0)
                        continue;
                    m_dwDataLength = nLength;
                    BYTE* pPacket = m_pSideBuffer;
                    if (pPacket == NULL)
                        pPacket = pFilling = new BYTE[nLength + kHeaderSize]();
                    std::memcpy(pPacket, header, kHeaderSize);
                    if (m_socketData.Receive(pPacket + kHeaderSize, int(nLength)) != int(nLength))
                        break;
                    if (Stopping())
                        break;
                    int nResult = 0;
                    {
                        CSingleLock lock(&m_csConsumer, TRUE);
                        if (!Stopping() && m_pfnCallback != NULL)
                            nResult = m_pfnCallback(pPacket, int(nLength + kHeaderSize), SOURCE_PACKET_DATA,
                                                    pFilling != NULL, m_pCallbackContext);
                    }
                    if (pFilling != NULL && nResult == 0)
                        delete[] pFilling;
                    pFilling = NULL;
                }
            }
        }
    }
    catch (CSyncSocketException* e)
    {
        const DWORD dwResult = ExceptionResult(e, LINK_RESULT_FAILED);
        if (!bConnected)
            Post(WM_CONNECT_RESULT, LINK_DATA, LINK_RESULT_ERROR);
        else if (!Stopping())
            Post(WM_CONNECTION_CLOSED, LINK_DATA, dwResult);
        bPosted = TRUE;
    }
    delete[] pFilling;
    if (!Stopping() && bConnected && !bPosted)
        Post(WM_CONNECTION_CLOSED, LINK_DATA, LINK_RESULT_FAILED);
    ::OleUninitialize();
    return kDataThreadExit;
}
