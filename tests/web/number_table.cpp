/*
 * Writes reproducible text tables of the extended arithmetic, the force law, number texts and
 * whole simulation steps, and runs single scenes on fake controls. One seeded generator passes
 * through the four sections in turn, so an extra draw in one changes the lines after it. Errors
 * raised by a computation become part of its line. The particle table, the decimal separator and
 * the report view are global, so only one Scene may live at a time, and the functions that run
 * scenes first set the separator to a point.
 */
#include "number_table.h"

#include <cstdint>
#include <functional>
#include <map>
#include <random>
#include <sstream>
#include <stdexcept>
#include <utility>

#include "extended_bits.h"
#include "form_fakes.h"
#include "numbertext.h"
#include "particleview.h"
#include "scene.h"
#include "simulation.h"
#include "ttimer.h"

namespace {

using numcheck::Fields;

// mt19937_64 gives the same numbers everywhere; its distributions do not, so
// the table maps the raw numbers itself.
class Random {
public:
    explicit Random(std::uint64_t seed) : engine_(seed) {}
    std::uint64_t Bits() { return engine_(); }
    // Gives 0 to n - 1; n must not be 0, as the remainder would be undefined.
    std::uint64_t Below(std::uint64_t n) { return engine_() % n; }

    // Any 80-bit pattern: infinities, NaNs and the encodings the x87 unit
    // refuses (unnormals, pseudo-NaNs) included.
    Extended AnyBits() {
        // The low 16 bits of the first draw become sign and exponent, the second draw the whole
        // significand.
        const std::uint64_t high = Bits();
        const std::uint64_t low = Bits();
        return Extended::FromBits(static_cast<std::uint16_t>(high), low);
    }

    // A finite extended value, as text and arithmetic make them, over most of
    // the range, subnormals, zeros and values near the field's sizes included.
    // (Where one call's arguments both raise, which error comes first is up
    // to the compiler; only refused encodings make two different errors.)
    Extended Value() {
        // Each draw in a statement of its own: the order in which a call's
        // arguments are evaluated differs between compilers.
        const std::uint64_t kind = Below(8);
        // Drawn even for kinds that need neither, such as zero, so a value costs three draws
        // whatever its kind.
        const std::uint64_t high = Bits();
        const std::uint64_t low = Bits();
        const auto sign = static_cast<std::uint16_t>(high & 0x8000);
        switch (kind) {
        case 0:
            // The remainder keeps the exponent at 0x7FFE or below, as 0x7FFF marks infinities and
            // NaNs. The top significand bit is explicit in this format and must be set, or a
            // nonzero exponent would make a refused unnormal.
            return Extended::FromBits(static_cast<std::uint16_t>(sign | (high >> 16) % 0x7FFF), low | (1ull << 63));
        // With exponent 0, the shift clears the top bit, which makes the number subnormal.
        case 1: return Extended::FromBits(sign, low >> 1);  // subnormal
        // Whole numbers from -1000 to 999.
        case 2: return Extended(static_cast<std::int64_t>(low % 2000) - 1000);
        case 3: return Extended(0);
        default: {
            // Half of the draws, kinds 4 to 7, end here. 16383 is the exponent bias, so the power
            // of two runs from -120 to 119.
            const auto exponent = static_cast<std::uint16_t>(16383 - 120 + (high >> 16) % 240);
            return Extended::FromBits(static_cast<std::uint16_t>(sign | exponent), low | (1ull << 63));
        }
        }
    }

