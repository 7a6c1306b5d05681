#pragma once
// IOptionSheetHost: what the Option sheet's pages need of the running program besides the
// profile (which they reach through the application object's profile functions): the
// Windows-2000 flag that picks the dial-up library's name, the user store with the
// logged-on ID, and the view's event thread. The application provides it; tests give the
// pages a fake.

#include "CString.h"
#include "FrameworkBase.h"

class CUserManager;

class IOptionSheetHost
{
public:
    virtual ~IOptionSheetHost() = default;

    // TRUE on Windows 2000 and later: the network page loads "Fennowrithe2000.dll".
    virtual BOOL IsWin2000() const = 0;

    // The accounts; the logged-on user's rights and ID are the store's.
    virtual CUserManager& GetUsers() = 0;

    // Posts a thread message to the view's event thread; FALSE (and nothing posted) when
    // there is no view or no event thread.
    virtual BOOL PostToEventThread(UINT nMessage, WPARAM wParam, LPARAM lParam) = 0;
};
