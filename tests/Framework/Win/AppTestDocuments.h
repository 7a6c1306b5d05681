#pragma once
// A document template for the application tests: it makes bare documents (no frames or
// views), logs each OpenDocumentFile call ("<name> open <path>" or "<name> new") and its own
// deletion ("<name> deleted"), and can be told to fail.

#include "CDocTemplate.h"
#include "CDocument.h"
#include "CNamedLists.h"

#include <string>
#include <vector>

namespace AppTestSupport {

class CRecordingTemplate : public CDocTemplate
{
public:
    CRecordingTemplate(const std::string& name, std::vector<std::string>* pLog, UINT nIDResource = 0)
        : CDocTemplate(nIDResource, NULL, NULL, NULL)
        , m_name(name)
        , m_pLog(pLog)
    {
    }

    ~CRecordingTemplate() override
    {
        // Each document leaves the list as it goes (RemoveDocument).
        while (!m_documents.IsEmpty())
            delete static_cast<CDocument*>(m_documents.GetHead());
        m_pLog->push_back(m_name + " deleted");
    }

    POSITION GetFirstDocPosition() const override { return m_documents.GetHeadPosition(); }
    CDocument* GetNextDoc(POSITION& rPos) const override { return static_cast<CDocument*>(m_documents.GetNext(rPos)); }

    void AddDocument(CDocument* pDoc) override
    {
        CDocTemplate::AddDocument(pDoc);
        m_documents.AddTail(pDoc);
    }

    void RemoveDocument(CDocument* pDoc) override
    {
        CDocTemplate::RemoveDocument(pDoc);
        if (POSITION pos = m_documents.Find(pDoc))
            m_documents.RemoveAt(pos);
    }

    CDocument* OpenDocumentFile(LPCTSTR lpszPathName, BOOL /*bMakeVisible*/ = TRUE) override
    {
        m_pLog->push_back(m_name + (lpszPathName != NULL ? " open " + std::string(lpszPathName) : " new"));
        if (m_bFail)
            return NULL;
        CDocument* pDoc = new CDocument;
        pDoc->m_bAutoDelete = FALSE;
        AddDocument(pDoc);
        if (lpszPathName != NULL)
            pDoc->SetPathName(lpszPathName);
        return pDoc;
    }

    void SetDefaultTitle(CDocument*) override {}

    // OpenDocumentFile makes nothing and returns NULL.
    BOOL m_bFail = FALSE;

private:
    std::string m_name;
    std::vector<std::string>* m_pLog;
    CPtrList m_documents;
};

} // namespace AppTestSupport
