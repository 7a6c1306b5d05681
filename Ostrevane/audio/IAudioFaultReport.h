#pragma once
// IAudioFaultReport: where an audio player reports a codec it could not create or start
// ("Audio Decoder Loading Failure", "Audio Decoder initialization failure"), with the
// message box type. It is called on the thread that delivers the stream; the receiver only
// passes the text on to its own window, which raises the box.

#include "FrameworkBase.h"

class IAudioFaultReport
{
public:
    virtual void ReportAudioFault(LPCTSTR pszText, UINT nType) = 0;

protected:
    ~IAudioFaultReport() = default;
};
