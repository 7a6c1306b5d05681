#pragma once
// IPaneFeed: where a pane's decode thread reads the compressed video it decodes (the site's
// frame queue). The pane hands each read on to the decoder. Called on the decode thread only.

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
};
