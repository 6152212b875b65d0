// The current data chart on a screen of scale factor 2: drawn at the
// screen's device pixel ratio with the geometry of 880 x 500 logical
// pixels, lines of one pixel one device pixel wide, and the window showing
// its picture 1:1, and the printed page the one a screen of ratio 1 gives.
#include "app/application.h"
#include "app/printing.h"
#include "app/windowset.h"
#include "charts/chartprint.h"
#include "charts/currentchart.h"
#include "charts/currentchartwindow.h"
#include "support/strictmessages.h"
#include "support/testfiles.h"
#include "support/windowsetfixture.h"
#include "tables/currenttablewindow.h"

#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QtTest>
#include <memory>

using namespace rq7;
using namespace rq7test;

namespace {

constexpr int W = 880, H = 500;

// The chart at a ratio: all channels checked, P1 a level line at 200 of
// 0..420, which stands at y = 460 - 200 = 260 (and one pixel higher).
QImage chartAt(qreal ratio)
{
    QImage image(int(W * ratio), int(H * ratio), QImage::Format_RGB32);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::white);
    auto channels = std::make_unique<std::array<ChartChannel, kChannels>>();
    ChartChannel &p1 = (*channels)[0];
    p1.min = 0;
    p1.max = 420;
    p1.count = 2;
    p1.x[0] = 0;
    p1.x[1] = 1;
    p1.y[0] = p1.y[1] = 200;
    p1.valid[0] = p1.valid[1] = 1;
    CurrentChartView view;
    drawCurrentChart(image, 1, view, *channels);
    return image;
}

bool ink(const QImage &image, int x, int y) { return (image.pixel(x, y) & 0xffffff) != 0xffffff; }

QRect inkBox(const QImage &image, const QRect &region)
{
    QRect box;
    for (int y = region.top(); y <= region.bottom(); ++y)
        for (int x = region.left(); x <= region.right(); ++x)
            if (ink(image, x, y))
                box |= QRect(x, y, 1, 1);
    return box;
}

} // namespace

