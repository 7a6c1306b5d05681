/*
 * Holds the process's one application object and its services. Construction registers the object
 * in g_pApp and as the current thread's object; AfxWinMain then fills in the start-up values and
 * takes it through InitApplication, InitInstance and Run, or to ExitInstance when InitInstance
 * fails. Settings calls use a profile file until SetRegistryKey stores a key name and the registry
 * afterwards, so that call belongs before the first setting is read. Recent-file commands and the
 * command line both open files through OpenDocumentFile, which picks one of the templates the
 * application owns.
 */
#include "CWinApp.h"

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <ole2.h>

#include "AfxGlobals.h"
#include "CCmdUI.h"
#include "CCommandLineInfo.h"
#include "CDocTemplate.h"
#include "CDocument.h"
#include "CFrameWnd.h"
#include "CRecentFileList.h"
#include "CView.h"
#include "CWnd.h"
#include "ExeFileTitle.h"

namespace {

// The process's application (one at a time).
std::atomic<CWinApp*> g_pApp{NULL};

// Replaces a string of the C heap owned by the application.
void ReplaceHeapString(LPCTSTR& rpsz, LPCTSTR lpszNew)
{
    // The copy is made before the old string is freed, so lpszNew may be the very string being
    // replaced, as in SetAppName(m_pszAppName).
    LPCTSTR old = rpsz;
    rpsz = lpszNew != NULL ? _strdup(lpszNew) : NULL;
    std::free(const_cast<char*>(old));
}

void FreeHeapString(LPCTSTR& rpsz)
{
    std::free(const_cast<char*>(rpsz));
    rpsz = NULL;
}

// Binary values in a profile file: two hexadecimal digits a byte.
CString EncodeHex(const BYTE* pData, UINT nBytes)
{
    static const char kDigits[] = "0123456789ABCDEF";
    CString text;
    for (UINT i = 0; i < nBytes; ++i) {
        // The high half of the byte goes first: 0x3F becomes "3F", the order DecodeHex expects.
        text.AppendChar(kDigits[pData[i] >> 4]);
        text.AppendChar(kDigits[pData[i] & 0x0F]);
    }
    return text;
}

int HexDigitValue(char ch)
{
    if (ch >= '0' && ch <= '9')
        return ch - '0';
    if (ch >= 'A' && ch <= 'F')
        return ch - 'A' + 10;
    if (ch >= 'a' && ch <= 'f')
        return ch - 'a' + 10;
    // -1 lies outside 0 to 15, so DecodeHex can tell a bad character from the digit 0.
    return -1;
}

BOOL DecodeHex(const CString& text, std::vector<BYTE>& data)
{
    // An odd number of digits cannot be whole bytes.
    if (text.GetLength() % 2 != 0)
        return FALSE;
    data.clear();
    for (int i = 0; i < text.GetLength(); i += 2) {
        const int high = HexDigitValue(text[i]);
        const int low = HexDigitValue(text[i + 1]);
        // After a bad digit, data still holds the bytes decoded so far, so callers must ignore it
        // on FALSE.
        if (high < 0 || low < 0)
            return FALSE;
        // "3F" gives 3 * 16 + 15 = 63, which is 0x3F again.
        data.push_back(static_cast<BYTE>(high * 16 + low));
    }
    return TRUE;
}

// The extension of a path, with its dot ("" when it has none).
CString ExtensionOf(const CString& path)
{
    const int dot = path.ReverseFind('.');
    const int backslash = path.ReverseFind('\\');
    const int slash = path.ReverseFind('/');
    // A dot counts only after the last separator: "C:\a.b\file" has no extension, while
    // "C:\a\x.txt" gives ".txt". A character that is not found is at -1, so a bare "x.txt" works
    // too, and a path without a dot gives an empty string.
    return dot > backslash && dot > slash ? path.Mid(dot) : CString();
}

CString FullPathOf(LPCTSTR lpszFileName)
{
    char full[MAX_PATH];
    LPSTR filePart = NULL;
    const DWORD length = ::GetFullPathNameA(lpszFileName, MAX_PATH, full, &filePart);
    // For a path too long for the buffer the function returns the size it needs and full is not
    // usable, so the name is kept as it was given.
    if (length == 0 || length >= MAX_PATH)
        return CString(lpszFileName);
    return CString(full);
}

// The C run-time's view of where the program's own name ends on its command line.
LPCTSTR SkipProgramName(LPCTSTR lpszCommandLine)
{
    const char* p = lpszCommandLine;
    // A quoted name ends at the next quote, an unquoted one at the first blank: "C:\My App\a.exe"
    // in quotes followed by /p x leaves /p x. Without the quote case, the blank in My App would
    // end the name too early.
    if (*p == '"') {
        ++p;
        while (*p != '\0' && *p != '"')
            ++p;
        if (*p == '"')
            ++p;
    } else {
        while (*p != '\0' && *p != ' ' && *p != '\t')
            ++p;
    }
    while (*p == ' ' || *p == '\t')
        ++p;
    return p;
}

} // namespace

