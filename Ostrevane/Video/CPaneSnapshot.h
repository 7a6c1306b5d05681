#pragma once
// CPaneSnapshot: saves and prints a paused pane's picture (ISnapshotSource). Both refuse a
// pane that is not paused or has no picture.
//
// Saving goes through the outside image-save component (ImageSaveClass), created for each
// call: the picture as 24-bit bottom-up rows without padding, width x 3 x height bytes,
// quality 95. A zoomed pane saves and prints its zoomed area: a DirectDraw pane's YUY2
// picture shows it already; a DrawDib pane's zoom rectangle is scaled to the picture size.
// Failures are told through the message-box sink: "Image Save COM object creation failure !"
// or the component's own text.
//
// Main thread only.

#include "CString.h"
#include "PrintBitmap.h"
#include "SnapshotPrintArt.h"

#include <windows.h>

#include <vector>

class CDC;
class CWnd;
class IPrintPageTarget;
class ISnapshotSource;
struct SnapshotPicture;

class CPaneSnapshot
{
public:
    explicit CPaneSnapshot(ISnapshotSource& source);

    // TRUE when the file was written.
    BOOL SaveSnapshot(LPCTSTR lpszPath);

    // The print dialog (a default printer must exist), then the page on the chosen
    // printer. pHighQuality: the panes' shared work buffers for a high-quality print, or
    // NULL. Nothing happens unless the pane is paused and has a picture.
    void PrintFrame(CWnd* pParentWnd, const SnapshotPrintArt& art, LPCTSTR lpszDocumentName, const SYSTEMTIME* pTime,
                    BYTE nChannel, const CString& strSiteName, const PrintWorkBuffers* pHighQuality);
    // The render step alone, on any page. FALSE when nothing was printed.
    BOOL PrintOn(IPrintPageTarget& target, const SnapshotPrintArt& art, LPCTSTR lpszDocumentName,
                 const SYSTEMTIME* pTime, BYTE nChannel, const CString& strSiteName,
                 const PrintWorkBuffers* pHighQuality);

private:
    // The pane's picture as 24-bit rows (converted from YUY2 when needed) and the zoom
    // rectangle that applies to it. FALSE without a paused picture.
    BOOL TakeRgbPicture(SnapshotPicture& picture);

    ISnapshotSource& m_source;
    std::vector<BYTE> m_rgbCopy;    // a DirectDraw pane's picture, converted
    std::vector<BYTE> m_zoomedCopy; // a zoomed DrawDib picture, scaled to its size
};
