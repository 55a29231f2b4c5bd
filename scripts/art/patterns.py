"""The twelve hair-loss pattern pictures (resources 308 to 319), 70 x 70.

Each shows one head twice: from the side (left) and from above (right,
the face at the top). Types 1 to 8 are men on blue, their baldness
growing from a receding hairline to the whole top of the head; types 9 to
12 are women on pink, thinning over the crown to a growing extent while
the front hairline stays. Every picture is opaque (the window shows them
as 24-bit pictures on white): a rounded tile with white corners.

Shapes are plain polygons. What must stay inside the head (a bald patch,
a highlight on the scalp, strands of hair) is cut to the head's convex
outline in Python (Sutherland-Hodgman), because SVG Tiny has no clipping.
"""

import math
import random

from svgkit import Doc, n, round_rect_path

SIZE = 70

# Palette: the tiles in the program's glassy blue and a matching rose.
MEN = {"top": "#8fd0ff", "mid": "#3f9be0", "bottom": "#1c5e9e", "rim": "#0f3f73",
       "shirt": "#0f2f50", "shirt_lit": "#1f5f96"}
WOMEN = {"top": "#ffd3e2", "mid": "#f08fb3", "bottom": "#c9577f", "rim": "#8e2f52",
         "shirt": "#7a2446", "shirt_lit": "#a8406a"}
SKIN = {"light": "#fbe0cb", "mid": "#f0c3a3", "shade": "#d99c7c", "line": "#b8785c"}
HAIR = {"men": ("#2b1d16", "#4a3427", "#6d5142"), "women": ("#3a2418", "#5a3a28", "#8a6048")}
SCALP = {"light": "#ffeede", "mid": "#f6cfb4"}


# -- polygons ---------------------------------------------------------------------

def ellipse_poly(cx, cy, rx, ry, count=96, start=0.0):
    return [(cx + rx * math.cos(start + 2 * math.pi * k / count),
             cy + ry * math.sin(start + 2 * math.pi * k / count)) for k in range(count)]


def _area(poly):
    return 0.5 * sum(poly[i][0] * poly[(i + 1) % len(poly)][1] -
                     poly[(i + 1) % len(poly)][0] * poly[i][1] for i in range(len(poly)))


def clip_convex(subject, clip):
    """Sutherland-Hodgman: `subject` (any simple polygon) cut to the convex
    polygon `clip`."""
    if _area(clip) < 0:
        clip = list(reversed(clip))
    out = list(subject)
    for i in range(len(clip)):
        a, b = clip[i], clip[(i + 1) % len(clip)]
        if not out:
            break
        src, out = out, []

        def inside(p):
            return (b[0] - a[0]) * (p[1] - a[1]) - (b[1] - a[1]) * (p[0] - a[0]) >= 0

        def cross(p, q):
            dx1, dy1 = q[0] - p[0], q[1] - p[1]
            dx2, dy2 = b[0] - a[0], b[1] - a[1]
            den = dx1 * dy2 - dy1 * dx2
            if abs(den) < 1e-12:
                return q
            t = ((a[0] - p[0]) * dy2 - (a[1] - p[1]) * dx2) / den
            return (p[0] + dx1 * t, p[1] + dy1 * t)

        for j in range(len(src)):
            p, q = src[j - 1], src[j]
            if inside(q):
                if not inside(p):
                    out.append(cross(p, q))
                out.append(q)
            elif inside(p):
                out.append(cross(p, q))
    return out


def convex_hull(points):
    pts = sorted(set(points))
    if len(pts) < 3:
        return pts

    def turn(o, a, b):
        return (a[0] - o[0]) * (b[1] - o[1]) - (a[1] - o[1]) * (b[0] - o[0])

    lower, upper = [], []
    for p in pts:
        while len(lower) >= 2 and turn(lower[-2], lower[-1], p) <= 0:
            lower.pop()
        lower.append(p)
    for p in reversed(pts):
        while len(upper) >= 2 and turn(upper[-2], upper[-1], p) <= 0:
            upper.pop()
        upper.append(p)
    return lower[:-1] + upper[:-1]


