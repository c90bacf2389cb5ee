#!/usr/bin/env python3
"""Writes the game's pictures as SVG files into assets/pictures/.

Our own art, drawn by code: rounded top-down cars with a highlight and a
soft shadow, each kind in each colour of the car palette (read from
game/board/CarPalette.h), the board with its cells, the exit marker, the
road, arrows, a coin, a star, the round icon buttons in one style and a few
interface shapes. docs/art.md says what the style is. The SVG stays
inside what SDL2_image's nanosvg draws: no <text>, no rgba() colours (use
fill-opacity), gradient coordinates written with %.

Run from anywhere: python3 scripts/make_art.py
"""
import math
import os
import re

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
OUT = os.path.join(ROOT, "assets", "pictures")
CELL = 255  # one car cell at scale 1 (2.55 world units at 100 pixels a unit)
MARGIN = 16


def svg(w, h, body, defs=""):
    return (f'<svg xmlns="http://www.w3.org/2000/svg" width="{w}" height="{h}" viewBox="0 0 {w} {h}">\n'
            f"<defs>{defs}</defs>\n{body}</svg>\n")


def vgrad(gid, top, bottom, mid=None):
    stops = f'<stop offset="0%" stop-color="{top}"/>'
    if mid:
        stops += f'<stop offset="50%" stop-color="{mid}"/>'
    stops += f'<stop offset="100%" stop-color="{bottom}"/>'
    return f'<linearGradient id="{gid}" x1="0%" y1="0%" x2="0%" y2="100%">{stops}</linearGradient>'


def shade(hexcol, f):
    """Lighter (f > 0) or darker (f < 0) version of a colour."""
    r, g, b = (int(hexcol[i:i + 2], 16) for i in (1, 3, 5))
    if f >= 0:
        r, g, b = (int(c + (255 - c) * f) for c in (r, g, b))
    else:
        r, g, b = (int(c * (1 + f)) for c in (r, g, b))
    return f"#{r:02x}{g:02x}{b:02x}"


class Frame:
    """Maps car space (u along the car towards its front, v across) to picture space."""

    def __init__(self, length_px, width_px, facing):
        self.L, self.W, self.facing = length_px, width_px, facing

    def pt(self, u, v):
        L, f = self.L, self.facing
        if f == "right":
            return u, v
        if f == "left":
            return L - u, v
        if f == "down":
            return v, u
        return v, L - u  # up

    def rect(self, u, v, du, dv, rx, **attrs):
        (x0, y0), (x1, y1) = self.pt(u, v), self.pt(u + du, v + dv)
        x, y = min(x0, x1), min(y0, y1)
        w, h = abs(x1 - x0), abs(y1 - y0)
        extra = " ".join(f'{k.replace("_", "-")}="{val}"' for k, val in attrs.items())
        return f'<rect x="{x:.1f}" y="{y:.1f}" width="{w:.1f}" height="{h:.1f}" rx="{rx}" ry="{rx}" {extra}/>\n'

    def poly(self, pts, **attrs):
        d = "M " + " L ".join(f"{x:.1f} {y:.1f}" for x, y in (self.pt(u, v) for u, v in pts)) + " Z"
        extra = " ".join(f'{k.replace("_", "-")}="{val}"' for k, val in attrs.items())
        return f'<path d="{d}" {extra}/>\n'

    def ellipse(self, u, v, ru, rv, **attrs):
        x, y = self.pt(u, v)
        rx, ry = (ru, rv) if self.facing in ("left", "right") else (rv, ru)
        extra = " ".join(f'{k.replace("_", "-")}="{val}"' for k, val in attrs.items())
        return f'<ellipse cx="{x:.1f}" cy="{y:.1f}" rx="{rx:.1f}" ry="{ry:.1f}" {extra}/>\n'

    @property
    def size(self):
        return (self.L, self.W) if self.facing in ("left", "right") else (self.W, self.L)


def car(cells, facing, colour, truck=False):
    L, W = cells * CELL, CELL
    f = Frame(L, W, facing)
    m = MARGIN
    bl, bw = L - 2 * m, W - 2 * m  # body length and width
    dark, light = shade(colour, -0.35), shade(colour, 0.35)
    defs = vgrad("body", light, shade(colour, -0.15), colour) + vgrad("glass", "#a8dcff", "#2e4f86", "#5f8fc8")
    defs += vgrad("hi", "#ffffff", colour)
    b = ""
    # Soft shadow under the car, offset down the screen.
    sx, sy = f.size
    b += f'<rect x="{m + 4}" y="{m + 12}" width="{sx - 2 * m - 4}" height="{sy - 2 * m - 6}" rx="58" ry="58" fill="#0b1026" fill-opacity="0.35"/>\n'
    # Body with a darker rim.
    b += f.rect(m, m, bl, bw, 56, fill=dark)
    b += f.rect(m + 7, m + 7, bl - 14, bw - 14, 50, fill="url(#body)")
    if truck:
        cab = 0.36 * bl
        # Cargo box behind the cab.
        box_u = m + 14
        box_l = bl - cab - 28
        # Close to the body's colour, so a truck reads as its palette colour, not a paler one.
        b += f.rect(box_u, m + 20, box_l, bw - 40, 26, fill=shade(colour, 0.18), stroke=dark, stroke_width=6)
        for i in range(1, 4):
            u = box_u + box_l * i / 4
            b += f.rect(u - 3, m + 34, 6, bw - 68, 3, fill=shade(colour, -0.18))
        cu = m + bl - cab
        b += f.rect(cu, m + 22, cab - 26, bw - 44, 30, fill=shade(colour, 0.1))
        b += f.poly([(cu + cab * 0.42, m + 34), (cu + cab * 0.78, m + 46), (cu + cab * 0.78, m + bw - 46),
                     (cu + cab * 0.42, m + bw - 34)], fill="url(#glass)")
    else:
        # Cabin: roof with a windscreen in front and a rear window.
        cab_u, cab_l = m + bl * 0.24, bl * 0.52
        b += f.rect(cab_u, m + 26, cab_l, bw - 52, 40, fill=shade(colour, -0.1))
        b += f.poly([(cab_u + cab_l * 0.70, m + 34), (cab_u + cab_l * 1.02, m + 50), (cab_u + cab_l * 1.02, m + bw - 50),
                     (cab_u + cab_l * 0.70, m + bw - 34)], fill="url(#glass)")
        b += f.poly([(cab_u + cab_l * 0.04, m + 50), (cab_u + cab_l * 0.16, m + 42), (cab_u + cab_l * 0.16, m + bw - 42),
                     (cab_u + cab_l * 0.04, m + bw - 50)], fill="url(#glass)")
        b += f.rect(cab_u + cab_l * 0.22, m + 40, cab_l * 0.44, bw - 80, 28, fill=shade(colour, 0.15))
        b += f.rect(cab_u + cab_l * 0.28, m + 50, cab_l * 0.30, (bw - 100) * 0.35, 14, fill="#ffffff", fill_opacity="0.35")
        # Side mirrors just ahead of the windscreen.
        for v in (m - 2, m + bw - 14):
            b += f.rect(cab_u + cab_l * 0.74, v, 22, 16, 7, fill=shade(colour, -0.25))
    # Highlight along the upper side of the body.
    b += f'<rect x="{m + 26}" y="{m + 14}" width="{sx - 2 * m - 52}" height="{min(sy, sx) * 0.16:.1f}" rx="20" ry="20" fill="#ffffff" fill-opacity="0.28"/>\n'
    # Headlights at the front, tail lights at the back.
    front = m + bl - 14
    for v in (m + 30, m + bw - 30):
        b += f.ellipse(front, v, 10, 16, fill="#fff6c8")
        b += f.rect(m + 6, v - 14, 12, 28, 5, fill="#b91c1c")
    return svg(*f.size, b, defs)