IMPLEMENT_DYNAMIC(CWinApp, CWinThread)

// OnOpenRecentFile takes the whole range of recent-file commands.
#define AFX_APP_RECENT_FILE_RANGE_ENTRY \
    { WM_COMMAND, static_cast<UINT>(CN_COMMAND), ID_FILE_MRU_FILE1, ID_FILE_MRU_FILE16, nullptr, \
      [](CCmdTarget* pTarget_, AfxDispatch& d) -> BOOL { \
          return static_cast<CWinApp*>(pTarget_)->OnOpenRecentFile(d.nID); } },

BEGIN_MESSAGE_MAP(CWinApp, CWinThread)
    ON_COMMAND(ID_APP_EXIT, &CWinApp::OnAppExit)
    ON_UPDATE_COMMAND_UI(ID_FILE_MRU_FILE1, &CWinApp::OnUpdateRecentFileMenu)
    AFX_APP_RECENT_FILE_RANGE_ENTRY
END_MESSAGE_MAP()

CWinApp::CWinApp(LPCTSTR lpszAppName)
    : m_pszAppName(NULL)
    , m_hInstance(AfxGetInstanceHandle())
    , m_lpCmdLine(NULL)
    , m_nCmdShow(SW_SHOWNORMAL)
    , m_pszExeName(NULL)
    , m_pszProfileName(NULL)
    , m_pszRegistryKey(NULL)
    , m_pRecentFileList(NULL)
    , m_bFileNewRan(FALSE)
    , m_pNewDocument(NULL)
    , m_bOleInitialized(FALSE)
    , m_nOleThreadId(0)
{
    // A global object: it lives as long as the program.
    m_bAutoDelete = FALSE;

    const std::string exeTitle = ExeFileTitle();
    // The string members have to start as NULL, because ReplaceHeapString frees whatever they
    // held.
    ReplaceHeapString(m_pszExeName, exeTitle.c_str());
    ReplaceHeapString(m_pszAppName, lpszAppName != NULL ? lpszAppName : exeTitle.c_str());
    // For the title "Demo" this gives "Demo.INI", a file name. SetRegistryKey later replaces it
    // with a key name.
    ReplaceHeapString(m_pszProfileName, (exeTitle + ".INI").c_str());

    // The application is the thread that makes it.
    m_nThreadID = ::GetCurrentThreadId();
    ::DuplicateHandle(::GetCurrentProcess(), ::GetCurrentThread(), ::GetCurrentProcess(), &m_hThread, 0, FALSE,
                      DUPLICATE_SAME_ACCESS);
    SetAsCurrentThread(TRUE);

    CWinApp* pExpected = NULL;
    // The exchange stores this object only while g_pApp is NULL, so a second application does not
    // displace the first.
    const bool registered = g_pApp.compare_exchange_strong(pExpected, this);
    ASSERT(registered); // one application at a time
    (void)registered;
    PublishAppName();
}

CWinApp::~CWinApp()
{
    // GetNext moves pos on before the template is deleted. The list holds plain pointers, so
    // deleting a template leaves the list itself intact until RemoveAll.
    for (POSITION pos = m_templateList.GetHeadPosition(); pos != NULL;)
        delete static_cast<CDocTemplate*>(m_templateList.GetNext(pos));
    m_templateList.RemoveAll();
    delete m_pRecentFileList;
    m_pRecentFileList = NULL;
    // OLE must be closed on the thread that opened it. The ID is 0 while nothing is recorded,
    // which matches no running thread.
    if (m_nOleThreadId == ::GetCurrentThreadId())
        TermOle();

    FreeHeapString(m_pszAppName);
    FreeHeapString(m_pszExeName);
    FreeHeapString(m_pszProfileName);
    FreeHeapString(m_pszRegistryKey);

    CWinApp* pExpected = this;
    // Unregisters only if this object is the registered one, so destroying an extra application
    // leaves the first in place.
    g_pApp.compare_exchange_strong(pExpected, NULL);
    SetAsCurrentThread(FALSE);
}

void CWinApp::SetAppName(LPCTSTR lpszAppName)
{
    // NULL goes back to the title of the executable. The profile name stays as it was, so after
    // SetRegistryKey a new application name does not move the settings.
    ReplaceHeapString(m_pszAppName, lpszAppName != NULL ? lpszAppName : m_pszExeName);
    PublishAppName();
}

void CWinApp::PublishAppName()
{
    // Has to run after each change of m_pszAppName, or the framework goes on with the earlier
    // name.
    AfxSetAppName(m_pszAppName);
}

