#pragma once
// Application shell: start-up, main frame, Open and Option sheets, small dialogs.

// The progress dialog shown while a stream file is indexed (CProcessing). Its bar carries
// the same number as its template.
#define IDD_PROCESSING 1035
#define IDC_PROCESSING_PROGRESS 1035

// The main program's document template: its string (the frame's title, then the document
// fields) and the frame's icon.
#define IDS_MAINFRAME 110
#define IDI_MAINFRAME 110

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

// The Open sheet: its caption, the live page (IDD_OPEN_LIVE), the file page
// (IDD_OPEN_FILE), the site dialog (IDD_SITE) and the site's description (IDD_SITE_DETAIL).
#define IDS_OPEN_SHEET_CAPTION 59407
#define IDD_OPEN_LIVE 360
#define IDD_OPEN_FILE 363
#define IDD_SITE 386
#define IDD_SITE_DETAIL 389

// Live page: view type, start time, timed saving, channel.
#define IDC_OPEN_LIVE 1196
#define IDC_OPEN_PLAYBACK 1197
#define IDC_OPEN_COPY 1198
#define IDC_OPEN_CHANNEL 1199
#define IDC_OPEN_DATE 1200
#define IDC_OPEN_TIME 1441
#define IDC_OPEN_REAL_TIME 1402
#define IDC_OPEN_SAVE_PLAYBACK 1289
#define IDC_OPEN_MINUTES_SLIDER 1294
#define IDC_OPEN_MINUTES_TEXT 1296
// Live page: the site list and its maintenance.
#define IDC_OPEN_SITE_LIST 1431
#define IDC_OPEN_FILTER 1345
#define IDC_OPEN_APPLY_FILTER 1346
#define IDC_OPEN_MANAGE 1347
#define IDC_OPEN_ADD_SITE 1151
#define IDC_OPEN_SITE_PROPERTIES 1150
#define IDC_OPEN_DELETE_SITE 1149
#define IDC_OPEN_IMPORT 1213
#define IDC_OPEN_EXPORT 1214
// Live page: column headings, the site-list file type, the deletion question.
#define IDS_SITE_COLUMN_CHANNELS 59393
#define IDS_FILE_TYPE_LABEL 0xE802 // 59394: the file page's heading, both file filters and the snapshot's filter
#define IDS_SITE_COLUMN_NAME 59405
#define IDS_SITE_COLUMN_EXTRA 59408
#define IDS_SITE_DEFAULT_DESCRIPTION 0xE811 // 59409
#define IDS_SITE_DELETE_QUESTION 59417
#define IDS_SITE_COLUMN_USER 59418
#define IDS_SITE_COLUMN_KIND_TIP 105 // the tip over the icon column's heading "T"

// File page.
#define IDC_FILE_LIST 1430
#define IDC_FILE_NAME 1411
#define IDC_FILE_ADD 1147
#define IDC_FILE_BROWSE 1148
#define IDC_FILE_DELETE 1145

// Site dialog.
#define IDC_SITE_KIND_LAN 1202
#define IDC_SITE_KIND_DIALUP 1203
#define IDC_SITE_NAME 1204
#define IDC_SITE_ADDRESS 1205
#define IDC_SITE_USER 1206
#define IDC_SITE_PASSWORD 1207
#define IDC_SITE_CHANNELS 1208
#define IDC_SITE_EXTRA 1209
#define IDC_SITE_DETAIL 1215
#define IDC_SITE_HOT_KEY 1336
#define IDC_SITE_HOT_KEY_LABEL 1338

// Site detail dialog.
#define IDC_DETAIL_NAME 1216
#define IDC_DETAIL_DESCRIPTION 1217
// The log-on dialog of start-up: user ID and password.
#define IDD_LOGON 380
#define IDC_LOGON_ID 1177
#define IDC_LOGON_PASSWORD 1178

// The first run's second typing of the new administrator password.
#define IDD_PASSWORD_CONFIRM 368
#define IDC_PASSWORD_CONFIRM 1179

// One user account: ID, password twice, description, and the rights moved between the
// available and the granted list. The note is shown only when an existing account is edited.
#define IDD_ADD_USER 370
#define IDC_USER_DESCRIPTION 1187
#define IDC_USER_CONFIRM 1188
#define IDC_USER_PASSWORD 1189
#define IDC_USER_ID 1190
#define IDC_USER_GRANTED 1191
#define IDC_USER_AVAILABLE 1192
#define IDC_USER_GRANT 1193
#define IDC_USER_REVOKE 1194
#define IDC_USER_PASSWORD_NOTE 1218

