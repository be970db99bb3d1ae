#!/usr/bin/env python3
"""End-to-end tests of the real torvik binary on its own Xvfb server.

Each test starts a fresh X server (Xvfb with -noreset on a display it picks
itself), starts torvik on it, drives it with xdotool as a person would (mouse
drags, clicks, keys) and reads what the window shows from the screen's
pixels, read with libX11's XGetImage through ctypes (ImageMagick keeps the
screenshots of failed checks as PNG). Nothing inside the program is reached
in any other way.

Closing the window: without a window manager there is no title bar and Alt+F4
means nothing. `xdotool windowclose` destroys the X window behind Qt's back
(the program keeps running without a window) and `xdotool windowkill` cuts the
client's connection (Qt exits with "The X11 connection broke", code 1). So the
tests do what a window manager does for its close button: they send the
window a WM_PROTOCOLS client message carrying WM_DELETE_WINDOW (the window
lists that protocol), through libX11 loaded with ctypes. Qt treats it as a
close request, the main window closes and the loop ends.

Usage: torvik_e2e.py --binary PATH [--resources DIR] [--artefacts DIR] TEST...
Tests: start_and_close drag_and_step bad_dt_reports clear_by_menu
       close_while_running command_line_ignored, and under the openbox window
       manager (as users have one) wm_window wm_tab_from_editor wm_long_reports
       wm_calm_failing_run; or "all". Logs of the server, the window manager and
the program, and the screenshot of each failed check, go to the artefacts
directory.
"""

import argparse
import ctypes
import ctypes.util
import math
import os
import pathlib
import shutil
import subprocess
import sys
import tempfile
import time

# --- what the window is made of -------------------------------------------------

SCREEN = (1024, 768)  # the X server's screen unless a test asks for another
WINDOW_LEFT, WINDOW_TOP = 192, 106  # the window's outer top-left corner on the screen
WINDOW_WIDTH, WINDOW_HEIGHT = 640, 480  # outer size, frame and title bar included
CLIENT_MIN = (631, 449)  # the client area the controls need
FIELD = (0, 0, 631, 279)  # Image3: left, top, width, height in client pixels
IMAGE1 = (96, 296)  # positron icon, top-left
IMAGE2 = (128, 296)  # electron icon, top-left
ICON = 16
BUTTON = (8, 280, 75, 41)  # BitBtn1
EDIT2 = (32, 384, 121, 20)
FREE_SPOTS = [(300, 465), (635, 100), (88, 285)]  # window area no control covers
FIELD_MAX_X, FIELD_MAX_Y = 615, 263

TITLE = "トルヴィク"
COUNT_PREFIX = "トルヴィク - 粒子数："
REPORT_TITLE = "torvik"

# Where the pointer rests between actions: off the window, so no hint box
# covers what the screenshots look at.
PARK = (1010, 760)

# --- the pace of the tests --------------------------------------------------------
#
# Some checks hold the program to a time: after a report is answered the ticks
# wait HOLD_AFTER_REPORT for the user (form/tapplication.h, HoldAfterReportMs),
# so that a person can reach the button; a 1-s tick leaves a second to stop the
# run after it. The test acts at a person's pace, but on a busy machine its own
# steps (xdotool, screenshots) can take longer than such a time allows, and a
# tick then rightly comes first. So each such step measures itself: one that
# took longer than the time allows, less a margin for the program to take the
# input in, proves nothing about the program; the test says so and repeats the
# step (at most PACE_ATTEMPTS times). It fails only when the program broke the
# rule within a step made in time.
HOLD_AFTER_REPORT = 2.0  # s
PACE_MARGIN = 0.4  # s left to the program to read the input that ends a step
PACE_ATTEMPTS = 4

# --- the physics the program claims, computed here independently ---------------

K0 = 9e15
ELEMENTARY_CHARGE = 1.60217733e-19
ELECTRON_MASS = 9.1093897e-31
ZERO_NUDGE = 0.0001


def force(k0, qi, qj, dx, dy):
    """Push of particle j on particle i, the program's three cases."""
    p = (k0 * qi) * qj
    if dx == 0:
        return 0.0, (p / dy) / dy
    if dy == 0:
        return (p / dx) / dx, 0.0
    s = (dx * dx) + (dy * dy)
    r = math.sqrt(s)
    return ((p / dy) / r) / s, ((p / dx) / r) / s


def one_step(particles, dt, k0=K0):
    """Positions after one step; particles are dicts x, y, vx, vy, q, m."""
    result = []
    for i, pi in enumerate(particles):
        ax = ay = 0.0
        for j, pj in enumerate(particles):
            if j == i:
                continue
            dx = pi["x"] - pj["x"]
            dy = pi["y"] - pj["y"]
            if dx == 0:
                dx = ZERO_NUDGE + dx
            if dy == 0:
                dy = ZERO_NUDGE + dy
            fx, fy = force(k0, pi["q"], pj["q"], dx, dy)
            ax = (fx / pi["m"]) + ax
            ay = (fy / pi["m"]) + ay
        nx = ((pi["vx"] * dt) + pi["x"]) + ((ax * dt) * dt)
        ny = ((pi["vy"] * dt) + pi["y"]) + ((ay * dt) * dt)
        result.append((min(max(nx, 0.0), FIELD_MAX_X), min(max(ny, 0.0), FIELD_MAX_Y)))
    return result


# --- pictures ------------------------------------------------------------------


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

    def __init__(self, data, name, origin, client=(WINDOW_LEFT, WINDOW_TOP)):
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


# --- the session: X server, program, input ---------------------------------------


class Failure(Exception):
    pass


