// The table export read back by tools this program did not write: Python's
// csv module and openpyxl (tests/tables/readexport.py). Awkward cells,
// EU and US decimal marks, one row, no rows, a target that cannot be
// written, and a cancel.
#include "exportreadback.h"
#include "support/strictmessages.h"
#include "tables/currenttable.h"
#include "tables/tableexport.h"
#include "tables/transienttable.h"
#include "tables/workbookcheck.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

using namespace rq7;
using namespace rq7test;

namespace {

const TableCaptions kCaptions;

// Title with a Latin-1 u-umlaut; a text cell with one too.
const QByteArray kHead = "#####Pr\xfc" "fstand 3\r\nDate\tTime\tP1\tP2\tT\tQ/N\tPOW\t\r\n";
// Each row holds awkward cells: row 0 has OVER, an empty T, an overflowing 1e999 and nan; row 1
// has an impossible date and a Latin-1 text cell; row 2 has "1,2" where the date goes, no time,
// and numbers written as 1e3, +7 and 2.5e-3. The expected read-backs below follow these rows by
// index.
const QByteArray kRows[] = {
    "13.12.2026\t15:04:05\t185.3\tOVER\t\t1e999\tnan\t\r\n",
    "99.99.9999\t12:00:00\t-0.5\tGr\xfcn\t2\t3\t4\t\r\n",
    "1,2\t\t0.1\t1e3\t+7\t2.5e-3\t12\t\r\n",
};

// The expected cells in each test do not depend on the mark, so both conversions must give the
// same export for these rows.
enum class Mark { Eu, Us };

// Builds a table from the header plus the first rows entries of kRows, so rows must lie in 0..3;
// more would read past the end of kRows.
void makeCurrent(CurrentTable &t, int rows, Mark mark)
{
    newCurrentTable(t, kCaptions);
    QByteArray image = kHead;
    for (int i = 0; i < rows; ++i)
        image += kRows[i];
    // Line breaks are normalized before parsing, as both table builders here do.
    ParseCurrentText(t, normalizedLineBreaks(image), 20, 1, kCaptions);
    if (mark == Mark::Eu)
        convertCurrentEU(t);
    else
        convertCurrentUS(t);
}

// Samples at 0, 2, 6 ms (a gap at 4), then 20 and 22 ms.
void makeTransient(TransientTable &t, const QByteArray &date, Mark mark)
{
    newTransientTable(t, kCaptions);
    // Title, one caption, date, time and interval, then two sample rows; the empty cell in the
    // first row makes the gap at 4 ms, and OVER stays a text sample.
    const QByteArray image = "#####Peak \xb5s\r\nTr.(bar)\t\r\n" + date + "\t\r\n15:04:05\t\r\n2000\t\r\n"
                             "1.5\t2.5\t\t3.5\t\r\nOVER\t4\t\r\n";
    ParseTransientText(t, normalizedLineBreaks(image), 30, 1, kCaptions);
    if (mark == Mark::Eu)
        convertTransientEU(t);
    else
        convertTransientUS(t);
}

// The table's separate Date and Time columns come out as one "Date time" column, so six header
// cells stand for seven table columns.
const QStringList kCurrentHeader{QStringLiteral("Date time"), QStringLiteral("P1 [bar]"), QStringLiteral("P2 [bar]"),
                                 QStringLiteral("T [\u00b0C]"), QStringLiteral("Q/N [l/min]"),
                                 QStringLiteral("POW [kW]")};
// A real date becomes ISO form ("13.12.2026" and "15:04:05" give "2026-12-13T15:04:05"), while
// 99.99.9999 keeps date and time joined by a space. Numbers keep their written text (1e3, +7), and
// the empty T becomes an empty field.
const QList<QStringList> kCurrentCsv{
    {QStringLiteral("2026-12-13T15:04:05"), QStringLiteral("185.3"), QStringLiteral("OVER"), QString(),
     QStringLiteral("1e999"), QStringLiteral("nan")},
    {QStringLiteral("99.99.9999 12:00:00"), QStringLiteral("-0.5"), QStringLiteral("Gr\u00fcn"), QStringLiteral("2"),
     QStringLiteral("3"), QStringLiteral("4")},
    {QStringLiteral("1,2"), QStringLiteral("0.1"), QStringLiteral("1e3"), QStringLiteral("+7"),
     QStringLiteral("2.5e-3"), QStringLiteral("12")},
};

} // namespace

