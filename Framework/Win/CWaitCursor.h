#pragma once
// CWaitCursor: shows the wait cursor (the hourglass) while a lengthy operation runs.
//
//     {
//         CWaitCursor wait;      // the wait cursor from here
//         ... work ...
//         AfxMessageBox(...);    // a box may bring the arrow back:
//         wait.Restore();        // show the wait cursor again
//     }                          // the cursor shown before comes back
//
// Declare it as a local variable on the thread whose windows the user is waiting for. The
// cursor stays until the thread handles a WM_SETCURSOR (a window's class cursor then
// replaces it), so it suits work that does not pump messages. Nested objects restore in
// reverse order.

#include "FrameworkBase.h"

class CWaitCursor
{
public:
    // Shows the wait cursor, remembering the cursor it replaces.
    CWaitCursor();
    // Shows the remembered cursor again.
    ~CWaitCursor();

    // Shows the wait cursor again after something (a message box, say) changed it.
    void Restore();

private:
    HCURSOR m_hPreviousCursor;

    CWaitCursor(const CWaitCursor&) = delete;
    CWaitCursor& operator=(const CWaitCursor&) = delete;
};
