#pragma once
// Test names for tables of bitmap files: the file name without its extension, every
// character that is not a letter or digit made '_'.

#include <cctype>
#include <string>

namespace VideoTest {

inline std::string BitmapTestName(const std::string& file)
{
    std::string name = file.substr(0, file.find('.'));
    for (char& ch : name)
        if (!std::isalnum(static_cast<unsigned char>(ch)))
            ch = '_';
    return name;
}

// A parameter name generator for tables whose parameter has a member file.
struct FileParamName
{
    template <typename Info>
    std::string operator()(const Info& info) const
    {
        return BitmapTestName(info.param.file);
    }
};

} // namespace VideoTest
