// Dates and times of device records, limit texts, and number reading.
#include "app/helpers.h"
#include "support/strictmessages.h"

#include <QtTest>

using namespace rq7;

// Each slot with a _data companion runs once per row; the rows pin the day numbering, the clock
// split, the limit text and the byte-reading rules.
class TstHelpers : public QObject {
    Q_OBJECT
private slots:
    void dayToDate_data()
    {
        QTest::addColumn<uint>("n");
        QTest::addColumn<int>("day");
        QTest::addColumn<int>("month");
        QTest::addColumn<int>("year");
        // Day 1 is 1 January 2000, so day 60 is the 31 days of January plus 29 February days: 29
        // Feb 2000.
        QTest::newRow("first day") << 1u << 1 << 1 << 2000;
        QTest::newRow("29 Feb 2000") << 60u << 29 << 2 << 2000;
        QTest::newRow("1 Mar 2000") << 61u << 1 << 3 << 2000;
        QTest::newRow("31 Dec 2000") << 366u << 31 << 12 << 2000;
        QTest::newRow("1 Jan 2001") << 367u << 1 << 1 << 2001;
        QTest::newRow("28 Feb 2001") << 425u << 28 << 2 << 2001;
        QTest::newRow("1 Mar 2001") << 426u << 1 << 3 << 2001;
        QTest::newRow("31 Dec 2003, cycle end") << 1461u << 31 << 12 << 2003;
        QTest::newRow("1 Jan 2004") << 1462u << 1 << 1 << 2004;
        QTest::newRow("29 Feb 2004") << 1521u << 29 << 2 << 2004;
        // Day 0 is not pulled back into 1999; it comes out as day 0 of January 2000.
        QTest::newRow("day 0") << 0u << 0 << 1 << 2000;
        // 2000 + 4 * 2940 cycles: far out, must not loop for ages.
        QTest::newRow("huge") << 4294967295u << 0 << 0 << 0;
    }
    void dayToDate()
    {
        QFETCH(uint, n);
        QFETCH(int, day);
        QFETCH(int, month);
        QFETCH(int, year);
        const Date d = DayToDate(n);
        // Year 0 marks the huge row, whose date is checked against a plain walk instead of a fixed
        // answer.
        if (year == 0) {
            // Cross-check the cycle skip against walking year by year.
            uint rest = n;
            int y = 2000;
            for (;;) {
                // Every year whose distance from 2000 is a multiple of four counts 366 days, the
                // four-year cycle the fixed rows follow (day 1461 ends 2003). Example: n = 367 is
                // more than 366, which leaves rest 1 and year 2001.
                const uint len = ((y - 2000) % 4 == 0) ? 366 : 365;
                if (rest <= len)
                    break;
                rest -= len;
                ++y;
            }
            QCOMPARE(d.year, y);
            QVERIFY(d.day >= 1 && d.day <= 31 && d.month >= 1 && d.month <= 12);
            return;
        }
        QCOMPARE(d.day, day);
        QCOMPARE(d.month, month);
        QCOMPARE(d.year, year);
    }

    void secondsToTime()
    {
        // 45296 = 12*3600 + 34*60 + 56 seconds.
        QCOMPARE(SecondsToTime(45296), (Clock{12, 34, 56}));
        QCOMPARE(SecondsToTime(0), (Clock{0, 0, 0}));
        QCOMPARE(SecondsToTime(86399), (Clock{23, 59, 59}));
        // Hours are not reduced modulo 24.
        QCOMPARE(SecondsToTime(90061), (Clock{25, 1, 1}));
    }

