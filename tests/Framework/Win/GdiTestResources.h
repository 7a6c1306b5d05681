#pragma once
// Resource ids of the GDI and menu tests (GdiTestResources.rc); this area owns 5000-5999.

#define IDR_GDITEST_MENU 5000
#define IDB_GDITEST_COLORS 5001

#define ID_GDITEST_OPEN 5100
#define ID_GDITEST_SAVE 5101
#define ID_GDITEST_RECENT_FIRST 5102
#define ID_GDITEST_RECENT_SECOND 5103
#define ID_GDITEST_EXIT 5104
#define ID_GDITEST_TOOLBAR 5105
#define ID_GDITEST_STATUSBAR 5106
