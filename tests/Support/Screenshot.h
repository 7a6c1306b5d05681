#pragma once
#include <functional>
#include <string>

#include <windows.h>

namespace TestSupport {

// Saves what the screen shows of a window's client area (the whole screen when hwnd is
// null) as OSTR_SCREENSHOT_DIR\<name>.png for people to review. Returns the path written,
// or an empty string when nothing could be saved.
std::string SaveScreenshot(HWND hwnd, const std::string& name);

// Where a picture named name goes: OSTR_SCREENSHOT_DIR\<name>.png.
std::string ScreenshotPath(const std::string& name);

// Saves what the screen shows inside area (screen coordinates) as a PNG file at path;
// false when nothing could be captured or written.
bool SaveScreenArea(const RECT& area, const std::string& path);

// Fills a 32-bit canvas of width x height with background, lets paint draw on it and saves
// the result as a PNG file at path; false when the canvas or the file cannot be made.
bool SaveDrawing(const std::string& path, int width, int height, COLORREF background,
                 const std::function<void(HDC)>& paint);

} // namespace TestSupport
