/*
 * Turns command-line arguments into a shell command, file and printer names, and start-up flags.
 * ParseParam hands each argument to the flag parser or the plain-argument parser; both work on the
 * same members, so order matters: /pt must come before the printer, driver and port names.
 * ParseLast settles the default command at the end. SplitArguments is a separate static helper
 * that touches no member.
 */
#include "CCommandLineInfo.h"

CCommandLineInfo::CCommandLineInfo()
    : m_bShowSplash(TRUE)
    , m_bRunEmbedded(FALSE)
    , m_bRunAutomated(FALSE)
    , m_nShellCommand(FileNew)
{
}

CCommandLineInfo::~CCommandLineInfo() = default;

void CCommandLineInfo::ParseParam(const char* pszParam, BOOL bFlag, BOOL bLast)
{
    if (bFlag)
        ParseParamFlag(pszParam);
    else
        ParseParamNotFlag(pszParam);
    // Runs after the argument is stored, so a file name that is itself the last argument already
    // counts.
    ParseLast(bLast);
}

void CCommandLineInfo::ParseParamFlag(const char* pszParam)
{
    const CString flag(pszParam);
    // A later command flag overwrites an earlier one: /p followed by /dde leaves FileDDE.
    if (flag.CompareNoCase("pt") == 0) {
        m_nShellCommand = FilePrintTo;
    } else if (flag.CompareNoCase("p") == 0) {
        m_nShellCommand = FilePrint;
    } else if (flag.CompareNoCase("dde") == 0) {
        m_nShellCommand = FileDDE;
    } else if (flag.CompareNoCase("Embedding") == 0) {
        m_bRunEmbedded = TRUE;
        m_bShowSplash = FALSE;
    } else if (flag.CompareNoCase("Automation") == 0) {
        m_bRunAutomated = TRUE;
        m_bShowSplash = FALSE;
    } else if (flag.CompareNoCase("Register") == 0 || flag.CompareNoCase("Regserver") == 0) {
        m_nShellCommand = AppRegister;
    } else if (flag.CompareNoCase("Unregister") == 0 || flag.CompareNoCase("Unregserver") == 0) {
        m_nShellCommand = AppUnregister;
    }
}

void CCommandLineInfo::ParseParamNotFlag(const char* pszParam)
{
    // Each plain argument takes the first slot still empty: after /pt, the arguments a.txt, P, D
    // and L become file, printer, driver and port.
    if (m_strFileName.IsEmpty())
        m_strFileName = pszParam;
    else if (m_nShellCommand == FilePrintTo && m_strPrinterName.IsEmpty())
        m_strPrinterName = pszParam;
    else if (m_nShellCommand == FilePrintTo && m_strDriverName.IsEmpty())
        m_strDriverName = pszParam;
    else if (m_nShellCommand == FilePrintTo && m_strPortName.IsEmpty())
        m_strPortName = pszParam;
}

void CCommandLineInfo::ParseLast(BOOL bLast)
{
    // Only an untouched FileNew becomes FileOpen, so /p with a file still prints.
    if (bLast && m_nShellCommand == FileNew && !m_strFileName.IsEmpty())
        m_nShellCommand = FileOpen;
}

void CCommandLineInfo::SplitArguments(LPCTSTR lpszCommandLine, CStringArray& arguments)
{
    arguments.RemoveAll();
    if (lpszCommandLine == NULL)
        return;
    const char* p = lpszCommandLine;
    for (;;) {
        while (*p == ' ' || *p == '\t')
            ++p;
        if (*p == '\0')
            return;

        CString argument;
        BOOL bInQuotes = FALSE;
        while (*p != '\0' && (bInQuotes || (*p != ' ' && *p != '\t'))) {
            if (*p == '\\') {
                int nBackslashes = 0;
                while (*p == '\\') {
                    ++nBackslashes;
                    ++p;
                }
                if (*p == '"') {
                    // Pairs of backslashes before a quote stand for one each; an odd one
                    // out makes the quote literal.
                    for (int i = 0; i < nBackslashes / 2; ++i)
                        argument.AppendChar('\\');
                    // Three backslashes and a quote give one backslash and a literal quote. After
                    // two, the quote stays at p, and the next pass lets it open or close quoting.
                    if (nBackslashes % 2 == 1) {
                        argument.AppendChar('"');
                        ++p;
                    }
                } else {
                    for (int i = 0; i < nBackslashes; ++i)
                        argument.AppendChar('\\');
                }
            } else if (*p == '"') {
                if (bInQuotes && p[1] == '"') {
                    argument.AppendChar('"');
                    p += 2;
                } else {
                    bInQuotes = !bInQuotes;
                    ++p;
                }
            } else {
                argument.AppendChar(*p);
                ++p;
            }
        }
        // A bare "" also gets here and adds an empty argument; an unclosed quote runs to the end
        // of the line.
        arguments.Add(argument);
    }
}