class Session:
    def __init__(self, binary, artefacts, name, wm=False, screen=SCREEN, scale=None):
        self.binary = binary
        self.wm = wm  # run openbox as the window manager, as users have one
        self.screen = screen  # the X screen's size, px
        self.scale = scale  # QT_SCALE_FACTOR, or None for none
        self.client = (WINDOW_LEFT, WINDOW_TOP)  # the client area's top-left on the screen
        self.size = (WINDOW_WIDTH, WINDOW_HEIGHT)  # the client area's size
        self.openbox = None
        self.artefacts = artefacts
        self.name = name
        self.shots = 0
        self.xvfb = None
        self.program = None
        self.logs = []
        self.window = None
        self.runtime = tempfile.mkdtemp(prefix="torvik-e2e-")
        os.chmod(self.runtime, 0o700)

    # X server and program

    def start_server(self):
        read_end, write_end = os.pipe()
        self.logs.append(open(os.path.join(self.artefacts, f"{self.name}-xvfb.log"), "w"))
        self.xvfb = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_end), "-screen", "0", f"{self.screen[0]}x{self.screen[1]}x24",
             "-noreset", "-nolisten", "tcp"],
            pass_fds=(write_end,), stdout=subprocess.DEVNULL, stderr=self.logs[-1])
        os.close(write_end)
        number = b""
        with os.fdopen(read_end, "rb") as pipe:
            while not number.endswith(b"\n"):
                chunk = pipe.read(1)
                if not chunk:
                    raise Failure("Xvfb ended before it announced its display")
                number += chunk
        self.env = dict(os.environ)
        self.env.update(DISPLAY=":" + number.decode().strip(), QT_QPA_PLATFORM="xcb",
                        LC_ALL="C.UTF-8", LANG="C.UTF-8", XDG_RUNTIME_DIR=self.runtime)
        # In a sanitizer build, leaks inside libdbus (loaded by Qt on X11) would
        # turn the exit code non-zero; torvik's own leaks are still reported.
        lsan = self.env.get("LSAN_OPTIONS", "")
        if "suppressions=" not in lsan:
            supp = os.path.join(os.path.dirname(os.path.abspath(__file__)), "lsan.supp")
            self.env["LSAN_OPTIONS"] = (lsan + ":" if lsan else "") + "suppressions=" + supp
        for key in ("WAYLAND_DISPLAY", "QT_SCALE_FACTOR", "QT_SCREEN_SCALE_FACTORS",
                    "QT_AUTO_SCREEN_SCALE_FACTOR", "QT_ENABLE_HIGHDPI_SCALING", "XAUTHORITY"):
            self.env.pop(key, None)
        if self.scale:
            self.env["QT_SCALE_FACTOR"] = self.scale
        # xdotool releases Shift before the key it modifies: stalled in between on a
        # busy machine, it would leave the server repeating a bare Return. A key held
        # that long is the test's own delay, never meant as a held key.
        with XDisplay(self.env["DISPLAY"]) as display:
            x11().XAutoRepeatOff(display)
            x11().XSync(display, 0)
        if self.wm:
            self.start_window_manager()

    def start_window_manager(self):
        """openbox with its default configuration; ready once it announces itself on the root."""
        self.logs.append(open(os.path.join(self.artefacts, f"{self.name}-openbox.log"), "w"))
        config = os.path.join(self.runtime, "config")
        os.makedirs(config, exist_ok=True)
        env = dict(self.env, XDG_CONFIG_HOME=config)
        self.openbox = subprocess.Popen(["openbox", "--sm-disable"], env=env, stdout=self.logs[-1],
                                        stderr=subprocess.STDOUT)
        end = time.monotonic() + 20
        while time.monotonic() < end:
            out = subprocess.run(["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"], env=self.env,
                                 capture_output=True, text=True).stdout
            if "window id" in out:
                return
            if self.openbox.poll() is not None:
                raise Failure(f"openbox ended with code {self.openbox.returncode}")
            time.sleep(0.1)
        raise Failure("openbox did not announce itself within 20 s")

    def start_program(self, args=()):
        self.logs.append(open(os.path.join(self.artefacts, f"{self.name}-torvik.log"), "w"))
        self.program = subprocess.Popen([self.binary, *args], env=self.env, stdout=self.logs[-1],
                                        stderr=subprocess.STDOUT)
        self.window = self.wait_for_window("^" + TITLE + "$")
        if self.wm:
            # Framed by the window manager, the window takes its size once it knows the frame.
            end = time.monotonic() + 10
            while self.frame() == (0, 0, 0, 0) or self.outer_geometry()[2:] != (WINDOW_WIDTH, WINDOW_HEIGHT):
                if time.monotonic() >= end:
                    break
                time.sleep(0.1)
        else:
            got = self.client_geometry()
            expect(got == (WINDOW_LEFT, WINDOW_TOP, WINDOW_WIDTH, WINDOW_HEIGHT),
                   f"window geometry {got}, expected {(WINDOW_LEFT, WINDOW_TOP, WINDOW_WIDTH, WINDOW_HEIGHT)}")
        x, y, w, h = self.client_geometry()
        self.client, self.size = (x, y), (w, h)
        # The client area is filled in by the first paint: wait until the icons show.
        self.poll(lambda s: icon_at(s, IMAGE1, self.positron), "the window is painted")

    def client_geometry(self, window=None):
        """Left, top, width and height of a window's client area on the screen (xwininfo)."""
        out = subprocess.run(["xwininfo", "-id", str(window or self.window)], env=self.env,
                             capture_output=True, text=True).stdout
        values = {}
        for line in out.splitlines():
            key, _, value = line.strip().partition(":")
            values[key] = value.strip()
        try:
            return tuple(int(values[k]) for k in ("Absolute upper-left X", "Absolute upper-left Y",
                                                  "Width", "Height"))
        except (KeyError, ValueError):
            raise Failure(f"xwininfo gave no geometry for window {window or self.window}: {out!r}")

    def frame(self, window=None):
        """The window manager's frame around a window: left, right, top, bottom (0s without one)."""
        out = subprocess.run(["xprop", "-id", str(window or self.window), "_NET_FRAME_EXTENTS"],
                             env=self.env, capture_output=True, text=True).stdout
        if "=" not in out:
            return (0, 0, 0, 0)
        return tuple(int(v) for v in out.split("=", 1)[1].split(","))

    def outer_geometry(self, window=None):
        """Left, top, width and height of a window with its frame and title bar."""
        x, y, w, h = self.client_geometry(window)
        left, right, top, bottom = self.frame(window)
        return (x - left, y - top, w + left + right, h + top + bottom)

    def wait_for_window(self, pattern, deadline=30):
        end = time.monotonic() + deadline
        while time.monotonic() < end:
            self.check_running()
            ids = self.search(pattern)
            if ids:
                return ids[0]
            time.sleep(0.1)
        raise Failure(f"no visible window named {pattern!r} within {deadline} s")

    def search(self, pattern):
        out = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", pattern],
                             env=self.env, capture_output=True, text=True)
        return out.stdout.split()

    def check_running(self):
        if self.program is not None and self.program.poll() is not None:
            raise Failure(f"torvik ended unexpectedly with code {self.program.returncode}")

    def close_window(self):
        """Ask the window to close the way a window manager's close button does."""
        if not send_delete_window(self.env["DISPLAY"], int(self.window)):
            raise Failure("the main window was gone before the close request")

    def wait_exit(self, deadline=30):
        try:
            return self.program.wait(timeout=deadline)
        except subprocess.TimeoutExpired:
            raise Failure(f"torvik did not end within {deadline} s after the close request")

    def stop(self):
        if self.program is not None and self.program.poll() is None:
            self.program.kill()
            self.program.wait()
        if self.openbox is not None and self.openbox.poll() is None:
            self.openbox.terminate()
            self.openbox.wait()
        if self.xvfb is not None:
            self.xvfb.terminate()
            try:
                self.xvfb.wait(timeout=10)
            except subprocess.TimeoutExpired:
                self.xvfb.kill()
                self.xvfb.wait()
        for log in self.logs:
            log.close()
        shutil.rmtree(self.runtime, ignore_errors=True)

    # input

    def xdo(self, *args):
        out = subprocess.run(["xdotool", *map(str, args)], env=self.env, capture_output=True, text=True)
        if out.returncode != 0:
            raise Failure(f"xdotool {' '.join(map(str, args))} failed: {out.stderr.strip()}")
        return out.stdout

    def title(self):
        return self.xdo("getwindowname", self.window).rstrip("\n")

    def click(self, x, y, button=1):
        """Click at a client point of the window."""
        self.xdo("mousemove", self.client[0] + x, self.client[1] + y, "sleep", "0.2", "click", button)

    def park(self):
        self.xdo("mousemove", *PARK)

    def drag(self, source, target):
        """Drag from one client point to another the way a hand does."""
        sx, sy = self.client[0] + source[0], self.client[1] + source[1]
        tx, ty = self.client[0] + target[0], self.client[1] + target[1]
        self.xdo("mousemove", sx, sy, "sleep", "0.2", "mousedown", "1", "sleep", "0.2")
        x, y = sx, sy
        for d in (5, 10, 20):
            x, y = sx + d, sy - d
            self.xdo("mousemove", x, y)
            time.sleep(0.05)
        for k in range(1, 11):
            self.xdo("mousemove", round(x + (tx - x) * k / 10), round(y + (ty - y) * k / 10))
            time.sleep(0.1)
        time.sleep(0.3)
        self.xdo("mouseup", "1")
        time.sleep(0.2)
        self.park()

    # screen

    def shot(self, whole_screen=False):
        """Screenshot of the window's client area, or of the whole screen."""
        if whole_screen:
            origin, size = (0, 0), self.screen
        else:
            origin, size = self.client, self.size
        data = grab(self.env["DISPLAY"], *origin, *size)
        self.shots += 1
        return Shot(data, os.path.join(self.artefacts, f"{self.name}-{self.shots:02d}"), origin, self.client)

    def poll(self, problem, what, deadline=20, pause=0.2):
        """Take screenshots until problem(shot) is None; fail with its last text."""
        end = time.monotonic() + deadline
        while True:
            self.check_running()
            s = self.shot()
            text = problem(s)
            if text is None:
                return s
            if time.monotonic() >= end:
                png = save_png(s)
                raise Failure(f"{what}: {text} (after {deadline} s; screenshot {png})")
            time.sleep(pause)

    def poll_title(self, wanted, deadline=20):
        end = time.monotonic() + deadline
        while True:
            self.check_running()
            got = self.title()
            if got == wanted:
                return
            if time.monotonic() >= end:
                raise Failure(f"window title {got!r}, expected {wanted!r}")
            time.sleep(0.1)


