/*
 * Stands between the code under test and DirectDraw: Create makes the real object and hands out a
 * wrapper that passes calls on, while a shared DirectDrawWatch counts chosen calls and can make
 * some of them fail. Surfaces created through that wrapper are wrapped too, so their calls reach
 * the same watch. Tests set refusals, pending losses, overlay capabilities and accepted bit depths
 * first, then read the counts and recorded values. A whole-surface Lock of a YUV surface gets a
 * private buffer, which Unlock checks, records and copies to the real surface. The wrappers hold
 * the watch by reference, so it must outlive them.
 */
#include "WatchedDirectDraw.h"

#include <algorithm>
#include <cstring>

namespace {

// Room behind the picture for an overrun to land in, so that it is noticed instead of damaging
// other memory. Lock appends it and Unlock inspects it.
const std::size_t kGuardBytes = 256;
const BYTE kGuardValue = 0xA5;

// Names the surface a description asks for; the name becomes part of the "CreateSurface:" key
// under which calls are counted and refused. The tests run from special to general, so their order
// decides when several match.
const char* KindOfDesc(const DDSURFACEDESC* pDesc)
{
    if (pDesc == nullptr)
        return "work";
    // The caps field counts only when DDSD_CAPS marks it as filled in; otherwise it is read as no
    // caps at all.
    const DWORD dwCaps = (pDesc->dwFlags & DDSD_CAPS) ? pDesc->ddsCaps.dwCaps : 0;
    // Tested before the primary flag, because a flipping primary carries both flags and would
    // otherwise be named "primary".
    if (dwCaps & DDSCAPS_FLIP)
        return "flip";
    if (dwCaps & DDSCAPS_PRIMARYSURFACE)
        return "primary";
    // Comes before the overlay test, so a YUY2 overlay is named "YUY2", not "overlay". A surface
    // with some other FOURCC falls through and is named by its caps.
    if ((pDesc->dwFlags & DDSD_PIXELFORMAT) && (pDesc->ddpfPixelFormat.dwFlags & DDPF_FOURCC))
    {
        if (pDesc->ddpfPixelFormat.dwFourCC == MAKEFOURCC('Y', 'U', 'Y', '2'))
            return "YUY2";
        if (pDesc->ddpfPixelFormat.dwFourCC == MAKEFOURCC('U', 'Y', 'V', 'Y'))
            return "UYVY";
    }
    if (dwCaps & DDSCAPS_OVERLAY)
        return "overlay";
    return "work";
}

// What both wrappers share: the real object, the watch's count of live wrappers and
// IUnknown for the interface itself and its first version.
template <class Interface> class WatchedObject : public Interface
{
public:
    STDMETHOD(QueryInterface)(REFIID riid, void** ppv) override
    {
        if (ppv == nullptr)
            return E_POINTER;
        // Both versions of the interface are answered with this same object. Other interfaces are
        // refused rather than asked of the real object, whose pointer would lead calls past the
        // watch.
        if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, m_iidFirst) || IsEqualIID(riid, m_iidSecond))
        {
            AddRef();
            *ppv = this;
            return S_OK;
        }
        *ppv = nullptr;
        return E_NOINTERFACE;
    }
    STDMETHOD_(ULONG, AddRef)() override { return static_cast<ULONG>(++m_nRef); }
    STDMETHOD_(ULONG, Release)() override
    {
        // The count is kept in a local because the member is gone once the object has deleted
        // itself.
        const LONG n = --m_nRef;
        if (n == 0)
            delete this;
        return static_cast<ULONG>(n);
    }

protected:
    // Takes over the caller's reference to pReal without adding one; the destructor gives it back.
    // The wrapper's own count starts at 1, which belongs to whoever receives it.
    WatchedObject(DirectDrawWatch& watch, Interface* pReal, const IID& iidFirst, const IID& iidSecond)
        : m_watch(watch), m_pReal(pReal), m_iidFirst(iidFirst), m_iidSecond(iidSecond)
    {
        m_watch.ObjectMade();
    }
    // Protected, so that a wrapper ends through Release and not by an outside delete. The real
    // object is released before the watch hears that the wrapper is gone.
    virtual ~WatchedObject()
    {
        m_pReal->Release();
        m_watch.ObjectGone();
    }

    DirectDrawWatch& m_watch;
    Interface* m_pReal;

private:
    IID m_iidFirst;
    IID m_iidSecond;
    LONG m_nRef = 1;
};

