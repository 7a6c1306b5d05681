/*
 * Packs dragged rows into one flat byte block and unpacks such a block again. Build and Read share
 * the offsets below and the little-endian helpers, so a change to a field must suit both. Numbers
 * go byte by byte, which makes the layout independent of the machine's byte order and of struct
 * padding. Read checks the header before it touches a record.
 */
#include "DragRowsBlock.h"

#include <algorithm>
#include <cstring>

namespace {
const std::size_t kImageOffset = 0;
const std::size_t kStateOffset = 4;
const std::size_t kDataOffset = 8;
const std::size_t kLabelOffset = 16;
const std::size_t kNameOffset = kLabelOffset + DragRowsBlock::kLabelRoom;

void PutLittleEndian(std::uint8_t* pOut, std::uint64_t value, std::size_t nBytes)
{
    for (std::size_t i = 0; i < nBytes; ++i)
    {
        // Byte i takes the bits from 8 * i up: 0x0104 in 4 bytes is written as 04 01 00 00.
        pOut[i] = static_cast<std::uint8_t>(value >> (8 * i));
    }
}

std::uint64_t GetLittleEndian(const std::uint8_t* pIn, std::size_t nBytes)
{
    std::uint64_t value = 0;
    for (std::size_t i = 0; i < nBytes; ++i)
    {
        value |= static_cast<std::uint64_t>(pIn[i]) << (8 * i);
    }
    return value;
}

// The text is cut to room - 1 characters so that the field always ends with a zero.
void PutText(std::uint8_t* pField, std::size_t nRoom, const std::string& strText)
{
    const std::size_t nLength = std::min(strText.size(), nRoom - 1);
    // Writes no terminator itself: the zero after the text is there because Build starts from a
    // zero-filled block.
    std::memcpy(pField, strText.data(), nLength);
}

std::string GetText(const std::uint8_t* pField, std::size_t nRoom)
{
    const std::uint8_t* pEnd = std::find(pField, pField + nRoom, 0);
    return std::string(reinterpret_cast<const char*>(pField), static_cast<std::size_t>(pEnd - pField));
}
} // namespace

std::vector<std::uint8_t> DragRowsBlock::Build(const std::vector<DragRow>& rows)
{
    std::vector<std::uint8_t> block(kHeaderSize + rows.size() * kRecordSize, 0);
    PutLittleEndian(&block[4], rows.size(), 4);
    std::uint8_t* pRecord = block.data() + kHeaderSize;
    for (const DragRow& row : rows)
    {
        PutLittleEndian(pRecord + kImageOffset, static_cast<std::uint32_t>(row.nImage), 4);
        PutLittleEndian(pRecord + kStateOffset, row.nState, 4);
        PutLittleEndian(pRecord + kDataOffset, static_cast<std::uint64_t>(row.itemData), 8);
        PutText(pRecord + kLabelOffset, kLabelRoom, row.strLabel);
        PutText(pRecord + kNameOffset, kNameRoom, row.strName);
        pRecord += kRecordSize;
    }
    return block;
}

bool DragRowsBlock::Read(const std::uint8_t* pBlock, std::size_t nSize, std::vector<DragRow>& rows)
{
    rows.clear();
    if (pBlock == nullptr || nSize < kHeaderSize || GetLittleEndian(pBlock, 4) != 0)
    {
        return false;
    }
    const std::uint64_t nCount = GetLittleEndian(pBlock + 4, 4);
    // Dividing the size avoids a product that could overflow: 600 bytes leave 592 / 292 = 2
    // records, so a count of 3 is refused.
    if (nCount == 0 || nCount > (nSize - kHeaderSize) / kRecordSize)
    {
        return false;
    }
    rows.reserve(static_cast<std::size_t>(nCount));
    const std::uint8_t* pRecord = pBlock + kHeaderSize;
    for (std::uint64_t k = 0; k < nCount; ++k, pRecord += kRecordSize)
    {
        DragRow row;
        // Going back through 32 bits keeps the sign: -1 is stored as FF FF FF FF and returns as
        // -1.
        row.nImage = static_cast<std::int32_t>(GetLittleEndian(pRecord + kImageOffset, 4));
        row.nState = static_cast<std::uint32_t>(GetLittleEndian(pRecord + kStateOffset, 4));
        row.itemData = static_cast<std::int64_t>(GetLittleEndian(pRecord + kDataOffset, 8));
        row.strLabel = GetText(pRecord + kLabelOffset, kLabelRoom);
        row.strName = GetText(pRecord + kNameOffset, kNameRoom);
        rows.push_back(std::move(row));
    }
    return true;
}
