// Soak run of the main window: eight particles, then cycles of stop, random
// edits of the sheet and the two fields, start, a run of steps through the
// timer's own tick handler with the event loop (painting included) between
// them, and stop again. Now and then a text that is not a number goes in: it
// must bring exactly one report quoting it, which the watcher closes, and
// is then corrected.
//
// After every step: every occupied record holds finite values with its
// position inside the field, its charge and mass are the ones placement gave
// it, its sheet row shows exactly the record, and the sheet has one row per
// particle plus the header. At the end: the resident set size after the
// warm-up and at the end, and the bytes the program holds in allocated blocks
// (from glibc, or from AddressSanitizer's allocator under it); the run fails
// when either has clearly grown.
//
// The window coalesces its repaints, however fast the steps come; every
// --frame-every steps the soak waits until the field and the sheet have been
// painted again, so painting is part of the run.
//
// Usage: soak [--steps N] [--seed S] [--frame-every F] [--max-rss-growth-mib M]
//             [--max-heap-growth-kib K]
#include <malloc.h>

#include <QApplication>
#include <QString>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>

#include "numbertext.h"
#include "particle.h"
#include "stress_support.h"
#include "tapplication.h"
#include "texts.h"

#if defined(__SANITIZE_ADDRESS__)
// The allocator's count of bytes in use (declared here: g++ ships no header for it).
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
constexpr bool UnderAddressSanitizer = true;
// Freed blocks wait in AddressSanitizer's quarantine (256 MiB by default)
// before they are reused, so resident memory would grow for most of a run
// without any leak. A small quarantine fills within the warm-up; it still
// catches a use of a block freed in the last few hundred steps. ASAN_OPTIONS
// overrides it.
extern "C" __attribute__((used, visibility("default"))) const char* __asan_default_options() {
    return "quarantine_size_mb=4";
}
#else
constexpr bool UnderAddressSanitizer = false;
#endif

namespace {

struct Options {
    long steps = 100000;
    long frameEvery = 40;
    unsigned long long seed = 20240601;
    // Resident memory: Qt's caches (glyphs, pixmaps, the backing store) and
    // the allocator's arenas settle during the warm-up; what is left is page
    // granularity and arena trimming noise of a few hundred KiB. A leak of the
    // sheet's texts (72 per step, 32 bytes or more each) over the 18 000
    // steps after the warm-up of the shortest run would add 40 MiB or more.
    // AddressSanitizer's allocator never hands freed memory back and fills
    // its per-size caches slowly: about 6 MiB over 100 000 steps while the
    // heap in use stays flat, so its bound is wider. The heap bound below is
    // the sharp one under both.
    double maxRssGrowthMiB = UnderAddressSanitizer ? 16 : 8;
    // Heap in use (the allocator's own count, exact to the byte): after the warm-up
    // the step allocates and frees the same blocks, so a leak of a single
    // 32-byte block per step shows as 32 × steps bytes. The bound allows a few
    // blocks that Qt may keep for good (a font or style cache entry).
    double maxHeapGrowthKiB = 256;
};

[[noreturn]] void Usage(const char* why) {
    std::fprintf(stderr,
                 "soak: %s\nusage: soak [--steps N] [--seed S] [--frame-every F] [--max-rss-growth-mib M] "
                 "[--max-heap-growth-kib K]\n",
                 why);
    std::exit(2);
}

Options ParseOptions(int argc, char** argv) {
    Options o;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (i + 1 >= argc) Usage(("missing value after " + arg).c_str());
        const char* value = argv[++i];
        char* end = nullptr;
        if (arg == "--steps")
            o.steps = std::strtol(value, &end, 10);
        else if (arg == "--seed")
            o.seed = std::strtoull(value, &end, 10);
        else if (arg == "--frame-every")
            o.frameEvery = std::strtol(value, &end, 10);
        else if (arg == "--max-rss-growth-mib")
            o.maxRssGrowthMiB = std::strtod(value, &end);
        else if (arg == "--max-heap-growth-kib")
            o.maxHeapGrowthKiB = std::strtod(value, &end);
        else
            Usage(("unknown option " + arg).c_str());
        if (end == value || *end != '\0') Usage(("not a number: " + std::string(value)).c_str());
    }
    if (o.steps < 100) Usage("--steps must be at least 100");
    if (o.frameEvery < 1) Usage("--frame-every must be at least 1");
    return o;
}

