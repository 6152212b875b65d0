// A full menu read and a full menu write against the simulated device, at
// wire rate and without, driven by the real 1 ms timers.
#include "app/application.h"
#include "app/prompt.h"
#include "app/windowset.h"
#include "benchsupport.h"
#include "link/comlink.h"
#include "link/interfacemode.h"
#include "measure/mainwindow.h"
#include "menusetup/menuworker.h"
#include "sim/simulator.h"

#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <cstdio>

namespace {

// Answers every message box with Ok when the buttons are Ok alone and with Yes otherwise, so the
// read and the write go through any question without a user; file dialogs get an empty name and
// printer setup is refused.
class YesPrompt : public rq7::Prompt {
public:
    rq7::Answer message(const QString &, const QString &, rq7::Icon, rq7::Buttons b) override
    {
        return b == rq7::Buttons::Ok ? rq7::Answer::Ok : rq7::Answer::Yes;
    }
    QString chooseFile(const rq7::FileRequest &) override { return {}; }
    bool setupPrinter(QPrinter &, const QString &) override { return false; }
};

struct Run {
    double ms = 0;
    // ms is the wall time from the start of the wait until the watched timer was found stopped.
    double longestStallMs = 0; // longest gap between two ticks of a 1 ms probe timer
};

// Spins a local event loop with a 1 ms probe that quits on the first tick finding the worker's
// timer inactive, so it must be called right after the click that starts that timer. Each tick
// takes the time since the previous one: a handler holding the loop for 40 ms shows as a stall of
// about 40 ms.
Run runUntilStopped(QTimer *timer)
{
    Run r;
    QElapsedTimer t;
    t.start();
    QElapsedTimer gap;
    gap.start();
    QEventLoop loop;
    QTimer poll;
    // A precise timer, so the 1 ms ticks are not coalesced and a long gap means the loop was held.
    poll.setTimerType(Qt::PreciseTimer);
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        r.longestStallMs = std::max(r.longestStallMs, gap.nsecsElapsed() / 1e6);
        gap.restart();
        if (!timer->isActive())
            loop.quit();
    });
    poll.start(1);
    loop.exec();
    r.ms = t.nsecsElapsed() / 1e6;
    return r;
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    rq7::Rq7Application app(argc, argv);
    QTemporaryDir dir;
    QDir::setCurrent(dir.path());
    YesPrompt yes;
    rq7::setPrompt(&yes);
    // The end-of-transfer beep becomes a no-op for the runs.
    rq7::transferBeep = [] {};
    rq7sim::Simulator sim;
    if (!sim.start())
        return 1;
    rq7bench::createWindowsOnCom1(sim.slavePath());
    rq7::TMENUForm *m = rq7::windows().MENUForm;
    rq7bench::openCom1();

    for (bool wire : {true, false}) {
        sim.setWireRate(wire);
        for (int round = 0; round < 3; ++round) {
            // Cleared before each operation, so sent().size() counts that operation's replies
            // alone.
            sim.clearTranscript();
            m->AllReadClick();
            const Run read = runUntilStopped(m->Timer1);
            const int readReplies = sim.sent().size();
            sim.clearTranscript();
            m->AllWriteClick();
            const Run write = runUntilStopped(m->Timer2);
            const int writeReplies = sim.sent().size();
            std::printf("%-15s read %7.1f ms (%d replies, longest stall %5.1f ms)   write %7.1f ms (%d replies, "
                        "longest stall %5.1f ms)\n",
                        wire ? "wire rate" : "no wire pacing", read.ms, readReplies, read.longestStallMs, write.ms,
                        writeReplies, write.longestStallMs);
        }
    }
    return 0;
}
