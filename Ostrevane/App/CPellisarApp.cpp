/*
 * Carries the application from start to exit. InitInstance runs a fixed chain of steps, several of
 * which can end the start by returning FALSE, and later steps lean on what earlier ones set up:
 * the start folder, the resource library, the registry key, the image set. ExitInstance takes
 * these down again and keeps the resource library loaded until last. In between, the object holds
 * shared state such as m_pImages and the command line sessions, and makes the view links that
 * CMainFrame owns.
 */
#include "CPellisarApp.h"

#include "AfxGlobals.h"
#include "AppImageSet.h"
#include "CAboutDlg.h"
#include "CCmdUI.h"
#include "CConnectionListCarrier.h"
#include "CDib.h"
#include "CDocTemplate.h"
#include "CFile.h"
#include "CFont.h"
#include "CImageMenuLibrary.h"
#include "CMainFrame.h"
#include "CPellisarDoc.h"
#include "CRegistry.h"
#include "CSingleLock.h"
#include "CResourceLibraryLoader.h"
#include "CSplashWnd.h"
#include "CStartupLogOn.h"
#include "CTime.h"
#include "CView.h"
#include "IMainFrameView.h"
#include "ResourceIds.h"
#include "WinSockSupport.h"

#include <new>

IMPLEMENT_DYNAMIC(CPellisarApp, CWinApp)

BEGIN_MESSAGE_MAP(CPellisarApp, CWinApp)
    ON_COMMAND(ID_APP_ABOUT, OnAppAbout)
    ON_UPDATE_COMMAND_UI(ID_APP_ABOUT, OnUpdateAppAbout)
END_MESSAGE_MAP()

namespace {

const char kMappingName[] = "OstrevaneMap";
const char kOldProgramName[] = "Ostrevane";
const int kDefaultFontSize = 11;

BOOL FileExists(const CString& strPath)
{
    CFileStatus status;
    return CFile::GetStatus(strPath.GetString(), status);
}

} // namespace

BOOL IsWindowsNT()
{
    OSVERSIONINFOA info = {};
    // GetVersionExA fails unless the structure's size is filled in first; a failed call counts as
    // "not NT".
    info.dwOSVersionInfoSize = sizeof info;
    return ::GetVersionExA(&info) && info.dwPlatformId == VER_PLATFORM_WIN32_NT;
}

BOOL IsWindows2000OrLater()
{
    OSVERSIONINFOA info = {};
    info.dwOSVersionInfoSize = sizeof info;
    // Windows 2000 is NT version 5.0, so the platform and the major version are enough.
    return ::GetVersionExA(&info) && info.dwPlatformId == VER_PLATFORM_WIN32_NT && info.dwMajorVersion >= 5;
}

CPellisarApp::CPellisarApp(CRuntimeClass* pViewClass, ViewLinkMaker pfnMakeViewLink)
    : m_pImages(NULL)
    , m_OpenSheetHost(*this, m_Users)
    , m_bWin2000(IsWindows2000OrLater())
    , m_bWinNT(IsWindowsNT())
    , m_bContextMenuShown(FALSE)
    , m_hMapping(NULL)
    , m_hResDll(NULL)
    , m_hWndSplash(NULL)
    , m_OptionSheetHost(*this, m_Users, &CPellisarApp::PostToViewEventThread)
    , m_pViewClass(pViewClass)
    , m_pfnMakeViewLink(pfnMakeViewLink)
{
    // The start folder is taken in the constructor, before later code can change the current
    // directory; the resource library and the replacement bitmaps are looked up from it. A failed
    // or overlong read leaves m_strStartDir empty.
    char szDir[MAX_PATH + 1] = {};
    const DWORD nLength = ::GetCurrentDirectoryA(MAX_PATH, szDir);
    if (nLength > 0 && nLength < MAX_PATH)
        m_strStartDir = szDir;
}

// Handed to m_OptionSheetHost as its way to reach the view. The view is looked up at each call, so
// the result is FALSE while there is no main frame or no view.
BOOL CPellisarApp::PostToViewEventThread(UINT nMessage, WPARAM wParam, LPARAM lParam)
{
    CMainFrame* pFrame = dynamic_cast<CMainFrame*>(AfxGetMainWnd());
    IMainFrameView* pView = pFrame != NULL ? pFrame->GetMainView() : NULL;
    return pView != NULL && pView->PostToEventThread(nMessage, wParam, lParam);
}

