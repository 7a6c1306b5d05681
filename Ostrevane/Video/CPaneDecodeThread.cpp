#include "CPaneDecodeThread.h"

#include "AfxInprocServer.h"

#include "CSingleLock.h"
#include "PicturePacing.h"

#include <process.h>

#include <cstring>

namespace {

std::atomic<int> s_nLiveDecodeThreads{0};

const DWORD kStartWaitMs = 4000;
// How long a start waits for the previous decode thread to end once told to stop.
const DWORD kOldThreadWaitMs = 2000;
const DWORD kExitDecoded = 100;
const DWORD kExitNoDecoder = 1;

} // namespace

CPaneDecodeThread::CPaneDecodeThread(IPaneDecodeHost& host, CPaneCaptionControl& captions)
    : m_host(host)
    , m_captionControl(captions)
    , m_stream{}
    , m_pFeed(nullptr)
    , m_pHook(nullptr)
    , m_pDecoder(nullptr)
    , m_hThread(NULL)
    , m_nState(DECODE_IDLE)
    , m_hPauseEvent(::CreateEventA(nullptr, FALSE, FALSE, nullptr))
    , m_hStartEvent(::CreateEventA(nullptr, TRUE, FALSE, nullptr))
    , m_bStop(FALSE)
    , m_bDecoderFailed(FALSE)
    , m_bDecodeStarted(FALSE)
    , m_pacing{}
    , m_pWatchState(nullptr)
    , m_bShowLate(FALSE)
    , m_pFrameCounter(nullptr)
    , m_bFirstPicture(FALSE)
    , m_nLastAdjustment(0)
    , m_nPaceWaits(0)
    , m_nPacedPresents(0)
    , m_nLateDrops(0)
{}

CPaneDecodeThread::~CPaneDecodeThread()
{
    // The pane ends its decoding first (its picture state goes before this part); a thread
    // still recorded here is one that pane never waited for.
    SignalStop();
    Join(INFINITE);
    ::CloseHandle(m_hPauseEvent);
    ::CloseHandle(m_hStartEvent);
}

int CPaneDecodeThread::GetLiveDecodeThreads()
{
    return s_nLiveDecodeThreads.load();
}

// ---- control --------------------------------------------------------------------------------

BOOL CPaneDecodeThread::StartDecode(BOOL bIsStandard, BOOL bBFrameExist, const GUID& clsidDecoder, const BYTE* pStart,
                                    IPaneFeed* pFeed, IPictureHook* pHook)
{
    // One decode thread per pane: one given up on before (or still running) is told to stop
    // and ends first. It is waited for only so long (it may be blocked in its feed or in
    // the decoder); while it runs on, no second one starts and it stays recorded for the
    // next start, WaitDecodeEnd or the destructor.
    if (!Join(0))
    {
        SignalStop();
        if (!Join(kOldThreadWaitMs))
            return FALSE;
    }

    ::ResetEvent(m_hStartEvent);
    ::ResetEvent(m_hPauseEvent);
    m_bStop = FALSE;
    m_bDecoderFailed = FALSE;
    m_bDecodeStarted = FALSE;
    m_stream.bIsStandard = bIsStandard;
    m_stream.bBFrameExist = bBFrameExist;
    m_stream.clsidDecoder = clsidDecoder;
    if (pStart != nullptr)
        std::memcpy(m_stream.startBytes, pStart, sizeof(m_stream.startBytes));
    else
        std::memset(m_stream.startBytes, 0, sizeof(m_stream.startBytes));
    {
        CSingleLock guard(&m_csThread, TRUE);
        m_pFeed = pFeed;
    }
    // No reader runs now: the new thread's reads go on, whatever stopped the last one.
    if (pFeed != nullptr)
        pFeed->AllowReads();
    {
        CSingleLock handOver(&m_csHandOver, TRUE);
        m_pHook = pHook;
        m_host.OnStreamStarting(pHook != nullptr);
    }

    unsigned nThreadId = 0;
    HANDLE hThread =
        reinterpret_cast<HANDLE>(::_beginthreadex(nullptr, 0, &CPaneDecodeThread::ThreadProc, this, 0, &nThreadId));
    if (hThread == NULL)
    {
        m_bStop = TRUE;
        return FALSE;
    }
    ++s_nLiveDecodeThreads;
    {
        CSingleLock guard(&m_csThread, TRUE);
        m_hThread = hThread;
    }
    ::WaitForSingleObject(m_hStartEvent, kStartWaitMs);

    // The thread stays recorded even when given up on: the next StartDecode, WaitDecodeEnd
    // or the destructor joins it.
    if (!m_bStop && m_bDecodeStarted)
        return TRUE;
    m_bStop = TRUE;
    return FALSE;
}

