/*
 * Draws into an off-screen 32-bit bitmap and saves its pixels as a PNG. SaveScreenshot turns a
 * window or the whole screen into a rectangle in screen coordinates, SaveScreenArea copies that
 * rectangle from the screen, and SaveDrawing supplies the canvas, calls back to have it painted
 * and converts the result.
 */
#include "Screenshot.h"

#include <cstdlib>
#include <vector>

#include "PngWriter.h"

namespace TestSupport {

bool SaveDrawing(const std::string& path, int width, int height, COLORREF background,
                 const std::function<void(HDC)>& paint)
{
    if (width <= 0 || height <= 0)
        return false;

    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height; // top row first
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;

    HDC screen = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(screen);
    void* bits = nullptr;
    HBITMAP dib = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    std::vector<std::uint8_t> rgb;
    if (dib && bits) {
        HGDIOBJ old = SelectObject(memory, dib);
        HBRUSH brush = CreateSolidBrush(background);
        RECT all{0, 0, width, height};
        FillRect(memory, &all, brush);
        DeleteObject(brush);
        paint(memory);
        // GDI may batch its calls; the flush makes the drawing complete before bits is read
        // directly.
        GdiFlush();
        // The bitmap must be out of the DC before DeleteObject can free it.
        SelectObject(memory, old);
        rgb.resize(static_cast<std::size_t>(width) * height * 3);
        const auto* bgra = static_cast<const std::uint8_t*>(bits);
        // The canvas stores blue, green, red and an unused byte per pixel, while the PNG rows want
        // red, green, blue. Four-byte pixels leave no padding between rows, so one index runs over
        // the whole picture.
        for (std::size_t i = 0, n = static_cast<std::size_t>(width) * height; i < n; ++i) {
            rgb[i * 3 + 0] = bgra[i * 4 + 2];
            rgb[i * 3 + 1] = bgra[i * 4 + 1];
            rgb[i * 3 + 2] = bgra[i * 4 + 0];
        }
    }
    if (dib)
        DeleteObject(dib);
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
    return !rgb.empty() && WritePng(path, width, height, rgb);
}

bool SaveScreenArea(const RECT& area, const std::string& path)
{
    // SaveDrawing cannot see a failed BitBlt and would save the black background as a success, so
    // the copy's result is kept apart.
    bool copied = false;
    const bool saved = SaveDrawing(path, area.right - area.left, area.bottom - area.top, RGB(0, 0, 0), [&](HDC hDC) {
        HDC screen = GetDC(nullptr);
        copied = BitBlt(hDC, 0, 0, area.right - area.left, area.bottom - area.top, screen, area.left, area.top,
                        SRCCOPY) != 0;
        ReleaseDC(nullptr, screen);
    });
    return saved && copied;
}

std::string SaveScreenshot(HWND hwnd, const std::string& name)
{
    RECT area{};
    if (hwnd) {
        if (!GetClientRect(hwnd, &area))
            return {};
        MapWindowPoints(hwnd, nullptr, reinterpret_cast<POINT*>(&area), 2);
    } else {
        area = {0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    }
    const std::string path = ScreenshotPath(name);
    return SaveScreenArea(area, path) ? path : std::string();
}

std::string ScreenshotPath(const std::string& name)
{
    const char* dir = std::getenv("OSTR_SCREENSHOT_DIR");
    return std::string(dir && *dir ? dir : OSTR_SCREENSHOT_DIR_DEFAULT) + "/" + name + ".png";
}

} // namespace TestSupport
