"""The window's layout as the program builds it, read from its own resources/unit1.json,
the colours it draws in, read from its form/look.h, and its texts, from resources/texts.h.

The tests look for each control where the layout puts it and check the texts the
layout gives it, so the layout is written down once: in the file the program is
built from. FORM holds it; load() reads it again from another resources folder.
"""

import ast
import json
import pathlib
import re
from collections import namedtuple

ICON = 16  # px: the side of the particle pictures (resources/positron.xpm, electron.xpm)

DEFAULT_RESOURCES = pathlib.Path(__file__).resolve().parent.parent.parent / "resources"
LOOK = pathlib.Path(__file__).resolve().parent.parent.parent / "form" / "look.h"


def look_colour(name):
    """A colour of form/look.h ("constexpr std::uint32_t FieldColor = 0xAARRGGBB;") as (r, g, b)."""
    found = re.search(rf"\b{name}\s*=\s*0x([0-9A-Fa-f]{{8}})\b", LOOK.read_text(encoding="utf-8"))
    if not found:
        raise ValueError(f"{LOOK}: no colour {name}")
    argb = int(found.group(1), 16)
    return ((argb >> 16) & 0xFF, (argb >> 8) & 0xFF, argb & 0xFF)


FIELD_COLOUR = look_colour("FieldColor")  # a new picture of the field, before any particle


def catalogue(name):
    """A text of the program's catalogue, resources/texts.h: one ("… Name[] = "…";") as a str,
    a list of them ("… Name[] = {"…", "…"};") as a list of str."""
    source = (DEFAULT_RESOURCES / "texts.h").read_text(encoding="utf-8")
    found = re.search(rf"\b{name}\[\]\s*=\s*(\{{[^}}]*\}}|(?:\s*\"(?:[^\"\\]|\\.)*\")+)\s*;", source)
    if not found:
        raise ValueError(f"texts.h: no text {name}")
    strings = [ast.literal_eval(s) for s in re.findall(r'"(?:[^"\\]|\\.)*"', found.group(1))]
    return strings if found.group(1).startswith("{") else "".join(strings)


class Rect(namedtuple("Rect", "left top width height")):
    """A rectangle in client pixels of the window (the window's own: in screen pixels)."""

    @property
    def centre(self):
        return (self.left + self.width // 2, self.top + self.height // 2)

    def contains(self, x, y):
        return self.left <= x < self.left + self.width and self.top <= y < self.top + self.height


class Control(Rect):
    """One control of the layout: its rectangle, and in props all its entries in the file
    (Text, Caption, DefaultColWidth …)."""


class Layout:
    """Form1 and its controls; a control is reached by its name, FORM.BitBtn1."""

    def __init__(self, resources=DEFAULT_RESOURCES):
        self.load(resources)

    def load(self, resources):
        path = pathlib.Path(resources) / "unit1.json"
        data = json.loads(path.read_text(encoding="utf-8"))
        form = data["Form1"]
        self.path = path
        self.window = Rect(form["Left"], form["Top"], form["Width"], form["Height"])  # frame included
        self.caption = form["Caption"]
        self.controls = {}
        for entry in data["Controls"]:
            control = Control(entry["Left"], entry["Top"], entry["Width"], entry["Height"])
            control.props = entry
            self.controls[entry["Name"]] = control

    def __getattr__(self, name):
        controls = self.__dict__.get("controls", {})
        if name in controls:
            return controls[name]
        raise AttributeError(f"{name}: no such control in the layout")

    def text(self, name):
        """The text a control starts with (an input field's Text)."""
        return self.controls[name].props["Text"]

    @property
    def field(self):
        """Image3, the white field the particles move on."""
        return self.Image3

    @property
    def field_max(self):
        """The largest x and y of a particle's top-left corner: its icon stays on the field."""
        return (self.Image3.width - ICON, self.Image3.height - ICON)

    @property
    def client_needed(self):
        """The client area the controls need: up to the right and the bottom of the farthest."""
        return (max(c.left + c.width for c in self.controls.values()),
                max(c.top + c.height for c in self.controls.values()))

    def covered(self, x, y):
        """Whether a control covers the client pixel (x, y)."""
        return any(c.contains(x, y) for c in self.controls.values())

    def cell_centre(self, col, row):
        """The middle of a cell of StringGrid1 in client pixels: a 1-px frame, then columns
        and rows of the default size, each with its 1-px grid line."""
        grid = self.StringGrid1
        pitch_x = grid.props["DefaultColWidth"] + 1
        pitch_y = grid.props["DefaultRowHeight"] + 1
        return (grid.left + 1 + pitch_x * col + pitch_x // 2, grid.top + 1 + pitch_y * row + pitch_y // 2)


FORM = Layout()
