// Exporting a full current data table (140000 rows, decimal commas) to an
// Excel workbook and to CSV. Each format runs in a child process of its
// own; the memory figure is the peak above what the process held with the
// table built (the peak is reset just before the export).
#include "benchsupport.h"
#include "tables/currenttable.h"
#include "tables/tableexport.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cmath>
#include <cstdio>
#include <sys/resource.h>

namespace {

// User and system CPU time of this process in ms: the wall time on a busy
// machine says less.
double cpuMs()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return (u.ru_utime.tv_sec + u.ru_stime.tv_sec) * 1e3 + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e3;
}

constexpr int kRows = 140000;

// A record as an upload leaves it: date, time and five values a second.
QByteArray tableText()
{
    QByteArray f = "#####Bench\r\nDate\tTime\tP1(bar)\tP2(bar)\tT(C)\tQ/N(l/min)\tPOW(kW)\t\t\r\n";
    f.reserve(qsizetype(kRows) * 56 + 100);
    char line[160];
    for (int i = 0; i < kRows; ++i) {
        const int s = 8 * 3600 + i;
        const int day = 1 + s / 86400;
        std::snprintf(line, sizeof line, "%02d.03.2024\t%02d:%02d:%02d\t%.1f\t%.1f\t%.1f\t%.1f\t%.2f\t\t\r\n", day,
                      s / 3600 % 24, s / 60 % 60, s % 60, 200 + 150 * std::sin(i / 900.0), 80 + 40 * std::cos(i / 500.0),
                      40 + 20 * std::sin(i / 7000.0), 60 + 30 * std::sin(i / 300.0), 30 + 20 * std::sin(i / 1300.0));
        f += line;
    }
    return f;
}

long statusKiB(const char *field)
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : f.readAll().split('\n'))
        if (line.startsWith(field))
            return line.mid(int(qstrlen(field))).trimmed().split(' ').first().toLong();
    return -1;
}

int exportOnce(const QByteArray &format, const QString &dir)
{
    rq7::CurrentTable t;
    const rq7::TableCaptions captions;
    rq7::newCurrentTable(t, captions);
    rq7::ParseCurrentText(t, rq7::normalizedLineBreaks(tableText()), 20, 1, captions);
    rq7::convertCurrentEU(t);
    if (t.RowCount != kRows + 1) {
        std::printf("%s: table has %d rows\n", format.constData(), t.RowCount - 1);
        return 1;
    }
    // The peak from here on: writing 5 to clear_refs resets VmHWM (Linux 4.0 on).
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
    clear.close();
    const long before = statusKiB("VmRSS:");
    const bool xlsx = format == "xlsx";
    const QString path = QDir(dir).filePath(xlsx ? QStringLiteral("big.xlsx") : QStringLiteral("big.csv"));
    qint64 calls = 0;
    const double cpuBefore = cpuMs();
    QElapsedTimer timer;
    timer.start();
    const rq7::ExportResult r = rq7::writeExport(xlsx ? rq7::ExportFormat::Xlsx : rq7::ExportFormat::Csv,
                                                 rq7::currentExportSource(t, {3, 4, 5, 6, 7}), path,
                                                 [&](qint64, qint64) { return ++calls > 0; });
    const double ms = timer.nsecsElapsed() / 1e6;
    const double cpu = cpuMs() - cpuBefore;
    const long peak = statusKiB("VmHWM:");
    if (!r.ok) {
        std::printf("%s: failed: %s\n", format.constData(), qPrintable(r.error));
        return 1;
    }
    std::printf("%s: %d rows x 6 columns, %.1f MB file: %.1f ms (CPU %.1f ms); peak %.1f MB above the %.1f MB held with the table "
                "(%lld progress calls)\n",
                format.constData(), kRows, QFileInfo(path).size() / 1e6, ms, cpu, (peak - before) / 1024.0,
                before / 1024.0, calls);
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc > 2)
        return exportOnce(QByteArray(argv[1]), QString::fromLocal8Bit(argv[2]));
    QTemporaryDir dir;
    for (const char *format : {"xlsx", "csv"})
        rq7bench::runChild(argv[0], {QString::fromLatin1(format), dir.path()});
    return 0;
}
