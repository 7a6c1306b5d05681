/*
 * Copies a stream header record field by field into a working copy of the caller's header, then
 * hands back that copy, the offset reached and whether the reading got through both texts.
 */
#include "StreamHeaderRecord.h"

#include "RecordReader.h"

bool ReadStreamHeaderRecord(const BYTE* pRecord, UINT nLength, YrbStreamHeader& header, UINT* pnReached)
{
    RecordReader reader(pRecord, nLength);
    // Each read fails once the bytes end; the fields after it stay as they were.
    YrbStreamHeader read = header;
    // The && chain fixes the reads to the record's byte order and stops at the first failure; its
    // value is dropped because reader.Ok() reports the outcome.
    static_cast<void>(reader.U32(read.dwTag) && reader.U32(read.dwLength) && reader.U8(read.byKept8) &&
                      reader.U32(read.dwKept9) && reader.U32(read.dwKept13) && reader.U16(read.wKept17) &&
                      reader.U16(read.wYear) && reader.U8(read.byMonth) && reader.U8(read.byDay) &&
                      reader.U8(read.byHour) && reader.U8(read.byMinute) && reader.U8(read.bySecond) &&
                      reader.U8(read.byDayOfWeek) && reader.U16(read.wKept27) && reader.U8(read.byProtection) &&
                      reader.Bytes(read.keyField, 4) && reader.U32(read.dwCheckValue) && reader.U32(read.dwElapsedMs) &&
                      reader.U8(read.byKept42) && reader.U8(read.byKept43) && reader.U16(read.wKept44) &&
                      reader.U8(read.bySourceNumber) && reader.Text(read.recorderName) && reader.Text(read.secondText));
    if (pnReached != nullptr)
        *pnReached = reader.Offset();
    // Stored even after a short read: ParseStreamHeader ignores the result and uses the fields
    // that were reached.
    header = read;
    return reader.Ok();
}
