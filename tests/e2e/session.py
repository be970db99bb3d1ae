"""The session of one test: its own X server (Xvfb with -noreset, on a display it picks
itself), openbox as the window manager when the test asks for one, the program, and
the person's input (xdotool) and view (screenshots, the clipboard, the error reports).

Closing the window: without a window manager there is no title bar and Alt+F4
means nothing. `xdotool windowclose` destroys the X window behind Qt's back
(the program keeps running without a window) and `xdotool windowkill` cuts the
client's connection (Qt exits with "The X11 connection broke", code 1). So the
session does what a window manager does for its close button: it sends the
window a WM_PROTOCOLS client message carrying WM_DELETE_WINDOW (x11.py). Qt
treats it as a close request, the main window closes and the loop ends.
"""

import os
import re
import shutil
import subprocess
import tempfile
import time

import x11
from failure import Failure
from layout import FORM, catalogue
from screen import Shot, expect, icon_at, particle_pictures, save_png

SCREEN = (1024, 768)  # the X server's screen unless a test asks for another
# the caption with particles on the field (TForm1::CountPrefix)
COUNT_PREFIX = FORM.caption + catalogue("CaptionSeparator") + catalogue("CountLabel")
REPORT_TITLE = catalogue("ApplicationTitle")  # the error report's caption: the application's name

# Where the pointer rests between actions: off the window, so no hint box
# covers what the screenshots look at.
PARK = (1010, 760)


def missing_tool():
    """The first X tool the tests drive that is not installed, or None."""
    return next((t for t in ("Xvfb", "xdotool", "convert", "xwininfo", "xprop", "xclip", "openbox")
                 if shutil.which(t) is None), None)


def set_up_run(resources, artefacts):
    """Before the first session of a run: the X tools the tests drive are installed, the
    artefacts folder exists, the layout is read from resources. Returns the positron's and
    the electron's pictures, or None after saying which tool is missing."""
    tool = missing_tool()
    if tool:
        print(f"FAIL: {tool} is not installed (scripts/deps.sh installs it)")
        return None
    os.makedirs(artefacts, exist_ok=True)
    FORM.load(resources)
    return particle_pictures(resources)


class Session:
    """One X server with the program on it; positron and electron are the particle
    pictures (screen.particle_pictures), set by the caller before the program starts."""

    def __init__(self, binary, artefacts, name, wm=False, screen=SCREEN, scale=None):
        self.binary = binary
        self.wm = wm  # run openbox as the window manager, as users have one
        self.screen = screen  # the X screen's size, px
        self.scale = scale  # QT_SCALE_FACTOR, or None for none
        self.client = FORM.window[:2]  # the client area's top-left on the screen
        self.size = FORM.window[2:]  # the client area's size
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
        x11.auto_repeat_off(self.env["DISPLAY"])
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

    def launch(self, args=(), stdout=None, stderr=subprocess.STDOUT, caption=None):
        """Starts the program and finds its main window by its caption (the layout's, unless
        another is given). Its output goes to the session's log unless files are given for it."""
        if stdout is None:
            self.logs.append(open(os.path.join(self.artefacts, f"{self.name}-torvik.log"), "w"))
            stdout = self.logs[-1]
        self.program = subprocess.Popen([self.binary, *args], env=self.env, stdout=stdout, stderr=stderr)
        self.window = self.wait_for_window("^" + re.escape(caption or FORM.caption) + "$")

    def wait_painted(self):
        """The client area is filled in by the first paint: waits until the icons show."""
        self.poll(lambda s: icon_at(s, FORM.Image1, self.positron), "the window is painted")

    def start_program(self, args=(), caption=None):
        """Starts the program and waits until its window stands where the layout puts it
        and is painted."""
        self.launch(args, caption=caption)
        if self.wm:
            # Framed by the window manager, the window takes its size once it knows the frame.
            end = time.monotonic() + 10
            while self.frame() == (0, 0, 0, 0) or self.outer_geometry()[2:] != FORM.window[2:]:
                if time.monotonic() >= end:
                    break
                time.sleep(0.1)
        else:
            got = self.client_geometry()
            expect(got == FORM.window, f"window geometry {got}, expected {tuple(FORM.window)}")
        x, y, w, h = self.client_geometry()
        self.client, self.size = (x, y), (w, h)
        self.wait_painted()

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
        if not x11.send_delete_window(self.env["DISPLAY"], int(self.window)):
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
        data = x11.grab(self.env["DISPLAY"], *origin, *size)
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


# --- the error reports ---------------------------------------------------------------


def report_windows(s):
    """The visible error reports (captioned with the application title)."""
    return s.search("^" + REPORT_TITLE + "$")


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


# --- the clipboard -------------------------------------------------------------------


def clipboard(s):
    """The text on the clipboard, as another program reads it."""
    out = subprocess.run(["xclip", "-o", "-selection", "clipboard"], env=s.env, capture_output=True,
                         timeout=10)
    return out.stdout.decode("utf-8", errors="replace") if out.returncode == 0 else None


def paste_into(s, rect, text):
    """Put text into an input field (its Rect) as a person pastes it: clipboard, click,
    select all, Ctrl+V."""
    subprocess.run(["xclip", "-i", "-selection", "clipboard"], env=s.env, input=text.encode(), stderr=subprocess.DEVNULL,
                   check=True, timeout=10)
    s.click(*rect.centre)
    s.xdo("key", "ctrl+a", "ctrl+v")
    s.park()


def report_text(s):
    """The open report's whole text, copied with Ctrl+C (OK has the focus)."""
    s.xdo("key", "ctrl+c")
    time.sleep(0.2)
    return clipboard(s)

