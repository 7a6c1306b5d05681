#pragma once
// CPanePrinting: a video pane's IPanePrinting and its ISnapshotSource. Saving and printing go
// through CPaneSnapshot over a copy of the pane's converted picture, taken once per call
// (CopyConvertedPicture, which the pane implements under its picture lock: a hand-over may
// convert into the pane's buffer meanwhile); the print art comes from the application's image
// set and high-quality printing uses the panes' shared work buffers. Main thread only. The
// pane derives from it.

#include "CRect.h"
#include "CString.h"
#include "IPaneDecodeControl.h"
#include "IPanePrinting.h"
#include "ISnapshotSource.h"

#include <vector>

class CDC;
class CWnd;
class IPrintPageTarget;
struct PrintWorkBuffers;
struct SnapshotPrintArt;

// A copy of a pane's converted picture with what describes it.
struct PanePictureCopy
{
    std::vector<BYTE> bytes; // empty: no picture
    BOOL bYuy2 = FALSE;
    int nWidth = 0; // the stream's picture size
    int nHeight = 0;
    CRect zoom;
    int nAreaWidth = 0;
};

class CPanePrinting : public virtual IPanePrinting, public ISnapshotSource
{
public:
    // pOwner: the print dialog's parent (the pane's window); decoding: whether the pane is
    // paused.
    CPanePrinting(CWnd* pOwner, IPaneDecodeControl& decoding);

    BOOL SaveSnapshot(LPCTSTR lpszPath) override;
    void PrintFrame(const SYSTEMTIME* pTime, BYTE nChannel, CString strSiteName) override;
    void PrintFrameHQ(const SYSTEMTIME* pTime, BYTE nChannel, CString strSiteName) override;
    // Everything on the page but the picture, on a page of nWidth x nHeight device pixels.
    void PrintDecorations(CDC* pDC, int nWidth, int nHeight, const SYSTEMTIME* pTime, BYTE nChannel,
                          CString strSiteName);
    // The render step of PrintFrame (bHighQuality: of PrintFrameHQ) on any page, without
    // the dialog. FALSE when nothing was printed.
    BOOL PrintFrameOn(IPrintPageTarget& target, const SYSTEMTIME* pTime, BYTE nChannel, CString strSiteName,
                      BOOL bHighQuality);

    // ISnapshotSource. GetConvertedPicture copies the pane's
    // picture; the size, zoom rectangle and area width that follow are those of that copy,
    // which lives until the saving or printing call ends.
    BOOL IsPaused() override;
    const BYTE* GetConvertedPicture(BOOL* pbYuy2) override;
    int GetPictureWidth() override;
    int GetPictureHeight() override;
    CRect GetZoomRect() override;
    int GetPictureAreaWidth() override;

protected:
    // Fills copy with the pane's converted picture and its description, under the pane's
    // picture lock.
    virtual void CopyConvertedPicture(PanePictureCopy& copy) = 0;

private:
    void PrintWithDialog(const SYSTEMTIME* pTime, BYTE nChannel, const CString& strSiteName, BOOL bHighQuality);
    void ReleaseCopy();

    CWnd* m_pOwner;
    IPaneDecodeControl& m_decoding;
    PanePictureCopy m_copy;
};
