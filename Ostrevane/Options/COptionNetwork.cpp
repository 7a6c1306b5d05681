/*
 * Edits the network settings and offers the modems that a helper library reports. OnInitDialog
 * loads the profile first, because LoadModems needs the stored modem name to pick its entry; the
 * library is loaded just for that listing and then released. The modem choice lives in the list
 * itself and is saved as text, while the other settings travel through the members and UpdateData.
 * The reset button changes the page only, and the profile waits for OnOK.
 */
#include "COptionNetwork.h"

#include "CLibraryPaths.h"
#include "COptionDialogs.h"
#include "DDX.h"
#include "Fennowrithe.h"
#include "IOptionSheetHost.h"
#include "OptionProfile.h"
#include "ResourceIds.h"

#include <vector>

namespace {

// rundll32.exe of the system folder, quoted (the folder may hold spaces).
const char kModemControlPanelArguments[] = " shell32.dll,Control_RunDLL Modem.cpl,@0";

} // namespace

BEGIN_MESSAGE_MAP(COptionNetwork, CPropertyPage)
    ON_BN_CLICKED(IDC_NETWORK_SHOW_ETERNITY, &COptionNetwork::OnShowEternity)
    ON_BN_CLICKED(IDC_NETWORK_RESET, &COptionNetwork::OnReset)
    ON_BN_CLICKED(IDC_NETWORK_MODEM_SETUP, &COptionNetwork::OnModemSetup)
END_MESSAGE_MAP()

COptionNetwork::COptionNetwork(IOptionSheetHost* pHost, COptionDialogs* pDialogs)
    : CPropertyPage(IDD_OPTION_NETWORK)
    , m_nReceiveTimeOut(5)
    , m_nReconnectInterval(5)
    , m_bEternity(0)
    , m_nBufferTime(4)
    , m_bEternityShown(FALSE)
    , m_pHost(pHost)
    , m_pDialogs(pDialogs)
{}

void COptionNetwork::DoDataExchange(CDataExchange* pDX)
{
    CPropertyPage::DoDataExchange(pDX);
    // Attaches the list to its member. The first exchange runs in the base OnInitDialog, so
    // LoadModems can use the member afterwards.
    DDX_Control(pDX, IDC_NETWORK_MODEM, m_comboModem);
    DDX_Text(pDX, IDC_NETWORK_RECEIVE_TIMEOUT, m_nReceiveTimeOut);
    DDV_MinMaxUInt(pDX, m_nReceiveTimeOut, 1, 60);
    DDX_Text(pDX, IDC_NETWORK_RECONNECT, m_nReconnectInterval);
    DDV_MinMaxUInt(pDX, m_nReconnectInterval, 0, 86400);
    DDX_Check(pDX, IDC_NETWORK_ETERNITY, m_bEternity);
    DDX_Text(pDX, IDC_NETWORK_BUFFER_TIME, m_nBufferTime);
    DDV_MinMaxUInt(pDX, m_nBufferTime, 2, 10);
}

CString COptionNetwork::ModemLibraryName() const
{
    return m_pHost != NULL && m_pHost->IsWin2000() ? "Fennowrithe2000.dll" : "Fennowrithe.dll";
}

BOOL COptionNetwork::OnInitDialog()
{
    CPropertyPage::OnInitDialog();
    m_nReceiveTimeOut = static_cast<UINT>(OptionProfile::ReadInt("Receive TimeOut", 5));
    m_nReconnectInterval = static_cast<UINT>(OptionProfile::ReadInt("Reconnect Interval", 5));
    m_bEternity = OptionProfile::ReadInt("Eternity", 0);
    m_nBufferTime = static_cast<UINT>(OptionProfile::ReadInt("BufTime", 4));
    m_bEternityShown = m_bEternity != 0;
    // A hidden check still takes part in the data exchange, so OnOK stores its value either way.
    GetDlgItem(IDC_NETWORK_ETERNITY)->ShowWindow(m_bEternityShown ? SW_SHOW : SW_HIDE);
    m_strModem = OptionProfile::ReadText("Modem");
    LoadModems();
    UpdateData(FALSE);
    return TRUE;
}

