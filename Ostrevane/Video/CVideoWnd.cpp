#include "CVideoWnd.h"

#include "AfxGlobals.h"
#include "CDC.h"
#include "CDib.h"
#include "CFont.h"
#include "CSingleLock.h"
#include "CVideoDraw.h"
#include "CVideoPaneShared.h"
#include "DirectDrawProbe.h"
#include "CWinApp.h"
#include "PicturePacing.h"
#include "PictureScaler.h"

#include <process.h>
#include <shellapi.h>

#include <cstdlib>
#include <cstring>

namespace {

std::atomic<int> s_nForcedProbe{-1};
std::atomic<int> s_nLiveDecodeThreads{0};
BOOL* s_pContextMenuFlag = nullptr;

const DWORD kStartWaitMs = 4000;
// How long a start waits for the pane's previous decode thread to end once told to stop.
const DWORD kOldThreadWaitMs = 2000;
const DWORD kExitDecoded = 100;
const DWORD kExitNoDecoder = 1;

int NoticeFontSize()
{
    CWinApp* pApp = AfxGetApp();
    return pApp != nullptr ? static_cast<int>(pApp->GetProfileInt("Options", "FontSize", 11)) : 11;
}

CRect WholeOf(const BITMAPINFOHEADER& header)
{
    return CRect(0, 0, header.biWidth, header.biHeight);
}

} // namespace

BEGIN_MESSAGE_MAP(CVideoWnd, CWnd)
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
    ON_WM_MOUSEMOVE()
    ON_WM_LBUTTONDBLCLK()
    ON_WM_LBUTTONDOWN()
    ON_WM_RBUTTONDOWN()
    ON_WM_DROPFILES()
    ON_WM_ACTIVATE()
END_MESSAGE_MAP()

CVideoPaneShared* CVideoWnd::Shared()
{
    return CVideoPaneShared::Get();
}

void CVideoWnd::ForceDirectDrawProbe(int nUnsuitable)
{
    s_nForcedProbe.store(nUnsuitable);
}

int CVideoWnd::GetInstanceCount()
{
    return CVideoPaneShared::GetPaneCount();
}

int CVideoWnd::GetLiveDecodeThreads()
{
    return s_nLiveDecodeThreads.load();
}

void CVideoWnd::SetContextMenuFlag(BOOL* pFlag)
{
    s_pContextMenuFlag = pFlag;
}

// ---- construction -------------------------------------------------------------------------

CVideoWnd::CVideoWnd(AppImageSet* pImages, BOOL bDirectDraw)
    : CPanePrinting(this),
      m_bShowLate(FALSE),
      m_pHook(nullptr),
      m_pParent(nullptr),
      m_nPaneIndex(0),
      m_pDecoder(nullptr),
      m_pOwnPresenter(std::make_unique<CVideoDraw>()),
      m_pPresenter(nullptr),
      m_bUseDirectDraw(FALSE),
      m_pConverted(nullptr),
      m_bConvertedYuy2(FALSE),
      m_convertedSize(0, 0),
      m_nLumaSize(0),
      m_nChromaSize(0),
      m_pictureInfo{},
      m_nAreaWidth(0),
      m_nAreaHeight(0),
      m_outputHeader{},
      m_hDecodeThread(NULL),
      m_nDecodeState(DECODE_IDLE),
      m_hPauseEvent(::CreateEventA(nullptr, FALSE, FALSE, nullptr)),
      m_hStartEvent(::CreateEventA(nullptr, TRUE, FALSE, nullptr)),
      m_bPresentationChanged(FALSE),
      m_bDecoderFailed(FALSE),
      m_bDecodeStarted(FALSE),
      m_stream{},
      m_pFeed(nullptr),
      m_bStop(FALSE),
      m_bFirstPicture(FALSE),
      m_bPictureReset(FALSE),
      m_nPaceWaits(0),
      m_nPacedPresents(0),
      m_nLateDrops(0),
      m_hBorderBrush(NULL),
      m_hOwnDC(NULL),
      m_nFrameNumber(0),
      m_zoom(::ResetZoom(kLogoWidth, kLogoHeight)),
      m_pFrameCounter(nullptr),
      m_pacing{},
      m_pWatchState(nullptr),
      m_nLastAdjustment(0),
      m_bHooked(FALSE),
      m_nHookedFrameNumber(0),
      m_lastPlanes{},
      m_bFeedEnded(FALSE),
      m_nDirectDrawUnsuitable(0)
{
    m_pictureInfo.wWidth = kLogoWidth;
    m_pictureInfo.wHeight = kLogoHeight;
    m_pictureInfo.wChromaWidth = kLogoWidth / 2;
    m_pictureInfo.wChromaHeight = kLogoHeight / 2;
    m_outputHeader.biSize = sizeof(BITMAPINFOHEADER);
    m_outputHeader.biPlanes = 1;
    m_outputHeader.biBitCount = 24;
    m_outputHeader.biCompression = BI_RGB;
    m_outputHeader.biWidth = kLogoWidth;
    m_outputHeader.biHeight = kLogoHeight;

    const int nForced = s_nForcedProbe.load();
    m_nDirectDrawUnsuitable = nForced >= 0 ? nForced : ProbeDirectDraw();
    CVideoPaneShared* pShared = CVideoPaneShared::AddPane(pImages, bDirectDraw, m_nDirectDrawUnsuitable == 0);
    m_hBorderBrush = pShared->m_hNormalBrush;
    m_bUseDirectDraw = m_nDirectDrawUnsuitable == 0 ? pShared->m_bDirectDraw.load() : FALSE;
    m_pPresenter = m_pOwnPresenter.get();
}

CVideoWnd::~CVideoWnd()
{
    // The decode ends before anything it draws with goes.
    StopDecode(FALSE);
    WaitDecodeEnd(FALSE);
    {
        CSingleLock lock(&m_csPicture, TRUE);
        m_pPresenter = m_pOwnPresenter.get();
        m_pOwnPresenter->Close();
        m_dither.FreeBuffer();
        m_pConverted = nullptr;
        m_handOver.Free();
        m_captionOverlay.Free();
        m_frameBuffer.Free();
    }
    if (m_hOwnDC != NULL && m_hWnd != NULL)
        ::ReleaseDC(m_hWnd, m_hOwnDC);
    m_hOwnDC = NULL;
    if (m_hWnd != NULL)
        DestroyWindow();
    ::CloseHandle(m_hPauseEvent);
    ::CloseHandle(m_hStartEvent);
    CVideoPaneShared::RemovePane();
}

