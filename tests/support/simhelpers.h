#pragma once
// What the simulated device has received, for tests that check the wire.
#include "sim/simulator.h"

#include <QElapsedTimer>
#include <QThread>

namespace rq7test {

inline QByteArray received(const rq7sim::Simulator &sim)
{
    QByteArray all;
    for (const auto &r : sim.transcript())
        all += r.bytes;
    return all;
}

// Waits until the device has seen at least n bytes (false after 5 s).
inline bool waitReceived(const rq7sim::Simulator &sim, int n)
{
    QElapsedTimer t;
    t.start();
    while (received(sim).size() < n) {
        if (t.elapsed() > 5000)
            return false;
        QThread::msleep(2);
    }
    return true;
}

// Waits until the device has taken in everything sent so far.
inline QByteArray settled(const rq7sim::Simulator &sim)
{
    QByteArray last = received(sim);
    QElapsedTimer t;
    t.start();
    for (;;) {
        QThread::msleep(25); // longer than the device thread takes to read, even on a busy machine
        const QByteArray now = received(sim);
        if (now == last || t.elapsed() > 2000)
            return now;
        last = now;
    }
}

} // namespace rq7test
