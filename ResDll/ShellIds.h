#pragma once
// Application shell: start-up, main frame, Open and Option sheets, small dialogs.

// The progress dialog shown while a stream file is indexed (CProcessing). Its bar carries
// the same number as its template.
#define IDD_PROCESSING 1035
#define IDC_PROCESSING_PROGRESS 1035

// The video pane's context menu of the main frame: popup 0, with the channel list at
// position 4 and the full-screen layouts at position 6.
#define IDR_CONTEXT_MENU 131
#define IDS_CONTEXT_CHANNEL_ITEM 0xE821 // format of one channel item, %d the channel number

// Command ids of the context menu (answered by the view).
#define ID_CONTEXT_CHANNEL_FIRST 800
#define ID_CONTEXT_SNAPSHOT 1101
#define ID_CONTEXT_PRINT 1102
#define ID_CONTEXT_CLOSE_PANE 32780
#define ID_CONTEXT_FULL_SCREEN 32784
#define ID_CONTEXT_CAPTION_SERVER 32789
#define ID_CONTEXT_CAPTION_TIME 32790
#define ID_CONTEXT_CAPTION_STATUS 32791
#define ID_CONTEXT_CAPTION_CHANNEL 32792
#define ID_CONTEXT_CAPTION_ALL 32794
#define ID_CONTEXT_PAUSE 32795
#define ID_CONTEXT_VIDEO_TO_TOP 32798
#define ID_CONTEXT_LAYOUT_FIRST 32800
#define ID_CONTEXT_REAL_TIME 32811
#define ID_CONTEXT_OPEN 0xE101

// Site kinds in the Open live page's list (image 0 a network site, 1 a dial-up site).
#define IDI_SITE_LAN 371
#define IDI_SITE_DIALUP 372

// The start-up picture when the program folder holds no splash file.
#define IDB_SPLASH 357