// Bytes the program holds in allocated blocks, exact.
std::size_t HeapInUse() {
#if defined(__SANITIZE_ADDRESS__)
    return __sanitizer_get_current_allocated_bytes();
#else
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
#endif
}

using Rng = std::mt19937_64;

double Uniform(Rng& rng, double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(rng); }
int Pick(Rng& rng, int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); }
bool Chance(Rng& rng, double p) { return std::bernoulli_distribution(p)(rng); }

// A number text of one of the many shapes the reader accepts: the program's
// own format, general, scientific and fixed notation with any precision, a
// lower- or upper-case exponent with or without sign, a leading "+", leading
// zeros, no digit before or after the separator, blanks around it.
std::string NumberText(Rng& rng, double value) {
    char buffer[512];
    std::to_chars_result r{};
    switch (Pick(rng, 5)) {
        case 0:
            return NumberToText(value);
        case 1:
            r = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 1 + Pick(rng, 17));
            break;
        case 2:
            r = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific, Pick(rng, 17));
            break;
        case 3:
            // Enough places that a tiny charge or mass keeps its leading digits.
            r = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed,
                              value != 0 && std::fabs(value) < 1e-3
                                  ? int(-std::floor(std::log10(std::fabs(value)))) + Pick(rng, 17)
                                  : Pick(rng, 8));
            break;
        default:
            r = std::to_chars(buffer, buffer + sizeof buffer, value);  // shortest round trip
            break;
    }
    std::string text(buffer, r.ptr);
    if (Chance(rng, 0.5))
        for (char& c : text)
            if (c == 'e') c = 'E';
    if (const auto e = text.find_first_of("eE"); e != std::string::npos && Chance(rng, 0.3)) {
        if (text[e + 1] == '+') text.erase(e + 1, 1);  // 1e5 as well as 1e+5
    }
    const bool negative = (!text.empty() && text[0] == '-') || (value == 0 && Chance(rng, 0.3));  // -0 too
    std::string digits = text[0] == '-' ? text.substr(1) : text;
    if (digits.rfind("0.", 0) == 0 && Chance(rng, 0.3)) digits.erase(0, 1);  // .5
    if (const auto dot = digits.find('.');
        dot != std::string::npos && dot + 1 < digits.size() && digits.find_first_of("eE") == std::string::npos &&
        digits.find_first_not_of('0', dot + 1) == std::string::npos && Chance(rng, 0.5))
        digits.erase(dot + 1);  // 12.
    if (Chance(rng, 0.15)) digits.insert(0, std::string(1 + Pick(rng, 4), '0'));  // 00012
    text = (negative ? "-" : (Chance(rng, 0.15) ? "+" : "")) + digits;
    if (Chance(rng, 0.1)) text.insert(0, std::string(1 + Pick(rng, 3), ' '));
    if (Chance(rng, 0.1)) text.append(std::string(1 + Pick(rng, 3), ' '));
    return text;
}

// Texts the reader refuses; each must come back quoted in exactly one report.
const char* const FieldRefusals[] = {"",     "abc",  "1,5", "1.2.3",   "NAN",    "INF",   "1e5000",
                                     "1e4999", "１２", "0x10", "+-1", "5d",     "1 000", "-",
                                     "e5",   "　3",  "3 x", "1e-5000", "--1",    "1.5.",
                                     "k0?",  "E",    "+",   "1e5 5",   "0.05s", "∞"};
// Cells may hold what a field cannot: a tab, a line break.
const char* const CellOnlyRefusals[] = {"\t3", "3\n", "1\r\n2"};

std::string Refusal(Rng& rng, bool cell) {
    const int fields = int(std::size(FieldRefusals));
    const int cells = int(std::size(CellOnlyRefusals));
    const int k = Pick(rng, cell ? fields + cells : fields);
    return k < fields ? FieldRefusals[k] : CellOnlyRefusals[k - fields];
}

QString Quoted(const QString& text) { return "'" + text + QStringLiteral("' は浮動小数点数ではありません."); }

class Soak {
public:
    Soak(const Options& options) : o_(options), rng_(options.seed) {}
    int Run();

private:
    void Fail(const std::string& what) {
        if (failures_ < 20)
            std::fprintf(stderr, "FAIL step %ld (cycle %ld): %s\n", steps_, cycle_, what.c_str());
        ++failures_;
    }
    void Expect(bool ok, const std::string& what) {
        if (!ok) Fail(what);
    }

