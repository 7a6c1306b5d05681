#!/usr/bin/env python3
"""Writes the default alarm sound: a short two-tone chime as a PCM WAVE file.

    make-alarm-tone.py OUTPUT.wav

16-bit mono at 22050 Hz, 0.6 s: 880 Hz then 660 Hz, each 0.3 s with a 10 ms fade in and
out so that looping it does not click. The output is the same on every run.
"""

import math
import struct
import sys
import wave

RATE = 22050
TONES = ((880.0, 0.3), (660.0, 0.3))
FADE = 0.010
AMPLITUDE = 0.45 * 32767


def samples():
    for frequency, seconds in TONES:
        count = int(RATE * seconds)
        fade = int(RATE * FADE)
        for n in range(count):
            gain = min(1.0, n / fade, (count - 1 - n) / fade)
            yield int(round(AMPLITUDE * gain * math.sin(2.0 * math.pi * frequency * n / RATE)))


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: make-alarm-tone.py OUTPUT.wav")
    frames = b"".join(struct.pack("<h", value) for value in samples())
    with wave.open(sys.argv[1], "wb") as out:
        out.setnchannels(1)
        out.setsampwidth(2)
        out.setframerate(RATE)
        out.writeframes(frames)


if __name__ == "__main__":
    main()
