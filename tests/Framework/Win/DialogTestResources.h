#pragma once
// Resource ids of the dialog, data exchange and property sheet tests (1000-1999).

// A person: name and age, OK and Cancel.
#define IDD_PERSON 1000
#define IDC_PERSON_NAME 1001
#define IDC_PERSON_AGE 1002

// One control of each kind data exchange works with.
#define IDD_DDX 1010
#define IDC_DDX_EDIT 1011
#define IDC_DDX_CHECK 1012
#define IDC_DDX_RADIO_FIRST 1013
#define IDC_DDX_RADIO_NOTE 1014
#define IDC_DDX_RADIO_SECOND 1015
#define IDC_DDX_RADIO_THIRD 1016
#define IDC_DDX_NEXT_GROUP 1017
#define IDC_DDX_DROPLIST 1018
#define IDC_DDX_DROPDOWN 1019
#define IDC_DDX_LIST 1020
#define IDC_DDX_DATE 1021
#define IDC_DDX_EDIT2 1022

// Three property pages, each with one number.
#define IDD_PAGE_FIRST 1030
#define IDD_PAGE_SECOND 1031
#define IDD_PAGE_THIRD 1032
#define IDC_PAGE_VALUE 1040

#define IDS_SHEET_CAPTION 1050
#define IDS_PAGE_SECOND_TITLE 1051

// No resource has this id.
#define IDD_MISSING 1999
