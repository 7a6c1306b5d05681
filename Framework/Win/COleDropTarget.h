#pragma once
// COleDropTarget: makes a window accept OLE drag and drop. Register it with the window;
// OLE then calls its virtual functions as a drag enters the window, moves over it, leaves
// it or drops on it, each with the dragged data (COleDataObject) and the cursor position
// in the window's client coordinates. Derive from it and override those functions.
//
// Typically a member of the window's class. Registration ends with Revoke, with the
// destructor, or when the window is destroyed, whichever comes first.

#include "CCmdTarget.h"
#include "CPoint.h"
#include "OleDragDropTypes.h"
#include "OleEmbeddedInterface.h"

class COleDataObject;
class CWnd;

class COleDropTarget : public CCmdTarget
{
    DECLARE_DYNAMIC(COleDropTarget)

public:
    COleDropTarget();
    // Revokes the registration if it is still in force.
    ~COleDropTarget() override;

    // Makes pWnd a drop target served by this object (RegisterDragDrop). FALSE when OLE
    // refused (OLE not initialized on this thread, or the window already has a target).
    BOOL Register(CWnd* pWnd);
    // Ends the registration (RevokeDragDrop). Nothing happens when not registered.
    virtual void Revoke();
    // The window this object is registered with, or NULL.
    HWND GetRegisteredWindow() const { return m_hWnd; }

    // A drag entered the window. Returns the effect a drop here would have; the default
    // returns DROPEFFECT_NONE (no drop here).
    virtual DROPEFFECT OnDragEnter(CWnd* pWnd, COleDataObject* pDataObject, DWORD dwKeyState, CPoint point);
    // The drag moved over the window (or the keys changed). Same as OnDragEnter.
    virtual DROPEFFECT OnDragOver(CWnd* pWnd, COleDataObject* pDataObject, DWORD dwKeyState, CPoint point);
    // The drag left the window or was cancelled. The default does nothing.
    virtual void OnDragLeave(CWnd* pWnd);
    // The data was dropped with dropEffect (what OnDragOver answered for the final
    // position and keys). Returns TRUE when the drop was taken; the default returns FALSE.
    virtual BOOL OnDrop(CWnd* pWnd, COleDataObject* pDataObject, DROPEFFECT dropEffect, CPoint point);
    // Called before OnDrop with the effect OnDragOver chose and every effect the source
    // allows. Returns the effect of the drop, or (DROPEFFECT)-1 to have OnDrop called (the
    // default).
    virtual DROPEFFECT OnDropEx(CWnd* pWnd, COleDataObject* pDataObject, DROPEFFECT dropDefault,
                                DROPEFFECT dropList, CPoint point);

    // This object's IDropTarget (IID_IDropTarget or IID_IUnknown), without a reference
    // added; NULL for other interfaces.
    LPUNKNOWN GetInterface(const void* iid);

private:
    friend class OleEmbeddedInterface<IDropTarget, COleDropTarget>;
    class XDropTarget : public OleEmbeddedInterface<IDropTarget, COleDropTarget>
    {
    public:
        using OleEmbeddedInterface::OleEmbeddedInterface;
        HRESULT STDMETHODCALLTYPE DragEnter(IDataObject* pDataObj, DWORD grfKeyState, POINTL pt,
                                            DWORD* pdwEffect) override;
        HRESULT STDMETHODCALLTYPE DragOver(DWORD grfKeyState, POINTL pt, DWORD* pdwEffect) override;
        HRESULT STDMETHODCALLTYPE DragLeave() override;
        HRESULT STDMETHODCALLTYPE Drop(IDataObject* pDataObj, DWORD grfKeyState, POINTL pt, DWORD* pdwEffect) override;
    };

    // The window's CWnd, and pt (screen) in its client coordinates.
    CWnd* GetTargetWindow() const;
    CPoint ToClient(POINTL pt) const;
    // Forgets the data object of the drag in progress.
    void EndDrag();
    // Watches the registered window for its destruction, to revoke in time.
    static LRESULT CALLBACK WindowDestroyWatch(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam,
                                               UINT_PTR uIdSubclass, DWORD_PTR dwRefData);

    HWND m_hWnd;
    XDropTarget m_xDropTarget;
    // References held by OLE; the object itself belongs to its C++ owner.
    LONG m_nRefs;
    // The data object of the drag in progress (DragEnter to DragLeave or Drop).
    LPDATAOBJECT m_lpDataObject;
};
