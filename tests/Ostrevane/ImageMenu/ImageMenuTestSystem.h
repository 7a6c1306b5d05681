#pragma once
// The system's answers as the menu tests set them: a colour scheme in which the menu colour,
// COLOR_WINDOW and COLOR_HIGHLIGHT all differ (Wine's own makes the flat look's B and K both
// white), no drop shadow, no flat menus, no high contrast, a chosen version and tick count.
// While a ScopedMenuSystem lives the menu library runs on these answers, restarted so that
// its styles read them.

#include <windows.h>

#include "ImageMenuSystem.h"

namespace ImageMenuTesting {

// The scheme's colours.
constexpr COLORREF kMenu = RGB(212, 208, 200);
constexpr COLORREF kWindow = RGB(250, 250, 240);
constexpr COLORREF kHighlight = RGB(10, 36, 106);
constexpr COLORREF kMenuText = RGB(0, 0, 0);
constexpr COLORREF kGrayText = RGB(128, 128, 128);
constexpr COLORREF kHighlightText = RGB(255, 255, 255);
constexpr COLORREF kMenuBar = RGB(236, 233, 216);
constexpr COLORREF kActiveCaption = RGB(0, 84, 227);
constexpr COLORREF kCaptionText = RGB(255, 255, 254);
constexpr COLORREF kButtonShadow = RGB(90, 90, 100);
constexpr COLORREF kButtonHighlight = RGB(245, 245, 235);
constexpr COLORREF kButtonText = RGB(60, 0, 90);

struct FakeSystemState
{
    DWORD dwVersion = 0x1DB10106; // NT line, 6.1
    DWORD dwMajor = 6;
    DWORD dwMinor = 1;
    BOOL bVersionExFails = FALSE;
    BOOL bDropShadow = FALSE;
    BOOL bFlatMenu = FALSE;
    BOOL bHighContrast = FALSE;
    BOOL bRemoteSession = FALSE; // SM_REMOTESESSION
    int nNumColors = -1;              // a true-colour device
    BOOL bNearestIsOneColour = FALSE; // every colour maps to black
    DWORD dwTicks = 100000;
    COLORREF colours[COLOR_MENUBAR + 1] = {};
};

// The state the fake table answers from (reset by ScopedMenuSystem).
FakeSystemState& FakeSystem();
const ImageMenuSystem& FakeSystemTable();

class ScopedMenuSystem
{
public:
    ScopedMenuSystem();
    ~ScopedMenuSystem();
    // Restarts the library so that it reads the current answers again.
    void Restart();

private:
    const ImageMenuSystem* m_pPrevious;
    ScopedMenuSystem(const ScopedMenuSystem&) = delete;
    ScopedMenuSystem& operator=(const ScopedMenuSystem&) = delete;
};

} // namespace ImageMenuTesting