def car_palette():
    """The body colours and the target car's colour, read from game/board/CarPalette.h
    (the one place the game keeps them)."""
    with open(os.path.join(ROOT, "game", "board", "CarPalette.h")) as f:
        text = f.read()
    body = re.search(r"kBody = \{(.*?)\};", text, re.S).group(1)
    colours = ["#" + h for h in re.findall(r"0x([0-9a-fA-F]{6})", body)]
    target = "#" + re.search(r"kTarget = 0x([0-9a-fA-F]{6})", text).group(1)
    return colours, target


BOARD_LIGHT = {"frame": ("#4a5a9a", "#2a3260"), "well": "#27305c", "cell": ("#5d6cae", "#4c5a96"), "gloss": 0.10}
# The dark look's board: a deep slate frame and cells a step above the well,
# so the cars' bright bodies carry the picture.
BOARD_DARK = {"frame": ("#343c62", "#1a1f38"), "well": "#10142a", "cell": ("#2c3458", "#252c4c"), "gloss": 0.06}


def board(cols, rows, look=BOARD_LIGHT):
    cell = 1020 / rows
    border = 40
    w, h = cols * cell + 2 * border, rows * cell + 2 * border
    defs = vgrad("frame", *look["frame"]) + vgrad("cell", *look["cell"])
    b = f'<rect x="0" y="8" width="{w:.1f}" height="{h - 8:.1f}" rx="56" ry="56" fill="#0b1026" fill-opacity="0.35"/>\n'
    b += f'<rect x="0" y="0" width="{w:.1f}" height="{h - 8:.1f}" rx="56" ry="56" fill="url(#frame)"/>\n'
    b += f'<rect x="{border - 8}" y="{border - 8}" width="{cols * cell + 16:.1f}" height="{rows * cell + 16:.1f}" rx="30" ry="30" fill="{look["well"]}"/>\n'
    for r in range(rows):
        for c in range(cols):
            x, y = border + c * cell + 6, border + r * cell + 6
            b += f'<rect x="{x:.1f}" y="{y:.1f}" width="{cell - 12:.1f}" height="{cell - 12:.1f}" rx="22" ry="22" fill="url(#cell)"/>\n'
            b += f'<rect x="{x + 10:.1f}" y="{y + 8:.1f}" width="{cell - 32:.1f}" height="{cell * 0.12:.1f}" rx="10" ry="10" fill="#ffffff" fill-opacity="{look["gloss"]:.2f}"/>\n'
    return svg(round(w), round(h), b, defs)


def exit_marker(rows):
    """The gap in the frame at the exit, pointing right: frame width by one cell."""
    cell = 1020 / rows
    w, h = 40, cell
    b = f'<rect x="0" y="4" width="{w}" height="{h - 8:.1f}" rx="6" ry="6" fill="#7ee0a0"/>\n'
    for i in range(3):
        y = h / 2 + (i - 1) * h * 0.26
        b += f'<path d="M 10 {y - 12:.1f} L 28 {y:.1f} L 10 {y + 12:.1f}" fill="none" stroke="#1f6e45" stroke-width="6" stroke-linecap="round" stroke-linejoin="round"/>\n'
    return svg(w, round(h), b)


def arrow_right():
    defs = vgrad("a", "#b9ffcf", "#2fbf6a")
    b = '<path d="M 14 48 L 66 48 L 66 20 L 112 60 L 66 100 L 66 72 L 14 72 Z" fill="#0b1026" fill-opacity="0.3" transform="translate(0 6)"/>\n'
    b += '<path d="M 14 48 L 66 48 L 66 20 L 112 60 L 66 100 L 66 72 L 14 72 Z" fill="url(#a)" stroke="#ffffff" stroke-width="6" stroke-linejoin="round"/>\n'
    return svg(120, 120, b, defs)


def hint_arrow_down():
    defs = vgrad("h", "#fff3a3", "#f5b100")
    b = '<path d="M 42 10 L 78 10 L 78 80 L 106 80 L 60 140 L 14 80 L 42 80 Z" fill="#0b1026" fill-opacity="0.3" transform="translate(0 6)"/>\n'
    b += '<path d="M 42 10 L 78 10 L 78 80 L 106 80 L 60 140 L 14 80 L 42 80 Z" fill="url(#h)" stroke="#ffffff" stroke-width="6" stroke-linejoin="round"/>\n'
    return svg(120, 150, b, defs)


def coin():
    defs = ('<radialGradient id="c" cx="40%" cy="35%" r="70%"><stop offset="0%" stop-color="#fff7b0"/>'
            '<stop offset="60%" stop-color="#ffc400"/><stop offset="100%" stop-color="#d98e00"/></radialGradient>')
    b = '<circle cx="60" cy="64" r="54" fill="#0b1026" fill-opacity="0.3"/>\n'
    b += '<circle cx="60" cy="60" r="54" fill="#c47a00"/>\n<circle cx="60" cy="58" r="50" fill="url(#c)"/>\n'
    b += '<circle cx="60" cy="58" r="34" fill="none" stroke="#d98e00" stroke-width="6"/>\n'
    b += '<path d="M 60 36 L 66 52 L 83 52 L 69 62 L 74 79 L 60 69 L 46 79 L 51 62 L 37 52 L 54 52 Z" fill="#e39a00"/>\n'
    b += '<ellipse cx="44" cy="36" rx="16" ry="9" fill="#ffffff" fill-opacity="0.55"/>\n'
    return svg(120, 120, b, defs)


def star():
    defs = vgrad("s", "#fff5a0", "#ffb300")
    pts = "60 6 75 42 114 45 84 70 93 108 60 88 27 108 36 70 6 45 45 42"
    b = f'<polygon points="{pts}" fill="#0b1026" fill-opacity="0.3" transform="translate(0 6)"/>\n'
    b += f'<polygon points="{pts}" fill="url(#s)" stroke="#ffffff" stroke-width="6" stroke-linejoin="round"/>\n'
    b += '<ellipse cx="48" cy="46" rx="12" ry="7" fill="#ffffff" fill-opacity="0.6"/>\n'
    return svg(120, 120, b, defs)


def light():
    defs = ('<radialGradient id="g" cx="50%" cy="50%" r="50%"><stop offset="0%" stop-color="#fff9c4"/>'
            '<stop offset="100%" stop-color="#fff9c4" stop-opacity="0"/></radialGradient>')
    return svg(200, 200, '<circle cx="100" cy="100" r="100" fill="url(#g)"/>\n', defs)


def tip():
    """The target car's way out, drawn on its roof at the start of a level: two
    chevrons pointing at the exit (the picture points right; the car turns it),
    in the exit marker's style so the two read together."""
    b = ""
    for x, op in ((8, 0.55), (26, 1.0)):
        d = f"M {x} 14 L {x + 18} 30 L {x} 46"
        b += f'<path d="{d}" fill="none" stroke="#7f1d1d" stroke-opacity="0.55" stroke-width="11" stroke-linecap="round" stroke-linejoin="round" transform="translate(0 2)"/>\n'
        b += f'<path d="{d}" fill="none" stroke="#ffffff" stroke-opacity="{op}" stroke-width="8" stroke-linecap="round" stroke-linejoin="round"/>\n'
    return svg(60, 60, b)


def square():
    b = ('<rect x="8" y="8" width="154" height="154" rx="26" ry="26" fill="#b8ff6a" fill-opacity="0.25" '
         'stroke="#d8ff9a" stroke-width="10"/>\n')
    return svg(170, 170, b)


