/*
 * Turns the id headers and the art table into lists that tests can compare with the built library.
 * Both readers load a whole file as text and match it line by line with regular expressions; lines
 * that do not match are passed over. Header reading follows quoted includes recursively into one
 * shared list, so included definitions stand where the include line is.
 */
#include "ResourceIdHeader.h"

#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <sstream>

namespace ResDllTest {

namespace {

std::string ReadText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    // Not fatal: an unreadable file yields an empty text, and the caller goes on with no lines.
    EXPECT_TRUE(in.good()) << "cannot read " << path;
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void ReadHeader(const std::string& folder, const std::string& name, std::vector<ResourceIdDefinition>& ids)
{
    static const std::regex include(R"re(^\s*#\s*include\s+"([^"]+)")re");
    static const std::regex define(R"(^\s*#\s*define\s+(\w+)\s+(\S+))");
    std::istringstream lines(ReadText(folder + "/" + name));
    std::string line;
    while (std::getline(lines, line))
    {
        std::smatch match;
        if (std::regex_search(line, match, include))
        {
            ReadHeader(folder, match[1], ids);
        }
        else if (std::regex_search(line, match, define))
        {
            const std::string text = match[2];
            std::size_t used = 0;
            unsigned long value = 0;
            try
            {
                // Base 0 accepts "0x10" as 16 as well as plain decimal. It also reads a leading
                // zero as octal, so "010" is 8.
                value = std::stoul(text, &used, 0);
            }
            catch (const std::exception&)
            {
                used = 0;
            }
            // The whole word must be the number: "12ab" stops after 2 of its 4 characters and
            // fails.
            EXPECT_EQ(used, text.size()) << name << ": " << match[1] << " is not a number: " << text;
            ids.push_back(ResourceIdDefinition{match[1], static_cast<unsigned>(value), name});
        }
    }
}

} // namespace

std::vector<ResourceIdDefinition> ReadResourceIds(const std::string& folder)
{
    std::vector<ResourceIdDefinition> ids;
    ReadHeader(folder, "ResourceIds.h", ids);
    return ids;
}

std::vector<ArtEntry> ReadArtTable(const std::string& path)
{
    static const std::regex row(R"(^\s*ostr_art\((\w+)\s+(\w+)\s+(\S+)\s+(\w+)\s+([^)]*)\))");
    std::vector<ArtEntry> entries;
    std::istringstream lines(ReadText(path));
    std::string line;
    while (std::getline(lines, line))
    {
        std::smatch match;
        if (!std::regex_search(line, match, row))
            continue;
        ArtEntry entry{match[1], match[2], match[3], match[4], {}};
        std::string numbers = match[5];
        // Commas become spaces so that the stream can read "16,32" and "16 32" alike.
        for (char& c : numbers)
            c = (c == ',') ? ' ' : c;
        std::istringstream values(numbers);
        int value = 0;
        while (values >> value)
            entry.numbers.push_back(value);
        entries.push_back(entry);
    }
    return entries;
}

std::string ResDllSourceFolder()
{
    return OSTR_RESDLL_SOURCE_DIR;
}

} // namespace ResDllTest
