/*
 * Turns one group slot into a single text and back. Format writes a flag character and seven
 * joined fields, escaping the plain ones and encoding address and password; Parse splits at the
 * same separator and decodes those two. Field order is the only thing that tells the fields apart,
 * so both functions must change together.
 */
#include "GroupSlotValue.h"

#include "CEncryption.h"
#include "CToken.h"

#include <vector>

namespace GroupSlotValue {
const char kSeparator[] = "*+*";

namespace {
const int kRequiredFields = 5;
const int kAllFields = 7;
} // namespace

CString EscapeField(const CString& strField)
{
    CString strEscaped = strField;
    // One pass can leave a separator behind: "*+*+*" becomes "*++*+*", which still holds one, and
    // the second pass gives "*++*++*".
    while (strEscaped.Find(kSeparator) >= 0)
        strEscaped.Replace(kSeparator, "*++*");
    // Without the extra "+", a field "a*+" followed by the separator would read "a*+*+*" and be
    // split right after the "a".
    const int nLength = strEscaped.GetLength();
    if (nLength >= 2 && strEscaped[nLength - 2] == '*' && strEscaped[nLength - 1] == '+')
        strEscaped += '+';
    return strEscaped;
}

CString Format(const GroupSlot& slot)
{
    const CEncryption encryption;
    // Other non-zero flags are reduced to "1", so a flag of 5 comes back as 1.
    CString strValue = slot.nFlag != 0 ? "1" : "0";
    strValue += EscapeField(slot.strSiteName);
    strValue += kSeparator;
    strValue += encryption.Encode(slot.strAddress);
    strValue += kSeparator;
    strValue += EscapeField(slot.strChannel);
    strValue += kSeparator;
    strValue += EscapeField(slot.strUser);
    strValue += kSeparator;
    strValue += encryption.Encode(slot.strPassword);
    strValue += kSeparator;
    strValue += EscapeField(slot.strSwitchRoute);
    strValue += kSeparator;
    strValue += EscapeField(slot.strExtra);
    return strValue;
}

BOOL Parse(LPCTSTR pszValue, GroupSlot& rSlot)
{
    const CString strValue(pszValue);
    if (strValue.IsEmpty())
        return FALSE;

    std::vector<CString> fields;
    // Mid(1) drops the flag character, which has no separator after it.
    CToken token(strValue.Mid(1), kSeparator);
    while (token.MoreTokens() && static_cast<int>(fields.size()) < kAllFields)
        fields.push_back(token.GetNextToken());
    // This check comes before the first write to rSlot, so a failed parse leaves the caller's slot
    // as it was.
    if (static_cast<int>(fields.size()) < kRequiredFields)
        return FALSE;
    // Adds empty texts for a missing switch route and extra text, so that fields[5] and fields[6]
    // exist below.
    fields.resize(kAllFields);

    const CEncryption encryption;
    const char chFlag = strValue[0];
    rSlot.nFlag = chFlag >= '0' && chFlag <= '9' ? chFlag - '0' : 0;
    rSlot.strSiteName = fields[0];
    rSlot.strAddress = encryption.Decode(fields[1]);
    rSlot.strChannel = fields[2];
    rSlot.strUser = fields[3];
    rSlot.strPassword = encryption.Decode(fields[4]);
    rSlot.strSwitchRoute = fields[5];
    rSlot.strExtra = fields[6];
    return TRUE;
}
} // namespace GroupSlotValue
