// The export at the edges of what a workbook and the file system take:
// tables wider or longer than a sheet, a last row longer than any tail the
// read-back might keep, an empty table, and the mode of a new file. Files
// read back by openpyxl (tests/tables/readexport.py).
#include "exportreadback.h"
#include "support/strictmessages.h"
#include "tables/currenttable.h"
#include "tables/exportjob.h"
#include "tables/tableexport.h"
#include "tables/transienttable.h"

#include <QTemporaryDir>
#include <QtTest>
#include <sys/stat.h>

using namespace rq7;
using namespace rq7test;

namespace {

const TableCaptions kCaptions;

void makeSmallCurrent(CurrentTable &t)
{
    newCurrentTable(t, kCaptions);
    ParseCurrentText(t,
                     normalizedLineBreaks("#####Stand\r\nDate\tTime\tP1\tP2\tT\tQ/N\tPOW\t\r\n"
                                          "13.12.2026\t15:04:05\t185.3\t2\t3\t4\t5\t\r\n"),
                     20, 1, kCaptions);
}

// A transient as Open Txt reads a wide file: two rows of samples
// columns - 1 wide, the first c + 0.5 in column c, the second -c - 0.25.
void makeWideTransient(TransientTable &t, int columns)
{
    newTransientTable(t, kCaptions);
    QByteArray image = "#####Wide\r\nTr.(bar)\t\r\n13.12.2026\t\r\n15:04:05\t\r\n1000\t\r\n";
    for (const char *form : {"%1.5", "-%1.25"}) {
        for (int c = 1; c < columns; ++c)
            image += QString::fromLatin1(form).arg(c).toLatin1() + '\t';
        image += "\r\n";
    }
    ParseTransientText(t, normalizedLineBreaks(image), 30, 1, kCaptions);
}

// A sheet column's letters, from 0.
QString letters(int column)
{
    QString s;
    for (int c = column + 1; c > 0; c = (c - 1) / 26)
        s.prepend(QLatin1Char(char('A' + (c - 1) % 26)));
    return s;
}

} // namespace

class TstTableExportEdges : public QObject {
    Q_OBJECT

    QString m_python;
    QTemporaryDir m_dir;

    QString target(const char *name) const { return m_dir.filePath(QLatin1String(name)); }

private slots:
    void initTestCase()
    {
        m_python = python();
        QVERIFY2(!m_python.isEmpty(), "no python3 that imports openpyxl");
        QVERIFY(m_dir.isValid());
    }

    // A transient wider than the sheet's first twelve columns (Open Txt of a
    // wide file): the long form for the chart goes after the table's last
    // column, so none of the table's values is overwritten; a last row far
    // longer than any tail the read-back might keep reads back whole.
    void wideTransient_data()
    {
        QTest::addColumn<int>("columns"); // the table's, its ms column included
        QTest::newRow("14 columns") << 14;
        QTest::newRow("2011 columns") << 2011;
    }
    void wideTransient()
    {
        QFETCH(int, columns);
        TransientTable t;
        makeWideTransient(t, columns);
        QCOMPARE(t.ColCount, columns);
        const QString path = target("wide.xlsx");
        const ExportResult r = writeExport(ExportFormat::Xlsx, transientExportSource(t), path);
        QVERIFY2(r.ok, qPrintable(r.error));
        QVERIFY(!r.columns.cut());
        const QJsonObject o = readBack(m_python, "xlsx", path);
        const QJsonArray data = o.value(QStringLiteral("data")).toArray();
        // Sheet rows: title, headers, date, time, interval, the two sample rows.
        QCOMPARE(data.size(), 22); // the long form's 20 samples below its header
        const QJsonArray first = data.at(5).toArray(), second = data.at(6).toArray();
        for (int c = 1; c < columns; ++c) {
            QCOMPARE(first.at(c), num(c + 0.5));
            QCOMPARE(second.at(c), num(-c - 0.25));
        }
        // One empty column, then the long form.
        const int time = columns + 1;
        QCOMPARE(first.at(columns), none);
        QCOMPARE(data.at(1).toArray().at(time), txt(QStringLiteral("Time [s]")));
        QCOMPARE(data.at(1).toArray().at(time + 1), txt(QStringLiteral("Tr. [bar]")));
        QCOMPARE(data.at(2).toArray().at(time), num(0));
        QCOMPARE(data.at(2).toArray().at(time + 1), num(1.5));
        QCOMPARE(data.at(21).toArray().at(time + 1), num(-10.25));
        const QString x = letters(time), y = letters(time + 1);
        const QJsonArray chart = o.value(QStringLiteral("charts")).toObject().value(QStringLiteral("Chart")).toArray();
        QCOMPARE(chart.size(), 1);
        const QJsonObject series = chart.first().toObject().value(QStringLiteral("series")).toArray().first().toObject();
        QCOMPARE(series.value(QStringLiteral("name")).toString(), QStringLiteral("Data!$%1$2").arg(y));
        QCOMPARE(series.value(QStringLiteral("x")).toString(), QStringLiteral("Data!$%1$3:$%1$22").arg(x));
        QCOMPARE(series.value(QStringLiteral("y")).toString(), QStringLiteral("Data!$%1$3:$%1$22").arg(y));
    }

