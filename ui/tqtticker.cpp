#include "tqtticker.h"

#include <sys/timerfd.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>

TQtTicker::TQtTicker(QObject* owner)
    : QObject(owner), fd_(timerfd_create(CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC)) {
    if (fd_ < 0) return;  // Start then says the system refused the timer
    notifier_ = new QSocketNotifier(fd_, QSocketNotifier::Read, this);
    notifier_->setEnabled(false);
    connect(notifier_, &QSocketNotifier::activated, this, &TQtTicker::Fire);
}

TQtTicker::~TQtTicker() {
    delete notifier_;  // before its descriptor closes
    if (fd_ >= 0) close(fd_);
}

// Every interval from now, the first a whole interval from now; 0 disarms.
bool TQtTicker::Arm(std::uint32_t intervalMs) {
    if (fd_ < 0) return false;
    const timespec period{static_cast<time_t>(intervalMs / 1000), static_cast<long>(intervalMs % 1000) * 1000000L};
    const itimerspec spec{period, period};
    if (timerfd_settime(fd_, 0, &spec, nullptr) != 0) return false;
    std::uint64_t expirations;
    while (read(fd_, &expirations, sizeof expirations) < 0 && errno == EINTR) {
    }  // what came before the new start is gone
    return true;
}

bool TQtTicker::Start(std::uint32_t intervalMs) {
    running_ = intervalMs > 0 && Arm(intervalMs);
    if (notifier_) notifier_->setEnabled(running_ && !ticking_);
    return running_;
}

void TQtTicker::Stop() {
    running_ = false;
    if (notifier_) notifier_->setEnabled(false);
    Arm(0);
}

void TQtTicker::Fire() {
    std::uint64_t expirations = 0;
    if (read(fd_, &expirations, sizeof expirations) != sizeof expirations || !running_) return;
    notifier_->setEnabled(false);
    ticking_ = true;
    if (OnTick) OnTick();
    ticking_ = false;
    notifier_->setEnabled(running_);
}
