// Ostrevane.exe: the application object, with the main view as the document template's view
// and the frame's link to it. WinMain (AfxWinMain) finds and runs it.
#include "CPellisarApp.h"
#include "CPellisarView.h"
#include "CPellisarViewLink.h"

CPellisarApp theApp(RUNTIME_CLASS(CPellisarView), &CPellisarViewLink::Make);