BOOL CVideoWnd::Create(DWORD dwStyle, CWnd* pParent, UINT nPaneIndex)
{
    m_pParent = pParent;
    m_nPaneIndex = nPaneIndex;
    AttachCaptions(NULL, nPaneIndex);
    if (nPaneIndex != 0xFFFFFFFF)
        m_captions.SetServerCaption(nPaneIndex, CString());
    LPCTSTR lpszClass = AfxRegisterWndClass(CS_OWNDC | CS_DBLCLKS, NULL, NULL, NULL);
    if (!CreateEx(0, lpszClass, "Video Window", dwStyle & ~WS_CAPTION, 0, 0, 0, 0,
                  pParent != nullptr ? pParent->GetSafeHwnd() : NULL, NULL))
    {
        AfxMessageBox("Window Creation Fail", MB_ICONHAND);
        return FALSE;
    }
    AttachCaptions(m_hWnd, nPaneIndex);
    m_hOwnDC = ::GetDC(m_hWnd);
    // The pane's own DC keeps this for its whole life: a picture larger than the pane is
    // shrunk by dropping rows and columns, not by combining every source pixel (the default
    // mode), which costs a D1 picture's worth of work per small pane and darkens thin lines.
    if (m_hOwnDC != NULL)
        ::SetStretchBltMode(m_hOwnDC, COLORONCOLOR);

    CVideoPaneShared* pShared = Shared();
    CSingleLock lock(&m_csPicture, TRUE);
    m_pOwnPresenter->SetUnsuitableFlag(&m_nDirectDrawUnsuitable);
    // A marked pane draws large pictures through the shared presenter: the first opens it.
    if (m_nDirectDrawUnsuitable != 0)
        pShared->OpenPresenter(m_nDirectDrawUnsuitable);
    if (m_nDirectDrawUnsuitable != 0 || !pShared->m_bDirectDraw)
        m_pOwnPresenter->Open(m_hWnd, 0);
    else if (!m_pOwnPresenter->Open(m_hWnd, 1))
        m_bUseDirectDraw = FALSE;   // the presenter fell back to DrawDib
    if (!m_pOwnPresenter->Init(m_hWnd, m_pictureInfo.wWidth, m_pictureInfo.wHeight, FALSE, 0, 0, 24,
                               m_bUseDirectDraw))
        FallBackToDrawDib();
    m_pPresenter = m_pOwnPresenter.get();
    lock.Unlock();
    DragAcceptFiles(TRUE);
    return TRUE;
}

void CVideoWnd::FallBackToDrawDib()
{
    m_pOwnPresenter->Open(m_hWnd, 0);
    m_pOwnPresenter->Init(m_hWnd, m_pictureInfo.wWidth, m_pictureInfo.wHeight, FALSE, 0, 0, 24, FALSE);
    m_bUseDirectDraw = FALSE;
}

// ---- decoding -------------------------------------------------------------------------------

BOOL CVideoWnd::StartDecode(BOOL bIsStandard, BOOL bBFrameExist, const GUID& clsidDecoder, const BYTE* pStart,
                            IPaneFeed* pFeed, IPictureHook* pHook)
{
    // One decode thread per pane: one given up on before (or still running) is told to stop
    // and ends first. It is waited for only so long (it may be blocked in its feed or in
    // the decoder); while it runs on, no second one starts and it stays recorded for the
    // next start, WaitDecodeEnd or the destructor.
    if (!JoinDecodeThread(0))
    {
        SignalStop();
        if (!JoinDecodeThread(kOldThreadWaitMs))
            return FALSE;
    }

    ::ResetEvent(m_hStartEvent);
    ::ResetEvent(m_hPauseEvent);
    m_bStop = FALSE;
    m_bDecoderFailed = FALSE;
    m_bDecodeStarted = FALSE;
    {
        CSingleLock handOver(&m_csHandOver, TRUE);
        CSingleLock lock(&m_csPicture, TRUE);
        m_bHooked = FALSE;
        m_bPresentationChanged = FALSE;
        m_zoom = ::ResetZoom(m_pictureInfo.wWidth, m_pictureInfo.wHeight);
        m_stream.bIsStandard = bIsStandard;
        m_stream.bBFrameExist = bBFrameExist;
        m_stream.clsidDecoder = clsidDecoder;
        if (pStart != nullptr)
            std::memcpy(m_stream.startBytes, pStart, sizeof(m_stream.startBytes));
        else
            std::memset(m_stream.startBytes, 0, sizeof(m_stream.startBytes));
        m_pFeed = pFeed;
        m_pHook = pHook;
    }
    m_captions.SetTimeText("00 : 00 : 00");

    unsigned nThreadId = 0;
    HANDLE hThread =
        reinterpret_cast<HANDLE>(::_beginthreadex(nullptr, 0, &CVideoWnd::DecodeThreadProc, this, 0, &nThreadId));
    if (hThread == NULL)
    {
        m_bStop = TRUE;
        return FALSE;
    }
    ++s_nLiveDecodeThreads;
    {
        std::lock_guard<std::mutex> guard(m_threadMutex);
        m_hDecodeThread = hThread;
    }
    ::WaitForSingleObject(m_hStartEvent, kStartWaitMs);

    // The thread stays recorded even when given up on: the next StartDecode, WaitDecodeEnd
    // or the destructor joins it.
    if (!m_bStop && m_bDecodeStarted)
        return TRUE;
    m_bStop = TRUE;
    return FALSE;
}

unsigned __stdcall CVideoWnd::DecodeThreadProc(void* pPane)
{
    CVideoWnd* pThis = static_cast<CVideoWnd*>(pPane);
    const DWORD dwExit = pThis->RunDecodeThread();
    --s_nLiveDecodeThreads;
    return dwExit;
}

