#!/usr/bin/env python3
"""Writes the stream files of this folder: good and damaged "*.yrb" files that the host
tests replay through the file readers and that seed their fuzz target.

Layout (little-endian): u32 0xFFFF0000, u32 n, n bytes of header block (stream header,
video description, index announcement naming the index block's offset), then records:
data records (u16 length, u8 flags, u32 time stamp, [u8 fragments, u32 total], u8 0, u8 0,
payload) and tag records (u32 tag, u32 length; 8 bytes for 0xFFFF0000 and 0xFFF60000)."""

import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))


def stream_header(length_ms=0, hour=10, minute=20, second=30, source=1):
    body = struct.pack('<BIIHHBBBBBBHBIII', 0, 0, 0, 0, 2024, 1, 5, hour, minute, second, 5, 0, 0, 0, 0,
                       length_ms)
    body += struct.pack('<BBHB', 0, 0, 0, source) + bytes([5]) + b'DVR-7' + bytes([0])
    return struct.pack('<II', 0xFFF10000, 8 + len(body)) + body


def video_info():
    body = bytes(range(16)) + struct.pack('<BBHHBBBH', 0, 1, 320, 240, 0, 0, 0, 0) + bytes([0, 0])
    return struct.pack('<II', 0xFFF20000, 8 + len(body)) + body


def index_announcement(offset):
    body = struct.pack('<I', offset) + bytes([3]) + b'idx'
    return struct.pack('<II', 0xFFF40000, 8 + len(body)) + body


def header(length_ms=0, index_offset=0):
    block = stream_header(length_ms) + video_info() + index_announcement(index_offset)
    return struct.pack('<II', 0xFFFF0000, len(block)) + block


def marker():
    return struct.pack('<II', 0xFFF60000, 0)


def data(flags, ts, payload=12, fragment=None):
    head = struct.pack('<BI', flags | (0x40 if fragment else 0), ts)
    if fragment:
        head += struct.pack('<BI', (fragment[0] << 4) | fragment[1], fragment[2])
    rest = head + bytes([0, 0]) + bytes((ts // 7 + i * 13 + 1) & 0xFF for i in range(payload))
    return struct.pack('<H', 2 + len(rest)) + rest


def records(start_ts=0, units=12):
    out = b''
    for i in range(units):
        ts = start_ts + i * 40
        out += data(0x80 if i % 4 == 0 else 0, ts)
    size = len(data(0, 0, 12, (3, 0, 0)))
    for i in range(3):
        out += data(0x80, start_ts + units * 40, 12, (3, i, 3 * size))
    return out


def index_block(entries):
    return struct.pack('<IIH', 0xFFF40000, 10 + 8 * len(entries), len(entries)) + b''.join(
        struct.pack('<II', o, t) for o, t in entries)


def key_entries(file_bytes, first):
    entries, pos, last = [], first, None
    while pos + 8 <= len(file_bytes):
        length = struct.unpack_from('<H', file_bytes, pos)[0]
        if length == 0:
            tag, tlen = struct.unpack_from('<II', file_bytes, pos)
            length = 8 if tag in (0xFFFF0000, 0xFFF60000) else tlen
        elif file_bytes[pos + 2] & 0x80:
            ts = struct.unpack_from('<I', file_bytes, pos + 3)[0]
            if ts != last:
                entries.append((pos, ts))
                last = ts
        pos += length
    return entries


def with_index(length_ms, recs, index_entries=None):
    h = header(length_ms, 0)
    body = h + recs
    entries = key_entries(body, len(h)) if index_entries is None else index_entries
    h = header(length_ms, len(body))
    return h + recs + index_block(entries)


def main():
    recorded = header() + marker() + records() + header() + marker() + records(0, 8)
    seeds = {
        'recorded.yrb': recorded,
        'indexed.yrb': with_index(520, records()),
        'empty-records.yrb': header(),
        'zero-index.yrb': with_index(0, records(), []),
        'short.yrb': struct.pack('<IB', 0xFFFF0000, 1),
        'truncated-header.yrb': header()[:60],
        'lying-length.yrb': header() + records() + struct.pack('<H', 60000) + bytes(10),
        'below-8.yrb': header() + data(0x80, 0) + struct.pack('<HBI', 3, 0x80, 40) + bytes(1) + data(0, 80),
        'lying-tag.yrb': header() + data(0x80, 0) + struct.pack('<II', 0xFFF10000, 0x7FFFFFFF) + data(0, 80),
        'unknown-tag.yrb': header() + data(0x80, 0) + struct.pack('<II', 0xFFF80000, 16) + data(0x80, 80),
        'index-count-lies.yrb': with_index(520, records())[:-20],
        'index-offset-past-end.yrb': header(520, 0x7FFFFFF0) + records(),
    }
    for name, content in seeds.items():
        with open(os.path.join(HERE, name), 'wb') as f:
            f.write(content)


if __name__ == '__main__':
    main()
