"""The window without a window manager: what it shows at start, drags and one step
against the oracle, reports of a bad dt, the pop-up menu, closing while it runs.
Each test gets a Session whose program has started. (Qt's own command-line options
are refused before Qt exists: scene_tests.test_command_line_answers.)
"""

import time

from layout import FIELD_COLOUR, FORM, ICON
from oracle import ELECTRON_MASS, ELEMENTARY_CHARGE, one_step, whole_pixel
from pace import answer_and_stop, too_slow
from screen import FREE_SPOTS, expect, field_is, hexcolour, icon_at, painted_field, plain_field, window_colour
from session import COUNT_PREFIX, report_windows, wait_no_report, wait_report


def test_start_and_close(s):
    """Fresh window: title, icons to the pixel, field in the window colour; close -> 0."""
    expect(s.title() == FORM.caption, f"title {s.title()!r}, expected {FORM.caption!r}")
    shot = s.poll(lambda sh: icon_at(sh, FORM.Image1, s.positron) or icon_at(sh, FORM.Image2, s.electron),
                  "icons of Image1 and Image2")
    background = window_colour(shot)
    expect(background != FIELD_COLOUR, "the window colour is the field's; the field test would be empty")
    # The icon controls are 17x17: a one-pixel strip of window colour right and below.
    for corner in (FORM.Image1, FORM.Image2):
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
    s.drag(FORM.Image2.centre, electron_at)
    s.poll_title(COUNT_PREFIX + "1")
    s.drag(FORM.Image1.centre, positron_at)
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
    # k0 as the window starts with it: the test leaves Edit1 alone.
    max_x, max_y = FORM.field_max
    (ex, ey), (px, py) = one_step(particles, 1.0, float(FORM.text("Edit1")), FORM.field_max)
    new_electron = (whole_pixel(ex, "electron x"), whole_pixel(ey, "electron y"))
    new_positron = (whole_pixel(px, "positron x"), whole_pixel(py, "positron y"))
    for old, new in ((electron_at, new_electron), (positron_at, new_positron)):
        expect(abs(old[0] - new[0]) >= ICON or abs(old[1] - new[1]) >= ICON,
               f"predicted move {old} -> {new} is too short to tell the squares apart")
        expect(0 < new[0] < max_x and 0 < new[1] < max_y, f"{new} is at a wall")

    # dt := 1, so that the interval is 1000 ms and one tick is one whole second of motion.
    s.click(*FORM.Edit2.centre)
    s.xdo("key", "ctrl+a", "type", "1")
    # The first tick comes a full interval after the press. The pointer stays on the
    # button; as soon as an icon has left its drop point the button is pressed again,
    # within the second before the next tick. A test slower than that clears the
    # field and starts again from fresh drops.
    slow = []
    while True:
        drop_two(s, electron_at, positron_at)
        s.click(*FORM.BitBtn1.centre)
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


def test_bad_dt_reports(s):
    """A dt that is not a number: a report at the press and at each tick, until the next press."""
    s.click(*FORM.Edit2.centre)
    s.xdo("key", "ctrl+a", "type", "abc")
    expect(not report_windows(s), "a report is open before the button was pressed")
    s.click(*FORM.BitBtn1.centre)
    ids = wait_report(s, "after pressing the button with dt 'abc'")
    expect(len(ids) == 1, f"{len(ids)} reports open at once")
    s.xdo("key", "Return")
    wait_no_report(s, "on Return")
    # The timer was switched on before dt was read: its ticks read dt again and fail.
    ids = wait_report(s, "from the next tick")
    expect(len(ids) == 1, f"{len(ids)} reports open at once")
    # Close it and press the button at once, well before the next tick is due.
    bx, by = s.client[0] + FORM.BitBtn1.centre[0], s.client[1] + FORM.BitBtn1.centre[1]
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
    s.click(*FORM.BitBtn1.centre)
    s.park()
    as_dropped = painted_field([(electron_at, s.electron), (positron_at, s.positron)])
    s.poll(lambda sh: None if field_is(sh, as_dropped) else "nothing has moved yet",
           "the particles move under the running timer", deadline=30)
    s.close_window()
    code = s.wait_exit()
    expect(code == 0, f"exit code {code} after closing the window while running")
