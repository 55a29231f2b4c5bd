"""Small raster canvas with anti-aliased shapes and a GIF89a writer.

Python standard library only. Shapes are drawn through signed distance
functions: a pixel is covered by clamp(0.5 - distance, 0, 1), which gives
clean one-pixel anti-aliasing for discs, rings, arcs and rounded boxes.
Frames are quantised to one global palette (median cut over all frames) and
written with LZW compression as a looping animation.
"""

import math
import struct


def clamp01(v):
    return 0.0 if v < 0.0 else 1.0 if v > 1.0 else v


def hex_rgb(text):
    text = text.lstrip("#")
    return tuple(int(text[i:i + 2], 16) / 255.0 for i in (0, 2, 4))


def mix(a, b, t):
    return tuple(x + (y - x) * t for x, y in zip(a, b))


class Canvas:
    """Premultiplied RGBA floats in [0, 1], one list per channel."""

    def __init__(self, width, height, colour=None):
        self.w = width
        self.h = height
        n = width * height
        if colour is None:
            self.r = [0.0] * n
            self.g = [0.0] * n
            self.b = [0.0] * n
            self.a = [0.0] * n
        else:
            self.r = [colour[0]] * n
            self.g = [colour[1]] * n
            self.b = [colour[2]] * n
            self.a = [1.0] * n

    def copy(self):
        c = Canvas.__new__(Canvas)
        c.w, c.h = self.w, self.h
        c.r, c.g, c.b, c.a = self.r[:], self.g[:], self.b[:], self.a[:]
        return c

    # -- compositing ---------------------------------------------------
    def over(self, i, colour, alpha):
        """Paints `colour` with coverage `alpha` over pixel i."""
        if alpha <= 0.0:
            return
        k = 1.0 - alpha
        self.r[i] = colour[0] * alpha + self.r[i] * k
        self.g[i] = colour[1] * alpha + self.g[i] * k
        self.b[i] = colour[2] * alpha + self.b[i] * k
        self.a[i] = alpha + self.a[i] * k

    def add(self, i, colour, amount):
        """Adds light (for glows on a dark ground)."""
        if amount <= 0.0:
            return
        self.r[i] = min(1.0, self.r[i] + colour[0] * amount)
        self.g[i] = min(1.0, self.g[i] + colour[1] * amount)
        self.b[i] = min(1.0, self.b[i] + colour[2] * amount)
        self.a[i] = min(1.0, self.a[i] + amount)

    # -- shape helpers -------------------------------------------------
    def _box(self, x0, y0, x1, y1):
        return (max(0, int(math.floor(x0))), max(0, int(math.floor(y0))),
                min(self.w, int(math.ceil(x1)) + 1), min(self.h, int(math.ceil(y1)) + 1))

    def shade(self, box, fn, add=False):
        """Calls fn(x, y) -> (colour, alpha) for every pixel centre in box."""
        xa, ya, xb, yb = self._box(*box)
        put = self.add if add else self.over
        for y in range(ya, yb):
            py = y + 0.5
            row = y * self.w
            for x in range(xa, xb):
                res = fn(x + 0.5, py)
                if res is not None:
                    put(row + x, res[0], res[1])

    def annulus(self, cx, cy, r_in, r_out, fn, add=False):
        """Like shade, but only visits pixels whose centre lies between the
        two radii (plus a pixel of margin), row by row."""
        r_in = max(0.0, r_in - 1.0)
        r_out = r_out + 1.0
        put = self.add if add else self.over
        ya = max(0, int(math.floor(cy - r_out)))
        yb = min(self.h, int(math.ceil(cy + r_out)) + 1)
        for y in range(ya, yb):
            py = y + 0.5
            dy = py - cy
            o2 = r_out * r_out - dy * dy
            if o2 < 0:
                continue
            ox = math.sqrt(o2)
            spans = []
            i2 = r_in * r_in - dy * dy
            if i2 > 0:
                ix = math.sqrt(i2)
                spans = [(cx - ox, cx - ix), (cx + ix, cx + ox)]
            else:
                spans = [(cx - ox, cx + ox)]
            row = y * self.w
            for s0, s1 in spans:
                xa = max(0, int(math.floor(s0 - 0.5)))
                xb = min(self.w, int(math.ceil(s1 + 0.5)))
                for x in range(xa, xb):
                    res = fn(x + 0.5, py)
                    if res is not None:
                        put(row + x, res[0], res[1])

    def disc(self, cx, cy, r, colour, alpha=1.0):
        def fn(x, y):
            d = math.hypot(x - cx, y - cy) - r
            c = clamp01(0.5 - d)
            return (colour, c * alpha) if c > 0 else None
        self.annulus(cx, cy, 0, r + 1, fn)

    def ring(self, cx, cy, r, width, colour, alpha=1.0):
        hw = width / 2.0

        def fn(x, y):
            d = abs(math.hypot(x - cx, y - cy) - r) - hw
            c = clamp01(0.5 - d)
            return (colour, c * alpha) if c > 0 else None
        self.annulus(cx, cy, r - hw, r + hw, fn)

    def arc(self, cx, cy, r, width, a0, a1, colour_fn, add=False):
        """An arc from angle a0 to a1 (radians, a1 > a0, clockwise on screen
        with y down) with round caps. colour_fn(t) gives (colour, alpha) for
        the position t in [0, 1] along the arc."""
        hw = width / 2.0
        span = a1 - a0
        ex0 = (cx + r * math.cos(a0), cy + r * math.sin(a0))
        ex1 = (cx + r * math.cos(a1), cy + r * math.sin(a1))

        def fn(x, y):
            dx, dy = x - cx, y - cy
            ang = math.atan2(dy, dx)
            rel = (ang - a0) % (2 * math.pi)
            if rel <= span:
                d = abs(math.hypot(dx, dy) - r) - hw
                t = rel / span if span > 0 else 0.0
            else:
                d0 = math.hypot(x - ex0[0], y - ex0[1])
                d1 = math.hypot(x - ex1[0], y - ex1[1])
                if d0 < d1:
                    d, t = d0 - hw, 0.0
                else:
                    d, t = d1 - hw, 1.0
            c = clamp01(0.5 - d)
            if c <= 0:
                return None
            colour, alpha = colour_fn(t)
            return colour, c * alpha
        self.annulus(cx, cy, r - hw, r + hw, fn, add)

    def segment(self, x0, y0, x1, y1, width, colour, alpha=1.0):
        hw = width / 2.0
        vx, vy = x1 - x0, y1 - y0
        ll = vx * vx + vy * vy or 1e-9

        def fn(x, y):
            t = ((x - x0) * vx + (y - y0) * vy) / ll
            t = 0.0 if t < 0 else 1.0 if t > 1 else t
            d = math.hypot(x - (x0 + t * vx), y - (y0 + t * vy)) - hw
            c = clamp01(0.5 - d)
            return (colour, c * alpha) if c > 0 else None
        self.shade((min(x0, x1) - hw - 1, min(y0, y1) - hw - 1,
                    max(x0, x1) + hw + 1, max(y0, y1) + hw + 1), fn)

    def round_rect(self, x0, y0, x1, y1, radius, colour_fn):
        """colour_fn(x, y, d) -> (colour, alpha) with d the signed distance
        to the edge (negative inside)."""
        cx, cy = (x0 + x1) / 2.0, (y0 + y1) / 2.0
        hx, hy = (x1 - x0) / 2.0 - radius, (y1 - y0) / 2.0 - radius

        def fn(x, y):
            qx = abs(x - cx) - hx
            qy = abs(y - cy) - hy
            d = (math.hypot(max(qx, 0.0), max(qy, 0.0)) + min(max(qx, qy), 0.0) - radius)
            c = clamp01(0.5 - d)
            if c <= 0:
                return None
            colour, alpha = colour_fn(x, y, d)
            return colour, c * alpha
        self.shade((x0 - 1, y0 - 1, x1 + 1, y1 + 1), fn)

    def glow(self, cx, cy, radius, colour, strength):
        """Soft additive light falling off with distance."""
        def fn(x, y):
            d = math.hypot(x - cx, y - cy) / radius
            if d >= 1.0:
                return None
            f = (1.0 - d) ** 2
            return colour, f * strength
        self.annulus(cx, cy, 0, radius, fn, add=True)

    # -- output ----------------------------------------------------------
    def pixels(self, threshold=0.5):
        """Straight-alpha 8-bit (r, g, b) tuples, None where transparent."""
        out = []
        for r, g, b, a in zip(self.r, self.g, self.b, self.a):
            if a < threshold:
                out.append(None)
            else:
                inv = 1.0 / a if a < 0.999 else 1.0
                out.append((min(255, int(r * inv * 255 + 0.5)),
                            min(255, int(g * inv * 255 + 0.5)),
                            min(255, int(b * inv * 255 + 0.5))))
        return out


