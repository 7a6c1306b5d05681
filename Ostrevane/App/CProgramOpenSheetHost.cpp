/*
 * Answers the sheet's rights questions from the user store, yielding plain TRUE or FALSE.
 */
#include "CProgramOpenSheetHost.h"

#include "CUserManager.h"

BOOL CProgramOpenSheetHost::HasRight(int n) const
{
    return m_users.HasRight(n) != 0;
}

BOOL CProgramOpenSheetHost::IsAdministrator() const
{
    return m_users.IsAdministrator();
}