// A surface that forwards to the real one, but can pretend to be lost, refuse calls and lend out a
// guarded buffer. Its kind selects which planned losses apply to it and whether Lock is guarded.
class WatchedSurface : public WatchedObject<IDirectDrawSurface2>
{
public:
    WatchedSurface(DirectDrawWatch& watch, IDirectDrawSurface2* pReal, DirectDrawWatch::SurfaceKind kind, int nWidth,
                   int nHeight)
        : WatchedObject(watch, pReal, IID_IDirectDrawSurface, IID_IDirectDrawSurface2), m_kind(kind),
          m_nWidth(nWidth), m_nHeight(nHeight)
    {
    }

    // Unwraps a surface argument before it goes to DirectDraw, which must not be given a wrapper.
    // The cast is unchecked, so p has to be a WatchedSurface; null stays null, as in a colour fill
    // without a source.
    static IDirectDrawSurface2* Real(IDirectDrawSurface2* p)
    {
        return p != nullptr ? static_cast<WatchedSurface*>(p)->m_pReal : nullptr;
    }

    // IDirectDrawSurface2
    STDMETHOD(AddAttachedSurface)(LPDIRECTDRAWSURFACE2 p) override { return m_pReal->AddAttachedSurface(Real(p)); }
    STDMETHOD(AddOverlayDirtyRect)(LPRECT p) override { return m_pReal->AddOverlayDirtyRect(p); }
    STDMETHOD(Blt)(LPRECT pDest, LPDIRECTDRAWSURFACE2 pSource, LPRECT pSourceRect, DWORD dwFlags,
                   LPDDBLTFX pFx) override
    {
        m_watch.Count("Blt");
        // A blit is called on its destination, so the destination's kind decides which planned
        // loss is used up. The loss is taken before refusals are looked at: with both set, the
        // first Blt reports the loss and the next one the refusal.
        if (m_watch.TakeLoss(m_kind))
        {
            m_bLost = true;
            return DDERR_SURFACELOST;
        }
        const HRESULT hrRefused = m_watch.Refusal("Blt");
        if (FAILED(hrRefused))
            return hrRefused;
        return m_pReal->Blt(pDest, Real(pSource), pSourceRect, dwFlags, pFx);
    }
    STDMETHOD(BltBatch)(LPDDBLTBATCH p, DWORD n, DWORD f) override { return m_pReal->BltBatch(p, n, f); }
    STDMETHOD(BltFast)(DWORD x, DWORD y, LPDIRECTDRAWSURFACE2 p, LPRECT r, DWORD t) override
    {
        return m_pReal->BltFast(x, y, Real(p), r, t);
    }
    STDMETHOD(DeleteAttachedSurface)(DWORD f, LPDIRECTDRAWSURFACE2 p) override
    {
        return m_pReal->DeleteAttachedSurface(f, Real(p));
    }
    // Not forwarded: the callback would receive real surfaces, and passing one of those back to a
    // wrapper would break the cast in Real.
    STDMETHOD(EnumAttachedSurfaces)(LPVOID, LPDDENUMSURFACESCALLBACK) override { return E_NOTIMPL; }
    STDMETHOD(EnumOverlayZOrders)(DWORD, LPVOID, LPDDENUMSURFACESCALLBACK) override { return E_NOTIMPL; }
    STDMETHOD(Flip)(LPDIRECTDRAWSURFACE2 p, DWORD f) override
    {
        m_watch.Count("Flip");
        if (m_watch.TakeLoss(m_kind))
        {
            m_bLost = true;
            return DDERR_SURFACELOST;
        }
        return m_pReal->Flip(Real(p), f);
    }
    STDMETHOD(GetAttachedSurface)(LPDDSCAPS pCaps, LPDIRECTDRAWSURFACE2* pp) override
    {
        m_watch.Count("GetAttachedSurface");
        IDirectDrawSurface2* pReal = nullptr;
        // The reference obtained here passes to the new wrapper. That wrapper is of kind work with
        // this surface's size, so a loss planned for the primary does not strike the back buffer.
        // Each successful call makes a separate wrapper, with a lost state of its own.
        const HRESULT hr = m_pReal->GetAttachedSurface(pCaps, &pReal);
        if (FAILED(hr))
            return hr;
        *pp = new WatchedSurface(m_watch, pReal, DirectDrawWatch::KindWork, m_nWidth, m_nHeight);
        return hr;
    }
    STDMETHOD(GetBltStatus)(DWORD f) override { return m_pReal->GetBltStatus(f); }
    STDMETHOD(GetCaps)(LPDDSCAPS p) override { return m_pReal->GetCaps(p); }
    STDMETHOD(GetClipper)(LPDIRECTDRAWCLIPPER* pp) override { return m_pReal->GetClipper(pp); }
    STDMETHOD(GetColorKey)(DWORD f, LPDDCOLORKEY p) override { return m_pReal->GetColorKey(f, p); }
    STDMETHOD(GetDC)(HDC* p) override
    {
        m_watch.Count("GetDC");
        const HRESULT hrRefused = m_watch.Refusal("GetDC");
        if (FAILED(hrRefused))
            return hrRefused;
        return m_pReal->GetDC(p);
    }
    STDMETHOD(GetFlipStatus)(DWORD f) override { return m_pReal->GetFlipStatus(f); }
    STDMETHOD(GetOverlayPosition)(LPLONG x, LPLONG y) override { return m_pReal->GetOverlayPosition(x, y); }
    STDMETHOD(GetPalette)(LPDIRECTDRAWPALETTE* pp) override { return m_pReal->GetPalette(pp); }
    STDMETHOD(GetPixelFormat)(LPDDPIXELFORMAT p) override { return m_pReal->GetPixelFormat(p); }
    STDMETHOD(GetSurfaceDesc)(LPDDSURFACEDESC p) override { return m_pReal->GetSurfaceDesc(p); }
    STDMETHOD(Initialize)(LPDIRECTDRAW, LPDDSURFACEDESC) override { return DDERR_ALREADYINITIALIZED; }
    STDMETHOD(IsLost)() override
    {
        m_watch.Count("IsLost");
        // Asking uses up a planned loss for YUV surfaces alone. For a primary, the loss stays
        // pending until Blt or Flip meets it, so a mere IsLost query does not spend it.
        if (m_kind == DirectDrawWatch::KindYuv && m_watch.TakeLoss(m_kind))
            m_bLost = true;
        return m_bLost ? DDERR_SURFACELOST : m_pReal->IsLost();
    }
    STDMETHOD(Lock)(LPRECT pRect, LPDDSURFACEDESC pDesc, DWORD dwFlags, HANDLE hEvent) override
    {
        m_watch.Count("Lock");
        // A pretended loss blocks locking until Restore, although the real surface may be in good
        // order.
        if (m_bLost)
            return DDERR_SURFACELOST;
        const HRESULT hrRefused = m_watch.Refusal("Lock");
        if (FAILED(hrRefused))
            return hrRefused;
        // Locks of part of a surface, and locks of other kinds, go straight to the real surface
        // and are neither guarded nor recorded.
        if (m_kind != DirectDrawWatch::KindYuv || pRect != nullptr)
            return m_pReal->Lock(pRect, pDesc, dwFlags, hEvent);

        // The guarded buffer: exactly pitch x height bytes, then the guard.
        const HRESULT hr = m_pReal->GetSurfaceDesc(pDesc);
        if (FAILED(hr))
            return hr;
        // YUY2 and UYVY take two bytes per pixel, and no padding is added. For 320 x 240 the pitch
        // is 640 and the picture 153600 bytes, so the buffer holds 153856 with the guard.
        m_nPitch = m_nWidth * 2;
        m_buffer.assign(static_cast<std::size_t>(m_nPitch) * m_nHeight + kGuardBytes, kGuardValue);
        // Overwrites all but the last kGuardBytes, leaving the guard at its own value. Picture
        // bytes the caller never writes show up in the recorded upload as 0x11.
        std::fill(m_buffer.begin(), m_buffer.end() - kGuardBytes, BYTE(0x11));
        // GetSurfaceDesc described the real surface; pitch and pointer are replaced so that the
        // caller writes into the buffer. The real surface is not locked yet, which is why its Lock
        // can still fail later, inside Unlock.
        pDesc->dwFlags |= DDSD_PITCH | DDSD_LPSURFACE;
        pDesc->lPitch = m_nPitch;
        pDesc->lpSurface = m_buffer.data();
        m_bGuarded = true;
        return DD_OK;
    }
    STDMETHOD(ReleaseDC)(HDC h) override { return m_pReal->ReleaseDC(h); }
    STDMETHOD(Restore)() override
    {
        m_watch.Count("Restore");
        // Ends the pretended loss whatever the real Restore answers; a genuine loss is still
        // reported by the real IsLost.
        m_bLost = false;
        return m_pReal->Restore();
    }
    STDMETHOD(SetClipper)(LPDIRECTDRAWCLIPPER p) override
    {
        m_watch.Count("SetClipper");
        return m_pReal->SetClipper(p);
    }
    STDMETHOD(SetColorKey)(DWORD f, LPDDCOLORKEY p) override { return m_pReal->SetColorKey(f, p); }
    STDMETHOD(SetOverlayPosition)(LONG x, LONG y) override { return m_pReal->SetOverlayPosition(x, y); }
    STDMETHOD(SetPalette)(LPDIRECTDRAWPALETTE p) override { return m_pReal->SetPalette(p); }
    STDMETHOD(Unlock)(LPVOID p) override
    {
        // Matches the way the surface was locked: without a guarded Lock before it, this is a
        // plain forward.
        if (!m_bGuarded)
            return m_pReal->Unlock(p);
        m_bGuarded = false;
        const std::size_t nBytes = static_cast<std::size_t>(m_nPitch) * m_nHeight;
        // One changed byte anywhere in the guard is enough to report an overrun.
        const bool bIntact = std::all_of(m_buffer.begin() + static_cast<std::ptrdiff_t>(nBytes), m_buffer.end(),
                                         [](BYTE b) { return b == kGuardValue; });
        // Recorded before the real Lock, so the upload and the guard result are kept even if the
        // copy below fails.
        m_watch.Uploaded(m_buffer.data(), m_nPitch, m_nHeight, bIntact);

        DDSURFACEDESC desc;
        std::memset(&desc, 0, sizeof(desc));
        desc.dwSize = sizeof(desc);
        HRESULT hr = m_pReal->Lock(nullptr, &desc, DDLOCK_WAIT, nullptr);
        if (FAILED(hr))
            return hr;
        // The two pitches may differ, so rows are copied one by one. With a width of 322 the
        // buffer's pitch is 644; if the real pitch is 656, 644 bytes are copied per row and 12 are
        // left alone. The smaller pitch keeps both sides within their rows.
        const std::size_t nRow = static_cast<std::size_t>(std::min<LONG>(desc.lPitch, m_nPitch));
        for (int row = 0; row < m_nHeight; ++row)
            std::memcpy(static_cast<BYTE*>(desc.lpSurface) + static_cast<std::ptrdiff_t>(row) * desc.lPitch,
                        m_buffer.data() + static_cast<std::size_t>(row) * m_nPitch, nRow);
        return m_pReal->Unlock(nullptr);
    }
    STDMETHOD(UpdateOverlay)(LPRECT pSource, LPDIRECTDRAWSURFACE2 pDest, LPRECT pDestRect, DWORD dwFlags,
                             LPDDOVERLAYFX pFx) override
    {
        m_watch.Count("UpdateOverlay");
        const HRESULT hrRefused = m_watch.Refusal("UpdateOverlay");
        if (FAILED(hrRefused))
            return hrRefused;
        return m_pReal->UpdateOverlay(pSource, Real(pDest), pDestRect, dwFlags, pFx);
    }
    STDMETHOD(UpdateOverlayDisplay)(DWORD f) override { return m_pReal->UpdateOverlayDisplay(f); }
    STDMETHOD(UpdateOverlayZOrder)(DWORD f, LPDIRECTDRAWSURFACE2 p) override
    {
        return m_pReal->UpdateOverlayZOrder(f, Real(p));
    }
    STDMETHOD(GetDDInterface)(LPVOID* pp) override { return m_pReal->GetDDInterface(pp); }
    STDMETHOD(PageLock)(DWORD f) override { return m_pReal->PageLock(f); }
    STDMETHOD(PageUnlock)(DWORD f) override { return m_pReal->PageUnlock(f); }

private:
    DirectDrawWatch::SurfaceKind m_kind;
    int m_nWidth;
    int m_nHeight;
    // Set when a planned loss is taken; IsLost and Lock go by it until Restore clears it.
    bool m_bLost = false;
    // True between a guarded Lock and its Unlock; tells Unlock which way to finish.
    bool m_bGuarded = false;
    int m_nPitch = 0;
    std::vector<BYTE> m_buffer;
};

