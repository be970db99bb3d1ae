#include "stress_support.h"

#include <unistd.h>

#include <QEvent>
#include <fstream>

PaintCounter::PaintCounter(QWidget* target) : target_(target) { target->installEventFilter(this); }

PaintCounter::~PaintCounter() {
    if (target_) target_->removeEventFilter(this);
}

bool PaintCounter::eventFilter(QObject* watched, QEvent* event) {
    if (watched == target_ && event->type() == QEvent::Paint) ++paints_;
    return false;
}

std::size_t ResidentBytes() {
    std::ifstream statm("/proc/self/statm");
    std::size_t size = 0, resident = 0;
    statm >> size >> resident;
    return resident * std::size_t(sysconf(_SC_PAGESIZE));
}
