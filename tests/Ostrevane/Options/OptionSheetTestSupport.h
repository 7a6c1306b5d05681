#pragma once
// Helpers of the Option sheet tests: a test application whose profile section "Options"
// starts empty, the resource library, scripted message boxes, a host with a real user
// store, scripted choosers and user dialogs, the section as `reg query` prints it, and the
// dial-up library placed beside this program under the name the page loads.

#include "AppTestSupport.h"
#include "CAddUserDlg.h"
#include "COptionDialogs.h"
#include "CUserManager.h"
#include "CPropertySheet.h"
#include "CWinApp.h"
#include "ChildProcess.h"
#include "IOptionSheetHost.h"
#include "ModalDriver.h"
#include "ResourceLibrary.h"
#include "ScriptedMessageBoxes.h"
#include "StoreTestSupport.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <commdlg.h>

#include <cstring>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace OptionSheetTestSupport {

const char kRegistryKey[] = "OstrevaneOptionTest.App";
const char kAppName[] = "OptionSheetTestApp";

class COptionTestApp : public CWinApp
{
public:
    COptionTestApp()
        : CWinApp(kAppName)
    {}
};

// The section as `reg` names it.
inline std::string OptionsKey()
{
    return std::string("HKCU\\Software\\") + kRegistryKey + "\\" + kAppName + "\\Options";
}

// Every value of the section: name -> "TYPE data", as `reg query` prints them; empty when
// the section does not exist.
inline std::map<std::string, std::string> QueryOptions()
{
    std::map<std::string, std::string> values;
    std::string output;
    if (TestSupport::RunAndCapture("reg.exe query \"" + OptionsKey() + "\"", &output) != 0)
        return values;
    std::istringstream lines(output);
    std::string line;
    while (std::getline(lines, line))
    {
        for (const char* type : {"REG_DWORD", "REG_SZ"})
        {
            const std::string marker = std::string("    ") + type;
            const std::size_t at = line.find(marker);
            if (at == std::string::npos || line.compare(0, 4, "    ") != 0)
                continue;
            std::string name = line.substr(4, at - 4);
            std::string data = line.substr(at + marker.size());
            const std::size_t first = data.find_first_not_of(" \t\r\n");
            const std::size_t last = data.find_last_not_of(" \t\r\n");
            data = first == std::string::npos ? std::string() : data.substr(first, last - first + 1);
            values[name] = std::string(type) + " " + data;
            break;
        }
    }
    return values;
}

inline std::string Dword(unsigned value)
{
    char text[32];
    std::snprintf(text, sizeof text, "REG_DWORD 0x%x", value);
    return text;
}

inline std::string Text(const std::string& value)
{
    return "REG_SZ " + value;
}

// The same as QueryOptions, read in this process (for tables of many cases, where a
// `reg` process per case would cost seconds each).
inline std::map<std::string, std::string> ReadOptions()
{
    std::map<std::string, std::string> values;
    const std::string path = std::string("Software\\") + kRegistryKey + "\\" + kAppName + "\\Options";
    HKEY hKey = NULL;
    if (::RegOpenKeyExA(HKEY_CURRENT_USER, path.c_str(), 0, KEY_READ, &hKey) != ERROR_SUCCESS)
        return values;
    for (DWORD index = 0;; ++index)
    {
        char name[256] = "";
        DWORD nameLength = sizeof name;
        BYTE data[1024] = {};
        DWORD dataLength = sizeof data - 1;
        DWORD type = 0;
        if (::RegEnumValueA(hKey, index, name, &nameLength, NULL, &type, data, &dataLength) != ERROR_SUCCESS)
            break;
        if (type == REG_DWORD)
        {
            DWORD value = 0;
            std::memcpy(&value, data, sizeof value);
            values[name] = Dword(value);
        }
        else if (type == REG_SZ)
        {
            values[name] = Text(reinterpret_cast<const char*>(data));
        }
        else
        {
            values[name] = "type " + std::to_string(type);
        }
    }
    ::RegCloseKey(hKey);
    return values;
}

// The entries of a combo box, in list order.
inline std::vector<std::string> ComboEntries(HWND hCombo)
{
    std::vector<std::string> entries;
    const int count = static_cast<int>(::SendMessageA(hCombo, CB_GETCOUNT, 0, 0));
    for (int i = 0; i < count; ++i)
    {
        std::vector<char> entry(static_cast<size_t>(::SendMessageA(hCombo, CB_GETLBTEXTLEN, i, 0)) + 1, '\0');
        ::SendMessageA(hCombo, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(entry.data()));
        entries.push_back(entry.data());
    }
    return entries;
}

class FakeHost : public IOptionSheetHost
{
public:
    BOOL IsWin2000() const override { return m_bWin2000; }
    CUserManager& GetUsers() override { return m_users; }
    BOOL PostToEventThread(UINT nMessage, WPARAM wParam, LPARAM lParam) override
    {
        return m_dwEventThread != 0 && ::PostThreadMessageA(m_dwEventThread, nMessage, wParam, lParam);
    }

    BOOL m_bWin2000 = TRUE;
    DWORD m_dwEventThread = 0;
    CUserManager m_users;
};

