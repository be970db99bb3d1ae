// How fast the model's hot paths are, each against a baseline measured in the
// same run, so that the figures that matter are ratios and not absolute times
// of a machine that other builds share:
//
//   Add, Mul, Div, Sqrt  of Extended against the same checked operation in
//                 long double on the x87 unit (one instruction and the
//                 program's former checks), on the same operands;
//   NumberToText  against snprintf("%.17Le") under the C locale, same values;
//   TextToNumber  against strtold_l with a C locale, on the texts NumberToText
//                 writes for those values;
//   one 8-particle SimulationStep against the same step computed in long
//                 double on the x87 unit (x87_step.cpp), from the same rows;
//   the same step against the sum of its parts measured one by one: 56
//                 CalcForce, 50 TextToNumber and 64 NumberToText (the eight
//                 values ShowRow writes per particle) on the very arguments
//                 the step uses. Every iteration of the step starts from the
//                 same rows and records, restored with the clock paused; what
//                 the pause itself costs is measured apart and taken off.
//
// After the usual table the program prints one line per pair, e.g.
//   ratio NumberToText/snprintf = 0.83 (goal <= 1.0)
// from the median CPU time per iteration over the repetitions. Unless told
// otherwise it runs 7 repetitions, interleaved at random so that a burst of
// load from elsewhere spreads over both sides of a pair.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <locale.h>
#include <map>
#include <random>
#include <string>
#include <unistd.h>
#include <vector>

#include "fakes.h"
#include "numbertext.h"
#include "particleview.h"
#include "simulation.h"
#include "x87_oracle.h"
#include "x87_step.h"