class TstTableExport : public QObject {
    Q_OBJECT

    QString m_python;
    // Every data row of a test writes to the same file name in this one directory, so each export
    // after the first must replace the file left by the previous row.
    QTemporaryDir m_dir;

    QString target(const char *name) const { return m_dir.filePath(QLatin1String(name)); }

private slots:
    // Runs once before all tests; every read-back needs the interpreter found here, so the whole
    // run stops when none is found.
    void initTestCase()
    {
        m_python = python();
        QVERIFY2(!m_python.isEmpty(), "no python3 that imports openpyxl");
        QVERIFY(m_dir.isValid());
    }

    void csvCurrent_data()
    {
        QTest::addColumn<int>("rows");
        QTest::addColumn<Mark>("mark");
        QTest::newRow("EU") << 3 << Mark::Eu;
        QTest::newRow("US") << 3 << Mark::Us;
        QTest::newRow("one row") << 1 << Mark::Eu;
        QTest::newRow("no rows") << 0 << Mark::Us;
    }
    void csvCurrent()
    {
        QFETCH(int, rows);
        QFETCH(Mark, mark);
        CurrentTable t;
        makeCurrent(t, rows, mark);
        const QString path = target("current.csv");
        // The CSV output holds all six columns whatever the list given, as the expected rows show.
        const ExportResult r = writeExport(ExportFormat::Csv, currentExportSource(t, {3, 4}), path);
        QVERIFY2(r.ok, qPrintable(r.error));
        const QJsonObject o = readBack(m_python, "csv", path);
        // The reader reports whether the file's lines end in CRLF.
        QVERIFY(o.value(QStringLiteral("crlf")).toBool());
        QList<QStringList> expected{kCurrentHeader};
        // The header always comes first; with rows 0 the file must hold the header alone.
        expected << kCurrentCsv.mid(0, rows);
        QCOMPARE(csvRows(o), expected);
    }

    void csvTransient_data()
    {
        QTest::addColumn<QByteArray>("date");
        QTest::addColumn<Mark>("mark");
        QTest::addColumn<QString>("start");
        QTest::newRow("EU") << QByteArray("13.12.2026") << Mark::Eu << QStringLiteral("2026-12-13T15:04:05.0");
        QTest::newRow("US") << QByteArray("13.12.2026") << Mark::Us << QStringLiteral("2026-12-13T15:04:05.0");
        QTest::newRow("no real date") << QByteArray("99.99.9999") << Mark::Eu << QString();
    }
    void csvTransient()
    {
        QFETCH(QByteArray, date);
        QFETCH(Mark, mark);
        QFETCH(QString, start);
        TransientTable t;
        makeTransient(t, date, mark);
        const QString path = target("transient.csv");
        const ExportResult r = writeExport(ExportFormat::Csv, transientExportSource(t), path);
        QVERIFY2(r.ok, qPrintable(r.error));
        const QStringList ms{QStringLiteral("00"), QStringLiteral("02"), QStringLiteral("06"), QStringLiteral("20"),
                             QStringLiteral("22")};
        const QStringList values{QStringLiteral("1.5"), QStringLiteral("2.5"), QStringLiteral("3.5"),
                                 QStringLiteral("OVER"), QStringLiteral("4")};
        QList<QStringList> expected{{QStringLiteral("Date time"), QStringLiteral("Time [s]"), QStringLiteral("Tr. [bar]")}};
        for (int i = 0; i < ms.size(); ++i)
            expected << QStringList{start.isEmpty() ? QStringLiteral("99.99.9999 15:04:05") : start + ms[i],
                                    QStringLiteral("0.0") + ms[i], values[i]};
        QCOMPARE(csvRows(readBack(m_python, "csv", path)), expected);
    }

