// A step that fails at every tick of a 1-ms interval, for ten seconds, with the
// real step timer: never more than one report at a time, however long each
// stays open; the window keeps working while one is open; and a press of the
// button right after a report closes ends the run for good.
#include <gtest/gtest.h>

#include <random>

#include "stress_support.h"
#include "tapplication.h"

namespace {

// How long the storm lasts; STRESS_STORM_SECONDS shortens it for a quick look.
int StormMs() {
    bool ok = false;
    const int seconds = qEnvironmentVariableIntValue("STRESS_STORM_SECONDS", &ok);
    return ok && seconds > 0 ? seconds * 1000 : 10000;
}

struct StormCase {
    const char* name;
    // Puts the fault in place; returns the text the report must show.
    QString (*prepare)(FreshWindow& w);
};

QString BadCell(FreshWindow& w) {
    w->StringGrid1->SetCell(3, 2, "1.0e-3 px/s");  // Vx of the second particle
    return QStringLiteral("'1.0e-3 px/s' は浮動小数点数ではありません.");
}

QString BadK0(FreshWindow& w) {
    w->Edit1->setText("k0?");
    return QStringLiteral("'k0?' は浮動小数点数ではありません.");
}

// A good start with 1 ms sets the interval; a bad dt at the next start leaves
// the timer on with it, and every tick fails reading dt.
QString BadDt(FreshWindow& w) {
    w.PressButton();
    w.PressButton();
    w->Edit2->setText("0,002");
    return QStringLiteral("'0,002' は浮動小数点数ではありません.");
}

class ErrorStorm : public ::testing::TestWithParam<StormCase> {};

TEST_P(ErrorStorm, NeverTwoReportsWindowResponsiveAndOnePressEndsIt) {
    FreshWindow w;
    ASSERT_TRUE(w.Exposed());
    ASSERT_TRUE(w.Drop(w->Image2, 100, 100));
    ASSERT_TRUE(w.Drop(w->Image2, 200, 100));
    ASSERT_TRUE(w.Drop(w->Image1, 300, 150));
    w->Edit2->setText("0.002");
    const QString expected = GetParam().prepare(w);

    std::mt19937 rng(20240601);
    ReportWatcher watcher;
    watcher.ExpectText = expected;
    watcher.HoldMs = [&] { return std::uniform_int_distribution<int>(0, 300)(rng); };

    // Whenever a report opens: a call posted to the main loop and a repaint of
    // the field; the report stays open until both have been delivered (at
    // most 10 s, which counts as a failure).
    PaintCounter paints(w->Image3);
    int answered = 0, late = 0, paintsAtOpen = 0;
    bool delivered = false;
    QElapsedTimer openFor;
    watcher.OnOpen = [&](TReportBox*) {
        delivered = false;
        QTimer::singleShot(0, &watcher, [&] { delivered = true; });
        paintsAtOpen = paints.Paints();
        w->Image3->update();
        openFor.start();
    };
    watcher.MayClose = [&](TReportBox*) {
        if (delivered && paints.Paints() > paintsAtOpen) {
            ++answered;
            return true;
        }
        if (openFor.hasExpired(10000)) {
            ++late;
            return true;
        }
        return false;
    };

    // After the storm: the first report to close is followed at once by a
    // press of the button, as the next event of the loop.
    // During the storm the user answers each report and acts at once (a key),
    // which ends the hold after the report: the next tick fails a millisecond
    // later.
    bool stormOver = false, pressed = false;
    watcher.AfterClose = [&] {
        if (!stormOver) {
            QTimer::singleShot(0, &watcher, [&] { ActLikeAUser(&*w); });
            return;
        }
        if (pressed) return;
        pressed = true;
        QTimer::singleShot(0, &watcher, [&] { w.PressButton(); });
    };

    w.PressButton();
    ASSERT_EQ(w->Timer1->Interval(), 1u);
    ASSERT_TRUE(w->Timer1->Enabled());
    ASSERT_TRUE(w->Timer1->Running());

    QElapsedTimer storm;
    storm.start();
    int mostVisible = 0;
    ASSERT_TRUE(WaitUntil(
        [&] {
            mostVisible = std::max(mostVisible, int(VisibleReports().size()));
            return storm.hasExpired(StormMs());
        },
        StormMs() + 60000));
    stormOver = true;
    const int duringStorm = watcher.Seen();
    // The timer keeps failing: the next report comes, closes, and the press follows.
    ASSERT_TRUE(WaitUntil([&] { return pressed && !Application.ReportOpen(); }, 30000))
        << "no report closed within 30 s after the storm";
    ASSERT_TRUE(WaitUntil([&] { return !w->Timer1->Enabled(); }, 10000)) << "the press did not stop the timer";
    const int atStop = watcher.Seen();
    ProcessEventsFor(1000);

    EXPECT_EQ(watcher.Seen(), atStop) << "a report came after the press stopped the run";
    EXPECT_FALSE(w->Timer1->Running());
    EXPECT_TRUE(w->Edit1->isEnabled());
    EXPECT_TRUE(w->Edit2->isEnabled());
    EXPECT_TRUE(w->StringGrid1->isEnabled());
    EXPECT_EQ(watcher.MaxOpen(), 1);
    EXPECT_LE(mostVisible, 1);
    EXPECT_GE(duringStorm, 5) << "the failing step reported only " << duringStorm << " times in the storm";
    EXPECT_EQ(watcher.Unexpected(), 0) << "last report: " << watcher.Last()->text.toStdString();
    ASSERT_TRUE(watcher.Last().has_value());
    EXPECT_EQ(watcher.Last()->objectName, "ErrorReport");
    EXPECT_EQ(watcher.Last()->title, "torvik");
    EXPECT_EQ(late, 0) << "reports during which the loop delivered no posted call or no repaint within 10 s";
    EXPECT_EQ(answered, watcher.Seen());
    std::printf("[%s] %d reports in %.1f s, at most %d visible; during each of %d a posted call and a repaint "
                "of the field were delivered\n",
                GetParam().name, duringStorm, StormMs() / 1000.0, watcher.MaxOpen(), answered);

    // The window works as before: corrected, a run starts, ticks and stops.
    w->StringGrid1->SetCell(3, 2, "0");
    w->Edit1->setText("9000000000000000");
    w->Edit2->setText("0.002");
    ActLikeAUser(&*w);
    const int before = watcher.Seen();
    int ticks = 0;
    const std::function<void()> step = w->Timer1->OnTimer;
    w->Timer1->OnTimer = [&] {
        ++ticks;
        step();
    };
    w.PressButton();
    EXPECT_TRUE(WaitUntil([&] { return ticks >= 5; }, 20000));
    w.PressButton();
    EXPECT_FALSE(w->Timer1->Enabled());
    EXPECT_EQ(watcher.Seen(), before);
}

INSTANTIATE_TEST_SUITE_P(Faults, ErrorStorm,
                         ::testing::Values(StormCase{"BadCell", BadCell}, StormCase{"BadK0", BadK0},
                                           StormCase{"BadDt", BadDt}),
                         [](const ::testing::TestParamInfo<StormCase>& info) { return info.param.name; });

}  // namespace
