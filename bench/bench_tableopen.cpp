// Opening a generated transient table through the table window's Open Txt
// path (read, line breaks, parse, model reset, chart fill of 240000 points):
// the time of the open and the process's peak memory. Each size runs in a
// child process of its own, so the peaks do not mix.
#include "app/application.h"
#include "benchsupport.h"
#include "app/prompt.h"
#include "app/startwindow.h"
#include "app/windowset.h"
#include "tables/transienttablewindow.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>

namespace {

int openOne(int rows)
{
    QTemporaryDir dir;
    QDir::setCurrent(dir.path());
    QByteArray f = "#####Bench\r\nTr.(bar)\t\r\n01.02.2003\t\r\n04:05:06\t\r\n1000\t\r\n";
    f.reserve(qsizetype(rows) * 62 + 100);
    for (int i = 0; i < rows; ++i) {
        for (int k = 0; k < 10; ++k)
            f += QByteArray::number(100 + (i * 10 + k) % 2500 * 0.1, 'f', 1) + '\t';
        f += "\r\n";
    }
    const QString path = dir.filePath(QStringLiteral("big.tx1"));
    QFile out(path);
    if (!out.open(QIODevice::WriteOnly) || out.write(f) != f.size())
        return 1;
    out.close();
    f.clear();
    f.squeeze();
    rq7bench::BenchPrompt prompt;
    prompt.path = path;
    rq7::setPrompt(&prompt);
    rq7bench::createWindowsWithoutIntro();
    rq7::TTABLE1Form *w = rq7::windows().TABLE1Form;
    const long before = rq7bench::peakKiB();
    QElapsedTimer t;
    t.start();
    w->OpenTXTClick1();
    const double ms = t.nsecsElapsed() / 1e6;
    // Again, with the windows already up, as every later open is.
    t.restart();
    w->OpenTXTClick1();
    const double again = t.nsecsElapsed() / 1e6;
    std::printf("open again %.1f ms\n", again);
    std::printf("open %6d data rows (%5.1f MB file): %8.1f ms   peak memory %6.1f MB (%5.1f MB before the open)\n",
                rows, QFileInfo(path).size() / 1e6, ms, rq7bench::peakKiB() / 1024.0, before / 1024.0);
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    if (argc > 1) {
        rq7::Rq7Application app(argc, argv);
        return openOne(atoi(argv[1]));
    }
    for (const char *rows : {"24000", "400001"})
        rq7bench::runChild(argv[0], {QString::fromLatin1(rows)});
    return 0;
}
