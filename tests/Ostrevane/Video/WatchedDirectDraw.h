#pragma once
// The system's DirectDraw (Wine's, here) with a watcher in between, for the presenter tests.
// Every call goes through to the real object unless the watch says otherwise; the watch
//   - counts calls by method name ("GetCaps", "SetDisplayMode", "Restore", ...);
//   - refuses a chosen call with a chosen HRESULT (Refuse); CreateSurface is also refused
//     by kind: "CreateSurface:primary", ":flip", ":work", ":YUY2", ":UYVY", ":overlay";
//   - answers SetDisplayMode itself when told which depths to accept (never changing the
//     real display), and the exclusive cooperative level when told to (FakeExclusive);
//   - reports overlay capabilities from GetCaps (ReportOverlayCaps);
//   - makes a surface lost once (LoseOnce): its next Blt as target answers
//     DDERR_SURFACELOST and draws nothing, and IsLost says so until Restore;
//   - hands out exactly pitch x height bytes (pitch = width x 2) from Lock on YUY2/UYVY
//     surfaces, followed by guard bytes that Unlock checks, then copies the bytes into the
//     real surface and keeps them for the test.

#include "FrameworkBase.h"

#include <ddraw.h>

#include <map>
#include <mutex>
#include <string>
#include <vector>

class DirectDrawWatch
{
public:
    enum SurfaceKind
    {
        KindPrimary,
        KindWork,
        KindYuv
    };

    DirectDrawWatch() = default;
    DirectDrawWatch(const DirectDrawWatch&) = delete;
    DirectDrawWatch& operator=(const DirectDrawWatch&) = delete;

    // CDDraw::SetDirectDrawFactory with this watch as context.
    static HRESULT Create(void* pContext, LPDIRECTDRAW* ppDirectDraw);

    // ---- what the test scripts --------------------------------------------------------------
    void Refuse(const std::string& call, HRESULT hr);
    void ReportOverlayCaps(bool bDestinationKey);
    // SetDisplayMode answers DD_OK for these depths and DDERR_INVALIDMODE for others.
    void AcceptDisplayBits(const std::vector<DWORD>& bits);
    // SetCooperativeLevel with DDSCL_EXCLUSIVE answers DD_OK without reaching Wine.
    void FakeExclusive() { m_bFakeExclusive = true; }
    void LoseOnce(SurfaceKind kind);

    // ---- what the test reads ----------------------------------------------------------------
    int Calls(const std::string& name) const;
    std::vector<DWORD> DisplayBitsAsked() const;
    std::vector<DWORD> CooperativeFlags() const;
    bool GuardsIntact() const { return m_nGuardFaults == 0; }
    int GuardedLocks() const { return m_nGuardedLocks; }
    // The bytes of the latest guarded lock as they were unlocked (pitch x height).
    std::vector<BYTE> LastUpload() const;
    int LastUploadPitch() const { return m_nUploadPitch; }
    int LiveObjects() const { return m_nLiveObjects; }

    // ---- called by the wrappers -------------------------------------------------------------
    void Count(const std::string& name);
    HRESULT Refusal(const std::string& call) const;
    bool ReportsOverlayCaps() const { return m_bOverlayCaps; }
    bool ReportsDestinationKey() const { return m_bDestinationKey; }
    bool AnswersDisplayMode() const { return m_bAnswerDisplayMode; }
    bool AcceptsBits(DWORD dwBits) const;
    bool FakesExclusive() const { return m_bFakeExclusive; }
    void DisplayModeAsked(DWORD dwBits);
    void CooperativeLevelAsked(DWORD dwFlags);
    bool TakeLoss(SurfaceKind kind);
    void Uploaded(const BYTE* pBytes, int nPitch, int nHeight, bool bGuardsIntact);
    void ObjectMade() { ++m_nLiveObjects; }
    void ObjectGone() { --m_nLiveObjects; }

private:
    mutable std::mutex m_mutex;
    std::map<std::string, int> m_calls;
    std::map<std::string, HRESULT> m_refusals;
    bool m_bOverlayCaps = false;
    bool m_bDestinationKey = false;
    bool m_bAnswerDisplayMode = false;
    bool m_bFakeExclusive = false;
    std::vector<DWORD> m_acceptedBits;
    std::vector<DWORD> m_bitsAsked;
    std::vector<DWORD> m_cooperativeFlags;
    std::map<int, int> m_pendingLosses;
    std::vector<BYTE> m_lastUpload;
    int m_nUploadPitch = 0;
    int m_nGuardFaults = 0;
    int m_nGuardedLocks = 0;
    int m_nLiveObjects = 0;
};
