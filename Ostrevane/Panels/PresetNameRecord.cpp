/*
 * Builds the fixed-size argument of command 33, cutting an overlong name so that its terminating
 * zero still fits.
 */
#include "PresetNameRecord.h"

#include <cstring>

void PresetNameRecord::Fill(int nChannelIndex, int nPresetIndex, const char* pszText)
{
    byChannel = static_cast<std::uint8_t>(nChannelIndex);
    byPreset = static_cast<std::uint8_t>(nPresetIndex);
    std::memset(szText, 0, sizeof szText);
    std::size_t nChars = 0;
    if (pszText != nullptr)
        while (nChars < kMaxChars && pszText[nChars] != '\0')
            ++nChars;
    if (nChars > 0)
        std::memcpy(szText, pszText, nChars);
    // Counts the zero too: "ABC" gives 4, a null or empty name 1.
    wLength = static_cast<std::uint16_t>(nChars + 1);
}
