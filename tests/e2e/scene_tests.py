"""Scene files from the command line: a scene given as FILE opens with the window
(particles on the field, their rows in the sheet, the count in the caption); a file
that cannot be read or is no scene is reported and the window starts as usual; a
scene file dragged from another program onto the window opens the same way; and
what the program answers on its command line before any window exists (--help,
--version, unknown options and Qt's own ones) works without a display. The sheet's
texts are read as a person takes them to a spreadsheet: Ctrl+A, Ctrl+C.
"""

import os
import re
import subprocess
import time

from layout import FORM, catalogue
from pace import answer_and_stop
from screen import expect, field_is, painted_field
from failure import Failure
from session import COUNT_PREFIX, clipboard, report_text, wait_no_report, wait_report

# A positron at (120, 80) and an electron at (200, 150) at rest; the electron's row
# has "zz" as its Vx, which the first tick of a run reads and reports.
POSITRON_AT, ELECTRON_AT = (120, 80), (200, 150)
ODD_CELL = "zz"
SCENE = ("torvik-scene 1\n"
         "k0\t9000000000000000\n"
         "dt\t0.05\n"
         "trails\toff\n"
         "allow-r0\toff\n"
         "particle\t\u3000粒子1\t120\t80\t0\t0\t0\t0\t1.60217733E-19\t9.1093897E-31"
         "\t120\t80\t0\t0\t0\t0\t0\t0\tx3fc0:bd26d6aaf29ff000\tx3f9b:93ceeca6a82f7000\n"
         f"particle\t\u3000粒子2\t200\t150\t{ODD_CELL}\t0\t0\t0\t-1.60217733E-19\t9.1093897E-31"
         "\t200\t150\t0\t0\t0\t0\t0\t0\t-x3fc0:bd26d6aaf29ff000\tx3f9b:93ceeca6a82f7000\n"
         "end\n")
SCENE_CAPTION = COUNT_PREFIX + "2"  # the window's caption with the scene open
# The sheet with the scene open, as Ctrl+A, Ctrl+C copy it: the header row, then each
# particle's label and texts, the first nine fields of its line.
HEADER = "\t" + "\t".join(catalogue("HeaderTexts")) + "\n"
SCENE_SHEET = HEADER + "".join("\t".join(line.split("\t")[1:10]) + "\n"
                               for line in SCENE.splitlines() if line.startswith("particle\t"))


def expect_sheet(s, wanted, what):
    """Selects the whole sheet from a cell and copies it: the clipboard holds `wanted`. The
    cell clicked is not the current one: a click on a selected cell opens its editor a
    moment later, which would then take the keys."""
    s.click(*FORM.cell_centre(2, 1))
    s.xdo("key", "ctrl+a", "ctrl+c")
    s.park()
    end = time.monotonic() + 5
    copied = clipboard(s)
    while copied != wanted and time.monotonic() < end:  # the keys may still be on their way
        time.sleep(0.2)
        copied = clipboard(s)
    expect(copied == wanted, f"{what}: Ctrl+A, Ctrl+C copied {copied!r}, expected {wanted!r}")


def scene_args(artefacts):
    """The command line of test_scene_on_command_line: the scene above, as a file."""
    path = os.path.join(artefacts, "lesson.torvik")
    with open(path, "w", encoding="utf-8") as f:
        f.write(SCENE)
    return [path]


def test_scene_on_command_line(s):
    """torvik FILE: the caption counts the scene's particles, the field shows them, the
    sheet holds the scene's texts, and the run's first tick reads its odd cell and reports
    it. Then a missing file and one that is no scene: a report saying why, and the window
    as it starts."""
    expect(s.title() == SCENE_CAPTION, f"title {s.title()!r}")  # as found by start_program
    placed = [(POSITRON_AT, s.positron), (ELECTRON_AT, s.electron)]
    s.poll(lambda sh: field_is(sh, painted_field(placed)), "the scene's particles on the field")
    expect_sheet(s, SCENE_SHEET, "the scene on the command line")
    s.click(*FORM.BitBtn1.centre)
    s.park()
    wait_report(s, "from the first tick reading the electron's Vx cell")
    text = report_text(s)
    expect(text == f"'{ODD_CELL}' は浮動小数点数ではありません.", f"report text {text!r}")
    bx, by = s.client[0] + FORM.BitBtn1.centre[0], s.client[1] + FORM.BitBtn1.centre[1]
    answer_and_stop(s, "Return on the tick's report and a click on the button",
                    stop=lambda s: s.xdo("mousemove", bx, by, "click", "1"))
    s.close_window()
    code = s.wait_exit()
    expect(code == 0, f"exit code {code} after closing the window")

    missing = os.path.join(s.artefacts, "no such lesson.torvik")
    not_a_scene = os.path.join(s.artefacts, "notes.torvik")
    with open(not_a_scene, "w", encoding="utf-8") as f:
        f.write("notes\n")
    for path, says in ((missing, f"ファイル '{missing}' を読めません: "),
                       (not_a_scene, "シーンの 1 行目: 'notes' は torvik のシーンではありません")):
        s.launch([path])
        wait_report(s, f"on {path}")
        text = report_text(s) or ""
        expect(text.startswith(says) and len(text) > len(says), f"report on {path}: {text!r}")
        s.xdo("key", "Return")
        wait_no_report(s, f"on Return ({path})")
        expect(s.title() == FORM.caption, f"title {s.title()!r} after the report on {path}")
        s.close_window()
        code = s.wait_exit()
        expect(code == 0, f"exit code {code} after closing the window ({path})")


