/*
 * Fills the about box once, when the dialog opens: memory lines, then drive lines, then the
 * version text. The static formatters turn plain numbers into text, apart from the system calls
 * that supply them. The figures are a snapshot and are not refreshed while the box is open.
 * Colours come from a brush the dialog owns and hands out for painting.
 */
#include "CAboutDlg.h"

#include "CDC.h"
#include "CResourceLibraryLoader.h"
#include "DDX.h"

#include <climits>

namespace {

const char kVersionValue[] = "Version";
const int kFirstDrive = 3; // C:
const int kLastDrive = 25; // Y:

// The registered version of the program, if there is one.
BOOL ReadRegisteredVersion(CString& strVersion)
{
    CString strKey;
    strKey.Format("Software\\Brellvik\\%s\\Version", GetExeBaseName().GetString());
    HKEY hKey = NULL;
    // Opened for reading only; a missing key is the normal sign that no version is registered, and
    // the caller falls back to the file date.
    if (::RegOpenKeyExA(HKEY_LOCAL_MACHINE, strKey, 0, KEY_READ, &hKey) != ERROR_SUCCESS)
        return FALSE;
    char buffer[260] = {};
    DWORD nType = 0;
    // One byte is held back because a registry string may be stored without its terminating zero;
    // the zeroed buffer then supplies it.
    DWORD nSize = sizeof buffer - 1;
    const LONG nResult = ::RegQueryValueExA(hKey, kVersionValue, NULL, &nType, reinterpret_cast<BYTE*>(buffer), &nSize);
    ::RegCloseKey(hKey);
    // A value too long for the buffer also ends here, since the query then fails with an error. An
    // expandable string is accepted but its variables are not expanded.
    if (nResult != ERROR_SUCCESS || (nType != REG_SZ && nType != REG_EXPAND_SZ))
        return FALSE;
    strVersion = buffer;
    return TRUE;
}

// The local date of the running program file's last change.
BOOL ProgramFileDate(SYSTEMTIME& date)
{
    char path[MAX_PATH + 1] = {};
    const DWORD nLength = ::GetModuleFileNameA(NULL, path, MAX_PATH);
    // A result equal to the buffer size means the path was cut off, so it cannot name the program
    // file.
    if (nLength == 0 || nLength >= MAX_PATH)
        return FALSE;
    WIN32_FILE_ATTRIBUTE_DATA attributes;
    FILETIME local;
    // Each step needs the result of the one before, and the chain stops at the first failure.
    return ::GetFileAttributesExA(path, GetFileExInfoStandard, &attributes) &&
           ::FileTimeToLocalFileTime(&attributes.ftLastWriteTime, &local) && ::FileTimeToSystemTime(&local, &date);
}

} // namespace

BEGIN_MESSAGE_MAP(CAboutDlg, CBandedDialog)
    ON_WM_CTLCOLOR()
END_MESSAGE_MAP()

CAboutDlg::CAboutDlg(CWnd* pParent)
    : CBandedDialog(IDD_ABOUTBOX, pParent)
{
    m_btnOK.m_nCornerWidth = 12;
    m_btnOK.m_nCornerHeight = 12;
    m_btnOK.m_crFill = kFaceColour;
    m_brush.CreateSolidBrush(kFaceColour);
}

void CAboutDlg::DoDataExchange(CDataExchange* pDX)
{
    CBandedDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDOK, m_btnOK);
    DDX_Control(pDX, IDC_ABOUT_INFO, m_lstInfo);
}

int CAboutDlg::WholeMegabytes(ULONGLONG nBytes)
{
    // A shift by 20 divides by 1048576 and drops the remainder, so 1.9 MB shows as 1.
    const ULONGLONG nMegabytes = nBytes >> 20;
    // The clamp keeps the value within what the %d formats can take.
    return nMegabytes > static_cast<ULONGLONG>(INT_MAX) ? INT_MAX : static_cast<int>(nMegabytes);
}

CString CAboutDlg::FormatMemoryLine(ULONGLONG nAvailable, ULONGLONG nTotal)
{
    CString strLine;
    strLine.Format("    %4d MB / %4d MB", WholeMegabytes(nAvailable), WholeMegabytes(nTotal));
    return strLine;
}

CString CAboutDlg::FormatDriveLine(char chDrive, ULONGLONG nAvailable, ULONGLONG nTotal)
{
    CString strLine;
    strLine.Format("    %c:\\ %5d MB / %5d MB", chDrive, WholeMegabytes(nAvailable), WholeMegabytes(nTotal));
    return strLine;
}

