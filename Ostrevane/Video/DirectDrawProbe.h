#pragma once
// Whether DirectDraw suits a video pane: 1 (unsuitable) on Windows NT before version 5,
// without a DirectDraw object, IDirectDraw2 or its capabilities, or with less than 16 MB of
// free video memory; 0 otherwise. Every DirectDraw object it obtains is released again.

int ProbeDirectDraw();
