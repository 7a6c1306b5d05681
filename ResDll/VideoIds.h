#pragma once
// Media presentation: the video panes, their captions, snapshots and printing.

// What an idle pane shows: 320 x 240, 24 bits.
#define IDB_CHANNEL_LOGO 132

// Printed snapshots: header (640 x 80) and footer (640 x 40), and the 640 x 24 rule drawn
// above the title and under the captions.
#define IDB_PRINT_HEADER 337
#define IDB_PRINT_FOOTER 338
#define IDB_PRINT_STAMP 355

// The pane's cursors: zoom mode and normal.
#define IDCUR_ZOOM 1445
#define IDCUR_NORMAL 104

// Caption fonts (face names) and the texts of a printed page.
#define IDS_CAPTION_FONT_FACE 0xE803
#define IDS_PRINT_TITLE 0xE805
#define IDS_PRINT_DATE_LABEL 0xE807
#define IDS_PRINT_TIME_LABEL 0xE808
#define IDS_PRINT_CHANNEL_LABEL 0xE809
#define IDS_PRINT_SITE_LABEL 0xE80A
#define IDS_INDICATOR_FONT_FACE 0xE80B

// The statistics window beside a pane: a popup without system caption; the program paints
// the title strip (23 pixels) and the grey body.
#define IDD_STATISTICS 390
#define IDC_STAT_FRAME_RATE 1219
#define IDC_STAT_AUX_COUNT 1220
#define IDC_STAT_BIT_RATE 1221
#define IDC_STAT_SEPARATOR 1227
#define IDC_STAT_TITLE 1231
#define IDC_STAT_NOTE 1247