    void formatLimit_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("100") << 100.0 << "100";
        QTest::newRow("12.5") << 12.5 << "12.5";
        QTest::newRow("0") << 0.0 << "0";
        QTest::newRow("-0.25") << -0.25 << "-0.25";
        // At most four decimals are kept, rounded, and trailing zeros are dropped without touching
        // the integer part, so 10 stays 10.
        QTest::newRow("1.23456") << 1.23456 << "1.2346";
        QTest::newRow("10 keeps its zero") << 10.0 << "10";
        QTest::newRow("0.0001") << 0.0001 << "0.0001";
        QTest::newRow("tiny rounds to 0") << 0.00001 << "0";
        QTest::newRow("-400") << -400.0 << "-400";
    }
    void formatLimit()
    {
        QFETCH(double, value);
        QFETCH(QString, text);
        QCOMPARE(rq7::formatLimit(value), text);
    }

    void scanFloat_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<double>("value");
        QTest::addColumn<bool>("ok");
        QTest::newRow("comma") << QByteArray("1,5") << 1.5 << true;
        QTest::newRow("exponent") << QByteArray("2.5e1") << 25.0 << true;
        QTest::newRow("letters") << QByteArray("abc") << 0.0 << false;
        QTest::newRow("empty") << QByteArray() << 0.0 << false;
        QTest::newRow("blanks first") << QByteArray(" \t\n 7.25") << 7.25 << true;
        // scanFloat reads the longest leading number and ignores the rest, accepting a comma or a
        // point as the decimal mark.
        QTest::newRow("prefix only") << QByteArray("3.5bar") << 3.5 << true;
        QTest::newRow("negative") << QByteArray("-0,125") << -0.125 << true;
        QTest::newRow("plus") << QByteArray("+4") << 4.0 << true;
        QTest::newRow("leading dot") << QByteArray(".5") << 0.5 << true;
        QTest::newRow("trailing dot") << QByteArray("7.") << 7.0 << true;
        QTest::newRow("second comma ends") << QByteArray("1,2,3") << 1.2 << true;
        QTest::newRow("sign alone") << QByteArray("-") << 0.0 << false;
        // Overflow is not an error here: the result is HUGE_VAL with ok set.
        QTest::newRow("huge") << QByteArray("1e999") << HUGE_VAL << true;
        QTest::newRow("8-bit bytes") << QByteArray("\xb0\xff") << 0.0 << false;
        // Texts with a comma longer than the reader's small buffer.
        QTest::newRow("long, comma") << QByteArray(70, ' ') + "12,5" << 12.5 << true;
        QTest::newRow("long digits, comma") << "1" + QByteArray(80, '0') + ",5" << 1e80 << true;
        // The byte count 5 keeps the zero inside the array, yet reading stops at it, so the 9
        // after it is never seen.
        QTest::newRow("zero byte ends") << QByteArray("2,5\0" "9", 5) << 2.5 << true;
    }
    void scanFloat()
    {
        QFETCH(QByteArray, text);
        QFETCH(double, value);
        QFETCH(bool, ok);
        // The flag starts opposite to the expected one, so the test proves the reader writes it
        // whether it succeeds or fails.
        bool gotOk = !ok;
        QCOMPARE(rq7::scanFloat(text, &gotOk), value);
        QCOMPARE(gotOk, ok);
    }

    void scanInt_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<int>("value");
        QTest::addColumn<bool>("ok");
        QTest::newRow("plain") << QByteArray("100") << 100 << true;
        QTest::newRow("blanks and tail") << QByteArray("  42 x") << 42 << true;
        // 7.9 reads as 7: the point just ends the digits.
        QTest::newRow("decimal stops") << QByteArray("7.9") << 7 << true;
        QTest::newRow("negative") << QByteArray("-3") << -3 << true;
        QTest::newRow("word") << QByteArray("abc") << 0 << false;
        // Out-of-range integers are clamped to INT_MAX or INT_MIN and still reported as read.
        QTest::newRow("overflow held") << QByteArray("99999999999") << INT_MAX << true;
        QTest::newRow("underflow held") << QByteArray("-99999999999") << INT_MIN << true;
    }
    void scanInt()
    {
        QFETCH(QByteArray, text);
        QFETCH(int, value);
        QFETCH(bool, ok);
        bool gotOk = !ok;
        QCOMPARE(rq7::scanInt(text, &gotOk), value);
        QCOMPARE(gotOk, ok);
    }

    void numbersIgnoreTheLocale()
    {
        // The C library may be set to a comma locale by the desktop; neither
        // reading nor the limit texts may follow it.
        const char *old = setlocale(LC_ALL, nullptr);
        // The name is copied because the string setlocale returns may be overwritten by the next
        // setlocale call.
        const QByteArray saved = old ? QByteArray(old) : QByteArray("C");
        QVERIFY2(setlocale(LC_ALL, "de_DE.UTF-8"), "no German locale: scripts/setup.sh makes it");
        QCOMPARE(rq7::scanFloat(QByteArray("1.5")), 1.5);
        QCOMPARE(rq7::formatLimit(12.5), QString("12.5"));
        // Restores the locale the process had, so later slots run as before.
        setlocale(LC_ALL, saved.constData());
    }
};

int main(int argc, char **argv)
{
    rq7test::installStrictMessages();
    QCoreApplication app(argc, argv);
    TstHelpers t;
    return rq7test::execStrict(&t, argc, argv);
}
#include "tst_helpers.moc"
