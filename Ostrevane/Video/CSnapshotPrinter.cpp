/*
 * Puts one picture, its art and its captions on a single page. ChoosePrinter gives the caller a
 * device context; PrintPage starts the document, has the bitmap prepared, starts the page,
 * stretches the picture into place and lets PrintDecorations add the rest. Both drawing steps go
 * through SetPageMapping, so their coordinates are units of one fixed canvas, whatever the paper
 * or resolution.
 */
#include "CSnapshotPrinter.h"

#include "AfxGlobals.h"
#include "CDC.h"
#include "CDib.h"
#include "CPrintDialog.h"
#include "CWaitCursor.h"
#include "IPrintPageTarget.h"
#include "PrintLayout.h"

#include <string>
#include <vector>

namespace {

const int kFormatChars = 80;

CString LocaleText(LCTYPE type)
{
    char buffer[kFormatChars] = {};
    // A result of 0 also covers a value that does not fit the buffer with its closing zero.
    if (::GetLocaleInfoA(LOCALE_SYSTEM_DEFAULT, type, buffer, kFormatChars) == 0)
        return CString();
    return CString(buffer);
}

} // namespace

CSnapshotPrinter::CSnapshotPrinter(const SnapshotPrintArt& art)
    : m_art(art)
{
}

HDC CSnapshotPrinter::ChoosePrinter(CWnd* pParentWnd)
{
    // Asked first, so that the system's own "no printer" box never shows.
    {
        CPrintDialog probe(FALSE);
        if (!probe.GetDefaults())
        {
            AfxMessageBox("No printer is installed.", MB_ICONHAND);
            return NULL;
        }
        // The probe only answers whether a default printer exists; its DC is deleted because the
        // dialog below supplies the one that is returned.
        if (probe.GetPrinterDC() != NULL)
            ::DeleteDC(probe.GetPrinterDC());
    }
    CPrintDialog dialog(FALSE, PD_NOSELECTION | PD_NOPAGENUMS | PD_USEDEVMODECOPIESANDCOLLATE | PD_HIDEPRINTTOFILE,
                        pParentWnd);
    if (dialog.DoModal() != IDOK)
        return NULL;
    return dialog.GetPrinterDC();
}

// Isotropic mapping uses the smaller of the two scales for both axes, and needs the window extent
// set before the viewport extent. A printable area of 1500 x 3000 allows 2 across and 3 down, so 2
// is used: the canvas covers 1500 x 2000 pixels and, centred, leaves 500 free above and below.
void CSnapshotPrinter::SetPageMapping(HDC hDC, int nWidth, int nHeight)
{
    ::SetMapMode(hDC, MM_ISOTROPIC);
    ::SetWindowExtEx(hDC, PrintLayout::kCanvasWidth, PrintLayout::kCanvasHeight, NULL);
    ::SetWindowOrgEx(hDC, PrintLayout::kCanvasWidth / 2, PrintLayout::kCanvasHeight / 2, NULL);
    ::SetViewportExtEx(hDC, nWidth, nHeight, NULL);
    ::SetViewportOrgEx(hDC, nWidth / 2, nHeight / 2, NULL);
}

BOOL CSnapshotPrinter::PrintPage(IPrintPageTarget& target, LPCTSTR lpszDocumentName, const SnapshotPicture& picture,
                                 const SYSTEMTIME* pTime, BYTE nChannel, const CString& strSiteName,
                                 const PrintWorkBuffers* pHighQuality)
{
    if (picture.pRgb == nullptr || picture.width <= 0 || picture.height <= 0)
        return FALSE; // a pane without a picture prints nothing
    CWaitCursor wait;
    const HDC hDC = target.GetPageDC();
    if (!target.StartDocument(lpszDocumentName))
    {
        AfxMessageBox("Could not start document (printing)", MB_ICONHAND);
        return FALSE;
    }
    const CSize printable = target.GetPrintableSize();

    // Factor 1 with empty buffers means the normal print; both change together, only when the
    // caller brings an output buffer.
    int nFactor = 1;
    PrintWorkBuffers highQuality = {NULL, NULL, 0};
    if (pHighQuality != nullptr && pHighQuality->pOutput != NULL)
    {
        nFactor = PrintLayout::HighQualityFactor(target.GetDpiX());
        highQuality = *pHighQuality;
    }
    // These vectors, like repacked, last until the function returns, so anything the preparation
    // leaves in them is still there when StretchPicture reads the bits.
    std::vector<BYTE> output(kPrintWorkBytes);
    std::vector<BYTE> scratch(kPrintWorkBytes);
    const PrintWorkBuffers normal = {output.data(), scratch.data(), kPrintWorkBytes};
    std::vector<BYTE> repacked;
    const PrintBitmap bitmap =
        PreparePrintBitmap(picture.pRgb, picture.width, picture.height, picture.zoom, nFactor, normal, highQuality, repacked);

    // The document is already open here, so a page that fails to start has to abort it.
    if (!target.StartPage())
    {
        AfxMessageBox("Could not start page (printing)", MB_ICONHAND);
        target.AbortDocument();
        return FALSE;
    }
    SetPageMapping(hDC, printable.cx, printable.cy);
    BITMAPINFOHEADER header = {};
    header.biSize = sizeof header;
    header.biWidth = bitmap.width;
    header.biHeight = bitmap.height;
    header.biPlanes = 1;
    header.biBitCount = 24;
    header.biCompression = BI_RGB;
    // The rectangle follows from the pane's picture, not from the prepared bitmap, so a higher
    // factor adds pixels without changing the size on paper.
    const CRect destination = PrintLayout::PictureRect(picture.width, picture.areaWidth);
    const RECT source = {bitmap.source.left, bitmap.source.top, bitmap.source.right, bitmap.source.bottom};
    target.StretchPicture(header, bitmap.pBits, destination, source);

    PrintDecorations(CDC::FromHandle(hDC), printable.cx, printable.cy, pTime, nChannel, strSiteName);
    target.EndPage();
    target.EndDocument();
    return TRUE;
}

