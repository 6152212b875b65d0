// Window positions on a 1024x768 screen: a stored position comes back with
// the whole window on a screen, a window never shown keeps its file at Exit,
// and a tab change leaves the main window where the user put it.
#include "app/application.h"
#include "app/startwindow.h"
#include "app/windowpos.h"
#include "app/windowset.h"
#include "charts/aboutwindow.h"
#include "langtool/languagetoolwindow.h"
#include "link/comwindow.h"
#include "measure/mainwindow.h"
#include "support/offscreenscreens.h"
#include "support/simhelpers.h"
#include "support/strictmessages.h"
#include "support/testfiles.h"
#include "support/windowsetfixture.h"
#include "tables/transienttablewindow.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTabBar>
#include <QtTest>

using namespace rq7;
using rq7test::fileBytes;
using rq7test::putFile;

namespace {

const QRect kScreen(0, 0, 1024, 768);

// What the files hold when the program starts ("top left height width").
const struct {
    const char *file;
    QByteArray content;
} kStored[] = {
    {"rq7cfg1.pos", "1900 1000 400 300"}, // right of and below the screen
    {"rq7cfg2.pos", "10 -800 200 300"},   // left of it
    {"rq7cfg9.pos", "-60 200 250 350"},   // above it
    {"rq7cfg5.pos", "5 5 2000 3000"},     // larger than it
    {"rq7cfg12.pos", "100 1500 300 400"}, // on a second screen, gone now
};

QString frameText(const QWidget *w)
{
    const QRect f = w->frameGeometry();
    return QString("%1 frame %2,%3 %4x%5").arg(w->objectName()).arg(f.x()).arg(f.y()).arg(f.width()).arg(f.height());
}

} // namespace

class TstWindowPos : public QObject, rq7test::WindowSetFixture {
    Q_OBJECT
    TForm1 *f1 = nullptr;
    QList<int> exits;

    QRect area() const { return QGuiApplication::primaryScreen()->availableGeometry(); }

private slots:
    void initTestCase()
    {
        QCOMPARE(area(), kScreen);
        rq7test::mapPorts(0, nullptr); // the machine's own ports take no part
        QVERIFY(enterDir());
        QVERIFY(QDir().mkpath("ini"));
        for (const auto &s : kStored)
            putFile(QString("ini/") + s.file, s.content);
        TForm1::endProcess = [this](int code) { exits << code; };
        buildWindows();
        f1 = windows().Form1;
    }
    void cleanupTestCase() { QCOMPARE(prompt->unexpected, 0); }

    void fitOnScreens_data()
    {
        QTest::addColumn<QList<QRect>>("areas");
        QTest::addColumn<int>("primary");
        QTest::addColumn<QRect>("frame");
        QTest::addColumn<QRect>("expected");
        const QList<QRect> small{kScreen};
        const QRect panelBelow(0, 0, 1366, 736); // 1366x768, 32-pixel panel at the foot
        const QRect panelAbove(0, 32, 1366, 736);
        const QRect second(1366, 0, 1920, 1080);
        const QList<QRect> two{panelBelow, second};
        QTest::newRow("fits: kept") << small << 0 << QRect(100, 50, 400, 300) << QRect(100, 50, 400, 300);
        QTest::newRow("right and below") << small << 0 << QRect(1000, 1900, 306, 444) << QRect(718, 324, 306, 444);
        QTest::newRow("left of it") << small << 0 << QRect(-800, 10, 312, 244) << QRect(0, 10, 312, 244);
        QTest::newRow("above it") << small << 0 << QRect(200, -60, 362, 294) << QRect(200, 0, 362, 294);
        QTest::newRow("larger: shrunk") << small << 0 << QRect(5, 5, 3012, 2044) << QRect(0, 0, 1024, 768);
        QTest::newRow("foot in the panel") << QList<QRect>{panelBelow} << 0 << QRect(100, 500, 400, 300)
                                           << QRect(100, 436, 400, 300);
        QTest::newRow("head under the panel") << QList<QRect>{panelAbove} << 0 << QRect(100, 0, 400, 300)
                                              << QRect(100, 32, 400, 300);
        QTest::newRow("taller than the area") << QList<QRect>{panelBelow} << 0 << QRect(10, 10, 955, 754)
                                              << QRect(10, 0, 955, 736);
        QTest::newRow("on the second screen: kept") << two << 0 << QRect(2000, 100, 800, 600)
                                                    << QRect(2000, 100, 800, 600);
        QTest::newRow("mostly on the second") << two << 0 << QRect(1200, 100, 800, 600) << QRect(1366, 100, 800, 600);
        QTest::newRow("mostly on the first") << two << 0 << QRect(800, 100, 800, 600) << QRect(566, 100, 800, 600);
        QTest::newRow("second screen gone") << QList<QRect>{panelBelow} << 0 << QRect(2000, 100, 800, 600)
                                            << QRect(566, 100, 800, 600);
        QTest::newRow("on none: the primary") << QList<QRect>{second, panelBelow} << 1 << QRect(-3000, -3000, 400, 300)
                                              << QRect(0, 0, 400, 300);
    }
    void fitOnScreens()
    {
        QFETCH(QList<QRect>, areas);
        QFETCH(int, primary);
        QFETCH(QRect, frame);
        QFETCH(QRect, expected);
        QCOMPARE(rq7::fitOnScreens(frame, areas, primary), expected);
    }

