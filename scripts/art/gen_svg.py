#!/usr/bin/env python3
"""Writes the program's SVG artwork (SVG Tiny 1.2) into resources/art.

Usage: gen_svg.py [output-folder]

Every picture is built here so the family shares one palette and one set of
shapes; see docs/artwork.md for the resource ids, sizes and roles.
"""

import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import patterns  # noqa: E402
from svgkit import (Doc, arc_path, bezel, circle_path, n, ring_path,  # noqa: E402
                    round_rect_path, scalp_lens, text_path, text_width)

NAVY_DEEP = "#0a1a2e"
NAVY = "#0f2f50"
TEAL_NAVY = "#0b4466"
ACCENT = "#52baff"
ICE = "#bfe6ff"


def navy_ground(doc, w, h):
    bg = doc.linear([(0, NAVY_DEEP), (0.55, NAVY), (1, TEAL_NAVY)], 0, 0, 1, 1)
    doc.rect(0, 0, w, h, fill=bg)


def grid(doc, w, h, step, opacity):
    d = "".join("M0 %sH%s" % (n(y), w) for y in range(step, h, step))
    d += "".join("M%s 0V%s" % (n(x), h) for x in range(step, w, step))
    doc.path(d, stroke=ACCENT, stroke_opacity=n(opacity), stroke_width="1", fill="none")


# -- start page ---------------------------------------------------------------

def start_background(path):
    w, h = 1024, 640
    doc = Doc(w, h, stretch=True)
    navy_ground(doc, w, h)
    grid(doc, w, h, 64, 0.045)
    cx, cy, r = 270, 330, 176
    glow = doc.radial([(0, "#3fa9f5", 0.32), (0.6, "#3fa9f5", 0.1), (1, "#3fa9f5", 0)],
                      cx=cx, cy=cy, r=300, user=True)
    doc.circle(cx, cy, 300, fill=glow)
    # Head-up rings around the lens.
    doc.circle(cx, cy, 236, fill="none", stroke=ACCENT, stroke_opacity="0.14", stroke_width="1",
               stroke_dasharray="2 6")
    doc.path(arc_path(cx, cy, 222, 222, 200, 262), fill="none", stroke=ACCENT,
             stroke_opacity="0.6", stroke_width="3", stroke_linecap="round")
    doc.path(arc_path(cx, cy, 222, 222, 20, 82), fill="none", stroke=ACCENT,
             stroke_opacity="0.6", stroke_width="3", stroke_linecap="round")
    doc.path(arc_path(cx, cy, 222, 222, 272, 352), fill="none", stroke=ACCENT,
             stroke_opacity="0.2", stroke_width="3", stroke_linecap="round")
    doc.path(arc_path(cx, cy, 222, 222, 92, 172), fill="none", stroke=ACCENT,
             stroke_opacity="0.2", stroke_width="3", stroke_linecap="round")
    for a in (200, 262, 20, 82):
        x = cx + 222 * math.cos(math.radians(a))
        y = cy + 222 * math.sin(math.radians(a))
        doc.circle(x, y, 3.5, fill=ICE)
    # A reading callout from the lens, as on a measuring screen.
    doc.path("M%s %sL420 120H500" % (n(cx + 176 * math.cos(math.radians(-52))),
                                     n(cy + 176 * math.sin(math.radians(-52)))),
             fill="none", stroke=ACCENT, stroke_opacity="0.45", stroke_width="1.2")
    doc.circle(500, 120, 3, fill=ACCENT, fill_opacity="0.8")
    doc.path("M%s %sL90 560H40" % (n(cx + 176 * math.cos(math.radians(128))),
                                   n(cy + 176 * math.sin(math.radians(128)))),
             fill="none", stroke=ACCENT, stroke_opacity="0.3", stroke_width="1.2")
    doc.circle(40, 560, 3, fill=ACCENT, fill_opacity="0.6")
    # Lens with the magnified scalp.
    doc.circle(cx + 6, cy + 10, r + 14, fill="#020812", fill_opacity="0.45")
    scalp_lens(doc, cx, cy, r, seed=11, units=15, hair_width=5.4)
    # Scale bar inside the lens.
    doc.path("M180 452H360", stroke="#ffffff", stroke_opacity="0.9", stroke_width="2.5",
             fill="none", stroke_linecap="round")
    doc.path("M180 444V460M225 448V456M270 444V460M315 448V456M360 444V460", stroke="#ffffff",
             stroke_opacity="0.9", stroke_width="2", fill="none", stroke_linecap="round")
    bezel(doc, cx, cy, r, width=12)
    # Glass panel behind the title and the five buttons.
    panel = doc.linear([(0, "#ffffff", 0.085), (1, "#ffffff", 0.025)])
    doc.path(round_rect_path(536, 68, 448, 532, 22), fill=panel, stroke="#8fd0ff",
             stroke_opacity="0.2", stroke_width="1")
    doc.path(round_rect_path(537, 69, 446, 40, 21, 21), fill="#ffffff", fill_opacity="0.025")
    line = doc.linear([(0, ACCENT, 0), (0.15, ACCENT, 0.75), (0.85, ACCENT, 0.75), (1, ACCENT, 0)])
    doc.rect(560, 157, 400, 2, fill=line)
    doc.save(path)


# -- buttons --------------------------------------------------------------------

BLUE = {"top": "#3a8fd6", "mid": "#1f68ad", "bottom": "#0f3f73", "rim": "#9ad6ff",
        "edge": "#062038"}
BLUE_LIT = {"top": "#4fb4f2", "mid": "#2486cc", "bottom": "#10528f", "rim": "#d4f0ff",
            "edge": "#062a48"}
SIDE = {"top": "#2a6fa8", "mid": "#174c80", "bottom": "#0b2e52", "rim": "#6cc4ff",
        "edge": "#041626"}
START = {"top": "#3e96dc", "mid": "#1f6cb4", "bottom": "#12467e", "rim": "#a6dcff",
         "edge": "#062038"}
GREEN = {"top": "#4fd27c", "mid": "#17b04a", "bottom": "#0a8a33", "rim": "#b8f5c8",
         "edge": "#04461a"}
ROSE = {"top": "#ef6f6a", "mid": "#c9373a", "bottom": "#8e1f26", "rim": "#ffc2bd",
        "edge": "#3d0a0e"}
NAVY_GLASS = {"top": "#2c6699", "mid": "#174670", "bottom": "#0c2b4a", "rim": "#8fd0ff",
              "edge": "#041626"}