    void DropEight();
    void Press() { window_->PressButton(); }
    void EnsureStopped();
    void EnsureRunning();
    void SetCell(int col, int row, const QString& text);
    void RandomEdits();
    std::string ValidCellText(int col);
    std::string ValidK0();
    std::string ValidDt();
    void Refuse(int kind);
    void Tick();
    void CheckState();
    void Sample();
    void WaitForFrame();

    Options o_;
    Rng rng_;
    FreshWindow* window_ = nullptr;
    TNamedForm1* w_ = nullptr;
    ReportWatcher* watcher_ = nullptr;
    long steps_ = 0;
    long cycle_ = 0;
    long failures_ = 0;
    long refusals_ = 0;
    long zeroDivides_ = 0;
    long edits_ = 0;
    long clears_ = 0;
    long ticksOfTimer_ = 0;  // every run of the tick handler
    long ownTicks_ = 0;      // those called from here
    int expectedReports_ = 0;
    long warmupSteps_ = 0;
    PaintCounter* fieldPaints_ = nullptr;
    PaintCounter* sheetPaints_ = nullptr;
    int fieldSeen_ = 0, sheetSeen_ = 0;
    long frames_ = 0;
    std::size_t rssWarm_ = 0, heapWarm_ = 0, rssPeak_ = 0, heapPeak_ = 0;
    bool warm_ = false;
};

void Soak::DropEight() {
    for (int i = 0; i < MaxParticles; ++i) {
        const bool electron = Chance(rng_, 0.5);
        // Field pixels, some beyond the edges (the drop point is clamped).
        Expect(window_->Drop(electron ? w_->Image2 : w_->Image1, -20 + Pick(rng_, 671), -20 + Pick(rng_, 319)),
               "the field refused a drop");
    }
    Expect(ParticleCount == MaxParticles, "eight drops did not place eight particles");
    Expect(w_->StringGrid1->RowCount() == MaxParticles + 1, "the sheet does not have nine rows after eight drops");
}

void Soak::EnsureStopped() {
    if (w_->Timer1->Enabled()) Press();
    Expect(!w_->Timer1->Enabled() && w_->Edit1->isEnabled() && w_->Edit2->isEnabled() &&
               w_->StringGrid1->isEnabled(),
           "a press did not stop the run");
}

void Soak::EnsureRunning() {
    if (!w_->Timer1->Enabled()) Press();
    Expect(w_->Timer1->Enabled() && !w_->Edit1->isEnabled() && !w_->Edit2->isEnabled() &&
               !w_->StringGrid1->isEnabled(),
           "a press did not start the run");
}

// As the in-place editor stores a text: through the model.
void Soak::SetCell(int col, int row, const QString& text) {
    QAbstractItemModel* model = w_->StringGrid1->model();
    Expect(model->setData(model->index(row, col), text, Qt::EditRole), "the sheet refused an edit");
    Expect(w_->StringGrid1->Cell(col, row) == text, "the cell does not hold the text just stored");
    ++edits_;
}

std::string Soak::ValidCellText(int col) {
    switch (col) {
        case 1:  // x
            return NumberText(rng_, Chance(rng_, 0.2) ? double(Pick(rng_, 616)) : Uniform(rng_, -50, 700));
        case 2:  // y
            return NumberText(rng_, Chance(rng_, 0.2) ? double(Pick(rng_, 264)) : Uniform(rng_, -50, 320));
        case 3:
        case 4:  // velocity, px/s
            if (Chance(rng_, 0.3)) return NumberText(rng_, 0);
            return NumberText(rng_, (Chance(rng_, 0.5) ? 1 : -1) * std::pow(10.0, Uniform(rng_, -3, 4)));
        case 5:
        case 6:  // acceleration: never read, anything goes
            if (Chance(rng_, 0.3)) return Refusal(rng_, true);
            return NumberText(rng_, Uniform(rng_, -1e9, 1e9));
        case 7: {  // charge
            const double e = 1.60217733e-19;
            switch (Pick(rng_, 3)) {
                case 0: return NumberText(rng_, Chance(rng_, 0.5) ? e : -e);
                case 1: return NumberText(rng_, 0);
                default: return NumberText(rng_, (Chance(rng_, 0.5) ? 1 : -1) * std::pow(10.0, Uniform(rng_, -20, -18)));
            }
        }
        default:  // mass, never 0 here
            return NumberText(rng_, (Chance(rng_, 0.9) ? 1 : -1) * std::pow(10.0, Uniform(rng_, -31, -29)));
    }
}

