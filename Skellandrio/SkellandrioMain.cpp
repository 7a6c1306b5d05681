// Skellandrio.exe: the application object. WinMain (AfxWinMain) finds and runs it.
#include "CSkellandrioApp.h"

CSkellandrioApp theApp;
