// The current data chart's pixels on an 880 x 500 image, from the numbers
// of its geometry: scales, frame, grid, time axis and curves.
#include "charts/currentchart.h"
#include "support/strictmessages.h"

#include <QGuiApplication>
#include <QPainter>
#include <QtTest>
#include <memory>

using namespace rq7;

namespace {

constexpr int W = 880, H = 500;
constexpr int kLeft = 246, kRight = 828, kTop = 40, kBottom = 460;
const int kScales[5] = {24, 67, 110, 153, 196};

struct Chart {
    QImage image{W, H, QImage::Format_RGB32};
    std::unique_ptr<std::array<ChartChannel, kChannels>> channels = std::make_unique<std::array<ChartChannel, kChannels>>();
    CurrentChartView view;
    Chart() { image.fill(Qt::white); }
    void draw(int unitSet = 1) { drawCurrentChart(image, unitSet, view, *channels); }
    QColor at(int x, int y) const { return image.pixelColor(x, y); }
};

// Dotted vertical grid lines: columns inside the plot with ink just below its top.
int gridColumns(const Chart &c)
{
    int n = 0;
    for (int x = kLeft + 2; x < kRight - 1; ++x)
        if (c.at(x, kTop + 10) != Qt::white || c.at(x, kTop + 11) != Qt::white)
            ++n;
    return n;
}

} // namespace

class TstCurrentChart : public QObject {
    Q_OBJECT

private slots:
    void scalesAndFrame()
    {
        Chart c;
        c.draw();
        for (int k = 0; k < 5; ++k) {
            // Two pixels wide, in the channel's colour, from y = 40.
            QCOMPARE(c.at(kScales[k], 200), channelColour(k));
            QCOMPARE(c.at(kScales[k] + 1, 200), channelColour(k));
            QCOMPARE(c.at(kScales[k] - 1, 201), QColor(Qt::white));
            QCOMPARE(c.at(kScales[k], kTop), channelColour(k));
            QCOMPARE(c.at(kScales[k], kTop - 1), QColor(Qt::white));
            QCOMPARE(c.at(kScales[k] - 5, kTop), channelColour(k)); // a long tick
        }
        // The frame: at x = 246 and 828, and one pixel further out.
        for (int x : {kLeft - 1, kLeft, kRight, kRight + 1})
            QCOMPARE(c.at(x, 250), QColor(Qt::black));
        QCOMPARE(c.at(kLeft + 1, 250), QColor(Qt::white));
        QCOMPARE(c.at(kRight + 2, 250), QColor(Qt::white));
    }

    void twentyOneDottedLines()
    {
        Chart c;
        c.draw();
        int lines = 0;
        for (int y = kTop + 1; y < kBottom; ++y) {
            int ink = 0;
            for (int x = kLeft + 2; x < kRight - 1; ++x)
                ink += c.at(x, y) != Qt::white;
            if (ink > (kRight - kLeft) / 3)
                ++lines;
        }
        QCOMPARE(lines + 2, 21); // the top and bottom ones lie on the frame and the axis
    }

    void timeAxisForSpans_data()
    {
        QTest::addColumn<uint>("span");
        QTest::addColumn<int>("gridLines"); // every fifth tick
        QTest::newRow("1 s") << 1u << 0;
        QTest::newRow("125 s") << 125u << 2;   // ticks of 10 s: 50, 100
        QTest::newRow("1000 s") << 1000u << 20; // 50 .. 1000
        QTest::newRow("20000 s") << 20000u << 4; // 5000 .. 20000
    }
    void timeAxisForSpans()
    {
        QFETCH(uint, span);
        QFETCH(int, gridLines);
        Chart c;
        c.view.span = span;
        for (bool &on : c.view.settings.checked)
            on = false;
        c.draw();
        QCOMPARE(gridColumns(c), gridLines);
        QCOMPARE(c.at(kScales[0], 200), QColor(Qt::white)); // no channel checked: no scales
    }

