#pragma once
// DottedAddress: an IPv4 address in dotted text as recorders send it and users type it:
// exactly four decimal parts of 0..255, separated by single dots, nothing else (no sign,
// no spaces, no hexadecimal or octal forms, no shortened forms such as "127.1").
//
//     DottedAddress address;
//     if (DottedAddress::Parse("192.168.1.5", address) && address.IsPrivateOrUnset()) ...

#include <cstdint>

class DottedAddress
{
public:
    // The four parts, most significant first.
    std::uint8_t parts[4] = {0, 0, 0, 0};

    // True, with the parts in address, when pszText is a dotted address; false otherwise
    // (address unchanged). A null text is no address.
    static bool Parse(const char* pszText, DottedAddress& address);

    // 0.0.0.0 or a private range: 10/8, 172.16/12, 192.168/16.
    bool IsPrivateOrUnset() const;

    // The address in network order as one 32-bit word in memory order (what in_addr holds).
    std::uint32_t NetworkOrder() const;
};
