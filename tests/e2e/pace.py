"""The pace of the tests: a person's, measured.

Some checks hold the program to a time: after a report is answered the ticks
wait HOLD_AFTER_REPORT for the user (form/tapplication.h, HoldAfterReportMs),
so that a person can reach the button; a 1-s tick leaves a second to stop the
run after it. The test acts at a person's pace, but on a busy machine its own
steps (xdotool, screenshots) can take longer than such a time allows, and a
tick then rightly comes first. So each such step measures itself: one that
took longer than the time allows, less a margin for the program to take the
input in, proves nothing about the program; the test says so and repeats the
step (at most PACE_ATTEMPTS times). It fails only when the program broke the
rule within a step made in time.
"""

import time

from failure import Failure
from screen import save_png
from session import report_within, wait_no_report, wait_report

HOLD_AFTER_REPORT = 2.0  # s
PACE_MARGIN = 0.4  # s left to the program to read the input that ends a step
PACE_ATTEMPTS = 4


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