def inside_poly(p, poly):
    x, y = p
    hit = False
    for i in range(len(poly)):
        (x1, y1), (x2, y2) = poly[i - 1], poly[i]
        if (y1 > y) != (y2 > y) and x < x1 + (y - y1) * (x2 - x1) / (y2 - y1):
            hit = not hit
    return hit


def smooth(points, steps=8, closed=False):
    """A Catmull-Rom curve through `points`, as a polyline."""
    out = []
    count = len(points)
    last = count if closed else count - 1
    for i in range(last):
        p0 = points[(i - 1) % count] if closed else points[max(0, i - 1)]
        p1 = points[i % count]
        p2 = points[(i + 1) % count]
        p3 = points[(i + 2) % count] if closed else points[min(count - 1, i + 2)]
        for k in range(steps):
            t = k / float(steps)
            t2, t3 = t * t, t * t * t
            out.append(tuple(0.5 * (2 * p1[j] + (-p0[j] + p2[j]) * t +
                                    (2 * p0[j] - 5 * p1[j] + 4 * p2[j] - p3[j]) * t2 +
                                    (-p0[j] + 3 * p1[j] - 3 * p2[j] + p3[j]) * t3)
                              for j in range(2)))
    if not closed:
        out.append(points[-1])
    return out


def poly_path(poly):
    if len(poly) < 3:
        return ""
    return "M" + " L".join("%s %s" % (n(x), n(y)) for x, y in poly) + "Z"


def line_path(points):
    return "M" + " L".join("%s %s" % (n(x), n(y)) for x, y in points)


# -- the tile -----------------------------------------------------------------------

def tile(doc, c):
    doc.rect(0, 0, SIZE, SIZE, fill="#ffffff")
    body = doc.linear([(0, c["top"]), (0.45, c["mid"]), (1, c["bottom"])], 0, 0, 0.35, 1)
    doc.path(round_rect_path(0.5, 0.5, SIZE - 1, SIZE - 1, 8), fill=body, stroke=c["rim"],
             stroke_width="1")
    glow = doc.radial([(0, "#ffffff", 0.45), (1, "#ffffff", 0)], cx=34, cy=30, r=34, user=True)
    doc.circle(34, 30, 34, fill=glow)
    gloss = doc.linear([(0, "#ffffff", 0.4), (1, "#ffffff", 0)])
    doc.path(round_rect_path(2, 2, SIZE - 4, 22, 6.5, 6.5), fill=gloss)
    doc.path(round_rect_path(1.5, 1.5, SIZE - 3, SIZE - 3, 7), fill="none", stroke="#ffffff",
             stroke_opacity="0.45", stroke_width="1")


# -- side view (facing left) -------------------------------------------------------

SKULL = (23.5, 30.5, 13.5)  # centre and radius of the skull in the side view


def skull_point(angle, grow=0.0):
    cx, cy, r = SKULL
    a = math.radians(angle)
    return (cx + (r + grow) * math.cos(a), cy + (r + grow) * math.sin(a))


def face_outline():
    """Forehead, nose, lips, chin and jaw, from the skull's front round to
    the nape; joined to the skull circle it makes the head."""
    pts = [skull_point(192), (10.3, 31.5), (9.6, 34.2), (8.2, 37.2), (6.9, 39.6), (8.6, 40.6),
           (9.4, 41.3), (8.9, 42.8), (9.9, 43.7), (9.4, 45.0), (10.2, 46.6), (11.4, 48.9),
           (14.4, 50.2), (18.0, 49.4), (22.5, 46.0), (26.5, 43.0), (31.0, 42.5)]
    return smooth(pts, 4)