// Records what the pages asked for and answers from scripts.
class ScriptedOptionDialogs : public COptionDialogs
{
public:
    struct FileRequest
    {
        BOOL bOpen;
        std::string defExt, fileName, filter;
        DWORD flags;
    };
    // Each answer: TRUE with the path, or FALSE (cancelled). Without answers: cancelled.
    struct Answer
    {
        BOOL bChosen;
        std::string path;
    };
    using UserStep = std::function<INT_PTR(CAddUserDlg&)>;

    BOOL ChooseFile(BOOL bOpen, LPCTSTR pszDefExt, LPCTSTR pszFileName, DWORD dwFlags, LPCTSTR pszFilter, CWnd*,
                    CString& strPath) override
    {
        m_files.push_back(
            {bOpen, pszDefExt ? pszDefExt : "", pszFileName ? pszFileName : "", pszFilter ? pszFilter : "", dwFlags});
        return Take(m_fileAnswers, strPath);
    }
    BOOL ChooseFolder(const CString& strInitialFolder, CWnd*, CString& strFolder) override
    {
        m_folderStarts.push_back(strInitialFolder.GetString());
        return Take(m_folderAnswers, strFolder);
    }
    BOOL StartProgram(const CString& strCommandLine) override
    {
        m_commandLines.push_back(strCommandLine.GetString());
        return TRUE;
    }
    INT_PTR RunUserDialog(CAddUserDlg& dialog) override
    {
        m_userDialogs.push_back({dialog.m_strId.GetString(), dialog.m_strPassword.GetString(), dialog.m_dwRights,
                                 dialog.m_bIdLocked, dialog.m_bNew});
        if (m_userSteps.empty())
            return IDCANCEL;
        UserStep step = m_userSteps.front();
        m_userSteps.erase(m_userSteps.begin());
        return step(dialog);
    }

    struct UserDialogSeen
    {
        std::string id, password;
        DWORD rights;
        BOOL bIdLocked, bNew;
    };

    std::vector<Answer> m_fileAnswers, m_folderAnswers;
    std::vector<FileRequest> m_files;
    std::vector<std::string> m_folderStarts, m_commandLines;
    std::vector<UserStep> m_userSteps;
    std::vector<UserDialogSeen> m_userDialogs;

private:
    static BOOL Take(std::vector<Answer>& answers, CString& result)
    {
        if (answers.empty())
            return FALSE;
        const Answer answer = answers.front();
        answers.erase(answers.begin());
        if (answer.bChosen)
            result = answer.path.c_str();
        return answer.bChosen;
    }
};

// The folder of this program, where the page looks for the dial-up library first.
inline std::string ProgramFolder()
{
    char path[MAX_PATH] = "";
    const DWORD length = ::GetModuleFileNameA(NULL, path, MAX_PATH);
    std::string folder(path, length < MAX_PATH ? length : 0);
    return folder.substr(0, folder.find_last_of("\\/") + 1);
}

// Puts a copy of a library beside this program under a name, for one test; removed again
// when the object goes.
class PlacedLibrary
{
public:
    PlacedLibrary(const std::string& source, const char* name)
        : m_path(ProgramFolder() + name)
    {
        m_placed = ::CopyFileA(source.c_str(), m_path.c_str(), FALSE) != FALSE;
        EXPECT_TRUE(m_placed) << "cannot copy " << source << " to " << m_path << ": " << ::GetLastError();
    }
    ~PlacedLibrary()
    {
        if (m_placed)
            ::DeleteFileA(m_path.c_str());
    }
    PlacedLibrary(const PlacedLibrary&) = delete;
    PlacedLibrary& operator=(const PlacedLibrary&) = delete;

private:
    std::string m_path;
    bool m_placed = false;
};

// A test application with an empty "Options" section, a user store made on a first run
// (the administrator logged on), the resource library and scripted message boxes.
class OptionSheetFixture : public ::testing::Test
{
protected:
    static constexpr const char* kAdminPassword = "admin-pw";

    OptionSheetFixture()
    {
        AppTestSupport::DeleteTestRegistryKey(kRegistryKey);
        StoreTestSupport::DeleteProgramKeys();
        m_app.SetRegistryKey(kRegistryKey);
        for (const char* name : {"OSTR_MODEM_COUNT", "OSTR_MODEM_NAMES", "OSTR_MODEM_RESULT"})
            ::SetEnvironmentVariableA(name, NULL);
    }
    ~OptionSheetFixture() override
    {
        AppTestSupport::DeleteTestRegistryKey(kRegistryKey);
        StoreTestSupport::DeleteProgramKeys();
    }

    void SetUp() override
    {
        ASSERT_NE(m_library.Handle(), static_cast<HINSTANCE>(NULL));
        ASSERT_TRUE(m_temp.IsValid());
        ASSERT_TRUE(m_host.m_users.CheckLogOn("Administrator", kAdminPassword, TRUE));
    }

    // Runs a sheet until the steps of its driver end it; the sheet's result.
    static INT_PTR RunSheet(CPropertySheet& sheet, TestSupport::ModalDriver& driver)
    {
        const INT_PTR result = sheet.DoModal();
        EXPECT_TRUE(driver.RanAllSteps());
        return result;
    }

    AppTestSupport::AppNameRestorer m_restoreName;
    COptionTestApp m_app;
    TestSupport::ResourceLibrary m_library;
    TestSupport::ScriptedMessageBoxes m_boxes;
    FileTestSupport::TempFolder m_temp;
    FakeHost m_host;
    ScriptedOptionDialogs m_dialogs;
};

} // namespace OptionSheetTestSupport
