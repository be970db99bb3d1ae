// Reading a scene. Whatever the input, ReadScene returns or throws Exception,
// nothing else; and a scene it returns is written within the size a reader
// takes, read back to the same bits and texts, and written again to the same
// text. The decimal separator in use is chosen by the input's length, so that
// the corpus holds scenes as they are saved.
#include <cstddef>
#include <cstdint>
#include <exception>
#include <string>
#include <string_view>

#include "errors.h"
#include "fuzz_support.h"
#include "numbertext.h"
#include "scene.h"

namespace {

// The first difference between two scenes, or nothing.
std::string Difference(const TScene& a, const TScene& b) {
    if (a.k0Text != b.k0Text) return "k0 " + fuzz::Shown(a.k0Text) + " / " + fuzz::Shown(b.k0Text);
    if (a.dtText != b.dtText) return "dt " + fuzz::Shown(a.dtText) + " / " + fuzz::Shown(b.dtText);
    if (a.trails != b.trails || a.allowZero != b.allowZero) return "the check boxes";
    if (a.particles.size() != b.particles.size()) return "the particle count";
    for (std::size_t i = 0; i < a.particles.size(); ++i) {
        const TParticle &p = a.particles[i].record, &q = b.particles[i].record;
        const Extended TParticle::*values[] = {&TParticle::X,  &TParticle::Y,  &TParticle::NextX, &TParticle::NextY,
                                               &TParticle::Vx, &TParticle::Vy, &TParticle::Ax,    &TParticle::Ay,
                                               &TParticle::Charge, &TParticle::Mass};
        for (const auto v : values)
            if (!fuzz::SameBits(p.*v, q.*v))
                return "particle " + std::to_string(i) + " value " + fuzz::Fields(p.*v) + " / " + fuzz::Fields(q.*v);
        for (int c = 0; c < SheetColCount; ++c)
            if (a.particles[i].row[c] != b.particles[i].row[c])
                return "particle " + std::to_string(i) + " column " + std::to_string(c) + " " +
                       fuzz::Shown(a.particles[i].row[c]) + " / " + fuzz::Shown(b.particles[i].row[c]);
    }
    return {};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using fuzz::Fail;
    SetDecimalSeparator(std::string(fuzz::SeparatorFor(static_cast<std::uint8_t>(size % 3))));
    const std::string_view input(reinterpret_cast<const char*>(data), size);

    TScene scene;
    try {
        scene = ReadScene(input);
    } catch (const Exception&) {
        return 0;
    } catch (const std::exception& e) {
        Fail("reading threw something other than Exception", e.what());
    }

    std::string written;
    try {
        written = WriteScene(scene);
    } catch (const std::exception& e) {
        Fail("a scene that was read cannot be written", e.what());
    }
    if (written.size() > SceneMaxBytes) Fail("a scene that was read is written beyond the size limit");

    TScene again;
    try {
        again = ReadScene(written);
    } catch (const std::exception& e) {
        Fail("a written scene is not read back", std::string(e.what()) + "\n" + fuzz::Shown(written));
    }
    if (const std::string diff = Difference(scene, again); !diff.empty())
        Fail("writing and reading changed the scene", diff);
    if (WriteScene(again) != written) Fail("the scene read back is written differently", fuzz::Shown(written));
    return 0;
}