// ---- life ------------------------------------------------------------------------------------

BOOL CWinApp::InitApplication()
{
    return TRUE;
}

BOOL CWinApp::InitInstance()
{
    return TRUE;
}

int CWinApp::Run()
{
    PublishAppName();
    // Nothing on screen would ever end the loop.
    if (m_pMainWnd == NULL)
        AfxPostQuitMessage(0);
    return CWinThread::Run();
}

int CWinApp::ExitInstance()
{
    // An override of ExitInstance must call this one or save the settings itself, otherwise
    // changes to the recent file list are not written.
    SaveStdProfileSettings();
    return CWinThread::ExitInstance();
}

void CWinApp::TermOle()
{
    // Both AfxWinMain and the destructor may get here. The flag lets only the first call reach
    // OleUninitialize, which balances the one OleInitialize that AfxOleInit recorded.
    if (m_bOleInitialized) {
        m_bOleInitialized = FALSE;
        m_nOleThreadId = 0;
        ::OleUninitialize();
    }
}

// ---- settings --------------------------------------------------------------------------------

void CWinApp::SetRegistryKey(LPCTSTR lpszRegistryKey)
{
    ASSERT(lpszRegistryKey != NULL);
    if (lpszRegistryKey == NULL)
        return;
    // A stored key name is what switches every settings method from the profile file to the
    // registry.
    ReplaceHeapString(m_pszRegistryKey, lpszRegistryKey);
    // The profile name now serves as a registry key, so the file name with its .INI gives way to
    // the application name. To have another name in the registry path, call SetAppName before
    // this.
    ReplaceHeapString(m_pszProfileName, m_pszAppName);
    PublishAppName();
}

void CWinApp::SetRegistryKey(UINT nIDRegistryKey)
{
    CString key;
    // If the string resource cannot be loaded, the settings stay where they were.
    if (key.LoadString(nIDRegistryKey))
        SetRegistryKey(key.GetString());
}

HKEY CWinApp::GetAppRegistryKey()
{
    if (m_pszRegistryKey == NULL || m_pszProfileName == NULL)
        return NULL;
    HKEY hSoftware = NULL;
    HKEY hCompany = NULL;
    HKEY hApp = NULL;
    // Walks down from Software, creating the two lower keys when they are missing. An open key
    // does not depend on its parent's handle, so the upper ones are closed at once. hApp stays
    // NULL if any step fails; otherwise the caller must close it.
    if (::RegOpenKeyExA(HKEY_CURRENT_USER, "Software", 0, KEY_READ | KEY_WRITE, &hSoftware) == ERROR_SUCCESS) {
        DWORD disposition = 0;
        if (::RegCreateKeyExA(hSoftware, m_pszRegistryKey, 0, NULL, REG_OPTION_NON_VOLATILE, KEY_READ | KEY_WRITE,
                              NULL, &hCompany, &disposition) == ERROR_SUCCESS) {
            ::RegCreateKeyExA(hCompany, m_pszProfileName, 0, NULL, REG_OPTION_NON_VOLATILE, KEY_READ | KEY_WRITE,
                              NULL, &hApp, &disposition);
            ::RegCloseKey(hCompany);
        }
        ::RegCloseKey(hSoftware);
    }
    return hApp;
}

// Creates the section when it is missing, which suits writing; reading uses
// OpenSectionKeyForReading. The caller closes the returned key, and NULL means failure.
HKEY CWinApp::GetSectionKey(LPCTSTR lpszSection)
{
    ASSERT(lpszSection != NULL);
    HKEY hApp = GetAppRegistryKey();
    if (hApp == NULL)
        return NULL;
    HKEY hSection = NULL;
    DWORD disposition = 0;
    ::RegCreateKeyExA(hApp, lpszSection, 0, NULL, REG_OPTION_NON_VOLATILE, KEY_READ | KEY_WRITE, NULL, &hSection,
                      &disposition);
    ::RegCloseKey(hApp);
    return hSection;
}

HKEY CWinApp::OpenSectionKeyForReading(LPCTSTR lpszSection) const
{
    if (m_pszRegistryKey == NULL || m_pszProfileName == NULL || lpszSection == NULL)
        return NULL;
    CString path;
    // With the registry key "Key", the profile name "Demo" and the section "Window", the path is
    // Software\Key\Demo\Window. It is opened and not created, so reading a setting leaves no empty
    // keys behind. The caller closes the result.
    path.Format("Software\\%s\\%s\\%s", m_pszRegistryKey, m_pszProfileName, lpszSection);
    HKEY hSection = NULL;
    if (::RegOpenKeyExA(HKEY_CURRENT_USER, path, 0, KEY_READ, &hSection) != ERROR_SUCCESS)
        return NULL;
    return hSection;
}

