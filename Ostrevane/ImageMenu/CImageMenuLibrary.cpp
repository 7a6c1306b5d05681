/*
 * Works out the Windows version class, shows the last system error in a box, and starts and stops
 * the menu library's process-wide state. Start stores the version class before building the style
 * manager from it. Stop clears the started flag last, so a later Start builds everything anew.
 * WinVersion and SetWinVersion start the library when it is not running.
 */
#include "CImageMenuLibrary.h"

#include "AfxGlobals.h"
#include "CImageMenu.h"
#include "CImageMenuIcons.h"
#include "CImageMenuStyleManager.h"
#include "ImageMenuSystem.h"

// ---- the version class and the error box ---------------------------------------------------------------

int GetWinVersionClass()
{
    const ImageMenuSystem& system = MenuSystem();
    const DWORD dwVersion = system.getVersion();
    OSVERSIONINFOA info{};
    info.dwOSVersionInfoSize = sizeof info;
    auto readVersion = [&]() {
        // On failure the version becomes 0.0, which matches no listed number: the first branch
        // below then gives kWinVersion95 and the NT path kWinVersionCurrent.
        if (!system.getVersionEx(&info))
        {
            ShowLastErrorBox();
            info.dwMajorVersion = 0;
            info.dwMinorVersion = 0;
        }
    };
    // GetVersion sets its top bit on Win32s and the Windows 9x line and leaves it clear on NT.
    if (dwVersion & 0x80000000)
    {
        if (LOBYTE(LOWORD(dwVersion)) < 4)
            return kWinVersionWin32s;
        readVersion();
        if (info.dwMajorVersion != 4)
            return kWinVersion95;
        if (info.dwMinorVersion == 10)
            return kWinVersion98;
        if (info.dwMinorVersion == 90)
            return kWinVersionMe;
        return kWinVersion95;
    }
    readVersion();
    if (info.dwMajorVersion == 4)
        return kWinVersionNT4;
    if (info.dwMajorVersion == 5 && info.dwMinorVersion == 0)
        return kWinVersion2000;
    if (info.dwMajorVersion == 5 && info.dwMinorVersion == 1)
        return kWinVersionXP;
    return kWinVersionCurrent;
}

void ShowLastErrorBox()
{
    // Read before anything else, since later system calls can overwrite the thread's last error.
    const DWORD dwError = ::GetLastError();
    if (dwError == 0)
        return;
    LPSTR pBuffer = NULL;
    // The system allocates the text and writes its address into pBuffer, so the pointer's own
    // address is passed and LocalFree is due at the end.
    const DWORD nLength = ::FormatMessageA(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_IGNORE_INSERTS | FORMAT_MESSAGE_FROM_SYSTEM, NULL, dwError,
        MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT), reinterpret_cast<LPSTR>(&pBuffer), 0, NULL);
    if (nLength != 0 && pBuffer != NULL)
    {
        AfxMessageBoxOwned(NULL, pBuffer, "Error", MB_ICONINFORMATION);
    }
    else
    {
        char text[64];
        wsprintfA(text, "Error message 0x%lx not found", static_cast<unsigned long>(dwError));
        AfxMessageBoxOwned(NULL, text, "Error", MB_ICONINFORMATION);
    }
    if (pBuffer != NULL)
        ::LocalFree(pBuffer);
}

// ---- the library's state -------------------------------------------------------------------------------

namespace {

bool g_bLibraryStarted = false;
int g_nWinVersion = kWinVersionCurrent;

} // namespace

void CImageMenuLibrary::Start()
{
    if (g_bLibraryStarted)
        return;
    // Set before the rest is built, so that a nested EnsureStarted returns at once instead of
    // starting a second time.
    g_bLibraryStarted = true;
    g_nWinVersion = GetWinVersionClass();
    CImageMenuStyleManager::SetInstance(new CImageMenuStyleManager(g_nWinVersion));
    CImageMenuStyleManager::Instance()->InstallHook();
}

void CImageMenuLibrary::Stop()
{
    if (!g_bLibraryStarted)
        return;
    // The windows still subclassed are released while the styles exist.
    CImageMenuStyleManager::Instance()->RemoveHook();
    delete CImageMenuStyleManager::Instance();
    CImageMenuStyleManager::SetInstance(nullptr);
    CImageMenuIcons::DeleteAllHolders();
    CImageMenu::g_hInitPopupMenu = NULL;
    CImageMenu::g_pHotBarItemData = NULL;
    g_bLibraryStarted = false;
}

void CImageMenuLibrary::EnsureStarted()
{
    Start();
}

BOOL CImageMenuLibrary::IsStarted()
{
    return g_bLibraryStarted;
}

int CImageMenuLibrary::WinVersion()
{
    EnsureStarted();
    return g_nWinVersion;
}

void CImageMenuLibrary::SetWinVersion(int nVersion)
{
    // Starting first matters: a Start that came later would overwrite the pinned value with the
    // computed one.
    EnsureStarted();
    g_nWinVersion = nVersion;
}
