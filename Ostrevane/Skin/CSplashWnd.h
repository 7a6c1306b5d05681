#pragma once
// CSplashWnd: the start-up picture. A bitmap (a resource of the resource module, or a
// bitmap file) shown centred on the screen in a topmost borderless window, owned by an
// invisible topmost window so that it has no taskbar button. It closes itself after its
// display time, or at the first key or mouse-button press the application's message loop
// offers it (see PreTranslateAppMessage).
//
// Made on the heap. Once Create succeeded the object deletes itself when it closes; when
// Create fails nothing was shown and the caller deletes it.

#include "CBitmap.h"
#include "CPalette.h"
#include "CString.h"
#include "CWnd.h"

struct DibLayout;

class CSplashWnd : public CWnd
{
    DECLARE_DYNAMIC(CSplashWnd)

public:
    // From bitmap resource nIdResource of the resource module.
    CSplashWnd(UINT nIdResource, UINT nDisplayTimeMs);
    // From the bitmap file lpszFilePath.
    CSplashWnd(LPCTSTR lpszFilePath, UINT nDisplayTimeMs);
    ~CSplashWnd() override;

    // Loads the image and shows the splash. FALSE when the image cannot be loaded or the
    // windows cannot be made; then no window is left.
    BOOL Create();

    // Key and mouse-button presses close the splash and are swallowed.
    BOOL PreTranslateMessage(MSG* pMsg) override;

    // For the application's PreTranslateMessage: offers pMsg to the splash whose window is
    // hWndSplash while that splash lives (TRUE: it took the message). A closed splash, or
    // NULL, takes nothing.
    static BOOL PreTranslateAppMessage(HWND hWndSplash, MSG* pMsg);

protected:
    afx_msg void OnPaint();
    afx_msg void OnTimer(UINT_PTR nIDEvent);

    DECLARE_MESSAGE_MAP()

protected:
    BOOL LoadFileBitmap();
    BOOL LoadResourceBitmap();
    // The palette for the loaded image: its own colour table for images of at most 8 bits
    // per pixel, as many entries as pLayout (the image's header as stored, when it could be
    // read and checked; else the loaded image's own) declares and the table gives back;
    // else, or when the table gives nothing, the halftone palette.
    BOOL MakePalette(const DibLayout* pLayout);
    // Ends the splash: stops the timer, destroys the windows and deletes the object.
    void Close();

    UINT m_nIdResource;
    UINT m_nDisplayTimeMs;
    UINT_PTR m_nTimerId;
    CBitmap m_bitmap;
    CPalette m_palette;
    CWnd m_wndOwner;
    CString m_strFilePath;

private:
    BOOL AdoptImage(HANDLE hImage, const DibLayout* pLayout);
};
