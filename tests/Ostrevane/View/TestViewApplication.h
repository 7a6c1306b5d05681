#pragma once
// The application as the view's pieces see it in these tests: a real profile in the test
// registry key (HKCU\Software\OstrevaneTests.View\<name>), a real log lock and log file
// handler, and settable platform flags, rights and title.

#include "CCriticalSection.h"
#include "CLogFileHandler.h"
#include "CWinApp.h"
#include "IViewApplication.h"
#include "SessionRecord.h"

#include <windows.h>

#include <string>
#include <vector>

namespace ViewTests
{
const char kRegistryKey[] = "OstrevaneTests.View";

// Deletes the profile of the test application pszName, and only it: test programs run side
// by side, each with profiles of its own under the one test key.
inline void DeleteRegistryKey(const std::string& strName)
{
    HKEY hTests = NULL;
    if (::RegOpenKeyExA(HKEY_CURRENT_USER, (std::string("Software\\") + kRegistryKey).c_str(), 0, KEY_ALL_ACCESS,
                        &hTests) == ERROR_SUCCESS)
    {
        ::RegDeleteTreeA(hTests, strName.c_str());
        ::RegCloseKey(hTests);
    }
}

class TestViewApplication : public IViewApplication
{
public:
    explicit TestViewApplication(const char* pszName) : m_app(pszName), m_strName(pszName)
    {
        m_app.SetRegistryKey(kRegistryKey);
    }

    const std::string& Name() const { return m_strName; }
    // Deletes this application's profile.
    void DeleteProfile() const { DeleteRegistryKey(m_strName); }

    // The profile section "Options" as `reg` names it.
    std::string OptionsKey() const
    {
        return std::string("HKCU\\Software\\") + kRegistryKey + "\\" + m_strName + "\\Options";
    }

    BOOL IsWinNT() const override { return m_bWinNT; }
    BOOL IsWin2000() const override { return m_bWinNT; }
    BOOL HasRight(int nRight) const override { return (m_dwRights >> nRight) & 1; }
    CCriticalSection& GetLogLock() override { return m_csLog; }
    CLogFileHandler& GetLogFile() override { return m_LogFile; }
    AppImageSet* GetImages() override { return m_pImages; }
    int GetCommandLineSessionCount() const override { return static_cast<int>(m_sessions.size()); }
    const SessionRecord& GetCommandLineSession(int nIndex) const override { return m_sessions.at(nIndex); }
    UINT GetProfileInt(LPCTSTR pszSection, LPCTSTR pszEntry, int nDefault) override
    {
        return m_app.GetProfileInt(pszSection, pszEntry, nDefault);
    }
    CString GetProfileString(LPCTSTR pszSection, LPCTSTR pszEntry, LPCTSTR pszDefault) override
    {
        return m_app.GetProfileString(pszSection, pszEntry, pszDefault);
    }
    BOOL WriteProfileInt(LPCTSTR pszSection, LPCTSTR pszEntry, int nValue) override
    {
        return m_app.WriteProfileInt(pszSection, pszEntry, nValue);
    }
    CString GetTitle() const override { return m_strTitle; }
    BOOL WriteProfileString(LPCTSTR pszSection, LPCTSTR pszEntry, LPCTSTR pszValue)
    {
        return m_app.WriteProfileString(pszSection, pszEntry, pszValue);
    }

    BOOL m_bWinNT = TRUE;
    AppImageSet* m_pImages = NULL;
    DWORD m_dwRights = 0xFFFFFFFF;
    CString m_strTitle = "Ostrevane";
    std::vector<SessionRecord> m_sessions;
    CCriticalSection m_csLog;
    CLogFileHandler m_LogFile;

private:
    CWinApp m_app;
    std::string m_strName;
};
}
