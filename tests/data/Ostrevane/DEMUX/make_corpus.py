#!/usr/bin/env python3
"""Writes the stream-record inputs in corpus/: the seeds of the stream front end's fuzz
target and the inputs its replay test runs (good-*: every packet is taken; bad-*: at least
one packet is refused). Each file is an options byte and packets, each a little-endian u16
length and the bytes (see tests/Ostrevane/DEMUX/DemuxFuzzInput.h). The video units come
from live-320x240.m1v. Run from this folder: python3 make_corpus.py"""

import os
import struct
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
PI_WORDS = [0x243F6A88, 0x85A308D3, 0x13198A2E, 0x03707344, 0xA4093822,
            0x299F31D0, 0x082EFA98, 0xEC4E6C89, 0x452821E6, 0x38D01377]
VIDEO_CLSID = bytes([0x8A, 0x96, 0x10, 0x26, 0x96, 0x7D, 0x6F, 0x4A, 0xB8, 0xCA, 0x7D, 0x30, 0xF1, 0x80, 0x98, 0x7B])
AUDIO_CLSID = bytes([0xAD, 0x1C, 0x3B, 0x25, 0xFB, 0x24, 0xC0, 0x4A, 0x89, 0x0F, 0x53, 0xE7, 0x25, 0xBC, 0xF6, 0x5C])
KEY_FIELD = bytes([0x5A, 0x17, 0xC3, 0x09])
PASSWORD = b"open sesame"


def text(s):
    return bytes([len(s)]) + s


def tag_record(tag, body):
    return struct.pack("<II", tag, 8 + len(body)) + body


def stream_header(protection=0, check=0):
    body = struct.pack("<BIIH", 0, 0, 0, 0)
    body += struct.pack("<HBBBBBBH", 2024, 5, 17, 13, 45, 30, 5, 0)
    body += bytes([protection]) + KEY_FIELD + struct.pack("<II", check, 0)
    body += struct.pack("<BBHB", 0, 0, 0, 1) + text(b"CorpusRecorder") + text(b"")
    return tag_record(0xFFF10000, body)


def video_info(width=320, height=240, packed_map=None):
    body = VIDEO_CLSID + bytes([0, 1]) + struct.pack("<HH", width, height) + bytes([0, 0, 0])
    body += struct.pack("<H", 1 if packed_map is not None else 0) + (packed_map or b"")
    return tag_record(0xFFF20000, body + text(b"") + text(b""))


def audio_info():
    return tag_record(0xFFF30000, AUDIO_CLSID + bytes([1]) + struct.pack("<HBBH", 800, 0, 1, 0) + text(b"mu-law"))


def index_record():
    return tag_record(0xFFF40000, struct.pack("<I", 0) + text(b""))


def header_block(protection=0, check=0, packed_map=None):
    block = stream_header(protection, check) + video_info(packed_map=packed_map) + audio_info() + index_record()
    return struct.pack("<II", 0xFFFF0000, len(block)) + block


def data_records(stream, key, time, payload, piece=1500):
    flags = (0x80 if key else 0) | stream
    if len(payload) <= piece:
        return [struct.pack("<HBI", 9 + len(payload), flags, time) + b"\0\0" + payload]
    pieces = [payload[i:i + piece] for i in range(0, len(payload), piece)]
    total = len(payload) + 14 * len(pieces)
    return [struct.pack("<HBIBI", 14 + len(p), flags | 0x40, time, (len(pieces) << 4) | i, total) + b"\0\0" + p
            for i, p in enumerate(pieces)]


def p_words(key):
    word = int.from_bytes(key, "big")
    p = [w ^ word for w in PI_WORDS]
    a = b = 0
    for i in range(0, 10, 2):
        a, b = b ^ p[9], a ^ p[0]
        p[i], p[i + 1] = a, b
    return p[0], p[9]


def encrypt(payload, key):
    p0, p9 = p_words(key)
    out = bytearray(payload)
    for i in range(0, len(out) - 7, 8):
        w0, w1 = struct.unpack_from("<II", out, i)
        struct.pack_into("<II", out, i, w1 ^ p9, w0 ^ p0)
    return bytes(out)