    void xlsxCurrent_data()
    {
        QTest::addColumn<int>("rows");
        QTest::addColumn<Mark>("mark");
        QTest::newRow("EU") << 3 << Mark::Eu;
        QTest::newRow("US") << 3 << Mark::Us;
        QTest::newRow("one row") << 1 << Mark::Us;
        QTest::newRow("no rows") << 0 << Mark::Eu;
    }
    void xlsxCurrent()
    {
        QFETCH(int, rows);
        QFETCH(Mark, mark);
        CurrentTable t;
        makeCurrent(t, rows, mark);
        const QString path = target("current.xlsx");
        // Table columns 3 and 6 (P1 and Q/N) become sheet columns B and E, since date and time
        // share column A; the chart series below check that mapping.
        const ExportResult r = writeExport(ExportFormat::Xlsx, currentExportSource(t, {3, 6}), path);
        QVERIFY2(r.ok, qPrintable(r.error));
        const QJsonObject o = readBack(m_python, "xlsx", path);

        // Sheet row 1 holds the title without its leading marks, decoded from Latin-1; row 2 holds
        // the header. Data begins at row 3, which is why the freeze is at A3 and every chart range
        // starts at row 3.
        QList<QJsonArray> expected{{txt(QStringLiteral("Pr\u00fcfstand 3"))}, {}};
        for (const QString &h : kCurrentHeader)
            expected[1].append(txt(h));
        // Unlike the CSV, numbers become numeric cells (1e3 as 1000, +7 as 7, 2.5e-3 as 0.0025).
        // 1e999 and nan stay text, and only the real date becomes a date value.
        const QList<QJsonArray> data{
            {when(QStringLiteral("2026-12-13T15:04:05")), num(185.3), txt(QStringLiteral("OVER")), none,
             txt(QStringLiteral("1e999")), txt(QStringLiteral("nan"))},
            {txt(QStringLiteral("99.99.9999 12:00:00")), num(-0.5), txt(QStringLiteral("Gr\u00fcn")), num(2), num(3),
             num(4)},
            {txt(QStringLiteral("1,2")), num(0.1), num(1000), num(7), num(0.0025), num(12)},
        };
        expected << data.mid(0, rows);
        const QJsonValue got = o.value(QStringLiteral("data"));
        // On mismatch the message shows what was read back, not just that it differed.
        QVERIFY2(got == sheetRows(expected, 6), qPrintable(dump(got)));
        QCOMPARE(o.value(QStringLiteral("freeze")).toString(), QStringLiteral("A3"));

        const QJsonObject charts = o.value(QStringLiteral("charts")).toObject();
        // With no rows, the charts object is not checked, only the sheet list.
        if (rows == 0) {
            // No series over empty ranges: the workbook holds the data sheet alone.
            QCOMPARE(o.value(QStringLiteral("sheets")).toArray(), QJsonArray{QStringLiteral("Data")});
            return;
        }
        QCOMPARE(o.value(QStringLiteral("sheets")).toArray(), (QJsonArray{QStringLiteral("Data"), QStringLiteral("Chart")}));
        const QJsonArray chart = charts.value(QStringLiteral("Chart")).toArray();
        QCOMPARE(chart.size(), 1);
        // One row: the range is a single cell.
        const auto range = [&](char column) {
            const QString first = QStringLiteral("Data!$%1$3").arg(QLatin1Char(column));
            // Rows run from sheet row 3 to rows + 2: for 3 rows, column A gives "Data!$A$3:$A$5";
            // for 1 row, just "Data!$A$3".
            return rows == 1 ? first : first + QStringLiteral(":$%1$%2").arg(QLatin1Char(column)).arg(rows + 2);
        };
        // Each series takes its name from its column's header cell in row 2 and shares column A as
        // x; the y title joins the two series' units.
        const QJsonObject expectedChart{
            {QStringLiteral("type"), QStringLiteral("scatterChart")},
            {QStringLiteral("series"),
             QJsonArray{QJsonObject{{QStringLiteral("name"), QStringLiteral("Data!$B$2")},
                                    {QStringLiteral("x"), range('A')},
                                    {QStringLiteral("y"), range('B')}},
                        QJsonObject{{QStringLiteral("name"), QStringLiteral("Data!$E$2")},
                                    {QStringLiteral("x"), range('A')},
                                    {QStringLiteral("y"), range('E')}}}},
            {QStringLiteral("xTitle"), QStringLiteral("Date time")},
            {QStringLiteral("yTitle"), QStringLiteral("bar, l/min")}};
        QVERIFY2(chart.first().toObject() == expectedChart, qPrintable(dump(chart.first())));
    }

