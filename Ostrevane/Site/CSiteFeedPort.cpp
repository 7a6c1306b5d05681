/*
 * Answers the pane's feed on the decode thread: it turns a unit's tag into the time caption, sets
 * the decode priority and says whether playback is paced. The caption is set directly on the
 * site's own pane, while text for the other panes is queued as a site event.
 */
#include "CSiteFeedPort.h"

#include "CSiteCommands.h"
#include "CSiteDisplay.h"
#include "CStreamIntake.h"
#include "IStreamIntakeHost.h"

CSiteFeedPort::CSiteFeedPort(const SiteFlags& flags, CSiteDisplay& display, CStreamIntake& intake,
                             const CSiteCommands& commands, IStreamIntakeHost& events)
    : m_flags(flags)
    , m_display(display)
    , m_intake(intake)
    , m_events(events)
    , m_commands(commands)
{}

void CSiteFeedPort::OnUnitTaken(DWORD dwTag)
{
    if (!m_display.Pane())
        return;
    const YrbStreamHeader header = m_intake.CaptionBase();
    SYSTEMTIME shown = {};
    // Also fills shown, which supplies the date below and the time noted in the intake.
    CString strText = CYRBDemux::FormatClockText(header, dwTag, m_intake.Demux().GetLanguage(), &shown);
    if (m_flags.dwMode != SESSION_LIVE)
    {
        CString strDate;
        strDate.Format("%.4d / %.2d / %.2d ", int(shown.wYear), int(shown.wMonth), int(shown.wDay));
        // Built from the stored length, so the text needs no terminator.
        const CString strSecond(header.secondText.szText, int(header.secondText.nLength));
        strText = strDate + strText + " (" + strSecond + ")";
    }
    m_intake.NoteCaptionTime(shown);
    m_display.Pane()->SetTimeText(strText, dwTag);
    if (!m_display.ShowsOverAllPanes())
        return;
    SiteEvent event = SiteEvent::Text(SiteEvent::Kind::OtherTimeTexts, strText);
    event.nValue = UINT(dwTag);
    m_events.PostSiteEvent(std::move(event));
}

void CSiteFeedPort::LowerDecodePriority()
{
    if (IVideoPane* pPane = m_display.Pane())
        pPane->SetDecodePriority(THREAD_PRIORITY_NORMAL);
}

BOOL CSiteFeedPort::PacesPlayback()
{
    // A seek suspends pacing even while the pump mode is still PUMP_PLAY.
    return !m_flags.bSeeking && m_commands.GetPumpMode() == PUMP_PLAY;
}
