// The transient chart's zoom: a rubber band over the plot, a double click
// back to the whole recording, with the recordings coming from the table
// window as the program fills them; the hints that say so, and the axes'
// round ticks. Whole window set, offscreen platform.
#include "app/application.h"
#include "app/messages.h"
#include "app/windowset.h"
#include "charts/transientchartwindow.h"
#include "support/strictmessages.h"
#include "support/testfiles.h"
#include "support/windowsetfixture.h"
#include "tables/transienttablewindow.h"

#include <QChart>
#include <QChartView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QValueAxis>
#include <QtTest>
#include <cmath>

using namespace rq7;
using namespace rq7test;

namespace {

// A transient table text: `rows` lines of ten values each, `interval`
// microseconds a value, the values rising to `peak`.
QByteArray recording(int interval, int rows, int peak)
{
    QByteArray f = "Tr.(bar)\t\r\nd\t\r\nt\t\r\n" + QByteArray::number(interval) + "\t\r\n";
    const int n = rows * 10;
    for (int i = 0; i < n; ++i) {
        f += QByteArray::number(peak * (i + 1) / n) + '\t';
        if (i % 10 == 9)
            f += "\r\n";
    }
    return f;
}

struct Range {
    double x0, x1, y0, y1;
    bool operator==(const Range &o) const { return x0 == o.x0 && x1 == o.x1 && y0 == o.y0 && y1 == o.y1; }
};

char *toString(const Range &r)
{
    return QTest::toString(QString("x %1..%2, y %3..%4").arg(r.x0).arg(r.x1).arg(r.y0).arg(r.y1));
}

// The values an axis puts its ticks on, as the chart places them.
QList<double> ticksOf(const QValueAxis *a)
{
    QList<double> v;
    if (a->tickType() == QValueAxis::TicksDynamic) {
        const double step = a->tickInterval();
        if (!(step > 0))
            return v;
        for (double t = a->tickAnchor() - std::floor((a->tickAnchor() - a->min()) / step) * step;
             t <= a->max() + step * 1e-9; t += step)
            v << t;
    } else {
        for (int i = 0; i < a->tickCount(); ++i)
            v << a->min() + i * (a->max() - a->min()) / (a->tickCount() - 1);
    }
    return v;
}

// Empty when the ticks are round: 3 to 10 of them, 1, 2 or 5 times a power
// of ten apart, each a whole multiple of that step, and each label the
// tick's value; else what is wrong.
QString notRound(const QValueAxis *a)
{
    const QList<double> v = ticksOf(a);
    QStringList shown;
    for (double t : v)
        shown << QString::number(t);
    const QString ticks = shown.join(' ');
    if (v.size() < 3 || v.size() > 10)
        return "ticks " + ticks;
    const double step = v[1] - v[0];
    const double m = step / std::pow(10.0, std::floor(std::log10(step) + 1e-9));
    if (std::abs(m - 1) > 1e-6 && std::abs(m - 2) > 1e-6 && std::abs(m - 5) > 1e-6)
        return "ticks " + ticks;
    for (double t : v) {
        if (std::abs(t / step - std::round(t / step)) > 1e-6)
            return "ticks " + ticks;
        const QString label = QString::asprintf(a->labelFormat().toLatin1().constData(), t);
        bool ok = false;
        if (a->labelFormat().isEmpty() || std::abs(label.toDouble(&ok) - t) > step * 1e-6 || !ok)
            return "label " + label + " of " + QString::number(t);
    }
    return {};
}

} // namespace

class TstTransientChart : public QObject, WindowSetFixture {
    Q_OBJECT
    TTABLE1Form *table = nullptr;
    TGForm1 *chart = nullptr;

    Range range() const { return {chart->axisX->min(), chart->axisX->max(), chart->axisY->min(), chart->axisY->max()}; }
    void open(const QByteArray &text)
    {
        putFile("rec.tx1", text);
        prompt->files = {"rec.tx1"};
        table->OpenTXTClick1();
    }
    // A rubber band over the middle third of the plot, as the mouse draws it.
    void zoom()
    {
        QWidget *v = chart->Chart1->viewport();
        const QRectF plot = chart->Chart1->chart()->plotArea();
        const int y = int(plot.center().y());
        const QPoint from(int(plot.left() + plot.width() / 3), y), to(int(plot.left() + plot.width() * 2 / 3), y);
        QTest::mousePress(v, Qt::LeftButton, {}, from);
        QTest::mouseMove(v, to);
        QTest::mouseRelease(v, Qt::LeftButton, {}, to);
    }
    void doubleClick() { QTest::mouseDClick(chart->Chart1->viewport(), Qt::LeftButton, {}, chart->Chart1->viewport()->rect().center()); }

private slots:
    void initTestCase()
    {
        QVERIFY(setUpWindowSet());
        table = windows().TABLE1Form;
        chart = windows().GForm1;
    }
    void cleanup() { QCOMPARE(prompt->unexpected, 0); }

