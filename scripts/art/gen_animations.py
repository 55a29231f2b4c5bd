#!/usr/bin/env python3
"""Writes the two animations the program plays:

  resources/art/loading.gif     144 x 144, the loading box: a navy card with a
                                spinner, transparent corners
  resources/art/connecting.gif  400 x 300 on black, searching for a camera:
                                a lens with a sweeping scan arc and pulses

Usage: gen_animations.py [output-folder]   (default: resources/art)
"""

import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import gifkit as gk  # noqa: E402

ACCENT = gk.hex_rgb("#52baff")
ICE = gk.hex_rgb("#bfe6ff")
WHITE = (1.0, 1.0, 1.0)
NAVY_TOP = gk.hex_rgb("#15406a")
NAVY_BOTTOM = gk.hex_rgb("#0a1a2e")
RIM = gk.hex_rgb("#3d7fb5")
TWO_PI = 2 * math.pi


def smooth(t):
    t = gk.clamp01(t)
    return t * t * (3 - 2 * t)


# -- loading -----------------------------------------------------------------

def loading_frames(count=24):
    size = 144
    base = gk.Canvas(size, size)

    def card(x, y, d):
        t = y / size
        colour = gk.mix(NAVY_TOP, NAVY_BOTTOM, t)
        # A light rim one and a half pixels wide, and a faint top sheen.
        rim = gk.clamp01(1.5 - abs(d + 1.0))
        colour = gk.mix(colour, RIM, rim * 0.9)
        if y < 60:
            colour = gk.mix(colour, WHITE, 0.05 * (1 - y / 60))
        return colour, 1.0
    base.round_rect(2, 2, size - 2, size - 2, 30, card)
    cx = cy = size / 2
    # Track of the spinner.
    base.ring(cx, cy, 38, 7, ACCENT, 0.16)
    # The brand's lens mark in the middle.
    base.ring(cx, cy, 15, 3, ACCENT, 0.55)
    base.disc(cx, cy, 9, gk.hex_rgb("#0d2a47"))
    base.disc(cx - 3.5, cy - 3.5, 3.2, ICE, 0.85)

    frames = []
    tail = 1.55 * math.pi
    for i in range(count):
        c = base.copy()
        head = -math.pi / 2 + TWO_PI * i / count

        def colour(t):
            # Faint at the tail end, accent blue, nearly white at the head.
            if t < 0.75:
                return ACCENT, 0.05 + 0.95 * smooth(t / 0.75)
            return gk.mix(ACCENT, ICE, smooth((t - 0.75) / 0.25)), 1.0
        c.arc(cx, cy, 38, 7, head - tail, head, colour)
        # Soft glow around the head.
        hx, hy = cx + 38 * math.cos(head), cy + 38 * math.sin(head)
        c.glow(hx, hy, 14, ACCENT, 0.35)
        frames.append(c.pixels())
    return size, size, frames


# -- connecting ----------------------------------------------------------------

def connecting_frames(count=40):
    w, h = 400, 300
    cx, cy = w / 2, h / 2 - 6
    base = gk.Canvas(w, h, (0.0, 0.0, 0.0))
    # Quiet radial light behind everything.
    base.glow(cx, cy, 170, gk.hex_rgb("#0b4466"), 0.55)
    # Reticle: fine ring with ticks.
    base.ring(cx, cy, 104, 1.2, ACCENT, 0.28)
    for k in range(72):
        a = TWO_PI * k / 72
        long_tick = k % 6 == 0
        r0 = 104 + (2 if long_tick else 3)
        r1 = 104 + (10 if long_tick else 6)
        base.segment(cx + r0 * math.cos(a), cy + r0 * math.sin(a), cx + r1 * math.cos(a),
                     cy + r1 * math.sin(a), 1.6 if long_tick else 1.1, ACCENT,
                     0.55 if long_tick else 0.3)
    # Cross hairs, broken in the middle.
    for sx, sy in ((1, 0), (-1, 0), (0, 1), (0, -1)):
        base.segment(cx + sx * 70, cy + sy * 70, cx + sx * 92, cy + sy * 92, 1.2, ACCENT, 0.45)
    # The camera's lens: barrel, glass and a glint.
    base.ring(cx, cy, 44, 6, gk.hex_rgb("#1c5d8f"), 1.0)
    base.ring(cx, cy, 44, 1.2, ICE, 0.45)
    base.disc(cx, cy, 39, gk.hex_rgb("#06121f"))
    base.ring(cx, cy, 30, 2.2, gk.hex_rgb("#1f78b8"), 0.9)
    base.disc(cx, cy, 18, gk.hex_rgb("#0a2742"))
    base.glow(cx, cy, 30, ACCENT, 0.22)
    base.disc(cx - 11, cy - 12, 6.5, ICE, 0.5)
    base.disc(cx + 9, cy + 10, 2.4, ICE, 0.35)

    frames = []
    for i in range(count):
        phase = i / count
        c = base.copy()
        # Two expanding pulses, evenly out of step.
        for p in (phase, (phase + 0.5) % 1.0):
            r = 48 + p * 96
            fade = (1 - p) ** 1.6 * smooth(p / 0.08)
            c.ring(cx, cy, r, 3, ACCENT, 0.8 * fade)
        # The scan arc sweeping round, with a glowing head.
        head = -math.pi / 2 + TWO_PI * phase
        tail = 0.9 * math.pi

        def colour(t):
            return gk.mix(ACCENT, ICE, smooth((t - 0.7) / 0.3)), 0.9 * smooth(t)
        c.arc(cx, cy, 104, 4, head - tail, head, colour)
        hx, hy = cx + 104 * math.cos(head), cy + 104 * math.sin(head)
        c.glow(hx, hy, 22, ACCENT, 0.45)
        c.disc(hx, hy, 3.2, WHITE, 0.95)
        # Three waiting dots below the reticle, lit one after another.
        for k in range(3):
            t = (phase * 3 - k) % 3
            lit = max(0.0, 1 - abs(t - 0.5) / 0.9)
            x = cx - 18 + 18 * k
            c.disc(x, cy + 134, 3.4, ACCENT, 0.25 + 0.75 * lit)
        frames.append(c.pixels())
    return w, h, frames


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "..", "resources", "art")
    w, h, frames = loading_frames()
    n = gk.write_gif(os.path.join(out, "loading.gif"), w, h, frames, 5, transparent=True)
    print("loading.gif", w, h, len(frames), "frames", n, "bytes")
    w, h, frames = connecting_frames()
    n = gk.write_gif(os.path.join(out, "connecting.gif"), w, h, frames, 6, delta=True)
    print("connecting.gif", w, h, len(frames), "frames", n, "bytes")


if __name__ == "__main__":
    main()
