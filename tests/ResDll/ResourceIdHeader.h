#pragma once
// Reads the resource-id headers of the language resource library the way a person does:
// ResourceIds.h and the headers it includes from its folder, each "#define NAME VALUE"
// line with a decimal or hexadecimal value.

#include <string>
#include <vector>

namespace ResDllTest {

struct ResourceIdDefinition
{
    std::string name;
    unsigned value;
    std::string header; // the file that names it
};

// Every definition, in the order the headers give them. Fails the current test when a
// header cannot be read or a value is not a number.
std::vector<ResourceIdDefinition> ReadResourceIds(const std::string& folder);

// One row of art/ArtTable.cmake: ostr_art(AREA ID SOURCE KIND ARGS...).
struct ArtEntry
{
    std::string area;
    std::string id;
    std::string source;
    std::string kind; // BITMAP, ICON or CURSOR
    std::vector<int> numbers; // BITMAP: width, height, depth; ICON: sizes; CURSOR: size, hot x, hot y
};

std::vector<ArtEntry> ReadArtTable(const std::string& path);

// The library's source folder (ResourceIds.h, art/).
std::string ResDllSourceFolder();

} // namespace ResDllTest
