#pragma once
// Sessions and monitoring: the main view and its helpers.

// The main view's control surface (the first of the application's panel skins).
#define IDB_SKIN_BACK 137

// (The view's date and time display takes the face of IDS_INDICATOR_FONT_FACE, 59403.)
// The companion program's window title (also the tip of its button), which the view keeps
// on top.
#define IDS_COMPANION_WINDOW_TITLE 3022
// The default alarm sound of a site in alarm (a WAVE resource, played looping).
#define IDWAVE_ALARM 359
// The stream password prompt.
#define IDD_FILE_PASSWORD 134
#define IDC_FILE_PASSWORD_EDIT 1410
#define IDC_FILE_PASSWORD_NOTICE 1437
#define IDC_FILE_PASSWORD_REMEMBER 1438
// The time-out notice of dialogs that run while a recorder waits: "A" becomes the minutes,
// "B" the deadline (no other capital A or B in the text).
#define IDS_RECEIVE_TIMEOUT_NOTICE 0xE80C // 59404
// The snapshot's question whether to save the zoomed picture.
#define IDS_SNAPSHOT_ZOOM_QUESTION 0xE812 // 59410
