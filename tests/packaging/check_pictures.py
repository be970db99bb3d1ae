#!/usr/bin/env python3
"""Check the compiled-in pictures in resources/ pixel by pixel.

The positron and electron icons must match the tables below (one hex digit =
one palette index per pixel, row 0 at the top), and the button's glyph strip
must follow the play/pause rule computed here. The application icon only gets
a sanity check (size, palette colours). Exits non-zero on any difference.

Usage: tests/packaging/check_pictures.py [resources-dir]
(CTest runs it as packaging.pictures.)
"""
import os
import re
import sys

PALETTE = [
    "#000000", "#800000", "#008000", "#808000", "#000080", "#800080", "#008080", "#808080",
    "#C0C0C0", "#FF0000", "#00FF00", "#FFFF00", "#0000FF", "#FF00FF", "#00FFFF", "#FFFFFF",
]

POSITRON = [
    "FFFFF000000FFFFF",
    "FFFF09999990FFFF",
    "FF009BBBBBB900FF",
    "FF09BBBBBBBB90FF",
    "F09BBBBBBBBBB90F",
    "09BBB0BBBB0BBB90",
    "09BBB0BBBB0BBB90",
    "09BBB9BBBB9BBB90",
    "09BBBBBBBBBBBB90",
    "09BBBBBBBBBBBB90",
    "09BBB9BBBB9BBB90",
    "F09BB099990BB90F",
    "FF09BB0000BB90FF",
    "FF009BBBBBB900FF",
    "FFFF09999990FFFF",
    "FFFFF000000FFFFF",
]

ELECTRON = [
    "FFFFF000000FFFFF",
    "FFFF0CCCCCC0FFFF",
    "FF00CEEEEEEC00FF",
    "FF0CEEEEEEEEC0FF",
    "F0CEEEEEEEEEEC0F",
    "0CEEE0EEEE0EEEC0",
    "0CEEE0EEEE0EEEC0",
    "0CEEECEEEECEEEC0",
    "0CEEEEEEEEEEEEC0",
    "0CEEEEEEEEEEEEC0",
    "0CEEEECCCCEEEEC0",
    "F0CEEC0000CEEC0F",
    "FF0CE0EEEE0EC0FF",
    "FF00CEEEEEEC00FF",
    "FFFF0CCCCCC0FFFF",
    "FFFFF000000FFFFF",
]

# Play sign: in row r, columns 1..PLAY_END[r] are black.
PLAY_END = [1, 3, 5, 7, 9, 11, 13, 15, 15, 13, 11, 9, 7, 5, 3, 1]


def glyph_strip():
    """The expected 64x16 strip as colours: glyphs play, play, pause, pause."""
    black, white = "#000000", "#FFFFFF"
    rows = []
    for r in range(16):
        play = [black if 1 <= x <= PLAY_END[r] else white for x in range(16)]
        pause = [black if (2 <= x <= 6 or 9 <= x <= 13) else white for x in range(16)]
        rows.append(play + play + pause + pause)
    return rows