    void xlsxTransient_data()
    {
        QTest::addColumn<QByteArray>("date");
        QTest::addColumn<Mark>("mark");
        QTest::newRow("EU") << QByteArray("13.12.2026") << Mark::Eu;
        QTest::newRow("US") << QByteArray("13.12.2026") << Mark::Us;
        QTest::newRow("no real date") << QByteArray("99.99.9999") << Mark::Us;
    }
    void xlsxTransient()
    {
        QFETCH(QByteArray, date);
        QFETCH(Mark, mark);
        TransientTable t;
        makeTransient(t, date, mark);
        const QString path = target("transient.xlsx");
        const ExportResult r = writeExport(ExportFormat::Xlsx, transientExportSource(t), path);
        QVERIFY2(r.ok, qPrintable(r.error));
        const QJsonObject o = readBack(m_python, "xlsx", path);

        // The table as it shows (headers, date, time, interval, rows), the
        // long form (time in s, pressure) from column M on.
        const bool real = date == "13.12.2026";
        // A real date reads back as a date value at midnight, with the time as a separate time
        // value; the impossible date leaves both as text.
        QList<QJsonArray> expected{{txt(QStringLiteral("Peak \u00b5s"))},
                                   {txt(QStringLiteral("ms")), txt(QStringLiteral("Tr. [bar]"))},
                                   {txt(QStringLiteral("Date")), real ? when(QStringLiteral("2026-12-13T00:00:00"))
                                                                      : txt(QStringLiteral("99.99.9999"))},
                                   {txt(QStringLiteral("Time")), real ? when(QStringLiteral("15:04:05"))
                                                                      : txt(QStringLiteral("15:04:05"))},
                                   {txt(QStringLiteral("Interval")), num(2000)},
                                   {num(0), num(1.5), num(2.5), none, num(3.5)},
                                   {num(10), txt(QStringLiteral("OVER")), num(4)}};
        // The header row then names the nine further sample columns +1 to +9.
        for (int c = 1; c <= 9; ++c)
            expected[1].append(txt(QStringLiteral("+%1").arg(c)));
        // The long form gives each sample its own row, with its time in seconds: the skipped cell
        // leaves no row, and OVER keeps its text at 0.02 s.
        const QList<QJsonArray> longForm{{txt(QStringLiteral("Time [s]")), txt(QStringLiteral("Tr. [bar]"))},
                                         {num(0), num(1.5)}, {num(0.002), num(2.5)}, {num(0.006), num(3.5)},
                                         {num(0.02), txt(QStringLiteral("OVER"))}, {num(0.022), num(4)}};
        // Sheet rows 2 to 7 are padded to twelve cells so that the long form starts in column M.
        // That is why the chart ranges run M3:M7 and N3:N7.
        for (int i = 0; i < longForm.size(); ++i) {
            while (expected[i + 1].size() < 12)
                expected[i + 1].append(none);
            for (const QJsonValue &v : longForm[i])
                expected[i + 1].append(v);
        }
        const QJsonValue got = o.value(QStringLiteral("data"));
        // 14 is the twelve columns before M plus the two of the long form.
        QVERIFY2(got == sheetRows(expected, 14), qPrintable(dump(got)));
        QCOMPARE(o.value(QStringLiteral("freeze")).toString(), QStringLiteral("A3"));

        const QJsonArray chart = o.value(QStringLiteral("charts")).toObject().value(QStringLiteral("Chart")).toArray();
        QCOMPARE(chart.size(), 1);
        const QJsonObject expectedChart{
            {QStringLiteral("type"), QStringLiteral("scatterChart")},
            {QStringLiteral("series"), QJsonArray{QJsonObject{{QStringLiteral("name"), QStringLiteral("Data!$N$2")},
                                                              {QStringLiteral("x"), QStringLiteral("Data!$M$3:$M$7")},
                                                              {QStringLiteral("y"), QStringLiteral("Data!$N$3:$N$7")}}}},
            {QStringLiteral("xTitle"), QStringLiteral("Time [s]")},
            {QStringLiteral("yTitle"), QStringLiteral("Tr. [bar]")}};
        QVERIFY2(chart.first().toObject() == expectedChart, qPrintable(dump(chart.first())));
    }

