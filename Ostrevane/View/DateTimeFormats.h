#pragma once
// DateTimeFormats: the picture strings of the view's date and time display, made from the
// user locale's long-date and time formats.
//
// Date: the long-date format with " ddd" appended and a two-digit year ("yy") widened to
// four digits. Time: every single "h" (hour without leading zero) widened to "hh". Runs
// that are already wide ("yyyy", "hh") stay as they are, and text in single quotes (the
// literal parts of a picture, as in "HH' h 'mm") is never touched.

#include "CString.h"

namespace DateTimeFormats
{
CString DateFormat(const CString& strLongDate);
CString TimeFormat(const CString& strTime);
}
