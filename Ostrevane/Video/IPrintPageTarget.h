#pragma once
// The page a snapshot is printed on: a device context with its printable size and
// resolution, the document and page calls, and the one call that hands the picture over.
// CPrinterPageTarget prints through the spooler; tests print onto a memory bitmap.

#include "CSize.h"
#include "FrameworkBase.h"

#include <windows.h>

class IPrintPageTarget
{
public:
    virtual ~IPrintPageTarget() = default;

    virtual HDC GetPageDC() = 0;
    // HORZRES x VERTRES.
    virtual CSize GetPrintableSize() = 0;
    // LOGPIXELSX.
    virtual int GetDpiX() = 0;

    virtual BOOL StartDocument(LPCTSTR lpszName) = 0;
    virtual BOOL StartPage() = 0;
    virtual BOOL EndPage() = 0;
    virtual BOOL EndDocument() = 0;
    virtual void AbortDocument() = 0;

    // Draws the bitmap's source rectangle (pixels from its lower-left corner, as
    // StretchDIBits counts) into the destination rectangle (logical units of the page DC),
    // COLORONCOLOR, SRCCOPY.
    virtual BOOL StretchPicture(const BITMAPINFOHEADER& header, const BYTE* pBits, const RECT& destination,
                                const RECT& source) = 0;
};
