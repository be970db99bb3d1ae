// A full tick of the window (step, sheet, field, repaint) against the model
// step alone, and the tick rate the step timer reaches at a 1 ms interval.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <cstdio>
#include <map>

#include "fakes.h"
#include "numbertext.h"
#include "particleview.h"
#include "simulation.h"
#include "tapplication.h"
#include "startup.h"
#include "named_form.h"

namespace {

// Eight particles spread over the field, alternately positrons and electrons.
const int DropPoints[8][2] = {{60, 40}, {560, 40}, {60, 230}, {560, 230},
                              {200, 120}, {420, 120}, {310, 60}, {310, 200}};


void PlaceAll(TNamedForm1& form) {
    form.Form->ClearClick(form.Clear);
    for (int i = 0; i < 8; ++i)
        form.Form->Image3DragDrop(form.Image3, i % 2 ? form.Image2 : form.Image1, DropPoints[i][0], DropPoints[i][1]);
}

TNamedForm1* form = nullptr;

// Each iteration starts from the same eight dropped particles, so every tick
// computes the same pushes.
void BM_WindowTick(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        PlaceAll(*form);
        state.ResumeTiming();
        form->Form->Timer1Timer(form->Timer1);
        form->repaint();  // the field and the sheet, painted now
    }
}

void BM_ModelStep(benchmark::State& state) {
    FakeSheet sheet;
    FakeField field;
    for (auto _ : state) {
        state.PauseTiming();
        ResetParticleTable();
        sheet.cells.clear();
        for (int i = 0; i < 8; ++i) {
            if (i % 2) Particles[i].SetCharge(-ElementaryCharge);
            Particles[i].SetPos(DropPoints[i][0], DropPoints[i][1]);
            ShowRow(Particles[i], i, sheet);
        }
        ParticleCount = 8;
        state.ResumeTiming();
        SimulationStep({"9000000000000000", "0.05", false, false}, sheet, field);
    }
}

BENCHMARK(BM_WindowTick);
BENCHMARK(BM_ModelStep);

class Collect : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs)
            if (run.run_type == Run::RT_Iteration) ns[run.benchmark_name()] = run.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> ns;
};

// Runs the window's own timer at dt = 0.002 (a 1 ms interval) for three
// seconds with eight particles, trails off, and counts the ticks.
double TickRate() {
    PlaceAll(*form);
    form->Edit2->setText("0.002");
    long ticks = 0;
    auto step = form->Timer1->OnTimer;
    form->Timer1->OnTimer = [&] {
        ++ticks;
        step();
    };
    form->Form->BitBtn1Click(form->BitBtn1);
    const std::uint32_t interval = form->Timer1->Interval();
    QElapsedTimer clock;
    clock.start();
    QEventLoop loop;
    QTimer::singleShot(3000, &loop, &QEventLoop::quit);
    loop.exec();
    const double elapsedMs = clock.elapsed();
    form->Form->BitBtn1Click(form->BitBtn1);
    form->Timer1->OnTimer = step;
    return ticks / (elapsedMs / interval);
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ConfigureApplication();
    TNamedForm1 window;
    form = &window;
    window.show();
    SetDecimalSeparator(".");

    benchmark::Initialize(&argc, argv);
    Collect reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const double tick = reporter.ns["BM_WindowTick"], model = reporter.ns["BM_ModelStep"];
    if (tick > 0 && model > 0)
        std::printf("ratio window tick / model step = %.2f\n", tick / model);
    std::printf("tick rate at 1 ms, 8 particles, trails off = %.3f of nominal (goal >= 0.97 on an otherwise idle machine)\n", TickRate());
    return 0;
}