CString CSnapshotPrinter::FormatPrintTime(const SYSTEMTIME& time, const CString& strSystemFormat)
{
    const std::string format = PrintLayout::TwoDigitHourFormat(std::string(static_cast<LPCTSTR>(strSystemFormat)));
    char buffer[kFormatChars] = {};
    // On failure the empty string leaves the time caption with its label alone.
    if (::GetTimeFormatA(LOCALE_SYSTEM_DEFAULT, 0, &time, format.c_str(), buffer, kFormatChars) == 0)
        return CString();
    return CString(buffer);
}

void CSnapshotPrinter::BuildCaptionLines(const SnapshotPrintArt& art, const CString& strDate, const CString& strTime,
                                         BYTE nChannel, const CString& strSiteName, CString (&lines)[4])
{
    CString strChannel;
    strChannel.Format("%d", static_cast<int>(nChannel));
    // Labels, lines and kCaptionTops share one index order: date, time, channel, site.
    lines[0] = art.strLabels[0] + strDate;
    lines[1] = art.strLabels[1] + strTime;
    lines[2] = art.strLabels[2] + strChannel;
    lines[3] = art.strLabels[3] + strSiteName;
}

void CSnapshotPrinter::PrintDecorations(CDC* pDC, int nWidth, int nHeight, const SYSTEMTIME* pTime, BYTE nChannel,
                                        CString strSiteName)
{
    const HDC hDC = pDC->GetSafeHdc();
    // Set here as well, so that this method does not depend on PrintPage having mapped the DC.
    SetPageMapping(hDC, nWidth, nHeight);
    if (m_art.pHeader != nullptr)
        m_art.pHeader->Draw(PrintLayout::kArtLeft, PrintLayout::kHeaderTop, 0, 0, pDC);
    if (m_art.pFooter != nullptr)
        m_art.pFooter->Draw(PrintLayout::kArtLeft, PrintLayout::kFooterTop, 0, 0, pDC);

    SYSTEMTIME time = {};
    if (pTime != nullptr)
        time = *pTime;
    else
        ::GetLocalTime(&time);
    char date[kFormatChars] = {};
    const CString strDateFormat = LocaleText(LOCALE_SLONGDATE);
    ::GetDateFormatA(LOCALE_SYSTEM_DEFAULT, 0, &time, strDateFormat, date, kFormatChars);
    const CString strTime = FormatPrintTime(time, LocaleText(LOCALE_STIMEFORMAT));

    // Selected before the metrics are read, so that they describe this font; the old one is kept
    // to be put back at the end.
    const HGDIOBJ hPreviousFont = m_art.hFont != NULL ? ::SelectObject(hDC, m_art.hFont) : NULL;
    ::SetTextColor(hDC, RGB(0, 0, 0));
    ::SetBkColor(hDC, RGB(0xFF, 0xFF, 0xFF));

    CString lines[4];
    BuildCaptionLines(m_art, CString(date), strTime, nChannel, strSiteName, lines);

    if (m_art.pStamp != nullptr)
        m_art.pStamp->Draw(PrintLayout::kArtLeft, PrintLayout::kStampTop, 0, 0, pDC);
    TEXTMETRICA metrics = {};
    ::GetTextMetricsA(hDC, &metrics);
    // The metrics are in canvas units because the mapping is set. The title is placed from average
    // character width and length, not from a measured extent.
    const int nTitleLeft = PrintLayout::TitleLeft(metrics.tmAveCharWidth, m_art.strTitle.GetLength());
    pDC->TextOut(nTitleLeft, PrintLayout::kTitleTop, m_art.strTitle);
    for (int i = 0; i < 4; ++i)
        pDC->TextOut(PrintLayout::kCaptionLeft, PrintLayout::kCaptionTops[i], lines[i]);
    if (m_art.pStamp != nullptr)
        m_art.pStamp->Draw(PrintLayout::kArtLeft, PrintLayout::kSecondStampTop, 0, 0, pDC);

    if (hPreviousFont != NULL)
        ::SelectObject(hDC, hPreviousFont);
}
