#pragma once
// COptionSheetRunner: the real Option sheet for Configure, titled with string resource
// 59396, on its first page, without a parent window.

#include "IOptionSheetRunner.h"

class COptionDialogs;
class IOptionSheetHost;

class COptionSheetRunner : public IOptionSheetRunner
{
public:
    // pDialogs null: the real choosers and dialogs.
    explicit COptionSheetRunner(IOptionSheetHost* pHost, COptionDialogs* pDialogs = nullptr)
        : m_pHost(pHost), m_pDialogs(pDialogs)
    {
    }

    BOOL Run(OptionSheetResult& rResult) override;

private:
    IOptionSheetHost* m_pHost;
    COptionDialogs* m_pDialogs;
};