def save_png(shot):
    """Keep a screenshot for a person to look at; returns its path."""
    ppm, png = shot.name + ".ppm", shot.name + ".png"
    with open(ppm, "wb") as f:
        f.write(shot.data)
    if subprocess.run(["convert", ppm, png], capture_output=True).returncode == 0:
        os.remove(ppm)
        return png
    return ppm


class XClientMessageEvent(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("window", ctypes.c_ulong),
                ("message_type", ctypes.c_ulong), ("format", ctypes.c_int),
                ("data", ctypes.c_long * 5)]


class XEvent(ctypes.Union):
    _fields_ = [("xclient", XClientMessageEvent), ("pad", ctypes.c_long * 24)]


class XErrorEvent(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("display", ctypes.c_void_p), ("resourceid", ctypes.c_ulong),
                ("serial", ctypes.c_ulong), ("error_code", ctypes.c_ubyte), ("request_code", ctypes.c_ubyte),
                ("minor_code", ctypes.c_ubyte)]


class XImage(ctypes.Structure):  # the leading fields of Xlib's XImage
    _fields_ = [("width", ctypes.c_int), ("height", ctypes.c_int), ("xoffset", ctypes.c_int),
                ("format", ctypes.c_int), ("data", ctypes.c_void_p), ("byte_order", ctypes.c_int),
                ("bitmap_unit", ctypes.c_int), ("bitmap_bit_order", ctypes.c_int), ("bitmap_pad", ctypes.c_int),
                ("depth", ctypes.c_int), ("bytes_per_line", ctypes.c_int), ("bits_per_pixel", ctypes.c_int),
                ("red_mask", ctypes.c_ulong), ("green_mask", ctypes.c_ulong), ("blue_mask", ctypes.c_ulong)]


X_ERRORS = []  # the error codes the X server sent on the connection opened last
_X11 = []