    void unwritableTarget_data()
    {
        QTest::addColumn<ExportFormat>("format");
        QTest::addColumn<QString>("name");
        QTest::newRow("csv, missing directory") << ExportFormat::Csv << QStringLiteral("missing/t.csv");
        QTest::newRow("csv, a directory") << ExportFormat::Csv << QStringLiteral("folder");
        QTest::newRow("xlsx, missing directory") << ExportFormat::Xlsx << QStringLiteral("missing/t.xlsx");
        QTest::newRow("xlsx, a directory") << ExportFormat::Xlsx << QStringLiteral("folder");
    }
    void unwritableTarget()
    {
        QFETCH(ExportFormat, format);
        QFETCH(QString, name);
        // Makes the "folder" directory so the rows naming it target an existing directory; the
        // "missing" directory is never made.
        QVERIFY(QDir(m_dir.path()).mkpath(QStringLiteral("folder")));
        CurrentTable t;
        makeCurrent(t, 3, Mark::Eu);
        const ExportResult r = writeExport(format, currentExportSource(t, {3}), m_dir.filePath(name));
        // A failed write must be told apart from a cancel and must carry a message.
        QVERIFY(!r.ok);
        QVERIFY(!r.cancelled);
        QVERIFY(!r.error.isEmpty());
    }

    void cancel_data()
    {
        QTest::addColumn<ExportFormat>("format");
        QTest::newRow("csv") << ExportFormat::Csv;
        QTest::newRow("xlsx") << ExportFormat::Xlsx;
    }
    void cancel()
    {
        QFETCH(ExportFormat, format);
        CurrentTable t;
        makeCurrent(t, 1, Mark::Eu);
        // Data rows run from index 1 to 20000, so the callback should see a total of 20000.
        t.RowCount = 20001; // rows beyond the first are empty but the last: still rows to write
        t.cells.set(3, 20000, QByteArray("1"));
        qint64 seen = 0;
        // Progress goes through the callback, which returns true to go on. Here it stops at the
        // first report of 8192 or more, and only when the total is 20000; a wrong total would stop
        // it on the first call and leave seen below 8192.
        const ExportResult r = writeExport(format, currentExportSource(t, {3}), target("cancelled"),
                                           [&](qint64 done, qint64 total) {
                                               seen = done;
                                               return total == 20000 && done < 8192;
                                           });
        QVERIFY(r.cancelled);
        QVERIFY(!r.ok);
        // The last report seen must be exactly 8192, so no report may follow the one that returned
        // false.
        QCOMPARE(seen, 8192);
    }

