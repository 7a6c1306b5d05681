#pragma once
// CSiteStatistics: a site's statistics window (CStatDlg, made with the site's window and shown
// on demand): its caption, its frame and byte counters (the pane counts frames, the stream
// threads bytes) and the owner it reports to (IStatDlgOwner: the site's window gets
// WM_STATDLG_CLOSED, the window sits beside the pane).

#include "CRect.h"
#include "CString.h"
#include "IStatDlgOwner.h"

class CSiteDisplay;
class CSiteMessenger;
class CStatDlg;
class CWnd;
class IVideoPane;

class CSiteStatistics : public IStatDlgOwner
{
public:
    CSiteStatistics(CSiteMessenger& messenger, const CSiteDisplay& display);
    ~CSiteStatistics() override;

    CSiteStatistics(const CSiteStatistics&) = delete;
    CSiteStatistics& operator=(const CSiteStatistics&) = delete;

    // Makes the window object (not shown); nothing when made already.
    void CreateWindowObject();
    // The pane counts its frames and bytes into the window's counters.
    void LendCounters(IVideoPane& pane);
    // Shows the window under the view with the site's caption, or brings it to the top.
    void Show(const CString& strSiteName, int nChannel);
    void Close();
    void SetCaption(const CString& strSiteName, int nChannel);
    // Received bytes (stream threads).
    void CountBytes(int nLength);
    void ResetCounters();

    // ---- IStatDlgOwner ----
    HWND GetStatNotifyWindow() override;
    CRect GetPaneScreenRect() override;

private:
    CSiteMessenger& m_messenger;
    const CSiteDisplay& m_display;
    CStatDlg* m_pDialog;
};
