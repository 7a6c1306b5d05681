#pragma once
// CEventServerWorker: the event server as the main view runs it (IViewWorker): Start starts
// it with the rows' sink, the view's callback and its context given here, Stop stops it
// and returns once its threads have ended (there is no thread to wait for afterwards).

#include "CEventServer.h"
#include "IViewWorker.h"

#include <memory>

class CEventServerWorker : public IViewWorker
{
public:
    CEventServerWorker(std::unique_ptr<IEventServerHost> host, const EventServerSettings& settings,
                       IEventRowSink* pRows, RemoteEventCallback pfnCallback, void* pContext);
    ~CEventServerWorker() override;

    BOOL Start() override;
    void Stop() override;
    BOOL Post(UINT, WPARAM, LPARAM) override { return FALSE; }
    HANDLE GetThreadHandle() const override { return NULL; }

    CEventServer& Server() { return *m_server; }

private:
    std::unique_ptr<IEventServerHost> m_host;
    std::unique_ptr<CEventServer> m_server;
    IEventRowSink* m_pRows;
    RemoteEventCallback m_pfnCallback;
    void* m_pContext;
};