std::string Soak::ValidK0() {
    switch (Pick(rng_, 4)) {
        case 0: return NumberText(rng_, 9e15);
        case 1: return NumberText(rng_, 0);
        case 2: return NumberText(rng_, -std::pow(10.0, Uniform(rng_, 14, 16)));
        default: return NumberText(rng_, std::pow(10.0, Uniform(rng_, 14, 16)));
    }
}

std::string Soak::ValidDt() {
    // Intervals of 50, 10, 1, 0 (never ticks), 100, 500 and 15 ms.
    static const double dts[] = {0.05, 0.01, 0.002, 0.001, 0.1, 0.5, 0.016, 0.02};
    return NumberText(rng_, dts[Pick(rng_, int(std::size(dts)))]);
}

void Soak::RandomEdits() {
    const int edits = Pick(rng_, 7);
    for (int k = 0; k < edits; ++k) {
        const int col = 1 + Pick(rng_, 8);
        SetCell(col, 1 + Pick(rng_, ParticleCount), QString::fromStdString(ValidCellText(col)));
    }
    if (Chance(rng_, 0.3)) w_->Edit1->setText(QString::fromStdString(ValidK0()));
    if (Chance(rng_, 0.3)) w_->Edit2->setText(QString::fromStdString(ValidDt()));
    if (Chance(rng_, 0.2)) w_->drawLocus->setChecked(!w_->drawLocus->isChecked());
}

// While stopped: one text that is not a number, in a cell a step reads, in
// Edit1 or in Edit2, or a mass of 0; exactly one report, then the text is
// corrected.
void Soak::Refuse(int kind) {
    const int seenBefore = watcher_->Seen();
    QString expected;
    if (kind == 0) {  // Edit2: the press reports, the timer is half-started
        const QString good = w_->Edit2->text();
        w_->Edit2->setText(QString::fromStdString(Refusal(rng_, false)));
        expected = Quoted(w_->Edit2->text());
        Press();
        Expect(w_->Timer1->Enabled() && w_->Edit1->isEnabled() && w_->Edit2->isEnabled(),
               "a refused dt did not leave the timer half-started");
        Press();
        Expect(!w_->Timer1->Enabled(), "the press after a refused dt did not stop the timer");
        w_->Edit2->setText(good);
    } else if (kind == 1) {  // Edit1: the next tick reports
        const QString good = w_->Edit1->text();
        w_->Edit1->setText(QString::fromStdString(Refusal(rng_, false)));
        expected = Quoted(w_->Edit1->text());
        EnsureRunning();
        ++ownTicks_;
        w_->Timer1->OnTimer();
        EnsureStopped();
        w_->Edit1->setText(good);
    } else if (kind == 2) {  // a cell a step reads
        static const int read[] = {1, 2, 3, 4, 7, 8};
        const int col = read[Pick(rng_, 6)];
        const int row = 1 + Pick(rng_, ParticleCount);
        const QString good = w_->StringGrid1->Cell(col, row);
        const QString bad = QString::fromStdString(Refusal(rng_, true));
        SetCell(col, row, bad);
        expected = Quoted(bad);
        EnsureRunning();
        ++ownTicks_;
        w_->Timer1->OnTimer();
        EnsureStopped();
        SetCell(col, row, good);
    } else {  // a mass of 0 with partners: division by zero (k0 and the charge kept non-zero)
        const int row = 1 + Pick(rng_, ParticleCount);
        const QString k0 = w_->Edit1->text(), charge = w_->StringGrid1->Cell(7, row);
        const QString mass = w_->StringGrid1->Cell(8, row);
        w_->Edit1->setText("9E15");
        SetCell(7, row, "1.60217733E-19");
        SetCell(8, row, Chance(rng_, 0.5) ? "0" : "-0.0E-3");
        expected = QString::fromUtf8(texts::ZeroDivide) + ".";
        EnsureRunning();
        ++ownTicks_;
        w_->Timer1->OnTimer();
        EnsureStopped();
        SetCell(8, row, mass);
        SetCell(7, row, charge);
        w_->Edit1->setText(k0);
        ++zeroDivides_;
    }
    ++refusals_;
    expectedReports_ = watcher_->Seen();
    const int got = watcher_->Seen() - seenBefore;
    Expect(got == 1, "refused text (kind " + std::to_string(kind) + "): " + std::to_string(got) +
                         " reports instead of 1");
    if (got >= 1 && watcher_->Last()) {
        Expect(watcher_->Last()->text == expected, "report text '" + watcher_->Last()->text.toStdString() +
                                                       "' instead of '" + expected.toStdString() + "'");
        Expect(watcher_->Last()->title == "torvik", "report not titled torvik");
    }
    Expect(!Application.ReportOpen() && VisibleReports().isEmpty(), "a report is still open");
    // The user goes on (a key), which ends the time in which ticks wait after a report.
    ActLikeAUser(w_);
}

