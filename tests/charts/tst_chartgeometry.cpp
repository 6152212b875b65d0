// Where a chart window first comes up beside its table, and the round
// ticks of the transient chart's axes. Every expected value worked out by
// hand from the rule it checks.
#include "charts/chartplacement.h"
#include "charts/roundticks.h"
#include "support/strictmessages.h"

#include <QtTest>

using namespace rq7;

using Rects = QList<QRect>;

class TstChartGeometry : public QObject {
    Q_OBJECT
private slots:
    void chartPlace_data()
    {
        QTest::addColumn<QRect>("table");
        QTest::addColumn<Rects>("keepClear");
        QTest::addColumn<QSize>("chart");
        QTest::addColumn<QRect>("available");
        QTest::addColumn<QRect>("expected");
        const QRect fullHd(0, 0, 1920, 1080), small(0, 0, 1366, 768);
        QTest::newRow("right of the table") << QRect(0, 0, 900, 700) << Rects{} << QSize(770, 630) << fullHd
                                            << QRect(900, 0, 770, 630);
        QTest::newRow("right, moved up to stay on the screen")
            << QRect(100, 600, 900, 400) << Rects{} << QSize(770, 630) << fullHd << QRect(1000, 450, 770, 630);
        QTest::newRow("below where the right has no room")
            << QRect(600, 0, 900, 400) << Rects{} << QSize(770, 630) << QRect(0, 0, 1366, 1080)
            << QRect(596, 400, 770, 630);
        QTest::newRow("left of a table at the right edge")
            << QRect(700, 100, 600, 500) << Rects{} << QSize(500, 400) << small << QRect(200, 100, 500, 400);
        QTest::newRow("above a table along the bottom")
            << QRect(0, 400, 1366, 368) << Rects{} << QSize(500, 300) << small << QRect(0, 100, 500, 300);
        QTest::newRow("a second screen, a panel at its bottom")
            << QRect(1930, 20, 400, 300) << Rects{} << QSize(500, 400) << QRect(1920, 0, 1366, 728)
            << QRect(2330, 20, 500, 400);
        // The peak pressure table at 1366 x 768: no side has room. Its
        // title line and its button column stay in sight; the chart covers
        // the least of the grid it can.
        QTest::newRow("no room: title and buttons kept clear")
            << QRect(0, 0, 878, 619) << Rects{QRect(0, 0, 878, 40), QRect(QPoint(773, 0), QPoint(877, 547))}
            << QSize(760, 600) << small << QRect(0, 168, 760, 600);
        // The data table's chart is wider than the screen beside its
        // buttons: the title stays clear, the buttons lose the least.
        QTest::newRow("no room: the title first, then the buttons")
            << QRect(0, 0, 714, 555) << Rects{QRect(0, 0, 714, 40), QRect(QPoint(608, 0), QPoint(713, 483))}
            << QSize(1000, 600) << small << QRect(366, 168, 1000, 600);
        QTest::newRow("larger than the screen: its top-left corner on it")
            << QRect(0, 0, 300, 200) << Rects{} << QSize(1000, 700) << QRect(0, 0, 800, 600)
            << QRect(0, 0, 1000, 700);
    }
    void chartPlace()
    {
        QFETCH(QRect, table);
        QFETCH(Rects, keepClear);
        QFETCH(QSize, chart);
        QFETCH(QRect, available);
        QFETCH(QRect, expected);
        QCOMPARE(rq7::chartPlace({table, keepClear, chart, available}), expected);
    }

