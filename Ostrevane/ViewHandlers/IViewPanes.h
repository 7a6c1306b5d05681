#pragma once
// IViewPanes: the sixteen sessions of the main view, pane by pane (0..15), as the view
// itself drives them: creation, placement, selection, audio, full screen and stopping.
// CViewSiteSet implements it over the view's sixteen embedded sites; tests fake it.
//
// Main thread only.

#include "CString.h"
#include "ControlBarState.h"
#include "IViewSites.h"

#include <windows.h>

class CWnd;
struct AppImageSet;

class IViewPanes : public IViewSites
{
public:
    // ---- creation -----------------------------------------------------------------------------
    // The sites' hidden windows under the view (the view's WM_CREATE). FALSE when one failed.
    virtual BOOL CreateSiteWindows(CWnd* pView) = 0;
    // Each site's pane window under the view, with the image set and the "DirectDraw" value.
    virtual void InitSites(CWnd* pView, AppImageSet* pImages, int nDirectDraw) = 0;

    // ---- state --------------------------------------------------------------------------------
    // Dialling (a link is being opened).
    virtual BOOL IsDialling(int nPane) const = 0;
    // Holds a dial-up link.
    virtual BOOL HasDialLink(int nPane) const = 0;
    // The video pane runs (a picture is being decoded).
    virtual BOOL IsPlaying(int nPane) = 0;
    // The session mode of the pane's current record (0 when none was opened).
    virtual int GetMode(int nPane) const = 0;
    // The extra text of the pane's current record.
    virtual CString GetExtraText(int nPane) const = 0;
    // The site as the control bar reads it.
    virtual SelectedSiteState GetSiteState(int nPane) = 0;
    // The recorder's name of a channel (0-based) of a live site; empty when none.
    virtual CString GetChannelName(int nPane, int nChannel) = 0;

    // ---- the pane window ----------------------------------------------------------------------
    virtual void ShowVideo(int nPane, BOOL bShow) = 0;
    virtual void MoveVideo(int nPane, const RECT& rect) = 0;
    virtual void DrawSelectFrame(int nPane, BOOL bSelected) = 0;
    virtual void ResetZoom(int nPane) = 0;
    // The caption preset (100 all captions .. 104 none).
    virtual void SetCaptionLevel(int nPane, int nLevel) = 0;
    // Exclusive full screen at that display size; FALSE when the display refuses it.
    virtual BOOL EnterFullScreen(int nPane, int nWidth, int nHeight) = 0;

    // ---- the session --------------------------------------------------------------------------
    // A site command with its argument; the site's result.
    virtual int SendCommand(int nPane, int nCommand, INT_PTR nArgument) = 0;
    // The site's audio level (0..10000) and its skip number and drop counter.
    virtual void SetAudioLevel(int nPane, int nLevel) = 0;
    virtual void SetSkipNumber(int nPane, UINT nSkip) = 0;
    // Hangs up the site's dial-up link.
    virtual void HangUp(int nPane) = 0;
    virtual void CloseSession(int nPane, BOOL bShowText) = 0;
    virtual void StopSession(int nPane, BOOL bFinal, BOOL bHangUp, BOOL bDiscardPicture) = 0;

    // Connected, dialling or holding a dial-up link.
    BOOL IsBusy(int nPane) const { return IsConnected(nPane) || IsDialling(nPane) || HasDialLink(nPane); }
};