    // A number text of the kinds people type and the sheet holds.
    std::string Text() {
        static const char* const pieces[] = {"0", "1", "5", "9", "12", "615", "263", "1.6", "0.05", "-", "+", ".",
                                             "E", "e-", "E+", "19", "31", " ", "00", "3", "7", "4999", ","};
        std::string text;
        // One to six pieces are joined without regard to sense: "1.6", "e-", "19" make a number,
        // "-", "E", "," do not, and both sorts are wanted.
        const std::uint64_t n = 1 + Below(6);
        for (std::uint64_t i = 0; i < n; ++i) text += pieces[Below(std::size(pieces))];
        return text;
    }

private:
    std::mt19937_64 engine_;
};

// The result of a computation, or the message of the error it raised.
std::string Outcome(const std::function<std::string()>& compute) {
    // Only Exception is turned into text; an error of another type passes through and ends the
    // whole table.
    try {
        return compute();
    } catch (const Exception& e) {
        return "error " + e.Message();
    }
}

// Writes five lines for each of 400 pairs: the four operations, then the root of the first
// operand.
void Arithmetic(std::ostringstream& out, Random& random) {
    using Op = Extended (*)(Extended, Extended);
    const std::pair<const char*, Op> ops[] = {
        {"add", xf::Add}, {"sub", xf::Sub}, {"mul", xf::Mul}, {"div", xf::Div}};
    for (int i = 0; i < 400; ++i) {
        // Below(4) is 0 once in four, so about a quarter of the operands are raw patterns, refused
        // encodings among them.
        const Extended a = random.Below(4) ? random.Value() : random.AnyBits();
        const Extended b = random.Below(4) ? random.Value() : random.AnyBits();
        for (const auto& entry : ops) {
            const Op op = entry.second;
            out << entry.first << ' ' << Fields(a) << ' ' << Fields(b) << " -> " << Outcome([&] { return Fields(op(a, b)); })
                << '\n';
        }
        out << "sqrt " << Fields(a) << " -> " << Outcome([&] { return Fields(xf::Sqrt(a)); }) << '\n';
    }
}

void Force(std::ostringstream& out, Random& random) {
    // Takes exactly five arguments, the last two being the differences. The force is computed
    // inside Outcome, so a case that raises an error still gets its line.
    const auto line = [&out](const Extended (&a)[5]) {
        out << "force " << Fields(a[0]) << ' ' << Fields(a[1]) << ' ' << Fields(a[2]) << ' ' << Fields(a[3]) << ' ' << Fields(a[4])
            << " -> " << Outcome([&] {
                   Extended fx, fy;
                   CalcForce(a[0], a[1], a[2], a[3], a[4], fx, fy);
                   return Fields(fx) + ' ' + Fields(fy);
               })
            << '\n';
    };
    const Extended q = ElementaryCharge;
    const Extended k0 = TextToNumber("9000000000000000");
    // The law's cases: both differences, one of them 0, both 0; then seeded ones.
    const Extended fixed[][5] = {{k0, q, q, 100, 0},  {k0, q, -q, 0, 10},    {k0, -q, -q, 0, 0},
                                 {0, q, q, 0, 0},     {k0, q, q, -3, 4},     {k0, q, q, Extended(0.0001), 1e-300}};
    for (const auto& f : fixed) line(f);
    for (int i = 0; i < 600; ++i) {
        // A braced list is evaluated from left to right, unlike a call's arguments, so these draws
        // keep their order with every compiler.
        const Extended a[5] = {random.Below(4) ? k0 : random.Value(), random.Below(2) ? q : random.Value(),
                               random.Below(2) ? -q : random.Value(), random.Value(), random.Value()};
        line(a);
    }
}

void Texts(std::ostringstream& out, Random& random) {
    const Extended examples[] = {ElementaryCharge, -ElementaryCharge, ElectronMass, 615, 0, -Extended(0), 263.5,
                                 Extended(1e15), Extended(9e15), Extended(1e20)};
    // The separator is global and affects reading and writing, so the fixed texts run under both
    // settings. The seeded ones differ between the two passes, because the generator moves on.
    for (const std::string separator : {".", ","}) {
        SetDecimalSeparator(separator);
        for (const Extended& x : examples) out << "write" << separator << ' ' << Fields(x) << " -> " << NumberToText(x) << '\n';
        for (int i = 0; i < 1500; ++i) {
            const Extended x = random.Value();
            out << "write" << separator << ' ' << Fields(x) << " -> " << NumberToText(x) << '\n';
        }
        static const char* const texts[] = {"1e5", " 3 ", "+2", "1.5E+3", "1.", ".5", ".", "1e", "1e+", "-0",
                                            "00012", "1e600", "", "1,5", "-", "e5", "0x10", "1.2.3", "+-1", "5d",
                                            "1 000", "\t3", "NAN", "INF", "1e4999", "1e5000", "1e-5000",
                                            "1.60217733E-19", "9.1093897E-31", "1234567890123445", "0,05"};
        for (const char* text : texts)
            out << "read" << separator << " '" << text << "' -> " << Outcome([&] { return Fields(TextToNumber(text)); })
                << '\n';
        for (int i = 0; i < 1500; ++i) {
            const std::string text = random.Text();
            out << "read" << separator << " '" << text << "' -> " << Outcome([&] { return Fields(TextToNumber(text)); })
                << '\n';
        }
        // Written and read back: the 15-digit value.
        for (int i = 0; i < 500; ++i) {
            const Extended x = random.Value();
            // Writing stands outside Outcome: an error here would leave the function, while one
            // from reading back becomes the line's result.
            const std::string text = NumberToText(x);
            out << "again" << separator << ' ' << Fields(x) << " -> " << Outcome([&] { return Fields(TextToNumber(text)); })
                << '\n';
        }
    }
    // The loop ends with the comma set, and the intervals below are written with a point.
    SetDecimalSeparator(".");
    static const char* const dts[] = {"0.05", "0.1", "1", "0.016", "0.002", "0.001", "0", "-0.05", "1e16", "1e4000"};
    for (const char* dt : dts)
        out << "interval '" << dt << "' -> "
            << Outcome([&] { return std::to_string(IntervalFromDt(TextToNumber(dt))); }) << '\n';
}

// Whole steps through the window's behaviour, with the sheet edited between
// them, and steps that fail part way.
class Scene : public FakeFormControls {
public:
    // The report view is set before the form is made, so that a report raised during its making
    // has somewhere to go.
    Scene() {
        ResetParticleTable();
        Application.SetTitle("torvik");
        Application.SetReportView(&reports);
        form = MakeForm();
    }
    // The view is cleared here because `reports` belongs to this object and Application would
    // otherwise keep a dangling pointer to it.
    ~Scene() {
        form.reset();
        Application.SetReportView(nullptr);
        ResetParticleTable();
    }

