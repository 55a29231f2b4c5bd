"""Helpers for writing SVG Tiny 1.2 artwork from Python.

Qt SVG renders the Tiny 1.2 profile only: no clipPath, mask, filter, pattern
or CSS, and path data without arc commands. Everything here therefore
builds plain paths (arcs become cubic Beziers), gradients and groups, and
anything that must stay inside a shape is cut to it in Python before it is
written.
"""

import math
import random

FORBIDDEN = ("<clipPath", "<mask", "<filter", "<pattern", "<style", "style=", "clip-path",
             "<text", "<image", "<foreignObject")


def n(v):
    """A short number: at most two decimals, no trailing zeros."""
    s = "%.2f" % v
    s = s.rstrip("0").rstrip(".")
    return "0" if s in ("-0", "") else s


def pts(points):
    return " ".join("%s %s" % (n(x), n(y)) for x, y in points)


def n1(v):
    """One decimal: enough for dense outlines such as hairs."""
    s = ("%.1f" % v).rstrip("0").rstrip(".")
    return "0" if s in ("-0", "") else s


def pts1(points):
    return " ".join("%s %s" % (n1(x), n1(y)) for x, y in points)


# -- paths ------------------------------------------------------------------

def arc_segments(cx, cy, rx, ry, a0, a1):
    """Cubic Bezier pieces ('C x1 y1 x2 y2 x y') for the elliptic arc from
    angle a0 to a1 (degrees, screen coordinates: y down, angles clockwise)."""
    out = []
    total = a1 - a0
    count = max(1, int(math.ceil(abs(total) / 90.0 - 1e-9)))
    step = math.radians(total / count)
    k = 4.0 / 3.0 * math.tan(step / 4.0)
    a = math.radians(a0)
    for _ in range(count):
        b = a + step
        x0, y0 = math.cos(a), math.sin(a)
        x3, y3 = math.cos(b), math.sin(b)
        c1 = (x0 - k * y0, y0 + k * x0)
        c2 = (x3 + k * y3, y3 - k * x3)
        out.append("C%s %s %s %s %s %s" % (
            n(cx + rx * c1[0]), n(cy + ry * c1[1]), n(cx + rx * c2[0]), n(cy + ry * c2[1]),
            n(cx + rx * x3), n(cy + ry * y3)))
        a = b
    return out


def arc_path(cx, cy, rx, ry, a0, a1, move=True):
    sx = cx + rx * math.cos(math.radians(a0))
    sy = cy + ry * math.sin(math.radians(a0))
    head = ("M%s %s" % (n(sx), n(sy))) if move else ("L%s %s" % (n(sx), n(sy)))
    return head + "".join(arc_segments(cx, cy, rx, ry, a0, a1))


def circle_path(cx, cy, r):
    return arc_path(cx, cy, r, r, 0, 360) + "Z"


def round_rect_path(x, y, w, h, r, ry=None):
    ry = r if ry is None else ry
    r = min(r, w / 2.0)
    ry = min(ry, h / 2.0)
    d = ["M%s %s" % (n(x + r), n(y)), "H%s" % n(x + w - r)]
    d += arc_segments(x + w - r, y + ry, r, ry, -90, 0)
    d.append("V%s" % n(y + h - ry))
    d += arc_segments(x + w - r, y + h - ry, r, ry, 0, 90)
    d.append("H%s" % n(x + r))
    d += arc_segments(x + r, y + h - ry, r, ry, 90, 180)
    d.append("V%s" % n(y + ry))
    d += arc_segments(x + r, y + ry, r, ry, 180, 270)
    d.append("Z")
    return "".join(d)


def ring_path(cx, cy, r_out, r_in):
    """A ring as one path (outer clockwise, inner anticlockwise)."""
    return (arc_path(cx, cy, r_out, r_out, 0, 360) + "Z" +
            arc_path(cx, cy, r_in, r_in, 360, 0) + "Z")


