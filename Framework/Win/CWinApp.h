#pragma once
// CWinApp: the application. A program has one object of a class derived from CWinApp,
// made as a global object; WinMain (AfxWinMain) finds it through AfxGetApp and runs it:
// InitApplication, InitInstance (the program's start: its main window, its documents),
// then the message loop (Run) until WM_QUIT, and ExitInstance, whose result is the
// program's exit code. When InitInstance returns FALSE the main window (if any) is
// destroyed and ExitInstance runs at once.
//
// The application is also the main thread's CWinThread (AfxGetThread on that thread), so
// its message map takes thread messages and its PreTranslateMessage sees every message of
// the main thread's loops. Commands that no window handles end at the application (its
// message map has ID_APP_EXIT and the recent-file commands).
//
// Only one application object exists at a time: the constructor makes it the process's
// application and the destructor ends that, so tests may make several in turn.
//
// Names: m_pszAppName (by default the program's file name without extension),
// m_pszExeName, m_pszProfileName and m_pszRegistryKey are strings of the C heap owned by
// the application. A program may replace one in InitInstance as it would with MFC:
//     free((void*)m_pszAppName); m_pszAppName = _strdup("New name");
// AfxGetAppName (message box captions) follows m_pszAppName from construction, after each
// SetRegistryKey and when InitInstance has returned; SetAppName changes both at once.
//
// Settings go to the registry under HKEY_CURRENT_USER\Software\<registry key>\<profile
// name>\<section> once SetRegistryKey was called, else to the private profile (.INI) file
// m_pszProfileName.

#include "CNamedLists.h"
#include "CString.h"
#include "CWinThread.h"

class CCmdUI;
class CCommandLineInfo;
class CDocTemplate;
class CDocument;
class CRecentFileList;
class CWnd;

// Commands the application handles or the shell asks for.
#ifndef ID_FILE_NEW
#define ID_FILE_NEW 0xE100
#endif
#ifndef ID_FILE_OPEN
#define ID_FILE_OPEN 0xE101
#endif
#ifndef ID_FILE_PRINT_DIRECT
#define ID_FILE_PRINT_DIRECT 0xE106
#endif
#ifndef ID_FILE_MRU_FILE1
#define ID_FILE_MRU_FILE1 0xE110
#endif
#ifndef ID_FILE_MRU_FILE16
#define ID_FILE_MRU_FILE16 0xE11F
#endif
#ifndef ID_APP_ABOUT
#define ID_APP_ABOUT 0xE140
#endif
#ifndef ID_APP_EXIT
#define ID_APP_EXIT 0xE141
#endif

class CWinApp : public CWinThread
{
    DECLARE_DYNAMIC(CWinApp)

public:
    // lpszAppName NULL: the program's file name without extension.
    explicit CWinApp(LPCTSTR lpszAppName = NULL);
    // Deletes the document templates and the recent-file list, and stops being the
    // process's application.
    ~CWinApp() override;

    // ---- names and start-up ------------------------------------------------------------------
    LPCTSTR m_pszAppName;
    HINSTANCE m_hInstance;
    // The command line after the program's name (set by WinMain; NULL before).
    LPTSTR m_lpCmdLine;
    // How the main window is first shown (set by WinMain; SW_SHOWNORMAL before).
    int m_nCmdShow;
    // The program's file name without folder and extension.
    LPCTSTR m_pszExeName;
    // Registry mode: the application's key under the registry key (the application's name
    // when SetRegistryKey was called). Otherwise the .INI file ("<exe name>.INI").
    LPCTSTR m_pszProfileName;
    // NULL until SetRegistryKey.
    LPCTSTR m_pszRegistryKey;

    // Replaces m_pszAppName and the name AfxGetAppName gives.
    void SetAppName(LPCTSTR lpszAppName);

    // ---- the application's life ----------------------------------------------------------------
    // Once per program before InitInstance; FALSE ends the program (-1) without
    // InitInstance or ExitInstance. The base returns TRUE.
    virtual BOOL InitApplication();
    // The base returns TRUE.
    BOOL InitInstance() override;
    // The message loop. Without a main window the program ends at once (quit code 0).
    int Run() override;
    // Saves the recent-file list (when there is one), then returns the quit code.
    int ExitInstance() override;

    // ---- settings -------------------------------------------------------------------------------
    // Settings go to HKEY_CURRENT_USER\Software\<lpszRegistryKey>\<application name> from
    // now on (the profile name becomes the application's name).
    void SetRegistryKey(LPCTSTR lpszRegistryKey);
    // The key from string resource nIDRegistryKey.
    void SetRegistryKey(UINT nIDRegistryKey);
    // HKEY_CURRENT_USER\Software\<key>\<profile name>, made if missing; NULL when there is
    // no registry key or it cannot be opened. The caller closes it (RegCloseKey).
    HKEY GetAppRegistryKey();
    // The application key's subkey lpszSection, made if missing; NULL on failure. The
    // caller closes it.
    HKEY GetSectionKey(LPCTSTR lpszSection);

    // nDefault when the entry is missing or not a number.
    UINT GetProfileInt(LPCTSTR lpszSection, LPCTSTR lpszEntry, int nDefault);
    // lpszDefault (NULL: empty) when the entry is missing or not a string.
    CString GetProfileString(LPCTSTR lpszSection, LPCTSTR lpszEntry, LPCTSTR lpszDefault = NULL);
    BOOL WriteProfileInt(LPCTSTR lpszSection, LPCTSTR lpszEntry, int nValue);
    // lpszValue NULL deletes the entry; lpszEntry NULL deletes the whole section.
    BOOL WriteProfileString(LPCTSTR lpszSection, LPCTSTR lpszEntry, LPCTSTR lpszValue);
    // *ppData gets a new BYTE[] (the caller delete[]s it) and *pBytes its size. FALSE (and
    // *ppData NULL) when the entry is missing or not binary.
    BOOL GetProfileBinary(LPCTSTR lpszSection, LPCTSTR lpszEntry, LPBYTE* ppData, UINT* pBytes);
    BOOL WriteProfileBinary(LPCTSTR lpszSection, LPCTSTR lpszEntry, LPBYTE pData, UINT nBytes);

