/*
 * Checks which texts count as a dotted address and how its parts lie in memory. One test runs a
 * table of accepted and refused texts through Parse. The other turns a parsed address into a
 * 32-bit word and compares its bytes with the parts.
 */
#include "DottedAddress.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
TEST(DottedAddressTest, ParsesExactlyFourDecimalParts)
{
    // Leading zeros do not mean octal: 010 gives 10, not 8. They do not hide an excess either, so
    // 0256 is refused like 256.
    const struct
    {
        const char* pszText;
        bool bParsed;
        std::uint8_t parts[4];
    } cases[] = {
        {"192.168.1.5", true, {192, 168, 1, 5}},
        {"0.0.0.0", true, {0, 0, 0, 0}},
        {"255.255.255.255", true, {255, 255, 255, 255}},
        {"010.001.000.009", true, {10, 1, 0, 9}},
        {"127.0.0.1", true, {127, 0, 0, 1}},
        {"1host.example", false, {}},
        {"7nosuch.invalid", false, {}},
        {"127.1", false, {}},
        {"1.2.3", false, {}},
        {"1.2.3.4.", false, {}},
        {"1.2.3.4.5", false, {}},
        {"256.0.0.1", false, {}},
        {"1.2.3.0256", false, {}},
        {"-1.2.3.4", false, {}},
        {"+1.2.3.4", false, {}},
        {"1.2.3.4x", false, {}},
        {"1 .2.3.4", false, {}},
        {"0x7f.0.0.1", false, {}},
        {"", false, {}},
    };
    for (const auto& entry : cases)
    {
        DottedAddress address;
        // No accepted case starts with 99, so this value shows whether Parse wrote to the first
        // part.
        address.parts[0] = 99;
        EXPECT_EQ(DottedAddress::Parse(entry.pszText, address), entry.bParsed) << entry.pszText;
        if (entry.bParsed)
            EXPECT_EQ(std::memcmp(address.parts, entry.parts, 4), 0) << entry.pszText;
        else
            EXPECT_EQ(address.parts[0], 99) << "a failed parse leaves the address as it was: " << entry.pszText;
    }
    DottedAddress address;
    EXPECT_FALSE(DottedAddress::Parse(nullptr, address));
}

TEST(DottedAddressTest, NetworkOrderKeepsThePartsInMemoryOrder)
{
    DottedAddress address;
    ASSERT_TRUE(DottedAddress::Parse("192.168.1.5", address));
    const std::uint32_t dwWord = address.NetworkOrder();
    const std::uint8_t expected[4] = {192, 168, 1, 5};
    // Comparing bytes keeps the check independent of the host: on a little-endian machine the word
    // reads 0x0501A8C0.
    EXPECT_EQ(std::memcmp(&dwWord, expected, 4), 0);
}
} // namespace
