#pragma once
// Where a video pane's captions and indicators go: every text once, at the place of its
// glyphs, by session mode, alarm state and caption level, into a sink that draws them (with
// a dark outline all round, so that they stand out over any picture) or records them
// (tests). Portable.

#include "CRect.h"
#include "CSize.h"
#include "CString.h"
#include "FrameworkBase.h"

typedef DWORD COLORREF_VALUE;   // 0x00BBGGRR, as a COLORREF

const COLORREF_VALUE kCaptionWhite = 0xFFFFFF;
const COLORREF_VALUE kCaptionRed = 0x0000FF;
const COLORREF_VALUE kCaptionOutline = 0x000000;   // all round every text
const COLORREF_VALUE kModeIndicatorGreen = 0x7FFF00;
const COLORREF_VALUE kNoticeColour = 0x40FFFF;

enum class CaptionFont
{
    Caption,    // the image set's caption font
    Indicator,  // its second font ("((S))")
    Notice,     // bold, "FontSize" + 3
};

class ICaptionSink
{
public:
    virtual ~ICaptionSink() = default;
    // The text with its glyphs' top left at (x, y), outlined in kCaptionOutline.
    virtual void DrawText(const CString& strText, int x, int y, COLORREF_VALUE colour, CaptionFont font) = 0;
    // The text's extent in the font (for centring the notice).
    virtual CSize GetTextExtent(const CString& strText, CaptionFont font) = 0;
    // One frame of the alarm brush around rect.
    virtual void DrawAlarmFrame(const CRect& rect) = 0;
};

// What the captions are made of: a snapshot of the pane's state, taken under its lock.
struct CaptionState
{
    int nWidth;             // the picture area
    int nHeight;
    int nSessionMode;
    int nLevel;             // 100..104
    BOOL bShowServer;
    BOOL bShowChannel;
    BOOL bShowStatus;
    BOOL bShowTime;
    BOOL bAlarm;            // the alarm indication
    BOOL bHideIndicator;    // its second flag: no "((S))"
    COLORREF_VALUE colour;  // the caption colour
    int nFrameNumber;
    CString strServer;
    CString strChannel;
    CString strStatus;
    CString strTime;
    CString strAlarm;
    CString strNotice;
};

void LayoutCaptions(const CaptionState& state, ICaptionSink& sink);

// "[%d] " with the pane number + 1 and the name; a name beginning with "." shows without
// the prefix and without the dot.
CString FormatServerCaption(int nPaneIndex, const CString& strName);
