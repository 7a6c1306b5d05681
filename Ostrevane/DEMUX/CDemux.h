#pragma once
// CDemux: takes a recorder's stream apart one record at a time (see StreamRecords.h).
// ParseRecord fills the description of the record's kind and decrypts a data record's
// payload in place while the stream is encrypted and decryption is on. The records come
// from the network or from files and are not trusted: a record that does not fit the bytes
// at hand, or whose counts, maps and texts do not fit the record, is refused.
//
//     CDemux demux;
//     demux.SetDecryption(TRUE);
//     UINT nRecord; const void* pDescription; DWORD dwType;
//     if (!demux.ParseRecord(pBytes, nLeft, nRecord, pDescription, dwType))
//         ... drop the packet ...
//
// Keys: a stream header with YRB_PROTECT_ENCRYPTED keys the cipher with its key field, or,
// with YRB_PROTECT_PASSWORD_KEY, asks for a password (IsKeyNeeded) whenever its key field
// differs from the one seen last; SetPasswordKey then derives the key from the field and the
// password's CRC-32.

#include "StreamRecords.h"
#include "CBitArray.h"
#include "CBlowFish.h"

#include <memory>
#include <vector>

class CDemux
{
public:
    CDemux();
    ~CDemux();

    CDemux(const CDemux&) = delete;
    CDemux& operator=(const CDemux&) = delete;

    // Parses the record at pRecord, of which nAvailable bytes are at hand. On success
    // returns TRUE with nRecordLength (the bytes the record takes: 8 for the file header and
    // YRB_TAG_INFO_6, the u32 at 4 for the other tags, the u16 at 0 for a data record),
    // pDescription (the kept description of its kind) and dwType (the tag,
    // YRB_TYPE_DATA or YRB_TYPE_UNKNOWN; an unknown tag has no description and length 0).
    // FALSE for a record that does not fit: nothing of it is kept.
    BOOL ParseRecord(BYTE* pRecord, UINT nAvailable, UINT& nRecordLength, const void*& pDescription,
                     DWORD& dwType);

    // While a key is needed: key = key field XOR dwPasswordCrc (4 bytes, least significant
    // first); creates the cipher when absent and keys it unless it holds exactly that key.
    void SetPasswordKey(DWORD dwPasswordCrc);
    // Clears every description, frees the map and the cipher.
    void Reset();

    void SetDecryption(BOOL bOn) { m_bDecrypt = bOn; }
    BOOL IsKeyNeeded() const { return m_bKeyNeeded; }
    BOOL HasCipher() const { return m_pCipher != nullptr; }
    const CBlowFish* GetCipher() const { return m_pCipher.get(); }

    const YrbFileHeader& GetFileHeader() const { return m_fileHeader; }
    const YrbStreamHeader& GetStreamHeader() const { return m_streamHeader; }
    const YrbVideoInfo& GetVideoInfo() const { return m_videoInfo; }
    const YrbAudioInfo& GetAudioInfo() const { return m_audioInfo; }
    const YrbWordAndText& GetIndex() const { return m_index; }
    const YrbWordAndText& GetInfo5() const { return m_info5; }
    const YrbInfo6& GetInfo6() const { return m_info6; }
    const YrbDataRecord& GetDataRecord() const { return m_data; }

private:
    BOOL ParseStreamHeader(const BYTE* pRecord, UINT nLength);
    BOOL ParseVideoInfo(const BYTE* pRecord, UINT nLength);
    BOOL ParseAudioInfo(const BYTE* pRecord, UINT nLength);
    BOOL ParseWordAndText(const BYTE* pRecord, UINT nLength, YrbWordAndText& description);
    BOOL ParseData(BYTE* pRecord, UINT nLength);
    // The cipher rules of a stream header.
    void ApplyProtection(const YrbStreamHeader& header);
    // Size in bytes of a packed macroblock map for the last video description's picture.
    UINT PackedMapBytes() const;

    YrbFileHeader m_fileHeader;
    YrbStreamHeader m_streamHeader;
    YrbVideoInfo m_videoInfo;
    YrbAudioInfo m_audioInfo;
    YrbWordAndText m_index;
    YrbWordAndText m_info5;
    YrbInfo6 m_info6;
    YrbDataRecord m_data;
    std::vector<BYTE> m_map;        // unpacked: one byte per macroblock
    CBitArray m_mapBits;
    std::unique_ptr<CBlowFish> m_pCipher;
    BOOL m_bDecrypt;
    BOOL m_bKeyNeeded;
    BYTE m_lastKeyField[4];
    BYTE m_derivedKey[4];
};
