#pragma once
// IViewApplication: everything the main view takes from the application object, in one
// narrow interface (the application implements it; tests use a frame of their own).

#include "CString.h"
#include "IProfileReader.h"

#include <windows.h>

class CBitmap;
class CCriticalSection;
class CLogFileHandler;
class IOpenSheetHost;
class IOptionSheetHost;
struct AppImageSet;
struct SessionRecord;

class IViewApplication : public IProfileReader
{
public:
    virtual ~IViewApplication() = default;

    // ---- the platform -------------------------------------------------------------------------
    virtual BOOL IsWinNT() const = 0;
    virtual BOOL IsWin2000() const = 0;

    // ---- the logged-on user --------------------------------------------------------------------
    // Non-zero when the user holds right nRight (bit nRight of the rights mask).
    virtual BOOL HasRight(int nRight) const = 0;

    // ---- the event log -------------------------------------------------------------------------
    // Held around every call into the log file handler; taken after the event server's decode
    // lock and before the event list's row lock.
    virtual CCriticalSection& GetLogLock() = 0;
    virtual CLogFileHandler& GetLogFile() = 0;

    // ---- start-up data -------------------------------------------------------------------------
    // The image set the sites and panes draw with; the application owns it.
    virtual AppImageSet* GetImages() = 0;
    // The sessions of the command line (0..16) and each record.
    virtual int GetCommandLineSessionCount() const = 0;
    virtual const SessionRecord& GetCommandLineSession(int nIndex) const = 0;

    // ---- settings: the application's profile (read through IProfileReader) ---------------------
    using IProfileReader::GetProfileInt;
    using IProfileReader::GetProfileString;
    virtual BOOL WriteProfileInt(LPCTSTR pszSection, LPCTSTR pszEntry, int nValue) = 0;

    // Panel skin nIndex as the application loaded it at start-up (0 the view's, 1 the pan/tilt
    // panel's, 2 the overlay panel's); null when there is none.
    virtual CBitmap* GetPanelSkin(int nIndex)
    {
        (void)nIndex;
        return nullptr;
    }

    // The caption of the application's message boxes and its main window.
    virtual CString GetTitle() const = 0;

    // ---- the Open sheet --------------------------------------------------------------------------
    // What File>Open's sheet reads of the application (sites, rights, the page to reopen on);
    // null when the application has no Open sheet (File>Open then opens nothing).
    virtual IOpenSheetHost* GetOpenSheetHost() { return nullptr; }

    // The program the command line's /F names, started when the view goes; empty for none.
    virtual CString GetExitProgram() const { return CString(); }

    // ---- the Option sheet ----------------------------------------------------------------------
    // What the sheet's pages need of the program; null: Configure runs no sheet.
    virtual IOptionSheetHost* GetOptionSheetHost() { return nullptr; }

};
