/*
 * Runs the control session on the link's own thread: connect, send the open request, deliver its
 * reply, then send one queued request and read one reply until the link stops or fails. Other
 * threads hand in requests through Queue, and m_csQueue guards the list they share with the link
 * thread. m_pBuffer belongs to the link thread and holds first the open request and then each
 * reply. Results go out as messages posted through m_state; Converse notes in bPosted when it has
 * reported the end itself, so that Run does not report it twice.
 */
#include "CControlLink.h"

#include "AfxGlobals.h"
#include "CSingleLock.h"
#include "RequestWriter.h"
#include "ServerErrorTable.h"

#include <cstring>
#include <memory>

namespace
{
const DWORD kControlThreadExit = 1001;
const DWORD kSendTimeOut = 30000;
const DWORD kControlOpenCode = 2;

// Replies whose refusal costs only the command, not the control link.
const DWORD kToleratedReplies[] = {0xA0030201, 0xA0030202, 0xA0030204, 0xA0030205, 0xA0030206,
                                   0xA0030207, 0xA0030403, 0xA0030601, 0xA0030602};

// Takes the code from a reply's header; Converse asks it when the status is not OK, to decide
// whether the session survives the refusal.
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

CControlLink::CControlLink(CLinkState& state)
    : CLinkWorker(state), m_pBuffer(new BYTE[kBufferSize]()), m_eventWake(FALSE, FALSE)
{
}

CControlLink::~CControlLink()
{
    // The link thread uses both the queue and the buffer, so it must have ended before this runs.
    ClearQueue();
    delete[] m_pBuffer;
}

void CControlLink::Queue(const BYTE* pRequest, int nLength, DWORD dwTag)
{
    bool bWasEmpty;
    {
        CSingleLock lock(&m_csQueue, TRUE);
        bWasEmpty = m_queue.empty();
        if (pRequest != NULL && nLength > 0)
            m_queue.push_back(PacketBuffer::CreateCopy(pRequest, DWORD(nLength), dwTag));
    }
    // A queue that already holds requests needs no signal, because NextRequest looks at the queue
    // before it waits. If three requests arrive while the link is busy, the first sets the event
    // and all three are taken without a wait; the fourth look wakes once on the leftover signal,
    // finds nothing and waits again. A NULL request on an empty queue acts as a plain wake-up.
    if (bWasEmpty)
        m_eventWake.SetEvent();
}

void CControlLink::ClearQueue()
{
    CSingleLock lock(&m_csQueue, TRUE);
    for (PacketBuffer* pRecord : m_queue)
        PacketBuffer::Delete(pRecord);
    m_queue.clear();
}

UINT CControlLink::Run()
{
    if (m_state.Stopping())
        return kControlThreadExit;
    // These two decide how the end is reported: a failure before the connection as a connect
    // result, one after it as a closing, and nothing more when Converse has posted already.
    BOOL bConnected = FALSE;
    BOOL bPosted = FALSE;
    DWORD dwEndResult = LINK_RESULT_FAILED;
    try
    {
        SOCKADDR_IN address;
        m_state.ResolveAddress(address, m_state.GetServiceFlag() ? CONTROL_PORT : ALT_CONTROL_PORT);
        if (!m_state.CreateUnlessStopping(m_socket))
            return kControlThreadExit;
        m_socket.Connect(address);
        bConnected = TRUE;
        if (!m_state.Stopping())
            m_socket.SetReceiveTimeOut(m_state.GetReceiveTimeOut());
        if (!m_state.Stopping())
            m_socket.SetSendTimeOut(kSendTimeOut);
        dwEndResult = Converse(bPosted);
    }
    catch (CSyncSocketException* e)
    {
        const DWORD dwResult = m_state.ExceptionResult(e, LINK_RESULT_ERROR);
        // No connection was made, so the waiting side gets its connect result here.
        if (!bConnected)
            m_state.Post(WM_CONNECT_RESULT, LINK_CONTROL, LINK_RESULT_FAILED);
        else if (!m_state.Stopping())
            m_state.Post(WM_CONNECTION_CLOSED, LINK_CONTROL, dwResult);
        return kControlThreadExit;
    }
    if (!m_state.Stopping() && bConnected && !bPosted)
        m_state.Post(WM_CONNECTION_CLOSED, LINK_CONTROL, dwEndResult);
    return kControlThreadExit;
}

DWORD CControlLink::Converse(BOOL& bPosted)
{
    const int nOpen = BuildOpenRequest();
    if (nOpen < 0)
    {
        m_state.Post(WM_CONNECT_RESULT, LINK_CONTROL, LINK_RESULT_ERROR);
        bPosted = TRUE;
        return LINK_RESULT_FAILED;
    }
    LinkHeader header;
    // Returning without a post leaves bPosted FALSE, and Run then posts the closing with the
    // returned bits.
    if (!m_framing.Send(m_pBuffer, nOpen) || !m_framing.ReceiveHeader(header))
        return LINK_RESULT_FAILED;
    if (header.Status() != SERVER_STATUS_OK)
    {
        m_state.Post(WM_CONNECT_RESULT, LINK_CONTROL, m_state.StatusResult(header.Status()));
        bPosted = TRUE;
        return LINK_RESULT_FAILED;
    }
    m_state.Post(WM_CONNECT_RESULT, LINK_CONTROL, LINK_RESULT_OK);
    // ReceiveAndDeliver does not check the length itself, so this test and the one in the loop
    // keep the payload within m_pBuffer: 0x10000 bytes still fit, 0x10001 end the link.
    if (header.Length() > kMaxPayload)
    {
        // Ends the link at once; the consumer passes the text on to its own window, so no
        // box is raised on this thread.
        m_state.ReportFault("Wrong Data");
        return LINK_RESULT_FAILED;
    }
    if (!ReceiveAndDeliver(header))
        return LINK_RESULT_FAILED;

    // The first request may wait at most the receive time-out; later ones without a limit.
    // One reply is read after each request sent.
    bool bFirst = true;
    while (!m_state.Stopping())
    {
        bool bTimedOut = false;
        PacketBuffer* pRecord = NextRequest(bFirst, bTimedOut);
        bFirst = false;
        if (bTimedOut)
        {
            m_state.SetLastErrorText("TimeOut");
            return LINK_RESULT_FAILED | LINK_RESULT_HAS_TEXT | LINK_RESULT_TIMEOUT;
        }
        if (pRecord == NULL || !SendRequest(pRecord))
            break;

        if (!m_framing.ReceiveHeader(header))
            break;
        const DWORD dwStatus = header.Status();
        const bool bRefused = dwStatus != SERVER_STATUS_OK;
        // A refusal that arrives during a stop ends the loop without a message.
        if (bRefused && m_state.Stopping())
            break;
        // Three kinds of refusal part here: an untolerated one ends the link, a tolerated one is
        // reported further down, and an unknown protocol is skipped without a report.
        if (bRefused && !IsTolerated(header.Code()) && dwStatus != SERVER_STATUS_UNKNOWN_PROTOCOL)
        {
            m_state.Post(WM_CONNECTION_CLOSED, LINK_CONTROL, m_state.StatusResult(dwStatus));
            bPosted = TRUE;
            break;
        }
        if (header.Length() > kMaxPayload)
        {
            m_state.ReportFault("Wrong Data");
            break;
        }
        if (!bRefused)
        {
            // An OK reply without payload is not delivered, but it still counts as the answer to
            // its request.
            if (header.Length() > 0 && !ReceiveAndDeliver(header))
                break;
            continue;
        }
        // The link goes on: whatever a refusal carries is read and dropped, so that the
        // next header is read where it starts.
        if (!m_framing.DiscardPayload(header.Length()))
            break;
        if (dwStatus == SERVER_STATUS_UNKNOWN_PROTOCOL)
            continue;
        m_state.StatusResult(dwStatus);
        m_state.Post(WM_COMMAND_ERROR, 1, 1);
        DropTagged();
    }
    return LINK_RESULT_FAILED;
}

PacketBuffer* CControlLink::NextRequest(bool bTimed, bool& bTimedOut)
{
    // A wake-up without a request (one left over from an earlier session, say) goes back
    // to waiting: a reply is read only after a request.
    const ULONGLONG qwDeadline = ::GetTickCount64() + m_state.GetReceiveTimeOut();
    // Stopping() must already be true when Wake is called to end the wait; otherwise the loop
    // finds no request and waits again.
    while (!m_state.Stopping())
    {
        {
            // The lock ends with this block, before the wait, or Queue could not add the request
            // waited for.
            CSingleLock lock(&m_csQueue, TRUE);
            if (!m_queue.empty())
            {
                PacketBuffer* pRecord = m_queue.front();
                m_queue.pop_front();
                return pRecord;
            }
        }
        DWORD dwWait = INFINITE;
        if (bTimed)
        {
            const ULONGLONG qwNow = ::GetTickCount64();
            // The test comes before the subtraction because the values are unsigned, and a
            // deadline already past would wrap to a huge wait.
            dwWait = qwNow >= qwDeadline ? 0 : DWORD(qwDeadline - qwNow);
        }
        if (::WaitForSingleObject(m_eventWake.m_hObject, dwWait) == WAIT_TIMEOUT)
        {
            bTimedOut = true;
            return NULL;
        }
    }
    return NULL;
}

bool CControlLink::SendRequest(PacketBuffer* pRecord)
{
    // The record is this thread's from here on and is freed on every way out, also when the
    // send throws (the link reset, or closed by Stop under it).
    struct RecordDeleter
    {
        void operator()(PacketBuffer* p) const { PacketBuffer::Delete(p); }
    };
    const std::unique_ptr<PacketBuffer, RecordDeleter> record(pRecord);
    return m_framing.Send(record->pData, int(record->nLength));
}

bool CControlLink::ReceiveAndDeliver(const LinkHeader& header)
{
    const DWORD nLength = header.Length();
    // The header goes in front of the payload, so the consumer gets the message in one piece as it
    // came over the link. The next reply overwrites it.
    std::memcpy(m_pBuffer, header.bytes, LinkHeader::kSize);
    if (!m_framing.ReceivePayload(m_pBuffer + LinkHeader::kSize, nLength))
        return false;
    m_state.DeliverBorrowed(m_pBuffer, int(nLength + LinkHeader::kSize), SOURCE_PACKET_CONTROL);
    return true;
}

void CControlLink::DropTagged()
{
    CSingleLock lock(&m_csQueue, TRUE);
    for (auto it = m_queue.begin(); it != m_queue.end();)
    {
        if ((*it)->dwTag == 1)
        {
            PacketBuffer::Delete(*it);
            // erase returns the element after the removed one, so the iterator is advanced in the
            // other branch alone.
            it = m_queue.erase(it);
        }
        else
        {
            ++it;
        }
    }
}

int CControlLink::BuildOpenRequest()
{
    // The request may share the reply buffer because it is sent before the first reply is
    // received. Room for the header is skipped first and filled in last, once the fields behind it
    // are written. A negative result means the fields did not fit, and Converse then sends
    // nothing.
    RequestWriter writer(m_pBuffer, kBufferSize);
    writer.SkipHeader();
    writer.U8(1);
    writer.U8(2);
    writer.U8(0);
    writer.Counted(m_state.GetUser());
    writer.Counted(m_state.GetSessionText1());
    writer.Counted(m_state.GetSessionText2());
    writer.U8(m_state.GetNoData() ? 1 : 0);
    writer.Counted(m_state.GetOptions());
    writer.Header(kControlOpenCode);
    if (writer.Result() < 0)
        m_state.SetLastErrorText("Control open request is too long");
    return writer.Result();
}
