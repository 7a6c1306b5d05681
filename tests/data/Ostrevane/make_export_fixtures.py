#!/usr/bin/env python3
"""Writes the user data files (users/*.xur) and site-list files (sitelists/*.xlp) that the
import tests and the fuzz targets start from. Written from the file layout alone, not from
the program's code:

    4 bytes    signature, little-endian: CRC-32 of "Ostrevane User Data File 1.0" (.xur) or
               of "Ostrevane Connection List File 1.0" (.xlp)
    records    10 decimal digits n (text length + 1), the text, a NUL

A .xur record's text is: encoded ID "*+*" hash (8 hex) rights (8 hex) encoded description.
The stored-text encoding is Base64's layout over the program's own alphabet.
Run it from anywhere; it rewrites the files beside it.
"""
import base64
import os
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
ALPHABET = (b"ABCDEFGHIJKLMNOPQRSTUVWXYZ" b"0123456789" b"!\"#$%&'(),-./:;<>?@[]^_`{|}~")
STANDARD = b"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/"
assert len(ALPHABET) == 64
TO_OWN = bytes.maketrans(STANDARD, ALPHABET)

USER_MAGIC = zlib.crc32(b"Ostrevane User Data File 1.0").to_bytes(4, "little")
SITE_MAGIC = zlib.crc32(b"Ostrevane Connection List File 1.0").to_bytes(4, "little")


def encode(text):
    return base64.b64encode(text.encode("latin-1")).translate(TO_OWN)


def record(payload):
    return b"%010d" % (len(payload) + 1) + payload + b"\0"


def user(uid, password, rights, description):
    hash_ = b"%08X" % zlib.crc32(password.encode("latin-1"))
    return encode(uid) + b"*+*" + hash_ + b"%08X" % rights + encode(description)


ALICE = record(user("Alice", "alice-pw", 0x3, "Night shift"))
BOB = record(user("Bob", "bob-pw", 0x7F, "Supervisor"))
CAROL = record(user("Carol", "", 0x11, ""))

USER_FILES = {
    "three-users.xur": USER_MAGIC + ALICE + BOB + CAROL,
    "magic-only.xur": USER_MAGIC,
    "wrong-magic.xur": b"\x00\x01\x02\x03" + ALICE,
    "short-magic.xur": USER_MAGIC[:3],
    "site-list-magic.xur": SITE_MAGIC + ALICE,
    # Damaged records end the reading: Alice stays, Carol after the damage is not read.
    "zero-length.xur": USER_MAGIC + ALICE + b"0000000000" + CAROL,
    "letter-in-length.xur": USER_MAGIC + ALICE + b"00000x0012" + b"abcdefghijk\0" + CAROL,
    "past-end.xur": USER_MAGIC + ALICE + b"0000000999" + b"short\0",
    "truncated-record.xur": USER_MAGIC + ALICE + CAROL[:20],
    "short-length-field.xur": USER_MAGIC + ALICE + b"00000",
    # Records that cannot be accounts are skipped: Alice and Carol are read.
    "no-separator.xur": USER_MAGIC + ALICE + record(encode("Eve") + b"00000000" + b"00000001") + CAROL,
    "empty-id.xur": USER_MAGIC + ALICE + record(b"*+*" + b"00000000" + b"FFFFFFFF") + CAROL,
    "bad-hash.xur": USER_MAGIC + ALICE + record(encode("Eve") + b"*+*" + b"12G45678" + b"00000001") + CAROL,
    "bad-rights.xur": USER_MAGIC + ALICE + record(encode("Eve") + b"*+*" + b"12345678" + b"0000001") + CAROL,
    # Registry value names ignore letter case: another spelling of the administrator's
    # encoded ID must not replace that account.
    "other-spelling.xur": USER_MAGIC + ALICE
    + record(encode("Administrator").lower() + b"*+*" + b"00000000" + b"FFFFFFFF") + CAROL,
}


def site(kind, name, address, channels, user_, password, hotkey, *rest):
    fields = [name.encode(), encode(address), channels.encode(), user_.encode(), encode(password),
              str(hotkey).encode()] + [r.encode() for r in rest]
    return str(kind).encode() + b"*+*".join(fields)


GATE = site(0, "Gate", "127.0.0.2", "1-4", "admin", "1234", 3, "route-A", "Main gate")
YARD = site(1, "Yard", "127.0.0.3", "5", "guard", "", 65535)
DOCK = site(0, "Dock*++*East", "127.0.0.2", "2,16-14", "op", "pw", 24, "")

SITE_FILES = {
    "three-sites.xlp": SITE_MAGIC + record(GATE) + record(YARD) + record(DOCK),
    "magic-only.xlp": SITE_MAGIC,
    "user-magic.xlp": USER_MAGIC + record(GATE),
    "empty-entry.xlp": SITE_MAGIC + record(GATE) + record(b"") + record(DOCK),
    "truncated.xlp": SITE_MAGIC + record(GATE) + record(YARD)[:14],
    "zero-length.xlp": SITE_MAGIC + record(GATE) + b"0000000000" + record(DOCK),
}


def main():
    for folder, files in (("users", USER_FILES), ("sitelists", SITE_FILES)):
        os.makedirs(os.path.join(HERE, folder), exist_ok=True)
        for name, content in files.items():
            with open(os.path.join(HERE, folder, name), "wb") as f:
                f.write(content)


if __name__ == "__main__":
    main()
