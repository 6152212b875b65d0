// The export under a desktop whose locale writes numbers with a decimal
// comma: CTest runs this under de_DE.UTF-8 and under fr_FR.UTF-8 (which
// also groups digits), the program's own application object takes the
// locale from the environment as on such a desktop, and the files must
// still read back, through openpyxl and Python's csv, as the table's numbers.
#include "app/application.h"
#include "exportreadback.h"
#include "support/strictmessages.h"
#include "tables/currenttable.h"
#include "tables/tableexport.h"
#include "tables/transienttable.h"

#include <QTemporaryDir>
#include <QtTest>
#include <clocale>

using namespace rq7;
using namespace rq7test;

namespace {

const TableCaptions kCaptions;

// EU marks, as a German device writes them.
const QByteArray kCurrent = "#####Stand 1\r\nDate\tTime\tP1\tP2\tT\tQ/N\tPOW\t\r\n"
                            "13.12.2026\t15:04:05\t185,3\t-0,5\t21,75\t1234,5\t0,0025\t\r\n"
                            "13.12.2026\t15:04:06\t186,25\t1e3\t22\t1234567,875\t12\t\r\n";

QByteArray locale(int category)
{
    const char *name = std::setlocale(category, nullptr);
    return name ? QByteArray(name) : QByteArray();
}

} // namespace

class TstTableExportLocale : public QObject {
    Q_OBJECT

    QString m_python;
    QTemporaryDir m_dir;

private slots:
    void initTestCase()
    {
        m_python = python();
        QVERIFY2(!m_python.isEmpty(), "no python3 that imports openpyxl");
        QVERIFY(m_dir.isValid());
    }

    // The desktop's locale is there (never skipped: scripts/setup.sh makes
    // it) and the program keeps all of it but the numbers.
    void theDesktopsLocaleButItsNumbers()
    {
        const QByteArray wanted = qgetenv("LC_ALL");
        QVERIFY2(wanted.endsWith(".UTF-8"), "run with LC_ALL set to a comma locale, as CTest does");
        QCOMPARE(locale(LC_CTYPE), wanted);
        QCOMPARE(locale(LC_TIME), wanted);
        QCOMPARE(locale(LC_NUMERIC), QByteArray("C"));
    }

    void workbookNumbers()
    {
        CurrentTable t;
        newCurrentTable(t, kCaptions);
        ParseCurrentText(t, normalizedLineBreaks(kCurrent), 20, 1, kCaptions);
        const QString path = m_dir.filePath(QStringLiteral("Pr\u00fcfung.xlsx"));
        const ExportResult r = writeExport(ExportFormat::Xlsx, currentExportSource(t, {3, 4}), path);
        QVERIFY2(r.ok, qPrintable(r.error));
        const QJsonArray data = readBack(m_python, "xlsx", path).value(QStringLiteral("data")).toArray();
        QCOMPARE(data.size(), 4);
        QCOMPARE(data.at(2).toArray(), (QJsonArray{when(QStringLiteral("2026-12-13T15:04:05")), num(185.3), num(-0.5),
                                                   num(21.75), num(1234.5), num(0.0025)}));
        QCOMPARE(data.at(3).toArray(), (QJsonArray{when(QStringLiteral("2026-12-13T15:04:06")), num(186.25), num(1000),
                                                   num(22), num(1234567.875), num(12)}));
    }

    void transientWorkbookNumbers()
    {
        TransientTable t;
        newTransientTable(t, kCaptions);
        const QByteArray image = "#####Peak\r\nTr.(bar)\t\r\n13.12.2026\t\r\n15:04:05\t\r\n2000\t\r\n"
                                 "1,5\t2,25\t\t3,125\t\r\n";
        ParseTransientText(t, normalizedLineBreaks(image), 30, 1, kCaptions);
        const QString path = m_dir.filePath(QStringLiteral("peak.xlsx"));
        const ExportResult r = writeExport(ExportFormat::Xlsx, transientExportSource(t), path);
        QVERIFY2(r.ok, qPrintable(r.error));
        const QJsonArray data = readBack(m_python, "xlsx", path).value(QStringLiteral("data")).toArray();
        // The long form: the samples' time in s and their pressure.
        QJsonArray longForm;
        for (int row = 2; row < 5; ++row)
            longForm << data.at(row).toArray().at(12) << data.at(row).toArray().at(13);
        QCOMPARE(longForm, (QJsonArray{num(0), num(1.5), num(0.002), num(2.25), num(0.006), num(3.125)}));
        QCOMPARE(data.at(5).toArray().at(1), num(1.5));
    }

    void csvNumbers()
    {
        CurrentTable t;
        newCurrentTable(t, kCaptions);
        ParseCurrentText(t, normalizedLineBreaks(kCurrent), 20, 1, kCaptions);
        const QString path = m_dir.filePath(QStringLiteral("stand.csv"));
        const ExportResult r = writeExport(ExportFormat::Csv, currentExportSource(t, {3}), path);
        QVERIFY2(r.ok, qPrintable(r.error));
        const QList<QStringList> rows = csvRows(readBack(m_python, "csv", path));
        QCOMPARE(rows.size(), 3);
        QCOMPARE(rows.at(1).mid(1), (QStringList{"185.3", "-0.5", "21.75", "1234.5", "0.0025"}));
    }

    // Should a library put the desktop's decimal comma back behind the
    // program's back, the workbook does not count as written.
    void commaNumbersAreNoWorkbook()
    {
        CurrentTable t;
        newCurrentTable(t, kCaptions);
        ParseCurrentText(t, normalizedLineBreaks(kCurrent), 20, 1, kCaptions);
        QVERIFY(std::setlocale(LC_NUMERIC, ""));
        const ExportResult r =
            writeExport(ExportFormat::Xlsx, currentExportSource(t, {3}), m_dir.filePath(QStringLiteral("comma.xlsx")));
        std::setlocale(LC_NUMERIC, "C");
        QVERIFY(!r.ok);
        QCOMPARE(r.error, QStringLiteral("the numbers in the file do not read back as numbers"));
    }
};

int main(int argc, char **argv)
{
    rq7test::installStrictMessages();
    Rq7Application app(argc, argv);
    TstTableExportLocale t;
    return rq7test::execStrict(&t, argc, argv);
}
#include "tst_tableexportlocale.moc"
