#pragma once
// CAboutDlg: the about box (template IDD_ABOUTBOX). Its list shows the physical memory and,
// for every drive from C: to Y: that is ready and neither a CD-ROM nor a RAM disk, the space
// available to the user and the drive's size, in whole megabytes. Control 1275 ends in the
// version registered under HKLM "Software\Brellvik\<program>\Version" (value "Version"), or,
// when none is, in the program file's modification date as ".MMDD". Everything is drawn in
// the band colour on the face colour (CBandedDialog); OK is a round gradient button.

#include "CBandedDialog.h"
#include "CBrush.h"
#include "CListBox.h"
#include "CRgnButton.h"
#include "ResourceIds.h"

class CAboutDlg : public CBandedDialog
{
public:
    explicit CAboutDlg(CWnd* pParent = NULL);

    BOOL OnInitDialog() override;

    // Bytes as whole megabytes, never more than the largest int.
    static int WholeMegabytes(ULONGLONG nBytes);
    // "    <available> / <total>" with each as "%4d MB".
    static CString FormatMemoryLine(ULONGLONG nAvailable, ULONGLONG nTotal);
    // "    C:\ <available> / <total>" with each as "%5d MB".
    static CString FormatDriveLine(char chDrive, ULONGLONG nAvailable, ULONGLONG nTotal);
    // "    C:\ Unavailable".
    static CString FormatUnavailableDriveLine(char chDrive);
    // The version control's text: strTemplate without its last four characters, a blank and
    // the registered version; or, without one, strTemplate and ".MMDD".
    static CString FormatVersionText(const CString& strTemplate, const CString* pVersion, WORD wMonth, WORD wDay);

    CRgnButton m_btnOK; // IDOK
    CListBox m_lstInfo; // IDC_ABOUT_INFO
    CBrush m_brush;     // the face colour

protected:
    void DoDataExchange(CDataExchange* pDX) override;

    afx_msg HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);
    DECLARE_MESSAGE_MAP()

private:
    void AddMemoryLines();
    void AddDriveLines();
    void SetVersionText();
};