    // Makes the recent-file list (nMaxMRU names, section "Recent File List", entries
    // "File1"...) and reads it; 0 means no list.
    void LoadStdProfileSettings(UINT nMaxMRU = 4);
    // Writes the recent-file list.
    void SaveStdProfileSettings();

    // ---- resources ------------------------------------------------------------------------------
    // From the resource module (or the program's): NULL when it has no such resource.
    HICON LoadIcon(LPCTSTR lpszResourceName) const;
    HICON LoadIcon(UINT nIDResource) const;
    HCURSOR LoadCursor(LPCTSTR lpszResourceName) const;
    HCURSOR LoadCursor(UINT nIDResource) const;
    // The system's (IDI_APPLICATION, IDC_ARROW, ...).
    HICON LoadStandardIcon(LPCTSTR lpszIconName) const;
    HCURSOR LoadStandardCursor(LPCTSTR lpszCursorName) const;
    HICON LoadOEMIcon(UINT nIDIcon) const;
    HCURSOR LoadOEMCursor(UINT nIDCursor) const;

    // ---- documents ------------------------------------------------------------------------------
    // The application owns the templates and deletes them when it goes.
    void AddDocTemplate(CDocTemplate* pTemplate);
    POSITION GetFirstDocTemplatePosition() const;
    CDocTemplate* GetNextDocTemplate(POSITION& rPosition) const;
    // Opens lpszFileName (made a full path) with the template whose file extension it has,
    // else the first template; a document already open on that file is brought forward
    // and returned instead. NULL when it cannot be opened.
    virtual CDocument* OpenDocumentFile(LPCTSTR lpszFileName);
    virtual void AddToRecentFileList(LPCTSTR lpszPathName);
    // Asks every template's documents to save their changes; FALSE when one must stay open.
    virtual BOOL SaveAllModified();
    void CloseAllDocuments(BOOL bEndSession);

    // File New: a new document from the first template.
    afx_msg void OnFileNew();
    // A recent-file command: opens that file; a file that cannot be opened leaves the list.
    afx_msg BOOL OnOpenRecentFile(UINT nID);
    afx_msg void OnUpdateRecentFileMenu(CCmdUI* pCmdUI);
    // Closes the main window (which ends the program).
    afx_msg void OnAppExit();

    // ---- the command line -------------------------------------------------------------------
    // Hands each argument of m_lpCmdLine (or, before WinMain set it, the program's command
    // line) to rCmdInfo.ParseParam: a leading '/' or '-' is taken off and makes it a flag.
    void ParseCommandLine(CCommandLineInfo& rCmdInfo);
    // Does what the command line asked: FileNew runs ID_FILE_NEW through the application's
    // message map (else OnFileNew), FileOpen opens the file, FilePrint/FilePrintTo open it
    // and send ID_FILE_PRINT_DIRECT to the main window, AppRegister/AppUnregister
    // (un)register the file types. FALSE when the program should end: the document could
    // not be made or opened (with a File New handler of the program's own: no main window
    // afterwards), or after printing or (un)registering.
    BOOL ProcessShellCommand(CCommandLineInfo& rCmdInfo);

    // ---- kept for the callers' sake: these do nothing here ------------------------------------
    BOOL Enable3dControls() { return TRUE; }
    BOOL Enable3dControlsStatic() { return TRUE; }
    void RegisterShellFileTypes(BOOL bCompat = FALSE) { (void)bCompat; }
    void UnregisterShellFileTypes() {}
    void EnableShellOpen() {}

    CRecentFileList* m_pRecentFileList;

protected:
    DECLARE_MESSAGE_MAP()

private:
    friend int AfxWinMain(HINSTANCE, HINSTANCE, LPTSTR, int);
    friend BOOL AfxOleInit();

    // AfxGetAppName takes m_pszAppName.
    void PublishAppName();
    // Undoes AfxOleInit on this thread, when it initialized OLE here.
    void TermOle();
    // The open key of lpszSection, or NULL; never makes keys.
    HKEY OpenSectionKeyForReading(LPCTSTR lpszSection) const;
    CDocument* FindOpenDocument(const CString& strPathName) const;

    CPtrList m_templateList;
    // What OnFileNew made, for ProcessShellCommand.
    BOOL m_bFileNewRan;
    CDocument* m_pNewDocument;
    // Set by AfxOleInit on the thread that must uninitialize OLE.
    BOOL m_bOleInitialized;
    DWORD m_nOleThreadId;
};

// The process's application object, or NULL.
CWinApp* AfxGetApp();

// The calling thread's main window, else the application's; the owner of boxes and
// dialogs that name none.
CWnd* AfxGetMainWnd();

// Initializes OLE on the calling thread (once); the application uninitializes it when it
// ends. FALSE when OLE cannot be initialized.
BOOL AfxOleInit();

// What WinMain does: sets the instance handle, m_lpCmdLine and m_nCmdShow of the
// application, then InitApplication, InitInstance and Run (or ExitInstance when
// InitInstance fails). Returns the program's exit code; -1 without an application object.
int AfxWinMain(HINSTANCE hInstance, HINSTANCE hPrevInstance, LPTSTR lpCmdLine, int nCmdShow);
