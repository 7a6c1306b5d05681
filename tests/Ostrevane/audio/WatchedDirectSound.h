#pragma once
// The system's DirectSound with a watcher in between, for the smoke test: every call goes
// through to the real object, and the secondary buffers report how many refill passes
// asked for the play cursor, how far the cursor has moved in all, and how many bytes were
// written. The test waits on those counts, never on time (the null sound device here
// plays faster than real time).

#include "FrameworkBase.h"

#include <mmsystem.h>
#include <dsound.h>

#include <atomic>
#include <functional>
#include <mutex>

// What the wrappers report; owned by the test, it outlives them.
class DirectSoundWatch
{
public:
    DirectSoundWatch();
    ~DirectSoundWatch();
    DirectSoundWatch(const DirectSoundWatch&) = delete;
    DirectSoundWatch& operator=(const DirectSoundWatch&) = delete;

    // CAudioRender::SetDirectSoundFactory with this watch as context.
    static HRESULT Create(void* pContext, LPDIRECTSOUND* ppDirectSound);

    // Waits until bDone() holds, asking again each time a refill pass has read the play
    // cursor; false when it still does not hold after dwTimeoutMs.
    bool WaitUntil(const std::function<bool()>& bDone, DWORD dwTimeoutMs);

    int Passes() const { return m_nPasses; }
    unsigned long long BytesPlayed() const;
    unsigned long long BytesWritten() const { return m_nBytesWritten; }
    // Wrapper objects alive: 0 once everything made was released.
    int LiveObjects() const { return m_nLiveObjects; }

    // ---- called by the wrappers ----------------------------------------------------------
    void ObjectMade() { ++m_nLiveObjects; }
    void ObjectGone() { --m_nLiveObjects; }
    void CursorSeen(DWORD dwPlay, DWORD dwBufferSize);
    void Written(DWORD dwBytes) { m_nBytesWritten += dwBytes; }

private:
    mutable std::mutex m_mutex;
    HANDLE m_hProgress; // auto-reset: set whenever the cursor moved
    std::atomic<int> m_nPasses{0};
    std::atomic<int> m_nLiveObjects{0};
    std::atomic<unsigned long long> m_nBytesWritten{0};
    unsigned long long m_nBytesPlayed = 0;
    bool m_bSeenCursor = false;
    DWORD m_dwLastCursor = 0;
};