UINT CWinApp::GetProfileInt(LPCTSTR lpszSection, LPCTSTR lpszEntry, int nDefault)
{
    ASSERT(lpszSection != NULL && lpszEntry != NULL);
    if (m_pszRegistryKey == NULL)
        return ::GetPrivateProfileIntA(lpszSection, lpszEntry, nDefault, m_pszProfileName);

    // The default stands unless the entry exists as a four-byte REG_DWORD; a number stored as text
    // is not converted. A negative value comes back as its unsigned pattern: -1 reads as
    // 4294967295, and a cast to int restores it.
    UINT nValue = static_cast<UINT>(nDefault);
    if (HKEY hSection = OpenSectionKeyForReading(lpszSection)) {
        DWORD type = 0;
        DWORD data = 0;
        DWORD size = sizeof data;
        if (::RegQueryValueExA(hSection, lpszEntry, NULL, &type, reinterpret_cast<LPBYTE>(&data), &size) ==
                ERROR_SUCCESS &&
            type == REG_DWORD && size == sizeof data)
            nValue = data;
        ::RegCloseKey(hSection);
    }
    return nValue;
}

CString CWinApp::GetProfileString(LPCTSTR lpszSection, LPCTSTR lpszEntry, LPCTSTR lpszDefault)
{
    ASSERT(lpszSection != NULL && lpszEntry != NULL);
    const CString strDefault(lpszDefault != NULL ? lpszDefault : "");
    if (m_pszRegistryKey == NULL) {
        std::vector<char> buffer(256);
        for (;;) {
            const DWORD length = ::GetPrivateProfileStringA(lpszSection, lpszEntry, strDefault, buffer.data(),
                                                            static_cast<DWORD>(buffer.size()), m_pszProfileName);
            // A value that fills the buffer may have been cut short.
            if (length + 1 < buffer.size())
                return CString(buffer.data(), static_cast<int>(length));
            buffer.resize(buffer.size() * 2);
        }
    }

    CString strValue = strDefault;
    if (HKEY hSection = OpenSectionKeyForReading(lpszSection)) {
        DWORD type = 0;
        DWORD size = 0;
        // The first query has no buffer and fetches only type and size. If the value grows before
        // the second query, that one fails and the default is returned.
        if (::RegQueryValueExA(hSection, lpszEntry, NULL, &type, NULL, &size) == ERROR_SUCCESS && type == REG_SZ) {
            // The extra zero byte ends the text when the stored value has no terminator of its
            // own.
            std::vector<char> data(size + 1, '\0');
            if (::RegQueryValueExA(hSection, lpszEntry, NULL, &type, reinterpret_cast<LPBYTE>(data.data()), &size) ==
                    ERROR_SUCCESS &&
                type == REG_SZ)
                strValue = data.data(); // stored with or without its terminating NUL
        }
        ::RegCloseKey(hSection);
    }
    return strValue;
}

BOOL CWinApp::WriteProfileInt(LPCTSTR lpszSection, LPCTSTR lpszEntry, int nValue)
{
    ASSERT(lpszSection != NULL && lpszEntry != NULL);
    if (m_pszRegistryKey == NULL) {
        CString text;
        text.Format("%d", nValue);
        return ::WritePrivateProfileStringA(lpszSection, lpszEntry, text, m_pszProfileName);
    }
    HKEY hSection = GetSectionKey(lpszSection);
    if (hSection == NULL)
        return FALSE;
    // The bit pattern is kept, so a negative number survives the trip through REG_DWORD and
    // GetProfileInt.
    const DWORD data = static_cast<DWORD>(nValue);
    const LONG result =
        ::RegSetValueExA(hSection, lpszEntry, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&data), sizeof data);
    ::RegCloseKey(hSection);
    return result == ERROR_SUCCESS;
}

