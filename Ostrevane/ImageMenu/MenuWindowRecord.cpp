/*
 * Starts a record with no position and no capture, and frees its background bitmap in one function
 * that serves both moves and destruction.
 */
#include "MenuWindowRecord.h"

MenuWindowRecord::MenuWindowRecord(DWORD dwStyle, DWORD dwExStyle, DWORD dwFlagsIn, HMENU hMenuIn)
    : dwSavedStyle(dwStyle)
    , dwSavedExStyle(dwExStyle)
    , x(0)
    , y(0)
    , dwFlags(dwFlagsIn)
    , bShown(FALSE)
    , hMenu(hMenuIn)
    , hBackground(NULL)
{}

MenuWindowRecord::~MenuWindowRecord()
{
    DiscardBackground();
}

void MenuWindowRecord::DiscardBackground()
{
    if (hBackground != NULL)
    {
        ::DeleteObject(hBackground);
        // Makes a repeated call harmless and lets CaptureMenuBackground take a new copy.
        hBackground = NULL;
    }
}