def road(top="#9fb0ff", bottom="#7d8fe6"):
    defs = vgrad("r", top, bottom)
    return svg(1020, 170, '<rect x="0" y="10" width="1020" height="150" rx="20" ry="20" fill="url(#r)" fill-opacity="0.30"/>\n', defs)


def button(top, bottom, rim, gloss=0.3):
    defs = vgrad("b", top, bottom)
    b = '<rect x="0" y="14" width="600" height="166" rx="83" ry="83" fill="#0b1026" fill-opacity="0.35"/>\n'
    b += f'<rect x="0" y="0" width="600" height="166" rx="83" ry="83" fill="{rim}"/>\n'
    b += '<rect x="8" y="6" width="584" height="148" rx="74" ry="74" fill="url(#b)"/>\n'
    b += f'<rect x="40" y="18" width="520" height="40" rx="20" ry="20" fill="#ffffff" fill-opacity="{gloss}"/>\n'
    return svg(600, 180, b, defs)


def best_button(top="#9270f2", bottom="#5a2fd0", rim="#4420a8", gloss=0.3):
    """The finish page's "Show best": a violet pill, wider than the others, with
    a white disc at its left end holding the replay sign (an arrow turning
    back round a gold star: the best solution, shown again; no video's play
    sign, since it is free)."""
    defs = vgrad("b", top, bottom)
    b = '<rect x="0" y="14" width="760" height="166" rx="83" ry="83" fill="#0b1026" fill-opacity="0.35"/>\n'
    b += f'<rect x="0" y="0" width="760" height="166" rx="83" ry="83" fill="{rim}"/>\n'
    b += '<rect x="8" y="6" width="744" height="148" rx="74" ry="74" fill="url(#b)"/>\n'
    b += f'<rect x="150" y="18" width="570" height="40" rx="20" ry="20" fill="#ffffff" fill-opacity="{gloss}"/>\n'
    b += '<circle cx="83" cy="80" r="58" fill="#ffffff"/>\n'
    b += g_replay(83, 80, 34, bottom, "#ffd23f", "#e39a00")
    return svg(760, 180, b, defs)


def round_button(colour):
    defs = vgrad("b", shade(colour, 0.4), colour)
    b = '<circle cx="60" cy="66" r="54" fill="#0b1026" fill-opacity="0.35"/>\n'
    b += f'<circle cx="60" cy="60" r="54" fill="{shade(colour, -0.3)}"/>\n<circle cx="60" cy="57" r="48" fill="url(#b)"/>\n'
    return svg(120, 120, b, defs)


def close_icon(disc="#ffffff", ink="#39406b"):
    b = f'<circle cx="50" cy="50" r="46" fill="{disc}" fill-opacity="0.9"/>\n'
    b += f'<path d="M 32 32 L 68 68 M 68 32 L 32 68" stroke="{ink}" stroke-width="11" stroke-linecap="round"/>\n'
    return svg(100, 100, b)


def background(top="#4a5cd4", bottom="#262b6c", mid="#3b49ad", glow=1.0):
    defs = vgrad("bg", top, bottom, mid)
    b = '<rect x="0" y="0" width="1080" height="1920" fill="url(#bg)"/>\n'
    for cx, cy, r, o in ((150, 260, 220, 0.08), (930, 520, 300, 0.06), (200, 1500, 340, 0.05), (880, 1760, 200, 0.07)):
        b += f'<circle cx="{cx}" cy="{cy}" r="{r}" fill="#ffffff" fill-opacity="{o * glow:.3g}"/>\n'
    return svg(1080, 1920, b, defs)


def raised(w, h, r, drop, shadow=0.35, rim=None, rim_width=0, face="#ffffff"):
    """A rounded card (white unless face says) lifted by `drop` over its shadow, with an optional coloured rim."""
    body = h - drop
    b = f'<rect x="0" y="{drop}" width="{w}" height="{body}" rx="{r}" ry="{r}" fill="#0b1026" fill-opacity="{shadow}"/>\n'
    b += f'<rect x="0" y="0" width="{w}" height="{body}" rx="{r}" ry="{r}" fill="{rim or face}"/>\n'
    if rim:
        ri = r - rim_width
        b += (f'<rect x="{rim_width}" y="{rim_width}" width="{w - 2 * rim_width}" height="{body - 2 * rim_width}" '
              f'rx="{ri}" ry="{ri}" fill="{face}"/>\n')
    return svg(w, h, b)


# The dark look's cards: a slate face with a faint lighter rim, over a
# deeper shadow.
DARK_CARD = "#242a48"
DARK_RIM = "#363d66"


def panel(dark=False):
    if dark:
        return raised(800, 800, 60, 16, shadow=0.6, rim=DARK_RIM, rim_width=4, face=DARK_CARD)
    return raised(800, 800, 60, 16)


def panel_tall(dark=False):
    """The panel of the level's end pages, taller than the square one."""
    if dark:
        return raised(820, 1000, 64, 16, shadow=0.6, rim=DARK_RIM, rim_width=4, face=DARK_CARD)
    return raised(820, 1000, 64, 16)


def white():
    return svg(16, 16, '<rect x="0" y="0" width="16" height="16" fill="#ffffff"/>\n')


# ---- level and group lists

def level_tile(top, bottom, rim, gloss=0.45, shadow=0.3):
    """A rounded square level button (220 x 220)."""
    defs = vgrad("t", top, bottom)
    b = f'<rect x="6" y="16" width="208" height="200" rx="44" ry="44" fill="#0b1026" fill-opacity="{shadow}"/>\n'
    b += f'<rect x="6" y="4" width="208" height="200" rx="44" ry="44" fill="{rim}"/>\n'
    b += '<rect x="12" y="8" width="196" height="188" rx="40" ry="40" fill="url(#t)"/>\n'
    b += f'<rect x="36" y="18" width="148" height="26" rx="13" ry="13" fill="#ffffff" fill-opacity="{gloss}"/>\n'
    return svg(220, 220, b, defs)


GROUP_ACCENT = '<rect x="30" y="40" width="18" height="108" rx="9" ry="9" fill="{}"/>\n'


def group_entry(top="#ffffff", bottom="#e6eaff", gloss=0.7, shadow=0.3, accent="#c3cbf2"):
    """A wide rounded card for one group (900 x 200), with a quiet accent bar
    at its left that a group's tag colour (tag_frame) covers from group 8 on:
    the same card on every page."""
    defs = vgrad("g", top, bottom)
    b = f'<rect x="4" y="16" width="892" height="180" rx="48" ry="48" fill="#0b1026" fill-opacity="{shadow}"/>\n'
    b += '<rect x="4" y="4" width="892" height="180" rx="48" ry="48" fill="url(#g)"/>\n'
    b += f'<rect x="40" y="14" width="820" height="30" rx="15" ry="15" fill="#ffffff" fill-opacity="{gloss}"/>\n'
    b += GROUP_ACCENT.format(accent)
    return svg(900, 200, b, defs)


def tag_frame():
    """A group's tag: the card's accent bar in white, tinted per group."""
    return svg(900, 200, GROUP_ACCENT.format("#ffffff"))


def page_dot():
    """One dot of the group pages' indicator; tinted (faint, or lit for the page shown)."""
    return svg(40, 40, '<circle cx="20" cy="22" r="16" fill="#0b1026" fill-opacity="0.25"/>\n<circle cx="20" cy="20" r="16" fill="#ffffff"/>\n')


