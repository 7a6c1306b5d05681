/*
 * Derives the menus' shades from given colours by integer arithmetic on red, green and blue. Most
 * functions pass a small rule to PerChannel, which applies it to each channel and packs the
 * results again. MulDiv rounds to the nearest integer, while the plain division in GrayColor drops
 * the remainder.
 */
#include "MenuColors.h"

namespace {

BYTE Channel(int value)
{
    return static_cast<BYTE>(value & 0xFF);
}

template<class Rule> COLORREF PerChannel(COLORREF cr, Rule rule)
{
    return RGB(Channel(rule(GetRValue(cr))), Channel(rule(GetGValue(cr))), Channel(rule(GetBValue(cr))));
}

template<class Rule> COLORREF PerChannel(COLORREF c1, COLORREF c2, Rule rule)
{
    return RGB(Channel(rule(GetRValue(c1), GetRValue(c2))), Channel(rule(GetGValue(c1), GetGValue(c2))),
               Channel(rule(GetBValue(c1), GetBValue(c2))));
}

} // namespace

COLORREF DarkenColor(COLORREF cr)
{
    // The added 55 tints the result blue: black becomes (0, 0, 39), and white becomes (179, 179,
    // 217).
    return RGB(Channel(::MulDiv(GetRValue(cr), 7, 10)), Channel(::MulDiv(GetGValue(cr), 7, 10)),
               Channel(::MulDiv(GetBValue(cr) + 55, 7, 10)));
}

COLORREF ScaleColor(int a, COLORREF cr)
{
    // An a of 0 keeps the colour and 255 gives black; with a = 128 a channel of 255 becomes 127.
    return PerChannel(cr, [a](int v) { return ::MulDiv(v, 255 - a, 255); });
}

COLORREF MixColor86(COLORREF c1, COLORREF c2)
{
    return PerChannel(c1, c2, [](int a, int b) { return ::MulDiv(86, a, 100) + ::MulDiv(14, b, 100); });
}

COLORREF MixColor70(COLORREF c1, COLORREF c2)
{
    return PerChannel(c1, c2, [](int a, int b) { return ::MulDiv(7, a, 10) + ::MulDiv(3, b, 10); });
}

COLORREF GrayColor(COLORREF cr)
{
    const int gray = (GetRValue(cr) + GetGValue(cr) + GetBValue(cr)) / 3;
    return RGB(gray, gray, gray);
}

COLORREF LightenColor(int a, COLORREF cr)
{
    // An a of 0 keeps the colour and 255 gives white.
    return PerChannel(cr, [a](int v) { return v + ::MulDiv(255 - v, a, 255); });
}