def x11():
    """libX11 through ctypes. Its errors are collected in X_ERRORS: Xlib's own handler
    would end this process, say on a window that has just gone."""
    if not _X11:
        lib = ctypes.CDLL(ctypes.util.find_library("X11") or "libX11.so.6")
        lib.XOpenDisplay.restype = ctypes.c_void_p
        lib.XOpenDisplay.argtypes = [ctypes.c_char_p]
        lib.XDefaultRootWindow.restype = ctypes.c_ulong
        lib.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
        lib.XInternAtom.restype = ctypes.c_ulong
        lib.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
        lib.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long,
                                   ctypes.POINTER(XEvent)]
        lib.XGetImage.restype = ctypes.POINTER(XImage)
        lib.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int, ctypes.c_uint,
                                  ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
        lib.XFree.argtypes = [ctypes.c_void_p]
        lib.XAutoRepeatOff.argtypes = [ctypes.c_void_p]
        lib.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
        lib.XCloseDisplay.argtypes = [ctypes.c_void_p]
        handler = ctypes.CFUNCTYPE(ctypes.c_int, ctypes.c_void_p, ctypes.POINTER(XErrorEvent))(
            lambda display, error: X_ERRORS.append(error.contents.error_code) or 0)
        lib.XSetErrorHandler.argtypes = [type(handler)]
        lib.XSetErrorHandler(handler)
        _X11[:] = [lib, handler]  # the handler lives as long as the library
    return _X11[0]


class XDisplay:
    """A connection of its own to the display for one request."""

    def __init__(self, name):
        self.name = name

    def __enter__(self):
        self.display = x11().XOpenDisplay(self.name.encode())
        if not self.display:
            raise Failure(f"cannot open display {self.name}")
        X_ERRORS.clear()
        return self.display

    def __exit__(self, *exc):
        x11().XCloseDisplay(self.display)


BAD_WINDOW = 3  # the X error of a request on a window that is gone


def send_delete_window(display_name, window):
    """WM_PROTOCOLS/WM_DELETE_WINDOW client message, as a window manager sends it.
    Returns False when the window is gone."""
    lib = x11()
    with XDisplay(display_name) as display:
        event = XEvent()
        event.xclient.type = 33  # ClientMessage
        event.xclient.window = window
        event.xclient.message_type = lib.XInternAtom(display, b"WM_PROTOCOLS", 0)
        event.xclient.format = 32
        event.xclient.data[0] = lib.XInternAtom(display, b"WM_DELETE_WINDOW", 0)
        event.xclient.data[1] = 0  # CurrentTime
        if not lib.XSendEvent(display, window, 0, 0, ctypes.byref(event)):
            raise Failure("XSendEvent refused the close request")
        lib.XSync(display, 0)
        if X_ERRORS and X_ERRORS != [BAD_WINDOW]:
            raise Failure(f"X errors {X_ERRORS} on the close request")
        return not X_ERRORS


def grab(display_name, x, y, width, height):
    """The screen's pixels in a rectangle as binary PPM, read with XGetImage: a few
    milliseconds, where ImageMagick's import takes half a second on a busy machine."""
    lib = x11()
    with XDisplay(display_name) as display:
        image = lib.XGetImage(display, lib.XDefaultRootWindow(display), x, y, width, height,
                              ctypes.c_ulong(-1).value, 2)  # all planes, ZPixmap
        lib.XSync(display, 0)
        if not image or X_ERRORS:
            raise Failure(f"XGetImage of {width}x{height}+{x}+{y} failed (X errors {X_ERRORS})")
        im = image.contents
        try:
            # Xvfb's 24-bit screen: 32 bits a pixel, blue in the lowest byte.
            if (im.bits_per_pixel, im.byte_order, im.red_mask, im.green_mask, im.blue_mask) != \
                    (32, 0, 0xFF0000, 0xFF00, 0xFF):
                raise Failure(f"X image of {im.bits_per_pixel} bits a pixel, byte order {im.byte_order}, "
                              f"masks {im.red_mask:#x} {im.green_mask:#x} {im.blue_mask:#x}")
            raw = ctypes.string_at(im.data, im.bytes_per_line * height)
            stride = im.bytes_per_line
        finally:
            lib.XFree(im.data)
            lib.XFree(image)
    bgrx = raw if stride == 4 * width else b"".join(raw[r * stride : r * stride + 4 * width] for r in range(height))
    rgb = bytearray(3 * width * height)
    rgb[0::3], rgb[1::3], rgb[2::3] = bgrx[2::4], bgrx[1::4], bgrx[0::4]
    return b"P6\n%d %d\n255\n" % (width, height) + bytes(rgb)


# --- checks on screenshots ---------------------------------------------------------


def expect(condition, message, shot=None):
    """Fail with message, keeping the screenshot that shows it when there is one."""
    if not condition:
        raise Failure(message + (f" (screenshot {save_png(shot)})" if shot is not None else ""))


def icon_at(shot, corner, icon):
    """None when the 16x16 square at corner (client pixels) equals icon, else why not."""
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
    left, top, width, height = FIELD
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
    return [bytes(colour) * FIELD[2] for _ in range(FIELD[3])]


def painted_field(placed):
    """Expected field: white with each (corner, icon) painted in order, opaque."""
    rows = [bytearray(plain_field((255, 255, 255))[0]) for _ in range(FIELD[3])]
    for (cx, cy), icon in placed:
        for r in range(ICON):
            for c in range(ICON):
                if 0 <= cx + c < FIELD[2] and 0 <= cy + r < FIELD[3]:
                    rows[cy + r][3 * (cx + c) : 3 * (cx + c) + 3] = bytes(icon[r][c])
    return [bytes(r) for r in rows]


def window_colour(shot):
    colours = {shot.at(x, y) for x, y in FREE_SPOTS}
    expect(len(colours) == 1, f"free window area is not one colour: {sorted(map(hexcolour, colours))}")
    return colours.pop()


def whole_pixel(value, name):
    """Truncate a predicted coordinate, refusing one too close to a pixel boundary."""
    frac = value - math.floor(value)
    expect(1e-6 < frac < 1 - 1e-6,
           f"{name} = {value!r} lies within 1e-6 of a whole pixel; choose other drop points")
    return math.trunc(value)


# --- the tests ------------------------------------------------------------------------


def load_icons(session, resources):
    session.positron = read_xpm(os.path.join(resources, "positron.xpm"))
    session.electron = read_xpm(os.path.join(resources, "electron.xpm"))