    // Sheet names a translation may give that Excel does not allow: the
    // workbook is still written, under the English names.
    void sheetNamesExcelRefuses_data()
    {
        QTest::addColumn<QString>("data");
        QTest::addColumn<QString>("chart");
        QTest::addColumn<QStringList>("sheets");
        // A 40-character name exceeds Excel's 31-character limit. Slash and brackets are
        // characters Excel refuses. A chart name equal to the data name up to case falls back, and
        // when that fallback would collide with the data sheet's name, it becomes "Chart 2".
        QTest::newRow("allowed") << "Daten" << "Diagramm" << QStringList{"Daten", "Diagramm"};
        QTest::newRow("slash and brackets") << "Daten/Werte" << "[Bild]" << QStringList{"Data", "Chart"};
        QTest::newRow("too long") << QString(40, 'x') << "Diagramm" << QStringList{"Data", "Diagramm"};
        QTest::newRow("the same twice") << "Werte" << "werte" << QStringList{"Werte", "Chart"};
        QTest::newRow("chart named Chart") << "Chart" << "chart" << QStringList{"Chart", "Chart 2"};
    }
    void sheetNamesExcelRefuses()
    {
        QFETCH(QString, data);
        QFETCH(QString, chart);
        QFETCH(QStringList, sheets);
        CurrentTable t;
        makeCurrent(t, 3, Mark::Eu);
        // The translated names are set after the source is made, overriding the names it carries.
        ExportSource s = currentExportSource(t, {3});
        s.dataSheet = data;
        s.chartSheet = chart;
        const QString path = target("names.xlsx");
        const ExportResult r = writeExport(ExportFormat::Xlsx, s, path);
        QVERIFY2(r.ok, qPrintable(r.error));
        QCOMPARE(readBack(m_python, "xlsx", path).value(QStringLiteral("sheets")).toVariant().toStringList(), sheets);
    }

    // A workbook is only taken as written when it reads back whole: every
    // entry to its checksum, and the sheet down to its last row.
    void workbookReadBack_data()
    {
        QTest::addColumn<QString>("damage");
        QTest::addColumn<unsigned>("lastRow");
        QTest::addColumn<bool>("whole");
        QTest::newRow("as written") << QString() << 5u << true;
        QTest::newRow("rows cut short") << QString() << 6u << false;
        QTest::newRow("file cut short") << QStringLiteral("cut") << 5u << false;
        QTest::newRow("a byte changed in the sheet") << QStringLiteral("flip") << 5u << false;
    }
    void workbookReadBack()
    {
        QFETCH(QString, damage);
        QFETCH(unsigned, lastRow);
        QFETCH(bool, whole);
        CurrentTable t;
        makeCurrent(t, 3, Mark::Eu);
        const QString path = target("check");
        // The file is written without an extension, under a path other tests do not use.
        QVERIFY(writeExport(ExportFormat::Xlsx, currentExportSource(t, {3}), path).ok);
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadWrite));
        QByteArray bytes = f.readAll();
        if (damage == QLatin1String("cut")) {
            bytes.chop(10);
        } else if (damage == QLatin1String("flip")) {
            // The first occurrence of the sheet's entry name; the byte 40 past its start is XORed
            // with 0x5a, which always changes it.
            const qsizetype name = bytes.indexOf("xl/worksheets/sheet1.xml");
            QVERIFY(name > 0);
            bytes[name + 40] = char(bytes[name + 40] ^ 0x5a);
        }
        // Truncates before writing back, so the cut case leaves a file ten bytes shorter instead
        // of one with old bytes at its end.
        QVERIFY(f.resize(0));
        QCOMPARE(f.write(bytes), bytes.size());
        f.close();
        QString why;
        // The workbook holds the title, the header and three rows, so row 5 is its last; asking
        // for row 6 must fail the check even on an undamaged file.
        QCOMPARE(checkWorkbook(path, "xl/worksheets/sheet1.xml", lastRow, &why) == WorkbookState::Whole, whole);
        // A reason is given exactly when the workbook is not whole.
        QCOMPARE(why.isEmpty(), whole);
    }
};

int main(int argc, char **argv)
{
    rq7test::installStrictMessages();
    QCoreApplication app(argc, argv);
    TstTableExport t;
    return rq7test::execStrict(&t, argc, argv);
}
#include "tst_tableexport.moc"
