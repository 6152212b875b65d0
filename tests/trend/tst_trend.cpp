// The live trend's logic: replies into slots, the ring of frames and its
// thinning, a clock step, and the drawing: gaps, steady curves, scales.
#include "charts/currentchart.h"
#include "support/strictmessages.h"
#include "trend/trendpaint.h"
#include "trend/trendstore.h"
#include "trendtestsupport.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QtTest>

using namespace rq7;
using namespace rq7test;

namespace {

// An image of the drawing and its plot rectangle.
QImage painted(const TrendStore &s, const TrendView &v, QRect *plot)
{
    QImage image(900, 500, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    paintTrend(p, image.rect(), s, v);
    *plot = trendPlotRect(image.rect(), s, v, p.fontMetrics());
    return image;
}

} // namespace

class TstTrend : public QObject {
    Q_OBJECT
private slots:
    void frames_data()
    {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QString>("expected");
        const QString deg = QString(QChar(0xB0));
        QTest::newRow("metric, point") << QByteArray("UEYNO 185.3YNP 61.2YNT 42.0YNQ 75.5\r\n")
                                       << "P1 bar 185.3|P2 bar 61.2|T " + deg + "C 42|Q l/min 75.5";
        QTest::newRow("decimal comma") << QByteArray("UEYNO 185,3YNP -0,5YNT 42,0YNQ 75,5\r\n")
                                       << "P1 bar 185.3|P2 bar -0.5|T " + deg + "C 42|Q l/min 75.5";
        QTest::newRow("US") << QByteArray("VEYNO 2687YNP 888YNT 107.6YNS 19.81\r\n")
                            << "P1 psi 2687|P2 psi 888|T " + deg + "F 107.6|Q US GPM 19.81";
        QTest::newRow("UK, speed, power, difference")
            << QByteArray("WEYNO 2687YNR 1450YNE 22.57YND 1800\r\n")
            << "P1 psi 2687|P1-P2 psi 1800|N UK RPM 1450|PW HP 22.57";
        QTest::newRow("metric speed and power") << QByteArray("UEYNR 1450YNE 30.12\r\n") << "N rpm 1450|PW kW 30.12";
        // A text of letters must not shift the channels after it.
        QTest::newRow("OVER") << QByteArray("UEYNO OVERYNP 61.2YNT 42.0YNQ 75.5\r\n")
                              << "P1 bar -|P2 bar 61.2|T " + deg + "C 42|Q l/min 75.5";
        QTest::newRow("UNDER") << QByteArray("UEYNO 185.3YNP UNDERYNQ 75.5\r\n") << "P1 bar 185.3|P2 bar -|Q l/min 75.5";
        QTest::newRow("sensor error") << QByteArray("UEYNO ----YNT Err\r\n") << "P1 bar -|T " + deg + "C -";
        QTest::newRow("no sensor flag") << QByteArray("UENNO 0.0YNP 61.2\r\n") << "P1 bar -|P2 bar 61.2";
        QTest::newRow("No Sensor text") << QByteArray("UEYNT No SensorYNQ 75.5\r\n") << "T " + deg + "C -|Q l/min 75.5";
        QTest::newRow("max and min") << QByteArray("UEYAO 300.0YIP 10.0\r\n") << "P1max bar 300|P2min bar 10";
        QTest::newRow("one panel: the first channel") << QByteArray("UAYNQ 75.5YNP 3\r\n") << "Q l/min 75.5";
        QTest::newRow("same slot twice: the first") << QByteArray("UEYNQ 1YNR 2\r\n") << "Q l/min 1";
        QTest::newRow("zero byte ends the value") << QByteArray("UEYNO 12\0" "34\r\n", 13) << "P1 bar 12";
        QTest::newRow("unknown unit letter") << QByteArray("XEYNO 1.5\r\n") << "P1  1.5";
        QTest::newRow("garbage") << QByteArray("hello world\r\n") << "none";
        QTest::newRow("binary") << QByteArray("\xff\x00\x13\r\n", 5) << "none";
        QTest::newRow("no channel") << QByteArray("UE\r\n") << "none";
        QTest::newRow("block cut") << QByteArray("UEYN\r\n") << "none";
        QTest::newRow("second block cut") << QByteArray("UEYNO 1.5YNP\r\n") << "P1 bar 1.5";
        QTest::newRow("no line end") << QByteArray("UEYNO 185.3") << "none";
        QTest::newRow("layout ignored") << QByteArray("UZYNO 1\r\n") << "none";
        // Past what the store's float holds a number is garbage: no value.
        QTest::newRow("39 digits") << QByteArray("UEYNO 100000000000000000000000000000000000000YNP 61.2\r\n")
                                   << "P1 bar -|P2 bar 61.2";
        QTest::newRow("-39 digits") << QByteArray("UEYNO -100000000000000000000000000000000000000YNP 1\r\n")
                                    << "P1 bar -|P2 bar 1";
        QTest::newRow("39 nines") << QByteArray("UEYNO 999999999999999999999999999999999999999YNP 1\r\n")
                                  << "P1 bar -|P2 bar 1";
        QTest::newRow("38 digits") << QByteArray("UEYNO 98765432109876543210987654321098765432YNP 1\r\n")
                                   << "P1 bar 9.87654321098765e+37|P2 bar 1";
    }
    void frames()
    {
        QFETCH(QByteArray, reply);
        QFETCH(QString, expected);
        const std::optional<TrendFrame> f = trendFrameOf(reply, kT0, 7);
        QCOMPARE(described(f), expected);
        if (f) {
            QCOMPARE(f->time, kT0);
            QCOMPARE(f->steady, qint64(7));
        }
    }