BOOL CWinApp::WriteProfileString(LPCTSTR lpszSection, LPCTSTR lpszEntry, LPCTSTR lpszValue)
{
    // Only the section is required: a NULL entry deletes the whole section and a NULL value
    // deletes the entry. WritePrivateProfileString does this by itself; the registry branch below
    // has to spell it out.
    ASSERT(lpszSection != NULL);
    if (m_pszRegistryKey == NULL)
        return ::WritePrivateProfileStringA(lpszSection, lpszEntry, lpszValue, m_pszProfileName);

    if (lpszEntry == NULL) {
        HKEY hApp = GetAppRegistryKey();
        if (hApp == NULL)
            return FALSE;
        // Removes the section's key with its values and subkeys. A section that does not exist
        // gives FALSE.
        const LONG result = ::RegDeleteTreeA(hApp, lpszSection);
        ::RegCloseKey(hApp);
        return result == ERROR_SUCCESS;
    }
    if (lpszValue == NULL) {
        CString path;
        path.Format("Software\\%s\\%s\\%s", m_pszRegistryKey, m_pszProfileName, lpszSection);
        HKEY hSection = NULL;
        // Opened directly and not through GetSectionKey, which would create a missing section just
        // to delete an entry from it.
        if (::RegOpenKeyExA(HKEY_CURRENT_USER, path, 0, KEY_READ | KEY_WRITE, &hSection) != ERROR_SUCCESS)
            return FALSE;
        const LONG result = ::RegDeleteValueA(hSection, lpszEntry);
        ::RegCloseKey(hSection);
        return result == ERROR_SUCCESS;
    }
    HKEY hSection = GetSectionKey(lpszSection);
    if (hSection == NULL)
        return FALSE;
    // The size of a REG_SZ includes the terminating NUL: "abc" is written as 4 bytes.
    const LONG result = ::RegSetValueExA(hSection, lpszEntry, 0, REG_SZ, reinterpret_cast<const BYTE*>(lpszValue),
                                         static_cast<DWORD>(std::strlen(lpszValue) + 1));
    ::RegCloseKey(hSection);
    return result == ERROR_SUCCESS;
}

BOOL CWinApp::GetProfileBinary(LPCTSTR lpszSection, LPCTSTR lpszEntry, LPBYTE* ppData, UINT* pBytes)
{
    // On TRUE the caller owns *ppData and must free it with delete[], even when *pBytes is 0,
    // since an empty value still gets a one-byte array. On FALSE the outputs are NULL and 0.
    ASSERT(lpszSection != NULL && lpszEntry != NULL && ppData != NULL && pBytes != NULL);
    *ppData = NULL;
    *pBytes = 0;
    std::vector<BYTE> data;
    if (m_pszRegistryKey == NULL) {
        const CString text = GetProfileString(lpszSection, lpszEntry, NULL);
        // In a profile file a missing entry and a value of no bytes look alike: both give empty
        // text and FALSE.
        if (text.IsEmpty() || !DecodeHex(text, data))
            return FALSE;
    } else {
        HKEY hSection = OpenSectionKeyForReading(lpszSection);
        if (hSection == NULL)
            return FALSE;
        DWORD type = 0;
        DWORD size = 0;
        BOOL ok = ::RegQueryValueExA(hSection, lpszEntry, NULL, &type, NULL, &size) == ERROR_SUCCESS &&
                  type == REG_BINARY;
        if (ok) {
            data.resize(size);
            ok = ::RegQueryValueExA(hSection, lpszEntry, NULL, &type, data.data(), &size) == ERROR_SUCCESS;
            // The second query sets size to the bytes it delivered, so the vector is trimmed if
            // the value shrank in between.
            data.resize(size);
        }
        ::RegCloseKey(hSection);
        if (!ok)
            return FALSE;
    }
    *ppData = new BYTE[data.empty() ? 1 : data.size()];
    if (!data.empty())
        std::memcpy(*ppData, data.data(), data.size());
    *pBytes = static_cast<UINT>(data.size());
    return TRUE;
}

BOOL CWinApp::WriteProfileBinary(LPCTSTR lpszSection, LPCTSTR lpszEntry, LPBYTE pData, UINT nBytes)
{
    ASSERT(lpszSection != NULL && lpszEntry != NULL);
    // The profile file holds text only, so the bytes 01 AB are stored as "01AB", and
    // GetProfileBinary turns them back.
    if (m_pszRegistryKey == NULL)
        return WriteProfileString(lpszSection, lpszEntry, EncodeHex(pData, nBytes));
    HKEY hSection = GetSectionKey(lpszSection);
    if (hSection == NULL)
        return FALSE;
    const LONG result = ::RegSetValueExA(hSection, lpszEntry, 0, REG_BINARY, pData, nBytes);
    ::RegCloseKey(hSection);
    return result == ERROR_SUCCESS;
}

void CWinApp::LoadStdProfileSettings(UINT nMaxMRU)
{
    // A repeated call starts afresh: entries of the old list that were not saved are lost. Zero
    // leaves the application without a list, which the other recent-file methods check for.
    delete m_pRecentFileList;
    m_pRecentFileList = NULL;
    if (nMaxMRU == 0)
        return;
    // Each entry needs a command ID of its own, so a larger nMaxMRU is cut to the number of IDs in
    // the range.
    const UINT nMaxPlaces = ID_FILE_MRU_FILE16 - ID_FILE_MRU_FILE1 + 1;
    m_pRecentFileList = new CRecentFileList(0, "Recent File List", "File%d",
                                            static_cast<int>(nMaxMRU < nMaxPlaces ? nMaxMRU : nMaxPlaces));
    m_pRecentFileList->ReadList();
}