# -- palette ---------------------------------------------------------------

def median_cut(histogram, count):
    """histogram: {(r, g, b): weight}. Returns up to `count` colours."""
    boxes = [list(histogram.items())]
    while len(boxes) < count:
        # Split the box with the largest weighted spread.
        best, best_score, best_axis = None, -1, 0
        for i, box in enumerate(boxes):
            if len(box) < 2:
                continue
            for axis in range(3):
                lo = min(c[axis] for c, _ in box)
                hi = max(c[axis] for c, _ in box)
                weight = sum(w for _, w in box)
                score = (hi - lo) * math.sqrt(weight)
                if score > best_score:
                    best, best_score, best_axis = i, score, axis
        if best is None or best_score <= 0:
            break
        box = sorted(boxes.pop(best), key=lambda e: e[0][best_axis])
        total = sum(w for _, w in box)
        acc, cut = 0, 1
        for j, (_, w) in enumerate(box):
            acc += w
            if acc * 2 >= total:
                cut = max(1, min(len(box) - 1, j + 1))
                break
        boxes.append(box[:cut])
        boxes.append(box[cut:])
    palette = []
    for box in boxes:
        total = sum(w for _, w in box) or 1
        palette.append(tuple(int(sum(c[k] * w for c, w in box) / total + 0.5) for k in range(3)))
    return palette


