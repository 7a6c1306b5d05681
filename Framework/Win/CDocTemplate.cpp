/*
 * Builds a document, its frame and its view from run-time classes, and carries out File New and
 * File Open for a template that holds a single document. OpenDocumentFile is the main path: it
 * takes or makes the document, finds or makes a frame, empties or loads the document, and only
 * then has the frame do its initial update. Template and document point at each other; AddDocument
 * and RemoveDocument keep both ends in step, and the document's destructor calls RemoveDocument.
 * Names for new documents come from one field of a resource string that is loaded on first use.
 */
#include "CDocTemplate.h"

#include "AfxGlobals.h"
#include "CDocument.h"
#include "CFrameWnd.h"
#include "CView.h"
#include "CWinThread.h"

IMPLEMENT_DYNAMIC(CDocTemplate, CCmdTarget)
IMPLEMENT_DYNAMIC(CSingleDocTemplate, CDocTemplate)

namespace {
const char kFailedToCreateDocument[] = "Failed to create empty document.";
}

// ---- CDocTemplate ----------------------------------------------------------------------------

CDocTemplate::CDocTemplate(UINT nIDResource, CRuntimeClass* pDocClass, CRuntimeClass* pFrameClass,
                           CRuntimeClass* pViewClass)
    : m_nIDResource(nIDResource)
    , m_pDocClass(pDocClass)
    , m_pFrameClass(pFrameClass)
    , m_pViewClass(pViewClass)
    , m_bDocStringsLoaded(FALSE)
{
}

CDocTemplate::~CDocTemplate() = default;

void CDocTemplate::LoadTemplate()
{
    m_strDocStrings.Empty();
    if (!m_strDocStrings.LoadString(AfxGetResourceHandle(), m_nIDResource))
        m_strDocStrings.LoadString(AfxGetInstanceHandle(), m_nIDResource);
    // Set even when neither module has the string, so a missing resource is looked up once and not
    // on every DocStrings call. Calling LoadTemplate directly still reloads.
    m_bDocStringsLoaded = TRUE;
}

const CString& CDocTemplate::DocStrings() const
{
    if (!m_bDocStringsLoaded)
        const_cast<CDocTemplate*>(this)->LoadTemplate();
    return m_strDocStrings;
}

BOOL CDocTemplate::GetDocString(CString& rString, DocStringIndex index) const
{
    rString.Empty();
    const CString& strAll = DocStrings();
    int nStart = 0;
    // Skips one newline per preceding field. With "App\nDoc\n\nText", docName (1) finds the
    // newline at 3 and starts at 4; the next newline is at 7, which gives "Doc". fileNewName (2)
    // starts at 8 and ends at 8, so it is empty and the result is FALSE.
    for (int i = 0; i < static_cast<int>(index); ++i)
    {
        const int nNewLine = strAll.Find('\n', nStart);
        if (nNewLine < 0)
            return FALSE; // the string has fewer fields
        nStart = nNewLine + 1;
    }
    // The last field has no newline after it and runs to the end of the string.
    const int nEnd = strAll.Find('\n', nStart);
    rString = nEnd < 0 ? strAll.Mid(nStart) : strAll.Mid(nStart, nEnd - nStart);
    return !rString.IsEmpty();
}

void CDocTemplate::AddDocument(CDocument* pDoc)
{
    ASSERT(pDoc != NULL && pDoc->m_pDocTemplate == NULL);
    pDoc->m_pDocTemplate = this;
}

void CDocTemplate::RemoveDocument(CDocument* pDoc)
{
    ASSERT(pDoc != NULL && pDoc->m_pDocTemplate == this);
    // With the back pointer cleared, the document's destructor no longer calls into this template.
    pDoc->m_pDocTemplate = NULL;
}

