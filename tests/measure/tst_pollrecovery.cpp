// The live readings after a transfer the device cut short, against the
// simulated device on a pseudo-terminal with the real timers: the device
// falls silent inside a reply, the user goes to the Measurement tab, and the
// device comes back still in interface mode, first sending what it held.
// The displays fill within a few seconds.
#include "app/application.h"
#include "app/windowset.h"
#include "link/comlink.h"
#include "link/exchange.h"
#include "link/interfacemode.h"
#include "measure/mainwindow.h"
#include "sim/simulator.h"
#include "support/devicefixture.h"
#include "support/strictmessages.h"

#include <QCheckBox>
#include <QLabel>
#include <QTabBar>
#include <QtTest>
#include <atomic>
#include <memory>

using namespace rq7;

namespace {

const int kDevicePort = 6;

// Block-like bytes as a device flushes them: entries, no line end for long.
QByteArray heldBytes(int size)
{
    QByteArray out = "UPLD 00002 01000";
    for (int i = 0; out.size() < size; ++i)
        out += ' ' + QByteArray::number(100 + i % 900) + '.' + QByteArray::number(i % 10);
    return out + "\r\n";
}

} // namespace

class TstPollRecovery : public QObject, rq7test::DeviceFixture {
    Q_OBJECT
    TForm1 *f1 = nullptr;

private slots:
    void initTestCase()
    {
        QVERIFY(setUpWindowSet(kDevicePort));
        clock.reset(); // the real clock: the poll runs on its own timer
        f1 = windows().Form1;
        transferBeep = [] {};
    }
    void init()
    {
        windows().Form0->Timer2->stop();
        f1->Tabs->setCurrentIndex(0);
        QVERIFY(openFreshDevice());
        prompt->answers.clear();
        prompt->asked.clear();
    }
    void cleanup()
    {
        sim->setReplyOverride(nullptr);
        sim->setSilent(false);
        f1->Tabs->setCurrentIndex(0);
        QVERIFY(!sim->interfaceMode());
    }

    void readingsAfterAHeldTransfer_data()
    {
        QTest::addColumn<int>("tab");
        QTest::addColumn<QByteArray>("request"); // the reply the device holds
        QTest::newRow("menu read, held inside its block") << 1 << QByteArray("U2 ");
        QTest::newRow("record view, held inside a header") << 2 << QByteArray("U0 12");
    }
    void readingsAfterAHeldTransfer()
    {
        QFETCH(int, tab);
        QFETCH(QByteArray, request);
        auto held = std::make_shared<std::atomic<bool>>(false);
        rq7sim::Simulator *device = sim.get();
        const QByteArray flushed = heldBytes(8000);
        sim->setReplyOverride([=](const QByteArray &r) -> std::optional<QByteArray> {
            if (!r.startsWith(request))
                return std::nullopt;
            device->setSilent(true);
            *held = true;
            return flushed.left(40);
        });
        f1->Tabs->setCurrentIndex(tab);
        prompt->answers = {Answer::Ok, Answer::Ok};
        if (tab == 1)
            f1->AllReadxClick();
        else
            f1->ViewxClick();
        QTRY_VERIFY_WITH_TIMEOUT(*held, 10000);

        // The user leaves the page of the stalled transfer.
        f1->Tabs->setCurrentIndex(0);
        QVERIFY(f1->Process->isChecked());
        for (QLabel *d : f1->Display)
            d->clear();
        QVERIFY(sim->interfaceMode());

        sim->setReplyOverride(nullptr);
        sim->setSilent(false);
        sim->writeRaw(flushed.mid(40));
        QTRY_VERIFY_WITH_TIMEOUT(!f1->Display[0]->text().trimmed().isEmpty()
                                     || !f1->Display[4]->text().trimmed().isEmpty(),
                                 10000);
        QVERIFY(!sim->interfaceMode());
        QVERIFY(!Exchange::deviceInInterfaceMode()); // no later transfer sends a needless 'E'
    }
};

int main(int argc, char **argv)
{
    rq7test::installStrictMessages();
    rq7::Rq7Application app(argc, argv);
    TstPollRecovery t;
    return rq7test::execStrict(&t, argc, argv);
}
#include "tst_pollrecovery.moc"
