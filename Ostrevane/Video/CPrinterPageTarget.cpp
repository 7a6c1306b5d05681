/*
 * Forwards the document, page and drawing steps to GDI on a borrowed device context and turns
 * GDI's results into BOOL.
 */
#include "CPrinterPageTarget.h"

CPrinterPageTarget::CPrinterPageTarget(HDC hPrinterDC)
    : m_hDC(hPrinterDC)
{
}

CSize CPrinterPageTarget::GetPrintableSize()
{
    // The printable area in device pixels, without the margins the printer cannot reach.
    return CSize(::GetDeviceCaps(m_hDC, HORZRES), ::GetDeviceCaps(m_hDC, VERTRES));
}

int CPrinterPageTarget::GetDpiX()
{
    return ::GetDeviceCaps(m_hDC, LOGPIXELSX);
}

BOOL CPrinterPageTarget::StartDocument(LPCTSTR lpszName)
{
    DOCINFOA info = {};
    // The fields left zero include lpszOutput, so the job goes to the DC's device and not to a
    // file.
    info.cbSize = sizeof info;
    info.lpszDocName = lpszName;
    return ::StartDocA(m_hDC, &info) > 0;
}

BOOL CPrinterPageTarget::StartPage()
{
    return ::StartPage(m_hDC) > 0;
}

BOOL CPrinterPageTarget::EndPage()
{
    return ::EndPage(m_hDC) > 0;
}

BOOL CPrinterPageTarget::EndDocument()
{
    return ::EndDoc(m_hDC) > 0;
}

void CPrinterPageTarget::AbortDocument()
{
    ::AbortDoc(m_hDC);
}

BOOL CPrinterPageTarget::StretchPicture(const BITMAPINFOHEADER& header, const BYTE* pBits, const RECT& destination,
                                        const RECT& source)
{
    return StretchOnto(m_hDC, header, pBits, destination, source);
}

BOOL CPrinterPageTarget::StretchOnto(HDC hDC, const BITMAPINFOHEADER& header, const BYTE* pBits, const RECT& destination,
                                     const RECT& source)
{
    BITMAPINFO info = {};
    // Only one colour entry follows the header, so the picture must be of a format without a
    // palette, such as 24-bit.
    info.bmiHeader = header;
    // COLORONCOLOR drops surplus rows and columns instead of combining them. The old mode is put
    // back because the DC is the caller's.
    const int nPrevious = ::SetStretchBltMode(hDC, COLORONCOLOR);
    const int nLines = ::StretchDIBits(hDC, destination.left, destination.top, destination.right - destination.left,
                                       destination.bottom - destination.top, source.left, source.top,
                                       source.right - source.left, source.bottom - source.top, pBits, &info,
                                       DIB_RGB_COLORS, SRCCOPY);
    ::SetStretchBltMode(hDC, nPrevious);
    // Zero lines copied counts as failure too.
    return nLines != static_cast<int>(GDI_ERROR) && nLines != 0;
}
