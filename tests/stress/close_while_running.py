#!/usr/bin/env python3
"""Many launches of the real torvik binary, each closed while its run goes on.

One Xvfb server (with -noreset) serves every launch. Each launch starts the
binary, drags one to three icons onto the field (all onto one row, so that the
first tick moves them visibly), presses the start button, waits a random
0 to 1.5 s and asks the window to close the way a window manager does
(WM_PROTOCOLS / WM_DELETE_WINDOW). The program must end with exit code 0 and
write nothing to stderr but lines known to come from Qt or the X server set-up
(and, with a sanitizer build, no AddressSanitizer, LeakSanitizer or UBSan
report: torvik's own leaks are reported, those inside libdbus are suppressed by
tests/e2e/lsan.supp).

Launches with two or more particles first wait until the field shows them
moving, so the close is known to come while the timer ticks; single-particle
launches close after the random wait counted from the press, so some of them
close before the first tick.

Every fifth launch has dt "abc": the press opens the error report, and the
close request comes while the report is open; then the report is answered
(its own close request). A window that its modal report blocks may refuse the
request, as the original toolkit's disabled window does: then it is asked
again right after the answer, while the ticks are still held after the report.
Either way the program must then end with exit code 0, and not go on without
a window or with further reports.

Each launch draws its own numbers from the seed and its index, so that the
launches from --first on are the same whether run alone or among others (CTest
runs the 50 in two halves side by side, each on an X server of its own).

Usage: close_while_running.py --binary PATH [--launches N] [--first I] [--seed S] [--artefacts DIR]
"""

import argparse
import os
import pathlib
import random
import re
import sys
import tempfile
import time

HERE = pathlib.Path(__file__).resolve().parent
sys.path.insert(0, str(HERE.parent / "e2e"))
import x11  # noqa: E402
from failure import Failure  # noqa: E402
from layout import DEFAULT_RESOURCES, FORM  # noqa: E402
from pace import HOLD_AFTER_REPORT, too_slow  # noqa: E402
from screen import expect, field_is, painted_field  # noqa: E402
from session import COUNT_PREFIX, Session, report_windows, set_up_run  # noqa: E402

# stderr lines that say nothing about torvik. Anything else on stderr fails the launch.
HARMLESS = [
    # Qt's note when the session has no runtime directory of its own.
    re.compile(r"^QStandardPaths: "),
    # LeakSanitizer's table of the suppressions it applied (tests/e2e/lsan.supp).
    re.compile(r"^-+$"),
    re.compile(r"^Suppressions used:$"),
    re.compile(r"^\s*count\s+bytes\s+template$"),
    re.compile(r"^\s*\d+\s+\d+\s+libdbus-1\.so$"),
]
SANITIZER = re.compile(r"ERROR: AddressSanitizer|ERROR: LeakSanitizer|runtime error:|SUMMARY: (Address|Leak|Undefined)")


def drag_source(kind):
    """Where a drag of the positron or the electron icon starts: the icon's middle."""
    return (FORM.Image1 if kind == "positron" else FORM.Image2).centre


class Launch(Session):
    """One run of the binary on the shared server, stderr kept apart."""

    def __init__(self, binary, artefacts, name, env):
        super().__init__(binary, artefacts, name)
        self.env = env
        self.stdout_path = self.stderr_path = "(not started)"

    def start_program(self):
        self.stdout_path = os.path.join(self.artefacts, f"{self.name}-stdout.log")
        self.stderr_path = os.path.join(self.artefacts, f"{self.name}-stderr.log")
        self.logs.append(open(self.stdout_path, "w"))
        self.logs.append(open(self.stderr_path, "w"))
        self.launch(stdout=self.logs[-2], stderr=self.logs[-1])
        # Ready for input once the first paint has shown the icons.
        self.wait_painted()

    def drag(self, source, target):
        """A drag as a quick hand makes it: press, three small moves to start the
        drag, four moves to the target, release; all in one xdotool call."""
        sx, sy = self.client[0] + source[0], self.client[1] + source[1]
        tx, ty = self.client[0] + target[0], self.client[1] + target[1]
        args = ["mousemove", sx, sy, "sleep", "0.1", "mousedown", "1", "sleep", "0.1"]
        x, y = sx, sy
        for d in (5, 10, 20):
            x, y = sx + d, sy - d
            args += ["mousemove", x, y, "sleep", "0.04"]
        for k in range(1, 5):
            args += ["mousemove", round(x + (tx - x) * k / 4), round(y + (ty - y) * k / 4), "sleep", "0.04"]
        args += ["sleep", "0.1", "mouseup", "1", "sleep", "0.05"]
        self.xdo(*args)
        self.park()

    def stderr_problems(self):
        for log in self.logs:
            log.flush()
        text = pathlib.Path(self.stderr_path).read_text(errors="replace")
        lines = [line for line in text.splitlines() if line.strip()]
        if any(SANITIZER.search(line) for line in lines):
            return [f"sanitizer report on stderr (see {self.stderr_path})"] + lines[:40]
        return [line for line in lines if not any(p.search(line) for p in HARMLESS)]


