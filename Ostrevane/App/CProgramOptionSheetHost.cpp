/*
 * Passes the Option sheet's requests on to the application, its user store and the supplied
 * poster.
 */
#include "CProgramOptionSheetHost.h"

#include "IViewApplication.h"

CProgramOptionSheetHost::CProgramOptionSheetHost(const IViewApplication& app, CUserManager& users,
                                                 EventThreadPoster poster)
    : m_app(app), m_users(users), m_poster(std::move(poster))
{
}

BOOL CProgramOptionSheetHost::IsWin2000() const
{
    return m_app.IsWin2000();
}

CUserManager& CProgramOptionSheetHost::GetUsers()
{
    return m_users;
}

BOOL CProgramOptionSheetHost::PostToEventThread(UINT nMessage, WPARAM wParam, LPARAM lParam)
{
    // An empty std::function would throw when called, so it is tested first.
    return m_poster ? m_poster(nMessage, wParam, lParam) : FALSE;
}
