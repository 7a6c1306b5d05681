#pragma once
// The page the printing tests print on, in place of a printer.

#include "CPrintDialog.h"
#include "CPrinterPageTarget.h"
#include "IPrintPageTarget.h"
#include "PngWriter.h"
#include "Screenshot.h"

#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace PrintTest {

// A page in memory: a top-down 32-bit DIB section behind a memory DC, white at the start.
// It records the document calls and the bitmap handed over; its page start can be refused.
class MemoryPageTarget final : public IPrintPageTarget
{
public:
    MemoryPageTarget(int nWidth, int nHeight, int nDpi)
        : m_nWidth(nWidth), m_nHeight(nHeight), m_nDpi(nDpi)
    {
        BITMAPINFO info = {};
        info.bmiHeader.biSize = sizeof info.bmiHeader;
        info.bmiHeader.biWidth = nWidth;
        info.bmiHeader.biHeight = -nHeight;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        info.bmiHeader.biCompression = BI_RGB;
        m_hDC = ::CreateCompatibleDC(NULL);
        m_hBitmap = ::CreateDIBSection(m_hDC, &info, DIB_RGB_COLORS, reinterpret_cast<void**>(&m_pBits), NULL, 0);
        m_hPrevious = ::SelectObject(m_hDC, m_hBitmap);
        std::fill(m_pBits, m_pBits + static_cast<std::size_t>(nWidth) * nHeight, 0x00FFFFFFu);
    }
    ~MemoryPageTarget() override
    {
        ::SelectObject(m_hDC, m_hPrevious);
        ::DeleteObject(m_hBitmap);
        ::DeleteDC(m_hDC);
    }

    HDC GetPageDC() override { return m_hDC; }
    CSize GetPrintableSize() override { return CSize(m_nWidth, m_nHeight); }
    int GetDpiX() override { return m_nDpi; }
    BOOL StartDocument(LPCTSTR lpszName) override
    {
        m_calls += "doc(" + std::string(lpszName) + ") ";
        return TRUE;
    }
    BOOL StartPage() override
    {
        m_calls += m_bRefusePage ? "page-refused " : "page ";
        return !m_bRefusePage;
    }
    BOOL EndPage() override
    {
        m_calls += "endpage ";
        return TRUE;
    }
    BOOL EndDocument() override
    {
        m_calls += "enddoc";
        return TRUE;
    }
    void AbortDocument() override { m_calls += "abort"; }
    BOOL StretchPicture(const BITMAPINFOHEADER& header, const BYTE* pBits, const RECT& destination,
                        const RECT& source) override
    {
        m_header = header;
        m_destination = destination;
        m_source = source;
        return CPrinterPageTarget::StretchOnto(m_hDC, header, pBits, destination, source);
    }

    // The colour at device pixel (x, y) as a COLORREF.
    COLORREF Pixel(int x, int y) const
    {
        const std::uint32_t v = m_pBits[static_cast<std::size_t>(y) * m_nWidth + x];
        return RGB((v >> 16) & 0xFF, (v >> 8) & 0xFF, v & 0xFF);
    }

    bool SavePng(const std::string& name) const
    {
        std::vector<std::uint8_t> rgb;
        rgb.reserve(static_cast<std::size_t>(m_nWidth) * m_nHeight * 3);
        for (int i = 0; i < m_nWidth * m_nHeight; ++i)
        {
            rgb.push_back(static_cast<std::uint8_t>(m_pBits[i] >> 16));
            rgb.push_back(static_cast<std::uint8_t>(m_pBits[i] >> 8));
            rgb.push_back(static_cast<std::uint8_t>(m_pBits[i]));
        }
        return TestSupport::WritePng(TestSupport::ScreenshotPath(name), m_nWidth, m_nHeight, rgb);
    }

    bool m_bRefusePage = false;
    std::string m_calls;
    BITMAPINFOHEADER m_header = {};
    RECT m_destination = {};
    RECT m_source = {};

private:
    int m_nWidth;
    int m_nHeight;
    int m_nDpi;
    HDC m_hDC;
    HBITMAP m_hBitmap;
    HGDIOBJ m_hPrevious;
    std::uint32_t* m_pBits = nullptr;
};

// A default printer is installed (then a print would show the system's dialog).
inline bool HasDefaultPrinter()
{
    CPrintDialog probe(FALSE);
    if (!probe.GetDefaults())
        return false;
    if (probe.GetPrinterDC() != NULL)
        ::DeleteDC(probe.GetPrinterDC());
    return true;
}

} // namespace PrintTest
