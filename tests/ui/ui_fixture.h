// What the widget tests share: a fresh main window per test, ticks counted,
// the sheet's editor, and pixel helpers. The application's set-up, the waits,
// the window itself and the drops on its field are those of tests/support
// (qt_fixture.h), shared with the stress tests, as is the report watcher.
#pragma once

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QImage>
#include <QLineEdit>
#include <QList>
#include <QPointer>
#include <QStringList>
#include <QTimer>
#include <array>
#include <functional>
#include <optional>
#include <string>

#include "layout.h"
#include "particle.h"
#include "qt_fixture.h"
#include "report_watcher.h"
#include "named_form.h"
#include "texts.h"

// The window's texts as the tests expect them, from the program's catalogue
// (texts.h) and its layout.
inline QString Utf8(const std::string& text) { return QString::fromStdString(text); }
inline QString WindowCaption() { return Utf8(Unit1Layout().Caption); }
// The caption with `count` as the particle count ("" for an empty table).
inline QString CountCaption(const QString& count) { return QString::fromStdString(TForm1::CountPrefix()) + count; }
inline QString CountCaption(int count) { return CountCaption(QString::number(count)); }
inline QString FullCaption() { return CountCaption(8) + QString::fromUtf8(texts::FullWarning); }
// A particle's row label, its number after the catalogue's prefix.
inline QString SheetRowLabel(int number) { return QString::fromUtf8(texts::RowLabel) + QString::number(number); }
// The report of a text that is no number, with the full stop the report adds.
inline QString NotANumberReport(const QString& text) {
    return QString::fromUtf8(texts::NotANumberBefore) + text + QString::fromUtf8(texts::NotANumberAfter) + ".";
}

// Set in the environment of the run that checks a foreign decimal symbol.
inline constexpr char LocaleChildVariable[] = "TORVIK_UI_LOCALE_CHILD";

// The texts of one sheet row, columns 0 to 8.
QStringList RowTexts(const TStringGrid& grid, int row);

// The number of pixels of `icon` that differ from `picture` with the icon's
// top-left corner at `at`.
int IconMismatches(const QImage& picture, QPoint at, const QImage& icon);
// The number of pixels outside `except` that are not white.
int NonWhiteOutside(const QImage& picture, const QList<QRect>& except);

// A fresh, shown main window in `Form1` (a FreshWindow), an empty particle
// table, and the drops and ticks the tests drive it with.
class FormTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    TNamedForm1& form() { return **window_; }

    // The drops of FreshWindow, on this test's window.
    DropResult DropData(QMimeData* data, QPoint at) { return window_->DropData(data, at); }
    bool Drop(TImage* source, int x, int y) { return window_->Drop(source, x, y); }

    // Counts the timer's ticks from now on, each still running the step.
    void CountTicks();
    int ticks_ = 0;

    // The in-place editor of the sheet while one is open, else null.
    QLineEdit* CellEditor();

private:
    std::optional<FreshWindow> window_;
};

// A copy of the particle table, to run a step twice from the same state.
using ParticleTable = std::array<TParticle, MaxParticles>;
ParticleTable SaveParticles();
void RestoreParticles(const ParticleTable& table);
