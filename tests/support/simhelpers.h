#pragma once
// The simulated device as the tests see it: what it received, waiting until
// it has taken in what the link wrote, COM entries mapped to it, and a reply
// replaced.
#include "link/comlink.h"
#include "sim/simulator.h"

#include <QByteArray>
#include <QString>
#include <QTest>
#include <functional>
#include <map>
#include <optional>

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

// Bytes the link wrote that did not go to a device (written before it
// started, or to another device), per device.
inline std::map<const rq7sim::Simulator *, qint64> &linkBases()
{
    static std::map<const rq7sim::Simulator *, qint64> bases;
    return bases;
}

// The link writes to this device from now on (call when switching devices,
// with the device idle).
inline void attachLink(const rq7sim::Simulator &sim)
{
    linkBases()[&sim] = rq7::link().bytesWritten - sim.receivedTotal();
}

// Waits until the device has received every byte the link wrote to it and
// has answered all of it; returns what it received since the transcript was
// last cleared. A device never attached is taken to have had every byte.
inline QByteArray settled(const rq7sim::Simulator &sim)
{
    const auto base = linkBases().find(&sim);
    const qint64 owed = rq7::link().bytesWritten - (base == linkBases().end() ? 0 : base->second);
    if (!sim.waitIdle(owed))
        QTest::qFail("the device did not receive all the link wrote", __FILE__, __LINE__);
    return received(sim);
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

using Override = std::function<std::optional<QByteArray>(const QByteArray &)>;

// Replaces the device's reply to requests that begin with prefix (a command
// byte is a request of its own, so "E" is the 'E' request alone).
inline Override replyTo(const QByteArray &prefix, const QByteArray &reply)
{
    return [prefix, reply](const QByteArray &r) -> std::optional<QByteArray> {
        if (r.startsWith(prefix))
            return reply;
        return std::nullopt;
    };
}

} // namespace rq7test
