// Run control (the button and the Start/Stop items toggling the step timer)
// and the ticks that step the particles.
#include <QTest>
#include <QThread>
#include <map>

#include "particleview.h"
#include "simulation.h"
#include "tqtticker.h"
#include "ui_fixture.h"

namespace {

using RunTest = FormTest;

// Checks one run state across the timer and the controls. The inputs, the sheet and Start are
// locked while running, Stop is the reverse, and the last four controls stay usable in both
// states. It looks at Enabled() and not at Running(), so it also holds for a run whose interval is
// 0.
void ExpectRunning(TNamedForm1& w, bool running) {
    EXPECT_EQ(w.Timer1->Enabled(), running);
    EXPECT_EQ(w.Edit1->isEnabled(), !running);
    EXPECT_EQ(w.Edit2->isEnabled(), !running);
    EXPECT_EQ(w.StringGrid1->isEnabled(), !running);
    EXPECT_EQ(w.Start->isEnabled(), !running);
    EXPECT_EQ(w.Stop->isEnabled(), running);
    EXPECT_TRUE(w.Clear->isEnabled());
    EXPECT_TRUE(w.BitBtn1->isEnabled());
    EXPECT_TRUE(w.drawLocus->isEnabled());
    EXPECT_TRUE(w.ArrowREqualZero->isEnabled());
}

// The button and both menu items run the same toggle: which one is used does
// not matter, only whether the timer is on.
TEST_F(RunTest, ButtonAndMenuItemsToggleTheRun) {
    struct Pair {
        const char* name;
        std::function<void()> start, stop;
    };
    // Each action goes through its own control. A disabled control ignores click() and trigger(),
    // so Start works from the stopped state and Stop from the running one.
    const auto button = [&] { form().BitBtn1->click(); };
    const auto startItem = [&] { form().Start->trigger(); };
    const auto stopItem = [&] { form().Stop->trigger(); };
    const Pair pairs[] = {{"button, button", button, button},
                          {"Start, Stop", startItem, stopItem},
                          {"Start, button", startItem, button},
                          {"button, Stop", button, stopItem}};
    // All pairs share one window, so each has to end stopped: the next start is a toggle and would
    // otherwise stop the run.
    for (const Pair& pair : pairs) {
        SCOPED_TRACE(pair.name);
        pair.start();
        ExpectRunning(form(), true);
        // The time step of 0.05 s gives 0.05 * 1000 = 50 ms.
        EXPECT_EQ(form().Timer1->Interval(), 50u);
        EXPECT_TRUE(form().Timer1->Running());
        pair.stop();
        ExpectRunning(form(), false);
        EXPECT_EQ(form().Timer1->Interval(), 50u);  // stopping keeps the interval
        EXPECT_FALSE(form().Timer1->Running());
    }
}

TEST_F(RunTest, TicksComeWhileRunningAndStopWithTheRun) {
    CountTicks();
    form().BitBtn1->click();
    EXPECT_TRUE(WaitUntil([&] { return ticks_ >= 3; }));
    form().BitBtn1->click();
    // Read after the stopping click, so ticks that came between the third one and the click are
    // not counted as late.
    const int stoppedAt = ticks_;
    // 200 ms is room for four more ticks at 50 ms, enough to show a timer that did not stop.
    QTest::qWait(200);
    EXPECT_EQ(ticks_, stoppedAt);
}

// A tick that takes longer than many intervals is followed by one pending
// tick, not by the ones it missed; then the cadence goes on.
TEST(Ticker, ALateTickIsNotMadeUp) {
    TQtTicker ticker(nullptr);
    int ticks = 0;
    ticker.OnTick = [&] {
        // The sleep blocks the event loop inside the first tick, so the timer falls behind by 100
        // / 5 = 20 intervals.
        if (++ticks == 1) QThread::msleep(100);  // twenty intervals
    };
    ASSERT_TRUE(ticker.Start(5));
    ASSERT_TRUE(WaitUntil([&] { return ticks >= 2; }));
    // Whatever was pending has been delivered by now: only the one.
    QCoreApplication::processEvents();
    // Exactly 2: the slow tick and the pending one. If missed ticks were queued, the count would
    // be higher here.
    EXPECT_EQ(ticks, 2);
    EXPECT_TRUE(WaitUntil([&] { return ticks >= 5; }));
    ticker.Stop();
    const int stoppedAt = ticks;
    // Ten intervals of 5 ms without a tick show that Stop() took effect.
    QTest::qWait(50);
    EXPECT_EQ(ticks, stoppedAt);
}

TEST_F(RunTest, IntervalIsTheTimeStepInMillisecondsTruncated) {
    struct Case {
        const char* dt;
        std::uint32_t interval;
    };
    // The interval is dt * 1000 with the fraction dropped, as an unsigned 32-bit number. 0.016 and
    // 0.001 come out just below 16 and 1, hence 15 and 0. -0.05 gives -50, which wraps to
    // 4294967296 - 50 = 4294967246. 1e16 gives 1e19, more than a signed 64-bit integer holds, and
    // 0 is expected.
    const Case cases[] = {
        {"0.05", 50}, {"0.016", 15}, {"0.001", 0}, {"-0.05", 4294967246u}, {"1e16", 0}, {"0.1", 100}, {"1", 1000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dt);
        form().Edit2->setText(c.dt);
        form().BitBtn1->click();
        ExpectRunning(form(), true);
        EXPECT_EQ(form().Timer1->Interval(), c.interval);
        // Enabled and running differ at 0: the controls show a run, but no timer is active.
        EXPECT_EQ(form().Timer1->Running(), c.interval != 0);
        // Stops the run so that the next case's click starts one and takes up its own time step.
        form().BitBtn1->click();
        ExpectRunning(form(), false);
    }
}

TEST_F(RunTest, ZeroIntervalShowsRunningButNeverTicks) {
    // Counting begins before the start, so even a tick fired at once would be seen.
    CountTicks();
    form().Edit2->setText("0.001");
    form().BitBtn1->click();
    ExpectRunning(form(), true);
    EXPECT_EQ(form().Timer1->Interval(), 0u);
    EXPECT_FALSE(form().Timer1->Running());
    QTest::qWait(300);
    EXPECT_EQ(ticks_, 0);
    form().BitBtn1->click();
    ExpectRunning(form(), false);
}

TEST_F(RunTest, BadTimeStepOnFirstStartLeavesTheTimerHalfStarted) {
    form().Edit2->setText("abc");
    // The watcher has to exist before the click, because the report comes up during it.
    ReportWatcher watcher;
    form().BitBtn1->click();
    // An assertion that ends the test, since the next line reads the first report.
    ASSERT_EQ(watcher.Reports().size(), 1);
    EXPECT_EQ(watcher.Reports()[0].text, NotANumberReport("abc"));
    // The timer is already on when the text fails to convert. The interval was not set, so it is
    // still the 1000 ms from before the first good start.
    EXPECT_TRUE(form().Timer1->Enabled());
    EXPECT_EQ(form().Timer1->Interval(), 1000u);
    EXPECT_TRUE(form().Timer1->Running());
    // The controls still show the stopped system.
    EXPECT_TRUE(form().Edit1->isEnabled());
    EXPECT_TRUE(form().Edit2->isEnabled());
    EXPECT_TRUE(form().StringGrid1->isEnabled());
    EXPECT_TRUE(form().Start->isEnabled());
    EXPECT_FALSE(form().Stop->isEnabled());

    // The timer ticks every second and each tick fails the same way.
    EXPECT_TRUE(watcher.WaitForReports(2, 15000));
    EXPECT_EQ(watcher.Reports().last().text, NotANumberReport("abc"));
    // Later failing ticks did not stack a second report on one still open.
    EXPECT_EQ(watcher.MaxOpen(), 1);

    // The next press takes the stop branch, also through the Start item.
    form().Start->trigger();
    ExpectRunning(form(), false);
    EXPECT_FALSE(form().Timer1->Running());
}

TEST_F(RunTest, BadTimeStepAfterAGoodStartKeepsTheOldInterval) {
    form().Edit2->setText("0.1");
    // A good start and stop leave 100 ms in the timer, the value that the failed start must not
    // change.
    form().BitBtn1->click();
    form().BitBtn1->click();
    ASSERT_EQ(form().Timer1->Interval(), 100u);
    form().Edit2->setText("0.1.2");
    ReportWatcher watcher;
    form().BitBtn1->click();
    ASSERT_EQ(watcher.Reports().size(), 1);
    EXPECT_EQ(watcher.Reports()[0].text, NotANumberReport("0.1.2"));
    // As after a failed first start, the timer is on while Start still looks available.
    EXPECT_TRUE(form().Timer1->Enabled());
    EXPECT_EQ(form().Timer1->Interval(), 100u);
    EXPECT_TRUE(form().Start->isEnabled());
    form().Edit2->setText("0.1");  // the ticks stop failing
    // The timer is on, so this press stops it; the time step is good again but no new run begins.
    form().BitBtn1->click();
    EXPECT_FALSE(form().Timer1->Enabled());
}

// A sheet and a field for running the model's step alone, beside the window.
struct MapSheet : TSheet {
    // Keyed by column, then row, in the order of the Cells() arguments.
    std::map<std::pair<int, int>, std::string> cells;
    const std::string& Cells(int col, int row) const override {
        // Cells() returns a reference, so the text for an absent cell must outlive the call. Using
        // find() keeps the const lookup from adding an entry.
        static const std::string empty;
        const auto it = cells.find({col, row});
        return it == cells.end() ? empty : it->second;
    }
    void SetCells(int col, int row, const std::string& text) override { cells[{col, row}] = text; }
};
// Discards the drawing, as the comparison is about sheet texts and particle records.
struct NullField : TField {
    void Clear() override {}
    void DrawIcon(int, int, TIcon) override {}
};

using TickTest = FormTest;

TEST_F(TickTest, TwoElectronsSideBySideBothEndAtTheRightWall) {
    ASSERT_TRUE(Drop(form().Image2, 100, 100));
    ASSERT_TRUE(Drop(form().Image2, 200, 100));
    // Calling the handler directly gives exactly one step, with no dependence on real time.
    form().Form->Timer1Timer(form().Timer1);
    const QStringList row1 = RowTexts(*form().StringGrid1, 1);
    EXPECT_EQ(row1[1], "615");
    // The new y is the old one plus Vy * dt: 100 - 0.126807341280276 * 0.05 = 99.993659632936. The
    // second electron gets the same Vy with the opposite sign.
    EXPECT_EQ(row1[2], "99.993659632936");
    EXPECT_EQ(row1[3], "0");
    EXPECT_EQ(row1[4], "-0.126807341280276");
    EXPECT_EQ(row1[7], "-1.60217733E-19");
    const QStringList row2 = RowTexts(*form().StringGrid1, 2);
    EXPECT_EQ(row2[1], "615");
    EXPECT_EQ(row2[4], "0.126807341280276");
    EXPECT_EQ(form().Caption(), CountCaption(2));
}

// The window's tick does what the model's step does with the window's inputs:
// the same rows and the same records, bit for bit.
TEST_F(TickTest, TickMatchesTheModelStepOnTheSameInputs) {
    struct Case {
        const char* name;
        const char* k0;
        const char* dt;
        bool allowZero;
        std::vector<std::pair<bool, QPoint>> particles;  // electron?, drop point
        std::vector<std::tuple<int, int, const char*>> typed;  // col, row, text
    };
    // The second and third cases share their inputs except for the zero option. Both particles sit
    // at x = 100, so their x difference is 0 and the option matters.
    const Case cases[] = {
        {"defaults, three particles", "9000000000000000", "0.05", false,
         {{true, {100, 100}}, {true, {200, 100}}, {false, {150, 200}}}, {}},
        {"zero difference allowed", "9000000000000000", "0.05", true,
         {{true, {100, 100}}, {true, {100, 110}}}, {}},
        {"zero difference nudged", "9000000000000000", "0.05", false,
         {{true, {100, 100}}, {true, {100, 110}}}, {}},
        {"typed values", "2e15", "0.01", false,
         {{false, {50, 60}}, {true, {400, 200}}, {true, {300, 20}}},
         {{3, 1, "-30"}, {4, 2, "12.5"}, {7, 3, "3.2E-19"}, {8, 2, "1E-30"}, {5, 1, "junk"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Removes the previous case's particles, so row numbers start at 1 again for the typed
        // cells.
        form().Form->ClearClick(form().Clear);
        form().Edit1->setText(c.k0);
        form().Edit2->setText(c.dt);
        form().ArrowREqualZero->setChecked(c.allowZero);
        for (const auto& [electron, at] : c.particles)
            ASSERT_TRUE(Drop(electron ? form().Image2 : form().Image1, at.x(), at.y()));
        // Typed after the drops, which fill the rows, so these texts replace the filled-in ones.
        // Even "junk" in column 5 must leave the step able to finish.
        for (const auto& [col, row, text] : c.typed) form().StringGrid1->SetCell(col, row, text);

        // The model alone, from the same state.
        const ParticleTable before = SaveParticles();
        MapSheet sheet;
        // Copies the value rows and their labels; row 0, the header, is left out.
        for (int r = 1; r <= ParticleCount; ++r)
            for (int col = 0; col < 9; ++col) sheet.SetCells(col, r, form().StringGrid1->Cells(col, r));
        NullField field;
        SimulationStep({c.k0, c.dt, false, c.allowZero}, sheet, field);
        const ParticleTable expected = SaveParticles();
        RestoreParticles(before);

        form().Form->Timer1Timer(form().Timer1);
        for (int r = 1; r <= ParticleCount; ++r)
            for (int col = 0; col < 9; ++col)
                EXPECT_EQ(form().StringGrid1->Cells(col, r), sheet.Cells(col, r)) << "cell " << col << ", " << r;
        // Compared with EXPECT_EQ and no tolerance, so a difference in the last digit fails as
        // well.
        for (int i = 0; i < ParticleCount; ++i) {
            EXPECT_EQ(Particles[i].X, expected[i].X) << i;
            EXPECT_EQ(Particles[i].Y, expected[i].Y) << i;
            EXPECT_EQ(Particles[i].Vx, expected[i].Vx) << i;
            EXPECT_EQ(Particles[i].Vy, expected[i].Vy) << i;
            EXPECT_EQ(Particles[i].Ax, expected[i].Ax) << i;
            EXPECT_EQ(Particles[i].Ay, expected[i].Ay) << i;
        }
    }
}

TEST_F(TickTest, FailingTickLeavesTheFieldEmptyAndTheSheetAsItWas) {
    ASSERT_TRUE(Drop(form().Image1, 100, 50));
    ASSERT_TRUE(Drop(form().Image2, 300, 50));
    // The decimal comma makes this text no number. It stands in the second row, so row 1 must stay
    // unchanged although its own texts are good.
    form().StringGrid1->SetCell(2, 2, "1,5");
    // Text copies taken before the run, as the sheet itself is compared with them after the failed
    // tick.
    QList<QStringList> rows;
    for (int r = 1; r <= 2; ++r) rows << RowTexts(*form().StringGrid1, r);
    ReportWatcher watcher;
    form().BitBtn1->click();
    ASSERT_TRUE(watcher.WaitForReports(1));
    EXPECT_EQ(watcher.Reports()[0].text, NotANumberReport("1,5"));
    EXPECT_FALSE(form().Image3->HasPicture());
    for (int r = 1; r <= 2; ++r) EXPECT_EQ(RowTexts(*form().StringGrid1, r), rows[r - 1]) << r;
    EXPECT_TRUE(form().Timer1->Enabled());
    EXPECT_EQ(Particles[0].X, 100);
    EXPECT_EQ(Particles[1].X, 300);
    // A failing tick does not end the run, so the test stops it.
    form().BitBtn1->click();
}

TEST_F(TickTest, TrailsKeepTheOldIconsWithoutTrailsOnlyTheNewOnesShow) {
    for (const bool trails : {true, false}) {
        SCOPED_TRACE(trails ? "trails" : "no trails");
        form().Form->ClearClick(form().Clear);
        form().drawLocus->setChecked(trails);
        ASSERT_TRUE(Drop(form().Image1, 100, 50));
        form().StringGrid1->SetCell(3, 1, "400");  // 20 px to the right per 0.05 s step
        form().Form->Timer1Timer(form().Timer1);
        // Asserted first: if the particle is not at 100 + 400 * 0.05 = 120, the pixel checks below
        // look in the wrong place.
        ASSERT_EQ(form().StringGrid1->Cell(1, 1), "120");
        ASSERT_TRUE(form().Image3->HasPicture());
        const QImage& picture = form().Image3->Picture();
        const QImage& icon = form().Image1->Picture();
        EXPECT_EQ(IconMismatches(picture, {120, 50}, icon), 0);
        if (trails) {
            EXPECT_EQ(IconMismatches(picture, {100, 50}, icon), 0);
            // The 16 px icons cover x 100 to 115 and 120 to 135. They do not overlap, so the old
            // icon can be compared whole.
            EXPECT_EQ(NonWhiteOutside(picture, {QRect(100, 50, 16, 16), QRect(120, 50, 16, 16)}), 0);
        } else {
            EXPECT_EQ(NonWhiteOutside(picture, {QRect(120, 50, 16, 16)}), 0);
        }
    }
}

TEST_F(TickTest, DropAndClearWorkDuringARun) {
    form().BitBtn1->click();
    ASSERT_TRUE(form().Timer1->Enabled());
    ASSERT_TRUE(Drop(form().Image2, 100, 100));
    ASSERT_TRUE(Drop(form().Image2, 200, 100));
    EXPECT_EQ(form().Caption(), CountCaption(2));
    // The header row and one row for each of the two particles.
    EXPECT_EQ(form().StringGrid1->RowCount(), 3);
    // The next ticks step the new particles: both run to the right wall.
    EXPECT_TRUE(WaitUntil([] { return Particles[0].X == 615 && Particles[1].X == 615; }));
    EXPECT_EQ(form().StringGrid1->Cell(1, 1), "615");

    form().Clear->trigger();
    EXPECT_EQ(form().Caption(), CountCaption(""));
    // One blank row stays below the header even with no particles.
    EXPECT_EQ(form().StringGrid1->RowCount(), 2);
    EXPECT_EQ(RowTexts(*form().StringGrid1, 1), QStringList(9, QString()));
    // Row 2 is now beyond the row count, but its texts can still be read, so Clear must have
    // emptied them too.
    EXPECT_EQ(RowTexts(*form().StringGrid1, 2), QStringList(9, QString()));
    EXPECT_FALSE(form().Image3->HasPicture());
    // Clear removes the particles but leaves the run and its interval alone.
    ExpectRunning(form(), true);
    EXPECT_EQ(form().Timer1->Interval(), 50u);
    // Ticks with no particle leave the field without picture.
    CountTicks();
    EXPECT_TRUE(WaitUntil([&] { return ticks_ >= 2; }));
    EXPECT_FALSE(form().Image3->HasPicture());

    ASSERT_TRUE(Drop(form().Image1, 10, 10));
    EXPECT_EQ(form().Caption(), CountCaption(1));
    // Numbering starts again at 1 after Clear, also while the timer is on.
    EXPECT_EQ(form().StringGrid1->Cell(0, 1), SheetRowLabel(1));
    form().BitBtn1->click();
    ExpectRunning(form(), false);
}

}  // namespace
