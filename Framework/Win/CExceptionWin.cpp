// CException::ReportError: shows the exception's message through AfxMessageBox.

#include "CException.h"

#include "AfxGlobals.h"

int CException::ReportError(UINT nType, UINT nMessageID)
{
    char szMessage[1024];
    // The exception's own text comes first, nMessageID is the second choice, and the fixed
    // sentence appears only when neither is available.
    if (GetErrorMessage(szMessage, sizeof(szMessage)))
        return AfxMessageBox(szMessage, nType);
    if (nMessageID != 0)
        return AfxMessageBox(nMessageID, nType);
    return AfxMessageBox("No error message is available.", nType);
}
