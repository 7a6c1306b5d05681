#pragma once
// The few entry points of the common controls library (comctl32) that dialogs and property
// sheets need. They are resolved from comctl32.dll at run time, so the class library does
// not add a link dependency of its own.

#include "FrameworkBase.h"

#include <commctrl.h>

// Registers the window classes of the common controls named by dwIccFlags (ICC_ flags of
// InitCommonControlsEx). FALSE when the library or a class is not available.
BOOL AfxInitCommonControls(DWORD dwIccFlags);

// Registers the common control classes a dialog template may name (list views, tabs,
// date-time pickers, ...), once per process. Dialogs call it before creating their window.
void AfxInitDialogCommonControls();

// PropertySheetA, CreatePropertySheetPageA and DestroyPropertySheetPage. When comctl32
// cannot be loaded: -1, NULL and FALSE.
INT_PTR AfxPropertySheet(LPCPROPSHEETHEADERA lpHeader);
HPROPSHEETPAGE AfxCreatePropertySheetPage(LPCPROPSHEETPAGEA lpPage);
BOOL AfxDestroyPropertySheetPage(HPROPSHEETPAGE hPage);

// Registers the classes of dwIccFlags the first time a control of them is created; later
// calls for classes already registered do nothing. TRUE when they are registered.
BOOL AfxEnsureCommonControls(DWORD dwIccFlags);
