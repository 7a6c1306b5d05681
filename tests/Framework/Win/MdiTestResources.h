#pragma once
// Resource ids of the MDI and mini-frame tests (7100-7199).

// The MDI frame: caption string and menu (File, Window).
#define IDR_MDI_FRAME 7100
// The documents' template: string ("\nSheet"), shared menu (File, Edit, Window), accelerators.
#define IDR_MDI_SHEET 7101
// A template with a string and nothing else.
#define IDR_MDI_PLAIN 7102

#define ID_MDI_OPEN 7110
#define ID_MDI_COPY 7111
#define ID_MDI_SHEET_COMMAND 7112
