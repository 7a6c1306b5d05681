#pragma once
// Dialog data exchange (DDX_) and validation (DDV_) routines, called from a window's
// DoDataExchange. Each DDX_ routine moves one value between a control (by id) and a member:
// to the control when loading (pDX->m_bSaveAndValidate FALSE), to the member when saving.
// A DDV_ routine checks the value the DDX_ call just before it saved, for the same control;
// when loading it only prepares the control (DDV_MaxChars sets the edit's text limit).
//
// When a control's text cannot be read as the member's type, or a DDV_ check refuses the
// value, the user gets a message box saying what is expected and pDX->Fail() ends the pass
// with the focus on that control. That control's member keeps the value it had before the
// pass (members of controls exchanged earlier in the pass have been saved already).
//
// Numbers are read as the user typed them: blanks before and after, an optional sign
// (none for the unsigned types except '+'), decimal digits; anything else is refused, as
// is a number that does not fit the member's type.

#include "CDataExchange.h"
#include "CString.h"
#include "CTime.h"
#include "CWnd.h"

// ---- edit controls (any window with text) ------------------------------------------------
void DDX_Text(CDataExchange* pDX, int nIDC, CString& value);
void DDX_Text(CDataExchange* pDX, int nIDC, LPTSTR value, int nMaxLen);
void DDX_Text(CDataExchange* pDX, int nIDC, BYTE& value);
void DDX_Text(CDataExchange* pDX, int nIDC, short& value);
void DDX_Text(CDataExchange* pDX, int nIDC, int& value);
void DDX_Text(CDataExchange* pDX, int nIDC, UINT& value);
void DDX_Text(CDataExchange* pDX, int nIDC, long& value);
void DDX_Text(CDataExchange* pDX, int nIDC, DWORD& value);
void DDX_Text(CDataExchange* pDX, int nIDC, double& value);

// ---- buttons -------------------------------------------------------------------------------
// A check box (or 3-state box): BST_UNCHECKED 0, BST_CHECKED 1, BST_INDETERMINATE 2.
void DDX_Check(CDataExchange* pDX, int nIDC, int& value);
// A group of radio buttons starting at nIDC (which has WS_GROUP) up to the next control
// with WS_GROUP: value is the index of the checked button among the group's radio buttons,
// -1 for none.
void DDX_Radio(CDataExchange* pDX, int nIDC, int& value);

// ---- list and combo boxes ------------------------------------------------------------------
// The selected item's index (-1: none).
void DDX_LBIndex(CDataExchange* pDX, int nIDC, int& index);
void DDX_CBIndex(CDataExchange* pDX, int nIDC, int& index);
// The selected item's text. Loading selects the first item that starts with value (any
// letter case); a combo box with an edit shows value as typed when no item matches.
void DDX_LBString(CDataExchange* pDX, int nIDC, CString& value);
void DDX_CBString(CDataExchange* pDX, int nIDC, CString& value);
// The same, except that loading selects only an item equal to value (any letter case).
void DDX_LBStringExact(CDataExchange* pDX, int nIDC, CString& value);
void DDX_CBStringExact(CDataExchange* pDX, int nIDC, CString& value);

// ---- other controls ------------------------------------------------------------------------
// Makes rControl own and route the control nIDC (once: later passes leave it alone).
void DDX_Control(CDataExchange* pDX, int nIDC, CWnd& rControl);
// A date-time picker. Saving leaves value unchanged when the picker's check box is cleared.
void DDX_DateTimeCtrl(CDataExchange* pDX, int nIDC, CTime& value);

// ---- validation ----------------------------------------------------------------------------
// At most nChars characters; when loading, limits the edit (or combo box) to nChars.
void DDV_MaxChars(CDataExchange* pDX, const CString& value, int nChars);
void DDV_MinMaxByte(CDataExchange* pDX, BYTE value, BYTE minVal, BYTE maxVal);
void DDV_MinMaxShort(CDataExchange* pDX, short value, short minVal, short maxVal);
void DDV_MinMaxInt(CDataExchange* pDX, int value, int minVal, int maxVal);
void DDV_MinMaxLong(CDataExchange* pDX, long value, long minVal, long maxVal);
void DDV_MinMaxUInt(CDataExchange* pDX, UINT value, UINT minVal, UINT maxVal);
void DDV_MinMaxDWord(CDataExchange* pDX, DWORD value, DWORD minVal, DWORD maxVal);
void DDV_MinMaxDouble(CDataExchange* pDX, const double& value, double minVal, double maxVal);
