#pragma once
// CPellisarApp: the main program's application object. It owns the user accounts, the
// connection and recent-file lists with the site table (CSiteStore), the event log writer,
// the command-line sessions, the skin bitmaps and the image set, and the loaded language
// resource library.
//
// InitInstance brings the program up in a fixed order, and every step may end it:
//   1 a second instance ends silently (file mapping "OstrevaneMap")
//   2 WinSock 2.2          3 OLE          4 the language resource library
//   5 the registry root "Brellvik"        6 the "Log" folder beside the program, today's log
//   7 the window title from HKLM "Software\Brellvik\<program>\Title"
//   8 the log-on          9 settings      10 the splash      11 skin bitmaps, images, fonts
//  12 the document template (frame, document, view of the class given to the constructor)
//  13 the lists           14 the old connection list carried over, then the site table
//  15 the command line (which makes the frame, the document and the view)
//  16 the window named by /W is closed  17 the main window at (0,0), 1024 x 768
// Bitmap files ("VorrelLogo.bmp", "VorrelHeader.bmp", "VorrelFooter.bmp",
// "VorrelSplash.bmp") and the language libraries come from the folder that was current when
// the object was made, not from the program's folder.
//
// ExitInstance gives back what start-up took.

#include "CAppCommandLineInfo.h"
#include "CBitmap.h"
#include "CCriticalSection.h"
#include "CLogFileHandler.h"
#include "CProgramOpenSheetHost.h"
#include "CProgramOptionSheetHost.h"
#include "CSiteStore.h"
#include "CUserManager.h"
#include "CWinApp.h"
#include "IViewApplication.h"

struct AppImageSet;
class CDib;
class CView;
class IMainFrameView;

class CPellisarApp : public CWinApp, public CSiteStore, public IViewApplication
{
    DECLARE_DYNAMIC(CPellisarApp)

public:
    enum
    {
        SPLASH_TIME_MS = 1200,
        CHANNEL_LOGO_WIDTH = 320,
        CHANNEL_LOGO_HEIGHT = 240,
        PRINT_LOGO_WIDTH = 640,
        MAIN_WIDTH = 1024,
        MAIN_HEIGHT = 768
    };

    // How the frame reaches a view that is no IMainFrameView itself: a new link the frame
    // owns, or NULL.
    using ViewLinkMaker = IMainFrameView* (*)(CView* pView);

    // pViewClass: the view the document template makes in the frame; pfnMakeViewLink: how
    // the frame reaches it (none: the view is an IMainFrameView itself).
    explicit CPellisarApp(CRuntimeClass* pViewClass, ViewLinkMaker pfnMakeViewLink = NULL);
    ~CPellisarApp() override;

    BOOL InitInstance() override;
    int ExitInstance() override;
    // Every message of the main thread's loops is offered to the splash first.
    BOOL PreTranslateMessage(MSG* pMsg) override;

    // ---- the start-up steps ------------------------------------------------------------------
    // A mapping named "OstrevaneMap" made by this process; FALSE (silently) when another
    // process holds it or it cannot be made.
    BOOL CheckSingleInstance();
    // The library for the system locale under m_strStartDir, made the resource handle.
    BOOL LoadResourceLibrary();
    // The "Log" folder beside the program becomes the log folder; with "SaveLogFileInterval"
    // not 0 today's log is opened and older ones pruned.
    void SetUpLogFolder();
    // The window title (the application's name) from HKLM "Software\Brellvik\<program>\Title",
    // value "Title" (empty when the key has no such value); unchanged when the key is absent.
    void LoadWindowTitle();
    // With "SplashWnd" not 0: "VorrelSplash.bmp" of the start folder, else bitmap 357.
    void ShowSplash();
    BOOL ShowSplashFromFile();
    // Skin bitmaps, the image set, cursors, fonts and texts; FALSE only when the set
    // cannot be allocated. A missing skin bitmap leaves that panel without a background.
    BOOL LoadImages();
    BOOL LoadChannelLogo(AppImageSet* pImages);
    BOOL LoadPrintLogo(CDib** ppSlot, const CString& strFileName);
    // Under another program name: appends the old "Ostrevane" connection list to this one
    // (last entry first, as far as the list has room) and deletes the old profile tree.
    void MigrateConnectionList();
    // Closes the window titled as /W asked, when there is one and it is not our frame.
    void CloseNamedWindow();
    // Frees the image set (its bitmaps and fonts; the cursors are shared).
    void FreeImages();
    // The frame's link to pView, or NULL (the caller owns it).
    IMainFrameView* MakeViewLink(CView* pView) const;

