#pragma once
// Resources of Skellandrio.exe. Dialog templates are English (1033); bitmaps, icons and the
// About menu string Korean (1042), as the program has always carried them.

// Dialog templates.
#define IDD_SKELLANDRIO_ABOUT 100
#define IDD_SKELLANDRIO_DIALOG 102
#define IDD_AUDIO_OPTION 129

// Icons: the program (big and small window icon) and the tray icon.
#define IDR_SKELLANDRIO_MAINFRAME 128
#define IDI_SKELLANDRIO_PROGRAM 130

// The system menu's About item text.
#define IDS_ABOUTBOX 101

// Faces of the main dialog's controls (normal, hover, disabled and pressed share one).
#define IDB_CONNECT_NORMAL 134
#define IDB_CONNECT_DOWN 135
#define IDB_CONNECT_HOVER 136
#define IDB_OPTION_NORMAL 137
#define IDB_OPTION_DOWN 138
#define IDB_OPTION_HOVER 139
#define IDB_VOLUME_THUMB 141
#define IDB_VOLUME_TRACK 143
#define IDB_CLOSE_HOVER 144
#define IDB_CLOSE_DOWN 145
#define IDB_CLOSE_NORMAL 146
#define IDB_HELP_NORMAL 147
#define IDB_HELP_DOWN 148
#define IDB_SKELLANDRIO_SKIN 159
#define IDB_HELP_HOVER 161
#define IDB_LAMP_ON 162
#define IDB_LAMP_OFF 163

// Controls.
#define IDC_OPTION 1003
#define IDC_LAMP 1004
#define IDC_CONNECT 1006
#define IDC_CLOSE_BUTTON 1007
#define IDC_HELP_BUTTON 1008
#define IDC_PEER_ADDRESS 1009
#define IDC_VOLUME 1010
#define IDC_ABOUT_ICON 1011
#define IDC_ABOUT_VERSION 1012
#define IDC_OPTION_GROUP 1013
#define IDC_OPTION_LABEL 1014

// The system menu's About item.
#define IDM_ABOUTBOX 0x0010
