/*
 * Owns an event-server host and the CEventServer that uses it, and passes Start and Stop on with
 * the arguments kept from construction.
 */
#include "CEventServerWorker.h"

#include "IEventServerHost.h"

// m_server is built from *m_host, so m_host must stay declared before it.
CEventServerWorker::CEventServerWorker(std::unique_ptr<IEventServerHost> host, const EventServerSettings& settings,
                                       IEventRowSink* pRows, RemoteEventCallback pfnCallback, void* pContext)
    : m_host(std::move(host))
    , m_server(std::make_unique<CEventServer>(*m_host, settings))
    , m_pRows(pRows)
    , m_pfnCallback(pfnCallback)
    , m_pContext(pContext)
{}

CEventServerWorker::~CEventServerWorker()
{
    // The server goes (and stops) before the host it uses.
    m_server.reset();
}

BOOL CEventServerWorker::Start()
{
    return m_server->Start(m_pRows, m_pfnCallback, m_pContext);
}

void CEventServerWorker::Stop()
{
    m_server->Stop();
}
