#pragma once
// CIndexProgressDialog: shows the indexing of a recorded file in the progress dialog
// (CProcessing, "Processing"): made and shown when indexing begins, its bar moved to each
// percentage, hidden and destroyed at the end. Main thread only, like the file source that
// reports to it.

#include "IIndexProgress.h"

class CProcessing;

class CIndexProgressDialog : public IIndexProgress
{
public:
    CIndexProgressDialog();
    ~CIndexProgressDialog() override;

    CIndexProgressDialog(const CIndexProgressDialog&) = delete;
    CIndexProgressDialog& operator=(const CIndexProgressDialog&) = delete;

    void BeginIndexing() override;
    void ShowPercent(int nPercent) override;
    void EndIndexing() override;

private:
    CProcessing* m_pDialog; // while indexing
};
