// The transient chart's zoom: a rubber band over the plot, a double click
// back to the whole recording, with the recordings coming from the table
// window as the program fills them. Whole window set, offscreen platform.
#include "app/application.h"
#include "app/windowset.h"
#include "charts/transientchartwindow.h"
#include "support/strictmessages.h"
#include "support/testfiles.h"
#include "support/windowsetfixture.h"
#include "tables/transienttablewindow.h"

#include <QChart>
#include <QChartView>
#include <QValueAxis>
#include <QtTest>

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