CString CAboutDlg::FormatUnavailableDriveLine(char chDrive)
{
    CString strLine;
    strLine.Format("    %c:\\ Unavailable", chDrive);
    return strLine;
}

CString CAboutDlg::FormatVersionText(const CString& strTemplate, const CString* pVersion, WORD wMonth, WORD wDay)
{
    if (pVersion != NULL)
    {
        // A template of four characters or fewer is dropped whole. "Ver2.00" with registered
        // "2.15" keeps "Ver" and gives "Ver 2.15".
        const int nKeep = strTemplate.GetLength() > 4 ? strTemplate.GetLength() - 4 : 0;
        return strTemplate.Left(nKeep) + " " + *pVersion;
    }
    CString strDate;
    // Both numbers are padded to two digits: 3 July gives ".0703".
    strDate.Format(".%2.2d%2.2d", wMonth, wDay);
    return strTemplate + strDate;
}

BOOL CAboutDlg::OnInitDialog()
{
    // Must come first: it runs the data exchange that attaches m_lstInfo to its control, which the
    // calls below fill.
    CBandedDialog::OnInitDialog();
    AddMemoryLines();
    AddDriveLines();
    SetVersionText();
    return TRUE;
}

void CAboutDlg::AddMemoryLines()
{
    CString strHeading;
    strHeading.LoadString(IDS_ABOUT_MEMORY);
    m_lstInfo.AddString(strHeading);
    MEMORYSTATUSEX status = {};
    // The system call fails unless the structure's size is set beforehand.
    status.dwLength = sizeof status;
    if (::GlobalMemoryStatusEx(&status))
        m_lstInfo.AddString(FormatMemoryLine(status.ullAvailPhys, status.ullTotalPhys));
    m_lstInfo.AddString("");
}

void CAboutDlg::AddDriveLines()
{
    CString strHeading;
    strHeading.LoadString(IDS_ABOUT_DISKS);
    m_lstInfo.AddString(strHeading);
    // A drive counts when it is ready (it could be made the current drive); this is told
    // without changing the process's current drive.
    const UINT nOldMode = ::SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
    // The error mode set above keeps an empty drive from raising a system message box during the
    // probes below; it is put back after the loop.
    const DWORD dwDrives = ::GetLogicalDrives();
    for (int nDrive = kFirstDrive; nDrive <= kLastDrive; ++nDrive)
    {
        // Bit 0 is A:, so drive 3 (C:) is tested with bit 2.
        if ((dwDrives & (1u << (nDrive - 1))) == 0)
            continue;
        const char chDrive = static_cast<char>('A' + nDrive - 1);
        char root[] = {chDrive, ':', '\\', '\0'};
        const UINT nType = ::GetDriveTypeA(root);
        if (nType == DRIVE_NO_ROOT_DIR || nType == DRIVE_UNKNOWN || nType == DRIVE_CDROM || nType == DRIVE_RAMDISK)
            continue;
        // No details are asked for; success alone shows that a volume is mounted and readable.
        if (!::GetVolumeInformationA(root, NULL, 0, NULL, NULL, NULL, NULL, 0))
            continue;
        ULARGE_INTEGER available = {};
        ULARGE_INTEGER total = {};
        // The first figure is what the calling user may use, which can be less than the free space
        // when quotas apply.
        if (::GetDiskFreeSpaceExA(root, &available, &total, NULL))
            m_lstInfo.AddString(FormatDriveLine(chDrive, available.QuadPart, total.QuadPart));
        else
            m_lstInfo.AddString(FormatUnavailableDriveLine(chDrive));
    }
    ::SetErrorMode(nOldMode);
}

void CAboutDlg::SetVersionText()
{
    CWnd* pVersion = GetDlgItem(IDC_ABOUT_VERSION);
    if (pVersion == NULL)
        return;
    CString strText;
    pVersion->GetWindowText(strText);
    CString strRegistered;
    if (ReadRegisteredVersion(strRegistered))
    {
        pVersion->SetWindowText(FormatVersionText(strText, &strRegistered, 0, 0));
        return;
    }
    // Starts at zero so that a path or file that cannot be read gives ".0000".
    SYSTEMTIME date = {};
    ProgramFileDate(date);
    pVersion->SetWindowText(FormatVersionText(strText, NULL, date.wMonth, date.wDay));
}

HBRUSH CAboutDlg::OnCtlColor(CDC* pDC, CWnd* /*pWnd*/, UINT /*nCtlColor*/)
{
    pDC->SetTextColor(kBandColour);
    pDC->SetBkMode(TRANSPARENT);
    // The dialog keeps ownership of the brush, so m_brush must outlive the painting.
    return static_cast<HBRUSH>(m_brush.GetSafeHandle());
}