# -- documents ----------------------------------------------------------------

class Doc:
    def __init__(self, width, height, stretch=True):
        self.w = width
        self.h = height
        self.stretch = stretch
        self.defs = []
        self.body = []
        self._ids = 0

    def uid(self, prefix):
        self._ids += 1
        return "%s%d" % (prefix, self._ids)

    def linear(self, stops, x1=0, y1=0, x2=0, y2=1, user=False):
        gid = self.uid("g")
        units = ' gradientUnits="userSpaceOnUse"' if user else ""
        self.defs.append('<linearGradient id="%s" x1="%s" y1="%s" x2="%s" y2="%s"%s>%s'
                         '</linearGradient>' % (gid, n(x1), n(y1), n(x2), n(y2), units,
                                                _stops(stops)))
        return "url(#%s)" % gid

    def radial(self, stops, cx=0.5, cy=0.5, r=0.5, fx=None, fy=None, user=False):
        gid = self.uid("g")
        units = ' gradientUnits="userSpaceOnUse"' if user else ""
        focus = ""
        if fx is not None:
            focus = ' fx="%s" fy="%s"' % (n(fx), n(fy))
        self.defs.append('<radialGradient id="%s" cx="%s" cy="%s" r="%s"%s%s>%s'
                         '</radialGradient>' % (gid, n(cx), n(cy), n(r), focus, units,
                                                _stops(stops)))
        return "url(#%s)" % gid

    def add(self, text):
        self.body.append(text)

    def path(self, d, **attrs):
        self.body.append("<path d=\"%s\"%s/>" % (d, _attrs(attrs)))

    def rect(self, x, y, w, h, **attrs):
        self.body.append('<rect x="%s" y="%s" width="%s" height="%s"%s/>' % (
            n(x), n(y), n(w), n(h), _attrs(attrs)))

    def circle(self, cx, cy, r, **attrs):
        self.body.append('<circle cx="%s" cy="%s" r="%s"%s/>' % (n(cx), n(cy), n(r),
                                                               _attrs(attrs)))

    def ellipse(self, cx, cy, rx, ry, **attrs):
        self.body.append('<ellipse cx="%s" cy="%s" rx="%s" ry="%s"%s/>' % (
            n(cx), n(cy), n(rx), n(ry), _attrs(attrs)))

    def group(self, **attrs):
        self.body.append("<g%s>" % _attrs(attrs))

    def end(self):
        self.body.append("</g>")

    def text(self):
        aspect = ' preserveAspectRatio="none"' if self.stretch else ""
        out = ['<svg xmlns="http://www.w3.org/2000/svg" version="1.2" baseProfile="tiny" '
               'width="%d" height="%d" viewBox="0 0 %d %d"%s>' % (self.w, self.h, self.w,
                                                                 self.h, aspect)]
        if self.defs:
            out.append("<defs>")
            out += self.defs
            out.append("</defs>")
        out += self.body
        out.append("</svg>\n")
        text = "\n".join(out)
        for bad in FORBIDDEN:
            assert bad not in text, "outside SVG Tiny 1.2: " + bad
        return text

    def save(self, path):
        with open(path, "w", encoding="utf-8") as f:
            f.write(self.text())


def _stops(stops):
    out = []
    for stop in stops:
        offset, colour = stop[0], stop[1]
        opacity = stop[2] if len(stop) > 2 else 1
        extra = ' stop-opacity="%s"' % n(opacity) if opacity != 1 else ""
        out.append('<stop offset="%s" stop-color="%s"%s/>' % (n(offset), colour, extra))
    return "".join(out)


def _attrs(attrs):
    out = []
    for key, value in attrs.items():
        if value is None:
            continue
        key = key.rstrip("_").replace("_", "-")
        if isinstance(value, float):
            value = n(value)
        out.append(' %s="%s"' % (key, value))
    return "".join(out)


