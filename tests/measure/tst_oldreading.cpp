// The Measurement tab's displays never show an old reading as live: the
// simulated device on a pseudo-terminal falls silent, goes away, or the poll
// stops, and the displays turn grey with the time of their last reading.
#include "app/application.h"
#include "app/startwindow.h"
#include "app/windowset.h"
#include "link/comlink.h"
#include "link/comwindow.h"
#include "langtool/languagetoolwindow.h"
#include "link/exchange.h"
#include "measure/mainwindow.h"
#include "measure/measurementpoll.h"
#include "sim/simulator.h"
#include "support/devicefixture.h"
#include "support/strictmessages.h"
#include "support/testfiles.h"

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QSlider>
#include <QTabBar>
#include <QTimer>
#include <QtTest>
#include <memory>

using namespace rq7;
using rq7sim::Simulator;

namespace {

const int kDevicePort = 5;
const int kContrast = 40;

} // namespace

class TstOldReading : public QObject, rq7test::DeviceFixture {
    Q_OBJECT
    TForm1 *f1 = nullptr;
    // Wall clock around the last frame: its "hh:mm:ss" is one of the two.
    QTime frameBefore, frameAfter;
    qint64 frameAt = 0; // the link's clock when it came
    std::unique_ptr<Simulator> suiteDevice; // while a test has its own in sim

    void tick()
    {
        rq7test::settleLink(*sim);
        clock->advance(f1->Timer1->interval());
        f1->Timer1Timer();
    }

    // The poll running on the Measurement tab, ticked by hand.
    void startPolling()
    {
        f1->Process->setChecked(false);
        f1->Process->setChecked(true);
        f1->Timer1->stop();
        QVERIFY(f1->poll->running());
    }

    // Ticks until the device's next frame is on the displays.
    void nextFrame()
    {
        QSignalSpy frames(f1->poll, &MeasurementPoll::frameReceived);
        frameBefore = QTime::currentTime();
        for (int t = 0; t < 6 && frames.isEmpty(); ++t)
            tick();
        frameAfter = QTime::currentTime();
        QCOMPARE(frames.size(), 1);
        frameAt = clock->now();
    }

    QStringList lastReadingTexts(const QString &words = "Last reading %1") const
    {
        return {words.arg(frameBefore.toString("hh:mm:ss")), words.arg(frameAfter.toString("hh:mm:ss"))};
    }

    static QColor textColour(QLabel *d)
    {
        d->ensurePolished();
        return d->palette().color(QPalette::WindowText);
    }

    static bool isDimmed(QLabel *d)
    {
        const QColor c = textColour(d);
        return c != contrastColours(kContrast).text && c.red() == c.green() && c.green() == c.blue();
    }

    // Every display live: the slider's colours, no hint.
    void verifyLive()
    {
        const DisplayColours live = contrastColours(kContrast);
        for (QLabel *d : f1->Display) {
            QCOMPARE(textColour(d), live.text);
            QCOMPARE(d->palette().color(QPalette::Window), live.background);
            QCOMPARE(d->toolTip(), QString());
            const QString description = d->accessibleDescription();
            QVERIFY2(!description.isEmpty() && !description.contains(QRegularExpression("\\d\\d:\\d\\d:\\d\\d")),
                     qPrintable(description));
        }
    }

    // Every display grey on its background, saying when its values were read.
    void verifyDimmed(const QString &words = "Last reading %1")
    {
        const QStringList texts = lastReadingTexts(words);
        for (QLabel *d : f1->Display) {
            QVERIFY2(isDimmed(d), qPrintable(d->objectName() + " " + textColour(d).name()));
            QCOMPARE(d->palette().color(QPalette::Window), contrastColours(kContrast).background);
            QVERIFY2(texts.contains(d->toolTip()), qPrintable(d->toolTip()));
            QCOMPARE(d->accessibleDescription(), d->toolTip());
        }
    }

private slots:
    void initTestCase()
    {
        QVERIFY(setUpWindowSet(kDevicePort));
        f1 = windows().Form1;
        f1->Kontrast->setValue(kContrast);
    }
    void init()
    {
        windows().Form0->Timer2->stop();
        link().selection = kDevicePort;
        ComOpen();
        QVERIFY(ComHandle());
        resetDevice();
        link().NoEchoCount = 0;
        ShowEcho();
        startPolling();
    }
    void cleanup()
    {
        if (!suiteDevice)
            return;
        std::swap(sim, suiteDevice);
        suiteDevice.reset();
        rq7test::attachLink(*sim);
        rq7test::mapPorts(kDevicePort, sim.get());
    }
    void cleanupTestCase() { QCOMPARE(prompt->unexpected, 0); }

