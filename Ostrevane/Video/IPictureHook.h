#pragma once
// IPictureHook: takes the pictures a pane decodes instead of the pane showing them (a session
// shown over all panes hands each picture to the next pane). Called on the decoding pane's
// thread, under none of its locks but its hand-over lock: StopDecode returns only once no call
// is under way. The hook may hand the picture to any pane (PresentFrame copies it for that
// pane's window thread and takes none of that pane's picture or drawing locks).

#include "CString.h"
#include "VideoDecoder.h"

class IPictureHook
{
public:
    virtual ~IPictureHook() = default;

    // The planes (valid during the call only), the decoding pane's picture description, a
    // copy of its displayed time text and the frame number.
    virtual void HandOnPicture(YuvPlanes* pPlanes, PICTUREINFO* pInfo, const CString& strTimeText,
                               DWORD dwFrameNumber) = 0;
};
