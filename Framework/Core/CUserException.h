#pragma once
// CUserException: thrown to stop an operation the user has already been told about (a
// data-exchange check that failed, for instance). It carries no message of its own.

#include "CException.h"

class CUserException : public CException
{
    DECLARE_DYNAMIC(CUserException)
public:
    CUserException() = default;
};

[[noreturn]] void AfxThrowUserException();
