// A scene: everything that decides what the window shows and what the next
// step computes — the texts of k0 and dt, the two check boxes, and each placed
// particle's record and sheet row — as a text of the program's own format, so
// that a prepared lesson can be saved and shared. The format is described in
// docs/scene-format.md. A scene never holds the run state: it opens stopped.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "particle.h"
#include "row.h"

// The first line of a scene names the format and its version.
inline constexpr char SceneFormatName[] = "torvik-scene";
inline constexpr int SceneVersion = 1;  // the newest version this program reads; the one it writes

// A whole scene is refused above this size before anything of it is read.
inline constexpr std::size_t SceneMaxBytes = std::size_t{1} << 20;  // 1 MiB
// A text (k0, dt, a cell) of a scene holds at most this many characters. The
// longest text the program itself writes is 24 characters, and 21 significant
// digits tell any two extended values apart; at four bytes per character at
// most (an escaped control character or a four-byte UTF-8 one), the 74 texts
// of a full scene then stay within 606 208 bytes, so every scene that keeps to
// the limits is written well within SceneMaxBytes.
inline constexpr std::size_t SceneMaxTextChars = 2048;

// One placed particle: its record, bit for bit, and the texts of its row
// (colLabel … colMass), which are what the next step reads.
struct TSceneParticle {
    TParticle record;
    std::array<std::string, SheetColCount> row;
};

struct TScene {
    std::string k0Text;  // Edit1
    std::string dtText;  // Edit2
    bool trails = false;     // drawLocus
    bool allowZero = false;  // ArrowREqualZero: r == 0 allowed
    std::vector<TSceneParticle> particles;  // slot order, at most MaxParticles
};

// The scene's text, UTF-8 with LF line ends. Texts that are numbers under the
// current decimal separator are written with "."; record values exactly.
// Throws Exception (CheckScene) when the scene breaks a limit.
std::string WriteScene(const TScene& scene);

// Refuses a scene of `bytes` bytes, above SceneMaxBytes, with the reader's
// message, before any of it is read (a file is refused by its size alone).
void CheckSceneSize(std::uint64_t bytes);

// The scene a text describes; numbers among its texts take the current decimal
// separator. All or nothing: a complete scene, or Exception with a message that
// names the line and the offending value. Touches no particle and no window.
TScene ReadScene(std::string_view text);

// The window's state as a scene: the records of Particles[0 … ParticleCount)
// and the texts of their rows (ParticleRow(i)) from `rows`.
TScene CaptureScene(const std::string& k0, const std::string& dt, bool trails, bool allowZero,
                    const TRows& rows);

// Throws Exception unless the scene keeps to what every scene ReadScene
// returns keeps to, and WriteScene needs: at most MaxParticles particles;
// texts in UTF-8 and within SceneMaxTextChars; record values finite.
void CheckScene(const TScene& scene);

// The sheet's row count that shows the scene: the header row and one row per
// particle, and one empty row below the header when there is none (as after
// clearing).
inline int SceneRowCount(const TScene& scene) {
    return ParticleRow(std::max(1, static_cast<int>(scene.particles.size())));
}
