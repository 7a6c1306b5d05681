#pragma once
// CSiteSourceFactory: the program's stream sources: the network source (with its side
// buffer for a remote copy) and the recorded-file source.

#include "IStreamSourceFactory.h"

class CSiteSourceFactory : public IStreamSourceFactory
{
public:
    CStreamSource* CreateSource(StreamSourceKind kind) override;
};