namespace {

// ---------------------------------------------------------------------------
// Values and texts of the kinds the program converts.

using x87::FromLongDouble;
using x87::ToLongDouble;

// Uniform in [0, 1) with all 64 significand bits random.
long double Unit(std::mt19937_64& rng) { return std::ldexp(static_cast<long double>(rng()), -64); }

// Values are made in long double, which is the same format here.
Extended X(long double v) { return FromLongDouble(v); }

// What passes through NumberToText in a run: positions with and without the
// 15-digit rounding the sheet gives them, velocities, accelerations, the two
// particle constants as stored and as read back, whole pixels, dt and k0, and
// a few subnormal and huge values.
std::vector<Extended> RealisticValues() {
    std::mt19937_64 rng(20240611);
    std::vector<Extended> values;
    auto sign = [&] { return rng() & 1 ? 1.0L : -1.0L; };
    const long double charge = ToLongDouble(ElementaryCharge);
    for (int i = 0; i < 150; ++i) values.push_back(X(615 * Unit(rng)));
    for (int i = 0; i < 150; ++i) values.push_back(TextToNumber(NumberToText(X(263 * Unit(rng)))));
    for (int i = 0; i < 150; ++i) values.push_back(X(sign() * 2000 * Unit(rng)));
    for (int i = 0; i < 200; ++i) values.push_back(X(sign() * std::pow(10.0L, 6 + 3 * Unit(rng))));
    for (int i = 0; i < 50; ++i) values.push_back(X(sign() * charge));
    for (int i = 0; i < 50; ++i) values.push_back(X(sign() * ToLongDouble(TextToNumber("1.60217733E-19"))));
    for (int i = 0; i < 50; ++i) values.push_back(ElectronMass);
    for (int i = 0; i < 50; ++i) values.push_back(TextToNumber("9.1093897E-31"));
    for (int i = 0; i < 100; ++i) values.push_back(X(std::floor(616 * Unit(rng))));
    for (int i = 0; i < 15; ++i) values.push_back(TextToNumber("0.05"));
    for (int i = 0; i < 15; ++i) values.push_back(9e15);
    for (int i = 0; i < 10; ++i)
        values.push_back(X(std::numeric_limits<long double>::denorm_min() * static_cast<long double>(rng() >> 4)));
    for (int i = 0; i < 10; ++i) values.push_back(X(sign() * std::pow(10.0L, 300 + 4000 * Unit(rng))));
    std::shuffle(values.begin(), values.end(), rng);
    return values;
}

const std::vector<Extended>& Values() {
    static const std::vector<Extended> values = RealisticValues();
    return values;
}

const std::vector<long double>& LongDoubleValues() {
    static const std::vector<long double> values = [] {
        std::vector<long double> v;
        for (Extended x : Values()) v.push_back(ToLongDouble(x));
        return v;
    }();
    return values;
}

const std::vector<std::string>& Texts() {
    static const std::vector<std::string> texts = [] {
        std::vector<std::string> t;
        for (Extended v : Values()) t.push_back(NumberToText(v));
        return t;
    }();
    return texts;
}

locale_t CLocale() {
    static const locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return c;
}

// ---------------------------------------------------------------------------
// Number text against the C library.

void BM_NumberToText(benchmark::State& state) {
    const auto& values = Values();
    for (auto _ : state) {
        for (Extended v : values) {
            std::string text = NumberToText(v);
            benchmark::DoNotOptimize(text);
        }
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(values.size()));
}
BENCHMARK(BM_NumberToText)->Unit(benchmark::kMicrosecond);

void BM_snprintf(benchmark::State& state) {
    const auto& values = LongDoubleValues();
    char buf[48];
    for (auto _ : state) {
        for (long double v : values) {
            const int n = std::snprintf(buf, sizeof buf, "%.17Le", v);
            benchmark::DoNotOptimize(n);
            benchmark::DoNotOptimize(buf);
        }
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(values.size()));
}
BENCHMARK(BM_snprintf)->Unit(benchmark::kMicrosecond);

void BM_TextToNumber(benchmark::State& state) {
    const auto& texts = Texts();
    for (auto _ : state) {
        for (const std::string& t : texts) benchmark::DoNotOptimize(TextToNumber(t));
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(texts.size()));
}
BENCHMARK(BM_TextToNumber)->Unit(benchmark::kMicrosecond);

void BM_strtold_l(benchmark::State& state) {
    const auto& texts = Texts();
    const locale_t c = CLocale();
    for (auto _ : state) {
        for (const std::string& t : texts) benchmark::DoNotOptimize(strtold_l(t.c_str(), nullptr, c));
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(texts.size()));
}
BENCHMARK(BM_strtold_l)->Unit(benchmark::kMicrosecond);

// ---------------------------------------------------------------------------
// The four operations against the x87 unit.

// Operand pairs of the sizes a step meets: magnitudes from about 1e-21 to
// 1e21, either sign (so that half the sums are differences), and a few pairs
// of close magnitudes where sums cancel.
struct Operands {
    std::vector<Extended> a, b;
    std::vector<long double> la, lb;
};

const Operands& OperandPairs() {
    static const Operands operands = [] {
        std::mt19937_64 rng(0x0DD5);
        Operands o;
        constexpr int count = 1024;
        for (int i = 0; i < count; ++i) {
            const auto field = [&] { return static_cast<std::uint16_t>(16383 - 70 + rng() % 141); };
            const std::uint16_t fa = field();
            const std::uint16_t fb = i % 8 == 0 ? fa : field();
            o.a.push_back(Extended::FromBits(static_cast<std::uint16_t>(fa | (rng() & 1) << 15), rng() | 1ULL << 63));
            o.b.push_back(Extended::FromBits(static_cast<std::uint16_t>(fb | (rng() & 1) << 15), rng() | 1ULL << 63));
            o.la.push_back(ToLongDouble(o.a.back()));
            o.lb.push_back(ToLongDouble(o.b.back()));
        }
        return o;
    }();
    return operands;
}

// op over every pair, on a copy of the operands of one kind.
template <class T, class Op>
void Operation(benchmark::State& state, std::vector<T> a, std::vector<T> b, Op op) {
    std::vector<T> out(a.size());
    for (auto _ : state) {
        for (size_t i = 0; i < a.size(); ++i) out[i] = op(a[i], b[i]);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(a.size()));
}

template <class Op>
void SoftOperation(benchmark::State& state, Op op) {
    Operation(state, OperandPairs().a, OperandPairs().b, op);
}

template <class Op>
void X87Operation(benchmark::State& state, Op op) {
    Operation(state, OperandPairs().la, OperandPairs().lb, op);
}

namespace old = x87step::checked;

void BM_Add(benchmark::State& s) { SoftOperation(s, xf::Add); }
void BM_Add_x87(benchmark::State& s) { X87Operation(s, old::Add); }
void BM_Mul(benchmark::State& s) { SoftOperation(s, xf::Mul); }
void BM_Mul_x87(benchmark::State& s) { X87Operation(s, old::Mul); }
void BM_Div(benchmark::State& s) { SoftOperation(s, xf::Div); }
void BM_Div_x87(benchmark::State& s) { X87Operation(s, old::Div); }
// The root of |b|, so that every operand is valid; both sides clear the sign
// bit without a branch.
void BM_Sqrt(benchmark::State& s) {
    SoftOperation(s, [](Extended, Extended b) {
        return xf::Sqrt(Extended::FromBits(b.SignExponent() & xf::detail::kExponentMask, b.Significand()));
    });
}
void BM_Sqrt_x87(benchmark::State& s) {
    X87Operation(s, [](long double, long double b) { return old::Sqrt(__builtin_fabsl(b)); });
}
BENCHMARK(BM_Add)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Add_x87)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Mul)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Mul_x87)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Div)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Div_x87)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Sqrt)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Sqrt_x87)->Unit(benchmark::kMicrosecond);

