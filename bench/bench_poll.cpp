// How long the measurement poll holds the event loop, with an answering and
// with a silent simulated device: the poll runs on its real 300 ms timer
// while a 1 ms timer notes every gap between its own ticks; the longest gap
// is the longest stall the user would feel. Also the longest single tick.
#include "app/application.h"
#include "app/windowset.h"
#include "benchsupport.h"
#include "link/comlink.h"
#include "measure/mainwindow.h"
#include "measure/measurementpoll.h"
#include "link/comwindow.h"
#include "sim/simulator.h"

#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLabel>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <cstdio>

namespace {

struct Figures {
    double longestGapMs = 0;
    double longestTickMs = 0;
    int ticks = 0;
    int frames = 0;
    int requests = 0;
};

Figures pollFor(rq7::TForm1 *f, rq7sim::Simulator &sim, int ms)
{
    Figures out;
    sim.clearTranscript();
    QObject ctx;
    QObject::connect(f->poll, &rq7::MeasurementPoll::frameReceived, &ctx, [&] { ++out.frames; });
    // Time each tick of the poll from inside the timer's own signal.
    QElapsedTimer tickClock;
    QObject::connect(f->Timer1, &QTimer::timeout, &ctx, [&] { tickClock.start(); }, Qt::DirectConnection);
    QObject::disconnect(f->Timer1, &QTimer::timeout, f, &rq7::TForm1::Timer1Timer);
    QObject::connect(f->Timer1, &QTimer::timeout, &ctx, [&] {
        f->Timer1Timer();
        out.longestTickMs = std::max(out.longestTickMs, tickClock.nsecsElapsed() / 1e6);
        ++out.ticks;
    });
    f->Process->setChecked(false);
    f->Process->setChecked(true);

    QElapsedTimer gap;
    gap.start();
    QTimer probe;
    probe.setTimerType(Qt::PreciseTimer);
    QObject::connect(&probe, &QTimer::timeout, &ctx, [&] {
        out.longestGapMs = std::max(out.longestGapMs, gap.nsecsElapsed() / 1e6);
        gap.restart();
    });
    probe.start(1);
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
    probe.stop();
    f->Process->setChecked(false);
    QObject::connect(f->Timer1, &QTimer::timeout, f, &rq7::TForm1::Timer1Timer);
    for (const QByteArray &r : sim.requests())
        out.requests += r == "D";
    return out;
}

// The port search with the device on COM 1 and no other port: the longest
// stall between two events while it runs.
void searchStall(rq7::TRSForm *rs)
{
    double longest = 0;
    QElapsedTimer gap;
    gap.start();
    QTimer probe;
    probe.setTimerType(Qt::PreciseTimer);
    QObject::connect(&probe, &QTimer::timeout, [&] {
        longest = std::max(longest, gap.nsecsElapsed() / 1e6);
        gap.restart();
    });
    probe.start(1);
    QElapsedTimer all;
    all.start();
    const bool found = rs->ComFind();
    std::printf("port search        found %d in %.0f ms  longest event-loop stall %7.2f ms\n", found,
                all.nsecsElapsed() / 1e6, longest);

}

void report(const char *what, const Figures &x)
{
    std::printf("%-18s ticks %3d  requests %3d  frames %3d  longest tick %7.2f ms  longest event-loop stall %7.2f ms\n",
                what, x.ticks, x.requests, x.frames, x.longestTickMs, x.longestGapMs);
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    rq7::Rq7Application app(argc, argv);
    QTemporaryDir dir;
    QDir::setCurrent(dir.path());
    rq7sim::Simulator sim;
    sim.setWireRate(true);
    if (!sim.start()) {
        std::fprintf(stderr, "simulator: %s\n", qPrintable(sim.error()));
        return 1;
    }
    rq7bench::createWindowsOnCom1(sim.slavePath());
    rq7::TForm1 *f = rq7::windows().Form1;
    rq7bench::openCom1();
    const int ms = argc > 1 ? std::max(1000, atoi(argv[1])) : 6000;
    report("answering device", pollFor(f, sim, ms));
    sim.setSilent(true);
    report("silent device", pollFor(f, sim, ms));
    sim.setSilent(false);
    searchStall(rq7::windows().RSForm);
    return 0;
}
