// Fuzz target of the drag-and-drop lists' row block: any bytes as the block a drop hands
// over. A block taken as rows must be long enough for its count, every text must come from
// inside its field (no NUL, no longer than the field), and the rows built again must read
// back the same; the sanitizers catch reads outside the block.
//
// Built with -fsanitize=fuzzer by the OSTR_FUZZ option.

#include "DragRowsBlock.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {
void Check(bool condition)
{
    if (!condition)
        std::abort();
}

void CheckText(const std::string& text, std::size_t nRoom)
{
    Check(text.size() <= nRoom);
    Check(text.find('\0') == std::string::npos);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* pData, std::size_t nSize)
{
    // A copy of exactly nSize bytes, so that a read past the end is caught.
    const std::vector<std::uint8_t> block(pData, pData + nSize);
    std::vector<DragRow> rows;
    if (!DragRowsBlock::Read(block.empty() ? nullptr : block.data(), block.size(), rows))
    {
        Check(rows.empty());
        return 0;
    }
    Check(!rows.empty());
    Check(DragRowsBlock::kHeaderSize + rows.size() * DragRowsBlock::kRecordSize <= nSize);
    for (DragRow& row : rows)
    {
        CheckText(row.strLabel, DragRowsBlock::kLabelRoom);
        CheckText(row.strName, DragRowsBlock::kNameRoom);
        // A field filled to the brim loses its last character when built again.
        if (row.strLabel.size() == DragRowsBlock::kLabelRoom)
            row.strLabel.pop_back();
        if (row.strName.size() == DragRowsBlock::kNameRoom)
            row.strName.pop_back();
    }
    const std::vector<std::uint8_t> rebuilt = DragRowsBlock::Build(rows);
    std::vector<DragRow> again;
    Check(DragRowsBlock::Read(rebuilt.data(), rebuilt.size(), again));
    Check(again.size() == rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i)
    {
        Check(again[i].strLabel == rows[i].strLabel && again[i].strName == rows[i].strName);
        Check(again[i].nImage == rows[i].nImage && again[i].nState == rows[i].nState);
        Check(again[i].itemData == rows[i].itemData);
    }
    return 0;
}
