#pragma once
// DragRowsBlock: the rows a drag-and-drop list hands to another one, as one block of bytes.
// A header (a zero word, then the record count, both 32-bit little-endian) is followed by
// one fixed-size record per row: image, state, item data, then the label (column 0) and the
// name (column 1), each in a zero-filled text field of its own. Portable.
//
// Reading trusts nothing: a block that does not start with the zero word, holds no record,
// or is shorter than its count says is foreign, and every text is taken from its own field
// inside the record, up to its first zero or the end of the field, so no read leaves the
// block.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// One dragged row.
struct DragRow
{
    std::int32_t nImage = 0;
    std::uint32_t nState = 0;
    std::int64_t itemData = 0;
    // Column 0 (at most kLabelRoom - 1 characters travel) and column 1 (kNameRoom - 1).
    std::string strLabel;
    std::string strName;
};

class DragRowsBlock
{
public:
    // Room of the two text fields, the terminating zero included.
    static constexpr std::size_t kLabelRoom = 16;
    static constexpr std::size_t kNameRoom = 260;
    static constexpr std::size_t kHeaderSize = 8;
    static constexpr std::size_t kRecordSize = 4 + 4 + 8 + kLabelRoom + kNameRoom;

    // The block of rows; longer texts are cut to their field's room.
    static std::vector<std::uint8_t> Build(const std::vector<DragRow>& rows);

    // The rows of a block of nSize bytes at pBlock; FALSE (rows emptied) when the block is
    // foreign: too short for its header, a nonzero first word, a count of 0, or fewer bytes
    // than the count's records need. Bytes after the last record are ignored.
    static bool Read(const std::uint8_t* pBlock, std::size_t nSize, std::vector<DragRow>& rows);
};