// The DirectDraw object itself, forwarding to the real one while the watch counts, refuses or
// answers in its place. It also wraps the surfaces it creates.
class WatchedDirectDraw : public WatchedObject<IDirectDraw2>
{
public:
    WatchedDirectDraw(DirectDrawWatch& watch, IDirectDraw2* pReal)
        : WatchedObject(watch, pReal, IID_IDirectDraw, IID_IDirectDraw2)
    {
    }

    STDMETHOD(Compact)() override { return m_pReal->Compact(); }
    STDMETHOD(CreateClipper)(DWORD f, LPDIRECTDRAWCLIPPER* pp, IUnknown* pOuter) override
    {
        m_watch.Count("CreateClipper");
        const HRESULT hrRefused = m_watch.Refusal("CreateClipper");
        if (FAILED(hrRefused))
            return hrRefused;
        return m_pReal->CreateClipper(f, pp, pOuter);
    }
    STDMETHOD(CreatePalette)(DWORD f, LPPALETTEENTRY p, LPDIRECTDRAWPALETTE* pp, IUnknown* pOuter) override
    {
        return m_pReal->CreatePalette(f, p, pp, pOuter);
    }
    STDMETHOD(CreateSurface)(LPDDSURFACEDESC pDesc, LPDIRECTDRAWSURFACE* pp, IUnknown* pOuter) override
    {
        m_watch.Count("CreateSurface");
        const std::string kind = KindOfDesc(pDesc);
        // Counted twice, in total and by kind: a YUY2 request raises both "CreateSurface" and
        // "CreateSurface:YUY2". Refusals are looked up by the second key alone, so refusing plain
        // "CreateSurface" has no effect.
        m_watch.Count("CreateSurface:" + kind);
        HRESULT hr = m_watch.Refusal("CreateSurface:" + kind);
        if (FAILED(hr))
            return hr;
        LPDIRECTDRAWSURFACE pFirst = nullptr;
        hr = m_pReal->CreateSurface(pDesc, &pFirst, pOuter);
        if (FAILED(hr))
            return hr;
        IDirectDrawSurface2* pReal = nullptr;
        // The wrapper needs version 2 of the interface. Its reference keeps the surface alive once
        // the first one is released, and then belongs to the wrapper.
        hr = pFirst->QueryInterface(IID_IDirectDrawSurface2, reinterpret_cast<void**>(&pReal));
        pFirst->Release();
        if (FAILED(hr))
            return hr;
        // Non-YUV overlays stay of kind work like any other surface; a flip chain's front counts
        // as primary.
        DirectDrawWatch::SurfaceKind surfaceKind = DirectDrawWatch::KindWork;
        if (kind == "primary" || kind == "flip")
            surfaceKind = DirectDrawWatch::KindPrimary;
        else if (kind == "YUY2" || kind == "UYVY")
            surfaceKind = DirectDrawWatch::KindYuv;
        // The size is asked of the finished surface, because a request, such as one for the
        // primary, need not state it.
        DDSURFACEDESC real;
        std::memset(&real, 0, sizeof(real));
        real.dwSize = sizeof(real);
        pReal->GetSurfaceDesc(&real);
        *pp = reinterpret_cast<LPDIRECTDRAWSURFACE>(static_cast<IDirectDrawSurface2*>(
            new WatchedSurface(m_watch, pReal, surfaceKind, static_cast<int>(real.dwWidth),
                               static_cast<int>(real.dwHeight))));
        return hr;
    }
    // Left out, like EnumSurfaces and GetGDISurface below, since forwarding would hand out
    // surfaces that are not wrapped.
    STDMETHOD(DuplicateSurface)(LPDIRECTDRAWSURFACE, LPDIRECTDRAWSURFACE*) override { return E_NOTIMPL; }
    STDMETHOD(EnumDisplayModes)(DWORD f, LPDDSURFACEDESC p, LPVOID c, LPDDENUMMODESCALLBACK cb) override
    {
        return m_pReal->EnumDisplayModes(f, p, c, cb);
    }
    STDMETHOD(EnumSurfaces)(DWORD, LPDDSURFACEDESC, LPVOID, LPDDENUMSURFACESCALLBACK) override { return E_NOTIMPL; }
    STDMETHOD(FlipToGDISurface)() override { return m_pReal->FlipToGDISurface(); }
    STDMETHOD(GetCaps)(LPDDCAPS pDriver, LPDDCAPS pHel) override
    {
        m_watch.Count("GetCaps");
        HRESULT hr = m_watch.Refusal("GetCaps");
        if (FAILED(hr))
            return hr;
        hr = m_pReal->GetCaps(pDriver, pHel);
        // Overlay support is added on top of the real driver's answer; the emulation layer's caps
        // in pHel stay as they are.
        if (SUCCEEDED(hr) && pDriver != nullptr && m_watch.ReportsOverlayCaps())
        {
            pDriver->dwCaps |= DDCAPS_OVERLAY | DDCAPS_OVERLAYSTRETCH;
            pDriver->dwMaxVisibleOverlays = 1;
            pDriver->dwCurrVisibleOverlays = 0;
            // DirectDraw gives stretch factors in thousandths, so this claims 1x to 20x.
            pDriver->dwMinOverlayStretch = 1000;
            pDriver->dwMaxOverlayStretch = 20000;
            if (m_watch.ReportsDestinationKey())
                pDriver->dwCKeyCaps |= DDCKEYCAPS_DESTOVERLAY;
        }
        return hr;
    }
    STDMETHOD(GetDisplayMode)(LPDDSURFACEDESC p) override { return m_pReal->GetDisplayMode(p); }
    STDMETHOD(GetFourCCCodes)(LPDWORD n, LPDWORD c) override { return m_pReal->GetFourCCCodes(n, c); }
    STDMETHOD(GetGDISurface)(LPDIRECTDRAWSURFACE*) override { return E_NOTIMPL; }
    STDMETHOD(GetMonitorFrequency)(LPDWORD p) override { return m_pReal->GetMonitorFrequency(p); }
    STDMETHOD(GetScanLine)(LPDWORD p) override { return m_pReal->GetScanLine(p); }
    STDMETHOD(GetVerticalBlankStatus)(WINBOOL* p) override { return m_pReal->GetVerticalBlankStatus(p); }
    STDMETHOD(Initialize)(GUID*) override { return DDERR_ALREADYINITIALIZED; }
    STDMETHOD(RestoreDisplayMode)() override
    {
        m_watch.Count("RestoreDisplayMode");
        // When the watch answers mode changes itself, the real display was never switched and
        // there is nothing to restore.
        if (m_watch.AnswersDisplayMode())
            return DD_OK;
        return m_pReal->RestoreDisplayMode();
    }
    STDMETHOD(SetCooperativeLevel)(HWND hWnd, DWORD dwFlags) override
    {
        m_watch.Count("SetCooperativeLevel");
        // Noted before the refusal is looked up, so CooperativeFlags also holds requests that
        // failed.
        m_watch.CooperativeLevelAsked(dwFlags);
        const HRESULT hrRefused = m_watch.Refusal("SetCooperativeLevel");
        if (FAILED(hrRefused))
            return hrRefused;
        // Faked exclusive mode does not reach the real object, which keeps its former level.
        // Requests without DDSCL_EXCLUSIVE are still forwarded.
        if ((dwFlags & DDSCL_EXCLUSIVE) && m_watch.FakesExclusive())
            return DD_OK;
        return m_pReal->SetCooperativeLevel(hWnd, dwFlags);
    }
    STDMETHOD(SetDisplayMode)(DWORD w, DWORD h, DWORD bits, DWORD rate, DWORD f) override
    {
        m_watch.Count("SetDisplayMode");
        // Rejected depths are noted too. After AcceptDisplayBits({16}), asking for 24 gives
        // DDERR_INVALIDMODE and then 16 gives DD_OK, and DisplayBitsAsked returns 24, 16. Width,
        // height and rate play no part in that answer.
        m_watch.DisplayModeAsked(bits);
        if (m_watch.AnswersDisplayMode())
            return m_watch.AcceptsBits(bits) ? DD_OK : DDERR_INVALIDMODE;
        return m_pReal->SetDisplayMode(w, h, bits, rate, f);
    }
    STDMETHOD(WaitForVerticalBlank)(DWORD f, HANDLE h) override { return m_pReal->WaitForVerticalBlank(f, h); }
    STDMETHOD(GetAvailableVidMem)(LPDDSCAPS c, LPDWORD t, LPDWORD f) override
    {
        return m_pReal->GetAvailableVidMem(c, t, f);
    }

};

} // namespace

