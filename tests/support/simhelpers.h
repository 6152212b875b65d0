#pragma once
// What the simulated device has received, for tests that check the wire, and
// COM entries mapped to it.
#include "sim/simulator.h"

#include <QElapsedTimer>
#include <QString>
#include <QThread>

namespace rq7test {

// Where COM entries without a device point: a path that never opens.
inline constexpr char kNoPort[] = "/nonexistent/rq7-test-port";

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

// Points COM entry n (1..99) at path.
inline void mapPort(int n, const QString &path)
{
    qputenv(("RQ7CFG_COM" + QByteArray::number(n)).constData(), path.toLocal8Bit());
}

// Points entry devicePort at the device (when there is one) and every other
// entry 1..99 at kNoPort, so the machine's own ports never take part.
inline void mapPorts(int devicePort, const rq7sim::Simulator *device)
{
    for (int n = 1; n <= 99; ++n)
        mapPort(n, n == devicePort && device ? device->slavePath() : QString::fromLatin1(kNoPort));
}

} // namespace rq7test
