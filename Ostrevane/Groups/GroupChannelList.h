#pragma once
// ParseGroupChannels: the channel numbers of a channel-list text, as the group page fills
// consecutive slots with them.
//
// The text is split at "," into at most 1000 items. An item is one number, or two numbers
// joined by "-": "a-b" gives a, then a+1 .. b when b > a, or a-1 down to b when b < a
// (anything after a second "-" is ignored). Every number must lie in 1..16: a number
// outside, text that does not read as a number and an empty side of "-" end the parse, and
// what came before stays. Duplicates stay.
//
//     "3,9-7,17,2"  ->  3, 9, 8, 7      "16-14"  ->  16, 15, 14      "5-"  ->  5

#include "CNamedArrays.h"
#include "CString.h"

// Appends the numbers to rChannels (which is emptied first); returns their count.
int ParseGroupChannels(CByteArray& rChannels, LPCTSTR pszText);
