#pragma once
// IPaneFeed: where a pane's decode thread reads the compressed video it decodes (the site's
// frame queue). The pane hands each read on to the decoder. ReadStream is called on the
// decode thread only; the pane cancels the reads of a decode thread it tells to stop from
// whichever thread stops it, and allows them again before it starts the next one.

#include <windows.h>

class IPaneFeed
{
public:
    virtual ~IPaneFeed() = default;

    // Copies at most nCapacity bytes of the stream into pDestination and returns how many;
    // 0 or less ends the stream (the decoder then closes). *pdwEndOfFrame (may be null)
    // becomes 1 when a unit was read to its end, else 0. A read may wait for data; it ends
    // the stream once its source closes or stops feeding.
    virtual int ReadStream(BYTE* pDestination, int nCapacity, DWORD* pdwEndOfFrame) = 0;
    // The reading decode thread is told to stop: a read waiting for data returns 0 at once,
    // and so does every read until AllowReads. Takes no lock; any thread.
    virtual void CancelReads() = 0;
    // A new decode thread is about to read (no reader runs): reads go on.
    virtual void AllowReads() = 0;
};
