#pragma once
// Where things stand on a printed snapshot, and the small rules of its texts. The page is a
// logical canvas 750 units wide and 1000 high, mapped isotropically onto the printable area
// with its centre on the page's centre. Standard C++ and the portable core only.

#include "CRect.h"

#include <string>

namespace PrintLayout {

inline constexpr int kCanvasWidth = 750;
inline constexpr int kCanvasHeight = 1000;

// Images at their own size, left edge 55.
inline constexpr int kArtLeft = 55;
inline constexpr int kHeaderTop = 10;
inline constexpr int kStampTop = 650;       // the third image, above the title
inline constexpr int kSecondStampTop = 840; // and again under the captions
inline constexpr int kFooterTop = 910;

inline constexpr int kTitleTop = 685;
inline constexpr int kCaptionLeft = 200;
inline constexpr int kCaptionTops[4] = {720, 750, 780, 810};

// The picture's standard bitmap: 640 x 480.
inline constexpr int kPrintWidth = 640;
inline constexpr int kPrintHeight = 480;

// Where the picture goes: 320 x 240 at (215, 270) when both the picture and the pane's
// picture area are at most 320 wide, else 640 x 480 at (55, 150).
CRect PictureRect(int nPictureWidth, int nAreaWidth);

// The high-quality factor from the printer's dots per inch: 4 from 1200, 2 from 600, else 1.
int HighQualityFactor(int nDpi);

// Left of the title: (750 - average character width x characters) / 2, truncated.
int TitleLeft(int nAverageCharWidth, int nCharacters);

// A time format with its hours in two digits: an "h" standing alone becomes "hh"; "hh",
// "H" and quoted text stay as they are.
std::string TwoDigitHourFormat(const std::string& format);

} // namespace PrintLayout
