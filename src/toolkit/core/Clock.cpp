/*
 * Holds the process-wide clock and waiter behind seams. The system clock and a waiter that keeps
 * the event loop running are the defaults, and setClock and setWaiter can replace them.
 */
#include "Clock.h"

#include "Seam.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <cmath>

namespace tk {

// floor drops the fraction of now(); for a negative value it rounds down, not toward zero.
TDateTime Clock::today() const {
    return std::floor(now());
}

namespace {

class SystemClock : public Clock {
public:
    TDateTime now() const override { return fromDateTime(QDateTime::currentDateTime()); }
};

class RealWaiter : public Waiter {
public:
    void processEvents() override { QCoreApplication::processEvents(); }
    // Events are processed in slices of at most 50 ms with a 10 ms sleep between them, so the wait
    // can overrun by up to about 60 ms. Zero or a negative value returns at once.
    void wait(int milliseconds) override {
        QElapsedTimer timer;
        timer.start();
        while (timer.elapsed() < milliseconds) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
            QThread::msleep(10);
        }
    }
};

using ClockSeam = Seam<Clock, SystemClock>;
using WaiterSeam = Seam<Waiter, RealWaiter>;

} // namespace

Clock& clock() {
    return ClockSeam::get();
}

void setClock(std::unique_ptr<Clock> clock) {
    ClockSeam::set(std::move(clock));
}

Waiter& waiter() {
    return WaiterSeam::get();
}

void setWaiter(std::unique_ptr<Waiter> waiter) {
    WaiterSeam::set(std::move(waiter));
}

} // namespace tk