# -- stroke lettering ---------------------------------------------------------------
# Capitals on a grid 10 units high, drawn as strokes with round caps; the
# lettering then looks the same wherever it is rendered, whatever fonts a
# machine has.

def _glyphs():
    g = {}
    g["A"] = (8, "M0 10L4 0L8 10M1.45 6.4H6.55")
    g["B"] = (7, "M0 5H3.9" + "".join(arc_segments(3.9, 7.5, 2.5, 2.5, -90, 90)) +
              "H0V0H3.4" + "".join(arc_segments(3.4, 2.5, 2.5, 2.5, -90, 90)))
    g["C"] = (8.6, arc_path(5, 5, 5, 5, -42, -318))
    g["D"] = (8, "M0 0V10H3" + "".join(arc_segments(3, 5, 5, 5, 90, -90)) + "Z")
    g["E"] = (6.6, "M6.6 0H0V10H6.6M0 5H5.4")
    g["F"] = (6.4, "M6.4 0H0V10M0 5H5.2")
    g["G"] = (8.8, arc_path(5, 5, 5, 5, -42, -360) + "M10 5H5.6")
    g["H"] = (8, "M0 0V10M8 0V10M0 5H8")
    g["I"] = (0, "M0 0V10")
    g["K"] = (7.4, "M0 0V10M7.4 0L0 6.6M2.4 4.4L7.4 10")
    g["L"] = (6.2, "M0 0V10H6.2")
    g["M"] = (10, "M0 10V0L5 7.2L10 0V10")
    g["N"] = (8, "M0 10V0L8 10V0")
    g["O"] = (10, circle_path(5, 5, 5))
    g["P"] = (7, "M0 10V0H4" + "".join(arc_segments(4, 3, 3, 3, -90, 90)) + "H0")
    g["R"] = (7.4, "M0 10V0H4" + "".join(arc_segments(4, 3, 3, 3, -90, 90)) +
              "H0M3.6 6L7.4 10")
    g["S"] = (7.4, "M7.1 1.6C6.2 0.5 5 0 3.7 0C1.9 0 0.4 0.9 0.4 2.6C0.4 4.3 1.9 4.8 3.7 5.2"
                   "C5.7 5.7 7.4 6.2 7.4 7.9C7.4 9.3 6 10 4 10C2.4 10 1 9.5 0 8.3")
    g["T"] = (8, "M0 0H8M4 0V10")
    g["U"] = (8, "M0 0V6" + "".join(arc_segments(4, 6, 4, 4, 180, 0)) + "V0")
    g["V"] = (8, "M0 0L4 10L8 0")
    g["W"] = (12, "M0 0L2.8 10L6 1.6L9.2 10L12 0")
    g["X"] = (8, "M0 0L8 10M8 0L0 10")
    g["Y"] = (8, "M0 0L4 5L8 0M4 5V10")
    g["Z"] = (7.6, "M0 0H7.6L0 10H7.6")
    g["&"] = (8, "M8 10L2.2 3.6C1.1 2.4 1.3 0 3.4 0C5.5 0 5.7 2.4 4.5 3.4L1.3 6"
                 "C-0.3 7.4 0.5 10 3 10C5 10 6.6 8.6 7.6 6.4")
    g["."] = (0, "M0 10V10")
    g["-"] = (5, "M0 5.4H5")
    g[" "] = (4, "")
    return g


GLYPHS = _glyphs()


def text_width(text, size, tracking=2.4):
    s = size / 10.0
    widths = [GLYPHS[c][0] for c in text]
    return (sum(widths) + tracking * (len(text) - 1)) * s


def text_path(text, x, y, size, tracking=2.4):
    """Path data for `text` with its cap top at (x, y) and caps `size` high."""
    s = size / 10.0
    out = []
    pen = 0.0
    for c in text:
        width, d = GLYPHS[c]
        if d:
            out.append(_transform_path(d, x + pen * s, y, s))
        pen += width + tracking
    return "".join(out)