def glass(doc, x, y, w, h, radius, c, rim_opacity=0.75, gloss=0.26):
    """A rounded glass face: dark edge, body gradient, light rim, top gloss."""
    doc.path(round_rect_path(x, y, w, h, radius), fill=c["edge"], fill_opacity="0.9")
    body = doc.linear([(0, c["top"]), (0.5, c["mid"]), (1, c["bottom"])])
    doc.path(round_rect_path(x + 1, y + 1, w - 2, h - 2, max(1, radius - 1)), fill=body)
    rim = doc.linear([(0, c["rim"], rim_opacity), (0.5, c["rim"], rim_opacity * 0.35),
                      (1, c["rim"], rim_opacity * 0.55)])
    doc.path(round_rect_path(x + 1.5, y + 1.5, w - 3, h - 3, max(1, radius - 1.5)), fill="none",
             stroke=rim, stroke_width="1")
    # Gloss over the upper half, its lower edge a gentle curve.
    gh = h * 0.48
    r = max(1, radius - 2)
    g = doc.linear([(0, "#ffffff", gloss), (1, "#ffffff", gloss * 0.12)])
    d = ("M%s %sH%s" % (n(x + 2 + r), n(y + 2), n(x + w - 2 - r)) +
         "Q%s %s %s %s" % (n(x + w - 2), n(y + 2), n(x + w - 2), n(y + 2 + r)) +
         "V%s" % n(y + gh) +
         "Q%s %s %s %s" % (n(x + w / 2), n(y + gh + h * 0.08), n(x + 2), n(y + gh)) +
         "V%s" % n(y + 2 + r) +
         "Q%s %s %s %sZ" % (n(x + 2), n(y + 2), n(x + 2 + r), n(y + 2)))
    doc.path(d, fill=g)
    # Light caught at the bottom edge.
    lip = doc.radial([(0, c["rim"], 0.35), (1, c["rim"], 0)], cx=0.5, cy=1, r=0.5)
    doc.ellipse(x + w / 2, y + h - 3, w * 0.38, h * 0.16, fill=lip)


def skin(path, w, h, radius, colours, icon=None, well=True, indicator=None, glow=False,
         gloss=0.26):
    doc = Doc(w, h)
    glass(doc, 0, 0, w, h, radius, colours, gloss=gloss)
    if icon:
        ix, iy = w * 0.18, h / 2.0
        size = h * 0.52
        if well:
            doc.circle(ix, iy, h * 0.36, fill="#04182c", fill_opacity="0.32")
            doc.circle(ix, iy, h * 0.36, fill="none", stroke="#cfeeff", stroke_opacity="0.28",
                       stroke_width="1")
        if glow:
            halo = doc.radial([(0, "#8fe3ff", 0.7), (0.6, "#52baff", 0.25), (1, "#52baff", 0)])
            doc.circle(ix, iy, h * 0.46, fill=halo)
        icon(doc, ix, iy, size)
        if indicator is not None:
            lit = indicator
            doc.circle(w - h * 0.22, h * 0.22, h * 0.06,
                       fill="#7dffc0" if lit else "#0a2a44",
                       stroke="#e6fff2" if lit else "#5f8fb5", stroke_width="0.8",
                       stroke_opacity="0.9" if lit else "0.6")
    doc.save(path)


def stroke_style(width, colour="#ffffff", opacity=None):
    style = dict(fill="none", stroke=colour, stroke_width=n(width), stroke_linecap="round",
                 stroke_linejoin="round")
    if opacity is not None:
        style["stroke_opacity"] = n(opacity)
    return style


def icon_fullscreen(doc, x, y, s):
    a, b = s * 0.44, s * 0.3
    d = ""
    for sx in (-1, 1):
        for sy in (-1, 1):
            cx, cy = x + sx * a, y + sy * a
            d += "M%s %sH%sV%s" % (n(cx - sx * b), n(cy), n(cx), n(cy - sy * b))
    doc.path(d, **stroke_style(s * 0.11))
    doc.path(round_rect_path(x - s * 0.16, y - s * 0.12, s * 0.32, s * 0.24, s * 0.04),
             fill="#ffffff", fill_opacity="0.45")


def icon_camera(doc, x, y, s):
    w, h = s * 0.95, s * 0.66
    top = y - h / 2 + s * 0.05
    body = round_rect_path(x - w / 2, top, w, h, s * 0.12)
    hump = ("M%s %sL%s %sH%sL%s %sZ" % (n(x - s * 0.2), n(top + 1), n(x - s * 0.12), n(top - s * 0.12),
                                        n(x + s * 0.12), n(x + s * 0.2), n(top + 1)))
    doc.path(hump, fill="#ffffff")
    doc.path(body, fill="#ffffff")
    doc.circle(x, top + h / 2, s * 0.22, fill="#14508a")
    doc.circle(x, top + h / 2, s * 0.13, fill="#7fcfff")
    doc.circle(x - s * 0.05, top + h / 2 - s * 0.05, s * 0.045, fill="#ffffff")
    doc.circle(x + w / 2 - s * 0.14, top + s * 0.13, s * 0.045, fill="#14508a")


def icon_ruler(doc, x, y, s, colour="#ffffff", lit=False):
    # A ruler lying at 30 degrees with ticks along one edge.
    g = "rotate(-32 %s %s)" % (n(x), n(y))
    doc.group(transform=g)
    w, h = s * 1.12, s * 0.36
    doc.path(round_rect_path(x - w / 2, y - h / 2, w, h, s * 0.06),
             fill=colour if lit else "none", fill_opacity="0.25" if lit else None,
             **{k: v for k, v in stroke_style(s * 0.085, colour).items() if k != "fill"})
    ticks = ""
    for k in range(1, 8):
        tx = x - w / 2 + w * k / 8
        tl = h * (0.5 if k % 2 == 0 else 0.3)
        ticks += "M%s %sV%s" % (n(tx), n(y - h / 2), n(y - h / 2 + tl))
    doc.path(ticks, **stroke_style(s * 0.065, colour))
    doc.end()


def icon_play(doc, x, y, s):
    r = s * 0.42
    d = "M%s %sL%s %sL%s %sZ" % (n(x - r * 0.62), n(y - r), n(x + r * 0.95), n(y),
                                n(x - r * 0.62), n(y + r))
    doc.path(d, fill="#ffffff", stroke="#ffffff", stroke_width=n(s * 0.08),
             stroke_linejoin="round")


def icon_pause(doc, x, y, s):
    bw, bh = s * 0.22, s * 0.8
    for dx in (-s * 0.2, s * 0.2):
        doc.path(round_rect_path(x + dx - bw / 2, y - bh / 2, bw, bh, s * 0.05), fill="#ffffff")


