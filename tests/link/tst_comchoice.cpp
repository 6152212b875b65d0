// The user's port choice against the start window's automatic search, in
// the window set as the program builds it. The device on a pseudo-terminal
// does not identify itself, so a search passes it over and closes it: the
// port is one the user wants, which no search would pick.
#include "app/application.h"
#include "app/startwindow.h"
#include "app/windowset.h"
#include "link/comlink.h"
#include "link/comwindow.h"
#include "menusetup/menuworker.h"
#include "sim/simulator.h"
#include "support/simhelpers.h"
#include "support/strictmessages.h"
#include "support/windowsetfixture.h"

#include <QCheckBox>
#include <QListView>
#include <QTimer>
#include <QtTest>

using namespace rq7;
using rq7sim::Simulator;

class TstComChoice : public QObject, rq7test::WindowSetFixture {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        rq7test::mapPorts(0, nullptr); // the machine's own ports never take part
        QVERIFY(setUpWindowSet());
    }
    void cleanupTestCase() { QCOMPARE(prompt->unexpected, 0); }

    void aPortChosenDuringTheAutomaticSearchStaysOpen()
    {
        Simulator device;
        QVERIFY(device.start());
        device.setReplyOverride(rq7test::replyTo(QByteArray(1, '\x02'), QByteArray()));
        rq7test::mapPort(7, device.slavePath());
        TForm0 *f0 = windows().Form0;
        TRSForm *rs = windows().RSForm;
        rs->show(); // the user opened it (Sel COM)

        // The user clicks "COM 7" after the first automatic search, while
        // the next is due. (A click during a search: tst_comwindow.)
        bool clicked = false;
        QTimer user;
        connect(&user, &QTimer::timeout, this, [&] {
            if (clicked || rs->searching() || f0->SearchCount < 1)
                return;
            clicked = true;
            QTest::mouseClick(rs->COM->viewport(), Qt::LeftButton, {},
                              rs->COM->visualRect(rs->COM->model()->index(7, 0)).center());
        });
        user.start(0);
        f0->Timer2->start(); // as the intro's end does
        QTRY_VERIFY_WITH_TIMEOUT(clicked && !rs->searching(), 10000);
        user.stop();

        // Longer than the automatic search's interval: no search closes it.
        const int searches = f0->SearchCount;
        QTest::qWait(f0->Timer2->interval() + 500);
        QVERIFY(ComHandle());
        QCOMPARE(link().selection, 7);
        QVERIFY(rs->Stop->isChecked());
        QCOMPARE(f0->SearchCount, searches);
        QVERIFY(!f0->Timer2->isActive());

        // The next action uses it: the menu read enters interface mode.
        device.clearTranscript();
        windows().MENUForm->AllReadClick();
        QVERIFY2(prompt->asked.isEmpty(), qPrintable(prompt->asked.value(0).text));
        QTRY_VERIFY(device.requests().contains(QByteArray("P")));
        StopTransferTimers();
        ComClose();
    }
};

int main(int argc, char **argv)
{
    rq7test::installStrictMessages();
    rq7::Rq7Application app(argc, argv);
    TstComChoice t;
    return rq7test::execStrict(&t, argc, argv);
}
#include "tst_comchoice.moc"
