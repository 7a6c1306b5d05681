#pragma once
// A 32-bit DIB section whose first row is the top row, with its bits: what the caption
// patches and the pane's off-screen picture are drawn in, and what tests read back.

#include <windows.h>

// NULL (and *ppBits null) when the section cannot be made.
HBITMAP CreateTopDownBitmap(int nWidth, int nHeight, BYTE** ppBits);
