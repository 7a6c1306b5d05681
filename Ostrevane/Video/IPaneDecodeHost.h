#pragma once
// IPaneDecodeHost: what a pane's decode thread (CPaneDecodeThread) asks of the pane whose
// pictures it decodes: the picture side of a stream's start, stop and end, and each picture.
// The pane takes its own picture lock inside each call.
//
// Threads: OnStreamStarting, OnStreamStopping and OnStreamEnded run on the thread that drives
// the pane (StartDecode, StopDecode, WaitDecodeEnd); the first two under the decode thread's
// hand-over lock. Everything else runs on the decode thread.

#include "VideoDecoder.h"

#include <windows.h>

// What became of a decoded picture the pane was given.
enum class DecodedPictureFate
{
    Shown,   // drawn on the pane
    Dropped, // not drawn (the converter waits for its size)
    HandOn   // for the picture hook: the pane hands its pictures on
};

class IPaneDecodeHost
{
public:
    virtual ~IPaneDecodeHost() = default;

    // A stream starts: the pane forgets a hand-over it showed and its zoom; bHandsOn: a
    // picture hook takes the pictures that follow.
    virtual void OnStreamStarting(BOOL bHandsOn) = 0;
    // The stream is told to stop: the pane ends showing handed-over pictures; bDropHandOver:
    // the hook goes and the pane's copy of the last handed-over picture is freed.
    virtual void OnStreamStopping(BOOL bDropHandOver) = 0;
    // The decode thread has ended. bKeepLastPicture: the last picture stays on screen.
    virtual void OnStreamEnded(BOOL bKeepLastPicture, BOOL bDecoderFailed) = 0;

    // The decoder is about to be initialised: the picture description it starts from.
    virtual PICTUREINFO OnDecoderOpening() = 0;
    // The decoder took the stream: its pictures are info, those of the stream before previous.
    virtual void OnDecoderReady(const PICTUREINFO& info, const PICTUREINFO& previous) = 0;
    // A picture that passed pacing; for DecodedPictureFate::HandOn *pHandedInfo describes it.
    virtual DecodedPictureFate PresentDecoded(YuvPlanes* pPlanes, int nFrameNumber, PICTUREINFO* pHandedInfo) = 0;
    // A picture pacing or watch mode dropped: its planes become the last ones.
    virtual void KeepDroppedPlanes(const YuvPlanes* pPlanes) = 0;
    // The decoder's planes are no longer valid: the feed ended (bFeedEnded: later pictures of
    // this stream are not kept either) or the decoder was released.
    virtual void ForgetPlanes(BOOL bFeedEnded) = 0;
};
