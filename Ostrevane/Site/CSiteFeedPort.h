#pragma once
// CSiteFeedPort: what the pane's feed (CSiteFeed) reaches of the rest of the site on the decode
// thread (ISiteFeedHost): the time caption made from each unit's time, the decode thread's
// priority while a playback is paused, and whether a playback is paced. The other panes are
// the main thread's: their time captions go to the site's window as a site event.

#include "CSiteFeed.h"

class CSiteCommands;
class CSiteDisplay;
class CStreamIntake;
class IStreamIntakeHost;

class CSiteFeedPort : public ISiteFeedHost
{
public:
    // events: where site events are queued for the site's window (the intake's host).
    CSiteFeedPort(const SiteFlags& flags, CSiteDisplay& display, CStreamIntake& intake, const CSiteCommands& commands,
                  IStreamIntakeHost& events);

    CSiteFeedPort(const CSiteFeedPort&) = delete;
    CSiteFeedPort& operator=(const CSiteFeedPort&) = delete;

    // The time caption: the stream header the intake keeps plus the unit's seconds, with the
    // date and the header's second text outside live; the time it shows goes back to the
    // intake (printing uses it).
    void OnUnitTaken(DWORD dwTag) override;
    void LowerDecodePriority() override;
    BOOL PacesPlayback() override;

private:
    const SiteFlags& m_flags;
    CSiteDisplay& m_display;
    CStreamIntake& m_intake;
    IStreamIntakeHost& m_events;
    const CSiteCommands& m_commands;
};