def neck_and_shoulders(doc, c):
    shirt = doc.linear([(0, c["shirt_lit"]), (1, c["shirt"])], 0, 0, 0, 1)
    d = ("M2 70 L2 64 C4 59.5 9 57.5 14.5 56.6 L31.5 56.6 C37 57.5 41 59.5 42.5 64 L42.5 70Z")
    neck = doc.linear([(0, SKIN["shade"]), (1, SKIN["mid"])], 0, 0, 1, 0)
    doc.path("M15.6 47.5 L24 45 L32.2 40.5 L31.2 57.6 C26 60 19.5 60 15.2 57.6Z", fill=neck)
    doc.path(d, fill=shirt)
    # Collar line.
    doc.path("M15 57.2 C19.5 60.4 26 60.4 31 57.2", fill="none", stroke="#ffffff",
             stroke_opacity="0.35", stroke_width="0.8")


def skin_fill(doc, top=False):
    """The skin's light, fixed in the picture so that every piece of skin
    of one view (head, bare scalp) shares it."""
    if top:
        return doc.linear([(0, SKIN["light"]), (0.5, SKIN["mid"]), (1, SKIN["shade"])],
                          44, 22, 62, 50, user=True)
    return doc.linear([(0, SKIN["light"]), (0.55, SKIN["mid"]), (1, SKIN["shade"])],
                      8, 18, 34, 50, user=True)


def head_side(doc, woman):
    skin = skin_fill(doc)
    cx, cy, r = SKULL
    doc.circle(cx, cy, r, fill=skin)
    doc.path(poly_path(face_outline() + [(31.5, 30), skull_point(250)]), fill=skin)
    # Eye, brow, nostril and mouth, small but enough to read a face.
    doc.path("M10.6 31.3 C11.6 30.5 13.2 30.4 14.4 31", fill="none", stroke="#6b4a3a",
             stroke_width="0.9", stroke_linecap="round")
    doc.ellipse(12.6, 33.4, 0.95, 0.8, fill="#3a2a22")
    if woman:
        doc.path("M11.4 32.7 L10.6 32.2M12.2 32.5 L11.7 31.9", fill="none", stroke="#3a2a22",
                 stroke_width="0.45", stroke_linecap="round")
        doc.path("M9.1 42.9 C9.8 42.6 10.4 42.9 10.6 43.3 C10.2 43.9 9.6 44.1 9.3 44.8",
                 fill="none", stroke="#c85a6e", stroke_width="1", stroke_linecap="round")
    else:
        doc.path("M9.3 43.6 L10.8 43.7", fill="none", stroke="#9a5f4c", stroke_width="0.6",
                 stroke_linecap="round")
    doc.path("M8.9 40.5 C9.5 40.8 9.9 40.6 10.1 40.2", fill="none", stroke=SKIN["line"],
             stroke_width="0.5", stroke_linecap="round")


def ear_side(doc):
    skin = doc.linear([(0, SKIN["mid"]), (1, SKIN["shade"])], 0, 0, 1, 1)
    doc.ellipse(26.6, 37.0, 2.5, 3.9, fill=skin, stroke=SKIN["line"], stroke_width="0.5")
    doc.path("M26.3 34.6 C27.8 35.2 28 37.6 26.7 39", fill="none", stroke=SKIN["line"],
             stroke_width="0.55", stroke_linecap="round")


def side_clip():
    """The part of the side view hair can cover: the skull and the nape."""
    return convex_hull(ellipse_poly(*SKULL[:2], SKULL[2], SKULL[2], 120) +
                       [(33.6, 47.5), (30.5, 48.6), (36.6, 41.0)])


def man_side_hair_zone(front_angle):
    """Everything behind and above the hairline of a full head of hair:
    forehead hairline at `front_angle`, temple, sideburn, round the ear to
    the nape."""
    f = skull_point(front_angle, 2)
    return [(-5, f[1]), f, skull_point(front_angle, -1.2), (17.2, 30.8), (19.6, 35.0),
            (21.2, 41.4), (23.6, 41.4), (24.3, 34.6), (26.6, 32.4), (29.6, 34.6),
            (30.8, 40.6), (33.2, 48.2), (60, 48), (60, -5), (-5, -5)]


def hair_tone(doc, woman):
    dark, mid, lit = HAIR["women" if woman else "men"]
    return doc.linear([(0, lit), (0.35, mid), (1, dark)], 16, 14, 30, 44, user=True), dark, lit