    // The ring keeps the newest `capacity` frames, with the names and units
    // they came with; a slot's curve holds only its latest unit's values.
    void ringWrapsAtCapacity()
    {
        TrendStore s(4);
        for (int i = 0; i < 7; ++i)
            s.add(frameAt(kT0 + i * 300, i, true, i < 4 ? "bar" : "psi"));
        QCOMPARE(s.size(), 4);
        QCOMPARE(s.firstTime(), kT0 + 3 * 300);
        QCOMPARE(s.lastTime(), kT0 + 6 * 300);
        QCOMPARE(s.unit(0), QString("psi"));
        QVERIFY(!s.nearest(kT0 + 2 * 300, 100));
        QCOMPARE(described(s.nearest(kT0 + 3 * 300, 100)), QString("P1 bar 3|P2 bar 10"));
        QCOMPARE(described(s.nearest(kT0 + 5 * 300 + 100, 200)), QString("P1 psi 5|P2 psi 10"));
        std::vector<TrendSpan> spans;
        s.thin(0, kT0, kT0 + 7 * 300, 7, &spans);
        QCOMPARE(int(spans.size()), 3);
        QCOMPARE(spans.front().first, 4.0f);
        QCOMPARE(spans.back().last, 6.0f);
        QCOMPARE(s.range(0, kT0, kT0 + 9999), std::make_optional(std::make_pair(4.0, 6.0)));
        QCOMPARE(s.range(1, kT0, kT0 + 9999), std::make_optional(std::make_pair(10.0, 10.0)));
        s.clear();
        QCOMPARE(s.size(), 0);
        QVERIFY(!s.seen(0));
    }