def icon_report(doc, x, y, s):
    w, h = s * 0.74, s * 0.92
    left, top = x - w / 2, y - h / 2
    fold = s * 0.22
    d = ("M%s %sH%sL%s %sV%sH%sZ" % (n(left), n(top), n(left + w - fold), n(left + w),
                                     n(top + fold), n(top + h), n(left)))
    doc.path(d, fill="#ffffff", fill_opacity="0.95")
    doc.path("M%s %sV%sH%s" % (n(left + w - fold), n(top), n(top + fold), n(left + w)),
             fill="none", stroke="#14508a", stroke_width=n(s * 0.05), stroke_linejoin="round")
    # Three bars of a chart and two text lines.
    base = top + h - s * 0.14
    for k, bh in enumerate((0.18, 0.3, 0.42)):
        bx = left + s * 0.12 + k * s * 0.17
        doc.rect(bx, base - s * bh, s * 0.11, s * bh, fill="#1f78c0")
    doc.path("M%s %sH%sM%s %sH%s" % (n(left + s * 0.12), n(top + s * 0.18), n(left + w - fold - s * 0.04),
                                    n(left + s * 0.12), n(top + s * 0.32), n(left + w - s * 0.12)),
             **stroke_style(s * 0.06, "#14508a"))


def icon_folder(doc, x, y, s):
    w, h = s * 1.0, s * 0.74
    left, top = x - w / 2, y - h / 2 + s * 0.04
    tab = ("M%s %sV%sQ%s %s %s %sH%sL%s %sH%sQ%s %s %s %sZ" % (
        n(left), n(top + h * 0.5), n(top + s * 0.06), n(left), n(top - s * 0.06), n(left + s * 0.1),
        n(top - s * 0.06), n(left + s * 0.34), n(left + s * 0.44), n(top + s * 0.06),
        n(left + w - s * 0.08), n(left + w), n(top + s * 0.06), n(left + w), n(top + s * 0.16)))
    doc.path(tab, fill="#cfeeff")
    front = ("M%s %sH%sQ%s %s %s %sL%s %sQ%s %s %s %sH%sQ%s %s %s %sZ" % (
        n(left + s * 0.1), n(top + s * 0.2), n(left + w - s * 0.02), n(left + w + s * 0.06),
        n(top + s * 0.2), n(left + w + s * 0.03), n(top + s * 0.3), n(left + w - s * 0.06),
        n(top + h - s * 0.06), n(left + w - s * 0.08), n(top + h), n(left + w - s * 0.16),
        n(top + h), n(left + s * 0.06), n(left - s * 0.02), n(top + h), n(left), n(top + h - s * 0.1)))
    doc.path(front, fill="#ffffff")


def icon_retry(doc, x, y, s):
    r = s * 0.36
    doc.path(arc_path(x, y, r, r, -60, 230), **stroke_style(s * 0.12))
    # Arrow head at the start of the arc, pointing along it.
    a = math.radians(-60)
    hx, hy = x + r * math.cos(a), y + r * math.sin(a)
    k = s * 0.2
    d = "M%s %sL%s %sL%s %sZ" % (n(hx + k * 0.9), n(hy - k * 0.2), n(hx - k * 0.55), n(hy - k * 0.75),
                                n(hx - k * 0.15), n(hy + k * 0.75))
    doc.path(d, fill="#ffffff", stroke="#ffffff", stroke_width=n(s * 0.04), stroke_linejoin="round")


def bottom_buttons(out):
    w, h, radius = 168, 54, 12
    skin(os.path.join(out, "button_fullscreen.svg"), w, h, radius, BLUE, icon_fullscreen)
    skin(os.path.join(out, "button_snap.svg"), w, h, radius, BLUE, icon_camera)
    skin(os.path.join(out, "button_scale_off.svg"), w, h, radius, BLUE,
         lambda d, x, y, s: icon_ruler(d, x, y, s), indicator=False)
    skin(os.path.join(out, "button_scale_on.svg"), w, h, radius, BLUE_LIT,
         lambda d, x, y, s: icon_ruler(d, x, y, s, "#ffffff", lit=True), indicator=True,
         glow=True)
    skin(os.path.join(out, "button_play.svg"), w, h, radius, BLUE, icon_play)
    skin(os.path.join(out, "button_pause.svg"), w, h, radius, BLUE, icon_pause)
    skin(os.path.join(out, "button_report.svg"), w, h, radius, BLUE, icon_report)
    skin(os.path.join(out, "button_folder.svg"), w, h, radius, BLUE, icon_folder)
    # Retry: the icon's middle at 20 % keeps it in the part left of the caption.
    doc = Doc(98, 36)
    glass(doc, 0, 0, 98, 36, 9, BLUE)
    doc.circle(98 * 0.2, 18, 12.5, fill="#04182c", fill_opacity="0.3")
    icon_retry(doc, 98 * 0.2, 18, 19)
    doc.save(os.path.join(out, "button_retry.svg"))


def icon_record(doc, x, y, s):
    # A red lamp in a white ring: the mark every recorder carries.
    doc.circle(x, y, s * 0.44, fill="none", **{k: v for k, v in stroke_style(s * 0.08).items()
                                                if k != "fill"})
    lamp = doc.radial([(0, "#ff8a80"), (0.55, "#f0333a"), (1, "#b3121c")], cx=0.4, cy=0.38,
                      r=0.62)
    doc.circle(x, y, s * 0.3, fill=lamp)
    doc.circle(x - s * 0.09, y - s * 0.1, s * 0.07, fill="#ffffff", fill_opacity="0.7")


def icon_stop(doc, x, y, s):
    k = s * 0.56
    doc.path(round_rect_path(x - k / 2, y - k / 2, k, k, s * 0.08), fill="#ffffff")


def icon_timelapse(doc, x, y, s):
    # A stopwatch whose dial is a ring of dots, a hand, and the crown.
    r = s * 0.38
    cy = y + s * 0.06
    doc.circle(x, cy, r, fill="none", **{k: v for k, v in stroke_style(s * 0.075).items()
                                         if k != "fill"})
    for k in range(12):
        a = math.radians(k * 30)
        doc.circle(x + r * 0.68 * math.cos(a), cy + r * 0.68 * math.sin(a),
                   s * (0.045 if k % 3 == 0 else 0.03), fill="#ffffff",
                   fill_opacity="1" if k % 3 == 0 else "0.7")
    doc.path("M%s %sL%s %s" % (n(x), n(cy), n(x + r * 0.42), n(cy - r * 0.42)),
             **stroke_style(s * 0.07))
    doc.path("M%s %sV%sM%s %sH%s" % (n(x), n(cy - r), n(cy - r - s * 0.12), n(x - s * 0.1),
                                     n(cy - r - s * 0.14), n(x + s * 0.1)),
             **stroke_style(s * 0.08))


def icon_step(doc, x, y, s, forward):
    # A triangle against a bar: one picture on (or back).
    d = 1 if forward else -1
    r = s * 0.36
    tip = x + d * r * 0.55
    base = x - d * r * 0.75
    doc.path("M%s %sL%s %sL%s %sZ" % (n(base), n(y - r), n(tip), n(y), n(base), n(y + r)),
             fill="#ffffff", stroke="#ffffff", stroke_width=n(s * 0.06), stroke_linejoin="round")
    bw = s * 0.13
    bar = tip + d * s * 0.05 + (0 if forward else -bw)
    doc.path(round_rect_path(bar, y - r, bw, 2 * r, s * 0.03), fill="#ffffff")