BOOL CPaneDecodeThread::StopDecode(BOOL bKeepExtraBuffer)
{
    SignalStop();
    // A picture being handed on ends before the hook goes.
    CSingleLock handOver(&m_csHandOver, TRUE);
    const BOOL bDropHandOver = !bKeepExtraBuffer || m_pHook != nullptr;
    if (bDropHandOver)
        m_pHook = nullptr;
    m_host.OnStreamStopping(bDropHandOver);
    return TRUE;
}

void CPaneDecodeThread::WaitDecodeEnd(BOOL bKeepLastPicture)
{
    Join(INFINITE);
    {
        // The feed was borrowed until now.
        CSingleLock guard(&m_csThread, TRUE);
        if (m_hThread == NULL)
            m_pFeed = nullptr;
    }
    m_nState = DECODE_IDLE;
    m_host.OnStreamEnded(bKeepLastPicture, m_bDecoderFailed);
}

void CPaneDecodeThread::ClearDecoderBuffer()
{
    CSingleLock lock(&m_csDecoder, TRUE);
    if (m_pDecoder != nullptr)
        m_pDecoder->ClearBuffer();
}

BOOL CPaneDecodeThread::HasDecoder()
{
    CSingleLock lock(&m_csDecoder, TRUE);
    return m_pDecoder != nullptr;
}

void CPaneDecodeThread::PauseResume(BOOL bPauseOnly)
{
    if (bPauseOnly)
    {
        int nRunning = DECODE_RUNNING;
        m_nState.compare_exchange_strong(nRunning, DECODE_PAUSED);
        return;
    }
    int nState = m_nState.load();
    if (nState == DECODE_RUNNING)
        m_nState.compare_exchange_strong(nState, DECODE_PAUSED);
    else if (nState == DECODE_PAUSED && m_nState.compare_exchange_strong(nState, DECODE_RUNNING))
        ::SetEvent(m_hPauseEvent);
}

void CPaneDecodeThread::StepFrame()
{
    int nRunning = DECODE_RUNNING;
    if (m_nState.compare_exchange_strong(nRunning, DECODE_PAUSED))
        return;
    if (m_nState.load() == DECODE_PAUSED)
        ::SetEvent(m_hPauseEvent);
}

BOOL CPaneDecodeThread::IsPaused()
{
    return m_nState.load() == DECODE_PAUSED;
}

int CPaneDecodeThread::GetDecodeState()
{
    return m_nState.load();
}

void CPaneDecodeThread::SetDecodePriority(int nPriority)
{
    CSingleLock guard(&m_csThread, TRUE);
    if (m_hThread != NULL)
        ::SetThreadPriority(m_hThread, nPriority);
}

int CPaneDecodeThread::GetDecodePriority()
{
    CSingleLock guard(&m_csThread, TRUE);
    return m_hThread != NULL ? ::GetThreadPriority(m_hThread) : THREAD_PRIORITY_ERROR_RETURN;
}

void CPaneDecodeThread::SetPacingSources(const VideoPacingSources& sources)
{
    m_pacing = sources;
}

void CPaneDecodeThread::SetWatchState(const volatile LONG* pWatchState)
{
    m_pWatchState = pWatchState;
}

void CPaneDecodeThread::SetShowLatePictures(BOOL bShowLate)
{
    m_bShowLate = bShowLate;
}

void CPaneDecodeThread::SetStatCounters(LONG* pFrameCounter, LONG* pSecond)
{
    m_pFrameCounter = pFrameCounter;
    // The second counter is the statistics window's own; the pane counts frames alone.
    (void)pSecond;
}

BOOL CPaneDecodeThread::Join(DWORD dwWaitMs)
{
    // Waited for through a copy of the handle, so that a join on another thread may close
    // the recorded one meanwhile.
    HANDLE hWait = NULL;
    {
        CSingleLock guard(&m_csThread, TRUE);
        if (m_hThread == NULL)
            return TRUE;
        if (!::DuplicateHandle(::GetCurrentProcess(), m_hThread, ::GetCurrentProcess(), &hWait, SYNCHRONIZE, FALSE, 0))
            return FALSE;
    }
    const BOOL bEnded = ::WaitForSingleObject(hWait, dwWaitMs) == WAIT_OBJECT_0;
    ::CloseHandle(hWait);
    if (!bEnded)
        return FALSE;
    HANDLE hEnded = NULL;
    {
        CSingleLock guard(&m_csThread, TRUE);
        if (m_hThread != NULL && ::WaitForSingleObject(m_hThread, 0) == WAIT_OBJECT_0)
        {
            hEnded = m_hThread;
            m_hThread = NULL;
        }
    }
    if (hEnded != NULL)
        ::CloseHandle(hEnded);
    return TRUE;
}