    // First, while only the main window has been up: Exit writes its file
    // and leaves every other as it was, and makes none for a window without.
    void windowsNeverShownKeepTheirFiles()
    {
        QVERIFY(!QFile::exists("ini/rq7cfg7.pos"));
        f1->show();
        QVERIFY(QTest::qWaitForWindowExposed(f1));
        prompt->answers = {Answer::Yes};
        f1->Exit1Click();
        QCOMPARE(exits, QList<int>{0});
        for (const auto &s : kStored) {
            if (QByteArray(s.file) != "rq7cfg1.pos")
                QCOMPARE(fileBytes(QString("ini/") + s.file), s.content);
        }
        QVERIFY(!QFile::exists("ini/rq7cfg7.pos"));
        QCOMPARE(fileBytes("ini/rq7cfg1.pos"),
                 QString("%1 %2 %3 %4").arg(f1->y()).arg(f1->x()).arg(f1->height()).arg(f1->width()).toLatin1());
    }

    // The windows that read the files above at their creation.
    void storedPositionsComeBackOnScreen()
    {
        const Windows &w = windows();
        const QList<QWidget *> read{w.Form1, w.RSForm, w.AboutBox, w.TABLE1Form, w.Form2};
        for (QWidget *window : read) {
            window->show();
            QVERIFY(QTest::qWaitForWindowExposed(window));
            QVERIFY2(area().contains(window->frameGeometry()), qPrintable(frameText(window)));
            if (window != f1)
                window->hide();
        }
        // Shrunk from 3000 by 2000 and put in the corner.
        QCOMPARE(w.TABLE1Form->frameGeometry().topLeft(), kScreen.topLeft());
        QVERIFY(w.TABLE1Form->width() > kScreen.width() / 2 && w.TABLE1Form->height() > kScreen.height() / 2);
    }

    // Any window: a position that fits is kept to the pixel, one that does
    // not comes back whole on the screen.
    void positionFiles_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<bool>("kept");
        QTest::newRow("fits") << QByteArray("100 200 300 400") << true;
        QTest::newRow("fits at the corner") << QByteArray("0 0 300 400") << true;
        QTest::newRow("right edge out") << QByteArray("100 900 300 400") << false;
        QTest::newRow("foot out") << QByteArray("600 100 300 400") << false;
        QTest::newRow("far away") << QByteArray("2000000000 -2000000000 300 400") << false;
        QTest::newRow("huge") << QByteArray("0 0 2000000000 2000000000") << false;
    }
    void positionFiles()
    {
        QFETCH(QByteArray, content);
        QFETCH(bool, kept);
        putFile("ini/rq7cfg9.pos", content);
        QWidget w;
        LoadWindowPos("rq7cfg9.pos", &w);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QVERIFY2(area().contains(w.frameGeometry()), qPrintable(frameText(&w)));
        const QList<QByteArray> v = content.split(' ');
        const QRect stored(v[1].toInt(), v[0].toInt(), v[3].toInt(), v[2].toInt());
        QCOMPARE(QRect(w.pos(), w.size()) == stored, kept);
    }

    void tabChangeKeepsTheMainWindowWhereTheUserPutIt()
    {
        f1->show();
        f1->Tabs->setCurrentIndex(0);
        f1->move(40, 20);
        for (int t : {1, 2, 0, 2}) {
            f1->Tabs->setCurrentIndex(t);
            QCOMPARE(f1->pos(), QPoint(40, 20));
            QCOMPARE(f1->size(), QSize(955, t == 0 ? 510 : 710));
        }
        // Where the taller page would hang below the screen, it moves up
        // just enough.
        f1->Tabs->setCurrentIndex(0);
        f1->move(40, 200);
        QCOMPARE(f1->pos(), QPoint(40, 200));
        f1->Tabs->setCurrentIndex(1);
        QCOMPARE(f1->size(), QSize(955, 710));
        QCOMPARE(f1->x(), 40);
        QVERIFY2(area().contains(f1->frameGeometry()), qPrintable(frameText(f1)));
        QCOMPARE(f1->frameGeometry().bottom(), area().bottom());
        windows().RSForm->hide(); // the tab change looked for a port
    }
};

int main(int argc, char **argv)
{
    rq7test::OffscreenScreens screens({kScreen});
    rq7test::installStrictMessages();
    rq7::Rq7Application app(argc, argv);
    TstWindowPos t;
    return rq7test::execStrict(&t, argc, argv);
}
#include "tst_windowpos.moc"