void CWinApp::SaveStdProfileSettings()
{
    if (m_pRecentFileList != NULL)
        m_pRecentFileList->WriteList();
}

// ---- resources -------------------------------------------------------------------------------

HICON CWinApp::LoadIcon(LPCTSTR lpszResourceName) const
{
    // Icons are looked up as RT_GROUP_ICON because the name belongs to the group; the single
    // images in it have their own numbers.
    return ::LoadIconA(AfxFindResourceHandle(lpszResourceName, RT_GROUP_ICON), lpszResourceName);
}

HICON CWinApp::LoadIcon(UINT nIDResource) const
{
    return LoadIcon(MAKEINTRESOURCEA(nIDResource));
}

HCURSOR CWinApp::LoadCursor(LPCTSTR lpszResourceName) const
{
    return ::LoadCursorA(AfxFindResourceHandle(lpszResourceName, RT_GROUP_CURSOR),
                         lpszResourceName);
}

HCURSOR CWinApp::LoadCursor(UINT nIDResource) const
{
    return LoadCursor(MAKEINTRESOURCEA(nIDResource));
}

HICON CWinApp::LoadStandardIcon(LPCTSTR lpszIconName) const
{
    // A NULL instance makes Windows look among its own predefined icons, so the name must be one
    // of the IDI_ values.
    return ::LoadIconA(NULL, lpszIconName);
}

HCURSOR CWinApp::LoadStandardCursor(LPCTSTR lpszCursorName) const
{
    return ::LoadCursorA(NULL, lpszCursorName);
}

HICON CWinApp::LoadOEMIcon(UINT nIDIcon) const
{
    return ::LoadIconA(NULL, MAKEINTRESOURCEA(nIDIcon));
}

HCURSOR CWinApp::LoadOEMCursor(UINT nIDCursor) const
{
    return ::LoadCursorA(NULL, MAKEINTRESOURCEA(nIDCursor));
}

// ---- documents ---------------------------------------------------------------------------------

void CWinApp::AddDocTemplate(CDocTemplate* pTemplate)
{
    // The application takes ownership and deletes the template in its destructor, so it must come
    // from new and be added once. Order matters: the first template serves File New and files
    // whose extension no template claims.
    ASSERT(pTemplate != NULL);
    if (pTemplate != NULL)
        m_templateList.AddTail(pTemplate);
}

POSITION CWinApp::GetFirstDocTemplatePosition() const
{
    return m_templateList.GetHeadPosition();
}

CDocTemplate* CWinApp::GetNextDocTemplate(POSITION& rPosition) const
{
    // Moves rPosition to the following template, or to NULL after the last, so it must not be NULL
    // on entry.
    return static_cast<CDocTemplate*>(m_templateList.GetNext(rPosition));
}

CDocument* CWinApp::FindOpenDocument(const CString& strPathName) const
{
    for (POSITION posTemplate = GetFirstDocTemplatePosition(); posTemplate != NULL;) {
        CDocTemplate* pTemplate = GetNextDocTemplate(posTemplate);
        for (POSITION posDoc = pTemplate->GetFirstDocPosition(); posDoc != NULL;) {
            CDocument* pDoc = pTemplate->GetNextDoc(posDoc);
            // Documents never saved have no path and are passed over. Case is ignored, but
            // otherwise the text must match, so strPathName should be a full path such as
            // FullPathOf returns.
            if (pDoc != NULL && !pDoc->GetPathName().IsEmpty() && pDoc->GetPathName().CompareNoCase(strPathName) == 0)
                return pDoc;
        }
    }
    return NULL;
}

CDocument* CWinApp::OpenDocumentFile(LPCTSTR lpszFileName)
{
    if (lpszFileName == NULL || *lpszFileName == '\0')
        return NULL;
    // The full path lets a relative name find a document already open under its complete one.
    const CString strPathName = FullPathOf(lpszFileName);

    // A file that is already open is not opened twice: the frame of its first view is brought
    // forward and the same document is returned.
    if (CDocument* pOpen = FindOpenDocument(strPathName)) {
        POSITION posView = pOpen->GetFirstViewPosition();
        if (CView* pView = posView != NULL ? pOpen->GetNextView(posView) : NULL) {
            if (CFrameWnd* pFrame = pView->GetParentFrame())
                pFrame->ActivateFrame();
        }
        return pOpen;
    }

    // The template made for the file's extension, else the first.
    const CString strExtension = ExtensionOf(strPathName);
    CDocTemplate* pChosen = NULL;
    for (POSITION pos = GetFirstDocTemplatePosition(); pos != NULL;) {
        CDocTemplate* pTemplate = GetNextDocTemplate(pos);
        // The first template is kept as the fallback while the search goes on. With templates for
        // .txt and .csv, "b.CSV" picks the second and "x.dat" stays with the first.
        if (pChosen == NULL)
            pChosen = pTemplate;
        CString strFilterExt;
        // strExtension keeps its dot, so a template's filter extension must be written with one,
        // as ".txt".
        if (!strExtension.IsEmpty() && pTemplate->GetDocString(strFilterExt, CDocTemplate::filterExt) &&
            strFilterExt.CompareNoCase(strExtension) == 0) {
            pChosen = pTemplate;
            break;
        }
    }
    if (pChosen == NULL)
        return NULL;
    return pChosen->OpenDocumentFile(strPathName);
}

