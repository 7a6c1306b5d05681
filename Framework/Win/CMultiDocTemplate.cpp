/*
 * Keeps the list of a template's open documents and makes new ones. OpenDocumentFile creates the
 * document, then its frame, then fills the document, and only then runs the initial update, so
 * that update works on finished data. AddDocument and RemoveDocument change the base class's
 * record and the list together. LoadTemplate gets the shared menu and accelerators, which the
 * destructor frees.
 */
#include "CMultiDocTemplate.h"

#include "AfxGlobals.h"
#include "CDocument.h"
#include "CFrameWnd.h"
#include "CView.h"

#include <cstdio>

IMPLEMENT_DYNAMIC(CMultiDocTemplate, CDocTemplate)

namespace {

const char kFailedToCreateDocument[] = "Failed to create empty document.";

// The module holding resource lpszName of type lpszType, else NULL.
HINSTANCE ModuleWith(LPCTSTR lpszName, LPCTSTR lpszType)
{
    HINSTANCE hInst = AfxFindResourceHandle(lpszName, lpszType);
    // Checks that the module really has the resource, so a template without a menu or accelerators
    // keeps a NULL handle.
    return ::FindResourceA(hInst, lpszName, lpszType) != NULL ? hInst : NULL;
}

} // namespace

CMultiDocTemplate::CMultiDocTemplate(UINT nIDResource, CRuntimeClass* pDocClass, CRuntimeClass* pFrameClass,
                                     CRuntimeClass* pViewClass)
    : CDocTemplate(nIDResource, pDocClass, pFrameClass, pViewClass)
    , m_hMenuShared(NULL)
    , m_hAccelTable(NULL)
    , m_nUntitledCount(0)
{
    // During construction this class's version runs, even when a derived class overrides it.
    LoadTemplate();
}

CMultiDocTemplate::~CMultiDocTemplate()
{
    // RemoveDocument takes the head out of the list each time, which is what ends the loop.
    while (!m_docList.IsEmpty())
        RemoveDocument(m_docList.GetHead());
    if (m_hMenuShared != NULL)
        ::DestroyMenu(m_hMenuShared);
    if (m_hAccelTable != NULL)
        ::DestroyAcceleratorTable(m_hAccelTable);
}

void CMultiDocTemplate::LoadTemplate()
{
    CDocTemplate::LoadTemplate();
    if (m_nIDResource == 0)
        return;
    const LPCTSTR lpszResource = MAKEINTRESOURCEA(m_nIDResource);
    // The NULL tests let LoadTemplate run again without leaking or replacing handles that frames
    // may be using.
    if (m_hMenuShared == NULL)
    {
        if (HINSTANCE hInst = ModuleWith(lpszResource, RT_MENU))
            m_hMenuShared = ::LoadMenuA(hInst, lpszResource);
    }
    if (m_hAccelTable == NULL)
    {
        if (HINSTANCE hInst = ModuleWith(lpszResource, RT_ACCELERATOR))
            m_hAccelTable = ::LoadAcceleratorsA(hInst, lpszResource);
    }
}

POSITION CMultiDocTemplate::GetFirstDocPosition() const
{
    return m_docList.GetHeadPosition();
}

CDocument* CMultiDocTemplate::GetNextDoc(POSITION& rPos) const
{
    return m_docList.GetNext(rPos);
}

void CMultiDocTemplate::AddDocument(CDocument* pDoc)
{
    CDocTemplate::AddDocument(pDoc);
    m_docList.AddTail(pDoc);
}

void CMultiDocTemplate::RemoveDocument(CDocument* pDoc)
{
    CDocTemplate::RemoveDocument(pDoc);
    for (POSITION pos = m_docList.GetHeadPosition(); pos != NULL;)
    {
        // GetNext moves pos on, so the position of the element just read is kept for RemoveAt.
        const POSITION current = pos;
        if (m_docList.GetNext(pos) == pDoc)
        {
            m_docList.RemoveAt(current);
            break;
        }
    }
}

void CMultiDocTemplate::SetDefaultTitle(CDocument* pDocument)
{
    CString strDocName;
    if (!GetDocString(strDocName, docName))
        strDocName = "Untitled";
    char number[16];
    // Incremented before use, so the first title ends in 1. The count does not drop when a
    // document closes or fails to open, so numbers are not reused. Ten digits and the NUL fit in
    // 16 characters.
    std::snprintf(number, sizeof number, "%u", ++m_nUntitledCount);
    pDocument->SetTitle(strDocName + number);
}

CDocument* CMultiDocTemplate::OpenDocumentFile(LPCTSTR lpszPathName, BOOL bMakeVisible)
{
    CDocument* pDocument = CreateNewDocument();
    if (pDocument == NULL)
    {
        AfxMessageBox(kFailedToCreateDocument, MB_ICONEXCLAMATION);
        return NULL;
    }

    // The document must outlive views that fail on their way in.
    const BOOL bAutoDelete = pDocument->m_bAutoDelete;
    pDocument->m_bAutoDelete = FALSE;
    CFrameWnd* pFrame = CreateNewFrame(pDocument, NULL);
    pDocument->m_bAutoDelete = bAutoDelete;
    if (pFrame == NULL)
    {
        AfxMessageBox(kFailedToCreateDocument, MB_ICONEXCLAMATION);
        // No frame exists whose closing could take the document along, so it is deleted here.
        delete pDocument;
        return NULL;
    }

    if (lpszPathName == NULL)
    {
        SetDefaultTitle(pDocument);
        if (!bMakeVisible)
            pDocument->m_bEmbedded = TRUE;
        if (!pDocument->OnNewDocument())
        {
            pFrame->DestroyWindow(); // the document goes with its last view
            return NULL;
        }
    }
    else
    {
        if (!pDocument->OnOpenDocument(lpszPathName))
        {
            pFrame->DestroyWindow();
            return NULL;
        }
        // The path is recorded only once the file has been read.
        pDocument->SetPathName(lpszPathName);
    }
    InitialUpdateFrame(pFrame, pDocument, bMakeVisible);
    return pDocument;
}