def _transform_path(d, ox, oy, s):
    """Scales and moves path data written with absolute M/L/H/V/C/Z only."""
    out = []
    i = 0
    tokens = _tokens(d)
    cmd = None
    while i < len(tokens):
        t = tokens[i]
        if isinstance(t, str):
            cmd = t
            out.append(t)
            i += 1
            continue
        if cmd in ("M", "L"):
            out.append("%s %s" % (n(ox + tokens[i] * s), n(oy + tokens[i + 1] * s)))
            i += 2
        elif cmd == "H":
            out.append(n(ox + t * s))
            i += 1
        elif cmd == "V":
            out.append(n(oy + t * s))
            i += 1
        elif cmd == "C":
            vals = tokens[i:i + 6]
            out.append(" ".join(n((ox if k % 2 == 0 else oy) + v * s) for k, v in enumerate(vals)))
            i += 6
        else:
            raise ValueError("unsupported path command %r" % cmd)
        out.append(" ")
    return "".join(out).replace(" M", "M").strip()


def _tokens(d):
    out = []
    num = ""
    for ch in d:
        if ch.isalpha():
            if num:
                out.append(float(num))
                num = ""
            out.append(ch)
        elif ch in " ,":
            if num:
                out.append(float(num))
                num = ""
        elif ch == "-" and num and num[-1] not in "eE":
            out.append(float(num))
            num = ch
        else:
            num += ch
    if num:
        out.append(float(num))
    return out


# -- magnified scalp ----------------------------------------------------------------

def _bezier(p0, p1, p2, p3, t):
    u = 1 - t
    return (u * u * u * p0[0] + 3 * u * u * t * p1[0] + 3 * u * t * t * p2[0] + t * t * t * p3[0],
            u * u * u * p0[1] + 3 * u * u * t * p1[1] + 3 * u * t * t * p2[1] + t * t * t * p3[1])


def hair_polygon(points, w0, w1):
    """A tapered ribbon along `points`, width w0 at the root to w1 at the end,
    with a rounded root."""
    left, right = [], []
    count = len(points)
    for i, (x, y) in enumerate(points):
        a = points[max(0, i - 1)]
        b = points[min(count - 1, i + 1)]
        dx, dy = b[0] - a[0], b[1] - a[1]
        ll = math.hypot(dx, dy) or 1.0
        nx, ny = -dy / ll, dx / ll
        w = (w0 + (w1 - w0) * i / max(1, count - 1)) / 2.0
        left.append((x + nx * w, y + ny * w))
        right.append((x - nx * w, y - ny * w))
    # Rounded root: a small cap behind the first point.
    x, y = points[0]
    bx, by = points[1]
    dx, dy = x - bx, y - by
    ll = math.hypot(dx, dy) or 1.0
    cap = (x + dx / ll * w0 * 0.45, y + dy / ll * w0 * 0.45)
    poly = [cap] + left + list(reversed(right))
    return "M" + pts1(poly) + "Z"


