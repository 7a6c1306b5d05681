/*
 * Keeps a document's views, names and modified flag in step, and moves its data to and from files
 * through Serialize. Views and document point at each other, and AddView, RemoveView and the
 * destructor keep both ends matched. Losing the last view leads through OnChangedViewList to
 * OnCloseDocument, which can delete the object when m_bAutoDelete is set. Saving runs from
 * SaveModified through DoFileSave and DoSave to OnSaveDocument, and a FALSE from a later step
 * travels back to the first caller.
 */
#include "CDocument.h"

#include "AfxGlobals.h"
#include "CArchive.h"
#include "CDocTemplate.h"
#include "CFile.h"
#include "CFileException.h"
#include "CFrameWnd.h"
#include "CView.h"
#include "FilePathParts.h"

IMPLEMENT_DYNAMIC(CDocument, CCmdTarget)

CDocument::CDocument()
    : m_bAutoDelete(TRUE)
    , m_bEmbedded(FALSE)
    , m_pDocTemplate(NULL)
    , m_bModified(FALSE)
{
}

CDocument::~CDocument()
{
    // Views still showing the document keep no pointer to it.
    for (POSITION pos = m_viewList.GetHeadPosition(); pos != NULL;)
        static_cast<CView*>(m_viewList.GetNext(pos))->m_pDocument = NULL;
    m_viewList.RemoveAll();
    // The template drops its own pointer to the document here, so it is not left pointing at a
    // deleted object.
    if (m_pDocTemplate != NULL)
        m_pDocTemplate->RemoveDocument(this);
}

// ---- names ---------------------------------------------------------------------------------

void CDocument::SetTitle(LPCTSTR lpszTitle)
{
    m_strTitle = lpszTitle;
    UpdateFrameTitles();
}

void CDocument::SetPathName(LPCTSTR lpszPathName, BOOL /*bAddToMRU*/)
{
    // The title is taken from the stored full path, so the path must be assigned first.
    m_strPathName = FilePathParts::FullPathOf(lpszPathName);
    SetTitle(FilePathParts::NameOf(m_strPathName));
}

// ---- views ---------------------------------------------------------------------------------

void CDocument::AddView(CView* pView)
{
    ASSERT(pView != NULL && pView->m_pDocument == NULL);
    ASSERT(m_viewList.Find(pView) == NULL);
    m_viewList.AddTail(pView);
    pView->m_pDocument = this;
    OnChangedViewList();
}

void CDocument::RemoveView(CView* pView)
{
    ASSERT(pView != NULL && pView->m_pDocument == this);
    POSITION pos = m_viewList.Find(pView);
    if (pos == NULL)
        return;
    m_viewList.RemoveAt(pos);
    pView->m_pDocument = NULL;
    // When this was the last view and m_bAutoDelete is set, the document is deleted inside this
    // call. Nothing after it may touch a member, and callers of RemoveView must not rely on the
    // document either.
    OnChangedViewList();
}

CView* CDocument::GetNextView(POSITION& rPosition) const
{
    return static_cast<CView*>(m_viewList.GetNext(rPosition));
}

void CDocument::UpdateAllViews(CView* pSender, LPARAM lHint, CObject* pHint)
{
    for (POSITION pos = GetFirstViewPosition(); pos != NULL;)
    {
        // The position moves on before OnUpdate runs. A NULL pSender matches no view, so every
        // view is updated.
        CView* pView = GetNextView(pos);
        if (pView != pSender)
            pView->OnUpdate(pSender, lHint, pHint);
    }
}

void CDocument::OnChangedViewList()
{
    if (m_viewList.IsEmpty() && m_bAutoDelete)
        OnCloseDocument(); // deletes the document
}

void CDocument::CollectFrames(CPtrList& frames) const
{
    for (POSITION pos = GetFirstViewPosition(); pos != NULL;)
    {
        CFrameWnd* pFrame = GetNextView(pos)->GetParentFrame();
        // Several views can share one frame: two views in the same frame give one entry, so its
        // caption is refreshed once. Views without a frame are skipped.
        if (pFrame != NULL && frames.Find(pFrame) == NULL)
            frames.AddTail(pFrame);
    }
}

void CDocument::UpdateFrameTitles()
{
    CPtrList frames;
    CollectFrames(frames);
    for (POSITION pos = frames.GetHeadPosition(); pos != NULL;)
        static_cast<CFrameWnd*>(frames.GetNext(pos))->OnUpdateFrameTitle(TRUE);
}

// ---- life ----------------------------------------------------------------------------------

void CDocument::DeleteContents() {}

BOOL CDocument::OnNewDocument()
{
    DeleteContents();
    m_strPathName.Empty();
    // Cleared after DeleteContents, so an override that marks the document modified while emptying
    // it does not leave a new document looking changed.
    SetModifiedFlag(FALSE);
    return TRUE;
}

void CDocument::ReportSaveLoadException(LPCTSTR /*lpszPathName*/, CException* e, BOOL /*bSaving*/,
                                        LPCTSTR lpszDefault)
{
    char szMessage[1024];
    if (e != NULL && e->GetErrorMessage(szMessage, sizeof szMessage) && szMessage[0] != '\0')
        AfxMessageBox(szMessage, MB_ICONEXCLAMATION);
    else
        AfxMessageBox(lpszDefault, MB_ICONEXCLAMATION);
}