def lock_icon():
    """A padlock in slate grey with a white outline, readable on a greyed card or tile."""
    defs = vgrad("l", "#9aa0bf", "#5c6386")
    b = '<rect x="20" y="62" width="80" height="62" rx="16" ry="16" fill="#0b1026" fill-opacity="0.25"/>\n'
    b += '<path d="M 36 60 L 36 42 A 24 24 0 0 1 84 42 L 84 60" fill="none" stroke="#ffffff" stroke-width="20" stroke-linecap="round"/>\n'
    b += '<path d="M 36 60 L 36 42 A 24 24 0 0 1 84 42 L 84 60" fill="none" stroke="#5c6386" stroke-width="11" stroke-linecap="round"/>\n'
    b += '<rect x="14" y="52" width="92" height="70" rx="18" ry="18" fill="#ffffff"/>\n'
    b += '<rect x="20" y="58" width="80" height="58" rx="13" ry="13" fill="url(#l)"/>\n'
    b += '<rect x="28" y="63" width="64" height="10" rx="5" ry="5" fill="#ffffff" fill-opacity="0.3"/>\n'
    b += '<circle cx="60" cy="84" r="9" fill="#2f3456"/>\n<rect x="56" y="86" width="8" height="18" rx="4" ry="4" fill="#2f3456"/>\n'
    return svg(120, 130, b, defs)


def veil(w, h, x, y, vw, vh, r):
    """A plain white shape over a card or tile, tinted grey in the scene to grey it out."""
    return svg(w, h, f'<rect x="{x}" y="{y}" width="{vw}" height="{vh}" rx="{r}" ry="{r}" fill="#ffffff"/>\n')


def groups_title(page, colour):
    """The ribbon over a page of groups: one, two or three stars for the page's tier."""
    defs = vgrad("r", shade(colour, 0.35), shade(colour, -0.15))
    b = f'<path d="M 0 40 L 70 40 L 70 130 L 0 130 L 30 85 Z" fill="{shade(colour, -0.4)}"/>\n'
    b += f'<path d="M 640 40 L 570 40 L 570 130 L 640 130 L 610 85 Z" fill="{shade(colour, -0.4)}"/>\n'
    b += '<rect x="40" y="24" width="560" height="100" rx="24" ry="24" fill="#0b1026" fill-opacity="0.3"/>\n'
    b += '<rect x="40" y="14" width="560" height="100" rx="24" ry="24" fill="url(#r)" stroke="#ffffff" stroke-width="6"/>\n'
    pts = [(0, -34), (10, -11), (34, -10), (15, 6), (21, 30), (0, 17), (-21, 30), (-15, 6), (-34, -10), (-10, -11)]
    # The page's tier stars at the left of the band; the game writes the
    # stars earned on the page's groups to their right.
    n = page + 1
    for i in range(n):
        cx = 110 + i * 58
        d = "M " + " L ".join(f"{cx + x * 0.72:.1f} {64 + y * 0.72:.1f}" for x, y in pts) + " Z"
        b += f'<path d="{d}" fill="#ffe27a" stroke="#ffffff" stroke-width="5" stroke-linejoin="round"/>\n'
    return svg(640, 140, b, defs)


# ---- the settings popup: switches, row backdrop and icons

def toggle(on, dark=False):
    """A pill switch: green with the knob right when on, grey with the knob left when off
    (in the dark look the off pill is a slate one, sunk into the row)."""
    top, bottom = ("#7cf08e", "#22b455") if on else (("#4a5178", "#3a4066") if dark else ("#d5d9ef", "#a9afd0"))
    defs = vgrad("t", top, bottom)
    b = '<rect x="0" y="8" width="200" height="104" rx="52" ry="52" fill="#0b1026" fill-opacity="0.25"/>\n'
    b += f'<rect x="0" y="0" width="200" height="104" rx="52" ry="52" fill="{shade(bottom, -0.25)}"/>\n'
    b += '<rect x="5" y="5" width="190" height="94" rx="47" ry="47" fill="url(#t)"/>\n'
    cx = 148 if on else 52
    b += f'<circle cx="{cx}" cy="56" r="40" fill="#0b1026" fill-opacity="0.25"/>\n'
    b += f'<circle cx="{cx}" cy="52" r="40" fill="#ffffff"/>\n'
    b += f'<ellipse cx="{cx - 10}" cy="36" rx="16" ry="9" fill="#eef1ff"/>\n'
    return svg(200, 112, b, defs)


def settings_row(face="#eef0ff"):
    return svg(680, 150, f'<rect x="0" y="0" width="680" height="150" rx="40" ry="40" fill="{face}"/>\n')


def icon_disc(colour, body):
    """A round icon: a coloured disc with a white drawing on it."""
    defs = vgrad("d", shade(colour, 0.35), colour)
    b = f'<circle cx="60" cy="60" r="56" fill="{shade(colour, -0.2)}"/>\n<circle cx="60" cy="58" r="52" fill="url(#d)"/>\n'
    return svg(120, 120, b + body, defs)


def icon_sound():
    body = '<path d="M 26 48 L 42 48 L 62 30 L 62 86 L 42 68 L 26 68 Z" fill="#ffffff" stroke="#ffffff" stroke-width="4" stroke-linejoin="round"/>\n'
    body += '<path d="M 74 44 Q 84 58 74 72" fill="none" stroke="#ffffff" stroke-width="7" stroke-linecap="round"/>\n'
    body += '<path d="M 84 34 Q 100 58 84 82" fill="none" stroke="#ffffff" stroke-width="7" stroke-linecap="round"/>\n'
    return icon_disc("#3a7cf0", body)


MARK_INK = "#1f2430"


def mark_disc(inner=""):
    """A car's roof mark: a white disc with a dark rim, readable on every body colour."""
    return svg(140, 140, f'<circle cx="70" cy="70" r="64" fill="#ffffff" stroke="{MARK_INK}" stroke-width="9"/>\n' + inner)


def star_path(cx, cy, outer, inner):
    pts = []
    for i in range(10):
        r = outer if i % 2 == 0 else inner
        a = math.pi * i / 5 - math.pi / 2
        pts.append(f"{cx + r * math.cos(a):.1f} {cy + r * math.sin(a):.1f}")
    return "M " + " L ".join(pts) + " Z"


def mark_star():
    """The target car's roof mark: a dark star on the white disc."""
    return mark_disc(f'<path d="{star_path(70, 72, 50, 21)}" fill="{MARK_INK}" stroke="{MARK_INK}" stroke-width="4" stroke-linejoin="round"/>\n')


def icon_marks():
    body = '<rect x="22" y="38" width="76" height="44" rx="12" ry="12" fill="#ffffff"/>\n'
    body += f'<circle cx="60" cy="60" r="16" fill="#2e63c0"/>\n<path d="{star_path(60, 61, 12, 5)}" fill="#ffffff"/>\n'
    return icon_disc("#3a7cf0", body)


def icon_moon():
    """The dark look's switch: a crescent moon and two small stars on a night-blue disc."""
    body = '<path d="M 70 30 A 31 31 0 1 0 88 80 A 25 25 0 0 1 70 30 Z" fill="#ffffff"/>\n'
    body += f'<path d="{star_path(84, 40, 8, 3.4)}" fill="#ffe27a"/>\n<path d="{star_path(92, 60, 5, 2.1)}" fill="#ffe27a"/>\n'
    return icon_disc("#4350b0", body)


def icon_hand():
    """The left-handed switch: an open left hand (thumb on the right, as seen) on a green disc."""
    body = '<rect x="38" y="56" width="40" height="36" rx="12" ry="12" fill="#ffffff"/>\n'
    for x, top in ((40, 30), (50, 24), (60, 24), (70, 30)):
        body += f'<rect x="{x - 4}" y="{top}" width="9" height="{66 - top}" rx="4.5" ry="4.5" fill="#ffffff"/>\n'
    body += '<path d="M 74 70 L 88 56" stroke="#ffffff" stroke-width="10" stroke-linecap="round"/>\n'
    return icon_disc("#16a34a", body)


