// What the widget tests share: a fresh main window per test, drops on the
// field, and pixel helpers (the report watcher is shared with the stress tests).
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
#include <memory>

#include "particle.h"
#include "report_watcher.h"
#include "named_form.h"

// Set in the environment of the run that checks a foreign decimal symbol.
inline constexpr char LocaleChildVariable[] = "TORVIK_UI_LOCALE_CHILD";

// Processes events until `done` holds or `timeoutMs` has passed. The timeout is
// generous: it bounds a hang, it does not measure speed.
bool WaitUntil(const std::function<bool()>& done, int timeoutMs = 10000);

// The texts of one sheet row, columns 0 to 8.
QStringList RowTexts(const TStringGrid& grid, int row);

// The number of pixels of `icon` that differ from `picture` with the icon's
// top-left corner at `at`.
int IconMismatches(const QImage& picture, QPoint at, const QImage& icon);
// The number of pixels outside `except` that are not white.
int NonWhiteOutside(const QImage& picture, const QList<QRect>& except);

// A fresh, shown main window in `Form1`, an empty particle table, and the
// drops and ticks the tests drive it with.
class FormTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    TNamedForm1& form() { return *form_; }

    // Sends the enter, move and drop events of a drag carrying `data` (owned
    // here) to the field at `at`. Returns whether the drop was accepted.
    struct DropResult {
        bool enterAccepted;
        bool moveAccepted;
        bool dropAccepted;
    };
    DropResult DropData(QMimeData* data, QPoint at);
    // A drop of the positron (Image1) or electron (Image2) icon.
    bool Drop(TImage* source, int x, int y);

    // Counts the timer's ticks from now on, each still running the step.
    void CountTicks();
    int ticks_ = 0;

    // The in-place editor of the sheet while one is open, else null.
    QLineEdit* CellEditor();

private:
    std::unique_ptr<TNamedForm1> form_;
};

// A copy of the particle table, to run a step twice from the same state.
using ParticleTable = std::array<TParticle, MaxParticles>;
ParticleTable SaveParticles();
void RestoreParticles(const ParticleTable& table);
