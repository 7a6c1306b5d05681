#pragma once
// SiteEvent: one thing a client site's link, data or decode thread wants shown or done on
// the site's own thread. Those threads never touch the pane, the statistics window or a box:
// they queue an event (CSiteEventQueue) and post to the site's window, which applies each
// event only while the session it was queued in is still current.

#include "CString.h"
#include "FrameworkBase.h"
#include "SiteFlags.h"

struct SiteEvent
{
    enum class Kind
    {
        Status,         // the pane's status text (strText, fanOut, bRepaint)
        AppendStatus,   // strText added to the pane's status text unless it holds it already
        Notice,         // the pane's notice text (strText, fanOut, bRepaint)
        Captions,       // the server caption and strText as the channel caption, over all panes when shown there
        ChannelCaption, // strText as this pane's channel caption
        TimeText,       // strText as this pane's time caption
        OtherTimeTexts, // strText and the time base nValue as the other panes' time caption (all panes)
        PaneMode,       // the pane's session mode becomes nValue
        StatCaption,    // the statistics window's caption: the site's name and channel
        Alarm,          // a sensor alarm of nValue seconds, with strText when bHasText
        AudioDue,       // the stream is shown: start its audio if due
        StepDue,        // a seek ended with a single step pending
        FileList,       // a remote copy's file list arrived (nValue entries)
        Password,       // the stream is protected: ask the operator (nValue: send the start after it)
        Box,            // a message box with strText and the box type nValue
    };

    Kind kind = Kind::Status;
    CString strText;
    FanOut fanOut = FanOut::None;
    BOOL bRepaint = TRUE;
    BOOL bHasText = FALSE;
    UINT nValue = 0;
    LONG nGeneration = 0; // the session it belongs to (set when queued)

    static SiteEvent Text(Kind kind, LPCTSTR pszText, FanOut fanOut = FanOut::None, BOOL bRepaint = TRUE)
    {
        SiteEvent event;
        event.kind = kind;
        event.strText = pszText ? pszText : "";
        event.fanOut = fanOut;
        event.bRepaint = bRepaint;
        return event;
    }
    static SiteEvent Value(Kind kind, UINT nValue)
    {
        SiteEvent event;
        event.kind = kind;
        event.nValue = nValue;
        return event;
    }
};