void CWinApp::AddToRecentFileList(LPCTSTR lpszPathName)
{
    if (m_pRecentFileList != NULL)
        m_pRecentFileList->Add(lpszPathName);
}

BOOL CWinApp::SaveAllModified()
{
    for (POSITION pos = GetFirstDocTemplatePosition(); pos != NULL;) {
        // Stops at the first template that answers FALSE; the later ones are not asked.
        if (!GetNextDocTemplate(pos)->SaveAllModified())
            return FALSE;
    }
    return TRUE;
}

void CWinApp::CloseAllDocuments(BOOL bEndSession)
{
    for (POSITION pos = GetFirstDocTemplatePosition(); pos != NULL;)
        GetNextDocTemplate(pos)->CloseAllDocuments(bEndSession);
}

void CWinApp::OnFileNew()
{
    // These two members report back to ProcessShellCommand: that this handler ran, and which
    // document it made, if any.
    m_bFileNewRan = TRUE;
    m_pNewDocument = NULL;
    POSITION pos = GetFirstDocTemplatePosition();
    // The first template is used without asking the user; the NULL name requests a new, untitled
    // document.
    if (pos != NULL)
        m_pNewDocument = GetNextDocTemplate(pos)->OpenDocumentFile(NULL);
}

BOOL CWinApp::OnOpenRecentFile(UINT nID)
{
    // The command's distance from the first ID is the list index: ID_FILE_MRU_FILE1 + 2 is index
    // 2, the third entry.
    const int nIndex = static_cast<int>(nID) - ID_FILE_MRU_FILE1;
    if (m_pRecentFileList == NULL || nIndex < 0 || nIndex >= m_pRecentFileList->GetSize())
        return FALSE;
    // Held as a copy, so the name stays valid even if opening the document changes the list.
    const CString strPathName = (*m_pRecentFileList)[nIndex];
    if (strPathName.IsEmpty())
        return FALSE;
    // A file that cannot be opened is dropped from the list. The command still counts as handled,
    // so the result is TRUE.
    if (OpenDocumentFile(strPathName) == NULL)
        m_pRecentFileList->Remove(nIndex);
    return TRUE;
}

void CWinApp::OnUpdateRecentFileMenu(CCmdUI* pCmdUI)
{
    if (m_pRecentFileList == NULL)
        pCmdUI->Enable(FALSE);
    else
        m_pRecentFileList->UpdateMenu(pCmdUI);
}

void CWinApp::OnAppExit()
{
    // Closing goes through the main window's own WM_CLOSE handling, the same way as when the user
    // closes it, so the window can still refuse.
    if (m_pMainWnd != NULL && m_pMainWnd->m_hWnd != NULL)
        m_pMainWnd->SendMessage(WM_CLOSE);
}

// ---- the command line ----------------------------------------------------------------------------

void CWinApp::ParseCommandLine(CCommandLineInfo& rCmdInfo)
{
    CStringArray arguments;
    // The command line handed to WinMain lacks the program name, while GetCommandLine includes it.
    // It has to be skipped there, or it would be taken for a file to open.
    CCommandLineInfo::SplitArguments(m_lpCmdLine != NULL ? m_lpCmdLine : SkipProgramName(::GetCommandLineA()),
                                     arguments);
    const INT_PTR count = arguments.GetSize();
    for (INT_PTR i = 0; i < count; ++i) {
        const char* pszParam = arguments[i];
        // Only one leading sign is removed. For /p a.txt the calls are ParseParam("p", TRUE,
        // FALSE) and ParseParam("a.txt", FALSE, TRUE), the last argument marking the end.
        const BOOL bFlag = pszParam[0] == '/' || pszParam[0] == '-';
        if (bFlag)
            ++pszParam;
        rCmdInfo.ParseParam(pszParam, bFlag, i == count - 1);
    }
}

