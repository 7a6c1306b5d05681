#pragma once
// CViewEventServerHost: the program's IEventServerHost: the application's log lock and log
// file, section "Options" through the application's profile, the site store's names, and
// a failed log write shown through the message-box sink with the stop icon.

#include "IEventServerHost.h"

class CSiteStore;
class IViewApplication;

class CViewEventServerHost : public IEventServerHost
{
public:
    // pStore may be null: no site names.
    CViewEventServerHost(IViewApplication& app, CSiteStore* pStore);

    CCriticalSection& GetLogLock() override;
    CLogFileHandler& GetLogFile() override;
    EventOptions ReadEventOptions() override;
    CString GetSiteNamesForChannels(LPCTSTR pszAddress, const BYTE* pFlags) override;
    void ShowLogWriteFailure(const CString& strText) override;

private:
    IViewApplication& m_app;
    CSiteStore* m_pStore;
};
