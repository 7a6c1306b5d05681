/*
 * Finds test data under a directory from the environment, or a built-in default when the variable
 * is unset or empty, and reads files whole as raw bytes.
 */
#include "TestData.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

namespace TestSupport {

std::string DataPath(const std::string& relative)
{
    const char* dir = std::getenv("OSTR_TEST_DATA_DIR");
    std::string path = dir && *dir ? dir : OSTR_TEST_DATA_DIR_DEFAULT;
    return path + '/' + relative; // Windows takes forward slashes too
}

std::string ReadDataFile(const std::string& relative)
{
    const std::string path = DataPath(relative);
    std::ifstream in(path, std::ios::binary);
    // EXPECT lets the function go on, so a file that cannot be opened gives an empty string.
    EXPECT_TRUE(in.good()) << "cannot open test data " << path;
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

} // namespace TestSupport
