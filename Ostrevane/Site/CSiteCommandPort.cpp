/*
 * Forwards the requests of a site's commands to the display, sound, clock and intake, keeping no
 * state of its own beyond the references. The steps that address the pane directly do nothing
 * while the display has none, and the sound calls rely on CSiteAudio to ignore a missing player.
 */
#include "CSiteCommandPort.h"

#include "CSiteAudio.h"
#include "CSiteDisplay.h"
#include "CSitePlayClock.h"
#include "CStreamIntake.h"

// Only binds the references: CClientSite declares m_intake after its command port, so the intake
// is not yet constructed here and must not be called.
CSiteCommandPort::CSiteCommandPort(CSiteDisplay& display, CSiteAudio& audio, CSitePlayClock& clock,
                                   CStreamIntake& intake)
    : m_display(display)
    , m_audio(audio)
    , m_clock(clock)
    , m_intake(intake)
{}

void CSiteCommandPort::ShowStatus(LPCTSTR pszText, FanOut fanOut)
{
    m_display.SetStatus(pszText, fanOut, FALSE);
}

void CSiteCommandPort::ShowNotice(LPCTSTR pszText, FanOut fanOut)
{
    m_display.SetNotice(pszText, fanOut, TRUE);
}

void CSiteCommandPort::PausePane(BOOL bPause)
{
    m_display.PausePane(bPause);
}

void CSiteCommandPort::StepPane()
{
    if (IVideoPane* pPane = m_display.Pane())
        pPane->StepFrame();
}

void CSiteCommandPort::ClearDecoderBuffer()
{
    if (IVideoPane* pPane = m_display.Pane())
        pPane->ClearDecoderBuffer();
}

void CSiteCommandPort::RaiseDecodePriority()
{
    if (IVideoPane* pPane = m_display.Pane())
        pPane->SetDecodePriority(THREAD_PRIORITY_HIGHEST);
}

void CSiteCommandPort::HoldAudio()
{
    // Takes effect only with a decoder present, whereas FlushAudio needs just the player.
    m_audio.Hold();
}

void CSiteCommandPort::FlushAudio()
{
    m_audio.Flush();
}

void CSiteCommandPort::ResetPacing()
{
    m_clock.ResetLatestTimes();
}

DWORD CSiteCommandPort::ChannelRestriction(BYTE byChannel)
{
    return m_intake.ChannelRestriction(byChannel);
}

BOOL CSiteCommandPort::IsChannelUsable(BYTE byChannel)
{
    return m_intake.IsChannelUsable(byChannel);
}
