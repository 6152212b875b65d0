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

namespace {

using rq7bench::cpuMs;
using rq7bench::kRows;
using rq7bench::statusKiB;
using rq7bench::tableText;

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
