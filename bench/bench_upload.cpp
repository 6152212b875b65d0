// Uploads at wire rate, on the real timers, of the largest tables the
// device holds: a record of 518146 entries and a transient of 240013. For
// each: the upload's time against the wire time of the bytes the device
// sent, the longest the event loop was held (the lateness of a 10 ms
// timer), the time from the last block to the table window shown, and the
// peak memory. Each runs in a child process of its own.
#include "app/application.h"
#include "benchsupport.h"
#include "app/prompt.h"
#include "app/startwindow.h"
#include "app/windowset.h"
#include "link/comlink.h"
#include "link/interfacemode.h"
#include "logger/loggerworker.h"
#include "logger/recordupload.h"
#include "logger/recordview.h"
#include "measure/mainwindow.h"
#include "sim/generate.h"
#include "sim/simulator.h"
#include "tables/currenttablewindow.h"
#include "tables/transienttablewindow.h"

#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QListWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <cstdio>

namespace {

rq7sim::DeviceModel largestTables()
{
    rq7sim::DeviceModel m = rq7sim::DeviceModel::defaults(3);
    rq7sim::RecordRecipe r;
    r.type = 20;
    r.samples = 64768; // 8 entries a line: 518144, and the two of the header
    r.mask = 31;
    r.interval = 1;
    m.records[0] = rq7sim::makeRecord(r);
    rq7sim::TransientRecipe t;
    t.type = 30;
    t.samples = 240000;
    m.transients[0] = rq7sim::makeTransient(t);
    QList<QByteArray> &e = m.transients[0].entries;
    while (e.size() < 240011)
        e << "2048";
    e.resize(240011);
    return m;
}

int uploadOne(int entry)
{
    QTemporaryDir dir;
    QDir::setCurrent(dir.path());
    rq7::transferBeep = [] {};
    rq7bench::BenchPrompt prompt;
    prompt.echo = true;
    rq7::setPrompt(&prompt);
    rq7sim::Simulator sim(largestTables());
    sim.setWireRate(true);
    if (!sim.start())
        return 1;
    rq7bench::createWindowsOnCom1(sim.slavePath());
    rq7::TMEMOForm *m = rq7::windows().MEMOForm;
    rq7bench::openCom1();
    rq7::windows().Form1->Record->setCurrentRow(entry);

    QElapsedTimer clock;
    qint64 lastBlockNs = 0, endNs = 0;
    bool over = false;
    QObject ctx;
    QObject::connect(m->upload(), &rq7::RecordUpload::blocksFinished, &ctx,
                     [&] { lastBlockNs = clock.nsecsElapsed(); });
    QObject::connect(m, &rq7::TMEMOForm::uploadFinished, &ctx, [&] {
        endNs = clock.nsecsElapsed();
        over = true;
    });
    // The lateness of a 10 ms timer is how long the event loop was held.
    QTimer probe;
    probe.setTimerType(Qt::PreciseTimer);
    QElapsedTimer gap;
    qint64 longestNs = 0;
    QEventLoop loop;
    // Where the longest hold began: in the block loop, its finish and end,
    // the hand-off of the table, or after it.
    const char *phase = "start";
    const char *longestPhase = "";
    auto phaseNow = [&]() -> const char * {
        if (m->handingOff())
            return "hand-off";
        if (m->upload()->running())
            return rq7::loggerState().LogState == 100 ? "end sequence" : "block loop";
        return over ? "after" : "finish";
    };
    QObject::connect(&probe, &QTimer::timeout, &loop, [&] {
        const qint64 late = gap.nsecsElapsed() - 10000000;
        if (late > longestNs) {
            longestNs = late;
            longestPhase = phase;
        }
        gap.restart();
        phase = phaseNow();
        if (over)
            loop.quit();
    });
    const long before = rq7bench::peakKiB();
    const qint64 sentBefore = sim.sentTotal();
    clock.start();
    gap.start();
    probe.start(10);
    m->UploadClick();
    loop.exec();
    const double seconds = endNs / 1e9;
    const double wire = (sim.sentTotal() - sentBefore) / 23040.0;
    const bool record = entry >= 2;
    QWidget *table = record ? static_cast<QWidget *>(rq7::windows().TABLE2Form)
                            : static_cast<QWidget *>(rq7::windows().TABLE1Form);
    std::printf("%s: %lld entries, %zu bytes received, %.1f s (wire time of the %lld bytes sent %.1f s): ratio %.3f\n"
                "  longest hold of the event loop %.1f ms (begun in: %s); last block to table window shown %.1f ms (%s)\n"
                "  peak memory %.1f MB (%.1f MB before the upload)\n",
                record ? "record" : "transient", qint64(rq7::loggerState().RecordLength),
                rq7::transfer().RxLength, seconds, sim.sentTotal() - sentBefore, wire, seconds / wire,
                longestNs / 1e6, longestPhase, (endNs - lastBlockNs) / 1e6, table->isVisible() ? "shown" : "NOT shown",
                rq7bench::peakKiB() / 1024.0, before / 1024.0);
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    if (argc > 1) {
        rq7::Rq7Application app(argc, argv);
        return uploadOne(atoi(argv[1]));
    }
    for (const char *entry : {"2", "0"})
        rq7bench::runChild(argv[0], {QString::fromLatin1(entry)});
    return 0;
}