void CPaneDecodeThread::SignalStop()
{
    m_bStop = TRUE;
    ::SetEvent(m_hStartEvent);
    CSingleLock guard(&m_csThread, TRUE);
    if (m_hThread == NULL)
        return;
    // Its feed's reads end: a read waiting for data would otherwise keep the thread until
    // the site closes, and a start that ends a thread still running waits for it.
    if (m_pFeed != nullptr)
        m_pFeed->CancelReads();
    // A paused decode thread runs on to the end of its feed, and quickly.
    int nPaused = DECODE_PAUSED;
    m_nState.compare_exchange_strong(nPaused, DECODE_RUNNING);
    ::SetEvent(m_hPauseEvent);
    ::SetThreadPriority(m_hThread, THREAD_PRIORITY_HIGHEST);
}

// ---- the thread -----------------------------------------------------------------------------

unsigned __stdcall CPaneDecodeThread::ThreadProc(void* pThread)
{
    const DWORD dwExit = static_cast<CPaneDecodeThread*>(pThread)->Run();
    --s_nLiveDecodeThreads;
    return dwExit;
}

DWORD CPaneDecodeThread::Run()
{
    if (m_bStop)
        return kExitNoDecoder;
    // The decoder is made and initialised outside the pane's locks: neither step needs the
    // picture state, and loading the decoder's library may take its time.
    const HRESULT hrCom = ::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    IVideoDecoder* pDecoder = nullptr;
    if (FAILED(::CoCreateInstance(m_stream.clsidDecoder, nullptr, CLSCTX_INPROC_SERVER, IID_IVideoDecoder,
                                  reinterpret_cast<void**>(&pDecoder))) ||
        pDecoder == nullptr)
    {
        if (SUCCEEDED(hrCom))
            ::CoUninitialize();
        return kExitNoDecoder;
    }
    // This thread's apartment ends with it; the decoder's library must outlive the thread.
    AfxPinInprocServer(pDecoder);
    {
        CSingleLock lock(&m_csDecoder, TRUE);
        m_pDecoder = pDecoder;
    }

    const PICTUREINFO previous = m_host.OnDecoderOpening();
    m_bFirstPicture = TRUE;
    PICTUREINFO info = previous;
    // The decoder reads the feed through this part, which times the decoder between its
    // callbacks (no feed, no read callback: the decoder refuses to start without one).
    const DecoderReadCallback pfnRead = m_pFeed != nullptr ? &CPaneDecodeThread::OnDecoderRead : nullptr;
    const HRESULT hr = pDecoder->Initialize(m_stream.bIsStandard, m_stream.bBFrameExist, m_stream.startBytes, &info,
                                            reinterpret_cast<ULONG_PTR>(pfnRead), reinterpret_cast<ULONG_PTR>(this),
                                            reinterpret_cast<ULONG_PTR>(&CPaneDecodeThread::OnDecodedFrame),
                                            reinterpret_cast<ULONG_PTR>(this));
    if (FAILED(hr) || info.wWidth == 0 || info.wHeight == 0)
    {
        m_bDecoderFailed = TRUE;
        ReleaseDecoder();
        ::SetEvent(m_hStartEvent);
        if (SUCCEEDED(hrCom))
            ::CoUninitialize();
        return kExitNoDecoder;
    }
    m_host.OnDecoderReady(info, previous);
    // Running before StartDecode hears of the start.
    m_nState = DECODE_RUNNING;
    m_bDecodeStarted = TRUE;
    ::SetEvent(m_hStartEvent);

    if (!m_bStop)
    {
        m_stageCounters.DecoderResumed();
        pDecoder->BeginDecode();
        m_stageCounters.DecoderSuspended();
    }
    ReleaseDecoder();
    if (SUCCEEDED(hrCom))
        ::CoUninitialize();
    return kExitDecoded;
}

void CPaneDecodeThread::ReleaseDecoder()
{
    // The planes belong to the decoder: nobody reads them once it is gone.
    m_host.ForgetPlanes(FALSE);
    CSingleLock lock(&m_csDecoder, TRUE);
    if (m_pDecoder != nullptr)
    {
        m_pDecoder->Close();
        m_pDecoder->Release();
        m_pDecoder = nullptr;
    }
    m_nState = DECODE_IDLE;
}

void __cdecl CPaneDecodeThread::OnDecodedFrame(YuvPlanes* pPlanes, int nFrameNumber, DWORD_PTR dwThread)
{
    CPaneDecodeThread* pThis = reinterpret_cast<CPaneDecodeThread*>(dwThread);
    pThis->m_stageCounters.DecoderSuspended();
    pThis->HandleDecodedFrame(pPlanes, nFrameNumber);
    pThis->m_stageCounters.DecoderResumed();
}