// The factory given to the presenter; pContext must be the DirectDrawWatch registered along with
// it. On failure *ppDirectDraw is left untouched.
HRESULT DirectDrawWatch::Create(void* pContext, LPDIRECTDRAW* ppDirectDraw)
{
    DirectDrawWatch& watch = *static_cast<DirectDrawWatch*>(pContext);
    watch.Count("DirectDrawCreate");
    HRESULT hr = watch.Refusal("DirectDrawCreate");
    if (FAILED(hr))
        return hr;
    LPDIRECTDRAW pFirst = nullptr;
    hr = ::DirectDrawCreate(nullptr, &pFirst, nullptr);
    if (FAILED(hr))
        return hr;
    IDirectDraw2* pReal = nullptr;
    hr = pFirst->QueryInterface(IID_IDirectDraw2, reinterpret_cast<void**>(&pReal));
    pFirst->Release();
    if (FAILED(hr))
        return hr;
    *ppDirectDraw =
        reinterpret_cast<LPDIRECTDRAW>(static_cast<IDirectDraw2*>(new WatchedDirectDraw(watch, pReal)));
    return DD_OK;
}

// Holds for each later call of that name until replaced; setting S_OK lifts it, as callers test
// for failure. It works just for names some wrapper passes to Refusal: "Flip" or "Restore", for
// instance, are counted but never looked up.
void DirectDrawWatch::Refuse(const std::string& call, HRESULT hr)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_refusals[call] = hr;
}

