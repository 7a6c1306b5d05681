/*
 * Holds the arithmetic and text rules of the printed page as plain functions that share no state;
 * the header's constants supply the canvas and picture sizes.
 */
#include "PrintLayout.h"

namespace PrintLayout {

CRect PictureRect(int nPictureWidth, int nAreaWidth)
{
    if (nPictureWidth <= 320 && nAreaWidth <= 320)
        return CRect(215, 270, 215 + 320, 270 + 240);
    return CRect(55, 150, 55 + kPrintWidth, 150 + kPrintHeight);
}

int HighQualityFactor(int nDpi)
{
    // Whole steps only: 1199 dpi gives 3 steps, so factor 2.
    const int nSteps = nDpi / 300;
    if (nSteps >= 4)
        return 4;
    if (nSteps >= 2)
        return 2;
    return 1;
}

int TitleLeft(int nAverageCharWidth, int nCharacters)
{
    return (kCanvasWidth - nAverageCharWidth * nCharacters) / 2;
}

std::string TwoDigitHourFormat(const std::string& format)
{
    std::string result;
    bool bQuoted = false;
    for (std::size_t i = 0; i < format.size(); ++i)
    {
        const char c = format[i];
        // A doubled quote flips twice and leaves the state as it was.
        if (c == '\'')
            bQuoted = !bQuoted;
        if (c == 'h' && !bQuoted)
        {
            // Takes the whole run at once, so "h:mm" gives "hh:mm" and "hhh" stays three.
            std::size_t run = 1;
            while (i + run < format.size() && format[i + run] == 'h')
                ++run;
            result.append(run == 1 ? 2 : run, 'h');
            i += run - 1;
            continue;
        }
        result += c;
    }
    return result;
}

} // namespace PrintLayout
