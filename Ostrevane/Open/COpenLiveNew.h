#pragma once
// COpenLiveNew: the modal dialog in which a user makes a new site of the connection list or
// edits one (template IDD_SITE of the resource library). The caller presets the fields
// (SetSite, SetNew), runs the dialog and on IDOK reads them back and writes the stored
// entry itself; the dialog only edits and checks.
//
// Hot keys are 1..24 ("F1".."F12", "SHIFT+F1".."SHIFT+F12"). The combo offers "<none>"
// (0xFFFF) and every key that no other site uses; this site's own key stays offered.

#include "CComboBox.h"
#include "CDialog.h"
#include "CNamedArrays.h"

class CSiteDialogFactory;

class COpenLiveNew : public CDialog
{
public:
    // pDialogs runs the detail dialog (NULL: the real one).
    explicit COpenLiveNew(CWnd* pParent = NULL, CSiteDialogFactory* pDialogs = NULL);

    // Presets every field: the kind (0 network, 1 dial-up), the texts, the hot keys the
    // table uses (may be NULL: then only "<none>" is offered) and this site's hot key.
    void SetSite(int nKind, const CString& strName, const CString& strAddress, const CString& strUser,
                 const CString& strPassword, const CString& strChannels, const CString& strExtra,
                 const CString& strDescription, const CDWordArray* pUsedHotKeys, DWORD dwHotKey);
    // A dialog for a new site ("(New)" in the title). The names are those of the table.
    void SetNew(const CStringArray& arrNames);

    int GetKind() const { return m_bKind0 ? 0 : 1; }

    CString m_strChannels; // edit 1208
    CString m_strExtra;    // edit 1209
    CString m_strPassword; // edit 1207
    CString m_strAddress;  // edit 1205
    CString m_strName;     // edit 1204
    CString m_strUser;     // edit 1206
    int m_bKind0;          // button 1202: a site on the network
    int m_bKind1;          // button 1203: a site over the dial-up link
    CString m_strDescription;
    BOOL m_bModified; // out: an existing site was changed
    const CStringArray* m_pNames;
    int m_bStartKind0;
    const CDWordArray* m_pUsedHotKeys;
    DWORD m_nHotKey;
    BOOL m_bHideHotKey; // hides the hot-key combo and its label
    BOOL m_bFixKind;    // network site only: both kind buttons disabled
    BOOL m_bNew;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;

    afx_msg void OnKind0();
    afx_msg void OnKind1();
    afx_msg void OnDetail();

    CComboBox m_comboHotKey;
    DWORD m_nPresetHotKey;
    CSiteDialogFactory* m_pDialogs;

    DECLARE_MESSAGE_MAP()

private:
    void ShowKind();
};