def main_window_shown(s):
    """Whether the main window is still mapped; its caption changes with every drop."""
    return str(s.window) in s.search("^" + re.escape(FORM.caption))


def wait_for(s, what, done, deadline=20, pause=0.05):
    end = time.monotonic() + deadline
    while True:
        s.check_running()
        if done():
            return
        if time.monotonic() >= end:
            raise Failure(f"{what} (not within {deadline} s)")
        time.sleep(pause)


def close_around_report(s, stats):
    """Close request while the report is open, then the report is answered."""
    reports = report_windows(s)
    expect(len(reports) == 1, f"{len(reports)} reports open")
    s.close_window()
    # The ticks wait while the report is open, so the test may wait too: until the
    # program has ended or taken its main window away. A window still there after
    # 1.5 s refused the request; should it go later all the same (a busy machine),
    # the second request below finds it gone, which does no harm.
    end = time.monotonic() + 1.5
    while s.program.poll() is None and main_window_shown(s) and time.monotonic() < end:
        time.sleep(0.05)
    if s.program.poll() is not None:
        return  # ended at once: the exit code is checked by the caller
    refused = main_window_shown(s)
    stats["close refused while a report was open" if refused else "window gone, report still open"] += 1
    # The user answers the report (its own close request is its OK) and, where the
    # window refused, asks again while the ticks are held after the report. If the
    # test took longer than the hold for that, the next tick rightly reports first
    # and the window refuses again: then it answers that report and asks again.
    slow = []
    while True:
        began = time.monotonic()
        x11.send_delete_window(s.env["DISPLAY"], int(reports[0]))
        if refused:
            x11.send_delete_window(s.env["DISPLAY"], int(s.window))
        took = time.monotonic() - began
        # The program must now end. Count what it shows meanwhile.
        seen = set(reports)
        end = time.monotonic() + 10
        while s.program.poll() is None and time.monotonic() < end:
            seen.update(report_windows(s))
            time.sleep(0.1)
        if s.program.poll() is not None:
            return
        reports = report_windows(s)
        if not (refused and reports and too_slow(slow, "from the answer to the second close request",
                                                   took, HOLD_AFTER_REPORT)):
            break
    main = main_window_shown(s)
    raise Failure(
        f"still running 10 s after the close request ({'refused' if refused else 'accepted'} while the "
        f"report was open) and the answer to the report"
        f"{f', the second close request {took:.2f} s after it' if refused else ''}; main window "
        f"{'visible' if main else 'gone'}; {len(seen) - 1} further report(s) appeared")


