#pragma once
// CDocument: the data a user works on, shown by one or more views (CView) and created by a
// document template (CDocTemplate). Commands reach a document after its active view; those
// it does not handle go on to its template.
//
// A document made by a template deletes itself (m_bAutoDelete) when its last view goes
// away or when it is closed (OnCloseDocument).

#include "CCmdTarget.h"
#include "CNamedLists.h"
#include "CString.h"

class CArchive;
class CDocTemplate;
class CException;
class CFrameWnd;
class CView;

class CDocument : public CCmdTarget
{
    DECLARE_DYNAMIC(CDocument)

public:
    CDocument();
    // Leaves its template and detaches the views still showing it.
    ~CDocument() override;

    // ---- names -----------------------------------------------------------------------------
    const CString& GetTitle() const { return m_strTitle; }
    // Also shown in the captions of the frames that show the document.
    virtual void SetTitle(LPCTSTR lpszTitle);
    const CString& GetPathName() const { return m_strPathName; }
    // The full form of the path; the title becomes the file's name. bAddToMRU is accepted
    // for the callers' sake (there is no recent-file list).
    virtual void SetPathName(LPCTSTR lpszPathName, BOOL bAddToMRU = TRUE);
    // Forgets the path (the document becomes untitled again).
    void ClearPathName() { m_strPathName.Empty(); }

    CDocTemplate* GetDocTemplate() const { return m_pDocTemplate; }

    // ---- state -----------------------------------------------------------------------------
    virtual BOOL IsModified() { return m_bModified; }
    virtual void SetModifiedFlag(BOOL bModified = TRUE) { m_bModified = bModified; }

    // ---- views -----------------------------------------------------------------------------
    void AddView(CView* pView);
    void RemoveView(CView* pView);
    virtual POSITION GetFirstViewPosition() const { return m_viewList.GetHeadPosition(); }
    virtual CView* GetNextView(POSITION& rPosition) const;
    // Calls OnUpdate of every view but pSender.
    void UpdateAllViews(CView* pSender, LPARAM lHint = 0L, CObject* pHint = NULL);
    // After a view was added or removed: a document left without views closes itself when
    // it is to be deleted automatically.
    virtual void OnChangedViewList();

    // ---- life --------------------------------------------------------------------------------
    // Empties the document's data (before new contents, and when it closes).
    virtual void DeleteContents();
    // File New: empties the contents and clears the modified flag.
    virtual BOOL OnNewDocument();
    // File Open: reads lpszPathName through Serialize. On failure the user is told and the
    // contents are emptied; returns FALSE.
    virtual BOOL OnOpenDocument(LPCTSTR lpszPathName);
    // File Save: writes lpszPathName through Serialize; tells the user and returns FALSE on
    // failure.
    virtual BOOL OnSaveDocument(LPCTSTR lpszPathName);
    // Destroys the frames of its views, empties the contents and, with m_bAutoDelete,
    // deletes the document.
    virtual void OnCloseDocument();
    // Before pFrame, which shows this document, is destroyed.
    virtual void PreCloseFrame(CFrameWnd* pFrame);
    // Whether pFrame may close: when it is the last frame showing the document, the user is
    // asked to save changes first (SaveModified).
    virtual BOOL CanCloseFrame(CFrameWnd* pFrame);
    // When modified, asks whether to save: Yes saves (FALSE if that fails), No goes on
    // without saving, Cancel returns FALSE.
    virtual BOOL SaveModified();
    // Saves to lpszPathName (NULL: the document's own path); FALSE when there is no path
    // to save to or saving failed. With bReplace the document takes the new path.
    virtual BOOL DoSave(LPCTSTR lpszPathName, BOOL bReplace = TRUE);
    virtual BOOL DoFileSave();

    // Reads (ar.IsLoading()) or writes the document's data.
    virtual void Serialize(CArchive& ar);

    // Its own message map first, then its template's.
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;

    // TRUE: the document deletes itself when it closes or loses its last view.
    BOOL m_bAutoDelete;
    // TRUE when made hidden (a template opening it without showing a frame).
    BOOL m_bEmbedded;

protected:
    // Tells the user that loading or saving lpszPathName failed: the exception's message,
    // else lpszDefault.
    virtual void ReportSaveLoadException(LPCTSTR lpszPathName, CException* e, BOOL bSaving, LPCTSTR lpszDefault);
    // Refreshes the captions of the frames showing the document.
    void UpdateFrameTitles();
    // The frames of the views, each once.
    void CollectFrames(CPtrList& frames) const;

    CString m_strTitle;
    CString m_strPathName;
    CDocTemplate* m_pDocTemplate;
    CPtrList m_viewList;
    BOOL m_bModified;

    friend class CDocTemplate;
};
