#pragma once
// CMultiDocTemplate: a template that holds any number of documents, each in frames of its own
// (MDI children, usually). The template's resource id names the menu its frames share
// (m_hMenuShared, lent to the MDI frame while one of them is active) and their accelerators;
// both are loaded when the template is made and destroyed with it.

#include "CDocTemplate.h"
#include "CList.h"

class CMultiDocTemplate : public CDocTemplate
{
    DECLARE_DYNAMIC(CMultiDocTemplate)

public:
    CMultiDocTemplate(UINT nIDResource, CRuntimeClass* pDocClass, CRuntimeClass* pFrameClass,
                      CRuntimeClass* pViewClass);
    // Destroys the shared menu and accelerators; documents still open are left without a
    // template (they are not deleted).
    ~CMultiDocTemplate() override;

    // The template's string, and the shared menu and accelerators of its id when the
    // resource module (or the program) has them.
    void LoadTemplate() override;

    POSITION GetFirstDocPosition() const override;
    CDocument* GetNextDoc(POSITION& rPos) const override;
    void AddDocument(CDocument* pDoc) override;
    void RemoveDocument(CDocument* pDoc) override;

    // Every call makes a new document in a new frame: empty (OnNewDocument) without a path,
    // else read from the file (OnOpenDocument). NULL on failure, with what was made for it
    // gone again.
    CDocument* OpenDocumentFile(LPCTSTR lpszPathName, BOOL bMakeVisible = TRUE) override;
    // The docName field (or "Untitled") followed by the count of documents titled so far:
    // "Sheet1", "Sheet2" ...
    void SetDefaultTitle(CDocument* pDocument) override;

    HMENU m_hMenuShared;
    HACCEL m_hAccelTable;

protected:
    CList<CDocument*, CDocument*> m_docList;
    UINT m_nUntitledCount;
};
