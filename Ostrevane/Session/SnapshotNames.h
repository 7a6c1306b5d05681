#pragma once
// The texts of a site's snapshot: the name its save dialog proposes and the dialog's
// filter. Pure text rules, no file system.

#include "CString.h"
#include "FrameworkBase.h"

namespace SnapshotNames {

// The proposed file name: the site name made safe for a file name (as a copy folder is),
// "_Ch" and the channel number (nChannel is 0-based), and "Zoom" for a zoomed picture.
// "Gate", 2, zoomed gives "Gate_Ch3Zoom".
CString ProposedName(const CString& strSiteName, int nChannel, BOOL bZoomed);
// The save dialog's filter: "JPEG <word>(*.jpg)|*.jpg|PNG <word>(*.png)|*.png|BMP <word>
// (*.bmp)|*.bmp|All Files (*.*)|*.*||", the word taken from the language library.
CString Filter(const CString& strWord);

}  // namespace SnapshotNames
