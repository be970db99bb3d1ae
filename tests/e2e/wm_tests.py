"""The window under openbox, as users have a window manager: its frame and place,
the keyboard (Enter with modifiers, Tab out of a cell's editor), long reports and
their copied text, a failing run stopped at a person's pace, and the window at a
scale factor of 1.5. Each test gets a Session with openbox running; all but
test_wm_scaled_on_screen with the program started.
"""

import time

from layout import FORM
from pace import answer_and_stop, press_return
from screen import expect, ink_columns
from session import COUNT_PREFIX, SCREEN, expect_no_report, paste_into, report_text, wait_report


def quoted(text):
    """The report on a number that cannot be read from text."""
    return f"'{text}' は浮動小数点数ではありません."


def test_wm_window(s):
    """Under openbox: 640x480 at (192, 106) frame included; k0 shows whole; Enter with
    Shift, Ctrl or Alt presses nothing, not even on the focused button."""
    outer = s.outer_geometry()
    expect(s.frame() != (0, 0, 0, 0), "openbox put no frame around the window")
    expect(outer == FORM.window,
           f"outer geometry {outer} with frame {s.frame()}, expected {tuple(FORM.window)}")
    needed = FORM.client_needed
    expect(s.size[0] >= needed[0] and s.size[1] >= needed[1], f"client area {s.size}")

    # "9000000000000000": sixteen digits, the last one whole, room to spare before the border.
    s.park()
    shot = s.shot()
    edit1 = FORM.Edit1
    digits = len(FORM.text("Edit1"))
    columns = ink_columns(shot, edit1)
    glyphs = sum(1 for i, x in enumerate(columns) if i == 0 or columns[i - 1] != x - 1)
    right = edit1.left + edit1.width - 2  # the last column inside the frame
    expect(columns and glyphs == digits and columns[-1] <= right - 2,
           f"k0 field: {glyphs} glyphs, ink up to x={columns[-1] if columns else None} "
           f"(inner edge {right})", shot)

    paste_into(s, FORM.Edit2, "abc")  # a press of the button would report at once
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
    s.drag(FORM.Image2.centre, (300, 120))
    s.poll_title(COUNT_PREFIX + "1")
    s.click(*FORM.cell_centre(3, 1))  # Vx of the particle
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
        paste_into(s, FORM.Edit2, text)
        s.click(*FORM.BitBtn1.centre)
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
    s.click(*FORM.Edit1.centre)
    s.xdo("key", "ctrl+a", "type", "k0?")
    bx, by = s.client[0] + FORM.BitBtn1.centre[0], s.client[1] + FORM.BitBtn1.centre[1]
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
        s.click(*FORM.BitBtn1.centre)
        answer_and_stop(s, how, answer, stop)


SCALED_SCREEN, SCALE = (1366, 768), "1.5"


def test_wm_scaled_on_screen(s):
    """Under openbox, at a scale factor of 1.5 on a 1366x768 screen: the window (960x720
    device pixels) keeps its place across and moves up just enough to be whole on the screen."""
    s.launch()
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
    scale = float(SCALE)
    expect(abs(w - round(FORM.window.width * scale)) <= 3 and abs(h - round(FORM.window.height * scale)) <= 3, f"outer size {w}x{h} at scale {SCALE}", shot)
    expect(x >= 0 and y >= 0 and x + w <= SCALED_SCREEN[0] and y + h <= SCALED_SCREEN[1],
           f"outer geometry {(x, y, w, h)} is not whole on the {SCALED_SCREEN} screen", shot)
    expect(abs(x - round(FORM.window.left * scale)) <= 2, f"moved across to x={x}, though it fits there", shot)
    expect(y + h >= SCALED_SCREEN[1] - 3, f"moved up further than needed: bottom at {y + h}", shot)