BAYER4 = [0, 8, 2, 10, 12, 4, 14, 6, 3, 11, 1, 9, 15, 7, 13, 5]


class Quantiser:
    def __init__(self, frames, width, transparent, colours=256, dither=2.0):
        self.width = width
        self.transparent = transparent
        self.dither = dither
        hist = {}
        for frame in frames:
            for p in frame:
                if p is not None:
                    key = (p[0] >> 2 << 2, p[1] >> 2 << 2, p[2] >> 2 << 2)
                    hist[key] = hist.get(key, 0) + 1
        n = colours - (1 if transparent else 0)
        pal = median_cut(hist, n)
        self.palette = ([(0, 0, 0)] if transparent else []) + pal
        self.first = 1 if transparent else 0
        self.cache = {}

    def nearest(self, c):
        hit = self.cache.get(c)
        if hit is not None:
            return hit
        best, best_d = self.first, 1 << 30
        for i in range(self.first, len(self.palette)):
            p = self.palette[i]
            dr, dg, db = p[0] - c[0], p[1] - c[1], p[2] - c[2]
            d = 3 * dr * dr + 4 * dg * dg + 2 * db * db
            if d < best_d:
                best, best_d = i, d
        self.cache[c] = best
        return best

    def indices(self, frame):
        out = bytearray(len(frame))
        w = self.width
        amp = self.dither
        for i, p in enumerate(frame):
            if p is None:
                out[i] = 0
                continue
            if amp:
                x, y = i % w, i // w
                o = (BAYER4[(y & 3) * 4 + (x & 3)] / 15.0 - 0.5) * amp
                p = tuple(max(0, min(255, int(v + o + 0.5))) for v in p)
            out[i] = self.nearest(p)
        return out


# -- GIF89a ------------------------------------------------------------------

def lzw_encode(data, min_code_size):
    clear = 1 << min_code_size
    eoi = clear + 1
    out = bytearray()
    bitbuf = 0
    bitcount = 0

    def emit(code, size):
        nonlocal bitbuf, bitcount
        bitbuf |= code << bitcount
        bitcount += size
        while bitcount >= 8:
            out.append(bitbuf & 0xFF)
            bitbuf >>= 8
            bitcount -= 8

    code_size = min_code_size + 1
    next_code = eoi + 1
    table = {}
    emit(clear, code_size)
    if not data:
        emit(eoi, code_size)
    else:
        prefix = data[0]
        for k in data[1:]:
            key = (prefix << 8) | k
            code = table.get(key)
            if code is not None:
                prefix = code
                continue
            emit(prefix, code_size)
            if next_code < 4094:
                table[key] = next_code
                next_code += 1
                if next_code > (1 << code_size) and code_size < 12:
                    code_size += 1
            else:
                # Table full: start afresh; a clear is valid at any point.
                emit(clear, code_size)
                table = {}
                code_size = min_code_size + 1
                next_code = eoi + 1
            prefix = k
        emit(prefix, code_size)
        emit(eoi, code_size)
    if bitcount:
        out.append(bitbuf & 0xFF)
    return bytes(out)


