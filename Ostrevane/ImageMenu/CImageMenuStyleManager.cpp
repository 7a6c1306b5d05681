/*
 * Builds the menu styles, owns them and holds the resources they share. The constructor reads two
 * system flags, loads Msimg32 for its gradient entry and fills the list with eight styles in
 * pairs; drawing code then reaches the current state through the static accessors, which go by one
 * global pointer. That pointer is set only by SetInstance, so neither constructor nor destructor
 * changes it. The hook and the map of subclassed windows are taken down together in RemoveHook,
 * which the destructor runs before it deletes a style.
 */
#include "CImageMenuStyleManager.h"

#include "CImageMenuIcons.h"
#include "CImageMenuLibrary.h"
#include "CImageMenuStyle.h"
#include "CImageMenuStyleFlat.h"
#include "ImageMenuDrawing.h"
#include "ImageMenuSystem.h"
#include "MenuHookSystem.h"
#include "MenuWindowProc.h"

namespace {

CImageMenuStyleManager* g_pStyleManager = nullptr;

} // namespace

CImageMenuStyleManager::CImageMenuStyleManager(int nWinVersion)
    : m_pCurrentStyle(nullptr)
    , m_hMsimg32(NULL)
    , m_pfnGradientFill(NULL)
    , m_bRemoteSession(FALSE)
    , m_bHighContrast(FALSE)
    , m_hHook(NULL)
{
    const ImageMenuSystem& system = MenuSystem();
    // Below version class 6 the flag stays FALSE whatever the metric would say.
    if (nWinVersion >= 6 && system.getSystemMetrics(SM_REMOTESESSION) != 0)
        m_bRemoteSession = TRUE;
    HIGHCONTRASTA contrast{};
    // SystemParametersInfo needs the structure's size beforehand; if the call fails,
    // m_bHighContrast keeps its initial FALSE.
    contrast.cbSize = sizeof contrast;
    if (system.systemParametersInfo(SPI_GETHIGHCONTRAST, sizeof contrast, &contrast, 0))
        m_bHighContrast = (contrast.dwFlags & HCF_HIGHCONTRASTON) != 0;

    m_hMsimg32 = ::LoadLibraryA("Msimg32.dll");
    // For version class 3 the module is still loaded, and later freed, but the entry stays NULL,
    // so GradientFillEntry returns NULL there.
    if (m_hMsimg32 != NULL && nWinVersion != 3)
        m_pfnGradientFill = reinterpret_cast<GradientFillFn>(
            reinterpret_cast<void (*)()>(::GetProcAddress(m_hMsimg32, "GradientFill")));

    // In the table's order: the gradient look, the 3D look, the flat look, the flat bar.
    AddStyle(new CImageMenuStyle(6, kStyleOwnBorder, MeasureItemGradient, DrawItemGradient, DrawMenuTitle));
    AddStyle(new CImageMenuStyle(7, 0, MeasureItemGradient, DrawItemGradient, DrawMenuTitle));
    AddStyle(new CImageMenuStyle(0, kStyleOwnBorder, MeasureItem3D, DrawItem3D, DrawMenuTitle));
    AddStyle(new CImageMenuStyle(1, 0, MeasureItem3D, DrawItem3D, DrawMenuTitle));
    AddStyle(new CImageMenuStyleFlat(2, kStyleOwnBorder, MeasureItemFlat, DrawItemFlat, DrawMenuTitle));
    AddStyle(new CImageMenuStyleFlat(3, 0, MeasureItemFlat, DrawItemFlat, DrawMenuTitle));
    AddStyle(new CImageMenuStyle(4, kStyleOwnBorder, MeasureItem3D, DrawItemFlatBar, DrawMenuTitle));
    AddStyle(new CImageMenuStyle(5, 0, MeasureItem3D, DrawItemFlatBar, DrawMenuTitle));
    // Must follow the AddStyle calls: FindStyle searches the list and would return nullptr while
    // it is empty.
    m_pCurrentStyle = FindStyle(2);
}

CImageMenuStyleManager::~CImageMenuStyleManager()
{
    // Goes first, so that the windows have their own procedures back before the styles are
    // deleted.
    RemoveHook();
    while (!m_styles.empty())
    {
        delete m_styles.back();
        m_styles.pop_back();
    }
    m_pCurrentStyle = nullptr;
    // The entry points into Msimg32, so it is cleared before the module is freed.
    m_pfnGradientFill = NULL;
    if (m_hMsimg32 != NULL)
        ::FreeLibrary(m_hMsimg32);
    CImageMenuIcons::DeleteAllHolders();
}

BOOL CImageMenuStyleManager::InstallHook()
{
    if (m_hHook != NULL)
        return TRUE;
    // A NULL module with a thread id limits the hook to the calling thread, so this has to run on
    // the thread that shows the menus.
    m_hHook = MenuHooks().setWindowsHookEx(WH_CALLWNDPROC, &MenuCallWndProcHook, NULL, ::GetCurrentThreadId());
    if (m_hHook == NULL)
    {
        ShowLastErrorBox();
        return FALSE;
    }
    return TRUE;
}

void CImageMenuStyleManager::RemoveHook()
{
    // GetWindows returns a copy, so the loop stays valid even if a record leaves the map
    // meanwhile. It runs before the hook test, and so also when no hook is set.
    for (HWND hWnd : m_windows.GetWindows())
        UnsubclassMenuWindow(hWnd);
    if (m_hHook == NULL)
        return;
    if (!MenuHooks().unhookWindowsHookEx(m_hHook))
        ShowLastErrorBox();
    // Cleared even when unhooking failed, so the call is not repeated and InstallHook can set a
    // new hook.
    m_hHook = NULL;
}

CImageMenuStyle* CImageMenuStyleManager::FindStyle(int nStyle) const
{
    for (CImageMenuStyle* pStyle : m_styles)
    {
        if (pStyle->m_nStyle == nStyle)
            return pStyle;
    }
    return nullptr;
}

void CImageMenuStyleManager::AddStyle(CImageMenuStyle* pStyle)
{
    for (CImageMenuStyle* pListed : m_styles)
    {
        // Compares pointers, not style numbers. A pointer listed twice would be deleted twice by
        // the destructor; of two objects with the same number, FindStyle returns the one added
        // first.
        if (pListed == pStyle)
            return;
    }
    m_styles.push_back(pStyle);
}

CImageMenuStyleManager* CImageMenuStyleManager::Instance()
{
    return g_pStyleManager;
}

void CImageMenuStyleManager::SetInstance(CImageMenuStyleManager* pManager)
{
    g_pStyleManager = pManager;
}

GradientFillFn CImageMenuStyleManager::GradientFillEntry()
{
    return g_pStyleManager != nullptr ? g_pStyleManager->GetGradientFill() : NULL;
}
