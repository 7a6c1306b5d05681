/*
 * Gives the pane tests a registered decoder, a parent window, images and a source of clip bytes.
 * The suite registers the decoder library once; each test then gets its own resources, images and
 * host window, built in that order and released in reverse. Start hands a ClipFeeder to a pane,
 * whose decoding pulls bytes through ReadStream until it returns 0, while the test pumps messages
 * until the pane is idle. Hold, Release and End steer the feeder from the test through flags and
 * events.
 */
#include "PaneTestSupport.h"

#include "CDib.h"
#include "CFont.h"
#include "ChildProcess.h"
#include "ResourceIds.h"
#include "TestData.h"
#include "VideoDecoder.h"

#include <cstring>

namespace PaneTest {

namespace {

const int kReadSize = 4096;

// A text longer than 255 characters is cut to fit the buffer.
std::string LoadText(UINT nId)
{
    char text[256] = "";
    ::LoadStringA(AfxGetResourceHandle(), nId, text, sizeof(text));
    return text;
}

// The caller owns the font; TestImageSet deletes its two in its destructor. The temporary string
// from LoadText lives until CreateFont has returned, so passing its c_str() is valid.
CFont* MakeFont(int nHeight, UINT nFaceId)
{
    CFont* pFont = new CFont;
    pFont->CreateFont(nHeight, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, LoadText(nFaceId).c_str());
    return pFont;
}

} // namespace

DWORD RegisterDecoder(bool bUnregister)
{
    return TestSupport::RunAndWait(std::string("regsvr32.exe /s ") + (bUnregister ? "/u " : "") + "\"" +
                                       TestSupport::BesideThisProgram("Drummaveltz.dll") + "\"",
                                   true);
}

Bytes LoadClip(const std::string& relative)
{
    const std::string text = TestSupport::ReadDataFile(relative);
    return Bytes(text.begin(), text.end());
}

// Counts the bytes 00 00 01 00, the MPEG picture start code. Writing the bound as i + 3 < size
// keeps a clip shorter than 4 bytes from wrapping the unsigned size, and such a clip counts 0.
int CountPictures(const Bytes& clip)
{
    int nPictures = 0;
    for (std::size_t i = 0; i + 3 < clip.size(); ++i)
    {
        if (clip[i] == 0 && clip[i + 1] == 0 && clip[i + 2] == 1 && clip[i + 3] == 0)
            ++nPictures;
    }
    return nPictures;
}

// ---- ClipFeeder ---------------------------------------------------------------------------

ClipFeeder::ClipFeeder(Bytes clip, bool bLoop)
    : m_clip(std::move(clip)),
      m_bLoop(bLoop),
      m_hRelease(::CreateEventA(nullptr, FALSE, FALSE, nullptr)),
      m_hHeld(::CreateEventA(nullptr, TRUE, FALSE, nullptr))
{
    // Short clips are padded with zeros to 128 bytes. The clip is thus never empty, so a looping
    // feeder has bytes to give after it goes back to the start.
    m_clip.resize(std::max<std::size_t>(m_clip.size(), 128));
}

ClipFeeder::~ClipFeeder()
{
    ::CloseHandle(m_hRelease);
    ::CloseHandle(m_hHeld);
}

void ClipFeeder::Hold()
{
    ::ResetEvent(m_hHeld);
    // Set after the event is reset. In the other order a reader could report itself held in
    // between, and the reset would wipe that out.
    m_bHold = true;
}

void ClipFeeder::Release()
{
    // The flag changes before the event is set, so a reader woken by the event finds the hold
    // already lifted.
    m_bHold = false;
    ::SetEvent(m_hRelease);
}

void ClipFeeder::End()
{
    m_bEnded = true;
    ::SetEvent(m_hRelease);
}

// Returns the number of bytes copied, or 0 for the end of the stream. While held it signals
// m_hHeld and waits in 5 ms steps, because a pane that is stopping does not set m_hRelease and has
// to be polled.
int ClipFeeder::ReadStream(BYTE* pBuffer, int nCapacity, DWORD* /*pdwEndOfFrame*/)
{
    ClipFeeder* pThis = this;
    ++pThis->m_nReads;
    auto ended = [pThis] { return pThis->m_bEnded.load() || (pThis->m_pPane && pThis->m_pPane->IsStopping()); };
    if (pThis->m_bHold.load() && !ended())
    {
        ::SetEvent(pThis->m_hHeld);
        // The site's feed waits on its events; this one also looks at the pane's stop.
        while (pThis->m_bHold.load() && !ended())
            ::WaitForSingleObject(pThis->m_hRelease, 5);
        ::ResetEvent(pThis->m_hHeld);
    }
    // Asked again after the wait, since End or a stopping pane may be what broke the hold.
    if (ended())
        return 0;
    if (pThis->m_nOffset >= pThis->m_clip.size())
    {
        if (!pThis->m_bLoop)
            return 0;
        pThis->m_nOffset = 0;
    }
    const std::size_t nLeft = pThis->m_clip.size() - pThis->m_nOffset;
    // The smallest of the rest of the clip, the caller's room and 4096. A 10000-byte clip with a
    // larger buffer comes out as 4096, 4096 and 1808 bytes.
    const std::size_t nCount = std::min<std::size_t>({nLeft, static_cast<std::size_t>(nCapacity), kReadSize});
    std::memcpy(pBuffer, pThis->m_clip.data() + pThis->m_nOffset, nCount);
    pThis->m_nOffset += nCount;
    return static_cast<int>(nCount);
}

// ---- TestImageSet -------------------------------------------------------------------------

TestImageSet::TestImageSet() : m_set{}
{
    HINSTANCE hResources = AfxGetResourceHandle();
    m_set.pChannelLogo = new CDib(UINT(IDB_CHANNEL_LOGO));
    m_set.pPrintHeader = new CDib(UINT(IDB_PRINT_HEADER));
    m_set.pPrintFooter = new CDib(UINT(IDB_PRINT_FOOTER));
    m_set.pPrintStamp = new CDib(UINT(IDB_PRINT_STAMP));
    m_set.hZoomCursor = ::LoadCursorA(hResources, MAKEINTRESOURCEA(IDCUR_ZOOM));
    m_set.hNormalCursor = ::LoadCursorA(hResources, MAKEINTRESOURCEA(IDCUR_NORMAL));
    m_set.pCaptionFont = MakeFont(11 + 1, IDS_CAPTION_FONT_FACE);
    m_set.pIndicatorFont = MakeFont(15, IDS_INDICATOR_FONT_FACE);
    // The position here is the index in strTexts, so the order has to match what the panes expect
    // there.
    const UINT kTexts[5] = {IDS_PRINT_TITLE, IDS_PRINT_DATE_LABEL, IDS_PRINT_TIME_LABEL, IDS_PRINT_CHANNEL_LABEL,
                            IDS_PRINT_SITE_LABEL};
    for (int i = 0; i < 5; ++i)
        m_set.strTexts[i] = LoadText(kTexts[i]).c_str();
}

// The cursors are left alone because LoadCursor returns shared ones, which need no destroying.
TestImageSet::~TestImageSet()
{
    delete m_set.pChannelLogo;
    delete m_set.pPrintHeader;
    delete m_set.pPrintFooter;
    delete m_set.pPrintStamp;
    delete m_set.pCaptionFont;
    delete m_set.pIndicatorFont;
}

// ---- PaneHost -----------------------------------------------------------------------------

PaneHost::PaneHost()
{
    LPCTSTR lpszClass = AfxRegisterWndClass(0, ::LoadCursor(NULL, IDC_ARROW),
                                            static_cast<HBRUSH>(::GetStockObject(GRAY_BRUSH)), NULL);
    CreateEx(0, lpszClass, "Video panes", WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0, 1024, 768, NULL, NULL);
}

PaneHost::~PaneHost()
{
    // Destroying the window here, while the object is still a PaneHost, lets its last messages
    // reach the WindowProc below.
    if (m_hWnd != NULL)
        DestroyWindow();
}

LRESULT PaneHost::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // These two messages are recorded for the tests and answered with 0 without reaching CWnd. For
    // WM_PANE_OPEN_FILE lParam is the address of the path's text, and a null one leaves the path
    // empty.
    if (message == WM_SITE_NOTIFY || message == WM_PANE_OPEN_FILE)
    {
        Message recorded{message, wParam, lParam, {}};
        if (message == WM_PANE_OPEN_FILE && lParam != 0)
            recorded.path = reinterpret_cast<const char*>(lParam);
        messages.push_back(recorded);
        return 0;
    }
    return CWnd::WindowProc(message, wParam, lParam);
}

