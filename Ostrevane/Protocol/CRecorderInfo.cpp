/*
 * Keeps tables for 32 channels that outlive the messages they came from. CopyDescription fills the
 * bytes, the words and table A in one pass, while the setters replace one list, one value pair or
 * the mask. The list and value getters return pointers into the object, so what they point at
 * changes with later calls. The two flags only rise until Reset lowers them.
 */
#include "CRecorderInfo.h"

#include <algorithm>
#include <cstring>

CRecorderInfo::CRecorderInfo()
    : m_channelWords(), m_byChannelBytes(), m_channelValues(), m_dwStateMask(0), m_bAnyChannel(FALSE),
      m_bAnyState(FALSE)
{
}

int CRecorderInfo::Reset()
{
    std::memset(m_channelWords, 0, sizeof m_channelWords);
    std::memset(m_byChannelBytes, 0, sizeof m_byChannelBytes);
    std::memset(m_channelValues, 0, sizeof m_channelValues);
    m_dwStateMask = 0;
    m_bAnyChannel = FALSE;
    m_bAnyState = FALSE;
    for (CStringArray& list : m_listsA)
    {
        list.RemoveAll();
        // The eight entries hold only until a list is moved in: Copy gives the target the source's
        // size, which may be smaller.
        list.SetSize(kListAResetSize);
    }
    for (CStringArray& list : m_listsB)
        list.RemoveAll();
    return 0;
}

void CRecorderInfo::CopyDescription(RecorderDescription& description)
{
    // Channels past the count keep what they had: 4 channels after an earlier 16 leave entries 4
    // to 15 unchanged unless Reset runs in between.
    const int nChannels = std::min<int>(description.nChannelCount, RECORDER_MAX_CHANNELS);
    if (nChannels < 1)
        return;
    for (int nByte = 0; nByte < RECORDER_CHANNEL_RECORD_BYTES; ++nByte)
        std::memcpy(m_byChannelBytes[nByte], description.byChannelBytes[nByte], size_t(nChannels));
    for (int i = 0; i < nChannels; ++i)
    {
        m_channelWords[i].dwFirst = description.dwChannelFirstWord[i];
        m_channelWords[i].dwSecond = description.dwChannelSecondWord[i];
        if (m_channelWords[i].dwFirst != 0 || m_channelWords[i].dwSecond != 0)
            m_bAnyChannel = TRUE;
        MoveList(m_listsA[i], description.nameLists[i].names);
        // MoveList has emptied the names, so the count must follow.
        description.nameLists[i].byCount = 0;
    }
}

void CRecorderInfo::SetStateMask(DWORD dwMask)
{
    m_dwStateMask = dwMask;
    if (dwMask != 0)
        m_bAnyState = TRUE;
}

void CRecorderInfo::SetChannelValues(int nChannel, const DWORD* pValues)
{
    if (!IsChannel(nChannel) || pValues == nullptr)
        return;
    m_channelValues[nChannel][0] = pValues[0];
    m_channelValues[nChannel][1] = pValues[1];
}

void CRecorderInfo::SetChannelListA(int nChannel, CStringArray& list)
{
    if (IsChannel(nChannel))
        MoveList(m_listsA[nChannel], list);
}

void CRecorderInfo::SetChannelListB(int nChannel, CStringArray& list)
{
    if (IsChannel(nChannel))
        MoveList(m_listsB[nChannel], list);
}

BYTE CRecorderInfo::GetChannelByte(int nByte, int nChannel) const
{
    if (nByte < 0 || nByte >= RECORDER_CHANNEL_RECORD_BYTES || !IsChannel(nChannel))
        return 0;
    // A stored 0 cannot be told from the 0 returned for a bad index.
    return m_byChannelBytes[nByte][nChannel];
}

const CStringArray* CRecorderInfo::GetChannelListA(int nChannel) const
{
    return IsChannel(nChannel) ? &m_listsA[nChannel] : nullptr;
}

const CStringArray* CRecorderInfo::GetChannelListB(int nChannel) const
{
    return IsChannel(nChannel) ? &m_listsB[nChannel] : nullptr;
}

const DWORD* CRecorderInfo::GetChannelValues(int nChannel) const
{
    return IsChannel(nChannel) ? m_channelValues[nChannel] : nullptr;
}

void CRecorderInfo::MoveList(CStringArray& target, CStringArray& source)
{
    // Without this test a list moved onto itself would lose its texts in RemoveAll.
    if (&target == &source)
        return;
    target.Copy(source);
    source.RemoveAll();
}
