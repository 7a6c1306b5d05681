#pragma once
// StreamBlock: one message of a stream source in a block of its own (header and payload, as
// the link received it). Whoever holds the StreamBlock owns the bytes; they are freed with it
// unless Release hands them on.

#include "FrameworkBase.h"

#include <memory>

class StreamBlock
{
public:
    StreamBlock() = default;
    // Takes pBytes, allocated with new BYTE[], of nLength bytes.
    StreamBlock(BYTE* pBytes, int nLength)
        : m_bytes(pBytes)
        , m_nLength(pBytes ? nLength : 0)
    {}

    StreamBlock(StreamBlock&&) = default;
    StreamBlock& operator=(StreamBlock&&) = default;
    StreamBlock(const StreamBlock&) = delete;
    StreamBlock& operator=(const StreamBlock&) = delete;

    BYTE* Data() const { return m_bytes.get(); }
    int Length() const { return m_nLength; }
    // The bytes become the caller's (to free with delete[]); the block is empty afterwards.
    BYTE* Release()
    {
        m_nLength = 0;
        return m_bytes.release();
    }

private:
    std::unique_ptr<BYTE[]> m_bytes;
    int m_nLength = 0;
};