    void roundTicks_data()
    {
        QTest::addColumn<double>("lo");
        QTest::addColumn<double>("hi");
        QTest::addColumn<int>("maxTicks");
        QTest::addColumn<double>("newLo");
        QTest::addColumn<double>("newHi");
        QTest::addColumn<double>("step");
        QTest::addColumn<int>("count");
        // 0 to 211.2 in quarters gave 52.8, 105.6, 158.4.
        QTest::newRow("0..211.2") << 0.0 << 211.2 << 8 << 0.0 << 250.0 << 50.0 << 6;
        QTest::newRow("seconds 0..0.48") << 0.0 << 0.48 << 8 << 0.0 << 0.5 << 0.1 << 6;
        QTest::newRow("zoomed 12.3..13.1") << 12.3 << 13.1 << 8 << 12.2 << 13.2 << 0.2 << 6;
        QTest::newRow("across zero") << -3.0 << 17.0 << 8 << -5.0 << 20.0 << 5.0 << 6;
        QTest::newRow("below zero") << -250.0 << -10.0 << 8 << -250.0 << 0.0 << 50.0 << 6;
        QTest::newRow("thousandths") << 0.0005 << 0.0123 << 8 << 0.0 << 0.014 << 0.002 << 8;
        QTest::newRow("ends on a tick though 0.3 / 0.1 < 3") << 0.0 << 0.3 << 4 << 0.0 << 0.3 << 0.1 << 4;
        QTest::newRow("widened at both ends") << -0.4 << 3.7 << 8 << -1.0 << 4.0 << 1.0 << 6;
        QTest::newRow("narrow, away from zero") << 98.0 << 102.0 << 8 << 98.0 << 102.0 << 1.0 << 5;
        QTest::newRow("three ticks at least") << -1.0 << 1.0 << 2 << -1.0 << 1.0 << 1.0 << 3;
        QTest::newRow("no span: one unit") << 5.0 << 5.0 << 8 << 5.0 << 6.0 << 0.2 << 6;
        // No step can be made: the range as it is, ticks at ends and middle.
        QTest::newRow("too wide to step") << -1.5e308 << 1.5e308 << 8 << -1.5e308 << 1.5e308 << 1.5e308 << 3;
    }
    void roundTicks()
    {
        QFETCH(double, lo);
        QFETCH(double, hi);
        QFETCH(int, maxTicks);
        QFETCH(double, newLo);
        QFETCH(double, newHi);
        QFETCH(double, step);
        QFETCH(int, count);
        const RoundTicks t = rq7::roundTicks(lo, hi, maxTicks);
        QCOMPARE(t.lo, newLo);
        QCOMPARE(t.hi, newHi);
        QCOMPARE(t.step, step);
        QCOMPARE(t.count, count);
    }

    // Every tick printed with the format reads as the tick: no "0.30000"
    // and no "0" for 0.2.
    void tickFormat_data()
    {
        QTest::addColumn<double>("lo");
        QTest::addColumn<double>("hi");
        QTest::addColumn<QStringList>("labels");
        QTest::newRow("tens") << 0.0 << 211.2 << QStringList{"0", "50", "100", "150", "200", "250"};
        QTest::newRow("tenths") << 0.0 << 0.48 << QStringList{"0.0", "0.1", "0.2", "0.3", "0.4", "0.5"};
        QTest::newRow("thousandths") << 0.0005 << 0.0123
                                     << QStringList{"0.000", "0.002", "0.004", "0.006", "0.008", "0.010", "0.012",
                                                    "0.014"};
        QTest::newRow("negative") << -250.0 << -10.0 << QStringList{"-250", "-200", "-150", "-100", "-50", "0"};
    }
    void tickFormat()
    {
        QFETCH(double, lo);
        QFETCH(double, hi);
        QFETCH(QStringList, labels);
        const RoundTicks t = rq7::roundTicks(lo, hi, 8);
        const QByteArray format = rq7::tickFormat(t.step);
        QStringList shown;
        // Where the chart puts them: spread evenly from end to end.
        for (int k = 0; k < t.count; ++k)
            shown << QString::asprintf(format.constData(), t.lo + k * (t.hi - t.lo) / (t.count - 1));
        QCOMPARE(shown, labels);
    }
};

int main(int argc, char **argv)
{
    rq7test::installStrictMessages();
    QCoreApplication app(argc, argv);
    TstChartGeometry t;
    return rq7test::execStrict(&t, argc, argv);
}
#include "tst_chartgeometry.moc"