void PumpPaint(HWND hWnd)
{
    ::UpdateWindow(hWnd);
    PumpUntil([] { return true; }, 0);
}

// ---- VideoPaneTest ------------------------------------------------------------------------

void VideoPaneTest::SetUpTestSuite()
{
    ASSERT_EQ(RegisterDecoder(false), 0u) << "regsvr32 Drummaveltz.dll";
}

void VideoPaneTest::TearDownTestSuite()
{
    RegisterDecoder(true);
}

void VideoPaneTest::SetUp()
{
    ::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    m_pLibrary = std::make_unique<TestSupport::ResourceLibrary>();
    m_pImages = std::make_unique<TestImageSet>();
    m_pHost = std::make_unique<PaneHost>();
    ASSERT_NE(m_pHost->GetSafeHwnd(), nullptr);
    // Set to the same value in TearDown, so a probe result forced by one test does not carry over
    // to the next.
    CVideoWnd::ForceDirectDrawProbe(-1);
}

void VideoPaneTest::TearDown()
{
    m_pHost.reset();
    m_pImages.reset();
    m_pLibrary.reset();
    CVideoWnd::ForceDirectDrawProbe(-1);
    // Panes belong to the test that made them and must be gone by now; this catches one that
    // outlived its test.
    EXPECT_EQ(CVideoWnd::GetInstanceCount(), 0) << "a pane was left";
    ::CoUninitialize();
}