    // 4 to 211 bar gave ticks at 55.75, 107.5, ...; time spans of a few
    // milliseconds to a few seconds, and a zoomed part of each.
    void ticksOnRoundValues_data()
    {
        QTest::addColumn<int>("interval");
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("peak");
        QTest::newRow("211 bar over 0.1 s") << 2000 << 5 << 211;
        QTest::newRow("500 bar over 6 s") << 20000 << 30 << 500;
        QTest::newRow("37 bar over 30 ms") << 125 << 24 << 37;
        QTest::newRow("9 bar over 10 ms") << 1000 << 1 << 9;
        QTest::newRow("3333 PSI over 0.25 s") << 500 << 50 << 3333;
    }
    void ticksOnRoundValues()
    {
        QFETCH(int, interval);
        QFETCH(int, rows);
        QFETCH(int, peak);
        open(recording(interval, rows, peak));
        chart->show();
        QVERIFY(QTest::qWaitForWindowExposed(chart));
        QCOMPARE(notRound(chart->axisX), QString());
        QCOMPARE(notRound(chart->axisY), QString());
        // The values' axis holds the whole recording.
        QVERIFY(chart->axisY->min() <= peak / (rows * 10) && chart->axisY->max() >= peak);
        zoom();
        QCOMPARE(notRound(chart->axisX), QString());
        doubleClick();
        QCOMPARE(notRound(chart->axisX), QString());
        chart->hide();
    }

    // How to zoom and back: the chart's tooltip and the status line under
    // it, which follows the zoom. The design's controls stay where they were.
    void zoomHints()
    {
        open(recording(2000, 5, 50));
        chart->show();
        QVERIFY(QTest::qWaitForWindowExposed(chart));
        QVERIFY(!Msg("ChartZoomHint").isEmpty());
        QCOMPARE(chart->Chart1->toolTip(), Msg("ChartZoomHint"));
        QCOMPARE(chart->StatusLine->text(), Msg("ChartZoomHint"));
        QVERIFY(chart->StatusLine->isVisible());
        zoom();
        QCOMPARE(chart->StatusLine->text(), Msg("ChartZoomedHint"));
        doubleClick();
        QCOMPARE(chart->StatusLine->text(), Msg("ChartZoomHint"));

        QCOMPARE(chart->Chart1->geometry(), QRect(10, 50, 640, 500));
        QCOMPARE(chart->Edit1->geometry(), QRect(10, 10, 640, 24));
        QCOMPARE(chart->Print->geometry(), QRect(660, 10, 87, 25));
        QCOMPARE(chart->Label1->pos(), QPoint(660, 60));
        QCOMPARE(chart->Label2->pos(), QPoint(660, 84));
        QVERIFY(chart->rect().contains(chart->StatusLine->geometry()));
        for (QWidget *w : {static_cast<QWidget *>(chart->Chart1), static_cast<QWidget *>(chart->Edit1),
                           static_cast<QWidget *>(chart->Print), static_cast<QWidget *>(chart->Label1),
                           static_cast<QWidget *>(chart->Label2)})
            QVERIFY2(!chart->StatusLine->geometry().intersects(w->geometry()), qPrintable(w->objectName()));
        chart->hide();
    }

    // Zoomed into one recording, then a new one comes (another table, or
    // the table's Delete): the double click shows the new one whole, and
    // keeps doing so after the next zoom.
    void aNewRecordingAfterAZoom_data()
    {
        QTest::addColumn<bool>("deleted");
        QTest::newRow("another table") << false;
        QTest::newRow("Delete") << true;
    }
    void aNewRecordingAfterAZoom()
    {
        QFETCH(bool, deleted);
        open(recording(2000, 5, 50));
        chart->show();
        QVERIFY(QTest::qWaitForWindowExposed(chart));
        const Range first = range();
        zoom();
        QVERIFY(range().x1 - range().x0 < (first.x1 - first.x0) / 2);
        if (deleted)
            table->DeleteClick1();
        else
            open(recording(20000, 30, 500));
        const Range whole = range();
        QVERIFY(!(whole == first));
        doubleClick();
        QCOMPARE(range(), whole);
        zoom();
        QVERIFY(range().x1 - range().x0 < (whole.x1 - whole.x0) / 2);
        doubleClick();
        QCOMPARE(range(), whole);
        doubleClick();
        QCOMPARE(range(), whole);
    }
};

int main(int argc, char **argv)
{
    rq7test::installStrictMessages();
    rq7::Rq7Application app(argc, argv);
    TstTransientChart t;
    return rq7test::execStrict(&t, argc, argv);
}
#include "tst_transientchart.moc"
