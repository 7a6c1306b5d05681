#pragma once
// CPellisarDoc: the document of the main program's single-document template. The program
// keeps nothing in documents: sessions live in the view and settings in the registry, so
// the document is empty, saves nothing and reads nothing.

#include "CDocument.h"

class CPellisarDoc : public CDocument
{
    DECLARE_DYNCREATE(CPellisarDoc)

public:
    CPellisarDoc();
    ~CPellisarDoc() override;

    BOOL OnNewDocument() override;
    void Serialize(CArchive& ar) override;

    int m_nReserved; // 0, never used
};