CDocument* CDocTemplate::CreateNewDocument()
{
    if (m_pDocClass == NULL)
        return NULL;
    CObject* pObject = m_pDocClass->CreateObject();
    if (pObject == NULL)
        return NULL;
    // The class is only known at run time, so the object may turn out not to be a document; it is
    // then deleted here, as nobody else holds it.
    CDocument* pDocument = DYNAMIC_DOWNCAST(CDocument, pObject);
    if (pDocument == NULL)
    {
        delete pObject;
        return NULL;
    }
    // A virtual call: in CSingleDocTemplate it also records the document as m_pOnlyDoc.
    AddDocument(pDocument);
    return pDocument;
}

CFrameWnd* CDocTemplate::CreateNewFrame(CDocument* pDoc, CFrameWnd* pOther)
{
    if (m_pFrameClass == NULL)
        return NULL;
    // Travels through LoadFrame to the code that creates the view, telling it which view class to
    // make and which document to attach. It lives on the stack, so it is valid only during that
    // call.
    CCreateContext context;
    context.m_pCurrentFrame = pOther;
    context.m_pCurrentDoc = pDoc;
    context.m_pNewViewClass = m_pViewClass;
    context.m_pNewDocTemplate = this;

    CObject* pObject = m_pFrameClass->CreateObject();
    if (pObject == NULL)
        return NULL;
    CFrameWnd* pFrame = DYNAMIC_DOWNCAST(CFrameWnd, pObject);
    if (pFrame == NULL)
    {
        delete pObject;
        return NULL;
    }
    if (!pFrame->LoadFrame(m_nIDResource, WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE, NULL, &context))
        return NULL; // the frame has deleted itself
    return pFrame;
}

void CDocTemplate::InitialUpdateFrame(CFrameWnd* pFrame, CDocument* pDoc, BOOL bMakeVisible)
{
    pFrame->InitialUpdateFrame(pDoc, bMakeVisible);
}

// Stops at the first document that refuses; those after it are not asked, and those before it stay
// saved.
BOOL CDocTemplate::SaveAllModified()
{
    for (POSITION pos = GetFirstDocPosition(); pos != NULL;)
    {
        if (!GetNextDoc(pos)->SaveModified())
            return FALSE;
    }
    return TRUE;
}

void CDocTemplate::CloseAllDocuments(BOOL)
{
    for (POSITION pos = GetFirstDocPosition(); pos != NULL;)
    {
        CDocument* pDoc = GetNextDoc(pos); // the position moves on before the document goes
        pDoc->OnCloseDocument();
    }
}

// ---- CSingleDocTemplate ----------------------------------------------------------------------

CSingleDocTemplate::CSingleDocTemplate(UINT nIDResource, CRuntimeClass* pDocClass, CRuntimeClass* pFrameClass,
                                       CRuntimeClass* pViewClass)
    : CDocTemplate(nIDResource, pDocClass, pFrameClass, pViewClass), m_pOnlyDoc(NULL)
{
}

CSingleDocTemplate::~CSingleDocTemplate()
{
    // The document may outlive the template. Clearing its back pointer keeps its destructor from
    // calling a template that is gone.
    if (m_pOnlyDoc != NULL)
        CDocTemplate::RemoveDocument(m_pOnlyDoc);
    m_pOnlyDoc = NULL;
}

POSITION CSingleDocTemplate::GetFirstDocPosition() const
{
    // There is no list behind the position: the marker only means that the one document has not
    // been handed out yet.
    return m_pOnlyDoc != NULL ? BEFORE_START_POSITION : NULL;
}

CDocument* CSingleDocTemplate::GetNextDoc(POSITION& rPos) const
{
    CDocument* pDoc = rPos == BEFORE_START_POSITION ? m_pOnlyDoc : NULL;
    // Ends the caller's loop after one document.
    rPos = NULL;
    return pDoc;
}

void CSingleDocTemplate::AddDocument(CDocument* pDoc)
{
    ASSERT(m_pOnlyDoc == NULL);
    CDocTemplate::AddDocument(pDoc);
    m_pOnlyDoc = pDoc;
}

