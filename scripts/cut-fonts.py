#!/usr/bin/env python3
"""Cuts the game's fonts to the glyphs its texts use, for the web build.

The characters come from everything the game can show: the string literals
of its code (game/, engine/, apps/, platform/) and every text file under
assets/ (JSON read as JSON, so its escapes count; any other text file as
UTF-8, so a table of translations added there is covered on the next
build). Printable ASCII is always kept (numbers, names typed into logs).
Hinting and layout tables are kept: the cut draws exactly as the whole font.

  usage: cut-fonts.py --root REPO --out DIR FONT.ttf... [COLLECTION.ttc#N=NAME.ttf...]
A collection's face N is cut into NAME.ttf (Noto Sans CJK: 0 the Japanese
forms, 1 Korean, 2 Simplified Chinese). With --beyond FONT.ttf the cuts keep
only what that font lacks (the fallback face then carries the CJK glyphs
alone, not a second Latin). With --texts FILE.json... only the characters of
those files count (one language's string table and the list of languages'
names: the web build's cut for that language alone).
A cut of a face with PostScript (CFF) outlines, as Noto Sans CJK has, is
saved with TrueType outlines (curves made quadratic): the web build's
FreeType carries the TrueType driver alone.
Needs fontTools (Debian's python3-fonttools).
"""
import argparse
import json
import logging
import os
import re
import sys

try:
    from fontTools import subset
    from fontTools.pens.cu2quPen import Cu2QuPen
    from fontTools.pens.ttGlyphPen import TTGlyphPen
    from fontTools.ttLib import TTFont, newTable
except ImportError:
    sys.exit("cut-fonts: no fontTools for this python3: install python3-fonttools")

CODE_DIRS = ("game", "engine", "apps", "platform")
CODE_EXT = (".cpp", ".h")
TEXT_EXT = (".json", ".txt", ".csv", ".tsv", ".po", ".strings", ".xml", ".html", ".yaml", ".yml", ".ini")

# A C++ string literal's body; prefixes (u8, L, R) do not matter here.
LITERAL = re.compile(r'"((?:[^"\\\n]|\\.)*)"')
ESCAPE = re.compile(r"\\(u[0-9a-fA-F]{4}|U[0-9a-fA-F]{8}|x[0-9a-fA-F]{1,2}|.)")


def literal_chars(body):
    def unescape(m):
        e = m.group(1)
        if e[0] in "uU":
            return chr(int(e[1:], 16))
        if e[0] == "x":
            return ""  # a byte of an encoded character: the bytes themselves are not text
        return {"n": "\n", "t": "\t"}.get(e, e)
    return ESCAPE.sub(unescape, body)


def json_strings(value):
    if isinstance(value, str):
        yield value
    elif isinstance(value, dict):
        for k, v in value.items():
            yield k
            yield from json_strings(v)
    elif isinstance(value, list):
        for v in value:
            yield from json_strings(v)


def shown_characters(root):
    chars = set(chr(c) for c in range(0x20, 0x7F))
    chars.add("\ufffd")
    for d in CODE_DIRS:
        for folder, _, files in os.walk(os.path.join(root, d)):
            for name in files:
                if name.endswith(CODE_EXT):
                    with open(os.path.join(folder, name), encoding="utf-8") as f:
                        for m in LITERAL.finditer(f.read()):
                            chars.update(literal_chars(m.group(1)))
    for folder, _, files in os.walk(os.path.join(root, "assets")):
        for name in files:
            path = os.path.join(folder, name)
            if name.endswith(".json"):
                with open(path, encoding="utf-8") as f:
                    for s in json_strings(json.load(f)):
                        chars.update(s)
            elif name.endswith(TEXT_EXT):
                with open(path, encoding="utf-8") as f:
                    chars.update(f.read())
    return {c for c in chars if c.isprintable() or c == " "}


def to_truetype(font):
    """Replaces a font's CFF outlines with TrueType ones (within a font unit)."""
    order = font.getGlyphOrder()
    glyph_set = font.getGlyphSet()
    quadratic = {}
    for name in order:
        pen = TTGlyphPen(glyph_set)
        glyph_set[name].draw(Cu2QuPen(pen, 1.0, reverse_direction=True))
        quadratic[name] = pen.glyph()
    font["loca"] = newTable("loca")
    font["glyf"] = glyf = newTable("glyf")
    glyf.glyphOrder = order
    glyf.glyphs = quadratic
    for table in ("CFF ", "VORG"):
        if table in font:
            del font[table]
    glyf.compile(font)
    hmtx = font["hmtx"]
    for name, glyph in glyf.glyphs.items():
        if hasattr(glyph, "xMin"):
            hmtx[name] = (hmtx[name][0], glyph.xMin)
    font["maxp"] = maxp = newTable("maxp")
    maxp.tableVersion = 0x00010000
    for field in ("maxZones",):
        setattr(maxp, field, 1)
    for field in ("maxTwilightPoints", "maxStorage", "maxFunctionDefs", "maxInstructionDefs",
                  "maxStackElements", "maxSizeOfInstructions", "maxComponentElements"):
        setattr(maxp, field, 0)
    maxp.compile(font)
    post = font["post"]
    post.formatType = 3.0  # no glyph names
    font.sfntVersion = "\000\001\000\000"


def main():
    ap = argparse.ArgumentParser(description="Cuts fonts to the glyphs of the game's texts.")
    ap.add_argument("--root", required=True)
    ap.add_argument("--out", required=True)
    ap.add_argument("--beyond", help="keep only the characters this font lacks")
    ap.add_argument("--texts", nargs="+", help="only the characters of these JSON files")
    ap.add_argument("fonts", nargs="+")
    a = ap.parse_args()
    logging.getLogger("fontTools").setLevel(logging.ERROR)  # "FFTM NOT subset": a timestamp table, dropped
    if a.texts:
        chars = set(chr(c) for c in range(0x20, 0x7F))
        for path in a.texts:
            with open(path, encoding="utf-8") as f:
                for text in json_strings(json.load(f)):
                    chars.update(text)
        chars = {c for c in chars if c.isprintable() or c == " "}
    else:
        chars = shown_characters(a.root)
    if a.beyond:
        first = TTFont(a.beyond).getBestCmap()
        chars = {c for c in chars if ord(c) not in first}
    os.makedirs(a.out, exist_ok=True)
    for font in a.fonts:
        options = subset.Options()
        options.layout_features = ["*"]
        options.name_IDs = ["*"]
        options.notdef_outline = True
        options.glyph_names = False
        name = os.path.basename(font)
        number = -1
        if "#" in font:  # COLLECTION.ttc#N=NAME.ttf
            font, rest = font.split("#", 1)
            number, name = rest.split("=", 1)
            number = int(number)
        f = TTFont(font, fontNumber=number)
        have = f.getBestCmap()
        sub = subset.Subsetter(options)
        sub.populate(unicodes=[ord(c) for c in chars])
        sub.subset(f)
        if "CFF " in f:
            to_truetype(f)
        out = os.path.join(a.out, name)
        f.save(out)
        missing = sorted(c for c in chars if ord(c) not in have)
        print(f"cut-fonts: {name}: {len(chars) - len(missing)} characters, "
              f"{os.path.getsize(font)} -> {os.path.getsize(out)} bytes"
              + (f"; not in the font: {len(missing)}" if missing else ""))


if __name__ == "__main__":
    main()