BOOL CWinApp::ProcessShellCommand(CCommandLineInfo& rCmdInfo)
{
    switch (rCmdInfo.m_nShellCommand) {
    case CCommandLineInfo::FileNew:
        // Reset before the command is sent, so that TRUE afterwards proves OnFileNew ran during
        // this call.
        m_bFileNewRan = FALSE;
        m_pNewDocument = NULL;
        // This class's message map has no entry for ID_FILE_NEW, so when nothing else handles the
        // command, OnFileNew is called directly.
        if (!OnCmdMsg(ID_FILE_NEW, CN_COMMAND, NULL, NULL))
            OnFileNew();
        // A File New handler of the program's own says nothing of its document.
        if (m_bFileNewRan)
            return m_pNewDocument != NULL;
        // With a handler of the program's own, a main window is the only sign of success left to
        // check.
        return m_pMainWnd != NULL;

    case CCommandLineInfo::FileOpen:
        return OpenDocumentFile(rCmdInfo.m_strFileName) != NULL;

    case CCommandLineInfo::FilePrint:
    case CCommandLineInfo::FilePrintTo:
        // SendMessage returns only after the command has been handled, so printing is not cut off
        // by a program that ends on the FALSE below.
        if (OpenDocumentFile(rCmdInfo.m_strFileName) != NULL && m_pMainWnd != NULL && m_pMainWnd->m_hWnd != NULL)
            m_pMainWnd->SendMessage(WM_COMMAND, ID_FILE_PRINT_DIRECT);
        // FALSE even after a successful print, so the result does not tell whether anything was
        // printed.
        return FALSE;

    case CCommandLineInfo::AppRegister:
        RegisterShellFileTypes(TRUE);
        return FALSE;

    case CCommandLineInfo::AppUnregister:
        UnregisterShellFileTypes();
        return FALSE;

    case CCommandLineInfo::FileDDE:
    case CCommandLineInfo::FileNothing:
        return TRUE;
    }
    return TRUE;
}

// ---- the process's application ------------------------------------------------------------------

CWinApp* AfxGetApp()
{
    // NULL before the application object is constructed and again after it is destroyed.
    return g_pApp.load();
}

CWnd* AfxGetMainWnd()
{
    // The current thread's own main window comes first, so a second user-interface thread gets its
    // window and not the application's.
    if (CWinThread* pThread = AfxGetThread()) {
        if (CWnd* pMainWnd = pThread->GetMainWnd())
            return pMainWnd;
    }
    CWinApp* pApp = AfxGetApp();
    return pApp != NULL ? pApp->GetMainWnd() : NULL;
}

BOOL AfxOleInit()
{
    CWinApp* pApp = AfxGetApp();
    // OLE counts its initialisations per thread. Returning here keeps the count at one, which the
    // single OleUninitialize in TermOle balances.
    if (pApp != NULL && pApp->m_bOleInitialized && pApp->m_nOleThreadId == ::GetCurrentThreadId())
        return TRUE;
    if (FAILED(::OleInitialize(NULL)))
        return FALSE;
    // Only the first thread is recorded. A call from another thread, or without an application, is
    // not undone by TermOle.
    if (pApp != NULL && !pApp->m_bOleInitialized) {
        pApp->m_bOleInitialized = TRUE;
        pApp->m_nOleThreadId = ::GetCurrentThreadId();
    }
    return TRUE;
}

int AfxWinMain(HINSTANCE hInstance, HINSTANCE /*hPrevInstance*/, LPTSTR lpCmdLine, int nCmdShow)
{
    // The application has to exist by now, typically as a global object constructed before WinMain
    // runs.
    CWinApp* pApp = AfxGetApp();
    if (pApp == NULL)
        return -1;

    AfxSetInstanceHandle(hInstance);
    pApp->m_hInstance = hInstance;
    pApp->m_lpCmdLine = lpCmdLine;
    pApp->m_nCmdShow = nCmdShow;
    pApp->PublishAppName();

    // Boxes raised by worker threads wait for this thread's message loop.
    AfxOpenMessageBoxQueue();
    // Stays -1 when InitApplication fails; neither InitInstance nor ExitInstance is called then.
    int nReturnCode = -1;
    if (pApp->InitApplication()) {
        if (pApp->InitInstance()) {
            nReturnCode = pApp->Run();
        } else {
            // InitInstance may have made its main window before failing, so the window is
            // destroyed while the application can still run ExitInstance.
            if (pApp->m_pMainWnd != NULL && pApp->m_pMainWnd->m_hWnd != NULL)
                pApp->m_pMainWnd->DestroyWindow();
            pApp->PublishAppName();
            nReturnCode = pApp->ExitInstance();
        }
    }
    AfxCloseMessageBoxQueue();
    // Comes after Run or ExitInstance, so clean-up code there can still use OLE. The destructor
    // covers an application that never passes this point.
    if (pApp->m_nOleThreadId == ::GetCurrentThreadId())
        pApp->TermOle();
    return nReturnCode;
}