class TstChartScale : public QObject, WindowSetFixture {
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(setUpWindowSet()); }
    void cleanup() { QCOMPARE(prompt->unexpected, 0); }

    // Device pixels at ratio 2 of lines at logical (x, y): a line of one
    // pixel is one device pixel across at (2x, 2y); a line the chart makes
    // two pixels wide (at +0 and +1) is solid over the three device pixels
    // from 2x to 2x + 2.
    void linesAtRatio2_data()
    {
        QTest::addColumn<QPoint>("at");       // device pixel of the line's first pixel across
        QTest::addColumn<QPoint>("across");   // one device pixel across the line
        QTest::addColumn<int>("width");       // device pixels across
        // Scale of P1 at x = 24 from y = 40 to 460, ticks every 8.4 pixels.
        QTest::newRow("short tick (22, 48)") << QPoint(44, 96) << QPoint(0, 1) << 1;
        QTest::newRow("long tick (19, 82)") << QPoint(38, 164) << QPoint(0, 1) << 1;
        QTest::newRow("scale line x = 24, 25") << QPoint(48, 402) << QPoint(1, 0) << 3;
        // Plot from (246, 40) to (828, 460): grid every 2.1 % of its height
        // and every fifth time tick (5.8 pixels apart at 1000 s).
        QTest::newRow("dotted grid row 61") << QPoint(600, 122) << QPoint(0, 1) << 1;
        QTest::newRow("dotted grid column 298") << QPoint(596, 400) << QPoint(1, 0) << 1;
        QTest::newRow("time tick (252, 462)") << QPoint(504, 924) << QPoint(1, 0) << 1;
        QTest::newRow("time axis y = 460, 461") << QPoint(600, 920) << QPoint(0, 1) << 3;
        QTest::newRow("frame left x = 245, 246") << QPoint(490, 510) << QPoint(1, 0) << 3;
        QTest::newRow("frame top y = 39, 40") << QPoint(600, 78) << QPoint(0, 1) << 3;
        QTest::newRow("frame right x = 828, 829") << QPoint(1656, 510) << QPoint(1, 0) << 3;
        QTest::newRow("curve y = 259, 260") << QPoint(600, 518) << QPoint(0, 1) << 3;
    }
    void linesAtRatio2()
    {
        QFETCH(QPoint, at);
        QFETCH(QPoint, across);
        QFETCH(int, width);
        const QImage image = chartAt(2);
        QCOMPARE(image.size(), QSize(2 * W, 2 * H));
        for (int i = 0; i < width; ++i)
            QVERIFY2(ink(image, at.x() + i * across.x(), at.y() + i * across.y()), qPrintable(QString::number(i)));
        QVERIFY(!ink(image, at.x() - across.x(), at.y() - across.y()));
        QVERIFY(!ink(image, at.x() + width * across.x(), at.y() + width * across.y()));
    }

    // The texts at twice the size in device pixels, where the rules put them.
    void textsAtRatio2()
    {
        const QImage one = chartAt(1), two = chartAt(2);
        const QRect title1 = inkBox(one, QRect(W / 2, 0, 300, 20));
        const QRect title2 = inkBox(two, QRect(W, 0, 600, 40));
        QVERIFY(!title1.isEmpty());
        QVERIFY2(qAbs(title2.left() - 2 * title1.left()) <= 2 && qAbs(title2.height() - 2 * title1.height()) <= 3,
                 qPrintable(QStringLiteral("%1 x %2 at %3, %4 x %5 at %6")
                                .arg(title1.width()).arg(title1.height()).arg(title1.left())
                                .arg(title2.width()).arg(title2.height()).arg(title2.left())));
    }

    // The window at scale factor 2: the picture at the screen's ratio,
    // shown 1:1; the page printed as from a screen of ratio 1.
    void windowAtScaleFactor2()
    {
        TGForm2 *c2 = windows().GForm2;
        QCOMPARE(c2->devicePixelRatioF(), 2.0);
        putFile("c.tx2", "#####Scale\rDate\tTime\tP1(bar)\tP2(bar)\tT(C)\tQ(l/min)\tPW(kW)\t\t\r"
                         "01.01.2013\t10:00:00\t10\t20\t30\t40\t50\t\t\r01.01.2013\t10:01:40\t60\t70\t80\t90\t95\t\t\r");
        prompt->files = {"c.tx2"};
        windows().TABLE2Form->OpenTXTClick2();
        c2->show();
        QTRY_VERIFY(!c2->refillPending());
        const QImage &picture = c2->picture();
        QCOMPARE(picture.devicePixelRatio(), 2.0);
        QCOMPARE(picture.size(), QSize(2 * W, 2 * H));
        const QImage shown = c2->Image1->grab().toImage().convertToFormat(picture.format());
        QCOMPARE(shown.size(), picture.size());
        QVERIFY(shown == picture);

        // Printed from the chart at ratio 1: the page every screen gives.
        QList<QImage> pages;
        previewHooks().show = [&pages](const QImage &page) { pages << page; };
        c2->printCurrentChart(0);
        QImage one(W, H, QImage::Format_RGB32);
        refillCurrentChart(one, windows().TABLE2Form->table(), c2->view(), ChartChannels());
        ChartPage page;
        page.title = c2->Edit1->text();
        page.date = c2->Label1->text();
        page.time = c2->Label2->text();
        page.picture = one;
        printChart(page, {nullptr, previewHooks().show}, previewScale());
        QCOMPARE(pages.size(), 2);
        QVERIFY(pages[0] == pages[1]);
        QImage read;
        QVERIFY(read.load("graph2.bmp"));
        QCOMPARE(read.size(), QSize(W, H));
    }
};

int main(int argc, char **argv)
{
    rq7test::installStrictMessages();
    qputenv("QT_SCALE_FACTOR", "2");
    rq7::Rq7Application app(argc, argv);
    TstChartScale t;
    return rq7test::execStrict(&t, argc, argv);
}
#include "tst_chartscale.moc"