def test_start_and_close(s):
    """Fresh window: title, icons to the pixel, field in the window colour; close -> 0."""
    expect(s.title() == TITLE, f"title {s.title()!r}, expected {TITLE!r}")
    shot = s.poll(lambda sh: icon_at(sh, IMAGE1, s.positron) or icon_at(sh, IMAGE2, s.electron),
                  "icons of Image1 and Image2")
    background = window_colour(shot)
    expect(background != (255, 255, 255), "the window colour is white; the field test would be empty")
    # The icon controls are 17x17: a one-pixel strip of window colour right and below.
    for corner in (IMAGE1, IMAGE2):
        for k in range(ICON + 1):
            for x, y in ((corner[0] + ICON, corner[1] + k), (corner[0] + k, corner[1] + ICON)):
                expect(shot.at(x, y) == background,
                       f"pixel ({x},{y}) beside an icon is {hexcolour(shot.at(x, y))}, "
                       f"not the window colour {hexcolour(background)}")
    problem = field_is(shot, plain_field(background))
    expect(problem is None, f"fresh field not in the window colour: {problem}", shot)
    s.close_window()
    code = s.wait_exit()
    expect(code == 0, f"exit code {code} after closing the window")


def drop_two(s, electron_at, positron_at):
    """Drag an electron, then a positron onto the field; checks caption and pixels."""
    centre = ICON // 2
    s.drag((IMAGE2[0] + centre, IMAGE2[1] + centre), electron_at)
    s.poll_title(COUNT_PREFIX + "1")
    s.drag((IMAGE1[0] + centre, IMAGE1[1] + centre), positron_at)
    s.poll_title(COUNT_PREFIX + "2")
    placed = [(electron_at, s.electron), (positron_at, s.positron)]
    return s.poll(lambda sh: field_is(sh, painted_field(placed)),
                  f"field after dropping an electron at {electron_at} and a positron at {positron_at}")


def test_drag_and_step(s):
    """Two drops show the icons where dropped; one tick with dt=1 moves them as computed."""
    electron_at, positron_at = (200, 100), (236, 161)
    background = window_colour(s.shot())

    particles = [dict(x=float(electron_at[0]), y=float(electron_at[1]), vx=0.0, vy=0.0,
                      q=-ELEMENTARY_CHARGE, m=ELECTRON_MASS),
                 dict(x=float(positron_at[0]), y=float(positron_at[1]), vx=0.0, vy=0.0,
                      q=ELEMENTARY_CHARGE, m=ELECTRON_MASS)]
    (ex, ey), (px, py) = one_step(particles, 1.0)
    new_electron = (whole_pixel(ex, "electron x"), whole_pixel(ey, "electron y"))
    new_positron = (whole_pixel(px, "positron x"), whole_pixel(py, "positron y"))
    for old, new in ((electron_at, new_electron), (positron_at, new_positron)):
        expect(abs(old[0] - new[0]) >= ICON or abs(old[1] - new[1]) >= ICON,
               f"predicted move {old} -> {new} is too short to tell the squares apart")
        expect(0 < new[0] < FIELD_MAX_X and 0 < new[1] < FIELD_MAX_Y, f"{new} is at a wall")

    # dt := 1, so that the interval is 1000 ms and one tick is one whole second of motion.
    s.click(EDIT2[0] + 60, EDIT2[1] + 10)
    s.xdo("key", "ctrl+a", "type", "1")
    # The first tick comes a full interval after the press. The pointer stays on the
    # button; as soon as an icon has left its drop point the button is pressed again,
    # within the second before the next tick. A test slower than that clears the
    # field and starts again from fresh drops.
    slow = []
    while True:
        drop_two(s, electron_at, positron_at)
        s.click(BUTTON[0] + 37, BUTTON[1] + 20)
        unchanged_since = time.monotonic()  # the tick came after this moment
        end = unchanged_since + 30
        while True:
            s.check_running()
            taken = time.monotonic()
            sh = s.shot()
            if icon_at(sh, electron_at, s.electron) or icon_at(sh, positron_at, s.positron):
                break
            unchanged_since = taken
            expect(time.monotonic() < end, "no tick within 30 s after the start press", sh)
        s.xdo("click", "1")
        late = time.monotonic() - unchanged_since
        s.park()
        if not too_slow(slow, "from the first tick to the stop press", late, 1.0):
            break
        clear_field(s, background)
    placed = [(new_electron, s.electron), (new_positron, s.positron)]
    after_step = painted_field(placed)  # white at the drop points: trails are off

    def one_step_shown(sh):
        for what, corner, icon in (("electron", new_electron, s.electron),
                                   ("positron", new_positron, s.positron)):
            problem = icon_at(sh, corner, icon)
            if problem:
                return f"no {what} icon at {corner}: {problem}"
        for what, corner, icon in (("electron", electron_at, s.electron),
                                   ("positron", positron_at, s.positron)):
            if icon_at(sh, corner, icon) is None:
                return f"the {what} icon still shows at its drop point {corner}"
        return field_is(sh, after_step)

    s.poll(one_step_shown, f"field after one step: electron expected at {new_electron} "
           f"(from {ex:.6f}, {ey:.6f}), positron at {new_positron} (from {px:.6f}, {py:.6f})")
    # Stopped: another interval later nothing has moved.
    time.sleep(1.5)
    shot = s.shot()
    problem = field_is(shot, after_step)
    expect(problem is None, f"the field changed after the stop: {problem}", shot)


def report_windows(s):
    """The visible error reports (captioned with the application title)."""
    return s.search("^" + REPORT_TITLE + "$")


def missing_tool():
    """The first X tool the tests drive that is not installed, or None."""
    return next((t for t in ("Xvfb", "xdotool", "convert", "xwininfo", "xprop", "xclip", "openbox")
                 if shutil.which(t) is None), None)


def wait_report(s, what, deadline=15):
    end = time.monotonic() + deadline
    while time.monotonic() < end:
        s.check_running()
        ids = report_windows(s)
        if ids:
            return ids
        time.sleep(0.05)
    raise Failure(f"no report titled {REPORT_TITLE!r} {what} within {deadline} s "
                  f"(screenshot {save_png(s.shot(whole_screen=True))})")


