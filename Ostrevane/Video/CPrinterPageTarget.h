#pragma once
// CPrinterPageTarget: a printer device context as a snapshot's page; the document and page
// calls go to the spooler. The DC stays the caller's.

#include "IPrintPageTarget.h"

class CPrinterPageTarget final : public IPrintPageTarget
{
public:
    explicit CPrinterPageTarget(HDC hPrinterDC);

    HDC GetPageDC() override { return m_hDC; }
    CSize GetPrintableSize() override;
    int GetDpiX() override;
    BOOL StartDocument(LPCTSTR lpszName) override;
    BOOL StartPage() override;
    BOOL EndPage() override;
    BOOL EndDocument() override;
    void AbortDocument() override;
    BOOL StretchPicture(const BITMAPINFOHEADER& header, const BYTE* pBits, const RECT& destination,
                        const RECT& source) override;

    // The same drawing on any DC (a memory page does it too).
    static BOOL StretchOnto(HDC hDC, const BITMAPINFOHEADER& header, const BYTE* pBits, const RECT& destination,
                            const RECT& source);

private:
    HDC m_hDC;
};