def read_xpm(path):
    """Parse an XPM3 file; return (width, height, colour list per row, raw rows, colour table)."""
    text = open(path, encoding="ascii").read()
    if not text.startswith("/* XPM */"):
        raise ValueError("missing /* XPM */ header")
    if not re.search(r"static\s+const\s+char\s*\*\s*const\s+\w+\s*\[\s*\]\s*=\s*\{", text):
        raise ValueError("missing 'static const char* const name[] = {' declaration")
    body = re.sub(r"/\*.*?\*/", "", text, flags=re.S)
    strings = re.findall(r'"((?:[^"\\]|\\.)*)"', body)
    if not strings:
        raise ValueError("no strings")
    values = strings[0].split()
    w, h, ncolours, cpp = (int(v) for v in values[:4])
    if cpp != 1:
        raise ValueError(f"{cpp} characters per pixel, expected 1")
    table = {}
    for line in strings[1:1 + ncolours]:
        ch, rest = line[0], line[1:].split()
        if len(rest) != 2 or rest[0] != "c":
            raise ValueError(f"colour line {line!r}: expected '<char> c <colour>'")
        if ch in table:
            raise ValueError(f"character {ch!r} defined twice")
        table[ch] = rest[1].upper() if rest[1].startswith("#") else rest[1]
    raw = strings[1 + ncolours:]
    if len(raw) != h:
        raise ValueError(f"{len(raw)} pixel rows, header says {h}")
    rows = []
    for y, line in enumerate(raw):
        if len(line) != w:
            raise ValueError(f"row {y} has {len(line)} pixels, header says {w}")
        for x, ch in enumerate(line):
            if ch not in table:
                raise ValueError(f"row {y} column {x}: undefined character {ch!r}")
        rows.append([table[ch] for ch in line])
    return w, h, rows, raw, table


def compare(name, rows, expected, errors):
    for y, (got_row, want_row) in enumerate(zip(rows, expected)):
        for x, (got, want) in enumerate(zip(got_row, want_row)):
            if got != want:
                errors.append(f"{name}: row {y} column {x}: {got}, expected {want}")


def load(directory, name, size, errors):
    """The picture as (rows, raw rows, colour table, whether it has the size), or None if unreadable."""
    try:
        w, h, rows, raw, table = read_xpm(os.path.join(directory, name))
    except (OSError, ValueError) as e:
        errors.append(f"{name}: {e}")
        return None
    if (w, h) != size:
        errors.append(f"{name}: {w}x{h}, expected {size[0]}x{size[1]}")
    return rows, raw, table, (w, h) == size


def check_icon(directory, name, table_rows, errors):
    picture = load(directory, name, (16, 16), errors)
    if not picture or not picture[3]:
        return
    rows, raw, table, _ = picture
    # All sixteen palette colours, each under its hex digit, and nothing else.
    want_table = {"0123456789ABCDEF"[i]: PALETTE[i] for i in range(16)}
    if table != want_table:
        errors.append(f"{name}: colour table differs from the 16-colour palette by hex digit")
    expected = [[PALETTE[int(ch, 16)] for ch in row] for row in table_rows]
    compare(name, rows, expected, errors)
    # The characters themselves mirror the table row for row.
    for y, (got, want) in enumerate(zip(raw, table_rows)):
        if got != want:
            errors.append(f"{name}: row {y} text {got!r}, expected {want!r}")


def check_glyphs(directory, errors):
    name = "glyphs.xpm"
    picture = load(directory, name, (64, 16), errors)
    if not picture or not picture[3]:
        return
    rows, _, table, _ = picture
    if table != {"0": "#000000", "1": "#FFFFFF"}:
        errors.append(f"{name}: colour table {table}, expected 0 black and 1 white")
    compare(name, rows, glyph_strip(), errors)


def check_app_icon(directory, errors):
    name = "torvik.xpm"
    picture = load(directory, name, (32, 32), errors)
    if not picture:
        return
    table = picture[2]
    for ch, colour in table.items():
        if colour == "None":
            continue
        if ch not in "0123456789ABCDEF" or PALETTE[int(ch, 16)] != colour:
            errors.append(f"{name}: character {ch!r} is {colour}, not palette index {ch}")


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    directory = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "..", "resources")
    errors = []
    check_icon(directory, "positron.xpm", POSITRON, errors)
    check_icon(directory, "electron.xpm", ELECTRON, errors)
    check_glyphs(directory, errors)
    check_app_icon(directory, errors)
    for e in errors[:200]:
        print(e)
    if errors:
        print(f"FAILED: {len(errors)} difference(s)")
        return 1
    print("OK: positron.xpm, electron.xpm, glyphs.xpm match; torvik.xpm is a 32x32 palette picture")
    return 0


if __name__ == "__main__":
    sys.exit(main())