    // ---- IViewApplication -----------------------------------------------------------------------
    BOOL IsWinNT() const override { return m_bWinNT; }
    BOOL IsWin2000() const override { return m_bWin2000; }
    BOOL HasRight(int nRight) const override { return m_Users.HasRight(nRight) != 0; }
    CCriticalSection& GetLogLock() override { return m_csLog; }
    CLogFileHandler& GetLogFile() override { return m_LogFile; }
    AppImageSet* GetImages() override { return m_pImages; }
    CBitmap* GetPanelSkin(int nPanel) override
    {
        return nPanel >= 1 && nPanel <= 2 ? &m_bmpPanelBack[nPanel] : nullptr;
    }
    int GetCommandLineSessionCount() const override { return m_cmdInfo.m_nSessions; }
    const SessionRecord& GetCommandLineSession(int nIndex) const override;
    UINT GetProfileInt(LPCTSTR pszSection, LPCTSTR pszEntry, int nDefault) override;
    CString GetProfileString(LPCTSTR pszSection, LPCTSTR pszEntry, LPCTSTR pszDefault = NULL) override;
    BOOL WriteProfileInt(LPCTSTR pszSection, LPCTSTR pszEntry, int nValue) override;
    CString GetTitle() const override { return m_pszAppName != NULL ? CString(m_pszAppName) : CString(); }
    IOpenSheetHost* GetOpenSheetHost() override { return &m_OpenSheetHost; }
    IOptionSheetHost* GetOptionSheetHost() override { return &m_OptionSheetHost; }
    CString GetExitProgram() const override { return m_cmdInfo.m_strExitProgram; }

    // ---- members ------------------------------------------------------------------------------
    CBitmap m_bmpPanelBack[3];  // 137 the view, 306 the pan/tilt panel, the overlay panel
    AppImageSet* m_pImages;     // null until LoadImages
    CUserManager m_Users;
    CProgramOpenSheetHost m_OpenSheetHost;   // File>Open's sheet over the lists and m_Users
    CCriticalSection m_csLog;   // around the log writer
    CLogFileHandler m_LogFile;
    CAppCommandLineInfo m_cmdInfo;
    CString m_strStartDir;      // current folder when the object was made
    BOOL m_bWin2000;
    BOOL m_bWinNT;
    BOOL m_bContextMenuShown;   // set by the frame's context menu, cleared by the pane
    HANDLE m_hMapping;
    HINSTANCE m_hResDll;
    HWND m_hWndSplash;          // the start-up splash while it shows
    CProgramOptionSheetHost m_OptionSheetHost;  // Configure's sheet: this object, its users, the view

protected:
    afx_msg void OnAppAbout();
    afx_msg void OnUpdateAppAbout(CCmdUI* pCmdUI);
    DECLARE_MESSAGE_MAP()

private:
    // Shows a start-up message (stop icon, the application's name as caption).
    static void StartupMessage(LPCTSTR pszText);
    // Posts to the event thread of the main frame's view; FALSE without a frame, view or thread.
    static BOOL PostToViewEventThread(UINT nMessage, WPARAM wParam, LPARAM lParam);

    CRuntimeClass* m_pViewClass;
    ViewLinkMaker m_pfnMakeViewLink;
};

// GetVersionEx: the NT platform, and version 5 or later.
BOOL IsWindowsNT();
BOOL IsWindows2000OrLater();