def icon_motion():
    """The reduced-motion switch: a car with its speed lines on an amber disc."""
    body = '<rect x="46" y="44" width="46" height="32" rx="10" ry="10" fill="#ffffff"/>\n'
    body += '<circle cx="58" cy="80" r="7" fill="#ffffff"/>\n<circle cx="80" cy="80" r="7" fill="#ffffff"/>\n'
    for y, x0 in ((50, 22), (60, 16), (70, 24)):
        body += f'<path d="M {x0} {y} L 38 {y}" stroke="#ffffff" stroke-width="5" stroke-linecap="round"/>\n'
    return icon_disc("#d97706", body)


def icon_togo():
    """The moves-to-go switch: a chequered finish flag on a teal disc."""
    body = '<path d="M 36 26 L 36 94" stroke="#ffffff" stroke-width="7" stroke-linecap="round"/>\n'
    body += '<rect x="40" y="28" width="48" height="34" fill="#ffffff"/>\n'
    for r in range(2):
        for c in range(3):
            if (r + c) % 2:
                body += f'<rect x="{40 + c * 16}" y="{28 + r * 17}" width="16" height="17" fill="#0f766e"/>\n'
    return icon_disc("#0d9488", body)


def strip_mark():
    """One move in the finish card's strip: a small white rounded square, tinted where drawn."""
    return svg(40, 40, '<rect x="2" y="2" width="36" height="36" rx="9" ry="9" fill="#ffffff"/>\n')


def icon_vibrate():
    body = '<rect x="42" y="26" width="36" height="64" rx="8" ry="8" fill="#ffffff"/>\n'
    body += '<rect x="48" y="34" width="24" height="42" rx="3" ry="3" fill="#8b5cf6"/>\n'
    for side in (-1, 1):
        x0 = 60 + side * 28
        body += (f'<path d="M {x0} 40 L {x0 + side * 6} 48 L {x0} 56 L {x0 + side * 6} 64 L {x0} 72" fill="none" '
                 'stroke="#ffffff" stroke-width="5" stroke-linecap="round" stroke-linejoin="round"/>\n')
    return icon_disc("#8b5cf6", body)


# ---- round icon buttons: one style for every control (a disc with a rim, a
# gloss and a white drawing with a soft shadow), coloured by what the button
# does; an "_off" picture of each switchable one is the same drawing greyed.

GLYPH = 'fill="none" stroke="{ink}" stroke-width="10" stroke-linecap="round" stroke-linejoin="round"'
ICON_COLOURS = {"nav": "#f59e0b", "tool": "#3a7cf0", "hint": "#1fb35a", "video": "#8b5cf6", "off": "#9aa0bf"}


def icon_button(colour, glyph, off=False, off_face=None, off_ink="#e4e7f3"):
    """glyph(ink) returns the drawing in a 120 x 120 box around (60, 58)."""
    face = (off_face or ICON_COLOURS["off"]) if off else colour
    ink = off_ink if off else "#ffffff"
    defs = vgrad("f", shade(face, 0.35), shade(face, -0.08))
    b = '<circle cx="60" cy="65" r="55" fill="#0b1026" fill-opacity="0.35"/>\n'
    b += f'<circle cx="60" cy="60" r="55" fill="{shade(face, -0.35)}"/>\n'
    b += '<circle cx="60" cy="57" r="50" fill="url(#f)"/>\n'
    b += '<ellipse cx="60" cy="30" rx="34" ry="15" fill="#ffffff" fill-opacity="0.22"/>\n'
    shadow = glyph(shade(face, -0.45))
    b += f'<g transform="translate(0 3)" opacity="0.45">{shadow}</g>\n'
    b += glyph(ink)
    return svg(120, 120, b, defs)


def g_home(ink):
    g = f'<path d="M 30 60 L 60 33 L 90 60" {GLYPH.format(ink=ink)}/>\n'
    return g + f'<path d="M 40 58 L 60 41 L 80 58 L 80 84 L 68 84 L 68 68 L 52 68 L 52 84 L 40 84 Z" fill="{ink}"/>\n'


def g_levels(ink):
    g = ""
    for r in range(3):
        for c in range(3):
            g += f'<rect x="{33 + c * 19}" y="{31 + r * 19}" width="16" height="16" rx="4" ry="4" fill="{ink}"/>\n'
    return g


def g_back(ink):
    return f'<path d="M 86 58 L 38 58 M 56 38 L 36 58 L 56 78" {GLYPH.format(ink=ink)}/>\n'


def g_prev(ink):
    return f'<path d="M 68 34 L 44 58 L 68 82" {GLYPH.format(ink=ink).replace("10", "12", 1)}/>\n'


def g_next(ink):
    return f'<path d="M 52 34 L 76 58 L 52 82" {GLYPH.format(ink=ink).replace("10", "12", 1)}/>\n'


def g_calendar(ink):
    """A page of a calendar: its rings, its header band and a grid of days."""
    g = f'<rect x="32" y="36" width="56" height="50" rx="8" ry="8" fill="none" stroke="{ink}" stroke-width="7"/>\n'
    g += f'<rect x="32" y="36" width="56" height="14" rx="6" ry="6" fill="{ink}"/>\n'
    g += f'<path d="M 46 28 L 46 40 M 74 28 L 74 40" {GLYPH.format(ink=ink).replace("10", "7", 1)}/>\n'
    for r in range(2):
        for c in range(3):
            g += f'<rect x="{42 + c * 14}" y="{57 + r * 13}" width="8" height="8" rx="2" ry="2" fill="{ink}"/>\n'
    return g


def g_bomb(ink):
    g = f'<circle cx="55" cy="66" r="23" fill="{ink}"/>\n'
    g += f'<rect x="60" y="36" width="16" height="14" rx="3" ry="3" fill="{ink}" transform="rotate(40 68 43)"/>\n'
    g += f'<path d="M 74 38 Q 80 26 90 30" fill="none" stroke="{ink}" stroke-width="5" stroke-linecap="round"/>\n'
    if ink == "#ffffff":  # the spark, lit only on the live picture
        pts = " ".join(f"{92 + (9 if i % 2 == 0 else 4) * math.cos(i * math.pi / 4):.1f} "
                       f"{28 + (9 if i % 2 == 0 else 4) * math.sin(i * math.pi / 4):.1f}" for i in range(8))
        g += f'<polygon points="{pts}" fill="#ffe27a"/>\n'
    return g


def g_undo(ink):
    g = f'<path d="M 40 48 L 68 48 A 18 18 0 0 1 68 84 L 48 84" {GLYPH.format(ink=ink)}/>\n'
    return g + f'<path d="M 54 32 L 38 48 L 54 64" {GLYPH.format(ink=ink)}/>\n'


def g_restart(ink):
    """A circular arrow: three quarters of a ring, clockwise, its head at the upper left."""
    cx, cy, r = 60, 59, 22
    a0, a1 = math.radians(-40), math.radians(220)
    x0, y0 = cx + r * math.cos(a0), cy + r * math.sin(a0)
    x1, y1 = cx + r * math.cos(a1), cy + r * math.sin(a1)
    g = f'<path d="M {x0:.1f} {y0:.1f} A {r} {r} 0 1 1 {x1:.1f} {y1:.1f}" {GLYPH.format(ink=ink)}/>\n'
    tx, ty = -math.sin(a1), math.cos(a1)  # direction of travel at the end
    nx, ny = math.cos(a1), math.sin(a1)
    pts = [(x1 + tx * 13, y1 + ty * 13), (x1 - tx * 5 + nx * 13, y1 - ty * 5 + ny * 13), (x1 - tx * 5 - nx * 13, y1 - ty * 5 - ny * 13)]
    return g + f'<path d="M {" L ".join(f"{x:.1f} {y:.1f}" for x, y in pts)} Z" fill="{ink}" stroke="{ink}" stroke-width="4" stroke-linejoin="round"/>\n'


