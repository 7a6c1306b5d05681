#pragma once
// COptionPlay: the Option sheet's playback page: DirectDraw, audio routing, the caption
// font size, the last picture on stop, the playback folder and high-quality printing.
// "DirectDraw" and "FontSize" take effect at the next start.

#include "CPropertyPage.h"

class COptionDialogs;

class COptionPlay : public CPropertyPage
{
public:
    explicit COptionPlay(COptionDialogs* pDialogs);

    int m_bDirectDraw;      // "DirectDraw", check 1443
    int m_bAllAudio;        // "AllAudio", check 1300
    int m_bDisableAudio;    // "DisableAudio", check 1301
    CString m_strFontSize;  // "FontSize", combo 1212 (the entry's text), points
    int m_bShowLastFrame;   // "ShowLastFrame", check 1429
    CString m_strVodFolder; // "VODFolder", edit 1290
    int m_bPrintHQ;         // "PrintHQ", check 1296

    // The sizes the combo offers; a stored size not among them is added.
    static const int kFontSizes[8];

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;

    afx_msg void OnBrowseFolder();
    afx_msg void OnDisableAudio();

    DECLARE_MESSAGE_MAP()

private:
    // Fills combo 1212 with the sizes and m_strFontSize, in ascending order.
    void FillFontSizes();

    COptionDialogs* m_pDialogs;
};
