/*
 * Loads the client's device lists once, even when several threads call first.
 */
#include "CFennowritheApp.h"

CFennowritheApp::CFennowritheApp(IRasApi& api) : m_client(api)
{
}

CRasPPPClient& CFennowritheApp::Client()
{
    std::call_once(m_devicesLoaded, [this] { m_client.LoadDevices(); });
    return m_client;
}