def g_hint(ink):
    g = f'<path d="M 47 72 C 47 64 38 60 38 49 A 22 22 0 0 1 82 49 C 82 60 73 64 73 72 Z" fill="{ink}"/>\n'
    g += f'<rect x="48" y="76" width="24" height="6" rx="3" ry="3" fill="{ink}"/>\n'
    g += f'<rect x="51" y="85" width="18" height="6" rx="3" ry="3" fill="{ink}"/>\n'
    for a in (-150, -115, -65, -30):
        t = math.radians(a)
        g += (f'<path d="M {60 + 31 * math.cos(t):.1f} {49 + 31 * math.sin(t):.1f} L {60 + 39 * math.cos(t):.1f} '
              f'{49 + 39 * math.sin(t):.1f}" fill="none" stroke="{ink}" stroke-width="5" stroke-linecap="round"/>\n')
    return g


def g_skip(ink):
    g = f'<path d="M 32 38 L 54 58 L 32 78 Z" fill="{ink}" stroke="{ink}" stroke-width="6" stroke-linejoin="round"/>\n'
    g += f'<path d="M 56 38 L 78 58 L 56 78 Z" fill="{ink}" stroke="{ink}" stroke-width="6" stroke-linejoin="round"/>\n'
    return g + f'<rect x="80" y="35" width="9" height="46" rx="4" ry="4" fill="{ink}"/>\n'


def g_settings(ink):
    pts = []
    teeth, r_out, r_in = 8, 30, 22
    for i in range(teeth * 4):
        a = 2 * math.pi * i / (teeth * 4) - math.pi / 2
        r = r_out if i % 4 in (1, 2) else r_in
        pts.append(f"{60 + r * math.cos(a):.1f} {58 + r * math.sin(a):.1f}")
    g = f'<path d="M {" L ".join(pts)} Z" fill="{ink}" stroke="{ink}" stroke-width="3" stroke-linejoin="round"/>\n'
    return g + f'<circle cx="60" cy="58" r="10" fill="{ICON_COLOURS["nav"] if ink == "#ffffff" else shade(ICON_COLOURS["nav"], -0.45)}"/>\n'


def g_plus(ink):
    return f'<path d="M 60 34 L 60 82 M 36 58 L 84 58" {GLYPH.format(ink=ink).replace("10", "13", 1)}/>\n'


# name: (colour, drawing, has an "_off" picture)
ICONS = {
    "home": ("nav", g_home, False),
    "levels": ("nav", g_levels, False),
    "back": ("nav", g_back, False),
    "prev": ("nav", g_prev, False),
    "next": ("nav", g_next, False),
    "calendar": ("nav", g_calendar, False),
    "settings": ("nav", g_settings, False),
    "bomb": ("video", g_bomb, False),
    "skip": ("video", g_skip, False),
    "undo": ("tool", g_undo, True),
    "restart": ("tool", g_restart, True),
    "hint": ("hint", g_hint, False),
    "plus": ("hint", g_plus, False),
}


def glow_ring():
    """The hint button's call for attention: a soft ring just outside the disc."""
    b = '<circle cx="60" cy="60" r="55" fill="none" stroke="#ffd23a" stroke-width="10" stroke-opacity="0.9"/>\n'
    b += '<circle cx="60" cy="60" r="58" fill="none" stroke="#ffd23a" stroke-width="4" stroke-opacity="0.4"/>\n'
    return svg(120, 120, b)


def price_tag(face="#ffffff"):
    """The hint's price: a white pill (slate in the dark look) with a gold rim; the coin and the number are laid on it."""
    return raised(120, 60, 27, 6, shadow=0.3, rim="#e39a00", rim_width=4, face=face)


def reward_box():
    """A gift box with a gold ribbon and bow, seen a little from above."""
    defs = vgrad("body", "#ff7a8a", "#e0344f") + vgrad("lid", "#ff9aa6", "#f04a62") + vgrad("rib", "#fff3a0", "#ffb300")
    b = '<ellipse cx="120" cy="222" rx="92" ry="12" fill="#0b1026" fill-opacity="0.25"/>\n'
    b += '<rect x="36" y="100" width="168" height="118" rx="14" ry="14" fill="#b8243b"/>\n'
    b += '<rect x="40" y="100" width="160" height="112" rx="12" ry="12" fill="url(#body)"/>\n'
    b += '<rect x="104" y="100" width="32" height="114" fill="url(#rib)"/>\n'
    b += '<rect x="24" y="70" width="192" height="42" rx="12" ry="12" fill="#b8243b"/>\n'
    b += '<rect x="26" y="66" width="188" height="40" rx="12" ry="12" fill="url(#lid)"/>\n'
    b += '<rect x="102" y="66" width="36" height="42" fill="url(#rib)"/>\n'
    b += '<rect x="34" y="72" width="60" height="10" rx="5" ry="5" fill="#ffffff" fill-opacity="0.45"/>\n'
    # the bow: two loops and a knot
    b += '<path d="M 120 66 C 88 24 58 34 70 58 C 76 70 100 68 120 66 Z" fill="url(#rib)" stroke="#e39a00" stroke-width="4"/>\n'
    b += '<path d="M 120 66 C 152 24 182 34 170 58 C 164 70 140 68 120 66 Z" fill="url(#rib)" stroke="#e39a00" stroke-width="4"/>\n'
    b += '<circle cx="120" cy="64" r="13" fill="#ffc400" stroke="#e39a00" stroke-width="4"/>\n'
    b += '<ellipse cx="70" cy="140" rx="14" ry="22" fill="#ffffff" fill-opacity="0.18"/>\n'
    return svg(240, 240, b, defs)


def reward_box_open():
    """The gift box opened: the same box with its lid lifted off and tilted, and a glow rising from inside."""
    defs = vgrad("body", "#ff7a8a", "#e0344f") + vgrad("lid", "#ff9aa6", "#f04a62") + vgrad("rib", "#fff3a0", "#ffb300")
    defs += ('<radialGradient id="shine" cx="50%" cy="50%" r="50%"><stop offset="0%" stop-color="#fff9c4"/>'
             '<stop offset="100%" stop-color="#fff9c4" stop-opacity="0"/></radialGradient>')
    b = '<ellipse cx="120" cy="222" rx="92" ry="12" fill="#0b1026" fill-opacity="0.25"/>\n'
    b += '<ellipse cx="120" cy="92" rx="96" ry="70" fill="url(#shine)"/>\n'
    # the open top: the box's dark inside
    b += '<rect x="36" y="100" width="168" height="118" rx="14" ry="14" fill="#b8243b"/>\n'
    b += '<rect x="40" y="100" width="160" height="112" rx="12" ry="12" fill="url(#body)"/>\n'
    b += '<rect x="42" y="96" width="156" height="16" rx="6" ry="6" fill="#7a1426"/>\n'
    b += '<rect x="104" y="104" width="32" height="110" fill="url(#rib)"/>\n'
    b += '<ellipse cx="70" cy="148" rx="14" ry="22" fill="#ffffff" fill-opacity="0.18"/>\n'
    # the lid, lifted off, a little smaller (farther from the eye) and tilted back
    b += '<g transform="translate(132 52) rotate(-12) scale(0.8) translate(-120 -86)">\n'
    b += '<rect x="24" y="70" width="192" height="42" rx="12" ry="12" fill="#b8243b"/>\n'
    b += '<rect x="26" y="66" width="188" height="40" rx="12" ry="12" fill="url(#lid)"/>\n'
    b += '<rect x="102" y="66" width="36" height="42" fill="url(#rib)"/>\n'
    b += '<path d="M 120 66 C 88 24 58 34 70 58 C 76 70 100 68 120 66 Z" fill="url(#rib)" stroke="#e39a00" stroke-width="4"/>\n'
    b += '<path d="M 120 66 C 152 24 182 34 170 58 C 164 70 140 68 120 66 Z" fill="url(#rib)" stroke="#e39a00" stroke-width="4"/>\n'
    b += '<circle cx="120" cy="64" r="13" fill="#ffc400" stroke="#e39a00" stroke-width="4"/>\n'
    b += '</g>\n'
    # a few sparkles out of the box
    for x, y, r in ((48, 72, 7), (70, 50, 9), (36, 40, 5), (58, 26, 5)):
        b += f'<circle cx="{x}" cy="{y}" r="{r}" fill="#fff3a0"/>\n'
    return svg(240, 240, b, defs)


