#pragma once
// CStartupLogOn: the program's log-on at start-up. The log-on dialog is preset with what
// the user store offers (the last user, or on a first run the fixed ID "Administrator" and a
// second typing of the new password); what was typed goes to the store's check. There is no
// second attempt: a refusal says "User ID or Password is incorrect." and the program ends.

#include "FrameworkBase.h"

class CUserManager;

class CStartupLogOn
{
public:
    explicit CStartupLogOn(CUserManager& users) : m_users(users) {}
    CStartupLogOn(const CStartupLogOn&) = delete;
    CStartupLogOn& operator=(const CStartupLogOn&) = delete;

    // TRUE when the typed ID and password logged on; FALSE when the dialog was cancelled or
    // after the refusal's message.
    BOOL Run();

private:
    CUserManager& m_users;
};