// ExitInstance sets what it releases to NULL, so after a normal exit neither step here finds
// anything left to free.
CPellisarApp::~CPellisarApp()
{
    FreeImages();
    if (m_hMapping != NULL)
        ::CloseHandle(m_hMapping);
}

BOOL CPellisarApp::InitInstance()
{
    // The owner-drawn menus watch this thread's menu windows from before the first window.
    CImageMenuLibrary::Start();
    // Checked before sockets, OLE, log and log on, so that a second instance leaves without
    // touching them.
    if (!CheckSingleInstance())
        return FALSE;
    if (!InitWinSock())
        return FALSE;
    AfxOleInit();
    if (!LoadResourceLibrary())
        return FALSE;
    // SetUpLogFolder, ShowSplash and LoadImages read profile values, so the key has to be set
    // before them.
    SetRegistryKey("Brellvik");
    SetUpLogFolder();
    LoadWindowTitle();
    if (!CStartupLogOn(m_Users).Run())
        return FALSE;
    Enable3dControls();
    LoadStdProfileSettings(0);
    ShowSplash();
    if (!LoadImages()) {
        StartupMessage("Image loading failure");
        return FALSE;
    }

    // ProcessShellCommand opens the document through this template, which creates the frame and
    // the view; it must be registered by then.
    AddDocTemplate(new CSingleDocTemplate(IDS_MAINFRAME, RUNTIME_CLASS(CPellisarDoc), RUNTIME_CLASS(CMainFrame),
                                          m_pViewClass));

    ReadLists();
    // The old list joins first, so that its entries are rows of the table in this run.
    MigrateConnectionList();
    LoadSites(0, FALSE);

    RegisterShellFileTypes(TRUE);
    ParseCommandLine(m_cmdInfo);
    if (!ProcessShellCommand(m_cmdInfo))
        return FALSE;

    // Waits until the own main window exists, so that its handle can be told from the one found by
    // title.
    CloseNamedWindow();

    if (m_pMainWnd != NULL) {
        m_pMainWnd->MoveWindow(0, 0, MAIN_WIDTH, MAIN_HEIGHT, TRUE);
        m_pMainWnd->ShowWindow(SW_SHOW);
        m_pMainWnd->UpdateWindow();
    }
    return TRUE;
}

// The base class ends its work while the resource library is still loaded; only then is the
// library released. The handles are set to NULL so that the destructor does not close them again.
int CPellisarApp::ExitInstance()
{
    // Every window, and so the view's menu, is gone by now.
    CImageMenuLibrary::Stop();
    CleanupWinSock();
    FreeImages();
    if (m_hMapping != NULL) {
        ::CloseHandle(m_hMapping);
        m_hMapping = NULL;
    }
    const int nResult = CWinApp::ExitInstance();
    if (m_hResDll != NULL) {
        // The resource handle goes back to the program itself first; otherwise later resource
        // loads would use an unloaded module.
        if (AfxGetResourceHandle() == m_hResDll)
            AfxSetResourceHandle(AfxGetInstanceHandle());
        ::FreeLibrary(m_hResDll);
        m_hResDll = NULL;
    }
    return nResult;
}

// The splash window sees each message first; TRUE means it used the message up and normal handling
// is skipped.
BOOL CPellisarApp::PreTranslateMessage(MSG* pMsg)
{
    if (CSplashWnd::PreTranslateAppMessage(m_hWndSplash, pMsg))
        return TRUE;
    return CWinApp::PreTranslateMessage(pMsg);
}

// The mapping serves only as a named marker and no view of it is mapped here. Its name exists as
// long as a handle is open, so m_hMapping is kept until exit.
BOOL CPellisarApp::CheckSingleInstance()
{
    m_hMapping = ::CreateFileMappingA(INVALID_HANDLE_VALUE, NULL, PAGE_READONLY, 0, 32, kMappingName);
    if (m_hMapping == NULL)
        return FALSE;
    // Creating an existing mapping also succeeds and returns a handle; only the last error tells
    // the two cases apart, so it must be read before any other API call.
    if (::GetLastError() == ERROR_ALREADY_EXISTS) {
        ::CloseHandle(m_hMapping);
        m_hMapping = NULL;
        return FALSE;
    }
    return TRUE;
}

