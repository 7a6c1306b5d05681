/*
 * Moves bytes between callers and a CFile through one buffer whose two counters depend on
 * direction. When loading, the span between position and fill is unread data; when storing, the
 * position alone counts the bytes waiting. Typed operators end in Read or Write, which refill or
 * empty the buffer as needed. Close or the destructor settles the remainder, so the file must
 * outlive the archive unless it was closed or aborted first.
 */
#include "CArchive.h"

#include <algorithm>
#include <cstring>

IMPLEMENT_DYNAMIC(CArchiveException, CException)

CArchiveException::CArchiveException(int cause, LPCTSTR lpszArchiveName)
    : m_cause(cause), m_strFileName(lpszArchiveName)
{
}

BOOL CArchiveException::GetErrorMessage(LPTSTR lpszError, UINT nMaxError, UINT* pnHelpContext) const
{
    // Indexed by m_cause, so the order must follow the enum in the header.
    static const char* const s_causeText[] = {
        "No error occurred",                                  // none
        "An unexpected error occurred while accessing",       // genericException
        "An archive opened for loading was written to",       // readOnly
        "The end of the file was reached early in",           // endOfFile
        "An archive opened for storing was read from",        // writeOnly
        "The data are in an invalid format in",               // badIndex
        "An object of an unexpected class was read from",     // badClass
        "The data are of an unsupported version in",          // badSchema
    };
    const int nCauses = static_cast<int>(sizeof(s_causeText) / sizeof(s_causeText[0]));
    if (m_cause == none)
        return CopyErrorMessage("No error occurred.", lpszError, nMaxError, pnHelpContext);
    // m_cause is a public int, so values outside the table get a general text. Cause 3 with the
    // name a.dat gives "The end of the file was reached early in a.dat."
    CString strMessage = (m_cause >= 0 && m_cause < nCauses) ? s_causeText[m_cause] : "An unknown archive error occurred in";
    strMessage += ' ';
    strMessage += m_strFileName.IsEmpty() ? CString("an unnamed file") : m_strFileName;
    strMessage += '.';
    return CopyErrorMessage(strMessage, lpszError, nMaxError, pnHelpContext);
}

void AfxThrowArchiveException(int cause, LPCTSTR lpszArchiveName)
{
    // Thrown by pointer from the heap; whoever catches it and does not rethrow must call Delete.
    throw new CArchiveException(cause, lpszArchiveName);
}

// ---- CArchive ------------------------------------------------------------------------------

CArchive::CArchive(CFile* pFile, UINT nMode, int nBufSize, void*)
    : m_pDocument(NULL)
    , m_pFile(pFile)
    , m_nMode(nMode)
    , m_buffer(static_cast<std::size_t>(std::max(nBufSize, 128)))
    , m_nBufferPos(0)
    , m_nBufferFill(0)
    , m_bClosed(FALSE)
{
    ASSERT(pFile != NULL);
}

CArchive::~CArchive()
{
    if (m_bClosed || (m_nMode & bNoFlushOnDelete) != 0)
        return;
    // No library exception may leave a destructor. Callers who need to know about a failed write
    // must call Close themselves.
    try
    {
        Flush();
    }
    catch (CException* e)
    {
        e->Delete();
    }
    m_bClosed = TRUE;
}

CString CArchive::FileName() const
{
    return m_pFile != NULL ? m_pFile->GetFilePath() : CString();
}

UINT CArchive::Read(void* lpBuf, UINT nMax)
{
    if (!IsLoading())
        AfxThrowArchiveException(CArchiveException::writeOnly, FileName());
    BYTE* pOut = static_cast<BYTE*>(lpBuf);
    UINT nDone = 0;
    while (nDone < nMax)
    {
        // A value may straddle two fills: with 2 bytes left, a DWORD takes those, refills, then
        // takes 2 more.
        if (m_nBufferPos == m_nBufferFill)
        {
            FillBuffer();
            if (m_nBufferFill == 0)
                break; // end of file
        }
        const UINT nChunk = std::min(nMax - nDone, m_nBufferFill - m_nBufferPos);
        std::memcpy(pOut + nDone, &m_buffer[m_nBufferPos], nChunk);
        m_nBufferPos += nChunk;
        nDone += nChunk;
    }
    return nDone;
}