def wait_no_report(s, what, deadline=10):
    end = time.monotonic() + deadline
    while report_windows(s):
        if time.monotonic() >= end:
            raise Failure(f"the report did not close {what}")
        time.sleep(0.05)


def report_within(s, seconds):
    """Watches for a report for some seconds: a screenshot of the first seen, or None."""
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        if report_windows(s):
            return s.shot(whole_screen=True)
        time.sleep(0.05)
    s.check_running()
    return None


def expect_no_report(s, seconds, what):
    shot = report_within(s, seconds)
    expect(shot is None, f"a report appeared {what}", shot)


def too_slow(slow, step, took, time_allowed):
    """Whether a step of the test that took `took` s was slower than a rule giving
    `time_allowed` s lets it be, less PACE_MARGIN; says so, and fails once PACE_ATTEMPTS
    steps in a row were. `slow` collects them."""
    allowed = time_allowed - PACE_MARGIN
    if took <= allowed:
        return False
    slow.append(took)
    times = ", ".join(f"{t:.2f}" for t in slow)
    if len(slow) >= PACE_ATTEMPTS:
        raise Failure(f"{step}: the test itself took {times} s in {len(slow)} attempts, more than the "
                      f"{allowed:.2f} s it may: this machine is too busy to check the rule at a person's pace")
    print(f"note: {step}: the test itself took {took:.2f} s, more than the {allowed:.2f} s it may; "
          f"a tick may rightly come first, so this attempt proves nothing: again", flush=True)
    return True


def press_return(s, report=None):
    """Return, on the report's OK (which has the focus) or on the window; the moment
    just before it went out."""
    began = time.monotonic()
    s.xdo("key", "Return")
    return began


def answer_and_stop(s, what, answer=press_return, stop=press_return):
    """A run fails at every tick and its report is open or about to open. answer(s, report)
    answers it as a person does and returns the moment just before its input went out;
    once the report has gone, stop(s) ends the run. That must come within the hold after
    the report, and then no report may come. A step that took the test longer than the
    hold allows is repeated (the tick that came first has reported again)."""
    slow = []
    while True:
        report = wait_report(s, f"before {what}")[0]
        began = answer(s, report)
        wait_no_report(s, f"when answered ({what})")
        stop(s)
        took = time.monotonic() - began
        s.park()
        # Had the run gone on, the hold would have ended and a tick reported within this.
        shot = report_within(s, HOLD_AFTER_REPORT + 1.0)
        if shot is None:
            if took > HOLD_AFTER_REPORT - PACE_MARGIN:
                print(f"note: from the answer to the stop ({what}): the test itself took {took:.2f} s, "
                      f"more than the {HOLD_AFTER_REPORT - PACE_MARGIN:.2f} s it may; no tick came first",
                      flush=True)
            return
        if not too_slow(slow, f"from the answer to the stop ({what})", took, HOLD_AFTER_REPORT):
            raise Failure(f"a report appeared after {what}, although the stop came {took:.2f} s after "
                          f"the report was answered, within the hold of {HOLD_AFTER_REPORT} s "
                          f"(screenshot {save_png(shot)})")


def test_bad_dt_reports(s):
    """A dt that is not a number: a report at the press and at each tick, until the next press."""
    s.click(EDIT2[0] + 60, EDIT2[1] + 10)
    s.xdo("key", "ctrl+a", "type", "abc")
    expect(not report_windows(s), "a report is open before the button was pressed")
    s.click(BUTTON[0] + 37, BUTTON[1] + 20)
    ids = wait_report(s, "after pressing the button with dt 'abc'")
    expect(len(ids) == 1, f"{len(ids)} reports open at once")
    s.xdo("key", "Return")
    wait_no_report(s, "on Return")
    # The timer was switched on before dt was read: its ticks read dt again and fail.
    ids = wait_report(s, "from the next tick")
    expect(len(ids) == 1, f"{len(ids)} reports open at once")
    # Close it and press the button at once, well before the next tick is due.
    bx, by = s.client[0] + BUTTON[0] + 37, s.client[1] + BUTTON[1] + 20
    answer_and_stop(s, "Return on the tick's report and a click on the button",
                    stop=lambda s: s.xdo("mousemove", bx, by, "click", "1"))


def test_clear_by_menu(s):
    """The pop-up menu's clear command: caption prefix alone, field in window colour."""
    background = window_colour(s.shot())
    drop_two(s, (300, 120), (420, 200))
    clear_field(s, background)


def clear_field(s, background):
    """Clears the field by the pop-up menu's command; checks caption and pixels."""
    x, y = FREE_SPOTS[0]
    s.click(x, y, button=3)
    # The menu opens at the pointer, down and to the right: the window's free strip
    # below the pointer shows something other than the window colour.
    strip = [(x + dx, y + dy) for dx in range(2, 120) for dy in range(2, s.size[1] - y)]
    s.poll(lambda sh: None if any(sh.at(*p) != background for p in strip) else "no menu under the pointer",
           "the pop-up menu opens", deadline=10)
    s.xdo("key", "c")
    s.park()
    s.poll_title(COUNT_PREFIX)
    s.poll(lambda sh: field_is(sh, plain_field(background)), "field after clearing")


def test_close_while_running(s):
    """Closing the window while the timer ticks ends the program with code 0."""
    electron_at, positron_at = (150, 80), (190, 130)
    drop_two(s, electron_at, positron_at)
    s.click(BUTTON[0] + 37, BUTTON[1] + 20)
    s.park()
    as_dropped = painted_field([(electron_at, s.electron), (positron_at, s.positron)])
    s.poll(lambda sh: None if field_is(sh, as_dropped) else "nothing has moved yet",
           "the particles move under the running timer", deadline=30)
    s.close_window()
    code = s.wait_exit()
    expect(code == 0, f"exit code {code} after closing the window while running")


# --- the window under a window manager, keyboard and reports -----------------------

EDIT1 = (32, 344, 121, 20)
SHEET = (160, 280)  # StringGrid1's top-left; 1-px frame, 51-px columns, 18-px rows with their lines


def cell_centre(col, row):
    return (SHEET[0] + 1 + 51 * col + 25, SHEET[1] + 1 + 18 * row + 9)