    void curveWithAGapAndAClippedPoint()
    {
        Chart c;
        for (bool &on : c.view.settings.checked)
            on = false;
        c.view.settings.checked[0] = true;
        ChartChannel &ch = (*c.channels)[0];
        ch.count = 5;
        ch.min = 0;
        ch.max = 100;
        const float ys[5] = {10, 20, 0, 30, 200};
        for (int j = 0; j < 5; ++j) {
            ch.x[j] = float(j);
            ch.y[j] = ys[j];
            ch.valid[j] = j != 2;
        }
        c.view.span = 4;
        c.draw();
        const QColor p1 = channelColour(0);
        const int width = kRight - kLeft; // 582: points every 145.5 pixels
        auto yOf = [](float v) { return int(kBottom - float(420.0 * v / 100)); };
        // Between points 0 and 1 the curve runs (both passes: two pixels).
        const int xm = kLeft + width / 8;
        int inkRows = 0;
        for (int y = yOf(20) - 2; y <= yOf(10) + 1; ++y)
            inkRows += c.at(xm, y) == p1;
        QVERIFY(inkRows >= 2);
        // No line into the gap or out of it, none into the clipped point.
        for (int y = kTop + 1; y < kBottom; ++y) {
            QVERIFY(c.at(kLeft + width * 3 / 8, y) != p1);
            QVERIFY(c.at(kLeft + width * 7 / 8, y) != p1);
        }
    }

    void aNonsenseSpanDoesNotHold()
    {
        Chart c;
        c.view.span = 4000000000u;
        c.draw(); // a few hundred thousand ticks at most: returns
        QCOMPARE(c.at(kLeft, 250), QColor(Qt::black));
    }

    void maxEqualToMinDrawsAgainst0To100()
    {
        Chart c;
        ChartChannel &ch = (*c.channels)[1];
        ch.count = 2;
        ch.min = ch.max = 7;
        ch.x[0] = 0;
        ch.x[1] = 1;
        ch.y[0] = ch.y[1] = 50;
        ch.valid[0] = ch.valid[1] = 1;
        c.draw();
        QCOMPARE(c.at((kLeft + kRight) / 2, 250), channelColour(1)); // 50 of 0..100: mid-height
        QCOMPARE(c.at((kLeft + kRight) / 2, 249), channelColour(1)); // and the pass one pixel higher
    }

    void spanOfTheTable_data()
    {
        QTest::addColumn<QByteArray>("d1");
        QTest::addColumn<QByteArray>("t1");
        QTest::addColumn<QByteArray>("d2");
        QTest::addColumn<QByteArray>("t2");
        QTest::addColumn<int>("rows");
        QTest::addColumn<uint>("span");
        QTest::newRow("125 s") << QByteArray("21.05.2013") << QByteArray("01:00:00") << QByteArray("21.05.2013")
                               << QByteArray("01:02:05") << 3 << 125u;
        QTest::newRow("across a day") << QByteArray("28.02.2012") << QByteArray("23:59:59") << QByteArray("01.03.2012")
                                      << QByteArray("00:00:01") << 3 << 86402u;
        QTest::newRow("not after: 1") << QByteArray("2.1.2013") << QByteArray("1:0:0") << QByteArray("1.1.2013")
                                      << QByteArray("1:0:0") << 3 << 1u;
        QTest::newRow("one row: 1000") << QByteArray() << QByteArray() << QByteArray() << QByteArray() << 1 << 1000u;
        QTest::newRow("2013 and 13 fold alike") << QByteArray("1.1.2013") << QByteArray("0:0:0") << QByteArray("1.1.13")
                                                << QByteArray("0:0:9") << 3 << 9u;
        // Taken as they come: 31.02 counts 31 days into February, 25:61:61 is
        // 93721 s, month 99 counts no days before it, year 9999 folds to 1999,
        // and the seconds wrap in 32 bits.
        QTest::newRow("letters and odd dates") << QByteArray("31.02.2013") << QByteArray("25:61:61")
                                               << QByteArray("99.99.9999") << QByteArray("x") << 3
                                               << uint((1999u * 365u + 500u + 99u) * 86400u - (4811u * 86400u + 93721u));
    }
    void spanOfTheTable()
    {
        QFETCH(QByteArray, d1);
        QFETCH(QByteArray, t1);
        QFETCH(QByteArray, d2);
        QFETCH(QByteArray, t2);
        QFETCH(int, rows);
        QFETCH(uint, span);
        QCOMPARE(recordDurationSeconds(d1, t1, d2, t2, rows), span);
    }
};

int main(int argc, char **argv)
{
    rq7test::installStrictMessages();
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    TstCurrentChart t;
    return rq7test::execStrict(&t, argc, argv);
}
#include "tst_currentchart.moc"
