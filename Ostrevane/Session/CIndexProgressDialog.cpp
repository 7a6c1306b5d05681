/*
 * Keeps one modeless dialog alive between BeginIndexing and EndIndexing; m_pDialog is null outside
 * that span, so a late or repeated call does nothing.
 */
#include "CIndexProgressDialog.h"

#include "CProcessing.h"

CIndexProgressDialog::CIndexProgressDialog()
    : m_pDialog(NULL)
{}

CIndexProgressDialog::~CIndexProgressDialog()
{
    delete m_pDialog;
}

void CIndexProgressDialog::BeginIndexing()
{
    delete m_pDialog;
    m_pDialog = new CProcessing(NULL);
    const BOOL bCreated = m_pDialog->Create(IDD_PROCESSING, NULL);
    ::Sleep(10);
    if (bCreated)
        m_pDialog->ShowWindow(SW_SHOW);
    ::Sleep(10);
}

void CIndexProgressDialog::ShowPercent(int nPercent)
{
    // When Create fails the object exists without a window, so the bar's handle is tested as well
    // as the pointer.
    if (m_pDialog != NULL && m_pDialog->m_progress.GetSafeHwnd() != NULL)
        m_pDialog->m_progress.SendMessage(PBM_SETPOS, static_cast<WPARAM>(nPercent));
}

void CIndexProgressDialog::EndIndexing()
{
    if (m_pDialog == NULL)
        return;
    if (m_pDialog->GetSafeHwnd() != NULL && ::IsWindow(m_pDialog->GetSafeHwnd()))
        m_pDialog->ShowWindow(SW_HIDE);
    delete m_pDialog;
    m_pDialog = NULL;
}