void DirectDrawWatch::ReportOverlayCaps(bool bDestinationKey)
{
    m_bOverlayCaps = true;
    m_bDestinationKey = bDestinationKey;
}

// Replaces any earlier list and makes the watch answer mode changes from now on. An empty list
// turns down every depth.
void DirectDrawWatch::AcceptDisplayBits(const std::vector<DWORD>& bits)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_bAnswerDisplayMode = true;
    m_acceptedBits = bits;
}

// Losses add up: two calls for one kind make two later operations fail, one each.
void DirectDrawWatch::LoseOnce(SurfaceKind kind)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    ++m_pendingLosses[kind];
}

// Uses find because operator[] would insert an entry, which a const method cannot do; a name never
// counted gives 0.
int DirectDrawWatch::Calls(const std::string& name) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    auto it = m_calls.find(name);
    return it == m_calls.end() ? 0 : it->second;
}

std::vector<DWORD> DirectDrawWatch::DisplayBitsAsked() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_bitsAsked;
}

std::vector<DWORD> DirectDrawWatch::CooperativeFlags() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_cooperativeFlags;
}

// Returns a copy made under the lock, so a later upload cannot change what the test is comparing.
std::vector<BYTE> DirectDrawWatch::LastUpload() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_lastUpload;
}

// Like its neighbours, takes the mutex itself. It is not recursive, so none of these methods may
// call another while holding it.
void DirectDrawWatch::Count(const std::string& name)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    ++m_calls[name];
}

