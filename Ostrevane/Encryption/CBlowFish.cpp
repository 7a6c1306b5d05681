/*
 * Derives the P and S tables from a key and uses two P words to transform data in place. SetKey
 * rebuilds the tables by running Encipher over them, and SetKeyIfChanged skips that work when
 * IsSameKey finds the key in use. TransformBlocks reads only the P words, so a key must be set
 * before it.
 */
#include "CBlowFish.h"

#include "CEncryption.h"

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace
{
DWORD ReadLittleEndian(const BYTE* p)
{
    return static_cast<DWORD>(p[0]) | (static_cast<DWORD>(p[1]) << 8) | (static_cast<DWORD>(p[2]) << 16) |
           (static_cast<DWORD>(p[3]) << 24);
}

void WriteLittleEndian(BYTE* p, DWORD value)
{
    p[0] = static_cast<BYTE>(value);
    p[1] = static_cast<BYTE>(value >> 8);
    p[2] = static_cast<BYTE>(value >> 16);
    p[3] = static_cast<BYTE>(value >> 24);
}
} // namespace

CBlowFish::CBlowFish() : m_P{}, m_S{}, m_Key{}, m_nKeyLength(0)
{
}

// Both results are computed before either is stored, since each needs the other's old value.
void CBlowFish::Encipher(DWORD& a, DWORD& b) const
{
    const DWORD newA = b ^ m_P[kPWords - 1];
    const DWORD newB = a ^ m_P[0];
    a = newA;
    b = newB;
}

BOOL CBlowFish::SetKey(int nLength, const BYTE* pKey)
{
    if (nLength < 0 || nLength > kMaxKeyLength || (nLength > 0 && pKey == nullptr))
        return FALSE;

    if (nLength > 0)
        std::memcpy(m_Key, pKey, static_cast<size_t>(nLength));
    m_nKeyLength = static_cast<UINT>(nLength);

    // Reloading both tables keeps the previous key out of the new schedule.
    std::memcpy(m_P, s_InitialValues, sizeof(m_P));
    std::memcpy(m_S, s_InitialValues + kPWords, sizeof(m_S));

    // Each P word takes the next four key bytes, first byte most significant, going round
    // the key as often as needed.
    const int nScheduled = nLength < kScheduledKeyBytes ? nLength : kScheduledKeyBytes;
    if (nScheduled > 0)
    {
        int nNext = 0;
        for (DWORD& word : m_P)
        {
            DWORD keyWord = 0;
            for (int i = 0; i < 4; ++i)
            {
                keyWord = (keyWord << 8) | m_Key[nNext];
                // The index wraps at the scheduled length and carries on between words: with a
                // 5-byte key the first word takes bytes 0, 1, 2, 3 and the second 4, 0, 1, 2.
                nNext = (nNext + 1) % nScheduled;
            }
            word ^= keyWord;
        }
    }

    DWORD a = 0;
    DWORD b = 0;
    // The pair (a, b) is chained through both loops, and Encipher reads the P words while they are
    // being replaced. The first pass puts the old P[9] and P[0] into P[0] and P[1], and the second
    // already uses the new P[0], so the order must not change.
    for (int i = 0; i < kPWords; i += 2)
    {
        Encipher(a, b);
        m_P[i] = a;
        m_P[i + 1] = b;
    }
    for (int i = 0; i < kSBoxWords; i += 2)
    {
        Encipher(a, b);
        m_S[i] = a;
        m_S[i + 1] = b;
    }
    return TRUE;
}

BOOL CBlowFish::IsSameKey(UINT nLength, const BYTE* pKey) const
{
    if (nLength != m_nKeyLength)
        return FALSE;
    if (nLength == 0)
        return TRUE;
    return pKey != nullptr && std::memcmp(pKey, m_Key, nLength) == 0;
}

BOOL CBlowFish::SetKeyIfChanged(int nLength, const BYTE* pKey)
{
    // A negative length is refused before the cast to unsigned. FALSE therefore means a bad key as
    // well as an unchanged one. On a new object an empty key counts as unchanged, and the tables
    // stay zero.
    if (nLength < 0 || IsSameKey(static_cast<UINT>(nLength), pKey))
        return FALSE;
    return SetKey(nLength, pKey);
}

void CBlowFish::MakePasswordKey(const BYTE streamKey[4], LPCTSTR pszPassword, BYTE key[4])
{
    const int nPassword = pszPassword != nullptr ? static_cast<int>(std::strlen(pszPassword)) : 0;
    // A null or empty password has CRC 0, which leaves the stream key unchanged.
    const DWORD crc = CEncryption().CalcCrc32(pszPassword, nPassword);
    WriteLittleEndian(key, ReadLittleEndian(streamKey) ^ crc);
}

void CBlowFish::TransformBlocks(BYTE* pData, int nLength) const
{
    if (pData == nullptr || nLength < 8)
        return;
    const int nBlocks = nLength / 8;
    int n = 0;
#if defined(__SSE2__)
    // Two blocks at a time: each block's two 32-bit words swapped, then XORed with
    // (P[0], P[9]).
    const __m128i mask = _mm_set_epi32(static_cast<int>(m_P[kPWords - 1]), static_cast<int>(m_P[0]),
                                       static_cast<int>(m_P[kPWords - 1]), static_cast<int>(m_P[0]));
    for (; n + 2 <= nBlocks; n += 2)
    {
        __m128i* pPair = reinterpret_cast<__m128i*>(pData + n * 8);
        const __m128i swapped = _mm_shuffle_epi32(_mm_loadu_si128(pPair), _MM_SHUFFLE(2, 3, 0, 1));
        _mm_storeu_si128(pPair, _mm_xor_si128(swapped, mask));
    }
#endif
    // Finishes what the paired loop left: of 5 blocks it does the last one, or all 5 without SSE2.
    // Both words are read before the first write because the block is overwritten in place.
    for (; n < nBlocks; ++n)
    {
        BYTE* pBlock = pData + n * 8;
        const DWORD w0 = ReadLittleEndian(pBlock);
        const DWORD w1 = ReadLittleEndian(pBlock + 4);
        WriteLittleEndian(pBlock, w1 ^ m_P[0]);
        WriteLittleEndian(pBlock + 4, w0 ^ m_P[kPWords - 1]);
    }
}
