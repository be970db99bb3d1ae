"""What the screen shows: screenshots, the particle pictures, and the checks on them.

A check returns None when the screen shows what it should, else a text that says
what differs; expect() turns a failed condition into a Failure that keeps the
screenshot showing it.
"""

import os
import pathlib
import subprocess

from failure import Failure
from layout import FIELD_COLOUR, FORM, ICON

# Client pixels of the window that no control covers: they show the window's colour.
FREE_SPOTS = [(300, 465), (635, 100), (88, 285)]


def read_xpm(path):
    """16x16 XPM with one character per pixel -> list of rows of (r, g, b)."""
    strings = []
    for line in pathlib.Path(path).read_text().splitlines():
        line = line.strip()
        if line.startswith('"'):
            strings.append(line[1 : line.index('"', 1)])
    width, height, ncolours, cpp = (int(v) for v in strings[0].split())
    if cpp != 1:
        raise ValueError(f"{path}: {cpp} characters per pixel")
    palette = {}
    for entry in strings[1 : 1 + ncolours]:
        key, kind, colour = entry[0], entry[2:].split()[0], entry[2:].split()[1]
        if kind != "c" or not colour.startswith("#"):
            raise ValueError(f"{path}: colour entry {entry!r}")
        palette[key] = tuple(int(colour[k : k + 2], 16) for k in (1, 3, 5))
    rows = strings[1 + ncolours : 1 + ncolours + height]
    if len(rows) != height or any(len(r) != width for r in rows):
        raise ValueError(f"{path}: pixel rows do not match {width}x{height}")
    return [[palette[ch] for ch in row] for row in rows]


class Shot:
    """One screenshot read from binary PPM; origin is its top-left corner on the screen,
    client the top-left corner of the window's client area."""

    def __init__(self, data, name, origin, client):
        self.data = data
        self.name = name
        self.origin = origin
        self.client = client
        fields, pos = [], 0
        while len(fields) < 4:
            while data[pos : pos + 1].isspace():
                pos += 1
            if data[pos : pos + 1] == b"#":
                pos = data.index(b"\n", pos)
                continue
            end = pos
            while not data[end : end + 1].isspace():
                end += 1
            fields.append(data[pos:end])
            pos = end
        if fields[0] != b"P6" or fields[3] != b"255":
            raise Failure(f"not an 8-bit binary PPM: {b' '.join(fields)!r}")
        self.width, self.height = int(fields[1]), int(fields[2])
        self.pixels = data[pos + 1 :]
        if len(self.pixels) != self.width * self.height * 3:
            raise Failure(f"PPM of {self.width}x{self.height} holds {len(self.pixels)} bytes")

    def offset(self, x, y):
        """Byte offset of a client pixel of the window."""
        sx, sy = self.client[0] + x - self.origin[0], self.client[1] + y - self.origin[1]
        if not (0 <= sx < self.width and 0 <= sy < self.height):
            raise Failure(f"client pixel ({x},{y}) is outside the screenshot")
        return (sy * self.width + sx) * 3

    def at(self, x, y):
        """Colour of a client pixel of the window as (r, g, b)."""
        i = self.offset(x, y)
        return tuple(self.pixels[i : i + 3])

    def row(self, x, y, width):
        """Bytes of width client pixels starting at (x, y)."""
        i = self.offset(x, y)
        return self.pixels[i : i + 3 * width]


def hexcolour(c):
    return "#%02X%02X%02X" % c



def save_png(shot):
    """Keep a screenshot for a person to look at; returns its path."""
    ppm, png = shot.name + ".ppm", shot.name + ".png"
    with open(ppm, "wb") as f:
        f.write(shot.data)
    if subprocess.run(["convert", ppm, png], capture_output=True).returncode == 0:
        os.remove(ppm)
        return png
    return ppm



def expect(condition, message, shot=None):
    """Fail with message, keeping the screenshot that shows it when there is one."""
    if not condition:
        raise Failure(message + (f" (screenshot {save_png(shot)})" if shot is not None else ""))


def icon_at(shot, corner, icon):
    """None when the 16x16 square at corner (client pixels; a control's top-left corner
    when given a control) equals icon, else why not."""
    corner = (corner[0], corner[1])
    wrong = []
    for r in range(ICON):
        for c in range(ICON):
            got = shot.at(corner[0] + c, corner[1] + r)
            if got != icon[r][c]:
                wrong.append((c, r, got, icon[r][c]))
    if not wrong:
        return None
    c, r, got, want = wrong[0]
    return (f"{len(wrong)} of 256 pixels differ at {corner}, first at icon ({c},{r}): "
            f"{hexcolour(got)} instead of {hexcolour(want)}")


def field_is(shot, expected):
    """None when the field shows exactly the rows of expected (bytes per row), else why not."""
    left, top, width, height = FORM.field
    wrong, first = 0, None
    for y in range(height):
        got_row = shot.row(left, top + y, width)
        if got_row == expected[y]:
            continue
        for x in range(width):
            got, want = tuple(got_row[3 * x : 3 * x + 3]), tuple(expected[y][3 * x : 3 * x + 3])
            if got != want:
                wrong += 1
                if first is None:
                    first = (left + x, top + y, got, want)
    if not wrong:
        return None
    x, y, got, want = first
    return (f"{wrong} field pixels differ, first at ({x},{y}): {hexcolour(got)} "
            f"instead of {hexcolour(want)}")


def plain_field(colour):
    return [bytes(colour) * FORM.field.width for _ in range(FORM.field.height)]


def painted_field(placed):
    """Expected field: the field's colour (white) with each (corner, icon) painted in order, opaque."""
    width, height = FORM.field.width, FORM.field.height
    rows = [bytearray(plain_field(FIELD_COLOUR)[0]) for _ in range(height)]
    for (cx, cy), icon in placed:
        for r in range(ICON):
            for c in range(ICON):
                if 0 <= cx + c < width and 0 <= cy + r < height:
                    rows[cy + r][3 * (cx + c) : 3 * (cx + c) + 3] = bytes(icon[r][c])
    return [bytes(r) for r in rows]


def window_colour(shot):
    """The window's colour, where no control covers it."""
    covered = [p for p in FREE_SPOTS if FORM.covered(*p)]
    expect(not covered, f"{covered} lie on a control of {FORM.path}: choose other free spots")
    colours = {shot.at(x, y) for x, y in FREE_SPOTS}
    expect(len(colours) == 1, f"free window area is not one colour: {sorted(map(hexcolour, colours))}")
    return colours.pop()



def ink_columns(shot, rect):
    """x of the columns inside a field's frame that hold dark (text) pixels."""
    left, top, width, height = rect
    return [x for x in range(left + 1, left + width - 1)
            if any(sum(shot.at(x, y)) < 3 * 110 for y in range(top + 2, top + height - 2))]



def particle_pictures(resources):
    """The positron's and the electron's pictures from the resources folder, each ICON px square."""
    pictures = []
    for name in ("positron.xpm", "electron.xpm"):
        path = os.path.join(resources, name)
        picture = read_xpm(path)
        if len(picture) != ICON or any(len(row) != ICON for row in picture):
            raise ValueError(f"{path}: not {ICON}x{ICON} pixels, as the checks on icons take it")
        pictures.append(picture)
    return pictures
