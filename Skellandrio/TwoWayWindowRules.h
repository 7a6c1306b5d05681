#pragma once
// The two-way audio window's arithmetic, apart from any window: where a drag may move the
// window, and how the volume slider's position maps to the wave-out volume. Standard C++
// only, so the rules build natively too.

#include <cstdint>

struct TwoWayRect
{
    long left;
    long top;
    long right;
    long bottom;
};

// The window at rcWindow (screen) dragged by (dx, dy): the new origin in *pLeft, *pTop and
// true when the window may go there: its new left and top both above 0 and its new right
// and bottom edges short of the work area's right and bottom edges. False: it stays.
bool DragMoveAllowed(const TwoWayRect& rcWindow, long dx, long dy, const TwoWayRect& rcWorkArea, long* pLeft,
                     long* pTop);

// The slider runs 0..16; each step is 4095 of the 16-bit volume, in both channels.
const int VOLUME_SLIDER_MAX = 16;
const std::uint32_t VOLUME_STEP = 4095;

// The wave-out volume word for slider position p: p x 0x0FFF0FFF (left and right alike).
std::uint32_t VolumeFromSliderPos(int nPos);
// The slider position for a device's volume word: the left channel / 4095, or -1 when the
// device has no volume control.
int SliderPosFromVolume(std::uint32_t dwVolume, bool bHasVolumeControl);
