// SimulationStep on random sheets. The bytes give the separator, up to eight
// particles (charge sign and position), the six cells a step reads in each row
// (mostly what ShowRow wrote, sometimes a number of any size, a tricky text,
// or garbage), the k0 and dt texts, both options and a number of steps.
//
// After every step, completed or not: only the four documented errors come
// out; every field of every record is finite; X and Y lie within the field;
// charge and mass are never changed; the free slots keep the default particle.
// A failed step leaves the positions and the sheet as they were and fails the
// same way again; a completed step leaves rows that the next step can read.
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <exception>
#include <iterator>
#include <string>
#include <string_view>
#include <typeinfo>

#include "errors.h"
#include "fakes.h"
#include "fuzz_support.h"
#include "numbertext.h"
#include "particleview.h"
#include "simulation.h"

namespace {

using fuzz::Fail;

// The cells a step reads, in the order it reads them.
constexpr int kReadColumns[] = {colVx, colVy, colX, colY, colCharge, colMass};

// Texts at the edges: the range limits, underflow, the field's walls, the
// program's defaults, and texts that are not numbers. Some hold "." or ",":
// which of them are numbers depends on the separator.
constexpr std::string_view kEdgeTexts[] = {
    "", " ", "0", "-0", ".", "-.", "+", "-", "1e", "e5", "615", "263", "614.999999999999",
    "-0.001", "0.05", "9000000000000000", "-9000000000000000", "1.60217733E-19",
    "-1.60217733E-19", "9.1093897E-31", "1e4931", "-1e4931", "1.18973149535723E4932",
    "1.2e4932", "1e4999", "1e-4950", "3e-4951", "1e-4931", "3.36210314311209E-4932", "1e300",
    "-1e300", "1e-300", "0.0001", "1e5000", "NAN", "INF", "\t3", "1 000", "1,5", "1.5",
    "0x10", " 3 ", "1e-5000", "1e2466", "1e-2466",
};

std::string Digits(FuzzedDataProvider& in, size_t count) {
    std::string d;
    for (size_t k = 0; k < count; ++k) d += static_cast<char>('0' + in.ConsumeIntegralInRange(0, 9));
    return d;
}

// A finite extended value of any size: a random significand and exponent,
// subnormals included; the encodings the x87 unit does not accept are not made.
Extended AnyFinite(FuzzedDataProvider& in) {
    std::uint64_t significand = in.ConsumeIntegral<std::uint64_t>();
    const auto exponent = in.ConsumeIntegralInRange<std::uint16_t>(0, 0x7FFE);
    if (exponent == 0) significand &= ~(std::uint64_t{1} << 63);
    else significand |= std::uint64_t{1} << 63;
    return Extended::FromBits(static_cast<std::uint16_t>(exponent | (in.ConsumeBool() ? 0x8000 : 0)), significand);
}

// A text for a cell or an input field.
std::string MakeText(FuzzedDataProvider& in, std::string_view sep) {
    switch (in.ConsumeIntegralInRange(0, 4)) {
        case 0:
            return std::string(in.PickValueInArray(kEdgeTexts));
        case 1: {  // a written-out number: digits, maybe a separator, maybe a large exponent
            std::string t = in.ConsumeBool() ? "-" : "";
            const std::string d = Digits(in, in.ConsumeIntegralInRange<size_t>(1, 24));
            const size_t point = in.ConsumeIntegralInRange<size_t>(0, d.size());
            t += d.substr(0, point);
            if (point < d.size()) t += std::string(sep) + d.substr(point);
            if (in.ConsumeBool()) t += "E" + std::to_string(in.ConsumeIntegralInRange(-5100, 5100));
            return t;
        }
        case 2:  // how the sheet shows a value of any size
            return NumberToText(AnyFinite(in));
        case 3:  // a small value as the sheet shows it
            return NumberToText(xf::Div(in.ConsumeIntegralInRange(-2000, 2000), in.ConsumeIntegralInRange(1, 64)));
        default:
            return in.ConsumeRandomLengthString(16);
    }
}

// A position coordinate: a drop point (clamped by SetPos when outside), another
// particle's coordinate (so that differences of exactly 0 come up), or any
// value near the field.
Extended Coordinate(FuzzedDataProvider& in, const Extended* earlier, int count) {
    switch (in.ConsumeIntegralInRange(0, 2)) {
        case 0:
            return in.ConsumeIntegralInRange(-20, 640);
        case 1:
            return count > 0 ? earlier[in.ConsumeIntegralInRange(0, count - 1)] : Extended();
        default:
            // −1 … 700 in steps of 2^-40: an integer scaled exactly
            return xf::Div(in.ConsumeIntegralInRange<std::int64_t>(-(1LL << 40), 700LL << 40), 1LL << 40);
    }
}

bool Finite(Extended v) { return v.IsFinite(); }

void CheckRecords(int count, const TParticle (&before)[MaxParticles], bool failed) {
    const TParticle fresh;
    for (int k = 0; k < MaxParticles; ++k) {
        const TParticle& p = Particles[k];
        const std::string slot = "slot " + std::to_string(k);
        const Extended fields[] = {p.X, p.Y, p.NextX, p.NextY, p.Vx, p.Vy, p.Ax, p.Ay, p.Charge, p.Mass};
        for (const Extended f : fields)
            if (!Finite(f)) Fail("a record holds an infinity or a NaN", slot + ": " + fuzz::Fields(f));
        if (!(p.X >= 0 && p.X <= FieldMaxX && p.Y >= 0 && p.Y <= FieldMaxY))
            Fail("a position lies outside the field", slot + ": " + fuzz::Fields(p.X) + ", " + fuzz::Fields(p.Y));
        if (!fuzz::SameBits(p.Charge, before[k].Charge) || !fuzz::SameBits(p.Mass, ElectronMass))
            Fail("a step changed a record's charge or mass", slot);
        if (k >= count) {
            const Extended now[] = {p.X, p.Y, p.Vx, p.Vy, p.Ax, p.Ay, p.Charge};
            const Extended then[] = {fresh.X, fresh.Y, fresh.Vx, fresh.Vy, fresh.Ax, fresh.Ay, fresh.Charge};
            for (size_t f = 0; f < std::size(now); ++f)
                if (!fuzz::SameBits(now[f], then[f])) Fail("a step touched a free slot", slot);
        }
        if (failed && (!fuzz::SameBits(p.X, before[k].X) || !fuzz::SameBits(p.Y, before[k].Y)))
            Fail("a failed step moved a particle", slot);
    }
}

// Runs one step; returns the message of the error it raised, empty when it
// completed. Anything but the four errors of a step aborts.
std::string Step(const TStepInput& input, FakeSheet& sheet, FakeField& field) {
    try {
        SimulationStep(input, sheet, field);
        return {};
    } catch (const EConvertError& e) {
        return "convert: " + e.Message();
    } catch (const EZeroDivide& e) {
        return "zero divide: " + e.Message();
    } catch (const EInvalidOp& e) {
        return "invalid op: " + e.Message();
    } catch (const EOverflow& e) {
        return "overflow: " + e.Message();
    } catch (const std::exception& e) {
        Fail("SimulationStep raised an error it must not", std::string(typeid(e).name()) + ": " + e.what());
    } catch (...) {
        Fail("SimulationStep raised something that is not an exception object");
    }
}

// A conversion error must quote a text the step read, and that text must be
// one that TextToNumber refuses.
void CheckConvertMessage(const std::string& message, const TStepInput& input, const FakeSheet& sheet,
                         int count) {
    const std::string body = message.substr(std::strlen("convert: "));
    std::string_view quoted;
    bool found = false;
    auto consider = [&](std::string_view t) {
        if (!found && fuzz::ConvertMessage(t) == body) {
            quoted = t;
            found = true;
        }
    };
    consider(input.k0Text);
    consider(input.dtText);
    for (int row = 1; row <= count; ++row)
        for (const int col : kReadColumns) {
            const auto it = sheet.cells.find({col, row});
            consider(it == sheet.cells.end() ? std::string_view() : std::string_view(it->second));
        }
    if (!found) Fail("the conversion error quotes no text the step reads", fuzz::Shown(body));
    try {
        (void)TextToNumber(quoted);
    } catch (const EConvertError&) {
        return;
    }
    Fail("the conversion error quotes a text that is a number", fuzz::Shown(quoted));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider in(data, size);
    const std::string sep(fuzz::SeparatorFor(in.ConsumeIntegral<std::uint8_t>()));
    SetDecimalSeparator(sep);

    // The table: every slot fresh, pending positions included, then the
    // placed particles.
    for (TParticle& p : Particles) {
        p.Init();
        p.SetNextPos(0, 0);
    }
    ParticleCount = in.ConsumeIntegralInRange(0, MaxParticles);
    Extended xs[MaxParticles], ys[MaxParticles];
    for (int k = 0; k < ParticleCount; ++k) {
        if (in.ConsumeBool()) Particles[k].SetCharge(-ElementaryCharge);
        const Extended x = Coordinate(in, xs, k);
        const Extended y = Coordinate(in, ys, k);
        Particles[k].SetPos(x, y);
        Particles[k].GetPos(xs[k], ys[k]);
    }

    // The sheet as the last ShowRow left it, with some of the cells a step
    // reads typed over.
    FakeSheet sheet;
    for (int k = 0; k < ParticleCount; ++k) {
        ShowRow(Particles[k], k, sheet);
        for (const int col : kReadColumns)
            if (in.ConsumeIntegralInRange(0, 3) == 0) sheet.SetCells(col, ParticleRow(k), MakeText(in, sep));
    }

    const std::string k0 = in.ConsumeBool() ? "9000000000000000" : MakeText(in, sep);
    const std::string dt = in.ConsumeBool() ? "0.05" : MakeText(in, sep);
    const TStepInput input{k0, dt, in.ConsumeBool(), in.ConsumeBool()};
    const int steps = in.ConsumeIntegralInRange(1, 4);

    FakeField field;
    for (int s = 0; s < steps; ++s) {
        TParticle before[MaxParticles];
        std::copy(std::begin(Particles), std::end(Particles), before);
        const auto cellsBefore = sheet.cells;
        const int clearsBefore = field.clears;
        const size_t iconsBefore = field.icons.size();

        const std::string error = Step(input, sheet, field);
        CheckRecords(ParticleCount, before, !error.empty());
        for (const DrawnIcon& icon : field.icons)
            if (icon.x < 0 || icon.x > 615 || icon.y < 0 || icon.y > 263)
                Fail("an icon was drawn outside the field",
                     std::to_string(icon.x) + ", " + std::to_string(icon.y));

        if (!error.empty()) {
            if (error.rfind("convert: ", 0) == 0) CheckConvertMessage(error, input, sheet, ParticleCount);
            if (sheet.cells != cellsBefore) Fail("a failed step changed the sheet", error);
            // Nothing the next step reads has changed, so it fails the same way.
            const std::string again = Step(input, sheet, field);
            if (again != error) Fail("a failed step did not fail the same way again", error + " / " + again);
            CheckRecords(ParticleCount, before, true);
            if (sheet.cells != cellsBefore) Fail("a failed step changed the sheet", again);
            break;
        }

        const size_t drawn = input.drawLocus ? field.icons.size() - iconsBefore : field.icons.size();
        if (field.clears != clearsBefore + (input.drawLocus ? 0 : 1) ||
            drawn != static_cast<size_t>(ParticleCount))
            Fail("a completed step did not clear and draw as it should");
        // Every row it wrote must be readable by the next step.
        for (int row = 1; row <= ParticleCount; ++row)
            for (const int col : kReadColumns) {
                const std::string& t = sheet.cells.at({col, row});
                try {
                    (void)TextToNumber(t);
                } catch (const EConvertError&) {
                    Fail("a completed step wrote a text it cannot read", fuzz::Shown(t));
                }
            }
    }
    return 0;
}
