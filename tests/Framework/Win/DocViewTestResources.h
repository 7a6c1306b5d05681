#pragma once
// Resource ids of the document/view tests (2000-2999).

// The frame of the sketch template: menu, icon, accelerators and its string.
#define IDR_DV_FRAME 2000
// A frame with a string only (no menu, icon or accelerators).
#define IDR_DV_PLAINFRAME 2016
// A popup menu tracked on the frame.
#define IDR_DV_CONTEXT 2003

// Form templates: extended format with a popup style, classic format, and a named one.
#define IDD_DV_FORM 2001
#define IDD_DV_FORM_CLASSIC 2002
#define IDD_DV_MISSING 2999

// Controls of the forms.
#define IDC_DV_NAME 2100
#define IDC_DV_COUNT 2101
#define IDC_DV_APPLY 2102
#define IDC_DV_NOTE 2103

// Commands, each handled at a different place along the frame's route.
#define ID_DV_DOC_COMMAND 2200
#define ID_DV_SHARED_COMMAND 2201
#define ID_DV_FRAME_COMMAND 2202
#define ID_DV_TEMPLATE_COMMAND 2203
#define ID_DV_UNHANDLED 2204
#define ID_DV_DOC_DISABLED 2205
#define ID_DV_VIEW_CHECKED 2206
#define ID_DV_ACCEL_COMMAND 2207
#define ID_DV_APP_COMMAND 2208