void COptionNetwork::LoadModems()
{
    const HMODULE hLibrary = CLibraryPaths::LoadFromProgramFolder(ModemLibraryName());
    if (hLibrary == NULL)
        return;
    const auto pfnCount =
        reinterpret_cast<PFN_GetModemCount>(reinterpret_cast<void (*)()>(::GetProcAddress(hLibrary, "GetModemCount")));
    const auto pfnName =
        reinterpret_cast<PFN_GetModemName>(reinterpret_cast<void (*)()>(::GetProcAddress(hLibrary, "GetModemName")));
    int nCount = 0;
    if (pfnCount != NULL && pfnName != NULL)
        pfnCount(&nCount);
    // The upper limit bounds the buffer size below, whatever count the library reports.
    if (nCount > 0 && nCount <= kMaxModems)
    {
        // Zero-filled, so a name the library leaves unwritten reads as empty.
        std::vector<char> storage(static_cast<size_t>(nCount) * kModemNameBytes, '\0');
        std::vector<char*> names(static_cast<size_t>(nCount));
        // One block holds all the names; the library gets a table of pointers to slots of
        // kModemNameBytes each, so name 2 starts at 2 * kModemNameBytes.
        for (int i = 0; i < nCount; ++i)
            names[static_cast<size_t>(i)] = &storage[static_cast<size_t>(i) * kModemNameBytes];
        if (pfnName(names.data()) != 0)
        {
            int nSelect = 0;
            for (int i = 0; i < nCount; ++i)
            {
                char* pszName = names[static_cast<size_t>(i)];
                // Ends the text even if the library filled the whole slot.
                pszName[kModemNameBytes - 1] = '\0';
                if (pszName[0] == '\0')
                    continue;
                const int nIndex = m_comboModem.AddString(pszName);
                // The list's own index counts, not i: skipped empty names leave no entry, so of
                // "A", "", "B" the last has i = 2 but index 1 in an unsorted list.
                if (nIndex >= 0 && m_strModem == pszName)
                    nSelect = nIndex;
            }
            // Without a match nSelect is still 0 and the first entry is chosen.
            if (m_comboModem.GetCount() > 0)
                m_comboModem.SetCurSel(nSelect);
        }
    }
    ::FreeLibrary(hLibrary);
}

void COptionNetwork::OnOK()
{
    UpdateData(TRUE);
    OptionProfile::WriteInt("Receive TimeOut", static_cast<int>(m_nReceiveTimeOut));
    OptionProfile::WriteInt("Reconnect Interval", static_cast<int>(m_nReconnectInterval));
    OptionProfile::WriteInt("Eternity", m_bEternity);
    OptionProfile::WriteInt("BufTime", static_cast<int>(m_nBufferTime));
    // The name is kept rather than the index, so the choice survives a change in the order of the
    // modems.
    m_comboModem.GetWindowText(m_strModem);
    OptionProfile::WriteText("Modem", m_strModem);
    CPropertyPage::OnOK();
}

void COptionNetwork::OnShowEternity()
{
    m_bEternityShown = !m_bEternityShown;
    GetDlgItem(IDC_NETWORK_ETERNITY)->ShowWindow(m_bEternityShown ? SW_SHOW : SW_HIDE);
}

void COptionNetwork::OnReset()
{
    m_nReceiveTimeOut = 5;
    m_nReconnectInterval = 5;
    m_bEternity = 0;
    GetDlgItem(IDC_NETWORK_ETERNITY)->ShowWindow(SW_HIDE);
    UpdateData(FALSE);
}

void COptionNetwork::OnModemSetup()
{
    // The quotes keep a system path with spaces together as one program name, and the arguments
    // bring their own leading space.
    m_pDialogs->StartProgram("\"" + CLibraryPaths::InSystemFolder("rundll32.exe") + "\"" + kModemControlPanelArguments);
}