// ---------------------------------------------------------------------------
// One step against the same step on the x87 unit, and against its parts.

constexpr std::string_view K0Text = "9000000000000000";
constexpr std::string_view DtText = "0.05";
constexpr TStepInput Input{K0Text, DtText, false, false};

// The fake sheet of the step's benchmark: a flat table of texts, so that what
// is measured is the step and not the lookups of a map.
class FlatSheet : public TSheet {
public:
    const std::string& Cells(int col, int row) const override { return cells[Index(col, row)]; }
    void SetCells(int col, int row, const std::string& text) override { cells[Index(col, row)] = text; }
    static size_t Index(int col, int row) { return static_cast<size_t>(row * 9 + col); }
    std::array<std::string, 9 * (MaxParticles + 1)> cells;
};

// Eight particles spread over the field, moving, after one step from where
// they were dropped, so that every cell holds the kind of text a running
// simulation has: the state each iteration of the step starts from.
struct Scene {
    std::array<TParticle, MaxParticles> particles;
    std::map<std::pair<int, int>, std::string> cells;
};

const Scene& StartScene() {
    static const Scene scene = [] {
        SetDecimalSeparator(".");
        std::mt19937_64 rng(615263);
        FakeSheet sheet;
        FakeField field;
        ParticleCount = 0;
        for (int i = 0; i < MaxParticles; ++i) {
            TParticle& p = Particles[i];
            p.Init();
            if (i % 2) p.SetCharge(-ElementaryCharge);
            p.SetPos(X(20 + 575 * Unit(rng)), X(20 + 223 * Unit(rng)));
            p.SetVelocity(X(40 * Unit(rng) - 20), X(40 * Unit(rng) - 20));
            ShowRow(p, i, sheet);
            ParticleCount = i + 1;
        }
        SimulationStep(Input, sheet, field);
        Scene s;
        std::copy(Particles, Particles + MaxParticles, s.particles.begin());
        s.cells = sheet.cells;
        return s;
    }();
    return scene;
}

void Restore(const Scene& scene, FakeSheet& sheet, FakeField& field) {
    std::copy(scene.particles.begin(), scene.particles.end(), Particles);
    ParticleCount = MaxParticles;
    sheet.cells = scene.cells;
    field.icons.clear();
}

std::string_view Cell(const Scene& scene, int col, int row) { return scene.cells.at({col, row}); }

// The 50 texts a step converts: k0, dt, then per row the columns in the order
// the step reads them.
std::vector<std::string_view> StepTexts(const Scene& scene) {
    std::vector<std::string_view> texts{K0Text, DtText};
    for (int row = 1; row <= MaxParticles; ++row)
        for (int col : {3, 4, 1, 2, 7, 8}) texts.push_back(Cell(scene, col, row));
    return texts;
}

struct ForceArgs {
    Extended k0, qi, qj, dx, dy;
};

// The 56 argument sets the step hands to CalcForce.
std::vector<ForceArgs> StepForces(const Scene& scene) {
    std::vector<ForceArgs> args;
    const Extended k0 = TextToNumber(K0Text);
    for (int i = 0; i < MaxParticles; ++i) {
        const Extended x = TextToNumber(Cell(scene, 1, i + 1));
        const Extended y = TextToNumber(Cell(scene, 2, i + 1));
        const Extended q = TextToNumber(Cell(scene, 7, i + 1));
        for (int j = 0; j < MaxParticles; ++j) {
            if (j == i) continue;
            Extended dx = xf::Sub(x, scene.particles[j].X);
            Extended dy = xf::Sub(y, scene.particles[j].Y);
            if (dx == 0) dx = xf::Add(ZeroNudge, dx);
            if (dy == 0) dy = xf::Add(ZeroNudge, dy);
            args.push_back({k0, q, scene.particles[j].Charge, dx, dy});
        }
    }
    return args;
}