def icon_button(path, w, h, radius, colours, icon):
    """A small glass button with its icon in the middle and no caption."""
    doc = Doc(w, h)
    glass(doc, 0, 0, w, h, radius, colours)
    icon(doc, w / 2.0, h / 2.0, h * 0.52)
    doc.save(path)


def recording_buttons(out):
    # Record and time-lapse are a tenth of the window wide (192 at 1920).
    w, h, radius = 192, 54, 12
    skin(os.path.join(out, "button_record.svg"), w, h, radius, BLUE, icon_record)
    # While a recording runs: the lit red face of a button that stops it.
    skin(os.path.join(out, "button_record_stop.svg"), w, h, radius, ROSE, icon_stop, glow=False)
    skin(os.path.join(out, "button_timelapse.svg"), w, h, radius, BLUE, icon_timelapse)
    icon_button(os.path.join(out, "button_step_back.svg"), 64, 54, radius, BLUE,
                lambda d, x, y, s: icon_step(d, x, y, s, False))
    icon_button(os.path.join(out, "button_step_forward.svg"), 64, 54, radius, BLUE,
                lambda d, x, y, s: icon_step(d, x, y, s, True))


def side_button(path):
    w, h = 172, 76
    doc = Doc(w, h)
    glass(doc, 0, 0, w, h, 14, SIDE, rim_opacity=0.8, gloss=0.2)
    line = doc.linear([(0, ACCENT, 0), (0.5, ACCENT, 0.95), (1, ACCENT, 0)])
    doc.rect(w * 0.3, h - 7, w * 0.4, 2, fill=line)
    doc.save(path)


def start_button(path):
    w, h = 360, 64
    doc = Doc(w, h)
    glass(doc, 0, 0, w, h, 14, START, rim_opacity=0.85, gloss=0.24)
    line = doc.linear([(0, "#cfeeff", 0), (0.5, "#cfeeff", 0.6), (1, "#cfeeff", 0)])
    doc.rect(w * 0.25, h - 5, w * 0.5, 1.5, fill=line)
    doc.save(path)


def green_button(path):
    w, h = 120, 36
    doc = Doc(w, h)
    glass(doc, 0, 0, w, h, 8, GREEN, rim_opacity=0.8, gloss=0.28)
    doc.save(path)


def round_button(path, colours, icon):
    doc = Doc(38, 38, stretch=True)
    c = colours
    doc.circle(19, 19, 18.5, fill=c["edge"], fill_opacity="0.9")
    body = doc.linear([(0, c["top"]), (0.5, c["mid"]), (1, c["bottom"])])
    doc.circle(19, 19, 17.5, fill=body)
    rim = doc.linear([(0, c["rim"], 0.85), (0.5, c["rim"], 0.3), (1, c["rim"], 0.6)])
    doc.circle(19, 19, 17, fill="none", stroke=rim, stroke_width="1")
    gloss = doc.linear([(0, "#ffffff", 0.34), (1, "#ffffff", 0.03)])
    doc.ellipse(19, 11.5, 12.5, 8, fill=gloss)
    icon(doc)
    doc.save(path)


def title_buttons(out):
    white = stroke_style(2.6)
    round_button(os.path.join(out, "button_back.svg"), NAVY_GLASS,
                 lambda d: d.path("M21.5 12L14.5 19L21.5 26M15.5 19H26", **white))
    round_button(os.path.join(out, "button_minimise.svg"), NAVY_GLASS,
                 lambda d: d.path("M12.5 24H25.5", **white))
    round_button(os.path.join(out, "button_close.svg"), ROSE,
                 lambda d: d.path("M13.5 13.5L24.5 24.5M24.5 13.5L13.5 24.5", **white))


def magnification_button(path):
    doc = Doc(40, 40)
    doc.circle(20, 20, 19.5, fill="#041626", fill_opacity="0.85")
    body = doc.linear([(0, "#2c6699"), (1, "#0c2b4a")])
    doc.circle(20, 20, 18.3, fill=body, fill_opacity="0.95")
    doc.circle(20, 20, 17.8, fill="none", stroke="#8fd0ff", stroke_opacity="0.75",
               stroke_width="1")
    gloss = doc.linear([(0, "#ffffff", 0.3), (1, "#ffffff", 0.02)])
    doc.ellipse(20, 12, 13, 8, fill=gloss)
    # Magnifier with scale ticks in its glass.
    doc.circle(17.5, 17.5, 7.5, fill="#52baff", fill_opacity="0.25", **{
        k: v for k, v in stroke_style(2.4).items() if k != "fill"})
    doc.path("M23 23L29 29", **stroke_style(3.6))
    doc.path("M13.5 17.5H21.5M15.5 15.5V19.5M17.5 14.8V20.2M19.5 15.5V19.5",
             **stroke_style(1.1, "#ffffff"))
    doc.save(path)


# -- examination window -----------------------------------------------------------

def exam_background(path):
    w, h = 1920, 1040
    doc = Doc(w, h)
    ground = doc.linear([(0, "#08162a"), (0.5, "#0d2a48"), (1, "#0a3654")], 0, 0, 1, 1)
    doc.rect(0, 0, w, h, fill=ground)
    grid(doc, w, h, 48, 0.03)
    cx, cy = w / 2, 433
    glow = doc.radial([(0, "#3fa9f5", 0.16), (0.55, "#3fa9f5", 0.06), (1, "#3fa9f5", 0)],
                      cx=cx, cy=cy, r=760, user=True)
    doc.rect(0, 0, w, h, fill=glow)
    for r, op in ((560, 0.07), (620, 0.045), (700, 0.03)):
        doc.circle(cx, cy, r, fill="none", stroke=ACCENT, stroke_opacity=n(op), stroke_width="1.2")
    doc.circle(cx, cy, 590, fill="none", stroke=ACCENT, stroke_opacity="0.08", stroke_width="1",
               stroke_dasharray="3 9")
    # Dock behind the bottom row of buttons.
    dock = doc.linear([(0, "#041224", 0.0), (0.25, "#041224", 0.45), (1, "#041224", 0.7)])
    doc.rect(0, 930, w, 110, fill=dock)
    line = doc.linear([(0, ACCENT, 0), (0.2, ACCENT, 0.35), (0.8, ACCENT, 0.35), (1, ACCENT, 0)])
    doc.rect(0, 930, w, 1, fill=line)
    # Quiet vignette at the edges.
    vignette = doc.radial([(0, "#000000", 0), (0.7, "#000000", 0), (1, "#000000", 0.35)],
                          cx=0.5, cy=0.5, r=0.75)
    doc.rect(0, 0, w, h, fill=vignette)
    doc.save(path)


