#pragma once
// The colour arithmetic of the owner-drawn menus. Each channel of a COLORREF is computed on
// its own with MulDiv and kept to 8 bits.

#include <windows.h>

// Red and green x 7/10, (blue + 55) x 7/10.
COLORREF DarkenColor(COLORREF cr);
// Each channel x (255 - a) / 255.
COLORREF ScaleColor(int a, COLORREF cr);
// 86/100 of c1 and 14/100 of c2.
COLORREF MixColor86(COLORREF c1, COLORREF c2);
// 7/10 of c1 and 3/10 of c2.
COLORREF MixColor70(COLORREF c1, COLORREF c2);
// (r + g + b) / 3 in all three channels.
COLORREF GrayColor(COLORREF cr);
// Each channel + (255 - channel) x a / 255.
COLORREF LightenColor(int a, COLORREF cr);