void CArchive::ReadExactly(void* lpBuf, UINT nCount)
{
    // On failure the bytes that did arrive are already consumed and copied to lpBuf.
    if (Read(lpBuf, nCount) != nCount)
        AfxThrowArchiveException(CArchiveException::endOfFile, FileName());
}

void CArchive::FillBuffer()
{
    m_nBufferPos = 0;
    m_nBufferFill = m_pFile->Read(m_buffer.data(), static_cast<UINT>(m_buffer.size()));
}

void CArchive::Write(const void* lpBuf, UINT nMax)
{
    if (!IsStoring())
        AfxThrowArchiveException(CArchiveException::readOnly, FileName());
    const BYTE* pIn = static_cast<const BYTE*>(lpBuf);
    // The constructor allows no less than 128 bytes, so the loop below can advance even if
    // nBufSize was zero or negative.
    const UINT nCapacity = static_cast<UINT>(m_buffer.size());
    // Large blocks go straight to the file once the buffer is out of the way.
    if (nMax >= nCapacity)
    {
        // Earlier bytes must reach the file first, or the output would be out of order.
        WriteBuffer();
        m_pFile->Write(pIn, nMax);
        return;
    }
    while (nMax > 0)
    {
        const UINT nChunk = std::min(nMax, nCapacity - m_nBufferPos);
        std::memcpy(&m_buffer[m_nBufferPos], pIn, nChunk);
        m_nBufferPos += nChunk;
        pIn += nChunk;
        nMax -= nChunk;
        // Emptying at once keeps the position below capacity on the next pass. With 4096 bytes and
        // position 4090, writing 10 copies 6, empties the buffer, then copies 4.
        if (m_nBufferPos == nCapacity)
            WriteBuffer();
    }
}

void CArchive::WriteBuffer()
{
    if (m_nBufferPos == 0)
        return;
    const UINT nCount = m_nBufferPos;
    m_nBufferPos = 0; // an error leaves nothing to write twice
    m_pFile->Write(m_buffer.data(), nCount);
}

// When loading, the unread count is widened to signed before negation: 4096 bytes filled and 100
// used seeks back 3996.
void CArchive::Flush()
{
    if (IsStoring())
    {
        WriteBuffer();
    }
    else if (m_nBufferFill > m_nBufferPos)
    {
        // Bytes read ahead go back to the file.
        m_pFile->Seek(-static_cast<LONGLONG>(m_nBufferFill - m_nBufferPos), CFile::current);
        m_nBufferPos = m_nBufferFill = 0;
    }
}

void CArchive::Close()
{
    if (m_bClosed)
        return;
    Flush();
    // Reached only if Flush succeeded. After a failed write the destructor tries again, but
    // WriteBuffer has already dropped the bytes.
    m_bClosed = TRUE;
}

void CArchive::Abort()
{
    // When loading, the file stays where the last fill left it, past the bytes not yet consumed.
    m_nBufferPos = m_nBufferFill = 0;
    m_bClosed = TRUE;
}

CArchive& CArchive::operator<<(const CString& str)
{
    // "abc" is stored as 3, 0, 0, 0 and its three characters; an empty string is just the four
    // count bytes.
    const DWORD nLength = static_cast<DWORD>(str.GetLength());
    *this << nLength;
    Write(str.GetString(), nLength);
    return *this;
}

CArchive& CArchive::operator>>(bool& b)
{
    BYTE by = 0;
    *this >> by;
    b = by != 0;
    return *this;
}

CArchive& CArchive::operator>>(CString& str)
{
    DWORD nLength = 0;
    *this >> nLength;
    // Read in pieces: a damaged count ends at the end of the file instead of asking for
    // gigabytes first.
    std::string text;
    char chunk[4096];
    while (nLength > 0)
    {
        // A count of 10000 is read as 4096, 4096 and 1808.
        const UINT nPiece = static_cast<UINT>(std::min<DWORD>(nLength, sizeof chunk));
        ReadExactly(chunk, nPiece);
        text.append(chunk, nPiece);
        nLength -= nPiece;
    }
    // Assigned last, so a short file throws with str unchanged.
    str = CString(text.data(), static_cast<int>(text.size()));
    return *this;
}