def exam_titlebar(path):
    w, h = 1920, 42
    doc = Doc(w, h)
    ground = doc.linear([(0, "#12345a"), (0.5, "#0b2440"), (1, "#07182c")])
    doc.rect(0, 0, w, h, fill=ground)
    glow = doc.radial([(0, ACCENT, 0.22), (1, ACCENT, 0)], cx=0.5, cy=1, r=0.5)
    doc.ellipse(w / 2, h, w * 0.3, h * 0.9, fill=glow)
    doc.rect(0, 0, w, 1, fill="#ffffff", fill_opacity="0.08")
    line = doc.linear([(0, ACCENT, 0.15), (0.5, ACCENT, 0.9), (1, ACCENT, 0.15)])
    doc.rect(0, h - 2, w, 2, fill=line)
    doc.save(path)


def live_frame(path):
    w, h = 952, 718
    sx, sy = 14, 12
    doc = Doc(w, h)
    # Outer dark lip, then the metal band, then a lit inner edge.
    doc.path(round_rect_path(0, 0, w, h, 12), fill="#020a14")
    metal = doc.linear([(0, "#3c78aa"), (0.08, "#1d4f7c"), (0.5, "#123556"), (0.92, "#0f2d4a"),
                        (1, "#2a5f8c")])
    doc.path(round_rect_path(1.5, 1.5, w - 3, h - 3, 11), fill=metal)
    doc.path(round_rect_path(2, 2, w - 4, h - 4, 10.5), fill="none", stroke="#cfeeff",
             stroke_opacity="0.35", stroke_width="1")
    doc.rect(sx - 3, sy - 3, w - 2 * sx + 6, h - 2 * sy + 6, fill="#031020")
    doc.rect(sx - 1.5, sy - 1.5, w - 2 * sx + 3, h - 2 * sy + 3, fill="none", stroke=ACCENT,
             stroke_opacity="0.75", stroke_width="1")
    doc.rect(sx, sy, w - 2 * sx, h - 2 * sy, fill="#000000")
    # Corner marks on the band.
    k = 46
    marks = ""
    for (x, y, dx, dy) in ((5, 5, 1, 1), (w - 5, 5, -1, 1), (5, h - 5, 1, -1),
                           (w - 5, h - 5, -1, -1)):
        marks += "M%s %sV%sH%s" % (n(x), n(y + dy * k), n(y), n(x + dx * k))
    doc.path(marks, **stroke_style(2.2, ICE, 0.85))
    # Small ticks along the top and bottom bands, as on a reticle.
    ticks = ""
    for i in range(1, 20):
        x = w * i / 20
        ln = 4 if i % 5 else 7
        ticks += "M%s %sV%sM%s %sV%s" % (n(x), n(2.5), n(2.5 + ln), n(x), n(h - 2.5),
                                         n(h - 2.5 - ln))
    for i in range(1, 15):
        y = h * i / 15
        ln = 4 if i % 5 else 7
        ticks += "M%s %sH%sM%s %sH%s" % (n(2.5), n(y), n(2.5 + ln), n(w - 2.5), n(y),
                                         n(w - 2.5 - ln))
    doc.path(ticks, **stroke_style(1.2, ACCENT, 0.55))
    doc.save(path)


def lens_mark(doc, cx, cy, r, hair=True):
    """The brand's mark: a lens ring with a hair in its glass."""
    ring = doc.linear([(0, "#c9ecff"), (0.45, ACCENT), (1, "#1d5f98")], cx - r, cy - r, cx + r,
                      cy + r, user=True)
    doc.path(ring_path(cx, cy, r, r * 0.78), fill=ring)
    glass = doc.radial([(0, "#1f5f96"), (1, "#0a1f38")], cx=cx - r * 0.25, cy=cy - r * 0.3,
                       r=r, user=True)
    doc.circle(cx, cy, r * 0.78, fill=glass)
    if hair:
        a = r * 0.78
        doc.path("M%s %sC%s %s %s %s %s %s" % (
            n(cx - a * 0.35), n(cy + a * 0.7), n(cx - a * 0.2), n(cy + a * 0.1), n(cx + a * 0.05),
            n(cy - a * 0.35), n(cx + a * 0.55), n(cy - a * 0.55)),
            **stroke_style(max(1.0, r * 0.12), "#ffffff"))
        doc.circle(cx - a * 0.35, cy + a * 0.7, r * 0.1, fill=ICE)
    gl = doc.linear([(0, "#ffffff", 0.45), (1, "#ffffff", 0)], cx, cy - r * 0.78, cx, cy,
                    user=True)
    doc.ellipse(cx - r * 0.18, cy - r * 0.42, r * 0.42, r * 0.22, fill=gl,
                transform="rotate(-25 %s %s)" % (n(cx - r * 0.18), n(cy - r * 0.42)))


def logo(path):
    w, h = 145, 34
    doc = Doc(w, h, stretch=False)
    lens_mark(doc, 17, 17, 15)
    size, track = 14, 2.2
    tw = text_width("MIRENDO", size, track)
    x0 = 40 + (w - 40 - 3 - tw) / 2
    doc.path(text_path("MIRENDO", x0, 10, size, track), **stroke_style(2.3, "#ffffff"))
    doc.save(path)


def connect_fail(path):
    w, h = 160, 120
    doc = Doc(w, h, stretch=False)
    halo = doc.radial([(0, "#1b4d7a", 0.55), (1, "#1b4d7a", 0)])
    doc.ellipse(78, 64, 78, 56, fill=halo)
    grey = "#8fb3d1"
    # Camera body with its lens.
    body = doc.linear([(0, "#1a3652"), (1, "#0c1d30")])
    doc.path("M40 36L47 27H67L74 36Z", fill=grey)
    doc.path(round_rect_path(24, 35, 96, 62, 11), fill=body, stroke=grey, stroke_width="3.5")
    doc.circle(72, 66, 20, fill="#081523", stroke=grey, stroke_width="3.5")
    doc.circle(72, 66, 11, fill="#133a5e", stroke=grey, stroke_opacity="0.6", stroke_width="2")
    doc.circle(67.5, 61.5, 3.5, fill="#cfe4f5", fill_opacity="0.8")
    doc.circle(106, 46, 3, fill=grey)
    # Wireless arcs, dimmed, above the camera.
    for r, op in ((7, 0.9), (14, 0.7), (21, 0.5)):
        doc.path(arc_path(128, 34, r, r, -140, -40), **stroke_style(3, grey, op))
    doc.circle(128, 34, 2.6, fill=grey)
    # The failure badge.
    doc.circle(126, 92, 17, fill="#000000")
    badge = doc.linear([(0, "#f0625c"), (1, "#b8252b")])
    doc.circle(126, 92, 14.5, fill=badge, stroke="#ffd0cc", stroke_opacity="0.7",
               stroke_width="1")
    doc.path("M120 86L132 98M132 86L120 98", **stroke_style(3.2))
    doc.save(path)


