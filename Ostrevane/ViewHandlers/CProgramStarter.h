#pragma once
// CProgramStarter: starts a program file through CreateProcess with its path as the
// application name, so a blank in the path can never start another program, and the path
// quoted as the command line's first word ("<path>" <arguments>), which is how the started
// program reads its own name. The process and thread handles are closed at once.

#include "IProgramStarter.h"

class CProgramStarter : public IProgramStarter
{
public:
    BOOL Start(const CString& strPath, const CString& strArguments, const CString& strFolder) override;

    // The command line for a path and its arguments: the quoted path, then a blank and the
    // arguments when there are any.
    static CString CommandLine(const CString& strPath, const CString& strArguments);
    // The text up to the last backslash (empty when there is none).
    static CString FolderOf(const CString& strPath);
    // The folder of this program's own file.
    static CString ProgramFolder();
};
