/*
 * Checks, row by row, the text conversions for CSV output. shownNumber must accept a displayed
 * number with either a comma or a point as its decimal mark, and refuse anything that is not
 * wholly a finite number. pointDecimal must give the point form of numbers and leave every other
 * text as it was. csvLine must quote and join fields, and isoDateTime must print a date and time
 * with or without milliseconds.
 */
#include "app/csvtext.h"

#include <QtTest>

using namespace rq7;

class TestCsvText : public QObject {
    Q_OBJECT
private slots:
    void numbers_data()
    {
        QTest::addColumn<QString>("shown");
        QTest::addColumn<bool>("isNumber");
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("point");
        QTest::newRow("comma") << "185,3" << true << 185.3 << "185.3";
        QTest::newRow("point") << "185.3" << true << 185.3 << "185.3";
        QTest::newRow("negative") << "-0,25" << true << -0.25 << "-0.25";
        QTest::newRow("padded") << "  12 " << true << 12.0 << "12";
        QTest::newRow("exponent") << "1.5e3" << true << 1500.0 << "1.5e3";
        // Out-of-range, nan and inf texts count as not numbers, so these non-finite results are
        // refused.
        QTest::newRow("overflow") << "1e999" << false << 0.0 << "1e999";
        QTest::newRow("nan") << "nan" << false << 0.0 << "nan";
        QTest::newRow("inf") << "inf" << false << 0.0 << "inf";
        QTest::newRow("letters") << "OVER" << false << 0.0 << "OVER";
        QTest::newRow("trailing") << "12bar" << false << 0.0 << "12bar";
        QTest::newRow("two marks") << "1.234,5" << false << 0.0 << "1.234,5";
        QTest::newRow("empty") << "" << false << 0.0 << "";
        QTest::newRow("sign only") << "-" << false << 0.0 << "-";
        QTest::newRow("bare exponent") << "3e" << false << 0.0 << "3e";
        QTest::newRow("date") << "99.99.9999" << false << 0.0 << "99.99.9999";
    }
    void numbers()
    {
        QFETCH(QString, shown);
        QFETCH(bool, isNumber);
        QFETCH(double, value);
        QFETCH(QString, point);
        const auto n = shownNumber(shown);
        QCOMPARE(n.has_value(), isNumber);
        if (isNumber)
            QCOMPARE(*n, value); // exact: 185,3 is the double nearest 185.3
        QCOMPARE(pointDecimal(shown), point);
    }

    void fields()
    {
        // Only fields holding a comma, a quote or a line break get quotes, and inner quotes are
        // doubled. The empty last field stays bare, and the line ends in CRLF.
        QCOMPARE(csvLine({"a", "b,c", "say \"hi\"", "x\ny", ""}),
                 QString("a,\"b,c\",\"say \"\"hi\"\"\",\"x\ny\",\r\n"));
        QCOMPARE(isoDateTime(QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5, 67)), true), QString("2026-01-02T03:04:05.067"));
        QCOMPARE(isoDateTime(QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5, 67)), false), QString("2026-01-02T03:04:05"));
    }
};

QTEST_APPLESS_MAIN(TestCsvText)
#include "tst_csvtext.moc"