def credits_banner(path):
    w, h = 400, 120
    doc = Doc(w, h, stretch=False)
    ground = doc.linear([(0, NAVY_DEEP), (0.6, NAVY), (1, TEAL_NAVY)], 0, 0, 1, 1)
    doc.rect(0, 0, w, h, fill=ground)
    grid(doc, w, h, 20, 0.05)
    glow = doc.radial([(0, "#3fa9f5", 0.35), (1, "#3fa9f5", 0)], cx=62, cy=60, r=70, user=True)
    doc.circle(62, 60, 70, fill=glow)
    scalp_lens(doc, 62, 60, 36, seed=5, units=6, hair_width=2.2, detail=0.35)
    bezel(doc, 62, 60, 36, width=6, ticks=False)
    size, track = 26, 2.6
    doc.path(text_path("MIRENDO", 122, 30, size, track), **stroke_style(3.4, "#ffffff"))
    line = doc.linear([(0, ACCENT, 0.9), (1, ACCENT, 0)])
    doc.rect(122, 68, 250, 1.5, fill=line)
    doc.path(text_path("HAIR & SCALP ANALYSIS", 123, 78, 9, 2.6), **stroke_style(1.5, ACCENT))
    doc.rect(0, h - 3, w, 3, fill=ACCENT, fill_opacity="0.85")
    doc.save(path)


def credits_picture(path):
    w, h = 400, 180
    doc = Doc(w, h, stretch=False)
    ground = doc.linear([(0, "#0c223c"), (1, "#0a3452")], 0, 0, 1, 1)
    doc.rect(0, 0, w, h, fill=ground)
    grid(doc, w, h, 20, 0.04)
    cx, cy, r = 96, 90, 62
    glow = doc.radial([(0, "#3fa9f5", 0.3), (1, "#3fa9f5", 0)], cx=cx, cy=cy, r=100, user=True)
    doc.circle(cx, cy, 100, fill=glow)
    scalp_lens(doc, cx, cy, r, seed=23, units=9, hair_width=3.0, detail=0.6)
    doc.path("M66 132H126M66 128V136M96 129V135M126 128V136",
             **stroke_style(1.6, "#ffffff", 0.9))
    bezel(doc, cx, cy, r, width=7, ticks=False)
    # A reading: leader lines to three measurement bars.
    rows = ((46, 0.82), (90, 0.58), (134, 0.7))
    for y, v in rows:
        doc.path("M%s %sL196 %sH214" % (n(cx + r * 0.98 * math.cos(math.radians((y - 90) * 0.9))),
                                        n(cy + r * 0.98 * math.sin(math.radians((y - 90) * 0.9))),
                                        n(y)),
                 **stroke_style(1.2, ACCENT, 0.55))
        doc.circle(214, y, 3, fill=ACCENT)
        doc.path(round_rect_path(226, y - 6, 150, 12, 6), fill="#ffffff", fill_opacity="0.08")
        bar = doc.linear([(0, "#2f8fe0"), (1, "#8fe3ff")], 0, 0, 1, 0)
        doc.path(round_rect_path(226, y - 6, 150 * v, 12, 6), fill=bar)
        ticks = "".join("M%s %sV%s" % (n(226 + 150 * k / 10), n(y + 10), n(y + 13))
                        for k in range(11))
        doc.path(ticks, **stroke_style(1, ICE, 0.5))
    doc.save(path)


def icon(path):
    s = 256
    doc = Doc(s, s, stretch=False)
    tile = doc.linear([(0, "#12406b"), (0.5, NAVY), (1, NAVY_DEEP)], 0, 0, 0.6, 1)
    doc.path(round_rect_path(8, 8, 240, 240, 54), fill=tile)
    doc.path(round_rect_path(8.75, 8.75, 238.5, 238.5, 53.25), fill="none", stroke="#8fd0ff",
             stroke_opacity="0.45", stroke_width="1.5")
    glow = doc.radial([(0, "#3fa9f5", 0.45), (1, "#3fa9f5", 0)], cx=128, cy=128, r=118,
                      user=True)
    doc.circle(128, 128, 118, fill=glow)
    cx = cy = 128
    r = 80
    doc.circle(cx + 4, cy + 7, r + 12, fill="#020812", fill_opacity="0.45")
    scalp_lens(doc, cx, cy, r, seed=3, hair_width=5, detail=0.5, flow=-62,
               follicles=[(-0.55, 0.3), (-0.1, 0.55), (0.05, 0.05), (0.45, 0.45), (-0.45, -0.3),
                          (0.5, -0.2)], lengths=(1.6, 2.0), counts=(1,), spread=4, bend=12)
    bezel(doc, cx, cy, r, width=14, ticks=False)
    ticks = ""
    for k in range(24):
        a = math.radians(k * 15)
        r0, r1 = r + 12, r + (20 if k % 6 == 0 else 16)
        ticks += "M%s %sL%s %s" % (n(cx + r0 * math.cos(a)), n(cy + r0 * math.sin(a)),
                                   n(cx + r1 * math.cos(a)), n(cy + r1 * math.sin(a)))
    doc.path(ticks, **stroke_style(3, ICE, 0.8))
    sheen = doc.linear([(0, "#ffffff", 0.16), (1, "#ffffff", 0)])
    doc.path(round_rect_path(10, 10, 236, 110, 52, 52), fill=sheen)
    doc.save(path)


def cursor_hand(path):
    """Open hand for dragging a picture, 32 x 32; hot spot in the palm."""
    doc = Doc(32, 32, stretch=False)
    shapes = []

    def capsule(x0, y0, x1, y1, width):
        shapes.append(("M%s %sL%s %s" % (n(x0), n(y0), n(x1), n(y1)), width))

    # Whole-pixel widths: three white pixels per finger with one black
    # pixel between them keeps the hand crisp at its real size.
    capsule(10.5, 15, 10.5, 8.5, 3)    # index
    capsule(14.5, 15, 14.5, 6.5, 3)    # middle
    capsule(18.5, 15, 18.5, 7.5, 3)    # ring
    capsule(22.5, 16, 22.5, 10.5, 3)   # little
    capsule(9, 21.5, 5.5, 16.5, 3.4)   # thumb
    palm = round_rect_path(9, 14, 15, 13.5, 5)
    # Outline: every part drawn black and two pixels wider, then filled white.
    for d, width in shapes:
        doc.path(d, fill="none", stroke="#000000", stroke_width=n(width + 2),
                 stroke_linecap="round")
    doc.path(palm, fill="#000000", stroke="#000000", stroke_width="2")
    for d, width in shapes:
        doc.path(d, fill="none", stroke="#ffffff", stroke_width=n(width), stroke_linecap="round")
    doc.path(palm, fill="#ffffff")
    doc.save(path)

