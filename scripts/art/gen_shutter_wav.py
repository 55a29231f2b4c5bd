#!/usr/bin/env python3
"""Writes the snapshot sound: a soft two-stage camera shutter click,
0.25 s, 16-bit mono 44.1 kHz (resources/sounds/shutter.wav).

Each stage (the blades opening, then closing 85 ms later) is a short burst
of low-passed noise for the click, a damped metallic resonance and a faint
low thump for body. A fixed seed keeps the output identical on every run.

Usage: gen_shutter_wav.py [output-file]
"""

import math
import os
import random
import struct
import sys
import wave

RATE = 44100
LENGTH = 0.25


def one_pole_lowpass(samples, cutoff):
    a = math.exp(-2 * math.pi * cutoff / RATE)
    out, y = [], 0.0
    for x in samples:
        y = (1 - a) * x + a * y
        out.append(y)
    return out


def highpass(samples, cutoff):
    low = one_pole_lowpass(samples, cutoff)
    return [x - y for x, y in zip(samples, low)]


def stage(n, start, gain, rng, pitch):
    """One click starting at sample `start`."""
    noise = [rng.uniform(-1, 1) for _ in range(n)]
    noise = highpass(one_pole_lowpass(noise, 5200), 700)
    out = [0.0] * n
    for i in range(start, n):
        t = (i - start) / RATE
        attack = min(1.0, t / 0.0006)
        click = noise[i] * math.exp(-t / 0.0045) * 2.4
        ring = (math.sin(2 * math.pi * pitch * t) * 0.55 +
                math.sin(2 * math.pi * pitch * 1.53 * t) * 0.25) * math.exp(-t / 0.011)
        thump = math.sin(2 * math.pi * 140 * t) * math.exp(-t / 0.018) * 0.45
        out[i] = gain * attack * (click + ring * 0.5 + thump)
    return out


def shutter():
    n = int(RATE * LENGTH)
    rng = random.Random(162)
    first = stage(n, int(0.004 * RATE), 1.0, rng, 2300)
    second = stage(n, int(0.089 * RATE), 0.75, rng, 1850)
    mix = [a + b for a, b in zip(first, second)]
    # Gentle overall fade so the tail ends in silence.
    for i in range(n):
        t = i / n
        mix[i] *= 1.0 if t < 0.7 else math.cos((t - 0.7) / 0.3 * math.pi / 2) ** 2
    peak = max(abs(x) for x in mix) or 1.0
    scale = 0.7 / peak  # about -3 dBFS
    return [int(round(max(-1.0, min(1.0, x * scale)) * 32767)) for x in mix]


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    path = sys.argv[1] if len(sys.argv) > 1 else os.path.join(
        here, "..", "..", "resources", "sounds", "shutter.wav")
    os.makedirs(os.path.dirname(os.path.abspath(path)), exist_ok=True)
    samples = shutter()
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(struct.pack("<%dh" % len(samples), *samples))
    print(path, len(samples), "samples")


if __name__ == "__main__":
    main()