def clipboard(s):
    """The text on the clipboard, as another program reads it."""
    out = subprocess.run(["xclip", "-o", "-selection", "clipboard"], env=s.env, capture_output=True,
                         timeout=10)
    return out.stdout.decode("utf-8", errors="replace") if out.returncode == 0 else None


def paste_into(s, rect, text):
    """Put text into an input field as a person pastes it: clipboard, click, select all, Ctrl+V."""
    subprocess.run(["xclip", "-i", "-selection", "clipboard"], env=s.env, input=text.encode(), stderr=subprocess.DEVNULL,
                   check=True, timeout=10)
    s.click(rect[0] + 60, rect[1] + 10)
    s.xdo("key", "ctrl+a", "ctrl+v")
    s.park()


def report_text(s):
    """The open report's whole text, copied with Ctrl+C (OK has the focus)."""
    s.xdo("key", "ctrl+c")
    time.sleep(0.2)
    return clipboard(s)


def quoted(text):
    return f"'{text}' は浮動小数点数ではありません."


def test_command_line_ignored(s):
    """Started with Qt's own options: none of them acts (they would mirror the window,
    paint it red, keep it off the X server or rename it)."""
    shot = s.shot()  # start_program found the window on X, at its place, titled as designed
    expect(s.title() == TITLE, f"title {s.title()!r}")
    background = window_colour(shot)
    expect(background != (255, 0, 0), "the style sheet given on the command line was applied", shot)
    # Left to right: the sheet's fixed column stands at its left, a value cell right of it.
    fixed, value = shot.at(*cell_centre(0, 1)), shot.at(*cell_centre(8, 1))
    expect(fixed == background and value == (255, 255, 255),
           f"the sheet is mirrored: fixed column {hexcolour(fixed)}, last column {hexcolour(value)}", shot)
    problem = icon_at(shot, IMAGE2, s.electron)
    expect(problem is None, f"the electron icon is not at its place: {problem}", shot)


def ink_columns(shot, rect):
    """x of the columns inside a field's frame that hold dark (text) pixels."""
    left, top, width, height = rect
    return [x for x in range(left + 1, left + width - 1)
            if any(sum(shot.at(x, y)) < 3 * 110 for y in range(top + 2, top + height - 2))]


def test_wm_window(s):
    """Under openbox: 640x480 at (192, 106) frame included; k0 shows whole; Enter with
    Shift, Ctrl or Alt presses nothing, not even on the focused button."""
    outer = s.outer_geometry()
    expect(s.frame() != (0, 0, 0, 0), "openbox put no frame around the window")
    expect(outer == (WINDOW_LEFT, WINDOW_TOP, WINDOW_WIDTH, WINDOW_HEIGHT),
           f"outer geometry {outer} with frame {s.frame()}, expected "
           f"{(WINDOW_LEFT, WINDOW_TOP, WINDOW_WIDTH, WINDOW_HEIGHT)}")
    expect(s.size[0] >= CLIENT_MIN[0] and s.size[1] >= CLIENT_MIN[1], f"client area {s.size}")

    # "9000000000000000": sixteen digits, the last one whole, room to spare before the border.
    s.park()
    shot = s.shot()
    columns = ink_columns(shot, EDIT1)
    glyphs = sum(1 for i, x in enumerate(columns) if i == 0 or columns[i - 1] != x - 1)
    right = EDIT1[0] + EDIT1[2] - 2  # the last column inside the frame
    expect(columns and glyphs == 16 and columns[-1] <= right - 2,
           f"k0 field: {glyphs} glyphs, ink up to x={columns[-1] if columns else None} "
           f"(inner edge {right})", shot)

    paste_into(s, EDIT2, "abc")  # a press of the button would report at once
    s.xdo("key", "shift+Tab", "shift+Tab")  # Edit2 -> Edit1 -> the button
    for keys in ("shift+Return", "ctrl+Return", "alt+Return", "shift+KP_Enter"):
        s.xdo("key", keys)
        expect_no_report(s, 0.6, f"after {keys} on the focused button")
    s.xdo("key", "Return")
    wait_report(s, "after Return on the focused button")
    # OK, and right after the report Enter stops the half-started run.
    answer_and_stop(s, "Return on OK and Enter")


