// What the stress programs share beyond the window fixture of tests/support
// (the application set up as the program's entry sets it up, a fresh main
// window, waits, drops, the report watcher): a paint counter and the
// process's memory figures.
#pragma once

#include <QElapsedTimer>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>

#include "qt_fixture.h"
#include "report_watcher.h"
#include "tqtform1.h"

// Counts the paint events a widget receives.
class PaintCounter : public QObject {
public:
    explicit PaintCounter(QWidget* target);
    ~PaintCounter() override;
    int Paints() const { return paints_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPointer<QWidget> target_;
    int paints_ = 0;
};

// Resident set size of this process in bytes (/proc/self/statm).
std::size_t ResidentBytes();

inline double MiB(double bytes) { return bytes / (1024.0 * 1024.0); }
