#pragma once
// Control panels and custom controls: pan/tilt, auxiliary outputs, overlay, skinned
// controls, the owner-drawn menu.

// The pan/tilt panel's background, 337 x 309 (the second of the application's panel skins).
#define IDB_PANTILT_BACK 306

// The pane overlay panel's background, 632 x 204 (the third of the application's panel
// skins; its leftmost 54 pixels lie outside the panel's window region).
#define IDB_OVERLAY_BACK 498

// Images of the view's owner-drawn menu items, 24 x 24 on the menu's transparent key
// colour (light grey, the 3D face colour).
#define IDB_MENU_CONFIGURE 821
#define IDB_MENU_PRINT 827
#define IDB_MENU_BACKUP 828
#define IDB_MENU_EXIT 825

// The view's bitmap sliders: position (channel 233, thumb 232) and volume and speed
// (channel 231, thumb 230). The slider stretches each image over its part.
#define IDB_SLIDER_THUMB_VOLUME 230
#define IDB_SLIDER_CHANNEL_VOLUME 231
#define IDB_SLIDER_THUMB 232
#define IDB_SLIDER_CHANNEL 233

// How long a recorder output stays switched on, chosen by a right click on its button.
#define IDD_OUTPUT_TIMER 615
#define IDC_OUTPUT_TIMER_CHOICE 1340
