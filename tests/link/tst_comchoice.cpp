// The COM window in the window set as the program builds it, against
// devices on pseudo-terminals: a lost port named in its hint line, and the
// user's port choice against the start window's automatic search.
#include "app/application.h"
#include "app/startwindow.h"
#include "app/windowset.h"
#include "link/comlink.h"
#include "link/comwindow.h"
#include "link/exchange.h"
#include "measure/mainwindow.h"
#include "menusetup/menuworker.h"
#include "sim/simulator.h"
#include "support/simhelpers.h"
#include "support/strictmessages.h"
#include "support/windowsetfixture.h"

#include <QCheckBox>
#include <QLabel>
#include <QRegularExpression>
#include <QListView>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <memory>

using namespace rq7;
using rq7sim::Simulator;

namespace {

void clickEntry(TRSForm *f, int n)
{
    QTest::mouseClick(f->COM->viewport(), Qt::LeftButton, {}, f->COM->visualRect(f->COM->model()->index(n, 0)).center());
}

bool hintShown(TRSForm *f) { return !f->PortHint->isHidden(); }

} // namespace

class TstComChoice : public QObject, rq7test::WindowSetFixture {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        rq7test::mapPorts(0, nullptr); // the machine's own ports never take part
        QVERIFY(setUpWindowSet());
    }
    void init()
    {
        StopTransferTimers();
        rq7test::mapPorts(0, nullptr);
        windows().RSForm->Stop->setChecked(false);
        windows().RSForm->clearPortHint();
    }
    void cleanupTestCase() { QCOMPARE(prompt->unexpected, 0); }

    // The open port goes away: the hint line names it until the device is
    // found again, by a search or on the same port.
    void aLostPortIsNamed_data()
    {
        QTest::addColumn<int>("foundOn");
        QTest::newRow("search finds it elsewhere") << 20;
        QTest::newRow("the same port opens again") << 9;
    }
    void aLostPortIsNamed()
    {
        QFETCH(int, foundOn);
        TRSForm *rs = windows().RSForm;
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString path = dir.path() + "/rq7-adapter"; // a stable name, as a USB adapter's
        auto device = std::make_unique<Simulator>();
        QVERIFY(device->start());
        QVERIFY(device->placeSymlink(path));
        rq7test::mapPort(9, path);
        rs->show();
        clickEntry(rs, 9);
        QVERIFY(!rs->Shape2->isHidden());
        QVERIFY(!hintShown(rs));

        device->stop();
        ComIdentify(); // the next exchange finds the port gone
        QTRY_VERIFY(!ComHandle());
        QVERIFY(hintShown(rs));
        QCOMPARE(rs->PortHint->text(), path + QString(" (COM\u00a09) was lost: check the cable, then Find COM."));
        QVERIFY(rs->PortHint->geometry().bottom() < rs->height());
        ComOpen(); // still gone: the hint stays
        QVERIFY(!ComHandle());
        QVERIFY(hintShown(rs));

        auto again = std::make_unique<Simulator>();
        QVERIFY(again->start());
        if (foundOn == 9) {
            QVERIFY(again->placeSymlink(path));
            ComOpen(); // as the poll's next tick does
        } else {
            rq7test::mapPort(foundOn, again->slavePath());
            QVERIFY(rs->searchAgain());
        }
        QVERIFY(ComHandle());
        QCOMPARE(link().selection, foundOn);
        QVERIFY(!hintShown(rs));
        QCOMPARE(rs->PortHint->text(), QString());
        StopTransferTimers();
        ComClose();
    }

    // The device does not identify itself, so a search passes it over and
    // closes it: a port the user wants, which no search would pick.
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
            clickEntry(rs, 7);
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

    // A transfer cut short left the device in interface mode, where it
    // ignores the identification: a search or a click on its port sends it
    // 'E' first, and finds it.
    void aDeviceLeftInInterfaceModeIsFound_data()
    {
        QTest::addColumn<bool>("click");
        QTest::newRow("a search") << false;
        QTest::newRow("a click on its port") << true;
    }
    void aDeviceLeftInInterfaceModeIsFound()
    {
        QFETCH(bool, click);
        Simulator device;
        QVERIFY(device.start());
        rq7test::mapPort(5, device.slavePath());
        TRSForm *rs = windows().RSForm;
        link().selection = 5;
        ComOpen();
        QVERIFY(ComHandle());
        rq7test::attachLink(device);
        ComWriteByte('P');
        rq7test::settled(device);
        QVERIFY(device.interfaceMode());
        ComPurge(PurgeRxClear);
        Exchange::setDeviceInInterfaceMode(true); // as the cut transfer left it
        ComClose();
        if (click) {
            rs->show();
            clickEntry(rs, 5);
            QVERIFY(!rs->Shape2->isHidden()); // green
        } else {
            QVERIFY(rs->searchAgain());
        }
        QCOMPARE(link().selection, 5);
        QVERIFY(!device.interfaceMode());
        QVERIFY(!Exchange::deviceInInterfaceMode());
        StopTransferTimers();
        ComClose();
        rs->hide();
    }

    // The device is silent when the user chooses its port during the
    // automatic search: the search stops as asked, and with Process ticked
    // the chosen port is polled, so the readings come once the device
    // answers again, without Process toggled.
    void aChosenSilentPortIsPolled()
    {
        Simulator device;
        QVERIFY(device.start());
        device.setSilent(true);
        rq7test::mapPort(7, device.slavePath());
        TForm0 *f0 = windows().Form0;
        TForm1 *f1 = windows().Form1;
        TRSForm *rs = windows().RSForm;
        {
            // As at start-up: Process ticked, the poll waiting for a search.
            const QSignalBlocker quiet(f1->Process);
            f1->Process->setChecked(true);
        }
        QVERIFY(!f1->Timer1->isActive());
        rs->show();
        bool clicked = false;
        QTimer user;
        connect(&user, &QTimer::timeout, this, [&] {
            if (clicked || rs->searching() || f0->SearchCount < 1)
                return;
            clicked = true;
            clickEntry(rs, 7);
        });
        user.start(0);
        f0->Timer2->start();
        QTRY_VERIFY_WITH_TIMEOUT(clicked && !rs->searching(), 10000);
        user.stop();
        QVERIFY(rs->Stop->isChecked());
        QCOMPARE(link().selection, 7);
        QVERIFY(!f1->Shape5->isHidden()); // red: silent when chosen
        QVERIFY(f1->Process->isChecked());

        device.setSilent(false);
        QTRY_VERIFY_WITH_TIMEOUT(f1->Display[0]->text().contains(QRegularExpression("\\d")), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(!f1->Shape6->isHidden(), 10000); // green
        QVERIFY(f1->Shape5->isHidden());
        QVERIFY(!f0->Timer2->isActive());
        StopTransferTimers();
        ComClose();
        rs->hide();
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
