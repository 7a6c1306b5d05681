/*
 * Turns strict dotted text into four address bytes and answers questions about them. Parse fills a
 * local copy and hands it over only once the whole text has matched, so a failed call leaves the
 * caller's address alone.
 */
#include "DottedAddress.h"

#include <cstring>

bool DottedAddress::Parse(const char* pszText, DottedAddress& address)
{
    if (pszText == nullptr)
        return false;
    DottedAddress parsed;
    const char* p = pszText;
    for (int nPart = 0; nPart < 4; ++nPart)
    {
        if (nPart > 0)
        {
            if (*p != '.')
                return false;
            ++p;
        }
        unsigned nValue = 0;
        int nDigits = 0;
        while (*p >= '0' && *p <= '9')
        {
            // More than three digits cannot be a part, leading zeros or not.
            if (++nDigits > 3)
                return false;
            nValue = nValue * 10 + unsigned(*p - '0');
            ++p;
        }
        // An empty part ("1..2.3") and 256 both fail here; "010" passes and means decimal 10.
        if (nDigits == 0 || nValue > 255)
            return false;
        parsed.parts[nPart] = std::uint8_t(nValue);
    }
    if (*p != '\0')
        return false;
    address = parsed;
    return true;
}

bool DottedAddress::IsPrivateOrUnset() const
{
    const bool bUnset = parts[0] == 0 && parts[1] == 0 && parts[2] == 0 && parts[3] == 0;
    return bUnset || parts[0] == 10 || (parts[0] == 172 && parts[1] >= 16 && parts[1] <= 31) ||
           (parts[0] == 192 && parts[1] == 168);
}

std::uint32_t DottedAddress::NetworkOrder() const
{
    std::uint32_t dwValue = 0;
    std::memcpy(&dwValue, parts, sizeof dwValue);
    return dwValue;
}
