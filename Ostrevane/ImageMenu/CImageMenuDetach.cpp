// CImageMenu: letting go of a menu that someone else destroys.

#include "CImageMenu.h"

HMENU CImageMenu::DetachMenu()
{
    DestroyMenuObjects();
    return Detach();
}