    // Starts at row 1, leaving out the headings. The records and icons follow the cells, so a
    // change that the sheet does not show can still be seen.
    std::string Dump() const {
        std::string text;
        for (int r = 1; r < StringGrid1.rows; ++r) {
            for (int c = 0; c < 9; ++c) text += (c ? "\t" : "") + StringGrid1.Cells(c, r);
            text += '\n';
        }
        for (int i = 0; i < ParticleCount; ++i) {
            const TParticle& p = Particles[i];
            text += "record " + Fields(p.X) + ' ' + Fields(p.Y) + ' ' + Fields(p.Vx) + ' ' + Fields(p.Vy) + ' ' + Fields(p.Ax) + ' ' +
                    Fields(p.Ay) + ' ' + Fields(p.NextX) + ' ' + Fields(p.NextY) + ' ' + Fields(p.Charge) + '\n';
        }
        for (const DrawnIcon& d : Image3.icons)
            text += "icon " + std::to_string(d.x) + ' ' + std::to_string(d.y) +
                    (d.icon == TIcon::Positron ? " +" : " -") + '\n';
        return text;
    }

    // Belongs to the derived class, so it is destroyed before the base's controls that it works
    // on.
    std::unique_ptr<TForm1> form;
};

// Runs 40 scenes of 12 steps. A step that fails does not end its scene: the next one goes on from
// whatever state the failure left.
void Steps(std::ostringstream& out, Random& random) {
    SetDecimalSeparator(".");
    for (int scene = 0; scene < 40; ++scene) {
        Scene s;
        // At least 1, as `count` is later passed to Below, which cannot take 0.
        const int count = 1 + static_cast<int>(random.Below(8));
        for (int i = 0; i < count; ++i) {
            const TControl* icon = random.Below(2) ? &s.Image1 : &s.Image2;
            // x runs from -30 to 669 and y from -20 to 299, so some drops have negative
            // coordinates.
            const int x = static_cast<int>(random.Below(700)) - 30;
            const int y = static_cast<int>(random.Below(320)) - 20;
            s.form->Image3DragDrop(&s.Image3, icon, x, y);
        }
        // About two scenes in three use 0.05; 1 and 0.001 share the rest, one in six each.
        s.Edit2.text = random.Below(3) ? "0.05" : (random.Below(2) ? "1" : "0.001");
        s.ArrowREqualZero.checked = random.Below(4) == 0;
        s.drawLocus.checked = random.Below(2) == 0;
        out << "scene " << scene << " dt " << s.Edit2.text << (s.ArrowREqualZero.checked ? " r0" : "") << '\n';
        for (int step = 0; step < 12; ++step) {
            // Between steps a person edits a cell now and then: a number, a
            // velocity, a mass of 0, a text that is no number, a shared point.
            if (random.Below(3) == 0) {
                // Rows count from 1 below the headings, and columns 1 to 8 leave out the row
                // labels in column 0.
                const int row = 1 + static_cast<int>(random.Below(count));
                const int col = 1 + static_cast<int>(random.Below(8));
                std::string text;
                switch (random.Below(6)) {
                case 0: text = NumberToText(random.Value()); break;
                case 1: text = random.Text(); break;
                case 2: text = "0"; break;
                // Copies a coordinate from a random row, possibly the edited one: column 1 takes
                // from column 1, any other column from column 2. Two particles can thus come to
                // share an x or a y.
                case 3: text = s.StringGrid1.Cells(col == 1 ? 1 : 2, 1 + static_cast<int>(random.Below(count))); break;
                default: text = std::to_string(random.Below(600)); break;
                }
                s.StringGrid1.SetCells(col, row, text);
                out << "edit " << col << ' ' << row << " '" << text << "'\n";
            }
            // Kept in a variable so that the step has finished before Dump reads the state; after
            // an error, the dump shows how far the step got.
            std::string outcome = Outcome([&] {
                SimulationStep({s.Edit1.text, s.Edit2.text, s.drawLocus.checked, s.ArrowREqualZero.checked}, s.StringGrid1,
                               s.Image3);
                return std::string("ok");
            });
            out << "step " << step << " -> " << outcome << '\n' << s.Dump();
        }
    }
}

}  // namespace