// The about box: version line, memory and drive space.
#define IDD_ABOUTBOX 100
#define IDC_ABOUT_INFO 1176
#define IDC_ABOUT_VERSION 1275
#define IDS_ABOUT_DISKS 102  // heading of the drive lines
#define IDS_ABOUT_MEMORY 103 // heading of the memory line

// The Option sheet (Configure): its caption and seven pages.
#define IDS_OPTION_SHEET_CAPTION 0xE804 // 59396
#define IDD_OPTION_NETWORK 353
#define IDD_OPTION_PLAY 556
#define IDD_OPTION_SENSOR 354
#define IDD_OPTION_EVENT 562
#define IDD_OPTION_USER 563
#define IDD_OPTION_JOYSTICK 369
#define IDD_OPTION_MISC 570

// Network page: time-outs, reconnect, buffering, modem.
#define IDC_NETWORK_MODEM 1245
#define IDC_NETWORK_RECEIVE_TIMEOUT 1435
#define IDC_NETWORK_RECONNECT 1224
#define IDC_NETWORK_ETERNITY 1229
#define IDC_NETWORK_BUFFER_TIME 1296
#define IDC_NETWORK_SHOW_ETERNITY 1228
#define IDC_NETWORK_RESET 1232
#define IDC_NETWORK_MODEM_SETUP 1246

// Play page: presentation, audio, caption font size, playback folder, printing.
#define IDC_PLAY_DIRECTDRAW 1443
#define IDC_PLAY_ALL_AUDIO 1300
#define IDC_PLAY_DISABLE_AUDIO 1301
#define IDC_PLAY_FONT_SIZE 1212
#define IDC_PLAY_SHOW_LAST_FRAME 1429
#define IDC_PLAY_FOLDER 1290
#define IDC_PLAY_BROWSE_FOLDER 1291
#define IDC_PLAY_PRINT_HQ 1296

// Sensor (alarm) page: splash switch (hidden), alarm sound, how an alarm ends.
#define IDC_SENSOR_SPLASH 1440
#define IDC_SENSOR_USE_WAVE 1404
#define IDC_SENSOR_WAVE_FILE 1444
#define IDC_SENSOR_BROWSE_WAVE 1158
#define IDC_SENSOR_SOUND_EVENT 1243
#define IDC_SENSOR_TIME 1280
#define IDC_SENSOR_MODE_1001 1277
#define IDC_SENSOR_MODE_1002 1278
#define IDC_SENSOR_MODE_1003 1279

// Event page: accepted recorder events, the watchdog and the event logs.
#define IDC_EVENT_MONITOR_TIME 1287
#define IDC_EVENT_SAVE_LOG_DAYS 1345
#define IDC_EVENT_REMOTE 1284
#define IDC_EVENT_REBOOT 1342
#define IDC_EVENT_SENSOR 1343
#define IDC_EVENT_GENERAL 1341
#define IDC_EVENT_REMOTE_MONITOR 1286
#define IDC_EVENT_AUTO_CONNECT 1288
#define IDC_EVENT_FULL_SWITCH 1293
#define IDC_EVENT_VIDEO_LOSS 1344
#define IDC_EVENT_PLAYBACK_TUNING 1346
#define IDC_EVENT_MAX_ERRORS 1347
#define IDC_EVENT_SHOW_LIST 1285

// User page: the accounts and their maintenance.
#define IDC_USERS_LIST 1180
#define IDC_USERS_CURRENT 1195
#define IDC_USERS_ADD 1181
#define IDC_USERS_DELETE 1182
#define IDC_USERS_PROPERTIES 1183
#define IDC_USERS_IMPORT 1184
#define IDC_USERS_EXPORT 1185
#define IDS_USERS_COLUMN_ID 0xE81B // 59419
#define IDS_USERS_COLUMN_DESCRIPTION 104

// Joystick page: one action list per button, filled from the five strings below.
#define IDC_JOYSTICK_BUTTON1 1302
#define IDC_JOYSTICK_BUTTON2 1304
#define IDC_JOYSTICK_BUTTON3 1305
#define IDC_JOYSTICK_BUTTON4 1303
#define IDS_JOYSTICK_HOLD 59420
#define IDS_JOYSTICK_ZOOM 59421
#define IDS_JOYSTICK_FOCUS 59422
#define IDS_JOYSTICK_IRIS 59423
#define IDS_JOYSTICK_PRESET 59424 // one %d, the preset number 1..8

// Misc page: pane captions, approximate channel, panorama.
#define IDC_MISC_APPROXIMATE_CHANNEL 1321
#define IDC_MISC_SERVER_CAPTION 1323
#define IDC_MISC_TIME_CAPTION 1325
#define IDC_MISC_STATUS_CAPTION 1326
#define IDC_MISC_CHANNEL_CAPTION 1324
#define IDC_MISC_PANORAMA 1329

