#!/usr/bin/env python3
"""End-to-end tests of the real torvik binary on its own Xvfb server.

Each test starts a fresh X server (Xvfb with -noreset on a display it picks
itself), starts torvik on it, drives it with xdotool as a person would (mouse
drags, clicks, keys) and reads what the window shows from the screen's
pixels, read with libX11's XGetImage through ctypes (ImageMagick keeps the
screenshots of failed checks as PNG). Nothing inside the program is reached
in any other way. Where the window's controls stand and the texts they start
with are read from the program's own layout, resources/unit1.json.

This file runs the tests; the rest is split by concern: layout.py (the layout),
x11.py (libX11), screen.py (screenshots, pictures, checks), oracle.py (the
physics computed independently), session.py (X server, window manager,
program, input, reports, clipboard), pace.py (steps at a person's pace,
measured), window_tests.py, scene_tests.py and wm_tests.py (the tests).

Usage: torvik_e2e.py --binary PATH [--resources DIR] [--artefacts DIR] [--drag-source PATH] TEST...
Tests: start_and_close drag_and_step bad_dt_reports clear_by_menu
       close_while_running scene_on_command_line command_line_answers (which
       starts no X server: it runs the program without a display), and under the openbox window
       manager (as users have one) wm_window wm_tab_from_editor wm_long_reports
       wm_calm_failing_run wm_scaled_on_screen wm_scene_dropped (which drags
       from --drag-source, a program of its own); or "all". Logs of the server,
the window manager and the program, and the screenshot of each failed check,
go to the artefacts directory.
"""

import argparse
import os
import sys
import tempfile
import time

import scene_tests
import window_tests
import wm_tests
from failure import Failure
from layout import DEFAULT_RESOURCES
from screen import expect
from session import SCREEN, Session, set_up_run

TESTS = {
    "start_and_close": window_tests.test_start_and_close,
    "drag_and_step": window_tests.test_drag_and_step,
    "bad_dt_reports": window_tests.test_bad_dt_reports,
    "clear_by_menu": window_tests.test_clear_by_menu,
    "close_while_running": window_tests.test_close_while_running,
    "scene_on_command_line": scene_tests.test_scene_on_command_line,
    "command_line_answers": scene_tests.test_command_line_answers,
    "wm_window": wm_tests.test_wm_window,
    "wm_tab_from_editor": wm_tests.test_wm_tab_from_editor,
    "wm_long_reports": wm_tests.test_wm_long_reports,
    "wm_calm_failing_run": wm_tests.test_wm_calm_failing_run,
    "wm_scaled_on_screen": wm_tests.test_wm_scaled_on_screen,
    "wm_scene_dropped": scene_tests.test_wm_scene_dropped,
}


def run(name, binary, artefacts, pictures, drag_source):
    scaled = name == "wm_scaled_on_screen"
    session = Session(binary, artefacts, name, wm=name.startswith("wm_"),
                      screen=wm_tests.SCALED_SCREEN if scaled else SCREEN,
                      scale=wm_tests.SCALE if scaled else None)
    session.positron, session.electron = pictures
    session.drag_source = drag_source
    started = time.monotonic()
    try:
        if name != "command_line_answers":  # that one runs the program without a display
            session.start_server()
        if not scaled and name != "command_line_answers":  # scaled: nothing stands where the layout says
            if name == "scene_on_command_line":
                session.start_program(scene_tests.scene_args(artefacts), caption=scene_tests.SCENE_CAPTION)
            else:
                session.start_program()
        TESTS[name](session)
        if session.program is not None and session.program.poll() is None:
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
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--binary", required=True)
    parser.add_argument("--resources", default=str(DEFAULT_RESOURCES))
    parser.add_argument("--artefacts", default=os.path.join(tempfile.gettempdir(), "torvik-e2e"))
    parser.add_argument("--drag-source", help="the e2e_drag_source program (for wm_scene_dropped)")
    parser.add_argument("tests", nargs="+", choices=[*TESTS, "all"])
    args = parser.parse_args()
    pictures = set_up_run(args.resources, args.artefacts)
    if pictures is None:
        return 1
    names = list(TESTS) if "all" in args.tests else args.tests
    drag_source = os.path.abspath(args.drag_source) if args.drag_source else None
    results = [run(n, os.path.abspath(args.binary), args.artefacts, pictures, drag_source) for n in names]
    return 0 if all(results) else 1


if __name__ == "__main__":
    sys.exit(main())
