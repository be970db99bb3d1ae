// What the native program and the WebAssembly module must compute alike: a
// table of the force law, both number texts, the timer interval and whole
// steps with edits and errors, from seeded inputs; each result written as its
// 80-bit pattern (sign and exponent, significand, in hex) or its exact text.
// The same source is compiled natively and into the module, and the tests
// compare the two tables line by line.
#pragma once

#include <string>
#include <vector>

// The whole table, one case per line: "kind inputs -> result".
std::string NumberTable();

// The sheet after the drops (kind "+" positron, "-" electron, then x, y in
// field pixels) and one tick of the window's step timer with the given k0 and
// dt texts, as the desktop window's behaviour gives it: one line per row,
// cells separated by tabs, then the caption.
std::string StepAfterDrops(const std::string& k0, const std::string& dt, const std::vector<std::string>& drops);

// The same after the drops, then edits of the sheet's cells (column, row,
// text, as typed into it) and `ticks` ticks at once from the start.
std::string TicksAfterEdits(const std::string& k0, const std::string& dt, int ticks,
                            const std::vector<std::string>& drops, const std::vector<std::string>& edits);

// The desktop program's run of a scene it saves: the drops and edits of
// TicksAfterEdits with trails on, `before` ticks and the run stopped, the
// scene saved (its text, as a scene file holds it), then the run started
// again for `ticks` ticks, each followed by "tick N" and the sheet and
// caption as TicksAfterEdits gives them.
std::string SceneSavedAndRun(const std::string& k0, const std::string& dt, int before, int ticks,
                             const std::vector<std::string>& drops, const std::vector<std::string>& edits);

// A scene's text opened in the desktop window (as a scene file is opened),
// then `ticks` ticks from the button, each shown as SceneSavedAndRun shows
// them. Throws std::runtime_error with the report's text if the window
// reports anything.
std::string SceneOpenedAndRun(const std::string& scene, int ticks);

// Runs `steps` simulation steps of eight moving particles (the benchmark's
// scene) and returns a check value, so that nothing is optimised away.
unsigned long long RunSteps(long long steps);
