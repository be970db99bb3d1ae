// A full tick of the window (step, sheet, field, repaint) against the model
// step alone, the tick rate the step timer reaches at a 1 ms interval, and
// Ctrl+V of 100 000 characters on the sheet, taken and refused, against the
// least any paste does (splitting the text, and setting the cells by hand).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <QTest>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <cstdio>
#include <map>

#include "fakes.h"
#include "form_fakes.h"
#include "treportbox.h"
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

// Pasting: what a spreadsheet puts on the clipboard, 100 000 characters or
// a little more. Taken: the 64 value cells of eight particles, 1562
// characters each (the sheet has no more cells to take). Refused: 10 000
// cells of 9 digits in 100 rows, which reach beyond the last column.
constexpr int TakenRows = 8, TakenCols = 8, TakenCellChars = 1562;
constexpr int RefusedRows = 100, RefusedCols = 100;

QString TakenText() {
    QString text;
    for (int r = 0; r < TakenRows; ++r)
        for (int c = 0; c < TakenCols; ++c)
            text += QString(TakenCellChars, QChar(u'0' + (r + c) % 10)) + (c + 1 < TakenCols ? u'\t' : u'\n');
    return text;
}

QString RefusedText() {
    QString text;
    for (int r = 0; r < RefusedRows; ++r)
        for (int c = 0; c < RefusedCols; ++c) text += QStringLiteral("123456789") + (c + 1 < RefusedCols ? u'\t' : u'\n');
    return text;
}

void OnClipboard(const QString& text) {
    auto* data = new QMimeData;
    data->setText(text);
    QGuiApplication::clipboard()->setMimeData(data);
}

// Ctrl+V on the sheet, its first value cell current, until the sheet has
// been repainted.
void PressCtrlV() {
    TStringGrid* grid = form->StringGrid1;
    grid->setCurrentIndex(grid->model()->index(1, 1));
    QTest::keyClick(grid, Qt::Key_V, Qt::ControlModifier);
    grid->viewport()->repaint();
}

void BM_PasteTaken(benchmark::State& state) {
    PlaceAll(*form);
    const QString text = TakenText();
    OnClipboard(text);
    for (auto _ : state) PressCtrlV();
    if (form->StringGrid1->Cell(TakenCols, TakenRows) != QString(TakenCellChars, QChar(u'0' + (TakenRows + TakenCols - 2) % 10)))
        state.SkipWithError("the block was not pasted");
    state.counters["chars"] = text.size();
}

// The least a paste that is taken does: split the text into its cells, set
// them by hand and repaint.
void BM_SplitAndSetCells(benchmark::State& state) {
    PlaceAll(*form);
    TStringGrid* grid = form->StringGrid1;
    const QString text = TakenText();
    for (auto _ : state) {
        const QStringList lines = text.split(u'\n', Qt::SkipEmptyParts);
        for (int r = 0; r < lines.size(); ++r) {
            const QStringList cells = lines[r].split(u'\t');
            for (int c = 0; c < cells.size(); ++c) grid->SetCell(c + 1, r + 1, cells[c]);
        }
        grid->viewport()->repaint();
    }
}

// The report is recorded instead of shown: a person would have to close it.
void BM_PasteRefused(benchmark::State& state) {
    PlaceAll(*form);
    const QString text = RefusedText();
    OnClipboard(text);
    FakeReportView reports;
    Application.SetReportView(&reports);
    const QString before = form->StringGrid1->Cell(1, 1);
    for (auto _ : state) PressCtrlV();
    static TQtReport shown;
    Application.SetReportView(&shown);
    // A person's next key ends the time after a report in which ticks wait.
    QTest::keyClick(form, Qt::Key_Shift);
    if (static_cast<benchmark::IterationCount>(reports.shown.size()) != state.iterations() || form->StringGrid1->Cell(1, 1) != before)
        state.SkipWithError("the block was not refused with a report");
    state.counters["chars"] = text.size();
}

// The least a paste does with the text: split it into its cells.
void BM_SplitText(benchmark::State& state) {
    const QString text = RefusedText();
    for (auto _ : state) {
        qsizetype cells = 0;
        for (const QString& line : text.split(u'\n', Qt::SkipEmptyParts)) cells += line.split(u'\t').size();
        benchmark::DoNotOptimize(cells);
    }
}

BENCHMARK(BM_WindowTick);
BENCHMARK(BM_ModelStep);
BENCHMARK(BM_PasteTaken)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SplitAndSetCells)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PasteRefused)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SplitText)->Unit(benchmark::kMillisecond);

class Collect : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs)
            if (run.run_type == Run::RT_Iteration)
                ns[run.benchmark_name()] = run.real_accumulated_time * 1e9 / double(run.iterations);  // in ns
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
    const auto paste = [&](const char* what, const char* name, const char* baseline) {
        const double ns = reporter.ns[name], base = reporter.ns[baseline];
        if (ns > 0 && base > 0)
            std::printf("Ctrl+V %s: %.2f ms (goal < 100 ms), ratio to %s = %.2f\n", what, ns / 1e6, baseline, ns / base);
    };
    paste("taken, 100 032 characters in 64 cells", "BM_PasteTaken", "BM_SplitAndSetCells");
    paste("refused, 100 000 characters in 10 000 cells", "BM_PasteRefused", "BM_SplitText");
    std::printf("tick rate at 1 ms, 8 particles, trails off = %.3f of nominal (goal >= 0.97 on an otherwise idle machine)\n", TickRate());
    return 0;
}