BOOL CPellisarApp::LoadResourceLibrary()
{
    // The :: picks the free function, which this member of the same name would otherwise hide.
    return ::LoadResourceLibrary(m_strStartDir, m_hResDll);
}

void CPellisarApp::SetUpLogFolder()
{
    char szPath[MAX_PATH + 1] = {};
    ::GetModuleFileNameA(NULL, szPath, MAX_PATH);
    CString strFolder(szPath);
    // "C:\App\viewer.exe" is cut at the last backslash to "C:\App" and becomes "C:\App\Log".
    strFolder = strFolder.Left(strFolder.ReverseFind('\\')) + "\\Log";
    ::CreateDirectoryA(strFolder.GetString(), NULL); // an existing folder is no failure
    m_LogFile.SetLogFolder(strFolder);

    // An interval of 0 means no log file is opened and old ones are not pruned; the folder has
    // been created all the same.
    const int nInterval = static_cast<int>(GetProfileInt("Options", "SaveLogFileInterval", 3));
    if (nInterval == 0)
        return;
    const CString strToday = CTime::GetCurrentTime().Format("%Y%m%d");
    // The lock is taken at once and held to the end of the function, covering both the opening and
    // the pruning.
    CSingleLock lock(&m_csLog, TRUE);
    m_LogFile.OpenForAppend(strToday);
    m_LogFile.PruneLogFiles(nInterval);
}

// Tells a missing key from a missing value: without the key the application name stays as it was,
// while a key without a "Title" value sets an empty name. CMainFrame later uses that name as its
// caption.
void CPellisarApp::LoadWindowTitle()
{
    CString strKey;
    strKey.Format("Software\\Brellvik\\%s\\Title", GetExeBaseName().GetString());
    HKEY hKey = NULL;
    if (::RegOpenKeyExA(HKEY_LOCAL_MACHINE, strKey.GetString(), 0, KEY_READ, &hKey) != ERROR_SUCCESS)
        return;
    ::RegCloseKey(hKey);
    CString strTitle;
    if (!CRegistry(HKEY_LOCAL_MACHINE).GetString(strKey.GetString(), "Title", strTitle))
        strTitle.Empty();
    SetAppName(strTitle.GetString());
}

// A bitmap file in the start folder wins over the built-in one. The splash object is deleted here
// only when its window could not be created; otherwise just the window handle is kept.
void CPellisarApp::ShowSplash()
{
    if (GetProfileInt("Options", "SplashWnd", 1) == 0)
        return;
    if (ShowSplashFromFile())
        return;
    CSplashWnd* pSplash = new CSplashWnd(IDB_SPLASH, SPLASH_TIME_MS);
    if (pSplash->Create())
        m_hWndSplash = pSplash->GetSafeHwnd();
    else
        delete pSplash;
}

BOOL CPellisarApp::ShowSplashFromFile()
{
    const CString strPath = m_strStartDir + "\\VorrelSplash.bmp";
    if (!FileExists(strPath))
        return FALSE;
    CSplashWnd* pSplash = new CSplashWnd(strPath.GetString(), SPLASH_TIME_MS);
    if (!pSplash->Create()) {
        delete pSplash;
        return FALSE;
    }
    m_hWndSplash = pSplash->GetSafeHwnd();
    return TRUE;
}

