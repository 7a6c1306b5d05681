#pragma once
// CBlowFish: the stream cipher of the recorders' encrypted streams and stream files.
//
// It keeps the Blowfish key schedule (P-array and S-boxes filled from the hexadecimal
// digits of pi, then mixed with the key) but transforms a block without rounds: an 8-byte
// block, read as two little-endian words (w0, w1), becomes (w1 ^ P[0], w0 ^ P[9]). That
// is the inverse of the function E(a, b) = (b ^ P[9], a ^ P[0]) with which the key
// schedule mixes the tables and with which recorders encrypt; the S-boxes are computed but
// never read. Recorders and stored files depend on exactly this, so it must stay as it is.
//
//     CBlowFish cipher;
//     if (!cipher.IsSameKey(4, key))
//         cipher.SetKey(4, key);
//     cipher.TransformBlocks(payload, nPayload);   // in place; a tail under 8 bytes stays

#include "FrameworkBase.h"

class CBlowFish
{
public:
    static const int kPWords = 10;
    static const int kSBoxWords = 4 * 256;
    static const int kInitialWords = kPWords + kSBoxWords;
    // The longest key accepted. Only the first 40 bytes take part in the schedule; the
    // whole key is kept for IsSameKey.
    static const int kMaxKeyLength = 56;
    static const int kScheduledKeyBytes = 40;

    // All tables and the key are zero until SetKey.
    CBlowFish();

    // Keys the cipher: loads the initial values and mixes in the first 40 bytes of the
    // key. FALSE, and nothing changed, for a negative length, a length above
    // kMaxKeyLength or a missing key. An empty key leaves the initial values unmixed
    // before the tables are run through E.
    BOOL SetKey(int nLength, const BYTE* pKey);
    // TRUE when nLength and the bytes equal the key last set (a length of 0 that matches is
    // TRUE; a new object holds an empty key).
    BOOL IsSameKey(UINT nLength, const BYTE* pKey) const;
    // The re-keying rule of the streams: keys the cipher only when the key differs from the
    // one in use, so the same key is never scheduled twice in a row. TRUE when it keyed.
    BOOL SetKeyIfChanged(int nLength, const BYTE* pKey);
    // The key of a stream protected by a password: the stream header's 4-byte key field
    // (a little-endian word, as every word of a stream) XOR the CRC-32 of the password's
    // bytes, written out least significant byte first.
    static void MakePasswordKey(const BYTE streamKey[4], LPCTSTR pszPassword, BYTE key[4]);
    // Decrypts nLength / 8 whole blocks in place; the last nLength % 8 bytes are left as
    // they are, and a length below 8 changes nothing.
    void TransformBlocks(BYTE* pData, int nLength) const;

    DWORD GetPWord(int nIndex) const { return m_P[nIndex]; }
    DWORD GetSBoxWord(int nIndex) const { return m_S[nIndex]; }
    UINT GetKeyLength() const { return m_nKeyLength; }

    // The initial values: the first 10 Blowfish P-array words, then the four Blowfish
    // S-boxes (generated from pi, see CBlowFishInitTable.cpp).
    static const DWORD s_InitialValues[kInitialWords];

private:
    // E(a, b) = (b ^ P[9], a ^ P[0]) with the P-array as it stands.
    void Encipher(DWORD& a, DWORD& b) const;

    DWORD m_P[kPWords];
    DWORD m_S[kSBoxWords];      // S0, S1, S2, S3
    BYTE m_Key[kMaxKeyLength];
    UINT m_nKeyLength;
};