// The caller owns the pane, which is given the addresses of the fixture's counters and must not
// outlive the fixture. The checks use EXPECT because ASSERT cannot be used in a function that
// returns a value.
std::unique_ptr<CVideoWnd> VideoPaneTest::MakePane(UINT nIndex, int x, int y, int w, int h, BOOL bDirectDraw)
{
    auto pPane = std::make_unique<CVideoWnd>(m_pImages->Get(), bDirectDraw);
    EXPECT_TRUE(pPane->Create(WS_CHILD | WS_VISIBLE, m_pHost.get(), nIndex));
    pPane->SetStatCounters(&m_nFrames, &m_nSecond);
    pPane->MoveVideo(x, y, w, h, TRUE);
    PumpPaint(pPane->GetSafeHwnd());
    return pPane;
}

BOOL VideoPaneTest::Start(CVideoWnd& pane, ClipFeeder& feeder, IPictureHook* pHook)
{
    // Comes before StartDecode because ReadStream consults the watched pane, and reads may begin
    // as soon as decoding starts. The feeder has to live until decoding has ended.
    feeder.WatchPane(&pane);
    return pane.StartDecode(TRUE, TRUE, CLSID_Mpeg2VDecoder, feeder.Start(), &feeder, pHook);
}

// Needs a feeder that does not loop, or one that is ended, since otherwise the stream has no end
// to wait for. A failed ASSERT leaves only this function, and the calling test goes on.
void VideoPaneTest::PlayToTheEnd(CVideoWnd& pane, ClipFeeder& feeder)
{
    ASSERT_TRUE(Start(pane, feeder));
    ASSERT_TRUE(WaitForDecodeEnd(pane));
    pane.StopDecode(TRUE);
    pane.WaitDecodeEnd(TRUE);
}

bool VideoPaneTest::WaitForDecodeEnd(CVideoWnd& pane)
{
    return PumpUntil([&pane] { return pane.GetDecodeState() == DECODE_IDLE; });
}

COLORREF VideoPaneTest::PixelAt(CVideoWnd& pane, int x, int y)
{
    // Read through the window's own DC: what was drawn into it, whether or not the X
    // server shows it yet.
    HDC hDC = ::GetDC(pane.GetSafeHwnd());
    const COLORREF colour = ::GetPixel(hDC, x, y);
    ::ReleaseDC(pane.GetSafeHwnd(), hDC);
    return colour;
}

::testing::AssertionResult ColourNear(COLORREF actual, COLORREF expected, int nTolerance)
{
    // Each channel is compared by itself and the limit is inclusive: with a tolerance of 4, red
    // 0x10 against 0x14 passes and against 0x15 fails.
    const int dr = std::abs(int(GetRValue(actual)) - int(GetRValue(expected)));
    const int dg = std::abs(int(GetGValue(actual)) - int(GetGValue(expected)));
    const int db = std::abs(int(GetBValue(actual)) - int(GetBValue(expected)));
    if (dr <= nTolerance && dg <= nTolerance && db <= nTolerance)
        return ::testing::AssertionSuccess();
    char text[96];
    // A COLORREF holds red in its lowest byte, so the hexadecimal digits read blue, green, red.
    std::snprintf(text, sizeof(text), "0x%06lX is not within %d of 0x%06lX", static_cast<unsigned long>(actual),
                  nTolerance, static_cast<unsigned long>(expected));
    return ::testing::AssertionFailure() << text;
}

} // namespace PaneTest
