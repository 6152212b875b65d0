// A full record view of the default simulated device at wire rate, on the
// real 1 ms timer: how long it takes, and how much of that is the 23 idle
// ticks each entry waits for the device's header.
#include "app/application.h"
#include "app/windowset.h"
#include "benchsupport.h"
#include "link/comlink.h"
#include "link/interfacemode.h"
#include "logger/loggerworker.h"
#include "logger/recordview.h"
#include "measure/mainwindow.h"
#include "sim/simulator.h"

#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <cstdio>

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    rq7::Rq7Application app(argc, argv);
    QTemporaryDir dir;
    QDir::setCurrent(dir.path());
    rq7::transferBeep = [] {};
    rq7sim::Simulator sim;
    sim.setWireRate(true);
    if (!sim.start())
        return 1;
    rq7bench::createWindowsOnCom1(sim.slavePath());
    rq7::TMEMOForm *m = rq7::windows().MEMOForm;
    rq7bench::openCom1();

    for (int round = 0; round < 3; ++round) {
        sim.clearTranscript();
        // Time between ticks, summed while the view waits in its idle states.
        QElapsedTimer clock;
        qint64 last = 0, idleNs = 0, longestStallNs = 0;
        bool idle = false;
        QObject ctx;
        QObject::connect(m->Timer3, &QTimer::timeout, &ctx, [&] {
            const qint64 now = clock.nsecsElapsed();
            if (idle)
                idleNs += now - last;
            last = now;
            const auto s = rq7::loggerState().LogState;
            idle = s >= std::uint32_t(rq7::ViewState::Waiting) && s <= std::uint32_t(rq7::ViewState::WaitingEnd);
        }, Qt::DirectConnection);
        QElapsedTimer gap;
        QTimer probe;
        probe.setTimerType(Qt::PreciseTimer);
        QEventLoop loop;
        QObject::connect(&probe, &QTimer::timeout, &loop, [&] {
            longestStallNs = std::max(longestStallNs, gap.nsecsElapsed());
            gap.restart();
            if (!m->Timer3->isActive())
                loop.quit();
        });
        clock.start();
        gap.start();
        m->ViewClick();
        probe.start(1);
        loop.exec();
        const double total = clock.nsecsElapsed() / 1e6;
        int entries = 0;
        for (const QByteArray &r : sim.requests())
            entries += r.startsWith("U0 12");
        std::printf("full view: %d entries in %7.1f ms; idle ticks %6.1f ms (%4.1f%%), %.2f ms an entry; "
                    "longest stall %5.1f ms\n",
                    entries, total, idleNs / 1e6, 100.0 * idleNs / 1e6 / total, idleNs / 1e6 / std::max(1, entries),
                    longestStallNs / 1e6);
    }
    return 0;
}