BOOL CDocument::OnOpenDocument(LPCTSTR lpszPathName)
{
    CFileException fe;
    CFile file;
    // Opening comes before DeleteContents: if it fails, the old contents and the modified flag are
    // untouched, which CSingleDocTemplate::OpenDocumentFile relies on.
    if (!file.Open(lpszPathName, CFile::modeRead | CFile::shareDenyWrite, &fe))
    {
        ReportSaveLoadException(lpszPathName, &fe, FALSE, "Failed to open document.");
        return FALSE;
    }

    DeleteContents();
    SetModifiedFlag(TRUE); // whatever happens, the old contents are gone
    try
    {
        CArchive ar(&file, CArchive::load | CArchive::bNoFlushOnDelete);
        ar.m_pDocument = this;
        Serialize(ar);
        ar.Close();
        file.Close();
    }
    catch (CException* e)
    {
        file.Abort();
        // Drops whatever was read before the failure. The flag set above is not cleared on this
        // path, which tells the caller that the old contents are lost.
        DeleteContents();
        ReportSaveLoadException(lpszPathName, e, FALSE, "Failed to open document.");
        e->Delete();
        return FALSE;
    }
    SetModifiedFlag(FALSE);
    return TRUE;
}

BOOL CDocument::OnSaveDocument(LPCTSTR lpszPathName)
{
    CFileException fe;
    CFile file;
    if (!file.Open(lpszPathName, CFile::modeCreate | CFile::modeReadWrite | CFile::shareExclusive, &fe))
    {
        ReportSaveLoadException(lpszPathName, &fe, TRUE, "Failed to save document.");
        return FALSE;
    }

    try
    {
        // With bNoFlushOnDelete the archive's destructor writes nothing, so unwinding after an
        // exception does not try to write again. The explicit Close below is therefore what gets
        // the last buffered data into the file.
        CArchive ar(&file, CArchive::store | CArchive::bNoFlushOnDelete);
        ar.m_pDocument = this;
        Serialize(ar);
        // The archive writes through the file, so it is closed first. Both closes stay inside the
        // try block because a write error may only show up here.
        ar.Close();
        file.Close();
    }
    catch (CException* e)
    {
        file.Abort();
        ReportSaveLoadException(lpszPathName, e, TRUE, "Failed to save document.");
        e->Delete();
        return FALSE;
    }
    // Reached only when both closes succeeded; after a failed save the document still counts as
    // modified.
    SetModifiedFlag(FALSE);
    return TRUE;
}

void CDocument::OnCloseDocument()
{
    // The views going away must not delete the document while it closes them.
    const BOOL bAutoDelete = m_bAutoDelete;
    m_bAutoDelete = FALSE;
    // Takes the head afresh each time instead of walking positions, because destroying one frame
    // can remove several views from the list.
    while (!m_viewList.IsEmpty())
    {
        CView* pView = static_cast<CView*>(m_viewList.GetHead());
        if (CFrameWnd* pFrame = pView->GetParentFrame())
        {
            PreCloseFrame(pFrame);
            pFrame->DestroyWindow();
        }
        else
        {
            pView->DestroyWindow();
        }
        // A view that outlived its window (it had none, for instance) is let go.
        if (!m_viewList.IsEmpty() && m_viewList.GetHead() == pView)
            RemoveView(pView);
    }
    m_bAutoDelete = bAutoDelete;

    DeleteContents();
    // Must stay the last statement: the object is gone afterwards, and its destructor takes it out
    // of the template.
    if (m_bAutoDelete)
        delete this;
}

void CDocument::PreCloseFrame(CFrameWnd*) {}

BOOL CDocument::CanCloseFrame(CFrameWnd* pFrame)
{
    // Another frame still shows the document: nothing is lost by closing this one.
    for (POSITION pos = GetFirstViewPosition(); pos != NULL;)
    {
        CFrameWnd* pOther = GetNextView(pos)->GetParentFrame();
        if (pOther != NULL && pOther != pFrame)
            return TRUE;
    }
    return SaveModified();
}

BOOL CDocument::SaveModified()
{
    // An unmodified document needs no question, so closing or replacing it goes ahead at once.
    if (!IsModified())
        return TRUE;

    // The prompt shows the full path if there is one, else the title, else "Untitled".
    CString strName = m_strPathName.IsEmpty() ? m_strTitle : m_strPathName;
    if (strName.IsEmpty())
        strName = "Untitled";
    CString strPrompt;
    strPrompt.Format("Save changes to %s?", strName.GetString());
    switch (AfxMessageBox(strPrompt, MB_YESNOCANCEL | MB_ICONEXCLAMATION))
    {
    case IDYES:
        return DoFileSave();
    case IDNO:
        return TRUE; // the changes are dropped
    default:
        return FALSE; // cancelled, or no answer: keep the document
    }
}

BOOL CDocument::DoFileSave()
{
    return DoSave(NULL);
}

BOOL CDocument::DoSave(LPCTSTR lpszPathName, BOOL bReplace)
{
    // Copied into a local string, so the path used for saving does not depend on the caller's
    // buffer or on m_strPathName changing meanwhile.
    const CString strPath = lpszPathName != NULL ? CString(lpszPathName) : m_strPathName;
    if (strPath.IsEmpty())
        return FALSE; // an untitled document needs a file name from the caller
    if (!OnSaveDocument(strPath))
        return FALSE;
    // With bReplace FALSE the file is written, but the document keeps its present path and title.
    if (bReplace)
        SetPathName(strPath);
    return TRUE;
}

void CDocument::Serialize(CArchive&) {}

BOOL CDocument::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo)
{
    if (CCmdTarget::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
        return TRUE;
    return m_pDocTemplate != NULL && m_pDocTemplate->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}