def lzw_decode(blob, min_code_size):
    """Reference decoder, used by the generators' self-check."""
    clear = 1 << min_code_size
    eoi = clear + 1
    pos = 0
    bitbuf = 0
    bitcount = 0
    code_size = min_code_size + 1
    table = None
    prev = None
    out = bytearray()

    def reset():
        return [bytes([i]) for i in range(clear)] + [b"", b""]

    while True:
        while bitcount < code_size:
            if pos >= len(blob):
                return bytes(out)
            bitbuf |= blob[pos] << bitcount
            pos += 1
            bitcount += 8
        code = bitbuf & ((1 << code_size) - 1)
        bitbuf >>= code_size
        bitcount -= code_size
        if code == clear:
            table = reset()
            code_size = min_code_size + 1
            prev = None
            continue
        if code == eoi:
            return bytes(out)
        if prev is None:
            entry = table[code]
        elif code < len(table):
            entry = table[code]
            table.append(prev + entry[:1])
        else:
            entry = prev + prev[:1]
            table.append(entry)
        out += entry
        prev = entry
        if len(table) >= (1 << code_size) and code_size < 12:
            code_size += 1


def sub_blocks(data):
    out = bytearray()
    for i in range(0, len(data), 255):
        chunk = data[i:i + 255]
        out.append(len(chunk))
        out += chunk
    out.append(0)
    return bytes(out)


def write_gif(path, width, height, frames, delay_cs, transparent=False, colours=256,
              dither=2.0, check=True, delta=False):
    """frames: lists of (r, g, b) or None per pixel, row by row.

    transparent: pixels given as None are see-through in every frame.
    delta: for opaque animations: after the first frame only the rectangle
    that changed is stored, and unchanged pixels in it are see-through, so
    the previous frame shows through them (disposal "do not dispose")."""
    assert not (transparent and delta)
    q = Quantiser(frames, width, transparent or delta, colours, dither)
    palette = q.palette + [(0, 0, 0)] * (256 - len(q.palette))
    out = bytearray(b"GIF89a")
    out += struct.pack("<HHBBB", width, height, 0xF7, 0, 0)  # global table, 256 entries
    for c in palette:
        out += bytes(c)
    # Loop for ever.
    out += b"\x21\xFF\x0BNETSCAPE2.0\x03\x01\x00\x00\x00"
    previous = None
    for frame in frames:
        idx = q.indices(frame)
        x0, y0, w, h = 0, 0, width, height
        if delta and previous is not None:
            changed = [i for i in range(len(idx)) if idx[i] != previous[i]]
            if changed:
                ys = [i // width for i in changed]
                xs = [i % width for i in changed]
                x0, y0 = min(xs), min(ys)
                w, h = max(xs) - x0 + 1, max(ys) - y0 + 1
            else:
                w = h = 1
            part = bytearray(w * h)
            for yy in range(h):
                row = (y0 + yy) * width + x0
                for xx in range(w):
                    v = idx[row + xx]
                    part[yy * w + xx] = 0 if v == previous[row + xx] else v
            data_idx = part
        else:
            data_idx = idx
        if delta:
            flags = (1 << 2) | (0 if previous is None else 1)  # keep the frame, see-through 0
        else:
            flags = (2 << 2) | (1 if transparent else 0)  # restore to background
        out += struct.pack("<BBBBHBB", 0x21, 0xF9, 4, flags, delay_cs, 0, 0)
        out += b"\x2C" + struct.pack("<HHHHB", x0, y0, w, h, 0)
        data = lzw_encode(data_idx, 8)
        if check:
            assert lzw_decode(data, 8) == bytes(data_idx), "LZW round trip failed"
        out += b"\x08" + sub_blocks(data)
        previous = idx
    out += b"\x3B"
    with open(path, "wb") as f:
        f.write(out)
    return len(out)
