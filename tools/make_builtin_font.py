#!/usr/bin/env python3
"""Generates platform/src/rt_font_builtin.cpp, the runtime's built-in 8 x 8 font.

Reads an 8-pixel-wide, 8-pixel-high PC screen font (PSF1 or PSF2, gzipped or
not) with its unicode table and writes 256 glyphs of 8 bytes for Latin-1:
code c is the glyph the font maps to U+00cc. Codes 0-31 and 127-159 are blank.

The top row of every glyph is kept blank: the toolkit draws the first line of
a text field or list right under a 1-pixel border, and lines of text follow
each other without a gap. A glyph inked in its top row is squeezed by one row
above its last row: of two equal adjacent rows one is dropped, else the two
most alike are merged; what lies above moves down by one. A letter with a mark
above it (an accent, a diaeresis, a ring) keeps that mark: the squeeze is made
in the letter below it, so that letters differing only in their marks stay
apart. Two characters end up with the same glyph only where the font itself
draws them alike (space and no-break space, hyphen and soft hyphen); the
script refuses to write any other table.

    tools/make_builtin_font.py [font.psf.gz] [output.cpp]

Defaults: /usr/share/consolefonts/Lat15-VGA8.psf.gz (Debian package
console-setup-linux) and platform/src/rt_font_builtin.cpp beside this script.
"""

import gzip
import os
import struct
import sys
import unicodedata

DEFAULT_FONT = "/usr/share/consolefonts/Lat15-VGA8.psf.gz"
DEFAULT_OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "platform", "src",
                           "rt_font_builtin.cpp")


# In an 8-row cell the marks above a letter take its top two rows.
MARK_ROWS = 2
# Last pair of rows a squeeze may touch: (5, 6); row 7 is the descender.
LAST_PAIR = 5


class FontError(Exception):
    pass


def read_psf(data):
    """Answers (width, height, glyphs, unicode map code point -> glyph index)."""
    if data[:2] == b"\x36\x04":
        mode, height = data[2], data[3]
        count = 512 if mode & 0x01 else 256
        width, stride, offset = 8, height, 4
        glyphs = [data[offset + i * stride: offset + (i + 1) * stride] for i in range(count)]
        table = {}
        if mode & 0x06:
            pos = offset + count * stride
            for index in range(count):
                in_sequence = False
                while True:
                    if pos + 2 > len(data):
                        raise FontError("unicode table cut short")
                    (u,) = struct.unpack_from("<H", data, pos)
                    pos += 2
                    if u == 0xFFFF:
                        break
                    if u == 0xFFFE:
                        in_sequence = True
                    elif not in_sequence:
                        table.setdefault(u, index)
        return width, height, glyphs, table
    if data[:4] == b"\x72\xb5\x4a\x86":
        _, header, flags, count, size, height, width = struct.unpack_from("<7I", data, 4)
        stride = (width + 7) // 8 * height
        if size != stride:
            raise FontError("unexpected glyph size")
        glyphs = [data[header + i * size: header + (i + 1) * size] for i in range(count)]
        table = {}
        if flags & 0x01:
            pos = header + count * size
            for index in range(count):
                end = data.index(b"\xff", pos)
                entry = data[pos:end]
                pos = end + 1
                single = entry.split(b"\xfe", 1)[0]
                for ch in single.decode("utf-8"):
                    table.setdefault(ord(ch), index)
        return width, height, glyphs, table
    raise FontError("not a PSF font")


def latin1_glyphs(width, height, glyphs, table):
    if width != 8 or height != 8:
        raise FontError("the font must have 8 x 8 cells, not %d x %d" % (width, height))
    if not table:
        raise FontError("the font has no unicode table")
    out = []
    for code in range(256):
        if code < 32 or 127 <= code <= 159:
            out.append(bytes(8))
            continue
        if code not in table:
            raise FontError("no glyph for U+%04X" % code)
        first = MARK_ROWS if has_mark_above(code) else 0
        out.append(squeeze_top_row(bytes(glyphs[table[code]]), first))
    check_distinct(out, glyphs, table)
    return out


def has_mark_above(code):
    """True for a letter composed of a base letter and a mark above it."""
    parts = unicodedata.decomposition(chr(code)).split()
    if len(parts) != 2 or parts[0].startswith("<"):
        return False
    return unicodedata.combining(chr(int(parts[1], 16))) == 230


def squeeze_top_row(glyph, first=0):
    """The glyph with a blank top row; rows above row `first` stay whole."""
    rows = list(glyph)
    if rows[0] == 0:
        return bytes(rows)
    pairs = range(first, LAST_PAIR + 1)  # (i, i + 1)
    equal = [i for i in pairs if rows[i] == rows[i + 1]]
    if equal:
        i = equal[0]
    else:
        i = min(pairs, key=lambda k: (bin(rows[k] ^ rows[k + 1]).count("1"), k))
        rows[i + 1] |= rows[i]
    # Drop row i; rows 0 .. i - 1 move down one, row 0 becomes blank.
    return bytes([0] + rows[:i] + rows[i + 1:])


def check_distinct(out, glyphs, table):
    """Two printable characters share a glyph only where the font does."""
    seen = {}
    for code in list(range(0x20, 0x7F)) + list(range(0xA0, 0x100)):
        other = seen.setdefault(out[code], code)
        if other != code and glyphs[table[other]] != glyphs[table[code]]:
            raise FontError("U+%04X and U+%04X came out alike" % (other, code))


def render(rows, source):
    lines = [
        "// Built-in 8 x 8 font of the runtime, Latin-1 (code c is U+00cc); codes",
        "// 0-31 and 127-159 are blank; the top row of every glyph is blank. One byte",
        "// per row, top row first, leftmost pixel in the high bit.",
        "//",
        "// Generated by tools/make_builtin_font.py from %s" % os.path.basename(source),
        "// of the Debian package console-setup-linux, whose copyright file says:",
        "// \"All console fonts are public domain by nature.\"",
        "// Do not edit: run the script again instead.",
        "",
        '#include "rt_gfx_internal.h"',
        "",
        "const uint8_t rt_font_builtin_bits[256][8] = {",
    ]
    for code, glyph in enumerate(rows):
        shown = chr(code) if 32 < code < 127 and chr(code) not in "\\" else ""
        note = "  // 0x%02X %s" % (code, shown) if shown else "  // 0x%02X" % code
        lines.append("    {" + ", ".join("0x%02X" % b for b in glyph) + "}," + note)
    lines.append("};")
    return "\n".join(lines) + "\n"


def main(argv):
    source = argv[1] if len(argv) > 1 else DEFAULT_FONT
    target = argv[2] if len(argv) > 2 else DEFAULT_OUT
    with open(source, "rb") as f:
        data = f.read()
    if data[:2] == b"\x1f\x8b":
        data = gzip.decompress(data)
    try:
        rows = latin1_glyphs(*read_psf(data))
    except (FontError, ValueError, struct.error, UnicodeDecodeError) as e:
        print("make_builtin_font: %s: %s" % (source, e), file=sys.stderr)
        return 1
    with open(target, "w", encoding="ascii", newline="\n") as f:
        f.write(render(rows, source))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
