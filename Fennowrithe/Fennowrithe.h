/* Fennowrithe.dll, the dial-up library: the six exports, plain C calling convention
 * (the caller removes the arguments), undecorated, at ordinals 1-6. Callers usually load
 * the library by name and take the functions with GetProcAddress through the PFN types. */
#ifndef FENNOWRITHE_H
#define FENNOWRITHE_H

#ifdef __cplusplus
extern "C" {
#endif

/* Status of a dial, called on the thread inside OpenPPP; text is valid during the call only. */
typedef void(__cdecl* PppStatusCallback)(const char* text, int isError, void* userData);

/* Sets the phone-book entry up (when it is new) and dials it; blocks until the link is up (1)
 * or has failed (0, text for GetLastErrorString). */
int __cdecl OpenPPP(const char* entryName, const char* deviceType, const char* deviceName,
                    const char* phoneNumber, const char* userName, const char* password,
                    PppStatusCallback status, void* userData);
/* Hangs the link up; a dial in progress ends with 0. Always 1. */
int __cdecl ClosePPP(void);
/* Starts the system's modem settings; the result of WinExec. */
unsigned int __cdecl RunModemConfigDlg(void);
/* Number of modems (-1 when the device list could not be read). */
void __cdecl GetModemCount(int* count);
/* Copies the modem names into names[0 .. count-1], each at least 129 bytes; 0 when there is none. */
int __cdecl GetModemName(char** names);
/* Copies the last error text with its NUL when size is greater than its length (1), else 0. */
int __cdecl GetLastErrorString(char* buffer, int size);

typedef int(__cdecl* PFN_OpenPPP)(const char*, const char*, const char*, const char*, const char*, const char*,
                                  PppStatusCallback, void*);
typedef int(__cdecl* PFN_ClosePPP)(void);
typedef unsigned int(__cdecl* PFN_RunModemConfigDlg)(void);
typedef void(__cdecl* PFN_GetModemCount)(int*);
typedef int(__cdecl* PFN_GetModemName)(char**);
typedef int(__cdecl* PFN_GetLastErrorString)(char*, int);

#ifdef __cplusplus
}
#endif

#endif