# -- painted window frame --------------------------------------------------------
# The tool, report, record and settings windows paint their caption band
# and borders with five stretched pieces and a close box. Design metrics:
# border B = 4 px (dialog frame 3 + border 1), caption band C = 27 px
# (caption 23 + frame 3 + border 1). Every piece is uniform along the
# direction it is stretched in, so it stays clean at any length.

FRAME_B = 4
FRAME_C = 27
# The caption band from top to bottom (one colour per design pixel row is
# too rigid when C differs; gradient stops at these fractions instead).
BAND = [(0, "#3b78b0"), (0.05, "#2a6399"), (0.5, "#16416b"), (0.9, "#0c2a48"), (1, "#0a2038")]


def caption_band(doc, w, h):
    body = doc.linear(BAND)
    doc.rect(0, 0, w, h, fill=body)
    gloss = doc.linear([(0, "#ffffff", 0.16), (1, "#ffffff", 0.02)])
    doc.rect(0, 1, w, h * 0.46, fill=gloss)
    doc.rect(0, 0, w, 1, fill="#9ad6ff", fill_opacity="0.55")
    # Accent line at the foot of the band, then a dark seam to the page.
    doc.rect(0, h - 3, w, 2, fill=ACCENT, fill_opacity="0.9")
    doc.rect(0, h - 1, w, 1, fill="#06121f")


def frame_middle(path):
    w, h = 200, FRAME_C
    doc = Doc(w, h)
    caption_band(doc, w, h)
    doc.save(path)


def frame_ends(path):
    """Both ends of the band (the same picture at the left and the right):
    the band with a soft glow in its middle, behind the title on the left
    and behind the close box on the right. Its edges equal the middle
    piece, so the joins do not show."""
    w, h = 100, FRAME_C
    doc = Doc(w, h)
    caption_band(doc, w, h)
    glow = doc.radial([(0, "#52baff", 0.42), (0.55, "#52baff", 0.14), (1, "#52baff", 0)],
                      cx=w / 2, cy=h * 0.55, r=w * 0.45, user=True)
    doc.ellipse(w / 2, h * 0.55, w * 0.45, h * 0.62, fill=glow)
    line = doc.linear([(0, "#cfeeff", 0), (0.5, "#cfeeff", 0.9), (1, "#cfeeff", 0)], 0, 0, 1, 0)
    doc.rect(10, h - 3, w - 20, 2, fill=line)
    doc.save(path)


def frame_side(path, mirrored):
    """Left (303) or right (306) border, B wide; stretched down the window.
    From outside in: a dark lip, the lit metal edge, the band's blue and a
    darker seam to the page."""
    w, h = FRAME_B, 100
    doc = Doc(w, h)
    cols = ["#06121f", "#4f90c8", "#1d4f80", "#0c2a48"]
    if mirrored:
        cols = list(reversed(cols))
    for x, colour in enumerate(cols):
        doc.rect(x, 0, 1, h, fill=colour)
    doc.save(path)


def frame_bottom(path):
    w, h = 100, FRAME_B
    doc = Doc(w, h)
    for y, colour in enumerate(["#0c2a48", "#1d4f80", "#3b78b0", "#06121f"]):
        doc.rect(0, y, w, 1, fill=colour)
    doc.save(path)


def frame_close(path):
    """Close box, 24 x 24, opaque: a rose glass square with a white cross
    on the band's blue, so drawing it again (on hover) changes nothing."""
    s = 24
    doc = Doc(s, s)
    # Its corners show the band itself (rows 1 to 24 of the 27-px band).
    doc.group(transform="translate(0 -1)")
    caption_band(doc, s, FRAME_C)
    doc.end()
    c = ROSE
    doc.path(round_rect_path(0.5, 0.5, 23, 23, 4.5), fill=c["edge"])
    body = doc.linear([(0, c["top"]), (0.5, c["mid"]), (1, c["bottom"])])
    doc.path(round_rect_path(1.5, 1.5, 21, 21, 3.6), fill=body)
    gloss = doc.linear([(0, "#ffffff", 0.42), (1, "#ffffff", 0.04)])
    doc.path(round_rect_path(2.5, 2.5, 19, 9, 2.8, 2.8), fill=gloss)
    doc.path(round_rect_path(2, 2, 20, 20, 3.2), fill="none", stroke=c["rim"],
             stroke_opacity="0.6", stroke_width="1")
    doc.path("M8 8L16 16M16 8L8 16", **stroke_style(2.4))
    doc.save(path)


# -- settings tabs ----------------------------------------------------------------
# 94 x 20 dialog units = 141 x 33 px; white caption centred. Rounded top
# corners (transparent), square foot standing on the page's strip.

TAB = {"top": "#2f6496", "mid": "#1c4a76", "bottom": "#123556", "rim": "#8fc4ee",
       "edge": "#061a2e"}
TAB_ON = {"top": "#5ab6f4", "mid": "#2a86d0", "bottom": "#1760a8", "rim": "#e0f4ff",
          "edge": "#06284a"}


def tab_skin(path, c, selected):
    w, h = 141, 33
    doc = Doc(w, h)
    r = 9
    shape = ("M0 %s" % n(h) + "V%s" % n(r) + "".join(arc_segments_q(r, r, r, 180, 270)) +
             "H%s" % n(w - r) + "".join(arc_segments_q(w - r, r, r, 270, 360)) +
             "V%sZ" % n(h))
    doc.path(shape, fill=c["edge"])
    inner = ("M1 %s" % n(h) + "V%s" % n(r) + "".join(arc_segments_q(r, r, r - 1, 180, 270)) +
             "H%s" % n(w - r) + "".join(arc_segments_q(w - r, r, r - 1, 270, 360)) +
             "V%sZ" % n(h))
    body = doc.linear([(0, c["top"]), (0.55, c["mid"]), (1, c["bottom"])])
    doc.path(inner, fill=body)
    rim = doc.linear([(0, c["rim"], 0.85), (1, c["rim"], 0.1)])
    doc.path("M1.5 %s" % n(h) + "V%s" % n(r) + "".join(arc_segments_q(r, r, r - 1.5, 180, 270)) +
             "H%s" % n(w - r) + "".join(arc_segments_q(w - r, r, r - 1.5, 270, 360)) +
             "V%s" % n(h), fill="none", stroke=rim, stroke_width="1")
    gloss = doc.linear([(0, "#ffffff", 0.32 if selected else 0.2), (1, "#ffffff", 0.03)])
    doc.path("M2 15V%s" % n(r) + "".join(arc_segments_q(r, r, r - 2, 180, 270)) +
             "H%s" % n(w - r) + "".join(arc_segments_q(w - r, r, r - 2, 270, 360)) +
             "V15Q%s 18 2 15Z" % n(w / 2), fill=gloss)
    if selected:
        # The chosen tab is lit and carries a glowing bar at its foot.
        halo = doc.radial([(0, "#8fe3ff", 0.55), (1, "#8fe3ff", 0)], cx=0.5, cy=1, r=0.5)
        doc.ellipse(w / 2, h, w * 0.42, h * 0.5, fill=halo)
        bar = doc.linear([(0, "#cfeeff", 0), (0.2, "#cfeeff", 0.95), (0.8, "#cfeeff", 0.95),
                          (1, "#cfeeff", 0)], 0, 0, 1, 0)
        doc.rect(6, h - 3, w - 12, 3, fill=bar)
    else:
        doc.rect(1, h - 1, w - 2, 1, fill="#06121f", fill_opacity="0.6")
    doc.save(path)