def answers(binary, *args):
    """Runs the program with args and no display at all: (exit code, stdout, stderr)."""
    env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY")}
    env.update(QT_QPA_PLATFORM="xcb", LC_ALL="C.UTF-8", LANG="C.UTF-8")
    done = subprocess.run([binary, *args], env=env, capture_output=True, timeout=30)
    return done.returncode, done.stdout.decode("utf-8", "replace"), done.stderr.decode("utf-8", "replace")


def test_command_line_answers(s):
    """Without a display (a window would fail to open): --help prints the usage and
    --version the version, each with code 0 and nothing on stderr; an unknown option,
    Qt's own options (which Qt never sees) and a second file end with code 2 and a
    message on stderr, printing nothing on stdout."""
    code, out, err = answers(s.binary, "--help")
    expect(code == 0 and err == "", f"--help: code {code}, stderr {err!r}")
    expect(out.startswith("使い方: torvik [ファイル]") and "--version" in out and "*.torvik" in out,
           f"--help printed {out!r}")
    code, out, err = answers(s.binary, "--version")
    expect(code == 0 and err == "", f"--version: code {code}, stderr {err!r}")
    expect(re.fullmatch(r"torvik \d+\.\d+\.\d+\n", out) is not None, f"--version printed {out!r}")
    # What comes after --help is not read.
    code, out, _ = answers(s.binary, "--help", "--bogus")
    expect(code == 0 and out.startswith("使い方"), f"--help --bogus: code {code}")
    for args, says in ((["--bogus"], "分からないオプションです: --bogus"),
                       (["-platform", "offscreen"], "分からないオプションです: -platform"),
                       (["-reverse"], "分からないオプションです: -reverse"),
                       (["-stylesheet", "red.qss"], "分からないオプションです: -stylesheet"),
                       (["a.torvik", "b.torvik"], "ファイルは一つだけ指定できます")):
        code, out, err = answers(s.binary, *args)
        expect(code == 2 and out == "" and says in err and "torvik --help" in err,
               f"{args}: code {code}, stdout {out!r}, stderr {err!r}")


def test_wm_scene_dropped(s):
    """Under openbox: a scene file dragged from another program (e2e_drag_source, as from a
    file manager: text/uri-list over X drag and drop) onto the field opens as on the
    command line: the caption's count, the particles on the field, the sheet's texts. The
    source learns that the file was taken."""
    if not s.drag_source:
        raise Failure("wm_scene_dropped needs --drag-source (the e2e_drag_source program)")
    path = os.path.join(s.artefacts, "dropped lesson.torvik")  # a space, as URLs escape it
    with open(path, "w", encoding="utf-8") as f:
        f.write(SCENE)
    log_path = os.path.join(s.artefacts, f"{s.name}-drag-source.log")
    log = open(log_path, "w")
    s.logs.append(log)
    # Beside the window, off its frame: lower right of the screen.
    place = (s.screen[0] - 150, s.screen[1] - 130)
    source = subprocess.Popen([s.drag_source, path, *map(str, place)], env=s.env, stdout=log,
                              stderr=subprocess.STDOUT)
    try:
        window = s.wait_for_window("^torvik-e2e-drag-source$")
        s.xdo("windowmove", window, *place)
        time.sleep(0.3)
        x, y, w, h = s.client_geometry(window)
        start = (x + w // 2, y + h // 2)
        target = (s.client[0] + FORM.field.centre[0], s.client[1] + FORM.field.centre[1])
        wx, wy, ww, wh = s.outer_geometry()
        expect(not (x < wx + ww and wx < x + w and y < wy + wh and wy < y + h),
               f"the drag source at {(x, y, w, h)} covers the window at {(wx, wy, ww, wh)}")
        s.xdo("mousemove", *start, "sleep", "0.3", "mousedown", "1", "sleep", "0.3")
        for k in range(1, 21):  # a hand's drag, in steps, onto the field
            s.xdo("mousemove", round(start[0] + (target[0] - start[0]) * k / 20),
                  round(start[1] + (target[1] - start[1]) * k / 20))
            time.sleep(0.05)
        time.sleep(0.3)
        s.xdo("mouseup", "1")
        s.park()
        s.poll_title(SCENE_CAPTION)
        placed = [(POSITRON_AT, s.positron), (ELECTRON_AT, s.electron)]
        s.poll(lambda sh: field_is(sh, painted_field(placed)), "the dropped scene's particles on the field")
        expect_sheet(s, SCENE_SHEET, "the dropped scene")
        end = time.monotonic() + 5
        while True:
            with open(log_path, encoding="utf-8") as f:
                said = f.read()
            if "dropped" in said or time.monotonic() >= end:
                break
            time.sleep(0.1)
        expect("dropped copy" in said, f"the drag source says {said!r}")
    finally:
        source.terminate()
        source.wait(timeout=10)
