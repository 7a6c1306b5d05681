#pragma once
// COptionMisc: the Option sheet's captions page: which captions the panes show, the
// approximate channel choice and the panorama view.

#include "CPropertyPage.h"

class COptionMisc : public CPropertyPage
{
public:
    COptionMisc();

    int m_bApproximateChannel; // "ApproximateChannel", check 1321
    int m_bShowServerCaption;  // "ShowServerCaption", check 1323
    int m_bShowTimeCaption;    // "ShowTimeCaption", check 1325
    int m_bShowStatusCaption;  // "ShowStatusCaption", check 1326
    int m_bShowChannelCaption; // "ShowChannelCaption", check 1324
    int m_bPanorama;           // "Panorama", check 1329

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
};
