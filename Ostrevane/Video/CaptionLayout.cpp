/*
 * Turns one caption snapshot into draw calls on a sink and keeps no state between calls. The marks
 * for session mode, alarm and notice go first, then the server, channel and time lines from the
 * top left, then the status line near the bottom edge. The caption level decides which lines
 * appear, and at level 100 the pane's own show flags do.
 */
#include "CaptionLayout.h"

namespace {

// Caption line 1, 2 or 3 (the third stands one pixel further right).
void DrawLine(ICaptionSink& sink, int nLine, const CString& strText, COLORREF_VALUE colour)
{
    static const int kTextX[3] = {3, 3, 4};
    static const int kTextY[3] = {3, 23, 43};
    const int i = nLine - 1;
    sink.DrawText(strText, kTextX[i], kTextY[i], colour, CaptionFont::Caption);
}

void DrawIndicators(const CaptionState& s, ICaptionSink& sink)
{
    const int w = s.nWidth;
    const int h = s.nHeight;
    // Modes 2 and 5 show their mark alone: the return skips the alarm frames, the alarm text and
    // the notice, so an alarm can change only the mark's colour here.
    if (s.nSessionMode == 2 || s.nSessionMode == 5)
    {
        const CString strMode = s.nSessionMode == 2 ? "< V >" : "< V,s >";
        const COLORREF_VALUE colour = (s.bAlarm || s.bHideIndicator) ? s.colour : kModeIndicatorGreen;
        sink.DrawText(strMode, w - 61, 4, colour, CaptionFont::Caption);
        return;
    }
    if (s.bAlarm)
    {
        sink.DrawAlarmFrame(CRect(0, 0, w + 2, h + 2));
        sink.DrawAlarmFrame(CRect(1, 1, w + 1, h + 1));
        if (!s.bHideIndicator)
            sink.DrawText("((S))", w - 61, 4, s.colour, CaptionFont::Indicator);
    }
    if (!s.strAlarm.IsEmpty())
        sink.DrawText(s.strAlarm, 5, h - 38, s.colour, CaptionFont::Caption);
    if (!s.strNotice.IsEmpty())
    {
        // Centred by measured size: in an area 320 wide, a notice 100 wide gets x = 160 - 50 = 110
        // and is drawn at 109.
        const CSize extent = sink.GetTextExtent(s.strNotice, CaptionFont::Notice);
        const int x = w / 2 - extent.cx / 2;
        const int y = h / 2 - extent.cy / 2;
        sink.DrawText(s.strNotice, x - 1, y - 1, kNoticeColour, CaptionFont::Notice);
    }
}

} // namespace

void LayoutCaptions(const CaptionState& s, ICaptionSink& sink)
{
    DrawIndicators(s, sink);

    BOOL bServer = FALSE;
    BOOL bChannel = FALSE;
    BOOL bTime = FALSE;
    switch (s.nLevel)
    {
    case 100:
        bServer = s.bShowServer;
        bChannel = s.bShowChannel;
        bTime = s.bShowTime;
        break;
    case 101:
        bServer = bChannel = bTime = TRUE;
        break;
    case 102:
        bServer = bChannel = TRUE;
        break;
    case 103:
        bServer = TRUE;
        break;
    // Level 104, for one, shows no lines, though the indicators are already drawn.
    default:
        break;
    }
    // Moves on only past a line that is shown, so the rest close up: without the server, the
    // channel stands at y = 3 and the time at y = 23.
    int nLine = 1;
    if (bServer)
        DrawLine(sink, nLine++, s.strServer, s.colour);
    if (bChannel)
        DrawLine(sink, nLine++, s.strChannel, s.colour);
    if (bTime)
        DrawLine(sink, nLine++, s.strTime, s.colour);

    if (s.nLevel == 100 && s.bShowStatus)
    {
        CString strStatus = s.strStatus;
        if (s.nSessionMode != 3)
        {
            CString strFrame;
            strFrame.Format("  %04d", s.nFrameNumber);
            strStatus += strFrame;
        }
        sink.DrawText(strStatus, 5, s.nHeight - 18, s.colour, CaptionFont::Caption);
    }
}

CString FormatServerCaption(int nPaneIndex, const CString& strName)
{
    // Emptiness is tested first because strName[0] needs a character; an empty name yields the
    // prefix alone.
    if (!strName.IsEmpty() && strName[0] == '.')
        return strName.Mid(1);
    CString strCaption;
    strCaption.Format("[%d] ", nPaneIndex + 1);
    return strCaption + strName;
}
