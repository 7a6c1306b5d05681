#pragma once
// COleDropSource: the dragging side's say in a drag-and-drop operation started by
// COleDataSource::DoDragDrop — when the drag really begins, whether it goes on, drops or
// is cancelled, and what the cursor shows meanwhile. Derive from it to change any of these.

#include "CCmdTarget.h"
#include "CRect.h"
#include "OleDragDropTypes.h"
#include "OleEmbeddedInterface.h"

class CWnd;

class COleDropSource : public CCmdTarget
{
    DECLARE_DYNAMIC(COleDropSource)

public:
    COleDropSource();
    ~COleDropSource() override;

    // Called as the drag goes on. The default cancels on Escape or when the other mouse
    // button is pressed, drops when the button that started the drag is released, and
    // otherwise goes on: DRAGDROP_S_CANCEL, DRAGDROP_S_DROP or S_OK.
    virtual SCODE QueryContinueDrag(BOOL bEscapePressed, DWORD dwKeyState);
    // Called when the effect under the cursor changes. The default lets OLE show its
    // standard cursors (DRAGDROP_S_USEDEFAULTCURSORS).
    virtual SCODE GiveFeedback(DROPEFFECT dropEffect);
    // Called before the drag begins, with the mouse button down. The default captures the
    // mouse in pWnd and waits until the cursor leaves m_rectStartDrag or nDragDelay
    // milliseconds pass (TRUE: drag), or the button is released, Escape is pressed or the
    // capture is lost (FALSE: no drag). With no window it answers TRUE at once.
    virtual BOOL OnBeginDrag(CWnd* pWnd);

    // This object's IDropSource (IID_IDropSource or IID_IUnknown), without a reference
    // added; NULL for other interfaces.
    LPUNKNOWN GetInterface(const void* iid);

    // Where the drag begins once the cursor leaves it, in screen coordinates.
    CRect m_rectStartDrag;
    // Set by OnBeginDrag: whether the drag began.
    BOOL m_bDragStarted;
    // The mouse button (MK_LBUTTON or MK_RBUTTON) that drops, and the one that cancels;
    // OnBeginDrag sets them from the button that is down.
    DWORD m_dwButtonDrop;
    DWORD m_dwButtonCancel;

    // How far (pixels) the cursor may move, and how long (milliseconds) it may stay,
    // before a drag begins.
    static UINT nDragMinDist;
    static UINT nDragDelay;

private:
    friend class OleEmbeddedInterface<IDropSource, COleDropSource>;
    class XDropSource : public OleEmbeddedInterface<IDropSource, COleDropSource>
    {
    public:
        using OleEmbeddedInterface::OleEmbeddedInterface;
        HRESULT STDMETHODCALLTYPE QueryContinueDrag(BOOL fEscapePressed, DWORD grfKeyState) override;
        HRESULT STDMETHODCALLTYPE GiveFeedback(DWORD dwEffect) override;
    };

    XDropSource m_xDropSource;
    // References held by OLE; the object itself belongs to its C++ owner.
    LONG m_nRefs;
};
