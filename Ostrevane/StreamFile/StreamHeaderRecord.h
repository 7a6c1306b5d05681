#pragma once
// The one reader of a stream header record (YRB_TAG_STREAM_HEADER), for the stream front end
// and for the stream file format.
//
// Layout (little-endian): 0 u32 tag, 4 u32 length, 8 u8, 9 u32, 13 u32, 17 u16, 19 u16 year,
// 21 month, 22 day, 23 hour, 24 minute, 25 second, 26 day of week, 27 u16, 29 protection,
// 30 key field (4 bytes), 34 u32 check value, 38 u32 elapsed ms (a stream file's length),
// 42 u8, 43 u8, 44 u16, 46 source number, 47 recorder name (counted), second text (counted).

#include "StreamRecords.h"

// Reads the fields of the record at pRecord, nLength bytes, in their order, as far as the
// bytes hold them; the fields not reached keep the values header had. True when the whole
// record was read, texts included. *pnReached (when given) receives the offset just past
// the last field read.
bool ReadStreamHeaderRecord(const BYTE* pRecord, UINT nLength, YrbStreamHeader& header, UINT* pnReached = nullptr);
