#pragma once
// CPendingHandOver: the picture another pane's decode thread handed to a pane, waiting for
// the pane's own window thread to convert and draw it. The handing thread copies the planes
// in (Put) and posts to the pane's window only when no post is outstanding; the window thread
// takes the newest picture (Take), so a pane that falls behind skips to the newest picture
// rather than queueing old ones. The lock is held only while copying in or swapping out, and
// nothing is taken under it.

#include "CCriticalSection.h"
#include "VideoDecoder.h"

#include <atomic>
#include <vector>

// A handed-over picture: copies of its planes and what describes it.
struct HandedPicture
{
    std::vector<BYTE> luma;
    std::vector<BYTE> cb;
    std::vector<BYTE> cr;
    BOOL bHasPlanes = FALSE; // FALSE: a picture without planes (only its number counts)
    BOOL bHasInfo = FALSE;   // FALSE: the pane keeps its own picture description
    PICTUREINFO info{};
    DWORD dwFrameNumber = 0;

    YuvPlanes Planes() { return YuvPlanes{luma.data(), cb.data(), cr.data()}; }
};

class CPendingHandOver
{
public:
    CPendingHandOver() = default;
    CPendingHandOver(const CPendingHandOver&) = delete;
    CPendingHandOver& operator=(const CPendingHandOver&) = delete;

    // Any thread: copies the picture (pPlanes and pInfo may be null), replacing one not yet
    // taken. TRUE when the caller must post to the owner's window for it.
    BOOL Put(const YuvPlanes* pPlanes, const PICTUREINFO* pInfo, DWORD dwFrameNumber);
    // The owner's window thread: the waiting picture, or null when none waits (a post
    // outstanding ends here). It stays valid until the next Take.
    HandedPicture* Take();
    // Forgets a waiting picture and frees its planes (a post outstanding is still answered
    // by a Take).
    void Drop();
    // The owner's window thread, between Takes (the stream that handed pictures ended): frees
    // the planes of the picture taken last, so a pane that shows no hand-over holds none.
    void FreeTaken();
    // The post for a Put failed: the next Put posts again.
    void PostFailed();

    // Pictures replaced before they were taken.
    LONG GetSkippedCount() const { return m_nSkipped.load(); }

private:
    CCriticalSection m_lock;
    HandedPicture m_waiting;
    HandedPicture m_taken;
    BOOL m_bWaiting = FALSE;
    BOOL m_bPosted = FALSE;
    std::atomic<LONG> m_nSkipped{0};
};