def scalp_lens(doc, cx, cy, r, seed=7, units=22, hair_width=4.6, detail=1.0, flow=-58,
               follicles=None, lengths=(0.55, 1.25), counts=(1, 2, 2, 2, 3, 3), spread=13,
               bend=16):
    """Draws a magnified scalp seen through a round lens of radius r. Every
    mark is kept inside the circle by construction. `follicles` optionally
    places the hair openings by hand, as (x, y) in lens radii from the centre."""
    rng = random.Random(seed)
    skin = doc.radial([(0, "#f6dccb"), (0.55, "#e7b9a1"), (0.85, "#d09a80"), (1, "#b27a62")],
                      cx=cx - r * 0.18, cy=cy - r * 0.22, r=r * 1.15, user=True)
    doc.circle(cx, cy, r, fill=skin)
    # Mottling: soft warm blotches, each well inside the lens.
    for _ in range(int(14 * detail)):
        a = rng.uniform(0, 2 * math.pi)
        d = math.sqrt(rng.random()) * r * 0.75
        rad = rng.uniform(0.1, 0.22) * r
        px, py = cx + d * math.cos(a), cy + d * math.sin(a)
        if math.hypot(px - cx, py - cy) + rad > r - 2:
            continue
        doc.ellipse(px, py, rad, rad * rng.uniform(0.6, 0.9),
                    fill=rng.choice(["#d8957e", "#dca48c", "#cf8f78"]),
                    fill_opacity=n(rng.uniform(0.08, 0.16)))
    # Pores and fine skin lines.
    pores = []
    for _ in range(int(60 * detail)):
        a = rng.uniform(0, 2 * math.pi)
        d = math.sqrt(rng.random()) * (r - 8)
        pores.append("M%s %sh0.01" % (n(cx + d * math.cos(a)), n(cy + d * math.sin(a))))
    doc.path("".join(pores), stroke="#a86a55", stroke_opacity="0.35",
             stroke_width=n(max(1.2, r / 110)), stroke_linecap="round", fill="none")
    lines = []
    for _ in range(int(10 * detail)):
        a = rng.uniform(0, 2 * math.pi)
        d = math.sqrt(rng.random()) * r * 0.7
        x0, y0 = cx + d * math.cos(a), cy + d * math.sin(a)
        ang = rng.uniform(0, math.pi)
        ln = rng.uniform(0.08, 0.16) * r
        x1, y1 = x0 + ln * math.cos(ang), y0 + ln * math.sin(ang)
        if math.hypot(x1 - cx, y1 - cy) > r - 4:
            continue
        mx, my = (x0 + x1) / 2 + rng.uniform(-4, 4), (y0 + y1) / 2 + rng.uniform(-4, 4)
        lines.append("M%s %sQ%s %s %s %s" % (n(x0), n(y0), n(mx), n(my), n(x1), n(y1)))
    doc.path("".join(lines), stroke="#b47b65", stroke_opacity="0.28",
             stroke_width=n(max(0.8, r / 200)), fill="none", stroke_linecap="round")

    # Follicular units: one to three hairs from each opening, lying in a
    # common growth direction with some spread.
    placed = [(cx + fx * r, cy + fy * r) for fx, fy in (follicles or [])]
    tries = 0
    while not follicles and len(placed) < units and tries < 4000:
        tries += 1
        a = rng.uniform(0, 2 * math.pi)
        d = math.sqrt(rng.random()) * r * 0.86
        p = (cx + d * math.cos(a), cy + d * math.sin(a))
        if all(math.hypot(p[0] - q[0], p[1] - q[1]) > r * 0.2 for q in placed):
            placed.append(p)
    scale = hair_width
    shadows, hairs, glints, openings = [], [], [], []
    for p in placed:
        count = rng.choice(counts)
        openings.append((p, scale * (1.2 + 0.35 * count)))
        for k in range(count):
            w0 = scale * rng.uniform(0.75, 1.1)
            if rng.random() < 0.12:
                w0 *= 0.45  # a fine, miniaturised hair
            ang = math.radians(flow + rng.uniform(-spread, spread) + (k - (count - 1) / 2) * 8)
            curve = math.radians(rng.uniform(-1, 1) * bend)
            length = r * rng.uniform(*lengths)
            root = (p[0] + rng.uniform(-1, 1) * scale * 0.3, p[1] + rng.uniform(-1, 1) * scale * 0.3)
            p1 = (root[0] + math.cos(ang) * length * 0.33, root[1] + math.sin(ang) * length * 0.33)
            ang2 = ang + curve
            p2 = (root[0] + math.cos(ang2) * length * 0.7, root[1] + math.sin(ang2) * length * 0.7)
            p3 = (p2[0] + math.cos(ang2 + curve * 0.6) * length * 0.3,
                  p2[1] + math.sin(ang2 + curve * 0.6) * length * 0.3)
            line = []
            for i in range(41):
                q = _bezier(root, p1, p2, p3, i / 40.0)
                if math.hypot(q[0] - cx, q[1] - cy) > r - 0.5:
                    break
                line.append(q)
            if len(line) < 3:
                continue
            hairs.append(hair_polygon(line, w0, w0 * 0.88))
            shadow = [(x + w0 * 0.25, y + w0 * 0.35) for x, y in line
                      if math.hypot(x + w0 * 0.25 - cx, y + w0 * 0.35 - cy) < r - 1]
            if len(shadow) >= 3:
                shadows.append(hair_polygon(shadow, w0 * 1.3, w0 * 1.1))
            glint = [(x - w0 * 0.18, y - w0 * 0.18) for x, y in line[2:]
                     if math.hypot(x - w0 * 0.18 - cx, y - w0 * 0.18 - cy) < r - 1]
            if len(glint) >= 3:
                glints.append(hair_polygon(glint, w0 * 0.28, w0 * 0.2))
    for (x, y), rad in openings:
        doc.ellipse(x, y, rad, rad * 0.75, fill="#9c5e4b", fill_opacity="0.45")
    doc.path("".join(shadows), fill="#7a4a3a", fill_opacity="0.16")
    doc.path("".join(hairs), fill="#2a1b15")
    doc.path("".join(glints), fill="#a07a66", fill_opacity="0.55")

    # Lens optics: darker edge, then a soft glare at the top left.
    vignette = doc.radial([(0, "#0a1a2e", 0), (0.72, "#0a1a2e", 0), (1, "#0a1a2e", 0.55)],
                          cx=cx, cy=cy, r=r, user=True)
    doc.circle(cx, cy, r, fill=vignette)
    glare = doc.linear([(0, "#ffffff", 0.26), (1, "#ffffff", 0)], cx, cy - r, cx, cy - r * 0.1,
                       user=True)
    gw, gh = r * 0.62, r * 0.34
    doc.ellipse(cx - r * 0.12, cy - r * 0.5, gw, gh, fill=glare,
                transform="rotate(-18 %s %s)" % (n(cx - r * 0.12), n(cy - r * 0.5)))


