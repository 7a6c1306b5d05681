/*
 * Switches the handed-picture state on with its number, and off again.
 */
#include "CPaneHandOver.h"

void CPaneHandOver::ShowHanded(int nFrameNumber)
{
    m_bShowsHanded = TRUE;
    m_nFrameNumber = nFrameNumber;
}

BOOL CPaneHandOver::EndShowingHanded()
{
    const BOOL bShown = m_bShowsHanded;
    m_bShowsHanded = FALSE;
    return bShown;
}