// The Open sheet's group page: the groups (moved by the arrows, kept and renamed by the
// buttons below them), the touring schedule (the same arrows, the buttons between the
// lists add and remove a group) with its interval, and the 16 pane slots of the group.
#define IDD_OPEN_GROUP 571
#define IDC_GROUP_LIST 1330
#define IDC_GROUP_UP 1331
#define IDC_GROUP_DOWN 1332
#define IDC_GROUP_NEW 1308
#define IDC_GROUP_RENAME 1309
#define IDC_GROUP_DELETE 1310
#define IDC_GROUP_SCHEDULE 1315
#define IDC_GROUP_UNSCHEDULE 1316
#define IDC_GROUP_SCHEDULE_LIST 1329
#define IDC_GROUP_SCHEDULE_UP 1317
#define IDC_GROUP_SCHEDULE_DOWN 1318
#define IDC_GROUP_REAL_TIME 1333
#define IDC_GROUP_INTERVAL 1319
#define IDC_GROUP_SLOT_LIST 1431
#define IDC_GROUP_FILL_SLOTS 1311
#define IDC_GROUP_EDIT_SLOTS 1312
#define IDC_GROUP_CLEAR_SLOT 1313
// Group page: the name column's heading, the refused duplicate name, and the two questions
// it asks before it deletes a group or clears a slot.
#define IDS_GROUP_COLUMN_NAME 0xE818 // 59416
#define IDS_GROUP_NAME_TAKEN 0xE823 // 59427
#define IDS_GROUP_DELETE_QUESTION 0xE830
#define IDS_GROUP_CLEAR_SLOT_QUESTION 0xE831
// Group page: the arrows beside the two lists, 16 x 16 (up: normal and hover, disabled,
// pressed; down the same).
#define IDB_GROUP_UP_PRESSED 595
#define IDB_GROUP_DOWN_DISABLED 596
#define IDB_GROUP_DOWN_PRESSED 597
#define IDB_GROUP_UP 612
#define IDB_GROUP_UP_DISABLED 613
#define IDB_GROUP_DOWN 614
// Group page: the faces of its eight labelled buttons (normal, hover, disabled, pressed).
#define IDB_GROUP_NEW_NORMAL 5100
#define IDB_GROUP_NEW_HOVER 5101
#define IDB_GROUP_NEW_DISABLED 5102
#define IDB_GROUP_NEW_PRESSED 5103
#define IDB_GROUP_RENAME_NORMAL 5104
#define IDB_GROUP_RENAME_HOVER 5105
#define IDB_GROUP_RENAME_DISABLED 5106
#define IDB_GROUP_RENAME_PRESSED 5107
#define IDB_GROUP_DELETE_NORMAL 5108
#define IDB_GROUP_DELETE_HOVER 5109
#define IDB_GROUP_DELETE_DISABLED 5110
#define IDB_GROUP_DELETE_PRESSED 5111
#define IDB_GROUP_SCHEDULE_NORMAL 5112
#define IDB_GROUP_SCHEDULE_HOVER 5113
#define IDB_GROUP_SCHEDULE_DISABLED 5114
#define IDB_GROUP_SCHEDULE_PRESSED 5115
#define IDB_GROUP_UNSCHEDULE_NORMAL 5116
#define IDB_GROUP_UNSCHEDULE_HOVER 5117
#define IDB_GROUP_UNSCHEDULE_DISABLED 5118
#define IDB_GROUP_UNSCHEDULE_PRESSED 5119
#define IDB_GROUP_FILL_SLOTS_NORMAL 5120
#define IDB_GROUP_FILL_SLOTS_HOVER 5121
#define IDB_GROUP_FILL_SLOTS_DISABLED 5122
#define IDB_GROUP_FILL_SLOTS_PRESSED 5123
#define IDB_GROUP_EDIT_SLOTS_NORMAL 5124
#define IDB_GROUP_EDIT_SLOTS_HOVER 5125
#define IDB_GROUP_EDIT_SLOTS_DISABLED 5126
#define IDB_GROUP_EDIT_SLOTS_PRESSED 5127
#define IDB_GROUP_CLEAR_SLOT_NORMAL 5128
#define IDB_GROUP_CLEAR_SLOT_HOVER 5129
#define IDB_GROUP_CLEAR_SLOT_DISABLED 5130
#define IDB_GROUP_CLEAR_SLOT_PRESSED 5131

// The name of a new or renamed monitoring group.
#define IDD_GROUP_NAME 569
#define IDC_GROUP_NAME 1320
