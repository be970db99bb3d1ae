// Texts of 100 000 characters in the time-step field and in a sheet cell: the
// report quotes the whole text, and the window stays usable afterwards.
#include <gtest/gtest.h>

#include <random>

#include "numbertext.h"
#include "particle.h"
#include "stress_support.h"
#include "tapplication.h"

namespace {

constexpr int Length = 100000;

QString Quoted(const QString& text) { return "'" + text + QStringLiteral("' は浮動小数点数ではありません."); }

// What a long paste may hold: digits, letters, separators, blanks and
// Japanese, in no order a number could have.
QString LongJunk(unsigned seed) {
    const QString alphabet = QStringLiteral("0123456789.eE+- abcxyz,秒粒子　");
    std::mt19937 rng(seed);
    QString text;
    text.reserve(Length);
    text += QStringLiteral("0.05");  // starts like a number
    while (text.size() < Length) text += alphabet[std::uniform_int_distribution<int>(0, alphabet.size() - 1)(rng)];
    return text;
}

// After a report: the text corrected, a run starts and stops, a tick completes.
void ExpectUsable(FreshWindow& w, ReportWatcher& watcher) {
    ActLikeAUser(&*w);
    const int before = watcher.Seen();
    w.PressButton();
    EXPECT_TRUE(w->Timer1->Enabled());
    EXPECT_FALSE(w->Edit2->isEnabled());
    EXPECT_EQ(w->Timer1->Interval(), 50u);
    w->Timer1->OnTimer();  // one tick, through the window's error handling
    w.PressButton();
    EXPECT_FALSE(w->Timer1->Enabled());
    EXPECT_TRUE(w->Edit2->isEnabled());
    EXPECT_EQ(watcher.Seen(), before) << "last report: " << watcher.Last()->text.left(200).toStdString();
    // The tick got to its end: it cleared the field first (trails are off)
    // and drew the particles again last, and rewrote the rows from the records.
    EXPECT_TRUE(w->Image3->HasPicture());
    for (int i = 0; i < ParticleCount; ++i)
        EXPECT_EQ(w->StringGrid1->Cell(1, i + 1).toStdString(), NumberToText(Particles[i].X)) << "row " << i + 1;
}

TEST(LongInput, TimeStepFieldOfAHundredThousandCharacters) {
    FreshWindow w;
    ASSERT_TRUE(w.Exposed());
    ASSERT_TRUE(w.Drop(w->Image2, 100, 100));
    ASSERT_TRUE(w.Drop(w->Image1, 200, 100));
    const QString text = LongJunk(1);
    w->Edit2->setText(text);
    ASSERT_EQ(w->Edit2->text().size(), Length) << "the field cut the text";

    ReportWatcher watcher;
    w.PressButton();
    ASSERT_EQ(watcher.Seen(), 1);
    EXPECT_EQ(watcher.Last()->text.size(), Quoted(text).size());
    EXPECT_TRUE(watcher.Last()->text == Quoted(text)) << "report begins "
                                                     << watcher.Last()->text.left(80).toStdString();
    EXPECT_EQ(watcher.Last()->title, "torvik");
    // Half-started: the next press stops.
    EXPECT_TRUE(w->Timer1->Enabled());
    w.PressButton();
    EXPECT_FALSE(w->Timer1->Enabled());

    w->Edit2->setText("0.05");
    ExpectUsable(w, watcher);
}

TEST(LongInput, SheetCellOfAHundredThousandCharacters) {
    FreshWindow w;
    ASSERT_TRUE(w.Exposed());
    ASSERT_TRUE(w.Drop(w->Image2, 100, 100));
    ASSERT_TRUE(w.Drop(w->Image1, 200, 100));
    // A hundred thousand digits: a number far beyond the extended range.
    const QString digits(Length, QLatin1Char('7'));
    const QString junk = LongJunk(2);
    for (const QString& text : {digits, junk}) {
        w->StringGrid1->SetCell(4, 2, text);  // Vy of the second particle
        ReportWatcher watcher;
        w.PressButton();
        EXPECT_EQ(watcher.Seen(), 0);
        w->Timer1->OnTimer();  // the tick reads the cell
        ASSERT_EQ(watcher.Seen(), 1);
        EXPECT_EQ(watcher.Last()->text.size(), Quoted(text).size());
        EXPECT_TRUE(watcher.Last()->text == Quoted(text))
            << "report begins " << watcher.Last()->text.left(80).toStdString();
        EXPECT_EQ(w->StringGrid1->Cell(4, 2), text) << "the refused text left its cell";
        w.PressButton();
        EXPECT_FALSE(w->Timer1->Enabled());

        w->StringGrid1->SetCell(4, 2, "0");
        ExpectUsable(w, watcher);
    }
}

// Long but valid: a hundred thousand characters of leading zeros before 300,
// and a fraction that underflows to zero, are read as numbers.
TEST(LongInput, LongValidNumbersInCellsAreRead) {
    FreshWindow w;
    ASSERT_TRUE(w.Exposed());
    ASSERT_TRUE(w.Drop(w->Image1, 100, 100));  // alone: no push, so the position stays as read
    w->StringGrid1->SetCell(1, 1, QString(Length - 3, QLatin1Char('0')) + "300");
    w->StringGrid1->SetCell(3, 1, "0." + QString(Length - 3, QLatin1Char('0')) + "1");
    ReportWatcher watcher;
    w.PressButton();
    w->Timer1->OnTimer();
    w.PressButton();
    EXPECT_EQ(watcher.Seen(), 0) << "last report: " << watcher.Last()->text.left(200).toStdString();
    EXPECT_EQ(Particles[0].X, 300);
    EXPECT_EQ(Particles[0].Vx, 0);
    EXPECT_EQ(w->StringGrid1->Cell(1, 1), "300");
    EXPECT_EQ(w->StringGrid1->Cell(3, 1), "0");
}

}  // namespace
