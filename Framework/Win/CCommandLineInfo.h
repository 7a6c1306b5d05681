#pragma once
// CCommandLineInfo: what the program's command line asks for, filled by
// CWinApp::ParseCommandLine one argument at a time through ParseParam.
//
// The base class understands the shell's arguments:
//     app                       a new document (FileNew)
//     app file                  open file (FileOpen)
//     app /p file               print file (FilePrint)
//     app /pt file printer driver port   print file on that printer (FilePrintTo)
//     app /dde                  wait for DDE commands (FileDDE)
//     app /Embedding, /Automation        started by OLE (no splash screen)
//     app /Register, /Regserver          register the program (AppRegister)
//     app /Unregister, /Unregserver      unregister it (AppUnregister)
// Flags start with '/' or '-' and are compared without regard to case; unknown flags and
// plain arguments after the ones named above are ignored.
//
// A program with arguments of its own derives a class and overrides ParseParam. Plain
// arguments it takes itself never become a file to open; it may pass flags (or anything)
// on to the base class.

#include "CNamedArrays.h"
#include "CObject.h"
#include "CString.h"

class CCommandLineInfo : public CObject
{
public:
    CCommandLineInfo();
    ~CCommandLineInfo() override;

    // One argument: pszParam without its leading '/' or '-' when bFlag; bLast for the last
    // argument of the line.
    virtual void ParseParam(const char* pszParam, BOOL bFlag, BOOL bLast);

    enum ShellCommand
    {
        FileNew,
        FileOpen,
        FilePrint,
        FilePrintTo,
        FileDDE,
        AppRegister,
        AppUnregister,
        FileNothing = -1
    };

    // TRUE unless the program was started by OLE (/Embedding, /Automation).
    BOOL m_bShowSplash;
    BOOL m_bRunEmbedded;
    BOOL m_bRunAutomated;
    ShellCommand m_nShellCommand;

    // The document named on the command line (FileOpen, FilePrint, FilePrintTo).
    CString m_strFileName;
    // The printer of FilePrintTo.
    CString m_strPrinterName;
    CString m_strDriverName;
    CString m_strPortName;

    // Splits a command line into arguments the way the C run-time library does: blanks
    // separate arguments, double quotes group blanks into one, \" is a quote, backslashes
    // before a quote come in pairs, "" inside quotes is a quote.
    static void SplitArguments(LPCTSTR lpszCommandLine, CStringArray& arguments);

protected:
    void ParseParamFlag(const char* pszParam);
    void ParseParamNotFlag(const char* pszParam);
    // After the last argument: a file named without another command is opened.
    void ParseLast(BOOL bLast);
};