def arc_segments_q(cx, cy, r, a0, a1):
    from svgkit import arc_segments
    return arc_segments(cx, cy, r, r, a0, a1)


# -- comparison window -----------------------------------------------------------

def compare_background(path):
    """Background of the four-picture comparison (960 x 720, stretched over
    the window). It is a printed page with black captions, so it is light:
    a pale page with the program's blue in its bands and mats, a mat behind
    each of the four picture frames, and the lens motif between them.

    Places follow the window's layout, 501 x 361 dialog units: frames
    204 x 127 at (23, 29), (272, 29), (23, 176), (272, 176); buttons at
    y 309; organisation and date at y 332 to 352."""
    w, h = 960, 720
    sx, sy = w / 501.0, h / 361.0
    doc = Doc(w, h)
    page = doc.linear([(0, "#f7fbff"), (0.55, "#eef5fc"), (1, "#e2eef9")])
    doc.rect(0, 0, w, h, fill=page)
    grid(doc, w, h, 24, 0.05)
    # Header band behind the customer's particulars, with its accent line.
    head = doc.linear([(0, "#dcecfa"), (1, "#eef6fd")])
    doc.rect(0, 0, w, 15 * sy, fill=head)
    line = doc.linear([(0, ACCENT, 0.1), (0.5, ACCENT, 0.9), (1, ACCENT, 0.1)], 0, 0, 1, 0)
    doc.rect(0, 15 * sy, w, 2, fill=line)
    doc.rect(0, 0, w, 3, fill=NAVY, fill_opacity="0.85")
    # Foot band behind the buttons, organisation and date.
    foot_top = 307 * sy
    foot = doc.linear([(0, "#eaf3fc"), (1, "#d6e7f7")])
    doc.rect(0, foot_top, w, h - foot_top, fill=foot)
    doc.rect(0, foot_top, w, 2, fill=line)
    doc.rect(0, h - 3, w, 3, fill=NAVY, fill_opacity="0.85")
    # Soft glow in the middle of the four pictures.
    glow = doc.radial([(0, ACCENT, 0.16), (1, ACCENT, 0)], cx=w / 2, cy=(29 + 303) / 2.0 * sy,
                      r=360, user=True)
    doc.ellipse(w / 2, (29 + 303) / 2.0 * sy, 420, 300, fill=glow)
    # Mats behind the frames: a shadow, a light-blue rim and a white mat
    # reaching a little beyond each frame.
    for fx, fy in ((23, 29), (272, 29), (23, 176), (272, 176)):
        x, y, fw, fh = fx * sx, fy * sy, 204 * sx, 127 * sy
        m = 7
        shadow = doc.linear([(0, "#0f2f50", 0.16), (1, "#0f2f50", 0.04)])
        doc.path(round_rect_path(x - m + 2, y - m + 4, fw + 2 * m, fh + 2 * m, 10), fill=shadow)
        doc.path(round_rect_path(x - m, y - m, fw + 2 * m, fh + 2 * m, 10), fill="#ffffff",
                 stroke="#8fc4ee", stroke_width="1.5")
        doc.rect(x - 1.5, y - 1.5, fw + 3, fh + 3, fill="#0f2f50", fill_opacity="0.12")
        doc.rect(x, y, fw, fh, fill="#f0f6fc")
        # Corner marks of a viewfinder round the frame.
        k = 18
        marks = ""
        for cx, cy, dx, dy in ((x - m + 4, y - m + 4, 1, 1), (x + fw + m - 4, y - m + 4, -1, 1),
                               (x - m + 4, y + fh + m - 4, 1, -1),
                               (x + fw + m - 4, y + fh + m - 4, -1, -1)):
            marks += "M%s %sV%sH%s" % (n(cx), n(cy + dy * k), n(cy), n(cx + dx * k))
        doc.path(marks, **stroke_style(2, ACCENT, 0.9))
    # The lens motif where the four pictures meet.
    cx, cy = w / 2, (29 + 127 + 176) / 2.0 * sy
    doc.circle(cx, cy, 17, fill="#ffffff", stroke="#8fc4ee", stroke_width="1.5")
    doc.circle(cx, cy, 11, fill="none", stroke=ACCENT, stroke_width="2.2")
    doc.path("M%s %sH%sM%s %sV%s" % (n(cx - 5), n(cy), n(cx + 5), n(cx), n(cy - 5), n(cy + 5)),
             **stroke_style(1.6, NAVY, 0.8))
    doc.save(path)


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "..", "resources", "art")
    jobs = {
        "start_background.svg": start_background,
        "button_side.svg": side_button,
        "button_start.svg": start_button,
        "button_green.svg": green_button,
        "button_magnification.svg": magnification_button,
        "exam_background.svg": exam_background,
        "exam_titlebar.svg": exam_titlebar,
        "live_frame.svg": live_frame,
        "logo.svg": logo,
        "connect_fail.svg": connect_fail,
        "credits_banner.svg": credits_banner,
        "credits_picture.svg": credits_picture,
        "icon.svg": icon,
        "frame_caption.svg": frame_middle,
        "frame_caption_end.svg": frame_ends,
        "frame_left.svg": lambda p: frame_side(p, False),
        "frame_right.svg": lambda p: frame_side(p, True),
        "frame_bottom.svg": frame_bottom,
        "frame_close.svg": frame_close,
        "tab_normal.svg": lambda p: tab_skin(p, TAB, False),
        "tab_selected.svg": lambda p: tab_skin(p, TAB_ON, True),
        "compare_background.svg": compare_background,
    }
    for name, job in jobs.items():
        job(os.path.join(out, name))
        print(name)
    bottom_buttons(out)
    recording_buttons(out)
    title_buttons(out)
    for name in patterns.write_all(out):
        print(name)
    # The cursor's source stays beside the generator; only its PNG is carried.
    cursor_hand(os.path.join(os.path.dirname(os.path.abspath(__file__)), "cursor_hand.svg"))


if __name__ == "__main__":
    main()