void Soak::Tick() {
    ++ownTicks_;
    w_->Timer1->OnTimer();  // the timer's own handler: the step inside the window's error handling
    ++steps_;
    QCoreApplication::processEvents();  // paint, and whatever the timer itself fires
}

// Both the field and the sheet have been painted since the last frame waited for.
void Soak::WaitForFrame() {
    if (!WaitUntil([&] { return fieldPaints_->Paints() > fieldSeen_ && sheetPaints_->Paints() > sheetSeen_; },
                   20000))
        Fail("no repaint of the field and the sheet within 20 s");
    fieldSeen_ = fieldPaints_->Paints();
    sheetSeen_ = sheetPaints_->Paints();
    ++frames_;
}

void Soak::CheckState() {
    if (w_->StringGrid1->RowCount() != ParticleCount + 1)
        Fail("sheet row count " + std::to_string(w_->StringGrid1->RowCount()) + " with " +
             std::to_string(ParticleCount) + " particles");
    for (int i = 0; i < ParticleCount; ++i) {
        const TParticle& p = Particles[i];
        const Extended values[] = {p.X, p.Y, p.NextX, p.NextY, p.Vx, p.Vy, p.Ax, p.Ay, p.Charge, p.Mass};
        for (Extended v : values)
            if (!v.IsFinite()) {
                Fail("particle " + std::to_string(i) + " holds a value that is not finite");
                break;
            }
        if (!(p.X >= 0 && p.X <= FieldMaxX && p.Y >= 0 && p.Y <= FieldMaxY))
            Fail("particle " + std::to_string(i) + " at (" + NumberToText(p.X) + ", " + NumberToText(p.Y) +
                 ") outside the field");
        if (p.Mass != ElectronMass || (p.Charge != ElementaryCharge && p.Charge != -ElementaryCharge))
            Fail("particle " + std::to_string(i) + " has a charge or mass placement did not give it");
        const int row = i + 1;
        const Extended shown[] = {p.X, p.Y, p.Vx, p.Vy, p.Ax, p.Ay, p.Charge, p.Mass};
        if (w_->StringGrid1->Cell(0, row) != QStringLiteral("　粒子") + QString::number(row))
            Fail("row " + std::to_string(row) + " label '" + w_->StringGrid1->Cell(0, row).toStdString() + "'");
        for (int c = 1; c <= 8; ++c) {
            const QString want = QString::fromStdString(NumberToText(shown[c - 1]));
            if (w_->StringGrid1->Cell(c, row) != want) {
                Fail("cell (" + std::to_string(c) + ", " + std::to_string(row) + ") shows '" +
                     w_->StringGrid1->Cell(c, row).toStdString() + "', the record '" + want.toStdString() + "'");
                break;
            }
        }
    }
    if (watcher_->Seen() != expectedReports_) {
        Fail("unexpected report: '" + (watcher_->Last() ? watcher_->Last()->text.toStdString() : "") + "'");
        expectedReports_ = watcher_->Seen();
    }
}

void Soak::Sample() {
    const std::size_t rss = ResidentBytes(), heap = HeapInUse();
    if (!warm_ && steps_ >= o_.steps / 10 && cycle_ > 5) {
        warm_ = true;
        warmupSteps_ = steps_;
        rssWarm_ = rss;
        heapWarm_ = heap;
        std::printf("warm-up done after %ld steps: RSS %.2f MiB, heap in use %.2f MiB\n", steps_, MiB(rss),
                    MiB(heap));
        std::fflush(stdout);
    }
    if (warm_) {
        rssPeak_ = std::max(rssPeak_, rss);
        heapPeak_ = std::max(heapPeak_, heap);
    }
}

