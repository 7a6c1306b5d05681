#pragma once
// CFileDialog: the system's Open and Save As dialogs.
//
//     CFileDialog dlg(TRUE, "yrb", NULL, OFN_HIDEREADONLY | OFN_FILEMUSTEXIST,
//                     "Recordings (*.yrb)|*.yrb|All Files (*.*)|*.*||", this);
//     if (dlg.DoModal() == IDOK)
//         Open(dlg.GetPathName());
//
// Filters are written with '|' between descriptions and patterns and end with "||". The
// dialog is the Explorer-style one. m_ofn may be changed between construction and DoModal
// (an initial folder, a title, more flags).
//
// With OFN_ALLOWMULTISELECT the file buffer holds kMultiSelectBufferSize characters, and
// the choice is read with GetStartPosition / GetNextPathName, which also work for a single
// file:
//
//     for (POSITION pos = dlg.GetStartPosition(); pos != NULL;)
//         Import(dlg.GetNextPathName(pos));
//
// The object does not take over the dialog window while it is up: the dialog is the
// system's, with its own behaviour.

#include "CDialog.h"
#include "CString.h"

#include <cderr.h>
#include <commdlg.h>

#include <string>
#include <vector>

class CFileDialog : public CDialog
{
    DECLARE_DYNAMIC(CFileDialog)

public:
    // Characters of the file buffer when several files may be chosen.
    static const DWORD kMultiSelectBufferSize = 65536;

    // bOpenFileDialog TRUE: the Open dialog, FALSE: Save As. lpszDefExt (without the dot)
    // is added to names typed without an extension; lpszFileName is the initial name.
    explicit CFileDialog(BOOL bOpenFileDialog, LPCTSTR lpszDefExt = NULL, LPCTSTR lpszFileName = NULL,
                         DWORD dwFlags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, LPCTSTR lpszFilter = NULL,
                         CWnd* pParentWnd = NULL);

    // What the system dialog gets. lpstrFile, lpstrFilter, lpstrDefExt and lpstrFileTitle
    // point into this object unless the caller points them elsewhere.
    OPENFILENAMEA m_ofn;
    BOOL m_bOpenFileDialog;

    // Shows the dialog: IDOK once the user chose, IDCANCEL when cancelled or when the
    // dialog failed (CommDlgExtendedError tells which).
    INT_PTR DoModal() override;

    // The chosen file's full path ("C:\data\clip.yrb"); for several files, their folder.
    CString GetPathName() const;
    // The chosen file's name ("clip.yrb"), extension without the dot ("yrb") and name
    // without the extension ("clip"); for several files, those of the first.
    CString GetFileName() const;
    CString GetFileExt() const;
    CString GetFileTitle() const;
    // The folder the chosen files are in ("C:\data"; a drive's root keeps its separator).
    CString GetFolderPath() const;
    // TRUE when the user ticked "Open as read-only".
    BOOL GetReadOnlyPref() const { return (m_ofn.Flags & OFN_READONLY) != 0; }

    // The first chosen file, or NULL when there is none.
    POSITION GetStartPosition() const;
    // The full path of the file at pos, moving pos to the next one (NULL after the last).
    CString GetNextPathName(POSITION& pos) const;

private:
    // Where the names of a multiple choice start in the file buffer, or NULL when the
    // buffer holds a single path.
    LPCTSTR MultipleSelectionNames() const;

    std::string m_filter;         // the filter with NULs in place of the '|'
    CString m_defExt;
    std::vector<char> m_fileBuffer;
    char m_szFileTitle[MAX_PATH];
};