BOOL CPellisarApp::LoadImages()
{
    // A bitmap the library lacks leaves its panel without a background.
    m_bmpPanelBack[0].LoadBitmap(IDB_SKIN_BACK);
    m_bmpPanelBack[1].LoadBitmap(IDB_PANTILT_BACK);
    m_bmpPanelBack[2].LoadBitmap(IDB_OVERLAY_BACK);

    const int nFontSize = static_cast<int>(GetProfileInt("Options", "FontSize", kDefaultFontSize));

    // Frees an earlier set first, so a repeated call does not leak it.
    FreeImages();
    // The nothrow form gives NULL when memory runs out, which InitInstance reports as a loading
    // failure.
    m_pImages = new (std::nothrow) AppImageSet();
    if (m_pImages == NULL)
        return FALSE;

    // Each logo comes from a file in the start folder when that is present and fits, else from the
    // resources. The UINT cast selects the CDib constructor that takes a resource id.
    if (!LoadChannelLogo(m_pImages))
        m_pImages->pChannelLogo = new CDib(UINT(IDB_CHANNEL_LOGO));
    if (!LoadPrintLogo(&m_pImages->pPrintHeader, "VorrelHeader.bmp"))
        m_pImages->pPrintHeader = new CDib(UINT(IDB_PRINT_HEADER));
    if (!LoadPrintLogo(&m_pImages->pPrintFooter, "VorrelFooter.bmp"))
        m_pImages->pPrintFooter = new CDib(UINT(IDB_PRINT_FOOTER));
    m_pImages->pPrintStamp = new CDib(UINT(IDB_PRINT_STAMP));
    m_pImages->hZoomCursor = LoadCursor(IDCUR_ZOOM);
    m_pImages->hNormalCursor = LoadCursor(IDCUR_NORMAL);

    CString strFace;
    strFace.LoadString(IDS_CAPTION_FONT_FACE);
    m_pImages->pCaptionFont = new CFont;
    // A positive height is the cell height in logical units: the default size of 11 asks for 12.
    // Width 0 lets GDI choose a matching width.
    m_pImages->pCaptionFont->CreateFont(nFontSize + 1, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0,
                                        strFace.GetString());
    strFace.LoadString(IDS_INDICATOR_FONT_FACE);
    m_pImages->pIndicatorFont = new CFont;
    m_pImages->pIndicatorFont->CreateFont(15, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0,
                                          strFace.GetString());

    static const UINT kTexts[5] = {IDS_PRINT_TITLE, IDS_PRINT_DATE_LABEL, IDS_PRINT_TIME_LABEL,
                                   IDS_PRINT_CHANNEL_LABEL, IDS_PRINT_SITE_LABEL};
    // The order of kTexts fixes the meaning of each strTexts index; users of the array depend on
    // it.
    for (int i = 0; i < 5; ++i)
        m_pImages->strTexts[i].LoadString(kTexts[i]);
    return TRUE;
}

// FALSE sends the caller to the built-in logo, both when there is no file and when the file does
// not fit; only the second case shows a message.
BOOL CPellisarApp::LoadChannelLogo(AppImageSet* pImages)
{
    const CString strPath = m_strStartDir + "\\VorrelLogo.bmp";
    if (!FileExists(strPath))
        return FALSE;
    CDib* pLogo = new CDib(strPath.GetString());
    if (pLogo->IsLoaded() && pLogo->GetWidth() == CHANNEL_LOGO_WIDTH && pLogo->GetHeight() == CHANNEL_LOGO_HEIGHT &&
        pLogo->GetBitCount() == 24) {
        // The image set owns the logo from here on, and FreeImages deletes it.
        pImages->pChannelLogo = pLogo;
        return TRUE;
    }
    delete pLogo;
    StartupMessage("Channel Logo should be 24 bit and 320 * 240 image.");
    return FALSE;
}

// Only the width is checked, so a logo of any height passes. The slot is written on success alone;
// otherwise the caller fills it from the resources.
BOOL CPellisarApp::LoadPrintLogo(CDib** ppSlot, const CString& strFileName)
{
    const CString strPath = m_strStartDir + "\\" + strFileName;
    if (!FileExists(strPath))
        return FALSE;
    CDib* pLogo = new CDib(strPath.GetString());
    if (pLogo->IsLoaded() && pLogo->GetWidth() == PRINT_LOGO_WIDTH) {
        *ppSlot = pLogo;
        return TRUE;
    }
    delete pLogo;
    StartupMessage("Print Logo should be 640 width image.");
    return FALSE;
}

