#pragma once
// Resource ids of the control tests (6000-6999).

// Bitmaps: the faces of a bitmap button, and a strip of four 16x16 images whose top-left
// 4x4 corners are magenta (255, 0, 255) for masking.
#define IDB_CTL_FACE_UP 6001
#define IDB_CTL_FACE_DOWN 6002
#define IDB_CTL_FACE_FOCUS 6003
#define IDB_CTL_FACE_DISABLED 6004
#define IDB_CTL_IMAGE_STRIP 6005

// A dialog holding one control of each kind, adopted through DDX_Control.
#define IDD_CTL_GALLERY 6100
#define IDC_CTL_OWNERDRAW 6101
#define IDC_CTL_BITMAPBUTTON 6102
#define IDC_CTL_LIST 6103
#define IDC_CTL_COMBO 6104
#define IDC_CTL_EDIT 6105
#define IDC_CTL_LISTVIEW 6106
#define IDC_CTL_TREE 6107
#define IDC_CTL_SLIDER 6108
#define IDC_CTL_PROGRESS 6109
#define IDC_CTL_DATE 6110
#define IDC_CTL_SCROLLBAR 6111
#define IDC_CTL_STATIC 6112
#define IDC_CTL_CHECK 6113

// Tooltip texts.
#define IDS_CTL_TIP 6200
#define IDS_CTL_TIP_UPDATED 6201
