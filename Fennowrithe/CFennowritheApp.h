#pragma once
// The dial-up library's application object: it holds the one PPP client of the process.
// The client reads the device lists at the first export call, not while the library loads.

#include "CRasPPPClient.h"

#include <mutex>

class CFennowritheApp
{
public:
    explicit CFennowritheApp(IRasApi& api);

    // The client, its device lists read once, on the first call.
    CRasPPPClient& Client();

    CRasPPPClient m_client;

private:
    std::once_flag m_devicesLoaded;
};

// The process's application object (each build of the library defines its own).
CFennowritheApp& FennowritheApp();
