#pragma once
#include <string>

namespace TestSupport {

// Full path of a file under tests/data (the run sets OSTR_TEST_DATA_DIR).
std::string DataPath(const std::string& relative);

// Reads a whole data file; fails the current test when it cannot.
std::string ReadDataFile(const std::string& relative);

} // namespace TestSupport
