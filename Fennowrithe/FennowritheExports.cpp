// The six exports: each hands its call to the process's PPP client.

#include "CFennowritheApp.h"
#include "Fennowrithe.h"

extern "C" {

// The status callback and userData are passed on like the other arguments; nothing is checked or
// copied at this level. If this is the first export called, FennowritheApp() builds the
// application object before the dial starts.
int __cdecl OpenPPP(const char* entryName, const char* deviceType, const char* deviceName, const char* phoneNumber,
                    const char* userName, const char* password, PppStatusCallback status, void* userData)
{
    return FennowritheApp().Client().Open(entryName, deviceType, deviceName, phoneNumber, userName, password, status,
                                          userData);
}

// FennowritheApp() returns the same static object to each export, so a hang-up acts on the
// application object that OpenPPP used.
int __cdecl ClosePPP(void)
{
    return FennowritheApp().Client().Close();
}

unsigned int __cdecl RunModemConfigDlg(void)
{
    return FennowritheApp().Client().RunModemConfigDlg();
}

void __cdecl GetModemCount(int* count)
{
    FennowritheApp().Client().GetModemCount(count);
}

int __cdecl GetModemName(char** names)
{
    return FennowritheApp().Client().GetModemName(names);
}

int __cdecl GetLastErrorString(char* buffer, int size)
{
    return FennowritheApp().Client().GetLastErrorString(buffer, size);
}

} // extern "C"
