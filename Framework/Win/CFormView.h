#pragma once
// CFormView: a view made of a dialog template's controls, scrolling when the frame is
// smaller than the form. The template comes from the resource module (the resource handle,
// else the program); whatever its style says, the form is a borderless child window
// without a caption. Its initial size is the form's total scroll size.
//
// OnInitialUpdate fills the controls from the members (UpdateData(FALSE) through
// DoDataExchange). Keyboard navigation between the controls works as in a dialog, after
// the frame's accelerators.

#include "CScrollView.h"

class CFormView : public CScrollView
{
    DECLARE_DYNAMIC(CFormView)

public:
    // Creates the form from its template as a child of pParentWnd (dwStyle's WS_BORDER
    // becomes a client edge; WS_VISIBLE shows it once placed at rect). On failure the object
    // is deleted (as when any view's window fails) and FALSE is returned.
    BOOL Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd,
                UINT nID, CCreateContext* pContext = NULL) override;

    // The frame's accelerators first, then dialog keyboard navigation.
    BOOL PreTranslateMessage(MSG* pMsg) override;

    // Fills the controls (UpdateData(FALSE)), then CView's update.
    void OnInitialUpdate() override;

    // Keeps the control that had the focus when the view is deactivated, and gives it the
    // focus back when the view is activated.
    void OnActivateView(BOOL bActivate, CView* pActivateView, CView* pDeactiveView) override;

    // The template's name (MAKEINTRESOURCE for a numbered one).
    LPCTSTR GetTemplateName() const;

protected:
    explicit CFormView(LPCTSTR lpszTemplateName);
    explicit CFormView(UINT nIDTemplate);

    // A form draws nothing itself: its controls do.
    void OnDraw(CDC* pDC) override;

    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    afx_msg void OnSetFocus(CWnd* pOldWnd);

    // The dialog procedure of every form: the form's work is done by its CWnd.
    static INT_PTR CALLBACK FormDialogProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);

    UINT m_nIDTemplate;            // 0 when the template has a string name
    CString m_strTemplateName;
    HWND m_hWndFocus;              // the control to give the focus back to

private:
    // Where Create keeps the context for OnCreate (dialogs get no creation parameter).
    CCreateContext* m_pCreateContext;
    // The child most recently focused, when it is still one of the form's.
    BOOL SaveFocusControl();

    DECLARE_MESSAGE_MAP()
};