    // Frames 100 ms apart, one column each; `holes` lists the frames whose
    // P1 has no value, `breakBefore` a breakHere() before that frame, and
    // `shift` moves the frames from that one on later by 2.5 s.
    void gapsAreNeverJoined_data()
    {
        QTest::addColumn<QList<int>>("holes");
        QTest::addColumn<int>("breakBefore");
        QTest::addColumn<int>("shift");
        QTest::addColumn<QList<int>>("unjoined"); // frames that start a span without a line to it
        QTest::newRow("steady") << QList<int>{} << -1 << -1 << QList<int>{0};
        QTest::newRow("time hole") << QList<int>{} << -1 << 20 << QList<int>{0, 20};
        QTest::newRow("breakHere") << QList<int>{} << 15 << -1 << QList<int>{0, 15};
        // Over range or a sensor error for a frame or two: the curve breaks there.
        QTest::newRow("one frame without a value") << QList<int>{10} << -1 << -1 << QList<int>{0, 11};
        QTest::newRow("two frames without a value") << QList<int>{10, 11} << -1 << -1 << QList<int>{0, 12};
        QList<int> long_;
        for (int i = 5; i < 30; ++i)
            long_ << i;
        QTest::newRow("no value for 2.5 s") << long_ << -1 << -1 << QList<int>{0, 30};
    }
    void gapsAreNeverJoined()
    {
        QFETCH(QList<int>, holes);
        QFETCH(int, breakBefore);
        QFETCH(int, shift);
        QFETCH(QList<int>, unjoined);
        TrendStore s(1000);
        auto timeOf = [&](int i) { return kT0 + i * 100 + (shift >= 0 && i >= shift ? 2500 : 0); };
        for (int i = 0; i < 40; ++i) {
            if (i == breakBefore)
                s.breakHere();
            s.add(frameAt(timeOf(i), i, !holes.contains(i)));
        }
        std::vector<TrendSpan> spans;
        s.thin(0, kT0, timeOf(39) + 100, int((timeOf(39) + 100 - kT0) / 100), &spans);
        QList<int> starts;
        for (const TrendSpan &sp : spans)
            if (!sp.joined)
                starts << int(sp.first);
        QCOMPARE(starts, unjoined);
        QCOMPARE(int(spans.size()), 40 - int(holes.size()));
    }

    // Many frames per column: a single spike or dip shows in its column.
    void thinKeepsPeaks()
    {
        TrendStore s(2000);
        for (int i = 0; i < 1000; ++i)
            s.add(frameAt(kT0 + i * 10, i == 537 ? 50 : i == 122 ? -7 : 1));
        std::vector<TrendSpan> spans;
        s.thin(0, kT0, kT0 + 10000, 10, &spans);
        QCOMPARE(int(spans.size()), 10);
        for (int c = 0; c < 10; ++c) {
            QCOMPARE(spans[c].column, c);
            QCOMPARE(spans[c].max, c == 5 ? 50.0f : 1.0f);
            QCOMPARE(spans[c].min, c == 1 ? -7.0f : 1.0f);
            QCOMPARE(spans[c].joined, c > 0);
        }
        // A window inside the store: only its frames.
        s.thin(0, kT0 + 5000, kT0 + 5999, 1, &spans);
        QCOMPARE(int(spans.size()), 1);
        QCOMPARE(spans[0].max, 50.0f);
        QCOMPARE(spans[0].min, 1.0f);
        QCOMPARE(s.range(0, kT0 + 1300, kT0 + 5000), std::make_optional(std::make_pair(1.0, 1.0)));
        QCOMPARE(s.range(0, kT0 + 1300, kT0 + 5370), std::make_optional(std::make_pair(1.0, 50.0)));
        QVERIFY(!s.range(0, kT0 + 20000, kT0 + 30000));
        QVERIFY(!s.range(3, kT0, kT0 + 10000)); // a slot never there
    }

    void nearestFrame()
    {
        TrendStore s(100);
        s.add(frameAt(kT0, 1));
        s.add(frameAt(kT0 + 300, 2, false));
        s.add(frameAt(kT0 + 5000, 3));
        QCOMPARE(described(s.nearest(kT0 + 140, 500)), QString("P1 bar 1|P2 bar 10"));
        QCOMPARE(described(s.nearest(kT0 + 160, 500)), QString("P1 bar -|P2 bar 10"));
        QCOMPARE(s.nearest(kT0 + 4000, 1000)->time, kT0 + 5000);
        QVERIFY(!s.nearest(kT0 + 2500, 1000));
        QVERIFY(!s.nearest(kT0 + 9000, 1000));
    }

