#pragma once
#include <string>

#include <windows.h>

namespace TestSupport {

// Saves what the screen shows of a window's client area (the whole screen when hwnd is
// null) as OSTR_SCREENSHOT_DIR\<name>.png for people to review. Returns the path written,
// or an empty string when nothing could be saved.
std::string SaveScreenshot(HWND hwnd, const std::string& name);

} // namespace TestSupport
