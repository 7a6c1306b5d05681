#pragma once
// CSiteEntryWriter: the stored text of one site of the connection list, as the Open pages
// write it (see CSiteTable for the layout the readers split):
//     kind digit, name, encoded address, channel list, user, encoded password, hot key,
//     extra text, description, the eight fields joined by "*+*"
//
// A field must never hold the separator where a reader could cut it, so every text field
// goes through EscapeField first: each "*+*" becomes "*++*", again and again until none
// is left ("a*+*+*" needs two rounds), and a field that ends in "*+" gets one more "+"
// (otherwise its end and the separator after it would read as "*+*" one place early).
// Readers keep the escaped texts as they are, so the table holds the same texts as the
// stored entry.

#include "CString.h"

class CSiteEntryWriter
{
public:
    static CString EscapeField(const CString& strField);

    // The entry text from plain texts: every text escaped (EscapeField), the address and
    // the password encoded after that. nKind 0 writes "0", anything else "1".
    static CString Format(int nKind, const CString& strName, const CString& strAddress, const CString& strChannels,
                          const CString& strUser, const CString& strPassword, DWORD dwHotKey, const CString& strExtra,
                          const CString& strDescription);

    // The same for texts that are already escaped (a row of the table).
    static CString FormatEscaped(int nKind, const CString& strName, const CString& strAddress,
                                 const CString& strChannels, const CString& strUser, const CString& strPassword,
                                 DWORD dwHotKey, const CString& strExtra, const CString& strDescription);
};