    // The wall clock stepped between two frames (a time server, the user):
    // every frame stays, in the order it came, joined to the one before;
    // the past moves along with the clock.
    void aClockStepKeepsTheStore_data()
    {
        QTest::addColumn<qint64>("step");
        QTest::newRow("back 1 ms") << qint64(-1);
        QTest::newRow("back 1 s") << qint64(-1000);
        QTest::newRow("back 1 h") << qint64(-3600000);
        QTest::newRow("forward 1 h") << qint64(3600000);
    }
    void aClockStepKeepsTheStore()
    {
        QFETCH(qint64, step);
        TrendStore s(100);
        for (int i = 0; i < 20; ++i) {
            TrendFrame f = frameAt(kT0 + i * 300 + (i >= 10 ? step : 0), i);
            f.steady = 5000 + i * 300;
            s.add(f);
        }
        QCOMPARE(s.size(), 20);
        const qint64 last = kT0 + 19 * 300 + step;
        QCOMPARE(s.lastTime(), last);
        QCOMPARE(s.firstTime(), last - 19 * 300);
        std::vector<TrendSpan> spans;
        s.thin(0, last - 19 * 300, last - 19 * 300 + 6000, 60, &spans);
        QCOMPARE(int(spans.size()), 20);
        for (int i = 0; i < 20; ++i) {
            QCOMPARE(spans[i].first, float(i));
            QCOMPARE(spans[i].joined, i > 0);
        }
        QCOMPARE(described(s.nearest(last - 10 * 300, 0)), QString("P1 bar 9|P2 bar 10"));
        QCOMPARE(s.range(0, last - 300, last), std::make_optional(std::make_pair(18.0, 19.0)));
    }

    // The drawing: the curve's colour where the points are, none across a
    // gap, none across a break.
    void paintLeavesGapsOpen()
    {
        TrendStore s(1000);
        for (int i = 0; i <= 100; ++i) {
            if (i == 70)
                s.breakHere();
            if (i <= 30 || i >= 60)
                s.add(frameAt(kT0 + i * 100, i == 0 ? 0 : i == 100 ? 100 : i % 2 ? 30 : 70)); // a zigzag inside the scale
        }
        TrendView v;
        v.from = kT0;
        v.to = kT0 + 10000;
        QImage image(900, 500, QImage::Format_RGB32);
        QPainter p(&image);
        paintTrend(p, image.rect(), s, v);
        const QRect plot = trendPlotRect(image.rect(), s, v, p.fontMetrics());
        p.end();
        QVERIFY(plot.width() > 500 && plot.height() > 300);
        QCOMPARE(trendTimeAt(plot, v, plot.left()), kT0);
        auto xAt = [&](qint64 ms) { return plot.left() + int(ms * plot.width() / 10000); };
        auto colourIn = [&](int x) {
            for (int y = plot.top() + 1; y < plot.bottom(); ++y)
                if (image.pixel(x, y) == channelColour(0).rgb())
                    return true;
            return false;
        };
        QVERIFY(colourIn(xAt(1550)));
        QVERIFY(colourIn(xAt(6550)));
        QVERIFY(colourIn(xAt(8550)));
        QVERIFY(!colourIn(xAt(4500)));  // 3 s without frames
        // Between frame 69 and the break at frame 70: not joined.
        for (int x = xAt(6900) + 2; x < xAt(7000) - 1; ++x)
            QVERIFY2(!colourIn(x), qPrintable(QString::number(x)));
    }