// The order of the calls is part of the result, since all four draw from the same generator.
std::string NumberTable() {
    std::ostringstream out;
    Random random(0x746F7276696BULL);  // "torvik"
    Arithmetic(out, random);
    Force(out, random);
    Texts(out, random);
    Steps(out, random);
    return out.str();
}

// One tick and no edits; the three strings of a drop are described by Prepare's loops.
std::string StepAfterDrops(const std::string& k0, const std::string& dt, const std::vector<std::string>& drops) {
    return TicksAfterEdits(k0, dt, 1, drops, {});
}

namespace {

// The drops and edits of TicksAfterEdits, with k0 and dt typed in.
void Prepare(Scene& s, const std::string& k0, const std::string& dt, const std::vector<std::string>& drops,
             const std::vector<std::string>& edits) {
    // Drops come as flat triples of sign, x and y; "-" picks Image2 and any other text Image1. An
    // incomplete triple at the end is ignored, so four strings make one drop.
    for (std::size_t i = 0; i + 2 < drops.size(); i += 3)
        s.form->Image3DragDrop(&s.Image3, drops[i] == "-" ? &s.Image2 : &s.Image1, std::stoi(drops[i + 1]),
                               std::stoi(drops[i + 2]));
    // Triples of column, row and text, applied after the drops so that they change rows the drops
    // have filled.
    for (std::size_t i = 0; i + 2 < edits.size(); i += 3)
        s.StringGrid1.SetCells(std::stoi(edits[i]), std::stoi(edits[i + 1]), edits[i + 2]);
    s.Edit1.text = k0;
    s.Edit2.text = dt;
}

// The sheet, a line per row with its cells separated by tabs, and the caption.
std::string Shown(const Scene& s) {
    // Starts at row 0, so unlike Dump it includes the headings.
    std::string text;
    for (int r = 0; r < s.StringGrid1.rows; ++r) {
        for (int c = 0; c < 9; ++c) text += (c ? "\t" : "") + s.StringGrid1.Cells(c, r);
        text += '\n';
    }
    return text + s.window.caption + '\n';
}

// The run started with the button, `ticks` ticks, each followed by "tick N"
// and what the window shows then.
std::string RunShowingEachTick(Scene& s, int ticks) {
    // The button toggles, so the scene must be stopped on entry; it is left running. Ticks are
    // made by calling the handler directly, without waiting for real time.
    s.form->BitBtn1Click(&s.BitBtn1);
    std::string text;
    for (int i = 1; i <= ticks; ++i) {
        s.form->Timer1Timer(&s.form->Timer1);
        text += "tick " + std::to_string(i) + '\n' + Shown(s);
    }
    return text;
}

// The reports shown so far, as the command's error.
void NoReports(const Scene& s) {
    // Only the first report becomes the error; later ones are dropped.
    if (s.reports.shown.empty()) return;
    throw std::runtime_error("report: " + s.reports.shown.front().second);
}

}  // namespace

