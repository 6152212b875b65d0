// The chart windows beside their tables, on a 1366 x 768 screen: the first
// time beside the table (or, without room, clear of its title line), then
// where the user put them. Save Txt and Copy leave a chart where it is and
// behind; Open Txt and Graphics bring it to the front at its place. The
// whole window set under the offscreen platform.
#include "app/application.h"
#include "app/windowset.h"
#include "charts/currentchartwindow.h"
#include "charts/transientchartwindow.h"
#include "support/offscreenscreens.h"
#include "support/strictmessages.h"
#include "support/testfiles.h"
#include "support/windowsetfixture.h"
#include "tables/currenttablewindow.h"
#include "tables/transienttablewindow.h"

#include <QApplication>
#include <QPushButton>
#include <QScreen>
#include <QtTest>

using namespace rq7;
using namespace rq7test;

namespace {

const QByteArray kTransientFile = "#####Pump 3\r\nTr.(bar)\t\r\n01.02.2003\t\r\n04:05:06\t\r\n2000\t\r\n"
                                  "1.5\t2\t3\t4\t5\t6\t7\t8\t9\t10\t\r\n11\t12\t\r\n";
const QByteArray kCurrentFile = "#####Pump 7\r\nDate\tTime\tP1(bar)\tP2(bar)\tT(C)\tQ/N(l/min)\tPOW(kW)\t\t\r\n"
                                "01.02.2013\t10:00:00\t1,5\t2\t30\t40\t5\t\t\r\n"
                                "01.02.2013\t10:01:00\t2,5\t3\t31\t41\t6\t\t\r\n"
                                "01.02.2013\t10:02:05\t3,5\t4\t32\t42\t7\t\t\r\n";

// Counts the times a window is shown or hidden.
class ShowsAndHides : public QObject {
public:
    explicit ShowsAndHides(QWidget *w) { w->installEventFilter(this); }
    int count = 0;

protected:
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (e->type() == QEvent::Show || e->type() == QEvent::Hide)
            ++count;
        return false;
    }
};

} // namespace

class TstChartBeside : public QObject, WindowSetFixture {
    Q_OBJECT
    int saves = 0;

    TableWindow *table(bool transient) const
    {
        return transient ? static_cast<TableWindow *>(windows().TABLE1Form) : windows().TABLE2Form;
    }
    QWidget *chart(bool transient) const
    {
        return transient ? static_cast<QWidget *>(windows().GForm1) : windows().GForm2;
    }
    // Every posted call and the chart's drawing a moment later done.
    void settle()
    {
        QTest::qWait(20);
        QTRY_VERIFY(!windows().GForm2->refillPending());
    }
    void open(TableWindow *t, bool transient)
    {
        const QString name = transient ? "peak.tx1" : "data.tx2";
        putFile(name, transient ? kTransientFile : kCurrentFile);
        prompt->files = {name};
        t->OpenTXT->click();
        settle();
    }
    void save(TableWindow *t)
    {
        prompt->files = {QString("saved%1.txt").arg(++saves)};
        t->SaveTXT->click();
        settle();
    }
    bool activate(QWidget *w)
    {
        w->activateWindow();
        return QTest::qWaitFor([w] { return QApplication::activeWindow() == w; });
    }

private slots:
    void initTestCase()
    {
        QVERIFY(setUpWindowSet());
        QCOMPARE(QGuiApplication::primaryScreen()->availableGeometry(), QRect(0, 0, 1366, 768));
    }
    void cleanup() { QCOMPARE(prompt->unexpected, 0); }

    // The peak pressure table made narrow leaves room for its chart at its
    // right; the data table at its design size leaves none for its chart
    // of 1000 pixels, which then keeps clear of the title line.
    void besideTheTableThenWhereTheUserPutsIt_data()
    {
        QTest::addColumn<bool>("transient");
        QTest::addColumn<QSize>("tableSize");
        QTest::addColumn<bool>("room");
        QTest::newRow("peak pressure, room at the right") << true << QSize(560, 420) << true;
        QTest::newRow("data table, no room") << false << QSize(714, 555) << false;
    }
    void besideTheTableThenWhereTheUserPutsIt()
    {
        QFETCH(bool, transient);
        QFETCH(QSize, tableSize);
        QFETCH(bool, room);
        TableWindow *t = table(transient);
        QWidget *c = chart(transient);
        t->move(0, 0);
        t->resize(tableSize);
        t->show();
        QVERIFY(QTest::qWaitForWindowExposed(t));
        QVERIFY(!c->isVisible());

        open(t, transient);
        QVERIFY(c->isVisible());
        const QRect tableFrame = t->frameGeometry(), chartFrame = c->frameGeometry();
        QVERIFY2(QRect(0, 0, 1366, 768).contains(chartFrame), qPrintable(QStringLiteral("%1,%2 %3x%4").arg(chartFrame.x()).arg(chartFrame.y()).arg(chartFrame.width()).arg(chartFrame.height())));
        QVERIFY(!chartFrame.intersects(t->keepInSight().first()));
        if (room) {
            QCOMPARE(chartFrame.topLeft(), QPoint(tableFrame.right() + 1, tableFrame.top()));
        } else {
            // As high as the title line allows: the top buttons in sight.
            QVERIFY(chartFrame.intersects(tableFrame));
            QVERIFY(chartFrame.top() > t->SaveTXT->mapToGlobal(QPoint(0, t->SaveTXT->height())).y());
        }
        QTRY_COMPARE(QApplication::activeWindow(), c);

        // The user moves it; Save Txt and Copy redraw it there, behind.
        const QPoint place(300, 200);
        c->move(place);
        ShowsAndHides shown(c);
        for (const char *action : {"Save Txt", "Copy"}) {
            QVERIFY(activate(t));
            if (QByteArray(action) == "Save Txt")
                save(t);
            else
                t->Copy->click();
            settle();
            QVERIFY2(c->isVisible(), action);
            QCOMPARE(c->pos(), place);
            QCOMPARE(shown.count, 0);
            QCOMPARE(QApplication::activeWindow(), t);
        }

        // A second Open Txt brings it to the front where it is.
        open(t, transient);
        QTRY_COMPARE(QApplication::activeWindow(), c);
        QCOMPARE(c->pos(), place);

        // Hidden (as the main window's table entries do), then Graphics;
        // minimised, then Graphics.
        c->hide();
        t->GraphVisible->click();
        QTRY_VERIFY(c->isVisible());
        QCOMPARE(c->pos(), place);
        c->showMinimized();
        t->GraphVisible->click();
        QTRY_VERIFY(!c->isMinimized());
        QCOMPARE(c->pos(), place);
        c->hide();
        t->hide();
    }
};

int main(int argc, char **argv)
{
    rq7test::OffscreenScreens screen({QRect(0, 0, 1366, 768)});
    rq7test::installStrictMessages();
    rq7::Rq7Application app(argc, argv);
    TstChartBeside t;
    return rq7test::execStrict(&t, argc, argv);
}
#include "tst_chartbeside.moc"