int __cdecl CPaneDecodeThread::OnDecoderRead(BYTE* pBuffer, int nCapacity, DWORD* pdwExtra, DWORD_PTR dwThread)
{
    CPaneDecodeThread* pThis = reinterpret_cast<CPaneDecodeThread*>(dwThread);
    pThis->m_stageCounters.DecoderSuspended();
    const int nRead = pThis->m_pFeed->ReadStream(pBuffer, nCapacity, pdwExtra);
    // The stream ends here: the decoder closes and frees its picture buffers before it
    // returns, while a paint on the main thread may still convert the last planes.
    if (nRead <= 0)
        pThis->m_host.ForgetPlanes(TRUE);
    pThis->m_stageCounters.DecoderResumed();
    return nRead;
}

void CPaneDecodeThread::HandleDecodedFrame(YuvPlanes* pPlanes, int nFrameNumber)
{
    m_stageCounters.NoteDecoded();
    if ((m_pWatchState != nullptr && *m_pWatchState != 0 && !m_captionControl.IsAlarmOn()) ||
        m_nState.load() == DECODE_IDLE)
    {
        m_host.KeepDroppedPlanes(pPlanes);
        m_stageCounters.NoteDropped();
        return;
    }
    if (m_nState.load() == DECODE_PAUSED)
        ::WaitForSingleObject(m_hPauseEvent, INFINITE);

    AdjustPlaybackClock();
    if (!PaceFrame())
    {
        m_host.KeepDroppedPlanes(pPlanes);
        m_stageCounters.NoteDropped();
        return;
    }

    PICTUREINFO handedInfo{};
    switch (m_host.PresentDecoded(pPlanes, nFrameNumber, &handedInfo))
    {
        case DecodedPictureFate::Shown:
            m_stageCounters.NoteShown();
            break;
        case DecodedPictureFate::Dropped:
            m_stageCounters.NoteDropped();
            break;
        case DecodedPictureFate::HandOn:
            HandOn(pPlanes, &handedInfo, nFrameNumber);
            break;
    }
    if (m_pFrameCounter != nullptr)
        ::InterlockedIncrement(m_pFrameCounter);
}

void CPaneDecodeThread::AdjustPlaybackClock()
{
    // The site's 30 ms clock, its audio and this pane all write it.
    if (m_pacing.pPlaybackClock == nullptr || m_pacing.pLatestStreamTime == nullptr || m_pacing.pBufTime == nullptr)
        return;
    m_nLastAdjustment = ClockAdjustment(static_cast<DWORD>(*m_pacing.pLatestStreamTime), m_captionControl.GetTimeBase(),
                                        *m_pacing.pBufTime);
    ::InterlockedExchangeAdd(m_pacing.pPlaybackClock, m_nLastAdjustment);
}

BOOL CPaneDecodeThread::PaceFrame()
{
    for (;;)
    {
        PaceInput input{};
        input.firstPicture = m_bFirstPicture;
        input.pacing = m_pacing.pPacing != nullptr ? static_cast<int>(*m_pacing.pPacing) : 0;
        input.stopping = m_bStop;
        input.paused = m_nState.load() == DECODE_PAUSED;
        input.showLate = m_bShowLate;
        input.playbackClock = m_pacing.pPlaybackClock != nullptr ? static_cast<DWORD>(*m_pacing.pPlaybackClock) : 0;
        input.timeBase = m_captionControl.GetTimeBase();
        switch (DecidePacing(input))
        {
            case PaceDecision::Present:
                m_bFirstPicture = FALSE;
                ++m_nPacedPresents;
                return TRUE;
            case PaceDecision::Drop:
                m_bFirstPicture = FALSE;
                ++m_nLateDrops;
                return FALSE;
            case PaceDecision::Wait:
                ++m_nPaceWaits;
                ::Sleep(kPaceWaitMs);
                break;
        }
    }
}

void CPaneDecodeThread::HandOn(YuvPlanes* pPlanes, PICTUREINFO* pInfo, int nFrameNumber)
{
    // Under none of the pane's locks; the hand-over lock keeps the hook from going meanwhile.
    CSingleLock handOver(&m_csHandOver, TRUE);
    if (m_pHook == nullptr)
    {
        m_stageCounters.NoteDropped();
        return;
    }
    m_pHook->HandOnPicture(pPlanes, pInfo, m_captionControl.GetDisplayedTime(), static_cast<DWORD>(nFrameNumber));
    m_stageCounters.NoteShown(); // by the pane the hook handed it to
}