def units(count, strip=False):
    data = open(os.path.join(HERE, "live-320x240.m1v"), "rb").read()
    starts = []
    i = data.find(b"\0\0\1")
    pending = None
    while i >= 0 and len(starts) <= count:
        code = data[i + 3]
        if code in (0xB3, 0xB8) and pending is None:
            pending = i
        elif code == 0x00:
            starts.append(pending if pending is not None else i)
            pending = None
        i = data.find(b"\0\0\1", i + 3)
    found = []
    for n in range(count):
        unit = data[starts[n]:starts[n + 1]]
        key = ((unit[unit.find(b"\0\0\1\0") + 5] >> 3) & 7) == 1
        if strip and unit[3] == 0xB3:
            unit = unit[12:]
        found.append((unit, key))
    return found


def mu_law_silence(n):
    return b"\xff" * n


def stream_packets(count=2, strip=False, key=None, piece=1500):
    packets = []
    for n, (unit, is_key) in enumerate(units(count, strip)):
        payload = encrypt(unit, key) if key else unit
        packets += data_records(0, is_key, 40 * n, payload, piece)
        packets += data_records(1, True, 40 * n, mu_law_silence(320))
    return packets


def write(name, options, packets):
    blob = bytes([options]) + b"".join(struct.pack("<H", len(p)) + p for p in packets)
    with open(os.path.join(HERE, "corpus", name), "wb") as f:
        f.write(blob)


def main():
    os.makedirs(os.path.join(HERE, "corpus"), exist_ok=True)
    header = header_block()
    write("good-header-block.bin", 0x00, [header])
    write("good-live-units.bin", 0x20, [header] + stream_packets())
    write("good-gop-start.bin", 0x20, [header] + stream_packets(count=2, strip=True))
    write("good-encrypted-key.bin", 0x20, [header_block(0x04)] + stream_packets(key=KEY_FIELD))
    password_key = (int.from_bytes(KEY_FIELD, "little") ^ zlib.crc32(PASSWORD)).to_bytes(4, "little")
    write("good-password.bin", 0x21, [header_block(0x8C, zlib.crc32(PASSWORD))] + stream_packets(key=password_key))
    write("good-skip.bin", 0x0A, [header] + stream_packets(count=2))
    write("good-control-bytes.bin", 0x30, [header] + stream_packets(count=2))
    write("good-recording.bin", 0x60, [header + struct.pack("<II", 0xFFF60000, 0)] + stream_packets(count=2))
    write("good-reopen.bin", 0xA0, [header] + stream_packets(count=1) + [header] + stream_packets(count=1))
    write("good-map.bin", 0x00, [header_block(packed_map=bytes(38))] + stream_packets(count=1))

    unit = stream_packets(count=1)[0]
    write("bad-tag-length.bin", 0x00, [header[:12] + struct.pack("<I", 0xFFFF) + header[16:]])
    write("bad-data-length.bin", 0x00, [header, struct.pack("<H", len(unit) + 40) + unit[2:]])
    write("bad-data-short.bin", 0x00, [header, bytes([5, 0, 0x80, 0, 0])])
    fragment = bytearray(stream_packets(count=1, piece=1000)[0])
    struct.pack_into("<I", fragment, 8, 100)
    write("bad-fragment-total.bin", 0x00, [header, bytes(fragment)])
    text_overrun = bytearray(data_records(0, True, 0, b"\0\0\1\xb3" + bytes(60))[0])
    text_overrun[8] = 0xFF
    write("bad-text-overrun.bin", 0x00, [header, bytes(text_overrun)])
    write("bad-unknown-tag.bin", 0x00, [struct.pack("<II", 0xFFF80000, 8)])
    write("bad-map-overrun.bin", 0x00, [header_block(packed_map=bytes(10))[:-30]])
    write("bad-cut-header.bin", 0x00, [header[:len(header) - 3]])


if __name__ == "__main__":
    main()