    void silentDeviceDimsWithinASecondAndAHalf()
    {
        nextFrame();
        verifyLive();
        QVERIFY(!f1->Display[0]->text().trimmed().isEmpty() || !f1->Display[4]->text().trimmed().isEmpty());

        sim->setSilent(true);
        while (!isDimmed(f1->Display[0]) && clock->now() - frameAt < 3000) {
            QCOMPARE(f1->Display[0]->toolTip(), QString());
            tick();
        }
        const qint64 after = clock->now() - frameAt;
        QVERIFY2(after >= 1000 && after <= 1500, qPrintable(QString::number(after)));
        verifyDimmed();

        // The first frame again: live at once.
        sim->setSilent(false);
        nextFrame();
        verifyLive();
    }

    void lostPortDimsAndTurnsRedAtOnce()
    {
        suiteDevice = std::make_unique<Simulator>();
        std::swap(sim, suiteDevice);
        QVERIFY(sim->start());
        rq7test::attachLink(*sim);
        rq7test::mapPort(6, sim->slavePath());
        link().selection = 6;
        ComOpen();
        QVERIFY(ComHandle());
        nextFrame();
        verifyLive();
        QVERIFY(!f1->Shape6->isHidden());
        QVERIFY(f1->Shape5->isHidden());

        // Unplugged: the link notices by itself; no tick, no time passes.
        QSignalSpy lost(&link(), &ComLink::portLost);
        sim->stop();
        QTRY_COMPARE(lost.size(), 1);
        QCOMPARE(clock->now(), frameAt);
        QVERIFY(link().NoEchoCount < kNoEchoLimit); // not the silent device's count
        verifyDimmed();
        QVERIFY(!f1->Shape5->isHidden());
        QVERIFY(f1->Shape6->isHidden());
    }

    void stoppedPollDimsAtOnce_data()
    {
        QTest::addColumn<int>("how");
        QTest::newRow("Process unticked") << 0;
        QTest::newRow("COM window") << 1;
        QTest::newRow("Menu setup tab") << 2;
        QTest::newRow("language tool") << 3;
        QTest::newRow("a transfer's pause") << 4;
    }
    void stoppedPollDimsAtOnce()
    {
        QFETCH(int, how);
        nextFrame();
        verifyLive();
        switch (how) {
        case 0:
            f1->Process->setChecked(false);
            break;
        case 1:
            f1->action("COM2")->trigger();
            break;
        case 2:
            f1->Tabs->setCurrentIndex(1);
            break;
        case 3:
            f1->TavexClick();
            break;
        case 4:
            Exchange::stopAllTransfers();
            QVERIFY(f1->Process->isChecked()); // a pause: the tick stays
            break;
        }
        QVERIFY(!f1->poll->running());
        QCOMPARE(clock->now(), frameAt);
        verifyDimmed();
        windows().RSForm->hide();
        windows().Form2->hide();
        f1->Tabs->setCurrentIndex(0);
    }

    // Change stops the poll while it applies the other language and starts
    // it again: still old, and said in the new language.
    void languageChangeDims()
    {
        QVERIFY(QFile::copy(RQ7_SOURCE_DIR "/data/Own2-rq7cfg.txt", dir.path() + "/Own2-rq7cfg.txt"));
        nextFrame();
        verifyLive();
        f1->ChangeClick();
        QVERIFY(f1->poll->running());
        verifyDimmed("Letzter Messwert %1");
        f1->ChangeClick();
        verifyDimmed();
        nextFrame();
        verifyLive();
    }
};

int main(int argc, char **argv)
{
    rq7test::installStrictMessages();
    rq7::Rq7Application app(argc, argv);
    TstOldReading t;
    return rq7test::execStrict(&t, argc, argv);
}
#include "tst_oldreading.moc"
