/*
 * Swaps in the system wait cursor on construction and puts the replaced cursor back on
 * destruction.
 */
#include "CWaitCursor.h"

namespace {

HCURSOR WaitCursor()
{
    return ::LoadCursorA(NULL, IDC_WAIT);
}

} // namespace

CWaitCursor::CWaitCursor() : m_hPreviousCursor(::SetCursor(WaitCursor()))
{
}

CWaitCursor::~CWaitCursor()
{
    ::SetCursor(m_hPreviousCursor);
}

void CWaitCursor::Restore()
{
    ::SetCursor(WaitCursor());
}
