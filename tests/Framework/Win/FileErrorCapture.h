#pragma once
// Runs code that should throw a CFileException and reports what was thrown.

#include "CException.h"

#include <string>

namespace FileTestSupport {

struct FileError
{
    bool thrown = false;
    int cause = CFileException::none;
    LONG osError = 0;
    std::string fileName;
};

template <typename Action>
FileError CatchFileError(Action action)
{
    FileError error;
    try
    {
        action();
    }
    catch (CFileException* e)
    {
        error.thrown = true;
        error.cause = e->m_cause;
        error.osError = e->m_lOsError;
        error.fileName = e->m_strFileName.GetString();
        e->Delete();
    }
    return error;
}

} // namespace FileTestSupport
