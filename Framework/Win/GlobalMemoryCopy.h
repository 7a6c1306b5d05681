#pragma once
// CopyGlobalMemory: a movable copy of a global memory block (what the OLE data classes hand
// out when the block stays its owner's), or NULL when the block cannot be locked or copied.

#include <windows.h>

HGLOBAL CopyGlobalMemory(HGLOBAL hSource);
