/*
 * Decides where a dragged window may go and converts between slider positions and volume words,
 * without touching a window or device.
 */
#include "TwoWayWindowRules.h"

bool DragMoveAllowed(const TwoWayRect& rcWindow, long dx, long dy, const TwoWayRect& rcWorkArea, long* pLeft,
                     long* pTop)
{
    const long nLeft = rcWindow.left + dx;
    const long nTop = rcWindow.top + dy;
    const long nRight = rcWindow.right + dx;
    const long nBottom = rcWindow.bottom + dy;
    if (nLeft <= 0 || nTop <= 0 || nRight >= rcWorkArea.right || nBottom >= rcWorkArea.bottom)
        return false;
    *pLeft = nLeft;
    *pTop = nTop;
    return true;
}

std::uint32_t VolumeFromSliderPos(int nPos)
{
    // Position 16 gives 0xFFF0FFF0: 16 x 4095 = 65520 still fits 16 bits, so the lower channel
    // never carries into the upper.
    return static_cast<std::uint32_t>(nPos) * 0x0FFF0FFFu;
}

int SliderPosFromVolume(std::uint32_t dwVolume, bool bHasVolumeControl)
{
    if (!bHasVolumeControl)
        return -1;
    return static_cast<int>((dwVolume & 0xFFFFu) / VOLUME_STEP);
}
