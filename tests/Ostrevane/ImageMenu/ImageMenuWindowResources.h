#pragma once
// Resource ids of the menu-aware window tests (5700-5799).

// A frame's resources: caption string, menu bar (File, Edit, View), accelerators, toolbar.
#define IDR_IMW_FRAME 5700
// A caption string with no menu.
#define IDR_IMW_NOMENU 5701
// A dialog with a caption and a system menu.
#define IDD_IMW_DIALOG 5710
// The MDI frame's menu (File, Window) and the documents' shared menu (File, Edit, Window),
// with a toolbar of the same id.
#define IDR_IMW_MDIFRAME 5720
#define IDR_IMW_DOCUMENT 5730

// Commands.
#define ID_IMW_OPEN 5740
#define ID_IMW_SAVE 5741
#define ID_IMW_COPY 5742
#define ID_IMW_REFRESH 5743
#define ID_IMW_ZOOM 5744
#define ID_IMW_CASCADE 0xE132 // the class library's Window > Cascade
