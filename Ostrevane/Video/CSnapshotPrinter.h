#pragma once
// CSnapshotPrinter: prints a paused pane's picture on one page: the dialog step (the
// default printer must exist, then the standard Print dialog) and the render step onto a
// page target (picture, header, footer, title and the date, time, channel and site lines).
//
// The page is a logical canvas of 750 x 1000 units (PrintLayout.h) mapped isotropically on
// the printable area. The picture goes over as a 24-bit bitmap (PrintBitmap.h): 640 x 480
// normally, 640k x 480k in high quality (k from the printer's resolution), or a picture of
// 480 lines or more at its own size, stretched into the layout's rectangle.
//
// Everything runs on the main thread; failures are told through the message-box sink.

#include "CString.h"
#include "PrintBitmap.h"
#include "SnapshotPrintArt.h"

#include <windows.h>

class CDC;
class CWnd;
class IPrintPageTarget;

// The picture to print: the pane's last 24-bit picture (bottom-up rows of width x 3 bytes),
// its zoom rectangle and the width of the pane's picture area.
struct SnapshotPicture
{
    const BYTE* pRgb = nullptr;
    int width = 0;
    int height = 0;
    CRect zoom;
    int areaWidth = 0;
};

class CSnapshotPrinter
{
public:
    explicit CSnapshotPrinter(const SnapshotPrintArt& art);

    // The dialog step: without a default printer "No printer is installed." and NULL (the
    // system's dialog is not shown); NULL when cancelled; else the chosen printer's DC
    // (the caller's to delete).
    static HDC ChoosePrinter(CWnd* pParentWnd);

    // The render step on one page. pHighQuality: the panes' shared work buffers for a
    // high-quality print (NULL or empty: the normal print). FALSE when nothing was printed
    // (no picture, the document or the page could not be started).
    BOOL PrintPage(IPrintPageTarget& target, LPCTSTR lpszDocumentName, const SnapshotPicture& picture,
                   const SYSTEMTIME* pTime, BYTE nChannel, const CString& strSiteName,
                   const PrintWorkBuffers* pHighQuality);

    // Everything on the page but the picture, on a page of nWidth x nHeight device pixels.
    void PrintDecorations(CDC* pDC, int nWidth, int nHeight, const SYSTEMTIME* pTime, BYTE nChannel,
                          CString strSiteName);

    // The picture's time in the system's time format with two-digit hours.
    static CString FormatPrintTime(const SYSTEMTIME& time, const CString& strSystemFormat);
    // The four caption lines: each label followed directly by its text; the channel "%d".
    static void BuildCaptionLines(const SnapshotPrintArt& art, const CString& strDate, const CString& strTime,
                                  BYTE nChannel, const CString& strSiteName, CString (&lines)[4]);

private:
    // Window 750 x 1000 with origin at its centre, viewport the page with origin at its
    // centre.
    static void SetPageMapping(HDC hDC, int nWidth, int nHeight);

    SnapshotPrintArt m_art;
};