DWORD CVideoWnd::RunDecodeThread()
{
    if (m_bStop)
        return kExitNoDecoder;
    // The decoder is made and initialised outside the pane's lock: neither step needs the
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
    {
        CSingleLock lock(&m_csDecoder, TRUE);
        m_pDecoder = pDecoder;
    }

    PICTUREINFO previous{};
    {
        CSingleLock lock(&m_csPicture, TRUE);
        m_bFeedEnded = FALSE;
        previous = m_pictureInfo;
    }
    m_bFirstPicture = TRUE;
    PICTUREINFO info = previous;
    // The decoder reads the feed through the pane, which times the decoder between its
    // callbacks (no feed, no read callback: the decoder refuses to start without one).
    const DecoderReadCallback pfnRead = m_pFeed != nullptr ? &CVideoWnd::OnDecoderRead : nullptr;
    const HRESULT hr = pDecoder->Initialize(m_stream.bIsStandard, m_stream.bBFrameExist, m_stream.startBytes, &info,
                                            reinterpret_cast<ULONG_PTR>(pfnRead), reinterpret_cast<ULONG_PTR>(this),
                                            reinterpret_cast<ULONG_PTR>(&CVideoWnd::OnDecodedFrame),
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
    {
        CSingleLock lock(&m_csPicture, TRUE);
        m_pictureInfo = info;
        ApplyPictureSize(info.wWidth, info.wHeight);
        // Running before StartDecode hears of the start.
        m_nDecodeState = DECODE_RUNNING;
        m_bDecodeStarted = TRUE;
        ::SetEvent(m_hStartEvent);
        if (previous.wWidth != info.wWidth || previous.wHeight != info.wHeight || m_bPictureReset)
        {
            m_dither.FreeBuffer();
            m_pConverted = nullptr;
            m_bPictureReset = FALSE;
        }
        if (m_dither.IsDirty())
            m_dither.Init(info.wWidth, info.wHeight, 1, FALSE);
    }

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

void CVideoWnd::ReleaseDecoder()
{
    {
        // The planes belong to the decoder: nobody reads them once it is gone.
        CSingleLock lock(&m_csPicture, TRUE);
        m_lastPlanes = YuvPlanes{};
    }
    CSingleLock lock(&m_csDecoder, TRUE);
    if (m_pDecoder != nullptr)
    {
        m_pDecoder->Close();
        m_pDecoder->Release();
        m_pDecoder = nullptr;
    }
    m_nDecodeState = DECODE_IDLE;
}

void CVideoWnd::ApplyPictureSize(int nWidth, int nHeight)
{
    m_nLumaSize = static_cast<DWORD>(nWidth * nHeight);
    m_nChromaSize = static_cast<DWORD>((nWidth / 2) * (nHeight / 2));
    m_zoom = ::ResetZoom(nWidth, nHeight);
    m_outputHeader.biWidth = nWidth;
    m_outputHeader.biHeight = nHeight;
    // Zoomed pictures of this size must fit the shared zoom planes.
    Shared()->EnsureZoomPlanes(nWidth, nHeight);
}

BOOL CVideoWnd::JoinDecodeThread(DWORD dwWaitMs)
{
    // Waited for through a copy of the handle, so that a join on another thread may close
    // the recorded one meanwhile.
    HANDLE hWait = NULL;
    {
        std::lock_guard<std::mutex> guard(m_threadMutex);
        if (m_hDecodeThread == NULL)
            return TRUE;
        if (!::DuplicateHandle(::GetCurrentProcess(), m_hDecodeThread, ::GetCurrentProcess(), &hWait, SYNCHRONIZE,
                               FALSE, 0))
            return FALSE;
    }
    const BOOL bEnded = ::WaitForSingleObject(hWait, dwWaitMs) == WAIT_OBJECT_0;
    ::CloseHandle(hWait);
    if (!bEnded)
        return FALSE;
    HANDLE hEnded = NULL;
    {
        std::lock_guard<std::mutex> guard(m_threadMutex);
        if (m_hDecodeThread != NULL && ::WaitForSingleObject(m_hDecodeThread, 0) == WAIT_OBJECT_0)
        {
            hEnded = m_hDecodeThread;
            m_hDecodeThread = NULL;
        }
    }
    if (hEnded != NULL)
        ::CloseHandle(hEnded);
    return TRUE;
}

void CVideoWnd::SignalStop()
{
    m_bStop = TRUE;
    ::SetEvent(m_hStartEvent);
    std::lock_guard<std::mutex> guard(m_threadMutex);
    if (m_hDecodeThread == NULL)
        return;
    // A paused decode thread runs on to the end of its feed, and quickly.
    int nPaused = DECODE_PAUSED;
    m_nDecodeState.compare_exchange_strong(nPaused, DECODE_RUNNING);
    ::SetEvent(m_hPauseEvent);
    ::SetThreadPriority(m_hDecodeThread, THREAD_PRIORITY_HIGHEST);
}

BOOL CVideoWnd::StopDecode(BOOL bKeepExtraBuffer)
{
    SignalStop();
    // A picture being handed on ends before the hook goes.
    CSingleLock handOver(&m_csHandOver, TRUE);
    CSingleLock lock(&m_csPicture, TRUE);
    m_bHooked = FALSE;
    if (!bKeepExtraBuffer || m_pHook != nullptr)
    {
        m_pHook = nullptr;
        m_handOver.Free();
    }
    return TRUE;
}

void CVideoWnd::WaitDecodeEnd(BOOL bKeepLastPicture)
{
    JoinDecodeThread(INFINITE);
    BOOL bInvalidate = m_captions.EndAlarm();
    m_nDecodeState = DECODE_IDLE;
    CSingleLock lock(&m_csPicture, TRUE);
    if (!bKeepLastPicture || m_bDecoderFailed)
    {
        m_dither.FreeBuffer();
        m_pConverted = nullptr;
        // A picture that was not kept is not brought back by the next stream.
        m_bPictureReset = TRUE;
        if (m_bDecoderFailed)
            bInvalidate = TRUE;
    }
    m_lastPlanes = YuvPlanes{};
    lock.Unlock();
    if (bInvalidate)
        RepaintPane();
}

void CVideoWnd::ClearDecoderBuffer()
{
    CSingleLock lock(&m_csDecoder, TRUE);
    if (m_pDecoder != nullptr)
        m_pDecoder->ClearBuffer();
}

void CVideoWnd::PauseResume(BOOL bPauseOnly)
{
    if (bPauseOnly)
    {
        int nRunning = DECODE_RUNNING;
        m_nDecodeState.compare_exchange_strong(nRunning, DECODE_PAUSED);
        return;
    }
    int nState = m_nDecodeState.load();
    if (nState == DECODE_RUNNING)
        m_nDecodeState.compare_exchange_strong(nState, DECODE_PAUSED);
    else if (nState == DECODE_PAUSED && m_nDecodeState.compare_exchange_strong(nState, DECODE_RUNNING))
        ::SetEvent(m_hPauseEvent);
}

void CVideoWnd::StepFrame()
{
    int nRunning = DECODE_RUNNING;
    if (m_nDecodeState.compare_exchange_strong(nRunning, DECODE_PAUSED))
        return;
    if (m_nDecodeState.load() == DECODE_PAUSED)
        ::SetEvent(m_hPauseEvent);
}

BOOL CVideoWnd::IsPaused()
{
    return m_nDecodeState.load() == DECODE_PAUSED;
}

int CVideoWnd::GetDecodeState()
{
    return m_nDecodeState.load();
}

void CVideoWnd::SetDecodePriority(int nPriority)
{
    std::lock_guard<std::mutex> guard(m_threadMutex);
    if (m_hDecodeThread != NULL)
        ::SetThreadPriority(m_hDecodeThread, nPriority);
}

int CVideoWnd::GetDecodePriority()
{
    std::lock_guard<std::mutex> guard(m_threadMutex);
    return m_hDecodeThread != NULL ? ::GetThreadPriority(m_hDecodeThread) : THREAD_PRIORITY_ERROR_RETURN;
}

void CVideoWnd::ResetPicture()
{
    CSingleLock lock(&m_csPicture, TRUE);
    m_dither.FreeBuffer();
    m_pConverted = nullptr;
    m_lastPlanes = YuvPlanes{};
    m_bPictureReset = TRUE;
}

// ---- pictures -------------------------------------------------------------------------------

void __cdecl CVideoWnd::OnDecodedFrame(YuvPlanes* pPlanes, int nFrameNumber, DWORD_PTR dwPane)
{
    CVideoWnd* pPane = reinterpret_cast<CVideoWnd*>(dwPane);
    pPane->m_stageCounters.DecoderSuspended();
    pPane->HandleDecodedFrame(pPlanes, nFrameNumber);
    pPane->m_stageCounters.DecoderResumed();
}

int __cdecl CVideoWnd::OnDecoderRead(BYTE* pBuffer, int nCapacity, DWORD* pdwExtra, DWORD_PTR dwPane)
{
    CVideoWnd* pPane = reinterpret_cast<CVideoWnd*>(dwPane);
    pPane->m_stageCounters.DecoderSuspended();
    const int nRead = pPane->m_pFeed->ReadStream(pBuffer, nCapacity, pdwExtra);
    if (nRead <= 0)
    {
        // The stream ends here: the decoder closes and frees its picture buffers before it
        // returns, while a paint on the main thread may still convert the last planes.
        CSingleLock lock(&pPane->m_csPicture, TRUE);
        pPane->m_bFeedEnded = TRUE;
        pPane->m_lastPlanes = YuvPlanes{};
    }
    pPane->m_stageCounters.DecoderResumed();
    return nRead;
}

BOOL CVideoWnd::PaceFrame()
{
    for (;;)
    {
        PaceInput input{};
        input.firstPicture = m_bFirstPicture;
        input.pacing = m_pacing.pPacing != nullptr ? static_cast<int>(*m_pacing.pPacing) : 0;
        input.stopping = m_bStop;
        input.paused = m_nDecodeState.load() == DECODE_PAUSED;
        input.showLate = m_bShowLate;
        input.playbackClock = m_pacing.pPlaybackClock != nullptr ? static_cast<DWORD>(*m_pacing.pPlaybackClock) : 0;
        input.timeBase = GetTimeBase();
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

void CVideoWnd::HandleDecodedFrame(YuvPlanes* pPlanes, int nFrameNumber)
{
    m_stageCounters.NoteDecoded();
    if ((m_pWatchState != nullptr && *m_pWatchState != 0 && !m_captions.IsAlarmOn()) ||
        m_nDecodeState.load() == DECODE_IDLE)
    {
        KeepDecodedPlanes(pPlanes);
        m_stageCounters.NoteDropped();
        return;
    }
    if (m_nDecodeState.load() == DECODE_PAUSED)
        ::WaitForSingleObject(m_hPauseEvent, INFINITE);

    // The clock adjustment: the site's 30 ms clock, its audio and this pane all write it.
    if (m_pacing.pPlaybackClock != nullptr && m_pacing.pLatestStreamTime != nullptr && m_pacing.pBufTime != nullptr)
    {
        m_nLastAdjustment =
            ClockAdjustment(static_cast<DWORD>(*m_pacing.pLatestStreamTime), GetTimeBase(), *m_pacing.pBufTime);
        ::InterlockedExchangeAdd(m_pacing.pPlaybackClock, m_nLastAdjustment);
    }
    if (!PaceFrame())
    {
        KeepDecodedPlanes(pPlanes);
        m_stageCounters.NoteDropped();
        return;
    }

    // A picture handed on to another pane goes outside this pane's lock (the target takes
    // its own); the hand-over lock keeps the hook from going meanwhile.
    BOOL bHandOn = FALSE;
    PICTUREINFO handedInfo{};
    {
        CSingleLock lock(&m_csPicture, TRUE);
        m_nFrameNumber = nFrameNumber;
        m_lastPlanes = *pPlanes;
        m_keptPlanes.MarkFresh();
        if (!m_dither.IsDirty())
        {
            if (m_pHook != nullptr || m_handOver.IsHeld() || m_bHooked)
            {
                // An own picture ends the hand-over shown here.
                const BOOL bHooked = m_bHooked;
                m_bHooked = FALSE;
                if (m_pHook != nullptr)
                {
                    bHandOn = TRUE;
                    handedInfo = m_pictureInfo;
                }
                else if (bHooked && !m_handOver.IsHeld())
                {
                    CSingleLock presenter(&Shared()->Lock(), DrawsThroughSharedPresenter());
                    ConvertLastPlanes(ChooseYuy2Output());
                    HDC hComposed = BeginComposition(m_hOwnDC);
                    DrawCurrent(hComposed);
                    FinishComposition(hComposed, m_hOwnDC, FALSE);
                    m_stageCounters.NoteShown();
                }
                else
                    m_stageCounters.NoteDropped();
            }
            else
            {
                CSingleLock presenter(&Shared()->Lock(), DrawsThroughSharedPresenter());
                {
                    CPaneStageCounters::Stage convert(m_stageCounters, CPaneStageCounters::Stage::Convert);
                    ConvertLastPlanes(ChooseYuy2Output());
                }
                HDC hComposed = NULL;
                {
                    CPaneStageCounters::Stage draw(m_stageCounters, CPaneStageCounters::Stage::Draw);
                    hComposed = BeginComposition(m_hOwnDC);
                    DrawCurrent(hComposed);
                }
                {
                    // The captions, and the picture with them to the window.
                    CPaneStageCounters::Stage captions(m_stageCounters, CPaneStageCounters::Stage::Captions);
                    FinishComposition(hComposed, m_hOwnDC, FALSE);
                }
                m_stageCounters.NoteShown();
            }
        }
        else
            m_stageCounters.NoteDropped();
        // A picture the decoder hands over while it closes the stream is drawn, not kept.
        if (m_bFeedEnded)
            m_lastPlanes = YuvPlanes{};
    }
    if (bHandOn)
    {
        CSingleLock handOver(&m_csHandOver, TRUE);
        if (m_pHook != nullptr)
        {
            const CString strTime = m_captions.GetDisplayedTime();
            m_pHook->HandOnPicture(pPlanes, &handedInfo, strTime, static_cast<DWORD>(nFrameNumber));
            m_stageCounters.NoteShown();   // by the pane the hook handed it to
        }
        else
            m_stageCounters.NoteDropped();
    }
    if (m_pFrameCounter != nullptr)
        ::InterlockedIncrement(m_pFrameCounter);
}

void CVideoWnd::KeepDecodedPlanes(const YuvPlanes* pPlanes)
{
    // The decoder keeps only the last picture's buffers for the pane: planes of an older
    // picture may be freed under a repaint. A dropped picture does not wait for the lock
    // of the pane (a late pane would only fall further behind): when a repaint holds it,
    // the planes kept are marked stale and no repaint converts them.
    if (!::TryEnterCriticalSection(&m_csPicture.m_sect))
    {
        // A repaint converting the kept planes right now is waited for (that one only).
        m_keptPlanes.MarkStale();
        return;
    }
    m_lastPlanes = m_bFeedEnded ? YuvPlanes{} : *pPlanes;
    m_keptPlanes.MarkFresh();
    ::LeaveCriticalSection(&m_csPicture.m_sect);
}

BOOL CVideoWnd::ChooseYuy2Output() const
{
    // A 2-byte picture only for a presenter with a YUV surface that takes it.
    return m_bUseDirectDraw && m_pPresenter != nullptr && m_pPresenter->TakesYuy2();
}

BYTE* CVideoWnd::ConvertLastPlanes(BOOL bYuy2, BOOL bFullSize)
{
    const CKeptPlanesGuard::Read read(m_keptPlanes);
    if (m_lastPlanes.pY == nullptr || m_dither.IsDirty() || !read.Allowed())
        return m_pConverted;
    const int nWidth = m_pictureInfo.wWidth;
    const int nHeight = m_pictureInfo.wHeight;
    return ConvertPicture(
        Yuv420Picture{m_lastPlanes.pY, m_lastPlanes.pCb, m_lastPlanes.pCr, nWidth, nHeight, nWidth / 2}, bYuy2,
        bFullSize);
}

BOOL CVideoWnd::ReducesToArea(int nWidth, int nHeight) const
{
    // Only where the pane draws the whole picture through DrawDib, smaller than it: the
    // picture is then made at the size it is shown and drawn 1:1. Zoom, DirectDraw and full
    // screen keep the full-size picture.
    return !m_bUseDirectDraw && m_pPresenter != nullptr &&
           m_pPresenter->m_nDrawMode == CVideoDraw::DrawModeDrawDib && m_zoom.rect == CRect(0, 0, nWidth, nHeight) &&
           m_nAreaWidth > 0 && m_nAreaHeight > 0 && m_nAreaWidth <= nWidth && m_nAreaHeight <= nHeight &&
           (m_nAreaWidth < nWidth || m_nAreaHeight < nHeight);
}

BYTE* CVideoWnd::ConvertPicture(const Yuv420Picture& picture, BOOL bYuy2, BOOL bFullSize)
{
    BYTE* pOut = nullptr;
    m_convertedSize = CSize(picture.width, picture.height);
    if (!bYuy2 && !bFullSize && ReducesToArea(picture.width, picture.height))
    {
        m_dither.DitherYuv420ToRgbReduced(picture.width, picture.height, picture.chromaStride, picture.pY,
                                          picture.pCb, picture.pCr, m_nAreaWidth, m_nAreaHeight, &pOut);
        if (pOut != nullptr)
            m_convertedSize = CSize(m_nAreaWidth, m_nAreaHeight);
    }
    if (!bYuy2)
    {
        if (pOut == nullptr)
            m_dither.DitherYuv420ToRgb(picture.width, picture.height, picture.chromaStride, picture.pY, picture.pCb,
                                       picture.pCr, &pOut);
    }
    else if (m_zoom.rect == CRect(0, 0, picture.width, picture.height))
        m_dither.DitherYuv420ToYuy2(picture.width, picture.height, picture.chromaStride, picture.pY, picture.pCb,
                                    picture.pCr, &pOut);
    else
    {
        // A zoomed picture is scaled through the shared zoom planes.
        CVideoPaneShared* pShared = Shared();
        CSingleLock shared(&pShared->Lock(), TRUE);
        ScaleYuy2Zoom(m_dither, picture, m_zoom.rect, pShared->m_zoomPlanes, pShared->m_scratch, &pOut);
    }
    m_pConverted = pOut;
    m_bConvertedYuy2 = bYuy2;
    return pOut;
}

BOOL CVideoWnd::DrawsThroughSharedPresenter() const
{
    return m_pPresenter != m_pOwnPresenter.get();
}

void CVideoWnd::DrawPictureBits(HDC hDC, const BYTE* pBits, const BITMAPINFOHEADER& header, const CRect& rcSource,
                                BOOL bYuy2)
{
    if (pBits == nullptr || m_pPresenter == nullptr || hDC == NULL)
        return;
    CRect rcSrc = rcSource.IsRectEmpty() ? WholeOf(header) : rcSource;
    const RECT rcDestination{0, 0, m_nAreaWidth, m_nAreaHeight};
    const RECT rcSourceRect{rcSrc.left, rcSrc.top, rcSrc.right, rcSrc.bottom};
    m_pPresenter->DrawPicture(hDC, rcDestination, rcSourceRect, pBits, &header, bYuy2);
}

void CVideoWnd::DrawLogo(HDC hDC)
{
    CVideoPaneShared* pShared = Shared();
    if (m_bUseDirectDraw && m_pPresenter->TakesYuy2() && pShared->m_pLogoYuy2 != nullptr)
    {
        BITMAPINFOHEADER header = m_outputHeader;
        header.biWidth = kLogoWidth;
        header.biHeight = kLogoHeight;
        DrawPictureBits(hDC, pShared->m_pLogoYuy2, header, CRect(), TRUE);
        return;
    }
    const CDib* pLogo = pShared->m_pImages != nullptr ? pShared->m_pImages->pChannelLogo : nullptr;
    if (pLogo == nullptr || !pLogo->IsLoaded() || pLogo->GetBitmapInfo() == nullptr)
    {
        // No logo: the pane's black background, so that captions never land on older ones.
        if (hDC != NULL)
        {
            const RECT rcArea{0, 0, m_nAreaWidth, m_nAreaHeight};
            ::FillRect(hDC, &rcArea, static_cast<HBRUSH>(::GetStockObject(BLACK_BRUSH)));
        }
        return;
    }
    const BITMAPINFOHEADER& header = pLogo->GetBitmapInfo()->bmiHeader;
    DrawPictureBits(hDC, pLogo->GetBits(), header, CRect(0, 0, pLogo->GetWidth(), pLogo->GetHeight()), FALSE);
}

void CVideoWnd::DrawCurrent(HDC hDC)
{
    if (m_pConverted == nullptr)
    {
        DrawLogo(hDC);
        return;
    }
    BITMAPINFOHEADER header = m_outputHeader;
    header.biWidth = m_pictureInfo.wWidth;
    header.biHeight = m_pictureInfo.wHeight;
    if (m_bConvertedYuy2)
    {
        DrawPictureBits(hDC, m_pConverted, header, CRect(), TRUE);
        return;
    }
    if (m_convertedSize != CSize(header.biWidth, header.biHeight))
    {
        // Made at the area's size (rows padded to whole DIB rows): drawn 1:1.
        header.biWidth = CReducedPicture::RowPixels(m_convertedSize.cx);
        header.biHeight = m_convertedSize.cy;
        DrawPictureBits(hDC, m_pConverted, header, CRect(CPoint(0, 0), m_convertedSize), FALSE);
        return;
    }
    if (!m_bUseDirectDraw && RgbZoomScales(m_zoom.rect, header.biWidth, m_nAreaWidth, m_nAreaHeight))
    {
        // Scaled into the shared zoom buffer and drawn from it at once.
        CVideoPaneShared* pShared = Shared();
        CSingleLock shared(&pShared->Lock(), TRUE);
        if (ScaleRgbZoom(m_pConverted, header.biWidth, header.biHeight, m_zoom.rect, m_nAreaWidth, m_nAreaHeight,
                         pShared->m_pZoomRgb, pShared->m_nZoomRgbCapacity, pShared->m_scratch))
        {
            header.biWidth = m_nAreaWidth;
            header.biHeight = m_nAreaHeight;
            DrawPictureBits(hDC, pShared->m_pZoomRgb, header, CRect(), FALSE);
            return;
        }
    }
    DrawPictureBits(hDC, m_pConverted, header, m_bUseDirectDraw ? CRect() : m_zoom.rect, FALSE);
}

void CVideoWnd::RepaintPicture(CDC* pDC)
{
    CSingleLock lock(&m_csPicture, TRUE);
    CSingleLock presenter(&Shared()->Lock(), DrawsThroughSharedPresenter());
    HDC hDC = pDC != nullptr && pDC->GetSafeHdc() != NULL ? pDC->GetSafeHdc() : m_hOwnDC;
    const BOOL bOwn = m_pHook == nullptr && !m_handOver.IsHeld() && !m_bHooked;
    if (bOwn)
    {
        const BOOL bYuy2 = ChooseYuy2Output();
        if ((m_bPresentationChanged || bYuy2) && m_lastPlanes.pY != nullptr)
        {
            m_bPresentationChanged = FALSE;
            ConvertLastPlanes(bYuy2);
        }
        HDC hComposed = BeginComposition(hDC);
        DrawCurrent(hComposed);
        FinishComposition(hComposed, hDC, FALSE);
        return;
    }
    HDC hComposed = BeginComposition(hDC);
    if (m_handOver.IsHeld())
        DrawPictureBits(hComposed, m_handOver.GetBits(), m_handOver.GetHeader(m_outputHeader), CRect(),
                        m_handOver.IsYuy2());
    else
    {
        DrawLogo(hComposed);
        m_nHookedFrameNumber = m_nFrameNumber;
    }
    FinishComposition(hComposed, hDC, TRUE);
}

void CVideoWnd::PresentFrame(YuvPlanes* pPlanes, PICTUREINFO* pInfo, CString /*strTimeText*/, DWORD dwFrameNumber)
{
    CSingleLock lock(&m_csPicture, TRUE);
    m_nHookedFrameNumber = static_cast<int>(dwFrameNumber);
    m_bHooked = TRUE;
    if (pInfo != nullptr)
        m_pictureInfo = *pInfo;
    const int nWidth = m_pictureInfo.wWidth;
    const int nHeight = m_pictureInfo.wHeight;
    if (m_dither.IsDirty() || m_outputHeader.biWidth != nWidth || m_outputHeader.biHeight != nHeight)
    {
        m_dither.FreeBuffer();
        ApplyPictureSize(nWidth, nHeight);
        m_pConverted = nullptr;
        m_lastPlanes = YuvPlanes{};
        m_dither.Init(nWidth, nHeight, 1, FALSE);
    }
    if (pPlanes == nullptr || m_dither.IsDirty())
        return;

    // Convert the handed planes as the pane's own would be.
    CSingleLock presenter(&Shared()->Lock(), DrawsThroughSharedPresenter());
    const BOOL bYuy2 = ChooseYuy2Output();
    BYTE* pOut =
        ConvertPicture(Yuv420Picture{pPlanes->pY, pPlanes->pCb, pPlanes->pCr, nWidth, nHeight, nWidth / 2}, bYuy2);
    if (pOut == nullptr)
        return;

    // What is presented: the picture, or its zoomed area scaled to the picture area.
    BITMAPINFOHEADER header = m_outputHeader;
    const BYTE* pPicture = pOut;
    CRect rcSource(0, 0, nWidth, nHeight);
    CVideoPaneShared* pShared = Shared();
    const BOOL bReduced = !bYuy2 && m_convertedSize != CSize(nWidth, nHeight);
    const BOOL bScales = !bYuy2 && !bReduced && !m_bUseDirectDraw &&
                         RgbZoomScales(m_zoom.rect, nWidth, m_nAreaWidth, m_nAreaHeight);
    CSingleLock shared(&pShared->Lock(), bScales);
    if (bReduced)
        rcSource = CRect(0, 0, m_convertedSize.cx, m_convertedSize.cy);
    else if (bScales && ScaleRgbZoom(pOut, nWidth, nHeight, m_zoom.rect, m_nAreaWidth, m_nAreaHeight,
                                     pShared->m_pZoomRgb, pShared->m_nZoomRgbCapacity, pShared->m_scratch))
    {
        pPicture = pShared->m_pZoomRgb;
        rcSource = CRect(0, 0, m_nAreaWidth, m_nAreaHeight);
    }
    else if (!bYuy2 && !m_bUseDirectDraw)
        rcSource = m_zoom.rect;
    header.biWidth = pPicture != pOut ? m_nAreaWidth : bReduced ? CReducedPicture::RowPixels(m_convertedSize.cx) : nWidth;
    header.biHeight = pPicture != pOut ? m_nAreaHeight : m_convertedSize.cy;

    // The copy kept for repainting: what was presented, in its format.
    m_handOver.Keep(pPicture, header, rcSource, bYuy2);

    m_nFrameNumber = static_cast<int>(dwFrameNumber);
    HDC hComposed = BeginComposition(m_hOwnDC);
    DrawPictureBits(hComposed, pPicture, header, rcSource, bYuy2);
    shared.Unlock();
    FinishComposition(hComposed, m_hOwnDC, FALSE);
}

// ---- captions -------------------------------------------------------------------------------

void CVideoWnd::LayoutPaneCaptions(ICaptionSink& sink)
{
    CSingleLock lock(&m_captions.Lock(), TRUE);
    LayoutCaptions(m_captions.Snapshot(m_nAreaWidth, m_nAreaHeight, m_nFrameNumber), sink);
}

void CVideoWnd::DrawCaptions(CDC* /*pDC*/)
{
    CSingleLock lock(&m_csPicture, TRUE);
    CSingleLock presenter(&Shared()->Lock(), DrawsThroughSharedPresenter());
    DrawCaptionsOn(m_hOwnDC, m_hOwnDC, FALSE);
}

HDC CVideoWnd::BeginComposition(HDC hWindowDC)
{
    if (hWindowDC == NULL || m_pPresenter == nullptr || m_pPresenter->m_nDrawMode != CVideoDraw::DrawModeDrawDib)
        return hWindowDC;
    HDC hComposed = m_frameBuffer.Begin(m_nAreaWidth, m_nAreaHeight);
    return hComposed != NULL ? hComposed : hWindowDC;
}

void CVideoWnd::FinishComposition(HDC hComposed, HDC hWindowDC, BOOL bHooked)
{
    DrawCaptionsOn(hComposed, hWindowDC, bHooked);
}

void CVideoWnd::DrawCaptionsOn(HDC hComposed, HDC hWindowDC, BOOL bHooked)
{
    if (hComposed == NULL || hWindowDC == NULL)
        return;
    CVideoPaneShared* pShared = Shared();
    AppImageSet* pImages = pShared->m_pImages;
    CaptionState state;
    {
        CSingleLock lock(&m_captions.Lock(), TRUE);
        // A pane that shows another's picture (or its logo instead) numbers it as handed.
        state = m_captions.Snapshot(m_nAreaWidth, m_nAreaHeight, bHooked ? m_nHookedFrameNumber : m_nFrameNumber);
    }
    CaptionFonts fonts{};
    fonts.hCaption = pImages != nullptr && pImages->pCaptionFont != nullptr ? HFONT(*pImages->pCaptionFont) : NULL;
    fonts.hIndicator =
        pImages != nullptr && pImages->pIndicatorFont != nullptr ? HFONT(*pImages->pIndicatorFont) : NULL;
    // The profile is read only while a notice is up.
    fonts.nNoticeFontSize = state.strNotice.IsEmpty() ? 0 : NoticeFontSize();
    m_captionOverlay.Update(state, fonts);

    if (m_pPresenter != nullptr && m_pPresenter->m_nDrawMode != CVideoDraw::DrawModeDrawDib)
    {
        // The presenter took the picture to the screen; the captions follow it there (in full
        // screen onto the primary surface).
        HDC hTextDC = m_pPresenter->m_DDraw.DDrawGetTextDC(hWindowDC);
        m_captionOverlay.DrawFrames(hTextDC, pShared->m_hAlarmBrush);
        m_captionOverlay.DrawTexts(hTextDC);
        m_pPresenter->m_DDraw.DDrawReleaseTextDC(hTextDC, hWindowDC);
        return;
    }
    m_captionOverlay.DrawTexts(hComposed);
    if (hComposed != hWindowDC)
        m_frameBuffer.Present(hWindowDC);
    m_captionOverlay.DrawFrames(hWindowDC, pShared->m_hAlarmBrush);
}

std::size_t CVideoWnd::GetCaptionBytes()
{
    CSingleLock lock(&m_csPicture, TRUE);
    return m_captionOverlay.GetPatchBytes() + m_frameBuffer.GetBytes();
}

std::vector<HGDIOBJ> CVideoWnd::GetCaptionObjects()
{
    CSingleLock lock(&m_csPicture, TRUE);
    std::vector<HGDIOBJ> objects = m_captionOverlay.GetObjects();
    for (HGDIOBJ h : {static_cast<HGDIOBJ>(m_frameBuffer.GetDC()), static_cast<HGDIOBJ>(m_frameBuffer.GetBitmap())})
        if (h != NULL)
            objects.push_back(h);
    return objects;
}

void CVideoWnd::InvalidatePane()
{
    RepaintPane();
}

int CVideoWnd::GetFrameNumber()
{
    CSingleLock lock(&m_csPicture, TRUE);
    return m_nFrameNumber;
}

// ---- what the site lends ---------------------------------------------------------------------

void CVideoWnd::SetPacingSources(const VideoPacingSources& sources)
{
    m_pacing = sources;
}

void CVideoWnd::SetWatchState(const volatile LONG* pWatchState)
{
    m_pWatchState = pWatchState;
}

void CVideoWnd::SetShowLatePictures(BOOL bShowLate)
{
    m_bShowLate = bShowLate;
}

void CVideoWnd::SetStatCounters(LONG* pFrameCounter, LONG* pSecond)
{
    m_pFrameCounter = pFrameCounter;
    // The second counter is the statistics window's own; the pane counts frames alone.
    (void)pSecond;
}

// ---- placement, presenter, zoom ----------------------------------------------------------------

void CVideoWnd::MoveVideo(int x, int y, int nWidth, int nHeight, BOOL bRepaint)
{
    {
        CSingleLock lock(&m_csPicture, TRUE);
        CSingleLock shared(&Shared()->Lock(), TRUE);
        if (nWidth != m_nAreaWidth && m_zoom.rect != CRect(0, 0, m_pictureInfo.wWidth, m_pictureInfo.wHeight))
            m_zoom = ::ResetZoom(m_pictureInfo.wWidth, m_pictureInfo.wHeight);
        m_nAreaWidth = nWidth;
        m_nAreaHeight = nHeight;
        m_bPresentationChanged = TRUE;
        // Back from full screen: the own presenter again.
        if (m_pPresenter != m_pOwnPresenter.get() && m_nDirectDrawUnsuitable == 0)
        {
            Shared()->m_pPresenter->ReleaseSurfaces();
            m_pPresenter = m_pOwnPresenter.get();
            m_bUseDirectDraw = m_pOwnPresenter->m_nDrawMode != CVideoDraw::DrawModeDrawDib;
        }
        ChoosePresenter();
    }
    if (m_hWnd != NULL)
        ::MoveWindow(m_hWnd, x, y, nWidth + 2, nHeight + 2, bRepaint);
}

void CVideoWnd::ChoosePresenter()
{
    m_bPresentationChanged = TRUE;
    CVideoPaneShared* pShared = Shared();
    if (m_nDirectDrawUnsuitable == 0 || !pShared->m_bDirectDraw)
        return;
    if (m_nAreaWidth < 640 && m_nAreaHeight < 480)
    {
        if (!m_bUseDirectDraw)
            return;
        if (m_pDecoder == nullptr)
            m_pConverted = nullptr;
        pShared->m_pPresenter->ReleaseSurfaces();
        m_pPresenter = m_pOwnPresenter.get();
        m_bUseDirectDraw = FALSE;
        return;
    }
    if (!m_bUseDirectDraw && m_pDecoder == nullptr)
        m_pConverted = nullptr;
    if (m_pHook != nullptr || m_handOver.IsHeld() || m_bHooked)
        return;
    if (pShared->m_pPresenter->Init(m_hWnd, 640, 480, FALSE, 0, 0, 24, TRUE) &&
        pShared->m_pPresenter->m_nDrawMode != CVideoDraw::DrawModeDrawDib)
    {
        m_pPresenter = pShared->m_pPresenter.get();
        m_bUseDirectDraw = TRUE;
    }
}

BOOL CVideoWnd::ShowVideo(BOOL bShow)
{
    if (m_hWnd == NULL)
        return FALSE;
    CVideoPaneShared* pShared = Shared();
    CSingleLock lock(&m_csPicture, TRUE);
    if (!bShow && m_bUseDirectDraw && pShared->m_bDirectDraw && m_pPresenter == pShared->m_pPresenter.get())
    {
        CSingleLock shared(&pShared->Lock(), TRUE);
        m_pPresenter = m_pOwnPresenter.get();
        pShared->m_pPresenter->ReleaseSurfaces();
        m_bUseDirectDraw = m_pOwnPresenter->m_nDrawMode != CVideoDraw::DrawModeDrawDib;
        m_nAreaWidth = 0;
        m_nAreaHeight = 0;
        shared.Unlock();
        lock.Unlock();
        ::MoveWindow(m_hWnd, 0, 0, 2, 2, FALSE);
        return TRUE;
    }
    lock.Unlock();
    return ::ShowWindow(m_hWnd, bShow ? SW_SHOW : SW_HIDE);
}

BOOL CVideoWnd::IsSelected() const
{
    CVideoPaneShared* pShared = Shared();
    return pShared != nullptr && m_hBorderBrush == pShared->m_hSelectedBrush;
}

void CVideoWnd::FrameBorder(HDC hDC, HBRUSH hBrush)
{
    if (hDC == NULL || hBrush == NULL)
        return;
    const RECT rc{0, 0, m_nAreaWidth + 2, m_nAreaHeight + 2};
    ::FrameRect(hDC, &rc, hBrush);
}

void CVideoWnd::DrawSelectFrame(BOOL bSelected)
{
    CVideoPaneShared* pShared = Shared();
    m_hBorderBrush = bSelected ? pShared->m_hSelectedBrush : pShared->m_hNormalBrush;
    CSingleLock lock(&m_csPicture, TRUE);
    CSingleLock presenter(&Shared()->Lock(), DrawsThroughSharedPresenter());
    if (m_pPresenter->m_nDrawMode != CVideoDraw::DrawModeDrawDib && m_pPresenter->IsReady())
        return;
    FrameBorder(m_hOwnDC, m_hBorderBrush);
}

void CVideoWnd::Zoom(BOOL bZoomIn, int x, int y)
{
    BOOL bChanged = FALSE;
    {
        CSingleLock lock(&m_csPicture, TRUE);
        const ZoomView view{m_pictureInfo.wWidth, m_pictureInfo.wHeight, m_nAreaWidth, m_nAreaHeight,
                            m_bUseDirectDraw};
        bChanged = ZoomStep(m_zoom, view, bZoomIn, x, y);
        if (bChanged)
            m_bPresentationChanged = TRUE;
    }
    if (bChanged)
        RepaintPane();
}

void CVideoWnd::ResetZoom()
{
    {
        CSingleLock lock(&m_csPicture, TRUE);
        m_zoom = ::ResetZoom(m_pictureInfo.wWidth, m_pictureInfo.wHeight);
        m_bPresentationChanged = TRUE;
    }
    RepaintPane();
}

BOOL CVideoWnd::IsZoomed()
{
    CSingleLock lock(&m_csPicture, TRUE);
    return m_zoom.level != 0;
}

BOOL CVideoWnd::EnterFullScreen(int nScreenWidth, int nScreenHeight)
{
    {
        CSingleLock lock(&m_csPicture, TRUE);
        if (nScreenWidth != m_nAreaWidth && m_zoom.level != 0)
            m_zoom = ::ResetZoom(m_pictureInfo.wWidth, m_pictureInfo.wHeight);
        m_nAreaWidth = nScreenWidth;
        m_nAreaHeight = nScreenHeight;
        m_bPresentationChanged = TRUE;
        CSingleLock shared(&Shared()->Lock(), TRUE);
        // Full screen needs DirectDraw: a shared presenter without it refuses.
        CVideoDraw* pFullScreen = Shared()->m_pPresenter.get();
        CWnd* pMain = AfxGetMainWnd();
        HWND hMain = pMain != nullptr ? pMain->GetSafeHwnd() : ::GetAncestor(m_hWnd, GA_ROOT);
        if (pFullScreen->m_nDrawMode == CVideoDraw::DrawModeDrawDib ||
            !pFullScreen->Init(hMain, m_pictureInfo.wWidth, m_pictureInfo.wHeight, TRUE, nScreenWidth, nScreenHeight,
                               24, TRUE))
            return FALSE;
        m_pPresenter = pFullScreen;
        m_bUseDirectDraw = TRUE;
    }
    ::MoveWindow(m_hWnd, 0, 0, nScreenWidth + 2, nScreenHeight + 2, FALSE);
    RepaintPicture(nullptr);
    return TRUE;
}

// ---- painting and input ----------------------------------------------------------------------

void CVideoWnd::OnPaint()
{
    PAINTSTRUCT ps{};
    HDC hPaintDC = ::BeginPaint(m_hWnd, &ps);
    if (m_nDecodeState.load() == DECODE_IDLE)
    {
        CSingleLock lock(&m_csPicture, TRUE);
        m_lastPlanes = YuvPlanes{};
    }
    CDC* pDC = hPaintDC != NULL ? CDC::FromHandle(hPaintDC) : nullptr;
    RepaintPicture(pDC);
    {
        CSingleLock lock(&m_csPicture, TRUE);
        CSingleLock presenter(&Shared()->Lock(), DrawsThroughSharedPresenter());
        if (m_pPresenter->m_nDrawMode == CVideoDraw::DrawModeDrawDib || !m_pPresenter->IsReady())
            FrameBorder(hPaintDC != NULL ? hPaintDC : m_hOwnDC, m_hBorderBrush);
    }
    ::EndPaint(m_hWnd, &ps);
}

BOOL CVideoWnd::OnEraseBkgnd(CDC* /*pDC*/)
{
    return TRUE;
}

BOOL CVideoWnd::ZoomModeOn() const
{
    CVideoPaneShared* pShared = Shared();
    return pShared != nullptr && pShared->m_pImages != nullptr && pShared->m_pImages->nZoomMode != 0;
}

void CVideoWnd::AfterClick()
{
    if (s_pContextMenuFlag != nullptr && *s_pContextMenuFlag == 1)
        *s_pContextMenuFlag = 0;
    Default();
}

void CVideoWnd::OnMouseMove(UINT /*nFlags*/, CPoint /*point*/)
{
    CVideoPaneShared* pShared = Shared();
    if (pShared->m_pImages != nullptr)
        ::SetCursor(ZoomModeOn() ? pShared->m_pImages->hZoomCursor : pShared->m_pImages->hNormalCursor);
}

void CVideoWnd::OnLButtonDblClk(UINT /*nFlags*/, CPoint /*point*/)
{
    if (!ZoomModeOn() && m_pParent != nullptr)
        m_pParent->PostMessage(WM_SITE_NOTIFY, SITE_NOTIFY_FULL_SCREEN, static_cast<LPARAM>(m_nPaneIndex));
    AfterClick();
}

void CVideoWnd::SelectOrZoom(BOOL bMaySelect, BOOL bZoomIn, CPoint point)
{
    if (!IsSelected() && bMaySelect)
    {
        DrawSelectFrame(TRUE);
        if (m_pParent != nullptr)
            m_pParent->PostMessage(WM_SITE_NOTIFY, SITE_NOTIFY_PANE_SELECTED, static_cast<LPARAM>(m_nPaneIndex));
    }
    else if (ZoomModeOn() && m_nDecodeState.load() != DECODE_IDLE)
        Zoom(bZoomIn, point.x, point.y);
    AfterClick();
}

void CVideoWnd::OnLButtonDown(UINT /*nFlags*/, CPoint point)
{
    SelectOrZoom(TRUE, TRUE, point);
}

void CVideoWnd::OnRButtonDown(UINT /*nFlags*/, CPoint point)
{
    // While the context menu was just shown, a right click selects nothing.
    SelectOrZoom(s_pContextMenuFlag == nullptr || *s_pContextMenuFlag == 0, FALSE, point);
}

void CVideoWnd::OnDropFiles(HDROP hDropInfo)
{
    char szPath[MAX_PATH + 1] = "";
    const UINT nLength = ::DragQueryFileA(hDropInfo, 0, szPath, MAX_PATH);
    ::DragFinish(hDropInfo);
    if (nLength > 0 && m_pParent != nullptr)
        m_pParent->SendMessage(WM_PANE_OPEN_FILE, m_nPaneIndex, reinterpret_cast<LPARAM>(szPath));
}

void CVideoWnd::OnActivate(UINT nState, CWnd* /*pWndOther*/, BOOL /*bMinimized*/)
{
    Default();
    DrawSelectFrame(nState != WA_INACTIVE);
}

// ---- snapshot and printing ------------------------------------------------------------------

void CVideoWnd::CopyConvertedPicture(PanePictureCopy& copy)
{
    CSingleLock lock(&m_csPicture, TRUE);
    copy.nWidth = m_pictureInfo.wWidth;
    copy.nHeight = m_pictureInfo.wHeight;
    copy.zoom = m_zoom.rect;
    copy.nAreaWidth = m_nAreaWidth;
    copy.bYuy2 = m_bConvertedYuy2;
    copy.bytes.clear();
    if (m_pConverted == nullptr || copy.nWidth <= 0 || copy.nHeight <= 0)
        return;
    if (!m_bConvertedYuy2 && m_convertedSize != CSize(copy.nWidth, copy.nHeight))
    {
        // A snapshot and a print are made of the full-size picture; the pane's next picture
        // is made at its area's size again. Planes no longer at hand leave the reduced one.
        ConvertLastPlanes(FALSE, TRUE);
        if (m_pConverted == nullptr)
            return;
        if (m_convertedSize != CSize(copy.nWidth, copy.nHeight))
        {
            // Still the reduced picture: its whole rows, the area's part of them shown.
            copy.nWidth = CReducedPicture::RowPixels(m_convertedSize.cx);
            copy.nHeight = m_convertedSize.cy;
            copy.zoom = CRect(CPoint(0, 0), m_convertedSize);
        }
    }
    const std::size_t bytes = static_cast<std::size_t>(copy.nWidth) * (m_bConvertedYuy2 ? 2 : 3) *
                              static_cast<std::size_t>(copy.nHeight);
    copy.bytes.assign(m_pConverted, m_pConverted + bytes);
}