def strands(polys, start, flow, count, length, rng, bend=0.0):
    """Short strokes of hair texture lying inside all of `polys`."""
    out = []
    tries = 0
    while len(out) < count and tries < count * 40:
        tries += 1
        x = rng.uniform(start[0], start[2])
        y = rng.uniform(start[1], start[3])
        a = flow(x, y) + rng.uniform(-0.12, 0.12)
        ln = length * rng.uniform(0.6, 1.1)
        pts = []
        for k in range(5):
            t = k / 4.0
            pts.append((x + math.cos(a + bend * t) * ln * t, y + math.sin(a + bend * t) * ln * t))
        if all(inside_poly(p, poly) for p in pts for poly in polys):
            out.append(line_path(pts))
    return "".join(out)


def bald(doc, poly, shine_at=None, shine=(5.5, 3.0), top=False):
    """A bald patch: scalp colour and (optionally) the shine of the bare
    scalp."""
    if len(poly) < 3:
        return
    # The bare scalp carries the same light as the face, so it joins the
    # forehead without a seam; its shine sets it apart.
    doc.path(poly_path(poly), fill=skin_fill(doc, top))
    if shine_at:
        glare = ellipse_poly(shine_at[0], shine_at[1], shine[0], shine[1], 40)
        spot = clip_convex(poly, glare)
        if len(spot) >= 3:
            g = doc.radial([(0, "#ffffff", 0.9), (1, "#ffffff", 0)], cx=shine_at[0],
                           cy=shine_at[1], r=max(shine), user=True)
            doc.path(poly_path(spot), fill=g)


# Norwood-like stages of the side view: forehead hairline angle, crown
# patch (angle on the skull, radii), top of the fringe that stays (front
# and back heights), and the same for the view from above.
MEN_STAGES = [
    # side: front, crown, fringe; top: (edge, temple, centre), crown (v, rx, ry), inner bald oval
    dict(front=206, crown=None, fringe=None, top=(-0.86, -0.78, -0.9), vertex=None, cap=None),
    dict(front=214, crown=None, fringe=None, top=(-0.8, -0.5, -0.84), vertex=None, cap=None),
    dict(front=226, crown=None, fringe=None, top=(-0.74, -0.22, -0.66), vertex=None, cap=None),
    dict(front=232, crown=(308, 3.2, 2.6), fringe=None, top=(-0.7, -0.12, -0.45),
         vertex=(0.36, 0.26, 0.24), cap=None),
    dict(front=240, crown=(305, 5.2, 3.6), fringe=None, top=(-0.64, 0.05, -0.22),
         vertex=(0.34, 0.4, 0.36), cap=None),
    dict(front=244, crown=None, fringe=(25.5, 23.0), top=(-0.6, 0.3, 0.25),
         vertex=(0.3, 0.55, 0.5), cap=None),
    dict(front=None, crown=None, fringe=(31.0, 30.0), top=None, vertex=None, cap=(0.76, 0.86)),
    dict(front=None, crown=None, fringe=(34.8, 35.2), top=None, vertex=None, cap=(0.86, 0.93)),
]


