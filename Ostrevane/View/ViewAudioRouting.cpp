/*
 * Gives each of the sixteen panes exactly one call, route or mute, so a pane heard under earlier
 * options is muted when the new ones exclude it.
 */
#include "ViewAudioRouting.h"

#include "IViewSites.h"
#include "OptionSettings.h"

namespace ViewAudioRouting
{
void RouteAllPanes(const OptionSettings& options, int nSelectedPane, IViewSites& sites)
{
    for (int nPane = 0; nPane < IViewSites::kPaneCount; ++nPane)
    {
        const BOOL bHeard = !options.bDisableAudio && (nPane == nSelectedPane || options.bAllAudio);
        if (bHeard)
            sites.RouteAudio(nPane);
        else
            sites.MuteAudio(nPane);
    }
}
}
