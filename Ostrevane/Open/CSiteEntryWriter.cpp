/*
 * Builds the text that stands for one site, joining its fields with a separator that no escaped
 * field can imitate. Plain texts enter through Format, which escapes them and hands them on; texts
 * already escaped go straight to FormatEscaped. Escaping an escaped text again changes nothing.
 */
#include "CSiteEntryWriter.h"

#include "CEncryption.h"

namespace {

const char kSeparator[] = "*+*";

} // namespace

CString CSiteEntryWriter::EscapeField(const CString& strField)
{
    CString strEscaped = strField;
    while (strEscaped.Find(kSeparator) >= 0)
        strEscaped.Replace(kSeparator, "*++*");
    const int nLength = strEscaped.GetLength();
    // "x*+" becomes "x*++": joined to the separator it reads "x*++*+*", whose first "*+*" starts
    // at index 4, the real one. The length test keeps both index reads inside the text.
    if (nLength >= 2 && strEscaped[nLength - 2] == '*' && strEscaped[nLength - 1] == '+')
        strEscaped += '+';
    return strEscaped;
}

CString CSiteEntryWriter::Format(int nKind, const CString& strName, const CString& strAddress,
                                 const CString& strChannels, const CString& strUser, const CString& strPassword,
                                 DWORD dwHotKey, const CString& strExtra, const CString& strDescription)
{
    return FormatEscaped(nKind, EscapeField(strName), EscapeField(strAddress), EscapeField(strChannels),
                         EscapeField(strUser), EscapeField(strPassword), dwHotKey, EscapeField(strExtra),
                         EscapeField(strDescription));
}

CString CSiteEntryWriter::FormatEscaped(int nKind, const CString& strName, const CString& strAddress,
                                        const CString& strChannels, const CString& strUser, const CString& strPassword,
                                        DWORD dwHotKey, const CString& strExtra, const CString& strDescription)
{
    CEncryption encryption;
    // The digit runs straight into the name, so a reader must take it off the first field.
    CString strEntry = nKind == 0 ? "0" : "1";
    strEntry += strName;
    strEntry += kSeparator;
    strEntry += encryption.Encode(strAddress);
    strEntry += kSeparator;
    strEntry += strChannels;
    strEntry += kSeparator;
    strEntry += strUser;
    strEntry += kSeparator;
    strEntry += encryption.Encode(strPassword);
    strEntry += kSeparator;
    // NO_HOT_KEY is stored as "65535".
    strEntry.AppendFormat("%d", static_cast<int>(dwHotKey));
    strEntry += kSeparator;
    strEntry += strExtra;
    strEntry += kSeparator;
    strEntry += strDescription;
    return strEntry;
}