def hint_veil():
    """The tutorial's dark overlay over the board: solid in the middle, its edge
    fading out over the outer 8% in even steps (nanosvg has no blur), so the
    overlay shows no hard rectangle. Layer k of n, from the outside in, has
    opacity 1/(n-k+1), which stacks to a straight ramp."""
    size, feather, n = 1000, 80, 16
    b = ""
    for k in range(1, n + 1):
        inset = feather * (k - 1) / n
        r = feather - inset + 20
        b += (f'<rect x="{inset:.1f}" y="{inset:.1f}" width="{size - 2 * inset:.1f}" height="{size - 2 * inset:.1f}" '
              f'rx="{r:.1f}" ry="{r:.1f}" fill="#ffffff" fill-opacity="{1 / (n - k + 1):.4f}"/>\n')
    return svg(size, size, b)


def dim_band(dark_top):
    """A dark band whose inner edge fades out: tinted black in the scene, it dims the
    header (dark at the top) or the bottom bar (dark at the bottom) without a hard edge."""
    solid = '<stop offset="{}" stop-color="#ffffff"/>'
    clear = '<stop offset="{}" stop-color="#ffffff" stop-opacity="0"/>'
    stops = (solid.format("0%") + solid.format("70%") + clear.format("100%")) if dark_top else (
        clear.format("0%") + solid.format("30%") + solid.format("100%"))
    defs = f'<linearGradient id="d" x1="0%" y1="0%" x2="0%" y2="100%">{stops}</linearGradient>'
    return svg(40, 200, '<rect x="0" y="0" width="40" height="200" fill="url(#d)"/>\n', defs)


def bar_track(rim="#dfe4ff", face="#c9d0f5"):
    b = f'<rect x="0" y="0" width="240" height="60" rx="30" ry="30" fill="{rim}"/>\n'
    b += f'<rect x="4" y="4" width="232" height="52" rx="26" ry="26" fill="{face}"/>\n'
    return svg(240, 60, b)


def bar_fill():
    defs = vgrad("f", "#ffe98a", "#ffb300")
    b = '<rect x="0" y="0" width="240" height="60" rx="30" ry="30" fill="#e39a00"/>\n'
    b += '<rect x="3" y="2" width="234" height="52" rx="26" ry="26" fill="url(#f)"/>\n'
    b += '<rect x="24" y="10" width="192" height="12" rx="6" ry="6" fill="#ffffff" fill-opacity="0.5"/>\n'
    return svg(240, 60, b, defs)



# ---- the feel of play: a held car's shadow, a blown car's debris, the
# video sign of the tips dialog, the ad cards' key cap and the finish page's
# replay sign

def lift_shadow(feather=36, n=12):
    """The shadow a held car casts on the board: a soft rounded slab, white
    (tinted in the game), its edge fading out in even steps as the hint veil
    does (nanosvg has no blur). Stretched to the car's picture; 2 x 1 cells."""
    w, h = 510, 255
    b = ""
    for k in range(1, n + 1):
        inset = feather * (k - 1) / n
        r = 70 - inset
        b += (f'<rect x="{inset:.1f}" y="{inset:.1f}" width="{w - 2 * inset:.1f}" height="{h - 2 * inset:.1f}" '
              f'rx="{r:.1f}" ry="{r:.1f}" fill="#ffffff" fill-opacity="{1 / (n - k + 1):.4f}"/>\n')
    return svg(w, h, b)


def debris(rim="#c4c4c4", gloss=0.55):
    """A chunk of a blown-up car: an uneven shard in greys, tinted with the
    car's colour in the game (the face takes the colour, the rim a darker
    one), with a glint on its upper edge."""
    pts = "8 22 24 6 46 10 54 30 40 52 16 48"
    b = f'<polygon points="{pts}" fill="{rim}" stroke="{rim}" stroke-width="6" stroke-linejoin="round"/>\n'
    b += '<polygon points="14 23 26 12 43 15 48 30 37 45 19 42" fill="#ffffff"/>\n'
    b += f'<path d="M 18 21 L 27 14 L 40 16" fill="none" stroke="#ffffff" stroke-opacity="{gloss}" stroke-width="4" stroke-linecap="round"/>\n'
    return svg(60, 60, b)


def g_video(ink, screen):
    """A video: a screen with a play sign on it."""
    g = f'<rect x="26" y="34" width="68" height="48" rx="10" ry="10" fill="{ink}"/>\n'
    g += f'<path d="M 52 46 L 72 58 L 52 70 Z" fill="{screen}" stroke="{screen}" stroke-width="4" stroke-linejoin="round"/>\n'
    return g + f'<rect x="44" y="88" width="32" height="6" rx="3" ry="3" fill="{ink}"/>\n'


def icon_video(colour="#8b5cf6"):
    """The sign of a rewarded video (the tips dialog's offer): the video props'
    violet disc with a white screen and a play sign."""
    return icon_disc(colour, g_video("#ffffff", colour))


def key_cap(face="#ffffff", side="#b9c2f0", rim="#6b74a8"):
    """A keyboard key seen from above, for the ad card on keyboard play; its
    letter or arrow is drawn by the game."""
    b = '<rect x="4" y="12" width="112" height="104" rx="22" ry="22" fill="#0b1026" fill-opacity="0.3"/>\n'
    b += f'<rect x="4" y="4" width="112" height="106" rx="22" ry="22" fill="{rim}"/>\n'
    b += f'<rect x="8" y="8" width="104" height="98" rx="18" ry="18" fill="{side}"/>\n'
    b += f'<rect x="14" y="10" width="92" height="84" rx="14" ry="14" fill="{face}"/>\n'
    return svg(120, 120, b)


def g_replay(cx, cy, r, ink, star_fill, star_rim):
    """Replay: an arrow turning back on itself round a gold star (the best
    solution, shown again), unlike the video's play sign."""
    a0, a1 = math.radians(-60), math.radians(200)
    x0, y0 = cx + r * math.cos(a0), cy + r * math.sin(a0)
    x1, y1 = cx + r * math.cos(a1), cy + r * math.sin(a1)
    g = (f'<path d="M {x0:.1f} {y0:.1f} A {r} {r} 0 1 1 {x1:.1f} {y1:.1f}" fill="none" stroke="{ink}" '
         f'stroke-width="9" stroke-linecap="round"/>\n')
    # The head at the start, pointing back along the ring (anticlockwise).
    tx, ty = math.sin(a0), -math.cos(a0)
    nx, ny = math.cos(a0), math.sin(a0)
    pts = [(x0 + tx * 14, y0 + ty * 14), (x0 - tx * 4 + nx * 13, y0 - ty * 4 + ny * 13), (x0 - tx * 4 - nx * 13, y0 - ty * 4 - ny * 13)]
    g += f'<path d="M {" L ".join(f"{x:.1f} {y:.1f}" for x, y in pts)} Z" fill="{ink}" stroke="{ink}" stroke-width="4" stroke-linejoin="round"/>\n'
    return g + f'<path d="{star_path(cx, cy + 1, r * 0.62, r * 0.27)}" fill="{star_fill}" stroke="{star_rim}" stroke-width="4" stroke-linejoin="round"/>\n'


