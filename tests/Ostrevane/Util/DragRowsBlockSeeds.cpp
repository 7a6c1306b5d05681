// Writes the seed corpus of the DragRowsBlock fuzz target into the folder given as the
// argument: blocks of one and of several rows, a long name, and a block cut short.

#include "DragRowsBlock.h"

#include <cstdio>
#include <string>
#include <vector>

namespace {
bool Write(const std::string& folder, const std::string& name, const std::vector<std::uint8_t>& bytes)
{
    const std::string path = folder + "/" + name + ".rows";
    std::FILE* pFile = std::fopen(path.c_str(), "wb");
    if (pFile == nullptr)
        return false;
    const bool bWritten = std::fwrite(bytes.data(), 1, bytes.size(), pFile) == bytes.size();
    return std::fclose(pFile) == 0 && bWritten;
}

DragRow Row(const std::string& strLabel, const std::string& strName)
{
    DragRow row;
    row.strLabel = strLabel;
    row.strName = strName;
    row.nState = 2;
    return row;
}
} // namespace

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
        return 2;
    }
    const std::string folder = argv[1];
    std::vector<std::uint8_t> cut = DragRowsBlock::Build({Row("1", "Lobby"), Row("2", "Yard")});
    cut.resize(cut.size() - 7);
    const bool bWritten = Write(folder, "one-row", DragRowsBlock::Build({Row("1", "Lobby")})) &&
                          Write(folder, "three-rows",
                                DragRowsBlock::Build({Row("1", "Lobby"), Row("2", "Yard"), Row("3", "Gate")})) &&
                          Write(folder, "long-name", DragRowsBlock::Build({Row("12", std::string(254, 'n'))})) &&
                          Write(folder, "cut-short", cut);
    return bWritten ? 0 : 1;
}
