/*
 * Runs arbitrary bytes through the user-file and site-list readers and aborts when a result breaks
 * a rule. Both entry points first walk the raw records, then call the import reader under its own
 * signature and under the input's first word, so that bytes with another signature still reach the
 * record parsing. What a reader accepts goes one stage further: accounts make a round trip through
 * their value text, and site entries are loaded into a CSiteTable and looked up.
 */
#include "ExportFileFuzz.h"

#include "CEncryption.h"
#include "CExportRecordReader.h"
#include "CSiteTable.h"
#include "SiteListFile.h"
#include "UserAccountRecord.h"

#include <cstdlib>
#include <vector>

namespace {

const DWORD kUserFileMagic = 0x2FDE07F8;
const DWORD kSiteFileMagic = 0xBBD0E7AE;

// Calls abort rather than assert, so the checks stay active in builds that define NDEBUG.
void Check(bool condition)
{
    if (!condition)
        std::abort();
}

// The first 4 bytes as a little-endian word (0 when there are fewer).
DWORD FirstWord(const std::uint8_t* data, std::size_t size)
{
    if (size < 4)
        return 0;
    // Bytes 01 02 03 04 give 0x04030201. The casts come before the shifts because a high last byte
    // shifted by 24 would overflow a signed int.
    return static_cast<DWORD>(data[0]) | (static_cast<DWORD>(data[1]) << 8) | (static_cast<DWORD>(data[2]) << 16) |
           (static_cast<DWORD>(data[3]) << 24);
}

// Every record of the bytes after their first 4, whatever the signature: the records
// stay inside the bytes and the reader stops for a reason.
void ReadRecords(const std::uint8_t* data, std::size_t size)
{
    CExportRecordReader reader(data, size);
    if (size >= 4)
        Check(reader.ReadSignature(FirstWord(data, size)));
    CString text;
    size_t nLast = reader.GetPosition();
    while (reader.Next(text)) {
        // Each record must take more than its length field, which also guarantees that this loop
        // ends.
        Check(reader.GetPosition() > nLast + CExportRecordReader::LENGTH_DIGITS);
        Check(reader.GetPosition() <= size);
        Check(static_cast<size_t>(text.GetLength()) < reader.GetPosition() - nLast - CExportRecordReader::LENGTH_DIGITS + 1);
        nLast = reader.GetPosition();
    }
    // Under 4 bytes no signature is read, so the reader may have no stop reason yet.
    Check(reader.GetStop() != CExportRecordReader::STOP_NONE || size < 4);
    Check((reader.GetStop() == CExportRecordReader::STOP_END) == (reader.GetPosition() == size));
}

} // namespace

void FuzzUserDataFile(const std::uint8_t* data, std::size_t size)
{
    ReadRecords(data, size);
    // The file as the import reads it, under both signatures (the fuzzer rarely finds one).
    for (DWORD dwMagic : {kUserFileMagic, FirstWord(data, size)}) {
        std::vector<UserAccountRecord> records;
        if (!UserAccountRecord::ReadFile(data, size, dwMagic, 999, records))
            continue;
        Check(records.size() <= 999);
        CEncryption encryption;
        for (const UserAccountRecord& record : records) {
            Check(!record.strEncodedId.IsEmpty());
            // An id must be in the one spelling that Encode produces, so that one user can't
            // appear under two encoded ids.
            Check(encryption.Encode(encryption.Decode(record.strEncodedId)).Compare(record.strEncodedId) == 0);
            Check(record.strHash.GetLength() == UserAccountRecord::HASH_DIGITS);
            Check(UserAccountRecord::IsHexField(record.strHash, 0));
            // What the registry gets reads back the same.
            UserAccountRecord stored;
            stored.ParseValueData(record.FormatValueData());
            Check(stored.strHash.Compare(record.strHash) == 0);
            Check(stored.dwRights == record.dwRights);
            Check(stored.strEncodedDescription.Compare(record.strEncodedDescription) == 0);
        }
    }
}

void FuzzSiteListFile(const std::uint8_t* data, std::size_t size)
{
    ReadRecords(data, size);
    // The last byte picks a room of 0 to 7 entries: 29 gives 5, and empty input gives 0.
    const int nRoom = size > 0 ? data[size - 1] % 8 : 0;
    for (DWORD dwMagic : {kSiteFileMagic, FirstWord(data, size)}) {
        CStringArray entries;
        if (!SiteListFile::Read(data, size, dwMagic, 3000, 2999, entries))
            continue;
        Check(entries.GetSize() <= 2999);
        CStringArray limited;
        SiteListFile::Read(data, size, dwMagic, 3000, nRoom, limited);
        Check(limited.GetSize() <= nRoom);

        // The entries as the table takes them, and the lookups over every row.
        CSiteTable table;
        // Load skips empty entries, so equal counts also prove that Read passed none on. The first
        // half takes the path that drops hot keys.
        Check(table.Load(entries, static_cast<int>(entries.GetSize() / 2), TRUE) == entries.GetSize());
        // Each lookup searches the table, so the cap of 50 rows bounds the time for one input.
        for (int i = 0; i < table.m_nCount && i < 50; ++i) {
            CByteArray channels;
            ParseChannelFlags(table.m_arrChannels[i], channels);
            for (INT_PTR c = 0; c < channels.GetSize(); ++c)
                Check(channels[c] >= 1 && channels[c] <= 16);
            CString names;
            table.GetSiteNames(names, table.m_arrAddress[i], -1);
            // A row's own address must at least find that row, so the result can be empty only if
            // its name is.
            Check(names.GetLength() > 0 || table.m_arrName[i].IsEmpty());
            table.GetSiteNames(names, table.m_arrAddress[i], channels.GetSize() > 0 ? channels[0] : 1);
            BYTE flags[16] = {};
            flags[i % 16] = 1;
            table.GetSiteNamesForChannels(names, table.m_arrAddress[i], flags);
            CStringArray found;
            table.FindSites(found, table.m_arrAddress[i], -1);
            Check(found.GetSize() >= 1);
        }
    }
}
