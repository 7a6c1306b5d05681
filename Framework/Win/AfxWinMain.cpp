// The program's entry point. Kept apart from the rest of the application code so that only
// programs without a main function of their own (the application, not its tests) take it
// from the library.
#include "CWinApp.h"

int WINAPI WinMain(HINSTANCE hInstance, HINSTANCE hPrevInstance, LPSTR lpCmdLine, int nCmdShow)
{
    return AfxWinMain(hInstance, hPrevInstance, lpCmdLine, nCmdShow);
}