def man_side(doc, stage, rng):
    s = MEN_STAGES[stage]
    head_side(doc, False)
    clip = side_clip()
    zone = clip_convex(man_side_hair_zone(206), clip)
    fill, dark, lit = hair_tone(doc, False)
    doc.path(poly_path(zone), fill=fill)
    tex = strands([zone], (12, 16, 36, 46), lambda x, y: math.atan2(y - 33, x - 26) + 1.9, 30,
                  5.5, rng, 0.3)
    doc.path(tex, fill="none", stroke=lit, stroke_opacity="0.55", stroke_width="0.45",
             stroke_linecap="round")
    skull = ellipse_poly(SKULL[0], SKULL[1], SKULL[2] + 0.2, SKULL[2] + 0.2, 120)
    shine = (17.5, 20.5)
    # Receding front: everything in front of the line from the hairline on
    # the skull down to the temple is bare.
    if s["front"] and s["front"] > 206:
        f = skull_point(s["front"], 2)
        depth = (s["front"] - 206) / 40.0
        temple = (17.2 + depth * 5.5, 30.8 - depth * 2.0)
        front = [(-5, -5), f, skull_point(s["front"], -1.5),
                 (temple[0] + 0.8, temple[1] - 2.4), temple, (17.2, 32.5), (-5, 32.5)]
        bald(doc, clip_convex(front, skull), shine)
    if s["crown"]:
        a, rx, ry = s["crown"]
        c = skull_point(a, -ry * 0.55)
        patch = ellipse_poly(c[0], c[1], rx, ry, 60, math.radians(a + 90))
        bald(doc, clip_convex(patch, skull), (c[0] - 1, c[1] - 1), (2.5, 1.6))
    if s["fringe"]:
        y0, y1 = s["fringe"]
        edge = smooth([(38, y1), (33, y1 - 0.4), (27.5, y0 - 1.6), (21.5, y0 - 0.8), (17, y0),
                       (12, y0 + 0.4)], 5)
        top = [(-5, -5), (60, -5), (60, y1)] + edge + [(-5, y0 + 0.4)]
        bald(doc, clip_convex(top, skull), shine, (6.5, 3.6))
    ear_side(doc)


# -- view from above (face at the top) ----------------------------------------------

TOP = (53.0, 35.5, 12.0, 15.5)  # centre and radii of the head from above


def to_top(u, v):
    cx, cy, rx, ry = TOP
    return (cx + u * rx, cy + v * ry)


def head_top(doc):
    cx, cy, rx, ry = TOP
    skin = skin_fill(doc, top=True)
    # Ears and the tip of the nose stand out of the outline.
    doc.ellipse(cx - rx + 0.2, cy + 1.5, 1.9, 3.4, fill=SKIN["mid"], stroke=SKIN["line"],
                stroke_width="0.45")
    doc.ellipse(cx + rx - 0.2, cy + 1.5, 1.9, 3.4, fill=SKIN["mid"], stroke=SKIN["line"],
                stroke_width="0.45")
    doc.path("M%s %s C%s %s %s %s %s %s Z" % (n(cx - 2.6), n(cy - ry + 1.5), n(cx - 1.4),
                                               n(cy - ry - 3.2), n(cx + 1.4), n(cy - ry - 3.2),
                                               n(cx + 2.6), n(cy - ry + 1.5)),
             fill=SKIN["mid"], stroke=SKIN["line"], stroke_width="0.45")
    doc.ellipse(cx, cy, rx, ry, fill=skin)
    return ellipse_poly(cx, cy, rx, ry, 120)


def top_hair(doc, woman, rng, outline):
    fill, dark, lit = hair_tone(doc, woman)
    cx, cy, rx, ry = TOP
    g = doc.radial([(0, lit), (0.55, HAIR["women" if woman else "men"][1]), (1, dark)],
                   cx=cx - 2, cy=cy - 3, r=ry * 1.1, user=True)
    doc.path(poly_path(outline), fill=g)
    whorl = to_top(0.15, 0.35)
    inner = ellipse_poly(cx, cy, rx - 0.8, ry - 0.8, 80)
    if woman:
        # Combed from a middle parting down both sides.
        flow = lambda x, y: (math.pi if x < cx else 0.0) + (0.35 if y > cy else -0.35) * (
            1 if x > cx else -1)
    else:
        flow = lambda x, y: math.atan2(y - whorl[1], x - whorl[0])
    tex = strands([inner], (cx - rx, cy - ry, cx + rx, cy + ry), flow, 46, 4.5, rng, 0.25)
    doc.path(tex, fill="none", stroke=lit, stroke_opacity="0.6", stroke_width="0.42",
             stroke_linecap="round")
    doc.ellipse(cx, cy, rx, ry, fill="none", stroke=dark, stroke_opacity="0.6", stroke_width="0.6")


