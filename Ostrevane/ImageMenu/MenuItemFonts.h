#pragma once
// The fonts and text measures the drawing styles share.

#include <windows.h>

#include "CString.h"

class CImageMenu;
class CImageMenuItemData;

// The item font: the menu's own when set, else the system's menu font; bold when asked.
HFONT CreateMenuItemFont(const CImageMenu& menu, BOOL bBold);
// The size of text in hFont on a client DC of the desktop.
SIZE MeasureMenuText(HFONT hFont, const CString& text);
// Splits text at its last tab into label and accelerator; FALSE when there is no tab.
BOOL SplitMenuText(const CString& text, CString& label, CString& accelerator);
// TRUE for the system commands (0xF000..0xF150, low bits ignored).
BOOL IsSysCommandItem(UINT_PTR nID);