    // A reading alone between two gaps is drawn large enough to be seen.
    void aLoneReadingIsSeen()
    {
        TrendStore s(100);
        for (qint64 t : {0, 5000, 10000})
            s.add(frameAt(kT0 + t, t == 5000 ? 50 : t / 100));
        TrendView v;
        v.from = kT0;
        v.to = kT0 + 10000;
        v.show[1] = false; // P2's steady line runs across the middle too
        QImage image(900, 500, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter p(&image);
        paintTrend(p, image.rect(), s, v);
        const QRect plot = trendPlotRect(image.rect(), s, v, p.fontMetrics());
        p.end();
        const int x = plot.left() + plot.width() / 2;
        int coloured = 0;
        for (int dx = -3; dx <= 3; ++dx)
            for (int y = plot.top() + 1; y < plot.bottom(); ++y)
                coloured += image.pixel(x + dx, y) == channelColour(0).rgb();
        QVERIFY2(coloured >= 5, qPrintable(QString::number(coloured)));
    }

    // A steady reading runs across the plot, not along its bottom border.
    void aSteadyCurveIsDrawnInside_data()
    {
        QTest::addColumn<double>("value");
        QTest::newRow("50") << 50.0;
        QTest::newRow("zero") << 0.0;
        QTest::newRow("-2687.5") << -2687.5;
    }
    void aSteadyCurveIsDrawnInside()
    {
        QFETCH(double, value);
        TrendStore s(100);
        for (int i = 0; i <= 10; ++i)
            s.add(frameAt(kT0 + i * 1000, value));
        TrendView v;
        v.from = kT0;
        v.to = kT0 + 10000;
        v.show[1] = false; // P2's steady line runs across the middle too
        QRect plot;
        const QImage image = painted(s, v, &plot);
        const int x = plot.left() + plot.width() / 2;
        QList<int> rows;
        for (int y = plot.top(); y <= plot.bottom(); ++y)
            if (image.pixel(x, y) == channelColour(0).rgb())
                rows << y;
        QVERIFY2(!rows.isEmpty(), "no curve");
        for (int y : rows)
            QVERIFY2(y > plot.top() + plot.height() / 4 && y < plot.bottom() - plot.height() / 4, qPrintable(QString::number(y)));
    }

    // A sensor flagged absent all along gets no scale: the plot is as wide
    // as without that channel, until a value of it comes; the scale goes
    // again once the ring no longer holds one of its values.
    void anAbsentSensorHasNoScale()
    {
        TrendStore with(3), without(3);
        for (int i = 0; i < 3; ++i) {
            with.add(*trendFrameOf("UEYNO 1.5YNP 2.0NNT 0.0\r\n", kT0 + i * 300, i * 300));
            without.add(*trendFrameOf("UEYNO 1.5YNP 2.0\r\n", kT0 + i * 300, i * 300));
        }
        TrendView v;
        v.from = kT0;
        v.to = kT0 + 1000;
        QRect plotWith, plotWithout;
        painted(with, v, &plotWith);
        painted(without, v, &plotWithout);
        QVERIFY(with.seen(2));
        QVERIFY(!with.valued(2));
        QCOMPARE(plotWith, plotWithout);

        with.add(*trendFrameOf("UEYNO 1.5YNP 2.0YNT 40.0\r\n", kT0 + 900, 900));
        QVERIFY(with.valued(2));
        painted(with, v, &plotWith);
        QVERIFY(plotWith.width() < plotWithout.width());
        for (int i = 0; i < 3; ++i)
            with.add(*trendFrameOf("UEYNO 1.5YNP 2.0NNT 0.0\r\n", kT0 + 1200 + i * 300, 1200 + i * 300));
        QVERIFY(!with.valued(2));
        painted(with, v, &plotWith);
        QCOMPARE(plotWith, plotWithout);
    }
};

int main(int argc, char **argv)
{
    rq7test::installStrictMessages();
    QGuiApplication app(argc, argv);
    TstTrend t;
    return rq7test::execStrict(&t, argc, argv);
}
#include "tst_trend.moc"