def test_wm_tab_from_editor(s):
    """Under openbox: Tab in a cell's editor goes to the button, the cell keeps the text,
    and Enter there starts the run, whose first tick reads that text."""
    s.drag((IMAGE2[0] + ICON // 2, IMAGE2[1] + ICON // 2), (300, 120))
    s.poll_title(COUNT_PREFIX + "1")
    s.click(*cell_centre(3, 1))  # Vx of the particle
    s.xdo("type", "--delay", "50", "zz")
    s.xdo("key", "Tab", "sleep", "0.2", "key", "Return")
    wait_report(s, "from the first tick reading the edited cell")
    text = report_text(s)
    expect(text == quoted("zz"), f"report text {text!r}")
    answer_and_stop(s, "Return on OK and Enter")  # OK, then Enter stops the run


def test_wm_long_reports(s):
    """Under openbox: long reports wrap within about half the screen, a very long one
    scrolls inside a box that stays on the screen; the whole text can be copied."""
    for name, text, tall in (("300 letters without a space", "x" * 300, False),
                             ("2048 Japanese characters", "電" * 2048, True)):
        paste_into(s, EDIT2, text)
        s.click(BUTTON[0] + 37, BUTTON[1] + 20)
        s.park()
        report = wait_report(s, f"for {name}")[0]
        time.sleep(0.3)  # framed and placed by the window manager
        x, y, w, h = s.outer_geometry(report)
        shot = s.shot(whole_screen=True)
        expect(x >= 0 and y >= 0 and x + w <= SCREEN[0] and y + h <= SCREEN[1],
               f"{name}: the report ({x}, {y}, {w}x{h}) is not wholly on the screen", shot)
        expect(w <= SCREEN[0] // 2 + 40, f"{name}: the report is {w} px wide", shot)
        if tall:
            expect(h >= SCREEN[1] // 2, f"{name}: the report is only {h} px high", shot)
        copied = report_text(s)
        expect(copied == quoted(text), f"{name}: Ctrl+C copied {len(copied or '')} characters, "
               f"not the {len(quoted(text))} of the message")
        # OK, then Enter stops the half-started run.
        answer_and_stop(s, f"Return on OK and Enter ({name})")


def test_wm_calm_failing_run(s):
    """Under openbox, at a person's pace: a run failing every 50 ms; OK by mouse, 0.7 s to
    the button, a click, and the run is over; then the same with Enter, Enter. Each within
    the hold after the report, as the test measures it."""
    s.click(EDIT1[0] + 60, EDIT1[1] + 10)
    s.xdo("key", "ctrl+a", "type", "k0?")
    bx, by = s.client[0] + BUTTON[0] + 37, s.client[1] + BUTTON[1] + 20
    ok = []

    def click_ok(s, report):
        time.sleep(0.3)  # framed and placed by the window manager
        x, y, w, h = s.client_geometry(report)
        ok[:] = [x + w - 45, y + h - 22]  # OK stands in the box's bottom-right corner
        s.xdo("mousemove", *ok, "sleep", "0.2")
        began = time.monotonic()
        s.xdo("click", "1")
        return began

    def click_the_button(s):
        px, py = ok
        way = []
        for k in range(1, 8):  # 0.7 s on the way to the button
            way += ["mousemove", round(px + (bx - px) * k / 7), round(py + (by - py) * k / 7), "sleep", "0.1"]
        s.xdo(*way, "click", "1")

    for how, answer, stop in (("a click on OK and one on the button", click_ok, click_the_button),
                              ("Return on OK and Enter", press_return, press_return)):
        s.click(BUTTON[0] + 37, BUTTON[1] + 20)
        answer_and_stop(s, how, answer, stop)


SCALED_SCREEN, SCALE = (1366, 768), "1.5"


def test_wm_scaled_on_screen(s):
    """Under openbox, at a scale factor of 1.5 on a 1366x768 screen: the window (960x720
    device pixels) keeps its place across and moves up just enough to be whole on the screen."""
    s.logs.append(open(os.path.join(s.artefacts, f"{s.name}-torvik.log"), "w"))
    s.program = subprocess.Popen([s.binary], env=s.env, stdout=s.logs[-1], stderr=subprocess.STDOUT)
    s.window = s.wait_for_window("^" + TITLE + "$")
    # Framed, then sized and placed: wait until the geometry has stood still for a second.
    end, last, since = time.monotonic() + 15, None, time.monotonic()
    while time.monotonic() < end:
        now = (s.frame(), s.outer_geometry())
        if now != last:
            last, since = now, time.monotonic()
        elif now[0] != (0, 0, 0, 0) and time.monotonic() - since >= 1.0:
            break
        time.sleep(0.1)
    x, y, w, h = s.outer_geometry()
    shot = s.shot(whole_screen=True)
    expect(abs(w - 960) <= 3 and abs(h - 720) <= 3, f"outer size {w}x{h} at scale {SCALE}", shot)
    expect(x >= 0 and y >= 0 and x + w <= SCALED_SCREEN[0] and y + h <= SCALED_SCREEN[1],
           f"outer geometry {(x, y, w, h)} is not whole on the {SCALED_SCREEN} screen", shot)
    expect(abs(x - round(WINDOW_LEFT * 1.5)) <= 2, f"moved across to x={x}, though it fits there", shot)
    expect(y + h >= SCALED_SCREEN[1] - 3, f"moved up further than needed: bottom at {y + h}", shot)


TESTS = {
    "start_and_close": test_start_and_close,
    "drag_and_step": test_drag_and_step,
    "bad_dt_reports": test_bad_dt_reports,
    "clear_by_menu": test_clear_by_menu,
    "close_while_running": test_close_while_running,
    "command_line_ignored": test_command_line_ignored,
    "wm_window": test_wm_window,
    "wm_tab_from_editor": test_wm_tab_from_editor,
    "wm_long_reports": test_wm_long_reports,
    "wm_calm_failing_run": test_wm_calm_failing_run,
    "wm_scaled_on_screen": test_wm_scaled_on_screen,
}


def qt_options(artefacts):
    """Options Qt would act on, were they given to it: mirror, restyle, hide, rename."""
    sheet = os.path.join(artefacts, "red.qss")
    with open(sheet, "w") as f:
        f.write("QWidget { background-color: #FF0000; }\n")
    return ["-reverse", "-stylesheet", sheet, "-platform", "offscreen", "-qwindowtitle", "x",
            "-geometry", "300x200+0+0"]


def run(name, binary, artefacts, resources):
    scaled = name == "wm_scaled_on_screen"
    session = Session(binary, artefacts, name, wm=name.startswith("wm_"),
                      screen=SCALED_SCREEN if scaled else SCREEN, scale=SCALE if scaled else None)
    load_icons(session, resources)
    started = time.monotonic()
    try:
        session.start_server()
        if not scaled:  # that test starts the program itself: nothing stands where the layout says
            session.start_program(qt_options(artefacts) if name == "command_line_ignored" else ())
        TESTS[name](session)
        if session.program.poll() is None:
            # Still running: it must still close cleanly.
            session.close_window()
            code = session.wait_exit()
            expect(code == 0, f"exit code {code} after closing the window at the end")
    except Failure as failure:
        print(f"FAIL {name}: {failure}  [{time.monotonic() - started:.1f} s]", flush=True)
        return False
    finally:
        session.stop()
    print(f"ok   {name}  [{time.monotonic() - started:.1f} s]", flush=True)
    return True


def main():
    here = pathlib.Path(__file__).resolve().parent
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--binary", required=True)
    parser.add_argument("--resources", default=str(here.parent.parent / "resources"))
    parser.add_argument("--artefacts", default=os.path.join(tempfile.gettempdir(), "torvik-e2e"))
    parser.add_argument("tests", nargs="+", choices=[*TESTS, "all"])
    args = parser.parse_args()
    tool = missing_tool()
    if tool:
        print(f"FAIL: {tool} is not installed (scripts/deps.sh installs it)")
        return 1
    os.makedirs(args.artefacts, exist_ok=True)
    names = list(TESTS) if "all" in args.tests else args.tests
    results = [run(n, os.path.abspath(args.binary), args.artefacts, args.resources) for n in names]
    return 0 if all(results) else 1


if __name__ == "__main__":
    sys.exit(main())