def man_top(doc, stage, rng):
    s = MEN_STAGES[stage]
    outline = head_top(doc)
    top_hair(doc, False, rng, outline)
    cx, cy, rx, ry = TOP
    clip = ellipse_poly(cx, cy, rx + 0.1, ry + 0.1, 120)
    shine = to_top(-0.15, -0.35)
    if s["top"]:
        edge, temple, centre = s["top"]
        line = smooth([(-1.3, edge), (-0.62, temple), (-0.25, (temple + centre) / 2 + 0.04),
                       (0, centre), (0.25, (temple + centre) / 2 + 0.04), (0.62, temple),
                       (1.3, edge)], 6)
        front = [to_top(-1.4, -1.4), to_top(1.4, -1.4)] + [to_top(u, v) for u, v in reversed(line)]
        bald(doc, clip_convex(front, clip), shine, (4.5, 3), top=True)
    if s["vertex"]:
        v, vx, vy = s["vertex"]
        c = to_top(0, v)
        spot = ellipse_poly(c[0], c[1], vx * rx, vy * ry, 60)
        bald(doc, clip_convex(spot, clip), (c[0] - 1.2, c[1] - 1.5), (2.6, 1.8), top=True)
    if s["cap"]:
        kx, ky = s["cap"]
        # All of the top bare, hair only in a horseshoe round the sides and
        # the back.
        c = to_top(0, -0.12)
        cap = ellipse_poly(c[0], c[1], kx * rx, ky * ry, 96)
        front = [to_top(-kx, -1.4), to_top(kx, -1.4), to_top(kx, -0.12), to_top(-kx, -0.12)]
        bald(doc, clip_convex(cap, clip), shine, (5, 3.5), top=True)
        bald(doc, clip_convex(front, clip), top=True)
        # The seam between the two pieces, hidden under one more patch.
        doc.path(poly_path(clip_convex(ellipse_poly(c[0], c[1] - 2, kx * rx - 0.6, ky * ry - 1.2,
                                                    96), clip)),
                 fill=skin_fill(doc, top=True))
        g = doc.radial([(0, "#ffffff", 0.85), (1, "#ffffff", 0)], cx=shine[0], cy=shine[1], r=5,
                       user=True)
        doc.ellipse(shine[0], shine[1], 4.6, 3.2, fill=g)


# -- women --------------------------------------------------------------------------

# Ludwig-like stages: extent of the thinning over the crown (radii across
# and along, in head radii), how much scalp shows through, and the width
# of the widened parting.
WOMEN_STAGES = [
    dict(rx=0.26, ry=0.36, show=0.62, part=0.8, side=0.3),
    dict(rx=0.44, ry=0.54, show=0.82, part=1.3, side=0.55),
    dict(rx=0.62, ry=0.7, show=0.94, part=1.9, side=0.78),
    dict(rx=0.8, ry=0.82, show=1.0, part=2.5, side=1.0),
]


def woman_side_hair():
    """Long hair: over the skull from a full front hairline, behind the ear
    and down over the nape to the shoulders."""
    f = skull_point(204, 2.2)
    outline = [f, skull_point(220, 2.0), skull_point(250, 2.2), skull_point(290, 2.4),
               skull_point(330, 2.4), skull_point(10, 2.0), (38.8, 44.5), (39.6, 52.5),
               (40.6, 60.5), (36.5, 62.0), (32.0, 58.5), (30.6, 49.0), (29.4, 41.0),
               (28.0, 33.0), (24.0, 32.4), (21.0, 35.0), (19.0, 33.0), (16.6, 29.2),
               skull_point(204, -1.0)]
    return smooth(outline, 5, closed=True)


