#pragma once
// Resources of the skinned-control tests: solid-colour images, one colour per state, and a
// dialog holding the controls.

#define IDB_SKIN_NORMAL 101
#define IDB_SKIN_HOVER 102
#define IDB_SKIN_DISABLED 103
#define IDB_SKIN_PRESSED 104
#define IDB_SKIN_CHANNEL 105
#define IDB_SKIN_THUMB 106
#define IDB_SKIN_SPLASH 107
// Named by no resource.
#define IDB_SKIN_MISSING 199

#define IDD_SKIN_TEST 200

// Buttons: the press callback runs for 1000..1013 only; right clicks act on 1297 (the
// operator's own program) and 1236 (output timer).
#define IDC_SKIN_BELOW_CALLBACKS 999
#define IDC_SKIN_FIRST_CALLBACK 1000
#define IDC_SKIN_LAST_CALLBACK 1013
#define IDC_SKIN_ABOVE_CALLBACKS 1014
#define IDC_SKIN_USER_PROGRAM 1297
#define IDC_SKIN_OUTPUT_TIMER 1236
#define IDC_SKIN_GRADIENT 1600
#define IDC_SKIN_GRADIENT_CAPTION 1601
#define IDC_SKIN_SLIDER 1700
#define IDC_SKIN_SLIDER_NO_THUMB 1701
