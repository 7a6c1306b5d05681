/*
 * Writes a number and a string under the current user's hive, closes the key, reads both back by
 * path, then deletes the test's tree and checks that the key is gone.
 */
#include <windows.h>

#include <gtest/gtest.h>

TEST(SmokeRegistry, ValuesUnderCurrentUserAreWrittenReadAndDeleted)
{
    const char* path = "Software\\OstrevaneTests\\Smoke";
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, path, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr), ERROR_SUCCESS);
    const DWORD number = 0xC0FFEE;
    const char text[] = "Brellvik";
    ASSERT_EQ(RegSetValueExA(key, "Number", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&number), sizeof number), ERROR_SUCCESS);
    // The size of a REG_SZ value includes the terminating null: 9 bytes for these 8 letters.
    ASSERT_EQ(RegSetValueExA(key, "Text", 0, REG_SZ, reinterpret_cast<const BYTE*>(text), sizeof text), ERROR_SUCCESS);
    RegCloseKey(key);

    DWORD readNumber = 0, size = sizeof readNumber, type = 0;
    ASSERT_EQ(RegGetValueA(HKEY_CURRENT_USER, path, "Number", RRF_RT_REG_DWORD, &type, &readNumber, &size), ERROR_SUCCESS);
    EXPECT_EQ(readNumber, number);
    char readText[32] = {};
    // The size goes in as capacity and comes out as length, so the 4 left by the number must be
    // replaced.
    size = sizeof readText;
    ASSERT_EQ(RegGetValueA(HKEY_CURRENT_USER, path, "Text", RRF_RT_REG_SZ, &type, readText, &size), ERROR_SUCCESS);
    EXPECT_STREQ(readText, text);

    ASSERT_EQ(RegDeleteTreeA(HKEY_CURRENT_USER, "Software\\OstrevaneTests"), ERROR_SUCCESS);
    EXPECT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, path, 0, KEY_READ, &key), ERROR_FILE_NOT_FOUND);
}
