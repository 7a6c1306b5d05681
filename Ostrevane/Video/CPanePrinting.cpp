/*
 * Saves and prints a pane's converted picture from a private copy. Each job gives this object to a
 * CPaneSnapshot as its picture source. GetConvertedPicture fills m_copy and must come before the
 * size, zoom and area getters, which read only that copy. ReleaseCopy gives the bytes back once
 * the job is done.
 */
#include "CPanePrinting.h"

#include "AfxGlobals.h"
#include "CFont.h"
#include "CPaneSnapshot.h"
#include "CSnapshotPrinter.h"
#include "CVideoPaneShared.h"

namespace {

// The print art of the application's image set.
SnapshotPrintArt MakePrintArt()
{
    SnapshotPrintArt art;
    CVideoPaneShared* pShared = CVideoPaneShared::Get();
    const AppImageSet* pImages = pShared != nullptr ? pShared->m_pImages : nullptr;
    // Without the shared state or an image set the art stays as constructed, and the job goes on
    // with that.
    if (pImages == nullptr)
        return art;
    art.pHeader = pImages->pPrintHeader;
    art.pFooter = pImages->pPrintFooter;
    art.pStamp = pImages->pPrintStamp;
    // The font handle is borrowed from the image set, which must outlive the print job.
    art.hFont =
        pImages->pIndicatorFont != nullptr ? static_cast<HFONT>(pImages->pIndicatorFont->GetSafeHandle()) : NULL;
    art.strTitle = pImages->strTexts[0];
    // Text 0 is the title, so the labels are shifted by one: label 0 takes text 1 and label 3
    // takes text 4.
    for (int i = 0; i < 4; ++i)
        art.strLabels[i] = pImages->strTexts[i + 1];
    return art;
}

// The shared work buffers of high-quality printing; FALSE when there are none. Printing runs
// on the main thread alone, so they need no lock.
BOOL GetHighQualityBuffers(PrintWorkBuffers& buffers)
{
    CVideoPaneShared* pShared = CVideoPaneShared::Get();
    // Both buffers are needed; with either one missing the callers pass a null pointer instead, as
    // for normal quality.
    if (pShared == nullptr || pShared->m_pWorkBuffers[0] == nullptr || pShared->m_pWorkBuffers[1] == nullptr)
        return FALSE;
    buffers = PrintWorkBuffers{pShared->m_pWorkBuffers[0], pShared->m_pWorkBuffers[1], kWorkBufferBytes};
    return TRUE;
}

} // namespace

CPanePrinting::CPanePrinting(CWnd* pOwner, IPaneDecodeControl& decoding)
    : m_pOwner(pOwner),
      m_decoding(decoding)
{}

BOOL CPanePrinting::IsPaused()
{
    return m_decoding.IsPaused();
}

const BYTE* CPanePrinting::GetConvertedPicture(BOOL* pbYuy2)
{
    // Starting from an empty copy keeps an earlier picture from being taken for this one: if
    // nothing is copied, the result is null. The returned pointer is good until the next call or
    // ReleaseCopy.
    m_copy = PanePictureCopy();
    CopyConvertedPicture(m_copy);
    *pbYuy2 = m_copy.bYuy2;
    return m_copy.bytes.empty() ? nullptr : m_copy.bytes.data();
}

int CPanePrinting::GetPictureWidth()
{
    return m_copy.nWidth;
}

int CPanePrinting::GetPictureHeight()
{
    return m_copy.nHeight;
}

CRect CPanePrinting::GetZoomRect()
{
    return m_copy.zoom;
}

int CPanePrinting::GetPictureAreaWidth()
{
    return m_copy.nAreaWidth;
}

void CPanePrinting::ReleaseCopy()
{
    // Swapping with an empty vector frees the memory, which clear() would keep as capacity. The
    // sizes and zoom stay until the next GetConvertedPicture.
    std::vector<BYTE>().swap(m_copy.bytes);
}

BOOL CPanePrinting::SaveSnapshot(LPCTSTR lpszPath)
{
    CPaneSnapshot snapshot(*this);
    const BOOL bSaved = snapshot.SaveSnapshot(lpszPath);
    ReleaseCopy();
    return bSaved;
}

void CPanePrinting::PrintWithDialog(const SYSTEMTIME* pTime, BYTE nChannel, const CString& strSiteName,
                                    BOOL bHighQuality)
{
    PrintWorkBuffers buffers = {nullptr, nullptr, 0};
    const BOOL bBuffers = bHighQuality && GetHighQualityBuffers(buffers);
    CPaneSnapshot snapshot(*this);
    snapshot.PrintFrame(m_pOwner, MakePrintArt(), AfxGetAppName(), pTime, nChannel, strSiteName,
                        bBuffers ? &buffers : nullptr);
    ReleaseCopy();
}

void CPanePrinting::PrintFrame(const SYSTEMTIME* pTime, BYTE nChannel, CString strSiteName)
{
    PrintWithDialog(pTime, nChannel, strSiteName, FALSE);
}

void CPanePrinting::PrintFrameHQ(const SYSTEMTIME* pTime, BYTE nChannel, CString strSiteName)
{
    PrintWithDialog(pTime, nChannel, strSiteName, TRUE);
}

BOOL CPanePrinting::PrintFrameOn(IPrintPageTarget& target, const SYSTEMTIME* pTime, BYTE nChannel, CString strSiteName,
                                 BOOL bHighQuality)
{
    PrintWorkBuffers buffers = {nullptr, nullptr, 0};
    const BOOL bBuffers = bHighQuality && GetHighQualityBuffers(buffers);
    CPaneSnapshot snapshot(*this);
    // The result is held so that the copy can be released after printing, whether it succeeded or
    // not.
    const BOOL bPrinted = snapshot.PrintOn(target, MakePrintArt(), AfxGetAppName(), pTime, nChannel, strSiteName,
                                           bBuffers ? &buffers : nullptr);
    ReleaseCopy();
    return bPrinted;
}

void CPanePrinting::PrintDecorations(CDC* pDC, int nWidth, int nHeight, const SYSTEMTIME* pTime, BYTE nChannel,
                                     CString strSiteName)
{
    // Takes no copy of the picture, so there is nothing to release here.
    CSnapshotPrinter printer(MakePrintArt());
    printer.PrintDecorations(pDC, nWidth, nHeight, pTime, nChannel, strSiteName);
}
