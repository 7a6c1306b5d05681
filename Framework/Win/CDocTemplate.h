#pragma once
// Document templates: what makes a document, its frame and its view together.
// CSingleDocTemplate holds one document at a time (a single-document interface): File New
// reuses it, emptied, in the same frame.
//
// The template's resource id names the frame's resources (menu, icon, accelerators) and a
// string of fields separated by '\n': the window title, the name of new documents, ...
// (see DocStringIndex).

#include "CCmdTarget.h"
#include "CString.h"

class CDocTemplate;
class CDocument;
class CFrameWnd;
class CView;
class CWnd;

// What a frame needs to make its view: passed through LoadFrame / Create to OnCreate and on
// to the view's creation.
struct CCreateContext
{
    CRuntimeClass* m_pNewViewClass = NULL;
    CDocument* m_pCurrentDoc = NULL;
    CDocTemplate* m_pNewDocTemplate = NULL;
    CView* m_pLastView = NULL;
    CFrameWnd* m_pCurrentFrame = NULL;
};

class CDocTemplate : public CCmdTarget
{
    DECLARE_DYNAMIC(CDocTemplate)

public:
    enum DocStringIndex
    {
        windowTitle,      // the frame's caption
        docName,          // the root of new documents' titles ("Untitled" when empty)
        fileNewName,      // the name in a File New list
        filterName,       // the file dialog's filter description
        filterExt,        // the documents' extension (".yrb")
        regFileTypeId,
        regFileTypeName
    };

    ~CDocTemplate() override;

    // Field index of the template's string (loaded from the resource module on first use).
    // FALSE when the field is absent or empty.
    virtual BOOL GetDocString(CString& rString, DocStringIndex index) const;
    // (Re)loads the template's string from the resource module.
    virtual void LoadTemplate();

    // ---- documents -------------------------------------------------------------------------
    virtual POSITION GetFirstDocPosition() const = 0;
    virtual CDocument* GetNextDoc(POSITION& rPos) const = 0;
    virtual void AddDocument(CDocument* pDoc);
    virtual void RemoveDocument(CDocument* pDoc);

    // Opens lpszPathName in a document of this template, or with NULL makes a new document
    // (File New). Shows the frame unless bMakeVisible is FALSE. NULL on failure, with what
    // was made for it cleaned up.
    virtual CDocument* OpenDocumentFile(LPCTSTR lpszPathName, BOOL bMakeVisible = TRUE) = 0;
    // Titles a new document: the docName field (with a number when the template holds
    // several), or "Untitled".
    virtual void SetDefaultTitle(CDocument* pDocument) = 0;

    // A new document of the document class, added to this template. NULL on failure.
    virtual CDocument* CreateNewDocument();
    // A new frame (with its view) for pDoc, from the template's resources. NULL on failure
    // (the frame is then already gone).
    virtual CFrameWnd* CreateNewFrame(CDocument* pDoc, CFrameWnd* pOther);
    virtual void InitialUpdateFrame(CFrameWnd* pFrame, CDocument* pDoc, BOOL bMakeVisible = TRUE);

    // Asks each modified document whether to save it; FALSE when one of them must stay
    // open.
    virtual BOOL SaveAllModified();
    // Closes every document of the template (and their frames).
    virtual void CloseAllDocuments(BOOL bEndSession);

    UINT m_nIDResource;
    CRuntimeClass* m_pDocClass;
    CRuntimeClass* m_pFrameClass;
    CRuntimeClass* m_pViewClass;

protected:
    CDocTemplate(UINT nIDResource, CRuntimeClass* pDocClass, CRuntimeClass* pFrameClass, CRuntimeClass* pViewClass);

    // The whole template string; empty when it has none.
    const CString& DocStrings() const;

    mutable CString m_strDocStrings;
    mutable BOOL m_bDocStringsLoaded;
};

class CSingleDocTemplate : public CDocTemplate
{
    DECLARE_DYNAMIC(CSingleDocTemplate)

public:
    CSingleDocTemplate(UINT nIDResource, CRuntimeClass* pDocClass, CRuntimeClass* pFrameClass,
                       CRuntimeClass* pViewClass);
    // A document still open is left without a template (it is not deleted).
    ~CSingleDocTemplate() override;

    POSITION GetFirstDocPosition() const override;
    CDocument* GetNextDoc(POSITION& rPos) const override;
    void AddDocument(CDocument* pDoc) override;
    void RemoveDocument(CDocument* pDoc) override;

    // With NULL: the first call makes the document, its frame and view; later calls ask to
    // save the current document's changes, then empty it (OnNewDocument) in the same frame.
    // With a path: the same, reading the file (OnOpenDocument) instead.
    CDocument* OpenDocumentFile(LPCTSTR lpszPathName, BOOL bMakeVisible = TRUE) override;
    void SetDefaultTitle(CDocument* pDocument) override;

protected:
    CDocument* m_pOnlyDoc;
};
