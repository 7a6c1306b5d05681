#pragma once
// What the OLE data transfer classes (COleDataObject, COleDataSource, COleDropSource,
// COleDropTarget) share. OLE must be initialized on the thread (AfxOleInit, or
// OleInitialize) before any of them is used.

#include "FrameworkBase.h"

#include <ole2.h>

// A combination of DROPEFFECT_ flags: what a drag would do (copy, move, link) or may do.
typedef DWORD DROPEFFECT;
