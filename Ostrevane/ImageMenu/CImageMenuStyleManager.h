#pragma once
// CImageMenuStyleManager: the menu styles of the process (the eight looks), the current one,
// the GradientFill entry of Msimg32, the system's high-contrast and remote-session state, the
// subclassed menu windows and the hook that finds them. One instance, made when the menu
// library starts and deleted when it stops.

#include <vector>

#include "CMenuWindowMap.h"
#include "MenuGraphics.h"

class CImageMenuStyle;

class CImageMenuStyleManager
{
public:
    // Reads the system's state, loads Msimg32 and builds the styles; style 2 is current.
    explicit CImageMenuStyleManager(int nWinVersion);
    // Deletes the styles (last first), frees Msimg32 and deletes the shared image holders.
    ~CImageMenuStyleManager();

    CImageMenuStyle* FindStyle(int nStyle) const;
    // Appends pStyle unless it is listed already.
    void AddStyle(CImageMenuStyle* pStyle);
    CImageMenuStyle* GetCurrentStyle() const { return m_pCurrentStyle; }
    void SetCurrentStyle(CImageMenuStyle* pStyle) { m_pCurrentStyle = pStyle; }
    const std::vector<CImageMenuStyle*>& GetStyles() const { return m_styles; }

    BOOL IsHighContrast() const { return m_bHighContrast; }
    BOOL IsRemoteSession() const { return m_bRemoteSession; }
    GradientFillFn GetGradientFill() const { return m_pfnGradientFill; }
    CMenuWindowMap& GetWindowMap() { return m_windows; }

    // Sets the menu-window hook for the calling thread unless it is set. A hook that cannot be
    // set is reported (the last-error box) and the menus go on in system frames; FALSE then.
    BOOL InstallHook();
    // Gives every subclassed window its procedure back and removes the hook (a failure is
    // reported).
    void RemoveHook();
    BOOL IsHookInstalled() const { return m_hHook != NULL; }

    // The instance of the running library (NULL before the start and after the stop).
    static CImageMenuStyleManager* Instance();
    static void SetInstance(CImageMenuStyleManager* pManager);
    // The GradientFill entry of the running library, NULL when there is none.
    static GradientFillFn GradientFillEntry();

private:
    std::vector<CImageMenuStyle*> m_styles;
    CImageMenuStyle* m_pCurrentStyle;
    HMODULE m_hMsimg32;
    GradientFillFn m_pfnGradientFill;
    BOOL m_bRemoteSession;
    BOOL m_bHighContrast;
    HHOOK m_hHook;
    CMenuWindowMap m_windows;

    CImageMenuStyleManager(const CImageMenuStyleManager&) = delete;
    CImageMenuStyleManager& operator=(const CImageMenuStyleManager&) = delete;
};
