#pragma once
// g_VideoPaneLock: the one lock of all video panes: decoder creation and initialisation,
// picture state, presenter switches, the shared zoom planes and scaler buffers, drawing and
// the hand-over of pictures between panes. Taken before a pane's own caption lock.

#include "CCriticalSection.h"

extern CCriticalSection g_VideoPaneLock;