def woman_side(doc, stage, rng):
    s = WOMEN_STAGES[stage]
    # The hair falling behind the shoulders goes first.
    head_side(doc, True)
    hair = woman_side_hair()
    fill, dark, lit = hair_tone(doc, True)
    doc.path(poly_path(hair), fill=fill)
    tex = strands([hair], (12, 15, 42, 62),
                  lambda x, y: math.atan2(y - 8, x - 18) if y < 40 else 1.45, 36, 6.5, rng, 0.2)
    doc.path(tex, fill="none", stroke=lit, stroke_opacity="0.55", stroke_width="0.45",
             stroke_linecap="round")
    ear_side(doc)
    # Thinning over the top: the scalp shows through, strands thin out.
    skull = ellipse_poly(SKULL[0], SKULL[1], SKULL[2] + 2.3, SKULL[2] + 2.3, 120)
    spread = 35 + 55 * s["side"]
    centre = 282
    top = [skull_point(centre - spread, -3.5), skull_point(centre - spread * 0.6, -7),
           skull_point(centre, -8.5 - 2 * s["side"]), skull_point(centre + spread * 0.6, -7),
           skull_point(centre + spread, -3.5)]
    top += [skull_point(centre + spread - k * 2 * spread / 24.0, 3) for k in range(25)]
    zone = clip_convex(smooth(top, 4, closed=True), skull)
    c = skull_point(centre, -2.5)
    g = doc.radial([(0, SCALP["light"], s["show"]), (0.6, SCALP["mid"], s["show"] * 0.85),
                    (1, SCALP["mid"], 0)], cx=c[0], cy=c[1], r=9 + 6 * s["side"], user=True)
    doc.path(poly_path(zone), fill=g)
    few = strands([zone], (8, 12, 40, 32), lambda x, y: math.atan2(y - 34, x - 24) + 1.7,
                  int(22 - 14 * s["show"]), 4.0, rng, 0.2)
    doc.path(few, fill="none", stroke=HAIR["women"][1], stroke_opacity="0.75", stroke_width="0.5",
             stroke_linecap="round")


def woman_top(doc, stage, rng):
    s = WOMEN_STAGES[stage]
    outline = head_top(doc)
    top_hair(doc, True, rng, outline)
    cx, cy, rx, ry = TOP
    # The front hairline stays; thinning spreads over the crown round a
    # widening parting.
    c = to_top(0, -0.05 + 0.05 * stage)
    g = doc.radial([(0, SCALP["light"], s["show"]), (0.55, SCALP["mid"], s["show"] * 0.8),
                    (1, SCALP["mid"], 0)], cx=c[0], cy=c[1], r=max(s["rx"] * rx, s["ry"] * ry),
                   user=True)
    zone = clip_convex(ellipse_poly(c[0], c[1], s["rx"] * rx, s["ry"] * ry, 80),
                       ellipse_poly(cx, cy, rx - 0.6, ry - 0.6, 96))
    doc.path(poly_path(zone), fill=g)
    part = [to_top(0, -0.86), to_top(0, 0.55)]
    doc.path(line_path(part), fill="none", stroke=SCALP["light"], stroke_width=n(s["part"]),
             stroke_linecap="round", stroke_opacity="0.95")
    # The hairs left in the thin area, combed off the parting.
    few = strands([zone], (cx - rx, cy - ry, cx + rx, cy + ry),
                  lambda x, y: (math.pi if x < cx else 0.0) + (0.5 if x > cx else -0.5),
                  int(26 - 18 * s["show"]), 3.6, rng, 0.3)
    doc.path(few, fill="none", stroke=HAIR["women"][1], stroke_opacity="0.8", stroke_width="0.5",
             stroke_linecap="round")


def pattern(path, index):
    """Type index + 1 (1..12): 1-8 men, 9-12 women."""
    rng = random.Random(300 + index)
    doc = Doc(SIZE, SIZE, stretch=True)
    woman = index >= 8
    tile(doc, WOMEN if woman else MEN)
    neck_and_shoulders(doc, WOMEN if woman else MEN)
    if woman:
        woman_side(doc, index - 8, rng)
        woman_top(doc, index - 8, rng)
    else:
        man_side(doc, index, rng)
        man_top(doc, index, rng)
    doc.save(path)


def write_all(out):
    names = []
    for k in range(12):
        name = "hairloss_%s%d.svg" % ("woman" if k >= 8 else "man", k - 7 if k >= 8 else k + 1)
        pattern("%s/%s" % (out, name), k)
        names.append(name)
    return names