// The 64 values the step's ShowRow calls write.
std::vector<Extended> StepShownValues(const Scene& scene) {
    FakeSheet sheet;
    FakeField field;
    Restore(scene, sheet, field);
    SimulationStep(Input, sheet, field);
    std::vector<Extended> values;
    for (int i = 0; i < MaxParticles; ++i) {
        const TParticle& p = Particles[i];
        for (Extended v : {p.X, p.Y, p.Vx, p.Vy, p.Ax, p.Ay, p.Charge, p.Mass}) values.push_back(v);
    }
    return values;
}

void Restore(const Scene& scene, FlatSheet& sheet, FakeField& field) {
    std::copy(scene.particles.begin(), scene.particles.end(), Particles);
    ParticleCount = MaxParticles;
    for (const auto& [cell, text] : scene.cells) sheet.SetCells(cell.first, cell.second, text);
    field.icons.clear();
}

void BM_Step(benchmark::State& state) {
    const Scene& scene = StartScene();
    FlatSheet sheet;
    FakeField field;
    for (auto _ : state) {
        state.PauseTiming();
        Restore(scene, sheet, field);
        state.ResumeTiming();
        SimulationStep(Input, sheet, field);
    }
}
BENCHMARK(BM_Step)->Unit(benchmark::kMicrosecond);

// The same step in long double on the x87 unit, from the same records (the
// same 80 bits) and rows.
void BM_Step_x87(benchmark::State& state) {
    const Scene& scene = StartScene();
    FlatSheet sheet;
    FakeField field;
    for (auto _ : state) {
        state.PauseTiming();
        Restore(scene, sheet, field);
        x87step::CopyFromModel();
        state.ResumeTiming();
        x87step::SimulationStep(Input, sheet, field);
    }
}
BENCHMARK(BM_Step_x87)->Unit(benchmark::kMicrosecond);

// What pausing the clock to restore the rows costs by itself: taken off the
// step's time, since the parts do not pay it.
void BM_TimerPause(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_TimerPause)->Unit(benchmark::kMicrosecond);

void BM_StepPart_CalcForce(benchmark::State& state) {
    const std::vector<ForceArgs> args = StepForces(StartScene());
    for (auto _ : state) {
        for (const ForceArgs& a : args) {
            Extended fx, fy;
            CalcForce(a.k0, a.qi, a.qj, a.dx, a.dy, fx, fy);
            benchmark::DoNotOptimize(fx);
            benchmark::DoNotOptimize(fy);
        }
    }
}
BENCHMARK(BM_StepPart_CalcForce)->Unit(benchmark::kMicrosecond);

void BM_StepPart_TextToNumber(benchmark::State& state) {
    const std::vector<std::string_view> texts = StepTexts(StartScene());
    for (auto _ : state) {
        for (std::string_view t : texts) benchmark::DoNotOptimize(TextToNumber(t));
    }
}
BENCHMARK(BM_StepPart_TextToNumber)->Unit(benchmark::kMicrosecond);

void BM_StepPart_NumberToText(benchmark::State& state) {
    const std::vector<Extended> values = StepShownValues(StartScene());
    for (auto _ : state) {
        for (Extended v : values) {
            std::string text = NumberToText(v);
            benchmark::DoNotOptimize(text);
        }
    }
}
BENCHMARK(BM_StepPart_NumberToText)->Unit(benchmark::kMicrosecond);

// Not one of the parts the goal counts: the 48 reads and 72 writes the step
// makes on its fake sheet, with the same texts. Shown so that what the step
// adds can be told apart from what the fake costs.
void BM_FakeSheetTraffic(benchmark::State& state) {
    const Scene& scene = StartScene();
    FakeSheet after;
    FakeField field;
    Restore(scene, after, field);
    SimulationStep(Input, after, field);
    FlatSheet sheet;
    for (const auto& [cell, text] : scene.cells) sheet.SetCells(cell.first, cell.second, text);
    for (auto _ : state) {
        for (int row = 1; row <= MaxParticles; ++row) {
            for (int col : {3, 4, 1, 2, 7, 8}) benchmark::DoNotOptimize(sheet.Cells(col, row).data());
        }
        for (const auto& [cell, text] : after.cells) sheet.SetCells(cell.first, cell.second, text);
    }
}
BENCHMARK(BM_FakeSheetTraffic)->Unit(benchmark::kMicrosecond);

// The baseline must compute what the step computes: one step both ways from
// the start scene must leave the same texts in every row.
bool SameStepBothWays() {
    const Scene& scene = StartScene();
    FlatSheet soft, hard;
    FakeField field;
    Restore(scene, soft, field);
    SimulationStep(Input, soft, field);
    Restore(scene, hard, field);
    x87step::CopyFromModel();
    x87step::SimulationStep(Input, hard, field);
    if (soft.cells == hard.cells) return true;
    std::fprintf(stderr, "the x87 step and the step disagree\n");
    return false;
}