int Soak::Run() {
    std::printf("soak: %ld steps, seed %llu%s\n", o_.steps, o_.seed, UnderAddressSanitizer ? ", AddressSanitizer" : "");
    std::fflush(stdout);
    FreshWindow window;
    window_ = &window;
    w_ = &*window;
    if (!window.Exposed()) {
        std::fprintf(stderr, "FAIL: the window was not shown\n");
        return 1;
    }
    {
        const std::function<void()> step = w_->Timer1->OnTimer;
        w_->Timer1->OnTimer = [this, step] {
            ++ticksOfTimer_;
            step();
        };
    }
    ReportWatcher watcher;
    watcher_ = &watcher;
    PaintCounter fieldPaints(w_->Image3), sheetPaints(w_->StringGrid1->viewport());
    fieldPaints_ = &fieldPaints;
    sheetPaints_ = &sheetPaints;
    DropEight();
    QCoreApplication::processEvents();

    const long sampleEvery = std::max(1L, o_.steps / 200);
    while (steps_ < o_.steps && failures_ < 20) {
        ++cycle_;
        EnsureStopped();
        // The first five cycles bring every kind of report and a clear, so that
        // what they allocate for good (the box's fonts and icon) is in before
        // the warm-up ends.
        if (cycle_ == 5 || cycle_ % 25 == 0) {
            Guarded([&] { w_->Form->ClearClick(w_->Clear); });
            ++clears_;
            Expect(ParticleCount == 0 && w_->StringGrid1->RowCount() == 2, "clearing left particles or rows");
            DropEight();
        }
        RandomEdits();
        if (cycle_ <= 4)
            Refuse(int(cycle_) - 1);
        else if (Chance(rng_, 0.15))
            Refuse(Pick(rng_, 4));
        EnsureRunning();
        const long run = std::min<long>(o_.steps - steps_, cycle_ <= 5 ? 10 : 20 + Pick(rng_, 381));
        for (long k = 0; k < run; ++k) {
            const long before = steps_;
            Tick();
            CheckState();
            if (steps_ % o_.frameEvery == 0) WaitForFrame();
            if (before / sampleEvery != steps_ / sampleEvery || steps_ == o_.steps) Sample();
        }
        EnsureStopped();
        QCoreApplication::processEvents();
    }
    Sample();
    const std::size_t rssEnd = ResidentBytes(), heapEnd = HeapInUse();
    const long ticks = ticksOfTimer_ - ownTicks_;
    std::printf("%ld steps in %ld cycles: %ld cell edits, %ld refused texts and zero masses (%ld zero masses), "
                "%ld clears, %d reports, at most %d open at once, %ld ticks of the timer itself in between, "
                "%d repaints of the field, %d of the sheet\n",
                steps_, cycle_, edits_, refusals_, zeroDivides_, clears_, watcher.Seen(), watcher.MaxOpen(),
                ticks, fieldPaints.Paints(), sheetPaints.Paints());
    std::printf("RSS: %.2f MiB after the warm-up (%ld steps), %.2f MiB at the end, peak %.2f MiB; growth %+.2f MiB "
                "(bound %.1f MiB)\n",
                MiB(rssWarm_), warmupSteps_, MiB(rssEnd), MiB(rssPeak_), MiB(double(rssEnd) - double(rssWarm_)),
                o_.maxRssGrowthMiB);
    Expect(MiB(double(rssEnd) - double(rssWarm_)) <= o_.maxRssGrowthMiB, "resident memory grew beyond the bound");
    {
        const double growth = double(heapEnd) - double(heapWarm_);
        std::printf("heap in use: %.1f KiB after the warm-up, %.1f KiB at the end, peak %.1f KiB; growth %+.1f KiB "
                    "= %+.2f bytes per step (bound %.0f KiB)\n",
                    heapWarm_ / 1024.0, heapEnd / 1024.0, heapPeak_ / 1024.0, growth / 1024.0,
                    growth / double(steps_ - warmupSteps_), o_.maxHeapGrowthKiB);
        Expect(growth / 1024.0 <= o_.maxHeapGrowthKiB, "heap in use grew beyond the bound");
    }
    Expect(watcher.MaxOpen() <= 1, "two reports were open at once");
    std::printf("%s\n", failures_ ? "FAILED" : "ok");
    return failures_ ? 1 : 0;
}

}  // namespace

int main(int argc, char** argv) {
    const Options options = ParseOptions(argc, argv);
    PrepareEnvironment();
    QApplication app(argc, argv);
    SetUpLikeTheProgram();
    Soak soak(options);
    return soak.Run();
}