// Shows the state after the last tick only, and leaves reports unchecked.
std::string TicksAfterEdits(const std::string& k0, const std::string& dt, int ticks,
                            const std::vector<std::string>& drops, const std::vector<std::string>& edits) {
    SetDecimalSeparator(".");
    Scene s;
    Prepare(s, k0, dt, drops, edits);
    s.form->BitBtn1Click(&s.BitBtn1);
    for (int i = 0; i < ticks; ++i) s.form->Timer1Timer(&s.form->Timer1);
    return Shown(s);
}

std::string SceneSavedAndRun(const std::string& k0, const std::string& dt, int before, int ticks,
                             const std::vector<std::string>& drops, const std::vector<std::string>& edits) {
    SetDecimalSeparator(".");
    Scene s;
    Prepare(s, k0, dt, drops, edits);
    s.drawLocus.checked = true;
    // The second press stops the run again. Without it, the press in RunShowingEachTick would stop
    // the run instead of starting it.
    if (before > 0) {
        s.form->BitBtn1Click(&s.BitBtn1);
        for (int i = 0; i < before; ++i) s.form->Timer1Timer(&s.form->Timer1);
        s.form->BitBtn1Click(&s.BitBtn1);
    }
    std::string saved;
    if (!s.form->OnSaveScene(saved)) NoReports(s);
    // Has the same form as the result of SceneOpenedAndRun, so a run continued here can be
    // compared with one from the saved text.
    const std::string run = RunShowingEachTick(s, ticks);
    NoReports(s);
    return saved + run;
}

std::string SceneOpenedAndRun(const std::string& scene, int ticks) {
    SetDecimalSeparator(".");
    Scene s;
    s.form->OnOpenScene(scene);
    // Checked before the run, so that a scene that raised a report on opening is never ticked.
    NoReports(s);
    const std::string run = RunShowingEachTick(s, ticks);
    NoReports(s);
    return run;
}

// Calls the step directly, without button or timer, and returns a sum over the positions it
// produced. An error in a step leaves the function; with no steps the sum is 0.
unsigned long long RunSteps(long long steps) {
    SetDecimalSeparator(".");
    Scene s;
    // Eight particles spread over the field, as a class would place them.
    const int at[8][2] = {{60, 40}, {500, 60}, {300, 200}, {120, 230}, {580, 240}, {250, 90}, {420, 150}, {30, 150}};
    // Even indexes drop Image1 and odd ones Image2, which gives four of each.
    for (int i = 0; i < 8; ++i) s.form->Image3DragDrop(&s.Image3, i % 2 ? &s.Image2 : &s.Image1, at[i][0], at[i][1]);
    s.Edit1.text = "9000000000000000";
    s.Edit2.text = "0.0001";
    unsigned long long check = 0;
    for (long long i = 0; i < steps; ++i) {
        SimulationStep({s.Edit1.text, s.Edit2.text, false, false}, s.StringGrid1, s.Image3);
        // Reads a different particle each time, so step 10 adds particle 2. The shift keeps the
        // top 24 bits of the significand, and unsigned addition may wrap without harm.
        check += Particles[static_cast<std::size_t>(i % 8)].X.Significand() >> 40;
    }
    return check;
}