    // Past the sheet's 16384 columns: the workbook holds what fits with the
    // long form after it, and the result says how much was left out.
    void columnsPastTheSheet()
    {
        TransientTable t;
        makeWideTransient(t, 16400);
        const QString path = target("widest.xlsx");
        const ExportResult r = writeExport(ExportFormat::Xlsx, transientExportSource(t), path);
        QVERIFY2(r.ok, qPrintable(r.error));
        QCOMPARE(r.columns.all, 16400);
        QCOMPARE(r.columns.kept, 16381); // the long form takes the last three, a column between
        QVERIFY(!r.rows.cut());
        const QJsonObject o = readBack(m_python, "cells", path);
        QCOMPARE(o.value(QStringLiteral("max_column")).toInt(), 16384);
        const QJsonArray cells = o.value(QStringLiteral("cells")).toArray();
        const auto at = [&](int row, int column) {
            for (const QJsonValue &c : cells)
                if (c.toArray().at(0).toInt() == row && c.toArray().at(1).toInt() == column)
                    return c.toArray().at(2);
            return QJsonValue();
        };
        QCOMPARE(at(6, 16381), num(16380.5)); // the last column kept
        QCOMPARE(at(6, 16382), none);
        QCOMPARE(at(2, 16383), txt(QStringLiteral("Time [s]")));
        QCOMPARE(at(3, 16384), num(1.5));
    }

    // Past the sheet's 1,048,576 rows: the rows that fit, and the count of
    // the rest in the result.
    void rowsPastTheSheet()
    {
        CurrentTable t;
        makeSmallCurrent(t);
        const int lastFitting = 1048574; // sheet row 1048576 below the title and header
        t.RowCount = lastFitting + 20;
        for (int row : {lastFitting, lastFitting + 10}) {
            t.cells.set(1, row, QByteArray("13.12.2026"));
            t.cells.set(2, row, QByteArray("16:00:00"));
            t.cells.set(3, row, QByteArray::number(row) + ".5");
        }
        const QString path = target("longest.xlsx");
        const ExportResult r = writeExport(ExportFormat::Xlsx, currentExportSource(t, {3}), path);
        QVERIFY2(r.ok, qPrintable(r.error));
        QCOMPARE(r.rows.kept, lastFitting);
        QCOMPARE(r.rows.all, lastFitting + 10); // the empty rows after the last are no rows
        QVERIFY(!r.columns.cut());
        const QJsonObject o = readBack(m_python, "cells", path);
        QCOMPARE(o.value(QStringLiteral("max_row")).toInt(), 1048576);
        const QJsonArray last = o.value(QStringLiteral("cells")).toArray().last().toArray();
        QCOMPARE(last, (QJsonArray{1048576, 2, num(lastFitting + 0.5)}));
    }

    // Save Txt, Copy and Save to Excel leave an empty table two rows long:
    // it exports as a fresh empty table does, the header alone.
    void emptyTableAfterSave_data()
    {
        QTest::addColumn<ExportFormat>("format");
        QTest::newRow("csv") << ExportFormat::Csv;
        QTest::newRow("xlsx") << ExportFormat::Xlsx;
    }
    void emptyTableAfterSave()
    {
        QFETCH(ExportFormat, format);
        const bool csv = format == ExportFormat::Csv;
        CurrentTable fresh, saved;
        newCurrentTable(fresh, kCaptions);
        newCurrentTable(saved, kCaptions);
        QByteArray image;
        QVERIFY(ComposeCurrentText(saved, &image));
        QCOMPARE(saved.RowCount, 2);
        const QString freshPath = target(csv ? "fresh.csv" : "fresh.xlsx"), savedPath = target(csv ? "saved.csv" : "saved.xlsx");
        QVERIFY(writeExport(format, currentExportSource(fresh, {3, 4, 5, 6, 7}), freshPath).ok);
        QVERIFY(writeExport(format, currentExportSource(saved, {3, 4, 5, 6, 7}), savedPath).ok);
        const QJsonObject got = readBack(m_python, csv ? "csv" : "xlsx", savedPath);
        QCOMPARE(got, readBack(m_python, csv ? "csv" : "xlsx", freshPath));
        if (csv) {
            QCOMPARE(csvRows(got).size(), 1);
        } else {
            QCOMPARE(got.value(QStringLiteral("data")).toArray().size(), 2); // title and header
            QCOMPARE(got.value(QStringLiteral("sheets")).toArray(), QJsonArray{QStringLiteral("Data")});
        }
    }

    // A new file is made as any other: its mode is what the umask leaves.
    void newFileFollowsTheUmask_data()
    {
        QTest::addColumn<ExportFormat>("format");
        QTest::addColumn<int>("umask");
        QTest::addColumn<int>("mode");
        QTest::newRow("027, csv") << ExportFormat::Csv << 027 << 0640;
        QTest::newRow("022, xlsx") << ExportFormat::Xlsx << 022 << 0644;
        QTest::newRow("002, csv") << ExportFormat::Csv << 002 << 0664;
    }
    void newFileFollowsTheUmask()
    {
        QFETCH(ExportFormat, format);
        QFETCH(int, umask);
        QFETCH(int, mode);
        CurrentTable t;
        makeSmallCurrent(t);
        const QString path = target("moded");
        QFile::remove(path);
        struct UmaskFor {
            mode_t old;
            explicit UmaskFor(int m) : old(::umask(mode_t(m))) {}
            ~UmaskFor() { ::umask(old); }
        } masked(umask);
        ExportJob job(format, currentExportSource(t, {3}), path);
        bool done = false, ok = false;
        connect(&job, &ExportJob::finished, this, [&](const ExportResult &r) {
            done = true;
            ok = r.ok;
        });
        job.start();
        QTRY_VERIFY_WITH_TIMEOUT(done, 60000);
        QVERIFY(ok);
        struct stat st {};
        QCOMPARE(::stat(QFile::encodeName(path).constData(), &st), 0);
        QCOMPARE(int(st.st_mode & 0777), mode);
    }
};

int main(int argc, char **argv)
{
    rq7test::installStrictMessages();
    QCoreApplication app(argc, argv);
    TstTableExportEdges t;
    return rq7test::execStrict(&t, argc, argv);
}
#include "tst_tableexportedges.moc"
