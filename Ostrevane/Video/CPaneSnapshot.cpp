/*
 * Turns the picture a source lends into 24-bit rows and hands them to an image-save COM object or
 * to a snapshot printer. Both routes start in TakeRgbPicture, whose result points either straight
 * into the source's buffer or into m_rgbCopy. The picture is therefore usable only while the
 * source keeps its copy and m_rgbCopy is left alone, so the buffers are cleared after the
 * component or printer has returned.
 */
#include "CPaneSnapshot.h"

#include "AfxGlobals.h"
#include "CDither.h"
#include "CPrinterPageTarget.h"
#include "CSnapshotPrinter.h"
#include "ISnapshotSource.h"
#include "ImageSaveInterfaces.h"
#include "PictureScaler.h"

#include <oleauto.h>

namespace {

// Passing -1 makes the first call count the terminator as well. SysAllocStringLen adds room for
// its own, so "abc" counts 4, asks for 3 and still has space for all 4 written below. The caller
// frees the result; NULL means the conversion or the allocation failed.
BSTR BstrFromAnsi(LPCTSTR lpszText)
{
    const int nChars = ::MultiByteToWideChar(CP_ACP, 0, lpszText, -1, NULL, 0);
    if (nChars <= 0)
        return NULL;
    BSTR bstr = ::SysAllocStringLen(NULL, static_cast<UINT>(nChars - 1));
    if (bstr != NULL)
        ::MultiByteToWideChar(CP_ACP, 0, lpszText, -1, bstr, nChars);
    return bstr;
}

CString AnsiFromBstr(BSTR bstr)
{
    if (bstr == NULL)
        return CString();
    const int nBytes = ::WideCharToMultiByte(CP_ACP, 0, bstr, -1, NULL, 0, NULL, NULL);
    if (nBytes <= 0)
        return CString();
    std::vector<char> text(static_cast<std::size_t>(nBytes));
    ::WideCharToMultiByte(CP_ACP, 0, bstr, -1, text.data(), nBytes, NULL, NULL);
    return CString(text.data());
}

} // namespace

CPaneSnapshot::CPaneSnapshot(ISnapshotSource& source)
    : m_source(source)
{
}

BOOL CPaneSnapshot::TakeRgbPicture(SnapshotPicture& picture)
{
    if (!m_source.IsPaused())
        return FALSE;
    BOOL bYuy2 = FALSE;
    // Must come before the size, zoom and area getters: in a CPanePrinting source they describe
    // the copy this call takes.
    const BYTE* pConverted = m_source.GetConvertedPicture(&bYuy2);
    const int nWidth = m_source.GetPictureWidth();
    const int nHeight = m_source.GetPictureHeight();
    if (pConverted == nullptr || nWidth <= 0 || nHeight <= 0)
        return FALSE; // paused before its first picture, or after a size change

    picture.width = nWidth;
    picture.height = nHeight;
    picture.areaWidth = m_source.GetPictureAreaWidth();
    if (bYuy2)
    {
        // Already the zoomed area at full size.
        m_rgbCopy.assign(static_cast<std::size_t>(nWidth) * 3 * nHeight, 0);
        CDither::DitherYuy2ToRgb(nWidth, nHeight, pConverted, m_rgbCopy.data());
        picture.pRgb = m_rgbCopy.data();
        // The rectangle covers the whole picture so that later steps do not zoom a second time.
        picture.zoom = CRect(0, 0, nWidth, nHeight);
    }
    else
    {
        // Borrowed, not copied: the rows stay the source's.
        picture.pRgb = pConverted;
        picture.zoom = m_source.GetZoomRect();
    }
    return TRUE;
}

