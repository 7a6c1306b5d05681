#pragma once
// IVideoPane: all a recorder session (its site) asks of its video pane, the composite of the
// parts its callers use: decode control, captions, layout and zoom, printing. A caller that
// needs one part takes that part alone. CVideoWnd is the real pane; tests put fakes in its
// place (of the whole, or of a part).
//
// The parts are virtual bases, so that a pane may take a part's implementation from a helper
// base class (CVideoWnd: CPaneCaptionControl, CPanePrinting).

#include "IPaneCaptionControl.h"
#include "IPaneDecodeControl.h"
#include "IPaneLayoutControl.h"
#include "IPanePrinting.h"

class IVideoPane : public virtual IPaneDecodeControl,
                   public virtual IPaneCaptionControl,
                   public virtual IPaneLayoutControl,
                   public virtual IPanePrinting
{};
