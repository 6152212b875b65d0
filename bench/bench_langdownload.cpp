// The download of a full language table (300 rows of 20 characters) into
// the simulated device at wire rate, with the slow time-outs the open
// language tool uses, on the real 20 ms timer: its time, and how much of it
// went to waiting for the silence that ends each reply.
#include "app/application.h"
#include "benchsupport.h"
#include "app/prompt.h"
#include "app/startwindow.h"
#include "app/windowset.h"
#include "langtool/languagedownload.h"
#include "langtool/languagetoolwindow.h"
#include "link/comlink.h"
#include "sim/simulator.h"

#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLabel>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    rq7::Rq7Application app(argc, argv);
    QTemporaryDir dir;
    QDir::setCurrent(dir.path());
    rq7bench::BenchPrompt prompt;
    prompt.echo = true;
    rq7::setPrompt(&prompt);
    rq7sim::Simulator sim;
    sim.setWireRate(true);
    if (!sim.start())
        return 1;
    rq7bench::createWindowsOnCom1(sim.slavePath());
    rq7::TForm2 *w = rq7::windows().Form2;
    w->show(); // visible: the port opens with the slow time-outs
    rq7bench::openCom1();
    constexpr int kRows = 300;
    w->TBS->setRowCount(kRows + 1);
    for (int r = 1; r <= kRows; ++r) {
        w->TBS->setItem(r, 1, new QTableWidgetItem(QStringLiteral("20")));
        w->TBS->setItem(r, 2, new QTableWidgetItem(QStringLiteral("Text %1").arg(r)));
        w->TBS->setItem(r, 3, new QTableWidgetItem(QStringLiteral("Uebersetzung %1").arg(r, 6, 10, QChar('0'))));
    }
    QElapsedTimer clock;
    QEventLoop loop;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, &loop, [&] {
        if (!w->Timer1->isActive())
            loop.quit();
    });
    const qint64 sentBefore = sim.sentTotal();
    clock.start();
    w->Download1Click();
    watch.start(5);
    loop.exec();
    const double seconds = clock.nsecsElapsed() / 1e9;
    const qint64 received = rq7::link().bytesWritten;
    const double wire = (sim.sentTotal() - sentBefore + received) / 23040.0;
    // Every reply ends with one byte time of silence: 2 (start, "A") +
    // 300 rows + read-back + end = 304 replies; every 'P' after a drain one more.
    const int replies = kRows + 4;
    const double silence = replies * rq7::kSlowByteWaitMs / 1000.0;
    std::printf("language download of %d rows: %.1f s, status \"%s\"; bytes both ways %.1f s of wire time; "
                "the silence after %d replies (%d ms each) %.1f s (%.0f%%)\n",
                kRows, seconds, qPrintable(w->Label3->text()), wire, replies, rq7::kSlowByteWaitMs, silence,
                100 * silence / seconds);
    return 0;
}