BOOL CPaneSnapshot::SaveSnapshot(LPCTSTR lpszPath)
{
    SnapshotPicture picture;
    if (!TakeRgbPicture(picture))
        return FALSE;

    IImageSave* pSave = nullptr;
    if (FAILED(::CoCreateInstance(CLSID_ImageSaveClass, NULL, CLSCTX_INPROC_SERVER, IID_IImageSave,
                                  reinterpret_cast<void**>(&pSave))) ||
        pSave == nullptr)
    {
        AfxMessageBox("Image Save COM object creation failure !", MB_ICONHAND);
        return FALSE;
    }

    // A zoomed DrawDib pane saves what it shows: the zoom rectangle at the picture's size.
    const BYTE* pBits = picture.pRgb;
    const CRect whole(0, 0, picture.width, picture.height);
    // An empty rectangle, or one reaching outside the picture, is ignored and the whole picture is
    // saved; this check also keeps the view below inside the source rows.
    if (picture.zoom != whole && !picture.zoom.IsRectEmpty() && picture.zoom.left >= 0 && picture.zoom.top >= 0 &&
        picture.zoom.right <= picture.width && picture.zoom.bottom <= picture.height)
    {
        const std::size_t stride = static_cast<std::size_t>(picture.width) * 3;
        m_zoomedCopy.assign(stride * picture.height, 0);
        std::vector<BYTE> scratch(static_cast<std::size_t>(picture.zoom.Height()) * stride);
        // For a 704 x 576 picture with zoom (176, 144)-(528, 432), the stride is 2112 and the view
        // starts at byte 144 x 2112 + 176 x 3 = 304656, 352 x 288 pixels in size.
        const PlaneView view = {picture.pRgb + picture.zoom.top * stride + picture.zoom.left * 3, stride,
                                picture.zoom.Width(), picture.zoom.Height()};
        const PlaneTarget target = {m_zoomedCopy.data(), m_zoomedCopy.size(), stride, picture.width, picture.height};
        // If scaling fails, pBits still points at the unzoomed picture and that is saved.
        if (ScaleBilinear(view, 3, target, ScratchBuffer{scratch.data(), scratch.size()}))
            pBits = m_zoomedCopy.data();
    }

    const DWORD dwBytes = static_cast<DWORD>(picture.width) * 3 * static_cast<DWORD>(picture.height);
    BSTR bstrPath = BstrFromAnsi(lpszPath);
    const HRESULT hr = pSave->SaveImage(bstrPath, pBits, dwBytes, static_cast<DWORD>(picture.width),
                                        static_cast<DWORD>(picture.height), 95, 0);
    if (FAILED(hr))
    {
        BSTR bstrError = NULL;
        pSave->GetErrorText(&bstrError);
        // The text is copied into a CString first, so the component's string can be freed right
        // after the box closes.
        AfxMessageBox(AnsiFromBstr(bstrError), MB_ICONHAND);
        ::SysFreeString(bstrError);
    }
    pSave->Release();
    ::SysFreeString(bstrPath);
    // Only now, because pBits may have pointed into either vector during SaveImage.
    m_rgbCopy.clear();
    m_zoomedCopy.clear();
    return SUCCEEDED(hr);
}

BOOL CPaneSnapshot::PrintOn(IPrintPageTarget& target, const SnapshotPrintArt& art, LPCTSTR lpszDocumentName,
                            const SYSTEMTIME* pTime, BYTE nChannel, const CString& strSiteName,
                            const PrintWorkBuffers* pHighQuality)
{
    SnapshotPicture picture;
    if (!TakeRgbPicture(picture))
        return FALSE;
    CSnapshotPrinter printer(art);
    const BOOL bPrinted = printer.PrintPage(target, lpszDocumentName, picture, pTime, nChannel, strSiteName, pHighQuality);
    // The printer read through picture.pRgb, which may be this vector, so it is emptied only after
    // PrintPage returns.
    m_rgbCopy.clear();
    return bPrinted;
}

void CPaneSnapshot::PrintFrame(CWnd* pParentWnd, const SnapshotPrintArt& art, LPCTSTR lpszDocumentName,
                               const SYSTEMTIME* pTime, BYTE nChannel, const CString& strSiteName,
                               const PrintWorkBuffers* pHighQuality)
{
    BOOL bYuy2 = FALSE;
    // Asked before the dialog so that the user is not offered a printer when there is nothing to
    // print. PrintOn checks again, since the pane's state may differ once the dialog closes.
    if (!m_source.IsPaused() || m_source.GetConvertedPicture(&bYuy2) == nullptr)
        return;
    const HDC hPrinter = CSnapshotPrinter::ChoosePrinter(pParentWnd);
    if (hPrinter == NULL)
        return;
    CPrinterPageTarget target(hPrinter);
    // The page target only borrows the DC, so it is deleted here, whether or not the page was
    // printed.
    PrintOn(target, art, lpszDocumentName, pTime, nChannel, strSiteName, pHighQuality);
    ::DeleteDC(hPrinter);
}