void CSingleDocTemplate::RemoveDocument(CDocument* pDoc)
{
    ASSERT(m_pOnlyDoc == pDoc);
    CDocTemplate::RemoveDocument(pDoc);
    m_pOnlyDoc = NULL;
}

void CSingleDocTemplate::SetDefaultTitle(CDocument* pDocument)
{
    CString strDocName;
    if (!GetDocString(strDocName, docName))
        strDocName = "Untitled";
    pDocument->SetTitle(strDocName);
}

CDocument* CSingleDocTemplate::OpenDocumentFile(LPCTSTR lpszPathName, BOOL bMakeVisible)
{
    CDocument* pDocument = NULL;
    CFrameWnd* pFrame = NULL;
    BOOL bCreated = FALSE;

    if (m_pOnlyDoc != NULL)
    {
        // The one document is reused, in its frame, once its changes are taken care of.
        pDocument = m_pOnlyDoc;
        // A refusal returns NULL, but the current document stays open as it was.
        if (!pDocument->SaveModified())
            return NULL;
        // The first view's frame is the one reused. A document without views leaves pFrame NULL
        // and gets a new frame below.
        POSITION pos = pDocument->GetFirstViewPosition();
        if (pos != NULL)
            pFrame = pDocument->GetNextView(pos)->GetParentFrame();
    }
    else
    {
        pDocument = CreateNewDocument();
        if (pDocument == NULL)
        {
            AfxMessageBox(kFailedToCreateDocument, MB_ICONEXCLAMATION);
            return NULL;
        }
        bCreated = TRUE;
    }

    BOOL bFrameCreated = FALSE;
    if (pFrame == NULL)
    {
        // The document must outlive views that fail on their way in.
        const BOOL bAutoDelete = pDocument->m_bAutoDelete;
        pDocument->m_bAutoDelete = FALSE;
        pFrame = CreateNewFrame(pDocument, NULL);
        pDocument->m_bAutoDelete = bAutoDelete;
        if (pFrame == NULL)
        {
            AfxMessageBox(kFailedToCreateDocument, MB_ICONEXCLAMATION);
            // Only a document made by this call is deleted; its destructor also resets m_pOnlyDoc
            // through RemoveDocument. A reused document stays with the template.
            if (bCreated)
                delete pDocument;
            return NULL;
        }
        bFrameCreated = TRUE;
    }

    if (lpszPathName == NULL)
    {
        SetDefaultTitle(pDocument);
        if (!bMakeVisible)
            pDocument->m_bEmbedded = TRUE;
        if (!pDocument->OnNewDocument())
        {
            // The document has told the user why; a frame made for it goes, and the
            // document with its last view.
            if (bFrameCreated)
                pFrame->DestroyWindow();
            return NULL;
        }
    }
    else
    {
        const BOOL bWasModified = pDocument->IsModified();
        // Cleared so that the flag can report how far a failed load got: OnOpenDocument sets it
        // just before it discards the old contents. Still FALSE afterwards means that the file
        // could not even be opened.
        pDocument->SetModifiedFlag(FALSE);
        if (!pDocument->OnOpenDocument(lpszPathName))
        {
            if (bFrameCreated)
            {
                pFrame->DestroyWindow();
            }
            else if (!pDocument->IsModified())
            {
                pDocument->SetModifiedFlag(bWasModified); // the old contents are untouched
            }
            else
            {
                // The old contents are gone: what is left is a new, empty document.
                SetDefaultTitle(pDocument);
                pDocument->OnNewDocument();
            }
            return NULL;
        }
        // Done only after a successful read, so a failed load never gives the document the new
        // path. This also sets the title.
        pDocument->SetPathName(lpszPathName);
    }

    // The first frame of a thread without a main window becomes it.
    CWinThread* pThread = AfxGetThread();
    if (bCreated && pThread != NULL && pThread->m_pMainWnd == NULL)
        pThread->m_pMainWnd = pFrame;
    // Comes last, so that the views first update from a document that already has its contents.
    InitialUpdateFrame(pFrame, pDocument, bMakeVisible);
    return pDocument;
}
