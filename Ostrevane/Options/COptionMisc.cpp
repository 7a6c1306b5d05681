/*
 * Loads six on/off settings from the profile into the page's checks and writes them back on OK.
 * The values pass through the members both ways: ReadInt, member, UpdateData(FALSE) when the page
 * opens, then UpdateData(TRUE), member, WriteInt at the end. The page has no click handlers, and a
 * click changes nothing in the profile before OK.
 */
#include "COptionMisc.h"

#include "DDX.h"
#include "OptionProfile.h"
#include "ResourceIds.h"

COptionMisc::COptionMisc()
    : CPropertyPage(IDD_OPTION_MISC)
    , m_bApproximateChannel(0)
    , m_bShowServerCaption(1)
    , m_bShowTimeCaption(1)
    , m_bShowStatusCaption(1)
    , m_bShowChannelCaption(1)
    , m_bPanorama(0)
{}

void COptionMisc::DoDataExchange(CDataExchange* pDX)
{
    CPropertyPage::DoDataExchange(pDX);
    DDX_Check(pDX, IDC_MISC_APPROXIMATE_CHANNEL, m_bApproximateChannel);
    DDX_Check(pDX, IDC_MISC_SERVER_CAPTION, m_bShowServerCaption);
    DDX_Check(pDX, IDC_MISC_TIME_CAPTION, m_bShowTimeCaption);
    DDX_Check(pDX, IDC_MISC_STATUS_CAPTION, m_bShowStatusCaption);
    DDX_Check(pDX, IDC_MISC_CHANNEL_CAPTION, m_bShowChannelCaption);
    DDX_Check(pDX, IDC_MISC_PANORAMA, m_bPanorama);
}

BOOL COptionMisc::OnInitDialog()
{
    CPropertyPage::OnInitDialog();
    // The defaults repeat those of the constructor and should change together with them.
    m_bApproximateChannel = OptionProfile::ReadInt("ApproximateChannel", 0);
    m_bShowServerCaption = OptionProfile::ReadInt("ShowServerCaption", 1);
    m_bShowTimeCaption = OptionProfile::ReadInt("ShowTimeCaption", 1);
    m_bShowStatusCaption = OptionProfile::ReadInt("ShowStatusCaption", 1);
    m_bShowChannelCaption = OptionProfile::ReadInt("ShowChannelCaption", 1);
    m_bPanorama = OptionProfile::ReadInt("Panorama", 0);
    // The base call has already filled the checks with the constructor's defaults, so they need a
    // second fill.
    UpdateData(FALSE);
    return TRUE;
}

void COptionMisc::OnOK()
{
    UpdateData(TRUE);
    // Values go out through AsFlag but are read in as stored.
    OptionProfile::WriteInt("ApproximateChannel", OptionProfile::AsFlag(m_bApproximateChannel));
    OptionProfile::WriteInt("ShowServerCaption", OptionProfile::AsFlag(m_bShowServerCaption));
    OptionProfile::WriteInt("ShowTimeCaption", OptionProfile::AsFlag(m_bShowTimeCaption));
    OptionProfile::WriteInt("ShowStatusCaption", OptionProfile::AsFlag(m_bShowStatusCaption));
    OptionProfile::WriteInt("ShowChannelCaption", OptionProfile::AsFlag(m_bShowChannelCaption));
    OptionProfile::WriteInt("Panorama", OptionProfile::AsFlag(m_bPanorama));
    CPropertyPage::OnOK();
}
