#pragma once
// CProcessing: the modeless progress dialog (template IDD_PROCESSING) that shows while a
// stream file is indexed. Its owner creates it with Create(IDD_PROCESSING), shows it, moves
// m_progress (range 0..100) and deletes it when done.

#include "CDialog.h"
#include "CProgressCtrl.h"
#include "ResourceIds.h"

class CProcessing : public CDialog
{
public:
    explicit CProcessing(CWnd* pParent = NULL);
    // Destroys the window when it still exists.
    ~CProcessing() override;

    BOOL OnInitDialog() override;

    CProgressCtrl m_progress;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
};