def feel_pictures():
    """The pictures above in both looks ("_dark" beside each): on the night
    board the held car's shadow is tighter and so still reads, the shards'
    rims deeper, the video disc and the key cap the dark look's."""
    return {
        "lift_shadow": lift_shadow(feather=26),
        "lift_shadow_dark": lift_shadow(feather=16),
        "debris": debris(),
        "debris_dark": debris(rim="#9c9c9c", gloss=0.4),
        "icon_video": icon_video(),
        "icon_video_dark": icon_video("#6d4ad6"),
        "key_cap": key_cap(),
        "key_cap_dark": key_cap("#353d68", "#2a3156", "#47508a"),
    }


def dark_pictures():
    """The dark look's variants ("NAME_dark", each the size of NAME): a night
    background, slate panels and cards with light ink (the game swaps the ink
    colours), deeper buttons that keep white labels readable, and dark boards
    under the same bright cars."""
    pics = {
        "background": background("#232a52", "#0c0f20", "#161a36", glow=0.45),
        "panel": panel(dark=True),
        "panel_tall": panel_tall(dark=True),
        "settings_row": settings_row("#2f3558"),
        "toggle_off": toggle(False, dark=True),
        "close": close_icon("#363d66", "#e8ebff"),
        "button_green": button("#2a9653", "#176b37", "#0f4f27", gloss=0.16),
        "button_blue": button("#3b74d6", "#2352a8", "#183a7a", gloss=0.16),
        "button_plain": button("#3a4270", "#2c3358", "#4b5489", gloss=0.12),
        "button_best": best_button("#6d4ad6", "#4f2fb0", "#3a2087", gloss=0.16),
        "button_daily": button("#6d4ad6", "#4f2fb0", "#3a2087", gloss=0.16),
        "level_white": level_tile("#353d68", "#2a3156", "#47508a", gloss=0.12, shadow=0.5),
        "level_yellow": level_tile("#9a6a0a", "#7a5000", "#ffc21a", gloss=0.18, shadow=0.5),
        "group_entry": group_entry("#2c335a", "#232a4a", gloss=0.07, shadow=0.5, accent="#4b5489"),
        "price_tag": price_tag(DARK_CARD),
        "bar_track": bar_track("#363d66", "#1a1f38"),
        # The exit lane, an indigo band that reads on the slate board without glaring.
        "road": road("#46549a", "#39468a"),
    }
    # Unavailable buttons sink into the night instead of standing out grey.
    for name, (role, glyph, has_off) in ICONS.items():
        if has_off:
            pics[f"btn_{name}_off"] = icon_button(ICON_COLOURS[role], glyph, off=True, off_face="#4a5176", off_ink="#a6acc9")
    for cols in range(4, 9):
        for rows in range(4, 9):
            pics[f"{cols}X{rows}"] = board(cols, rows, BOARD_DARK)
    return {f"{name}_dark": text for name, text in pics.items()}


def main():
    os.makedirs(OUT, exist_ok=True)
    body, target = car_palette()
    pictures = {
        "_2X1redCar_right": car(2, "right", target),
        "_2X1redCar_left": car(2, "left", target),
        "_1X2redCar_up": car(2, "up", target),
        "_1X2redCar_down": car(2, "down", target),
        "arrow": arrow_right(),
        "hint_arrow": hint_arrow_down(),
        "coin": coin(),
        "star": star(),
        "light": light(),
        "tip": tip(),
        "hint_square": square(),
        "road": road(),
        # Deep enough under the middle that white labels keep 4.5:1.
        "button_green": button("#33a05a", "#0e6633", "#0a5229"),
        "button_blue": button("#5a8ff0", "#2450c0", "#1a3c94"),
        "button_plain": button("#ffffff", "#e3e8ff", "#6b74a8"),
        "button_best": best_button(),
        # Home's Daily entry: a deep purple with a faint gloss, as its title
        # sits high on it, where the gloss lies.
        "button_daily": button("#7448e0", "#4a22b0", "#36188a", gloss=0.1),
        "round_button": round_button("#f59e0b"),
        "close": close_icon(),
        "background": background(),
        "panel": panel(),
        "white": white(),
        "level_white": level_tile("#ffffff", "#e3e8ff", "#b9c2f0"),
        "level_yellow": level_tile("#fff3a0", "#ffc21a", "#e09a00"),
        "group_entry": group_entry(),
        "tag_frame": tag_frame(),
        "page_dot": page_dot(),
        "lock": lock_icon(),
        "group_veil": veil(900, 200, 4, 4, 892, 180, 48),
        "level_veil": veil(220, 220, 6, 4, 208, 200, 44),
        "groups_title_0": groups_title(0, "#22c55e"),
        "groups_title_1": groups_title(1, "#f59e0b"),
        "groups_title_2": groups_title(2, "#ef4444"),
        "toggle_on": toggle(True),
        "toggle_off": toggle(False),
        "settings_row": settings_row(),
        "icon_sound": icon_sound(),
        "icon_vibrate": icon_vibrate(),
        "icon_marks": icon_marks(),
        "icon_moon": icon_moon(),
        "icon_hand": icon_hand(),
        "icon_motion": icon_motion(),
        "icon_togo": icon_togo(),
        "strip_mark": strip_mark(),
        "mark_disc": mark_disc(),
        "mark_star": mark_star(),
        "panel_tall": panel_tall(),
        "reward_box": reward_box(),
        "reward_box_open": reward_box_open(),
        "veil_top": dim_band(True),
        "hint_veil": hint_veil(),
        "veil_bottom": dim_band(False),
        "bar_track": bar_track(),
        "bar_fill": bar_fill(),
    }
    for name, (role, glyph, has_off) in ICONS.items():
        pictures[f"btn_{name}"] = icon_button(ICON_COLOURS[role], glyph)
        if has_off:
            pictures[f"btn_{name}_off"] = icon_button(ICON_COLOURS[role], glyph, off=True)
    pictures["price_tag"] = price_tag()
    pictures["glow_ring"] = glow_ring()
    # Each car kind in each palette colour ("_2X1_c3", see CarPalette::pictureName);
    # the plain kind pictures (the home page's and the house ad's) use palette colours too.
    kinds = {"_2X1": (2, "right", False), "_3X1": (3, "right", True), "_1X2": (2, "up", False), "_1X3": (3, "down", True)}
    for name, (cells, facing, truck) in kinds.items():
        for i, colour in enumerate(body):
            pictures[f"{name}_c{i}"] = car(cells, facing, colour, truck)
    for name, i in (("_2X1", 1), ("_3X1", 2), ("_1X2", 0), ("_1X3", 5)):
        cells, facing, truck = kinds[name]
        pictures[name] = car(cells, facing, body[i], truck)
    # Every board size from 4 to 8 cells a side, and an exit marker per height.
    for cols in range(4, 9):
        for rows in range(4, 9):
            pictures[f"{cols}X{rows}"] = board(cols, rows)
    for rows in range(4, 9):
        pictures[f"exit-{rows}"] = exit_marker(rows)
    pictures.update(dark_pictures())
    pictures.update(feel_pictures())
    for name, text in pictures.items():
        with open(os.path.join(OUT, name + ".svg"), "w") as f:
            f.write(text)
    print(f"wrote {len(pictures)} pictures to {os.path.normpath(OUT)}")


if __name__ == "__main__":
    main()