void CPellisarApp::MigrateConnectionList()
{
    // Under the old name the list is already where it belongs, and the profile in use is
    // never deleted.
    if ((m_pszAppName != NULL && ::lstrcmpiA(m_pszAppName, kOldProgramName) == 0) ||
        (m_pszProfileName != NULL && ::lstrcmpiA(m_pszProfileName, kOldProgramName) == 0))
        return;

    // Every old entry is carried whole; the old list goes only once the joined list is
    // saved and read back, and the rest of the old profile (its options) stays.
    CString strError;
    CConnectionListCarrier carrier(m_LiveList, "Software\\Brellvik\\Ostrevane\\MUser_Live");
    // Only a failed save is shown to the user, with the reason from strError; the start goes on
    // either way.
    if (carrier.Carry(&strError) == CConnectionListCarrier::SaveFailed) {
        CString strText;
        strText.Format("The connection list of the earlier program could not be carried over: %s.\n"
                       "It is kept and will be carried over at the next start.",
                       static_cast<LPCTSTR>(strError));
        AfxMessageBox(strText, MB_ICONHAND);
    }
}

void CPellisarApp::CloseNamedWindow()
{
    if (m_cmdInfo.m_strCloseWindowTitle.IsEmpty())
        return;
    HWND hWnd = ::FindWindowA(NULL, m_cmdInfo.m_strCloseWindowTitle.GetString());
    // Without this check a title equal to the own caption could make the program close itself.
    if (hWnd == NULL || (m_pMainWnd != NULL && hWnd == m_pMainWnd->GetSafeHwnd()))
        return;
    ::SendMessageA(hWnd, WM_CLOSE, 0, 0);
}

// Deletes the set together with the images and fonts it owns. The two cursors are left out because
// LoadCursor returns shared ones, which must not be destroyed. Setting m_pImages to NULL lets
// LoadImages, ExitInstance and the destructor all call this in turn.
void CPellisarApp::FreeImages()
{
    if (m_pImages == NULL)
        return;
    delete m_pImages->pChannelLogo;
    delete m_pImages->pSecondImage;
    delete m_pImages->pPrintHeader;
    delete m_pImages->pPrintFooter;
    delete m_pImages->pPrintStamp;
    delete m_pImages->pCaptionFont;
    delete m_pImages->pIndicatorFont;
    delete m_pImages;
    m_pImages = NULL;
}

// The caller owns the link; CMainFrame keeps it in a unique_ptr. NULL when no maker was given to
// the constructor.
IMainFrameView* CPellisarApp::MakeViewLink(CView* pView) const
{
    return m_pfnMakeViewLink != NULL ? m_pfnMakeViewLink(pView) : NULL;
}

// An index out of range falls back to record 0, so the reference is valid for any nIndex.
const SessionRecord& CPellisarApp::GetCommandLineSession(int nIndex) const
{
    if (nIndex < 0 || nIndex >= CAppCommandLineInfo::MAX_SESSIONS)
        nIndex = 0;
    return m_cmdInfo.m_Sessions[nIndex];
}

UINT CPellisarApp::GetProfileInt(LPCTSTR pszSection, LPCTSTR pszEntry, int nDefault)
{
    return CWinApp::GetProfileInt(pszSection, pszEntry, nDefault);
}

CString CPellisarApp::GetProfileString(LPCTSTR pszSection, LPCTSTR pszEntry, LPCTSTR pszDefault)
{
    return CWinApp::GetProfileString(pszSection, pszEntry, pszDefault);
}

BOOL CPellisarApp::WriteProfileInt(LPCTSTR pszSection, LPCTSTR pszEntry, int nValue)
{
    return CWinApp::WriteProfileInt(pszSection, pszEntry, nValue);
}

void CPellisarApp::OnAppAbout()
{
    CAboutDlg dlg;
    dlg.DoModal();
}

// About is greyed in full screen. Without a frame or a view bFullScreen stays FALSE and the
// command is enabled.
void CPellisarApp::OnUpdateAppAbout(CCmdUI* pCmdUI)
{
    BOOL bFullScreen = FALSE;
    if (CMainFrame* pFrame = dynamic_cast<CMainFrame*>(m_pMainWnd)) {
        if (IMainFrameView* pView = pFrame->GetMainView())
            bFullScreen = pView->IsFullScreen();
    }
    pCmdUI->Enable(!bFullScreen);
}

// The message box is modal, so the start waits until the user has closed it.
void CPellisarApp::StartupMessage(LPCTSTR pszText)
{
    AfxMessageBox(pszText, MB_ICONHAND);
}