def one_launch(server, index, seed, binary, artefacts, positron, electron, stats):
    name = f"close-{index:03d}"
    rng = random.Random(f"{seed}-{index}")
    s = Launch(binary, artefacts, name, server.env)
    s.positron, s.electron = positron, electron
    drops = rng.randint(1, 3)
    bad_dt = index % 5 == 4
    pause = rng.uniform(0.0, 1.5)
    row = rng.randint(40, 220)
    xs = sorted(rng.sample(range(40, 560, 40), drops))
    kinds = [rng.choice(["positron", "electron"]) for _ in xs]
    started = time.monotonic()
    try:
        s.start_program()
        placed = []
        for k, (x, kind) in enumerate(zip(xs, kinds), start=1):
            s.drag(drag_source(kind), (x, row))
            s.poll_title(COUNT_PREFIX + str(k))
            placed.append(((x, row), s.positron if kind == "positron" else s.electron))
        if bad_dt:
            s.click(*FORM.Edit2.centre)
            s.xdo("key", "ctrl+a", "type", "abc")
        s.click(*FORM.BitBtn1.centre)
        pressed = time.monotonic()
        s.park()
        if bad_dt:
            wait_for(s, "no report after the press with dt 'abc'", lambda: report_windows(s))
        elif drops >= 2:
            as_dropped = painted_field(placed)
            s.poll(lambda sh: None if field_is(sh, as_dropped) else "nothing has moved yet",
                   "the particles move under the running timer", deadline=30, pause=0.05)
            stats["seen moving"] += 1
        if drops == 1 and not bad_dt:
            time.sleep(max(0.0, pause - (time.monotonic() - pressed)))  # counted from the press
        else:
            time.sleep(pause)  # counted from the report or the first motion seen
        if bad_dt:
            close_around_report(s, stats)
        else:
            s.close_window()
        code = s.wait_exit(deadline=60)
        expect(code == 0, f"exit code {code} after the close request")
        problems = s.stderr_problems()
        expect(not problems, "stderr: " + " | ".join(problems[:10]))
        stats["codes"][code] = stats["codes"].get(code, 0) + 1
    except Failure as failure:
        print(f"FAIL {name} ({drops} drops, {'dt abc, ' if bad_dt else ''}pause {pause:.2f} s): {failure} "
              f"[{time.monotonic() - started:.1f} s; logs {s.stdout_path}, {s.stderr_path}]", flush=True)
        if s.program is not None and s.program.poll() is not None:
            stats["codes"][s.program.returncode] = stats["codes"].get(s.program.returncode, 0) + 1
        elif s.program is not None:
            stats["codes"]["still running, killed"] = stats["codes"].get("still running, killed", 0) + 1
        return False
    finally:
        s.xvfb = None  # the server is shared
        s.stop()
    print(f"ok   {name}: {drops} drop{'s' if drops > 1 else ' '}, {'dt abc, ' if bad_dt else ''}"
          f"closed {pause:.2f} s after {'the report' if bad_dt else 'the press'}, exit 0 "
          f"[{time.monotonic() - started:.1f} s]", flush=True)
    return True


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--binary", required=True)
    parser.add_argument("--launches", type=int, default=50)
    parser.add_argument("--first", type=int, default=0, help="the index of the first launch")
    parser.add_argument("--seed", type=int, default=20240601)
    parser.add_argument("--resources", default=str(DEFAULT_RESOURCES))
    parser.add_argument("--artefacts", default=os.path.join(tempfile.gettempdir(), "torvik-close-while-running"))
    args = parser.parse_args()
    pictures = set_up_run(args.resources, args.artefacts)
    if pictures is None:
        return 1
    binary = os.path.abspath(args.binary)
    positron, electron = pictures
    stats = {"codes": {}, "seen moving": 0, "close refused while a report was open": 0,
             "window gone, report still open": 0}
    server = Session(binary, args.artefacts, "close-xvfb")
    began = time.monotonic()
    failures = 0
    try:
        server.start_server()
        for index in range(args.first, args.first + args.launches):
            if not one_launch(server, index, args.seed, binary, args.artefacts, positron, electron, stats):
                failures += 1
    finally:
        server.stop()
    elapsed = time.monotonic() - began
    codes = ", ".join(f"{n} × {c}" for c, n in sorted(stats["codes"].items(), key=lambda kv: str(kv[0])))
    print(f"{args.launches} launches in {elapsed:.0f} s ({elapsed / max(1, args.launches):.1f} s each): "
          f"exit codes {codes}; {stats['seen moving']} seen moving before the close; close requests while a "
          f"report was open: {stats['close refused while a report was open']} refused, "
          f"{stats['window gone, report still open']} took the window away; {failures} failed", flush=True)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
