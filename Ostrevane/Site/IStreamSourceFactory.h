#pragma once
// IStreamSourceFactory: where a site gets the stream source of each session. The program
// makes the network source (CYRBSource) and the recorded-file source (CYRBFileSource);
// tests hand in fakes that record what the site asks of them and post scripted owner
// messages to the site's window.

#include "CStreamSource.h"

enum class StreamSourceKind
{
    Network,            // live and playback
    NetworkSideBuffer,  // remote copy: data packets are received into the source's own buffer
    File,               // a local recorded stream file
};

class IStreamSourceFactory
{
public:
    virtual ~IStreamSourceFactory() = default;
    // A new source, owned by the caller (deleted when the session stops); null on failure.
    virtual CStreamSource* CreateSource(StreamSourceKind kind) = 0;
};

// The program's sources.
IStreamSourceFactory& DefaultStreamSourceFactory();