// ---------------------------------------------------------------------------
// Ratios.

// Shows the usual table and keeps the CPU time per iteration, in seconds, of
// every repetition of every benchmark.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    // Colours only on a terminal, so that a log file stays plain text.
    RatioReporter() : ConsoleReporter(isatty(fileno(stdout)) ? OO_ColorTabular : OO_Tabular) {}

    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.error_occurred) continue;
            const double seconds =
                run.GetAdjustedCPUTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
            if (run.run_type == Run::RT_Iteration)
                times_[run.run_name.function_name].push_back(seconds);
            else if (run.aggregate_name == "median")
                medians_[run.run_name.function_name] = seconds;
        }
    }

    // The median over the repetitions; 0 when the benchmark did not run.
    double Median(const std::string& name) const {
        if (const auto it = times_.find(name); it != times_.end()) {
            std::vector<double> t = it->second;
            std::sort(t.begin(), t.end());
            const size_t n = t.size();
            return n % 2 ? t[n / 2] : (t[n / 2 - 1] + t[n / 2]) / 2;
        }
        const auto it = medians_.find(name);
        return it == medians_.end() ? 0 : it->second;
    }

private:
    std::map<std::string, std::vector<double>> times_;
    std::map<std::string, double> medians_;
};

void PrintRatio(const char* what, double measured, double baseline, double goal) {
    if (measured <= 0 || baseline <= 0) return;  // filtered out
    const double ratio = measured / baseline;
    std::printf("ratio %s = %.3f (goal <= %.1f)%s\n", what, ratio, goal,
                ratio <= goal ? "" : "  MISSED");
}

}  // namespace

int main(int argc, char** argv) {
    // printf and strtold follow LC_NUMERIC; the baselines run under "C".
    std::setlocale(LC_ALL, "C");
    SetDecimalSeparator(".");
    if (!SameStepBothWays()) return 1;

    // Defaults first, so that the same flags given on the command line win.
    std::vector<char*> args{argv[0]};
    char repetitions[] = "--benchmark_repetitions=7";
    char interleave[] = "--benchmark_enable_random_interleaving=true";
    args.push_back(repetitions);
    args.push_back(interleave);
    args.insert(args.end(), argv + 1, argv + argc);
    int count = static_cast<int>(args.size());
    args.push_back(nullptr);
    benchmark::Initialize(&count, args.data());
    if (benchmark::ReportUnrecognizedArguments(count, args.data())) return 1;

    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    const auto m = [&](const char* name) { return reporter.Median(name); };
    std::printf("\n");
    PrintRatio("Add/x87", m("BM_Add"), m("BM_Add_x87"), 3.0);
    PrintRatio("Mul/x87", m("BM_Mul"), m("BM_Mul_x87"), 3.0);
    PrintRatio("Div/x87", m("BM_Div"), m("BM_Div_x87"), 3.0);
    PrintRatio("Sqrt/x87", m("BM_Sqrt"), m("BM_Sqrt_x87"), 3.0);
    PrintRatio("NumberToText/snprintf", m("BM_NumberToText"), m("BM_snprintf"), 1.0);
    PrintRatio("TextToNumber/strtold_l", m("BM_TextToNumber"), m("BM_strtold_l"), 1.3);
    const double step = m("BM_Step") - m("BM_TimerPause");
    if (m("BM_Step") > 0 && m("BM_Step_x87") > 0 && m("BM_TimerPause") > 0)
        PrintRatio("SimulationStep/x87 step", step, m("BM_Step_x87") - m("BM_TimerPause"), 2.0);
    const double parts =
        m("BM_StepPart_CalcForce") + m("BM_StepPart_TextToNumber") + m("BM_StepPart_NumberToText");
    if (m("BM_Step") > 0 && m("BM_TimerPause") > 0 && m("BM_StepPart_CalcForce") > 0 &&
        m("BM_StepPart_TextToNumber") > 0 && m("BM_StepPart_NumberToText") > 0) {
        PrintRatio("SimulationStep/parts", step, parts, 1.2);
        if (m("BM_FakeSheetTraffic") > 0)
            std::printf("  for reference, not a goal: SimulationStep/(parts + fake sheet traffic) = %.3f\n",
                        step / (parts + m("BM_FakeSheetTraffic")));
    }
    return 0;
}
