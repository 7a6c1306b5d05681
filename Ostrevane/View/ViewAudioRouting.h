#pragma once
// ViewAudioRouting: which panes may be heard after the options load. The selected pane gets
// its audio route unless "DisableAudio" is set; every other pane gets its route only with
// "AllAudio" on and "DisableAudio" off; all the others are muted.

struct OptionSettings;
class IViewSites;

namespace ViewAudioRouting
{
void RouteAllPanes(const OptionSettings& options, int nSelectedPane, IViewSites& sites);
}
