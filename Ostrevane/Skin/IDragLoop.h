#pragma once
// IDragLoop: runs the drag-and-drop loop a list control starts when rows are dragged from
// it. The program's lists use OLE's own loop (COleDataSource::DoDragDrop); a test hands the
// list a loop of its own that plays a scripted drop on a chosen target at once, inside the
// call, as OLE's loop would.

#include "OleDragDropTypes.h"

class COleDataSource;

class IDragLoop
{
public:
    virtual ~IDragLoop() = default;

    // Offers source's data to drop targets until the drag ends; returns the effect of the
    // drop (DROPEFFECT_NONE when refused or cancelled). dwEffects are the effects allowed.
    virtual DROPEFFECT RunDrag(COleDataSource& source, DWORD dwEffects) = 0;
};
