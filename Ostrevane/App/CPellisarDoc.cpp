/*
 * Gives the framework an empty document it can create dynamically; new-document handling stays
 * with CDocument, and Serialize ignores its archive.
 */
#include "CPellisarDoc.h"

IMPLEMENT_DYNCREATE(CPellisarDoc, CDocument)

CPellisarDoc::CPellisarDoc()
    : m_nReserved(0)
{
}

CPellisarDoc::~CPellisarDoc() = default;

BOOL CPellisarDoc::OnNewDocument()
{
    return CDocument::OnNewDocument();
}

void CPellisarDoc::Serialize(CArchive& ar)
{
    (void)ar; // nothing is stored in a document
}
