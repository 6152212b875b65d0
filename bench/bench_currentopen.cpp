// Opening a generated current data table of 140000 rows and five channels
// through the table window's Open Txt path (read, line breaks, parse, model
// reset, the five channel fills and the final picture), beside gnuplot
// drawing the same five curves from the same file into a PNG of the
// chart's size. Each run is a child process of its own, so that the peak
// memory figures do not mix.
#include "app/application.h"
#include "benchsupport.h"
#include "app/prompt.h"
#include "app/startwindow.h"
#include "app/windowset.h"
#include "charts/currentchartwindow.h"
#include "tables/currenttablewindow.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <cmath>
#include <cstdio>
#include <sys/resource.h>

namespace {

using rq7bench::kRows;

void writeTable(const QString &path)
{
    const QByteArray f = rq7bench::tableText();
    QFile out(path);
    if (!out.open(QIODevice::WriteOnly) || out.write(f) != f.size())
        std::exit(1);
}

// Until the chart window has drawn what the table asked for.
void settle()
{
    QCoreApplication::processEvents();
    while (rq7::windows().GForm2->refillPending())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

int openInProgram(const QString &path)
{
    rq7bench::BenchPrompt prompt;
    prompt.path = path;
    rq7::setPrompt(&prompt);
    rq7bench::createWindowsWithoutIntro();
    rq7::TTABLE2Form *w = rq7::windows().TABLE2Form;
    for (int k = 0; k < 5; ++k) {
        // Limits around the data, so that every curve is drawn in full.
        rq7::windows().GForm2->MaxEdit[k]->setText(QStringLiteral("400"));
        rq7::windows().GForm2->MinEdit[k]->setText(QStringLiteral("0"));
    }
    const long before = rq7bench::peakKiB();
    QElapsedTimer t;
    t.start();
    w->OpenTXTClick2();
    settle(); // the chart is drawn a moment later
    const double first = t.nsecsElapsed() / 1e6;
    if (w->table().RowCount != kRows + 1 || rq7::ChartChannels()[4].count != kRows) {
        std::printf("program: read %d rows, chart %d points\n", w->table().RowCount - 1, rq7::ChartChannels()[4].count);
        return 1;
    }
    // Again, with the windows up and the buffers in use, as every later open is.
    t.restart();
    w->OpenTXTClick2();
    settle();
    const double again = t.nsecsElapsed() / 1e6;
    rq7::windows().GForm2->picture().save(QFileInfo(path).dir().filePath(QStringLiteral("program.png")));
    std::printf("program: open %d rows (%.1f MB): %.1f ms first, %.1f ms again; peak memory %.1f MB "
                "(%.1f MB before the open)\n",
                kRows, QFileInfo(path).size() / 1e6, first, again, rq7bench::peakKiB() / 1024.0, before / 1024.0);
    return 0;
}

// gnuplot run from here, so that this process' children are gnuplot alone.
int plotWithGnuplot(const QString &path)
{
    const QString gnuplot = QStandardPaths::findExecutable(QStringLiteral("gnuplot"));
    if (gnuplot.isEmpty()) {
        std::printf("gnuplot: not installed (scripts/bench.sh installs gnuplot-nox)\n");
        return 0;
    }
    const QString png = QFileInfo(path).dir().filePath(QStringLiteral("gnuplot.png"));
    const QString script = QStringLiteral(
                               "set terminal png size 880,500; set output '%1'; set datafile separator '\\t';"
                               "set yrange [0:400];"
                               "plot for [c=3:7] '%2' skip 2 using 0:c with lines notitle")
                               .arg(png, path);
    QElapsedTimer t;
    t.start();
    QProcess p;
    p.start(gnuplot, {QStringLiteral("-e"), script});
    p.waitForFinished(-1);
    const double ms = t.nsecsElapsed() / 1e6;
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    std::printf("gnuplot: the same file to an 880 x 500 PNG: %.1f ms; peak memory %.1f MB (exit %d, %lld bytes)\n", ms,
                usage.ru_maxrss / 1024.0, p.exitCode(), QFileInfo(png).size());
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    if (argc > 2) {
        rq7::Rq7Application app(argc, argv);
        const QString path = QString::fromLocal8Bit(argv[2]);
        return QByteArray(argv[1]) == "gnuplot" ? plotWithGnuplot(path) : openInProgram(path);
    }
    QTemporaryDir dir;
    // Keep the pictures for a look: RQ7_BENCH_KEEP=dir.
    const QString where = qEnvironmentVariableIsSet("RQ7_BENCH_KEEP") ? qEnvironmentVariable("RQ7_BENCH_KEEP")
                                                                        : dir.path();
    QDir().mkpath(where);
    const QString path = QDir(where).filePath(QStringLiteral("big.tx2"));
    writeTable(path);
    for (const char *what : {"program", "gnuplot"})
        rq7bench::runChild(argv[0], {QString::fromLatin1(what), path}, where);
    return 0;
}
