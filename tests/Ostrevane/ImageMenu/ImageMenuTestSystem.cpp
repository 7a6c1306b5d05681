/*
 * Answers the menu library's system queries from one shared state, so a test can choose the
 * colours, version and settings the library sees. The table of fake functions is installed by
 * ScopedMenuSystem, whose constructor resets the state, swaps the table in and restarts the
 * library. A test then changes the state through FakeSystem() and calls Restart() to have the
 * library read it again. Settings, metrics and colours the state doesn't cover go on to the real
 * system.
 */
#include "ImageMenuTestSystem.h"

#include "CImageMenu.h"

namespace ImageMenuTesting {

namespace {

FakeSystemState g_state;

DWORD FakeGetVersion()
{
    return g_state.dwVersion;
}

BOOL FakeGetVersionEx(OSVERSIONINFOA* pInfo)
{
    if (g_state.bVersionExFails)
    {
        ::SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // Only the two version numbers are written; the other fields keep what the caller put there.
    pInfo->dwMajorVersion = g_state.dwMajor;
    pInfo->dwMinorVersion = g_state.dwMinor;
    return TRUE;
}

BOOL FakeSystemParametersInfo(UINT uiAction, UINT uiParam, PVOID pvParam, UINT fWinIni)
{
    switch (uiAction)
    {
        case SPI_GETDROPSHADOW:
            *static_cast<BOOL*>(pvParam) = g_state.bDropShadow;
            return TRUE;
        case SPI_GETFLATMENU:
            *static_cast<BOOL*>(pvParam) = g_state.bFlatMenu;
            return TRUE;
        case SPI_GETHIGHCONTRAST:
            static_cast<HIGHCONTRASTA*>(pvParam)->dwFlags = g_state.bHighContrast ? HCF_HIGHCONTRASTON : 0;
            return TRUE;
        default:
            return ::SystemParametersInfoA(uiAction, uiParam, pvParam, fWinIni);
    }
}

DWORD FakeGetSysColor(int nIndex)
{
    // CLR_INVALID marks a colour the scheme leaves alone, which then comes from the real system.
    if (nIndex >= 0 && nIndex <= COLOR_MENUBAR && g_state.colours[nIndex] != CLR_INVALID)
        return g_state.colours[nIndex];
    return ::GetSysColor(nIndex);
}

int FakeGetSystemMetrics(int nIndex)
{
    if (nIndex == SM_REMOTESESSION)
        return g_state.bRemoteSession ? 1 : 0;
    return ::GetSystemMetrics(nIndex);
}

int FakeGetNumColors(HDC)
{
    return g_state.nNumColors;
}

COLORREF FakeGetNearestColor(HDC, COLORREF cr)
{
    return g_state.bNearestIsOneColour ? RGB(0, 0, 0) : cr;
}

DWORD FakeGetTickCount()
{
    return g_state.dwTicks;
}

const ImageMenuSystem kFakeTable = {
    FakeGetVersion,       FakeGetVersionEx, FakeSystemParametersInfo, FakeGetSysColor,
    FakeGetSystemMetrics, FakeGetNumColors, FakeGetNearestColor,      FakeGetTickCount,
};

void Reset()
{
    g_state = FakeSystemState{};
    // The struct's own default is 0, which is a valid colour (black), so each entry must be marked
    // unset before the scheme's colours go in.
    for (COLORREF& cr : g_state.colours)
        cr = CLR_INVALID;
    g_state.colours[COLOR_MENU] = kMenu;
    g_state.colours[COLOR_WINDOW] = kWindow;
    g_state.colours[COLOR_HIGHLIGHT] = kHighlight;
    g_state.colours[COLOR_MENUTEXT] = kMenuText;
    g_state.colours[COLOR_GRAYTEXT] = kGrayText;
    g_state.colours[COLOR_HIGHLIGHTTEXT] = kHighlightText;
    g_state.colours[COLOR_MENUBAR] = kMenuBar;
    g_state.colours[COLOR_ACTIVECAPTION] = kActiveCaption;
    g_state.colours[COLOR_CAPTIONTEXT] = kCaptionText;
    g_state.colours[COLOR_BTNSHADOW] = kButtonShadow;
    g_state.colours[COLOR_BTNHIGHLIGHT] = kButtonHighlight;
    g_state.colours[COLOR_BTNTEXT] = kButtonText;
}

} // namespace

FakeSystemState& FakeSystem()
{
    return g_state;
}

const ImageMenuSystem& FakeSystemTable()
{
    return kFakeTable;
}

ScopedMenuSystem::ScopedMenuSystem()
{
    Reset();
    m_pPrevious = SetMenuSystem(&kFakeTable);
    Restart();
}

ScopedMenuSystem::~ScopedMenuSystem()
{
    // The library stops while the fake table is still in place, so it never runs on the previous
    // table with values read from this one.
    CImageMenuLibrary::Stop();
    SetMenuSystem(m_pPrevious);
}

void ScopedMenuSystem::Restart()
{
    CImageMenuLibrary::Stop();
    CImageMenuLibrary::Start();
    CImageMenu::SetDrawOption1(1);
    CImageMenu::SetDrawOption2(1);
}

} // namespace ImageMenuTesting
