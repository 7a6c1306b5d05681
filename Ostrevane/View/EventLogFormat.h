#pragma once
// EventLogFormat: the bytes of a daily event log file and the day names of those files.
//
// A file is a 4-byte signature (the CRC-32 of "Ostrevane Log List File 1.0") and then
// records to its end, each a 4-byte length N (little-endian, at most 32768) and N bytes: the
// stored-text encoding of the record's plain text and a NUL. The plain text joins the kind
// ("%d") and the five texts of an EventRecord with "*+*", unescaped.
//
// Reading never trusts the file: a length is checked against its limit before anything is
// read, and a record text runs only to the first NUL inside its N bytes. Everything here
// is portable; CLogFileHandler puts it on files.

#include "EventRecord.h"

#include <cstddef>
#include <vector>

namespace EventLogFormat
{
// The 27 characters whose CRC-32 is the signature (no terminator is part of it).
extern const char kSignatureText[];
const DWORD kMaxRecordLength = 32768;   // N, the encoded text and its NUL
const char kFieldSeparator[] = "*+*";

// The signature every log file of this program begins with.
DWORD Signature();

// The record's plain text: kind and the five texts joined by "*+*".
CString JoinFields(const EventRecord& record);
// A plain text back into a record. Six fields fill the record in order. With more (a text
// held "*+*") the first three and the last two stay in place and the ones between are
// joined again, with "*+*", into the event text; with fewer, the missing texts are empty.
// The kind is the first field read as a decimal number.
void SplitFields(const CString& strPlain, EventRecord& record);

// Appends one stored record (N, encoded text, NUL) to rOut. FALSE, with nothing appended,
// when N would exceed kMaxRecordLength.
BOOL AppendRecord(const EventRecord& record, std::vector<BYTE>& rOut);

// Where the bytes of a log come from: a file, or memory in the tests and the fuzz target.
class ByteInput
{
public:
    virtual ~ByteInput() = default;
    // Up to nCount bytes; fewer only at the end. A fault is reported as an exception by a
    // file input; the reader lets it pass to its caller.
    virtual UINT Read(void* pBuffer, UINT nCount) = 0;
};

// Bytes in memory.
class MemoryInput : public ByteInput
{
public:
    MemoryInput(const void* pData, size_t nSize) : m_pData(static_cast<const BYTE*>(pData)), m_nSize(nSize) {}
    UINT Read(void* pBuffer, UINT nCount) override;

private:
    const BYTE* m_pData;
    size_t m_nSize;
    size_t m_nPosition = 0;
};

enum ReadResult
{
    READ_RECORD,   // a record was read
    READ_END,      // end of the records: the file ends, or a record is too long, cut short
                   // or empty; the reader reads no further
};

// Reads the 4-byte head: TRUE with the signature read, FALSE when fewer than 4 bytes came.
BOOL ReadSignature(ByteInput& input, DWORD& dwSignature);
// The next record after the signature. With pbReadable, it says whether the record is whole:
// its stored text decodes completely (whole groups of the alphabet, padding only at its
// end, no 0 byte) and its first field is a kind this program writes (0, 1 or 2). A record
// that is not whole still counts as read, so the records after it can be read; its fields
// are what the decoder made of it and are not to be shown.
ReadResult ReadRecord(ByteInput& input, EventRecord& record, BOOL* pbReadable = nullptr);
// TRUE when strStored is a complete stored-text encoding whose decoded form is strPlain.
BOOL IsWholeEncoding(const CString& strStored, const CString& strPlain);

// ---- day names -----------------------------------------------------------------------------
// A day name is a local date written "%Y%m%d" (20240301). DayNumber gives the days since
// 1 January 1970 of a valid name (eight digits, a real calendar date); FALSE otherwise.
BOOL DayNumber(const CString& strDay, long& nDays);
// The decimal value of a file's day name as the lister sorts and filters by it (0 for a
// name that does not begin with a digit).
long DayValue(const CString& strDay);
// TRUE when the file of strFileDay is to be pruned: both names are real dates and the file's
// day lies more than nInterval calendar days before strWriteDay. A file of the write day or
// later is never pruned, and neither is a file whose name is no date.
BOOL IsOlderThan(const CString& strFileDay, const CString& strWriteDay, int nInterval);
}
