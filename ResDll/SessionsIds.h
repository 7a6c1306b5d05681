#pragma once
// Sessions and monitoring: the main view and its helpers.

// The main view's control surface (the first of the application's panel skins).
#define IDB_SKIN_BACK 137

// (The view's date and time display takes the face of IDS_INDICATOR_FONT_FACE, 59403.)
// The companion program's window title (also the tip of its button), which the view keeps
// on top.
#define IDS_COMPANION_WINDOW_TITLE 3022
