#pragma once
// CProgramOptionSheetHost: the running program as the Option sheet's pages need it
// (IOptionSheetHost): the platform flag that picks the dial-up library, the application's
// user store, and the main view's event thread, reached through a poster the application
// gives (the frame's view link; nothing is posted while there is no view or no thread).
//
// The application owns one and hands it to the view (IViewApplication::GetOptionSheetHost),
// whose Configure runs the sheet with it. Main thread only.

#include "IOptionSheetHost.h"

#include <functional>

class IViewApplication;

class CProgramOptionSheetHost : public IOptionSheetHost
{
public:
    // Posts to the view's event thread; FALSE when nothing was posted.
    using EventThreadPoster = std::function<BOOL(UINT nMessage, WPARAM wParam, LPARAM lParam)>;

    CProgramOptionSheetHost(const IViewApplication& app, CUserManager& users, EventThreadPoster poster);
    CProgramOptionSheetHost(const CProgramOptionSheetHost&) = delete;
    CProgramOptionSheetHost& operator=(const CProgramOptionSheetHost&) = delete;

    BOOL IsWin2000() const override;
    CUserManager& GetUsers() override;
    BOOL PostToEventThread(UINT nMessage, WPARAM wParam, LPARAM lParam) override;

private:
    const IViewApplication& m_app;
    CUserManager& m_users;
    EventThreadPoster m_poster;
};