def bezel(doc, cx, cy, r, width=10, ticks=True):
    """A metal lens ring with a measuring dial around it."""
    metal = doc.linear([(0, "#c9ecff"), (0.35, "#5fb8ff"), (0.7, "#1d5f98"), (1, "#8fd0ff")],
                       cx - r, cy - r, cx + r, cy + r, user=True)
    doc.path(ring_path(cx, cy, r + width / 2.0, r - width / 2.0), fill=metal)
    doc.circle(cx, cy, r - width / 2.0, fill="none", stroke="#06121f", stroke_opacity="0.55",
               stroke_width="1.5")
    doc.circle(cx, cy, r + width / 2.0, fill="none", stroke="#e8f7ff", stroke_opacity="0.5",
               stroke_width="1")
    if not ticks:
        return
    major, minor = [], []
    for k in range(120):
        a = math.radians(k * 3)
        long_tick = k % 10 == 0
        r0 = r + width / 2.0 + 5
        r1 = r0 + (11 if long_tick else 5)
        seg = "M%s %sL%s %s" % (n(cx + r0 * math.cos(a)), n(cy + r0 * math.sin(a)),
                                n(cx + r1 * math.cos(a)), n(cy + r1 * math.sin(a)))
        (major if long_tick else minor).append(seg)
    doc.path("".join(minor), stroke="#52baff", stroke_opacity="0.35", stroke_width="1.2")
    doc.path("".join(major), stroke="#8fd0ff", stroke_opacity="0.75", stroke_width="2",
             stroke_linecap="round")