HRESULT DirectDrawWatch::Refusal(const std::string& call) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    auto it = m_refusals.find(call);
    return it == m_refusals.end() ? S_OK : it->second;
}

bool DirectDrawWatch::AcceptsBits(DWORD dwBits) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return std::find(m_acceptedBits.begin(), m_acceptedBits.end(), dwBits) != m_acceptedBits.end();
}

void DirectDrawWatch::DisplayModeAsked(DWORD dwBits)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_bitsAsked.push_back(dwBits);
}

void DirectDrawWatch::CooperativeLevelAsked(DWORD dwFlags)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_cooperativeFlags.push_back(dwFlags);
}

// Test and decrement happen under one lock, so two threads cannot both take the same loss.
bool DirectDrawWatch::TakeLoss(SurfaceKind kind)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    auto it = m_pendingLosses.find(kind);
    if (it == m_pendingLosses.end() || it->second == 0)
        return false;
    --it->second;
    return true;
}

// Counts guarded locks as they are unlocked, not as they are taken. The bytes are copied because
// the surface reuses its buffer; nPitch x nHeight leaves out the guard.
void DirectDrawWatch::Uploaded(const BYTE* pBytes, int nPitch, int nHeight, bool bGuardsIntact)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    ++m_nGuardedLocks;
    if (!bGuardsIntact)
        ++m_nGuardFaults;
    m_lastUpload.assign(pBytes, pBytes + static_cast<std::size_t>(nPitch) * nHeight);
    m_nUploadPitch = nPitch;
}
