// How long one measurement poll tick holds the event loop, with an answering
// and with a silent simulated device (50 ticks each, replies at wire rate).
#include "app/application.h"
#include "app/startwindow.h"
#include "app/windowset.h"
#include "link/comlink.h"
#include "measure/mainwindow.h"
#include "sim/simulator.h"

#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

void report(const char *what, std::vector<double> ms)
{
    std::sort(ms.begin(), ms.end());
    const double median = ms[ms.size() / 2];
    std::printf("%-28s ticks %zu  median %7.2f ms  max %7.2f ms\n", what, ms.size(), median, ms.back());
}

std::vector<double> ticks(rq7::TForm1 *f, int n)
{
    std::vector<double> out;
    f->PollPhase = 0;
    for (int i = 0; i < n; ++i) {
        QElapsedTimer t;
        t.start();
        f->Timer1Timer();
        out.push_back(t.nsecsElapsed() / 1e6);
    }
    return out;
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
    qputenv("RQ7CFG_COM1", sim.slavePath().toLocal8Bit());
    rq7::createWindows();
    rq7::windows().Form0->Timer1->stop();
    rq7::TForm1 *f = rq7::windows().Form1;
    rq7::link().selection = 1;
    rq7::ComOpen();
    report("answering device", ticks(f, 50));
    sim.setSilent(true);
    report("silent device", ticks(f, 50));
    return 0;
}
