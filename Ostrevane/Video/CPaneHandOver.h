#pragma once
// CPaneHandOver: what a video pane keeps of the hand-over of pictures between panes (one
// session shown over all panes): whether its own pictures go on to a picture hook, whether it
// shows a picture handed to it and that picture's number, its copy of the last one for
// repainting (the extra picture buffer), and the next one waiting for the pane's window
// thread. The state is used under the pane's picture lock; the waiting picture has a lock of
// its own, so that the handing pane's thread never waits for the target's picture lock.

#include "CHandOverCopy.h"
#include "CPendingHandOver.h"

#include <windows.h>

class CPaneHandOver
{
public:
    CPaneHandOver() = default;
    CPaneHandOver(const CPaneHandOver&) = delete;
    CPaneHandOver& operator=(const CPaneHandOver&) = delete;

    // The pane shows its own pictures: it hands none on, keeps no copy and shows no handed one.
    BOOL ShowsOwnPictures() const { return !m_bHandsOn && !m_copy.IsHeld() && !m_bShowsHanded; }

    // A picture hook takes the pane's own pictures.
    BOOL HandsOn() const { return m_bHandsOn; }
    void SetHandsOn(BOOL bHandsOn) { m_bHandsOn = bHandsOn; }

    // The pane shows a picture handed to it, numbered as handed.
    BOOL ShowsHanded() const { return m_bShowsHanded; }
    void ShowHanded(int nFrameNumber);
    // Ends showing handed pictures; TRUE when one was shown.
    BOOL EndShowingHanded();
    // The number the captions give a handed picture (or the logo shown in its place).
    int FrameNumber() const { return m_nFrameNumber; }
    void SetFrameNumber(int nFrameNumber) { m_nFrameNumber = nFrameNumber; }

    CHandOverCopy& Copy() { return m_copy; }
    CPendingHandOver& Pending() { return m_pending; }

private:
    BOOL m_bHandsOn = FALSE;
    BOOL m_bShowsHanded = FALSE;
    int m_nFrameNumber = 0;
    CHandOverCopy m_copy;
    CPendingHandOver m_pending;
};
