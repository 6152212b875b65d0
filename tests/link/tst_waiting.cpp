// Every wait for a silent device is told. The menu transfers, the
// datalogger's view and upload and the language download retry without end
// while the device says nothing; their page's status line then counts the
// seconds since the device last sent a byte (or since the start), from 3 s
// on, and shows the page's own text again once the device answers or the
// transfer is stopped. Against the simulated device on a pseudo-terminal,
// the link's clock moved by hand.
#include "app/application.h"
#include "app/messages.h"
#include "app/windowset.h"
#include "langtool/languagedownload.h"
#include "langtool/languagetoolwindow.h"
#include "link/comlink.h"
#include "link/interfacemode.h"
#include "logger/loggerworker.h"
#include "logger/recordupload.h"
#include "logger/recordview.h"
#include "measure/mainwindow.h"
#include "menusetup/menupage.h"
#include "menusetup/menuworker.h"
#include "sim/simulator.h"
#include "support/devicefixture.h"
#include "support/strictmessages.h"

#include <QLabel>
#include <QListWidget>
#include <QTableWidget>
#include <QTimer>
#include <QtTest>
#include <functional>

using namespace rq7;
using namespace rq7test;

namespace {

// One transfer as the user starts it, its timer ticked by hand.
struct Transfer {
    std::function<void()> start;
    std::function<void()> tick;
    QTimer *timer = nullptr;
    QLabel *label = nullptr;
    qint64 tickMs = kNormalByteWaitMs; // the clock between two ticks
    bool slowPort = false;             // the language tool open: slow time-outs
};

// How a row's transfer ends once the device's silence is over.
enum End { Completes, Retries, Stopped };

} // namespace

class TstWaiting : public QObject, DeviceFixture {
    Q_OBJECT
    QString m_design; // the page's own status text last given

    Transfer transfer(const QString &name)
    {
        const Windows &w = windows();
        TMENUForm *menu = w.MENUForm;
        TMEMOForm *memo = w.MEMOForm;
        TForm2 *tool = w.Form2;
        QLabel *menuStatus = w.Form1->menuPage->findChild<QLabel *>("Status");
        if (name == "menu read")
            return {[menu] { menu->AllReadClick(); }, [menu] { menu->Timer1Timer(); }, menu->Timer1, menuStatus};
        if (name == "menu write")
            return {[menu] { menu->AllWriteClick(); }, [menu] { menu->Timer2Timer(); }, menu->Timer2, menuStatus};
        if (name == "clock write")
            return {[menu] { menu->TimerWriteClick(); }, [menu] { menu->Timer3Timer(); }, menu->Timer3, menuStatus};
        if (name == "view")
            return {[memo] { memo->ViewClick(); }, [memo] { memo->Timer3Timer(); }, memo->Timer3, w.Form1->Label1};
        if (name == "upload")
            return {[memo, f1 = w.Form1] {
                        f1->Record->setCurrentRow(2); // Record 1
                        memo->UploadClick();
                    },
                    [memo] { memo->Timer1Timer(); }, memo->Timer1, w.Form1->Label1};
        return {[tool] { tool->Download1Click(); }, [tool] { tool->Timer1Timer(); }, tool->Timer1, tool->Label3,
                kSlowByteWaitMs, true};
    }

    // The port reopened with the time-outs the transfer runs with.
    void openPort(bool slow)
    {
        TForm2 *tool = windows().Form2;
        tool->setVisible(slow);
        ComClose();
        ComOpen();
        QVERIFY(ComHandle());
        QCOMPARE(link().slowSet, slow);
        // Nothing of an earlier row left on the line.
        settleLink(*sim);
        ComPurge(PurgeTxAbort | PurgeRxAbort | PurgeTxClear | PurgeRxClear);
    }

    // A one-row table for the language download.
    void setLanguageTable()
    {
        QTableWidget *g = windows().Form2->TBS;
        g->setRowCount(2);
        const char *row[3] = {"05", "Hello", "Hallo"};
        for (int c = 0; c < 3; ++c)
            g->setItem(1, c + 1, new QTableWidgetItem(QString::fromLatin1(row[c])));
        g->setItem(1, 4, new QTableWidgetItem);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(setUpWindowSet(4));
        transferBeep = [] {};
        // The page's own texts, whichever exchange gives them.
        const Windows &w = windows();
        connect(w.MEMOForm->view(), &RecordView::status, this, [this](const QString &s) { m_design = s; });
        connect(w.MEMOForm->upload(), &RecordUpload::status, this, [this](const QString &s) { m_design = s; });
        connect(w.Form2->download, &LanguageDownload::status, this, [this](const QString &s) { m_design = s; });
    }
    void init()
    {
        QVERIFY(openFreshDevice());
        prompt->asked.clear();
        prompt->answers.clear();
        prompt->whileOpen = nullptr;
    }
    void cleanup()
    {
        QCOMPARE(prompt->unexpected, 0);
        prompt->whileOpen = nullptr;
        StopTransferTimers();
        sim->setSilent(false);
        // A row that failed half-way leaves the next one a device that measures.
        if (sim->interfaceMode()) {
            ComWriteByte('E');
            settled(*sim);
        }
    }

    void aSilentDeviceIsWaitedForAloud_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("silentMs"); // silent from the start for this long
        QTest::addColumn<int>("againMs");  // once in interface mode, silent again for this long
        QTest::addColumn<int>("end");
        QTest::addColumn<QList<int>>("answers"); // scripted answers of the boxes
        const int yes = int(Answer::Yes), ok = int(Answer::Ok);
        QTest::newRow("menu read") << "menu read" << 4500 << 0 << int(Completes) << QList<int>{};
        QTest::newRow("menu write") << "menu write" << 4500 << 0 << int(Completes) << QList<int>{yes, ok};
        QTest::newRow("clock write") << "clock write" << 4500 << 0 << int(Completes) << QList<int>{};
        QTest::newRow("view") << "view" << 4500 << 0 << int(Completes) << QList<int>{};
        QTest::newRow("upload") << "upload" << 4500 << 0 << int(Completes) << QList<int>{};
        // The 'P' the device did not answer is waited for until the download
        // gives up (the "Echo Time Out" box on the way); from then on it
        // sends 'P' whenever the line is quiet and drops the answers.
        QTest::newRow("language download") << "language download" << 4500 << 0 << int(Retries) << QList<int>{ok};
        // Counted from the device's last byte, not from the start.
        QTest::newRow("menu read, silent after the handshake")
            << "menu read" << 2000 << 4500 << int(Completes) << QList<int>{};
        QTest::newRow("view stopped while waiting") << "view" << 4500 << 0 << int(Stopped) << QList<int>{};
        QTest::newRow("menu read stopped while waiting") << "menu read" << 4500 << 0 << int(Stopped) << QList<int>{};
    }
    void aSilentDeviceIsWaitedForAloud()
    {
        QFETCH(QString, name);
        QFETCH(int, silentMs);
        QFETCH(int, againMs);
        QFETCH(int, end);
        QFETCH(QList<int>, answers);
        const Transfer t = transfer(name);
        QVERIFY2(t.label, "the page has a status line");
        openPort(t.slowPort);
        if (t.slowPort)
            setLanguageTable();
        if (!t.label->text().isEmpty())
            t.label->setText(QStringLiteral("before"));
        m_design = t.label->text();
        for (int a : answers)
            prompt->answers << Answer(a);

        sim->setSilent(true);
        const qint64 start = clock->now();
        t.start();
        QVERIFY(t.timer->isActive());
        qint64 heard = start; // the tick that took in the device's last byte
        // Behind the open "Echo Time Out" box the seconds go on.
        QString behindBox, behindWant;
        if (t.slowPort)
            prompt->whileOpen = [&] {
                clock->advance(2000);
                t.tick(); // refused: a tick is running
                behindBox = t.label->text();
                behindWant = Msg("Waiting").arg((clock->now() - heard) / 1000);
            };
        qint64 silentAgainAt = -1;
        qint64 answeredAt = -1; // the first byte after the silence
        int longestTold = 0;
        for (int n = 0; n < 5000 && t.timer->isActive(); ++n) {
            const qint64 received = link().bytesReceived;
            // The device has dealt with all that was sent, silent or not.
            settleLink(*sim);
            const qint64 at = clock->now() - start;
            if (at >= silentMs && silentAgainAt < 0) {
                if (end == Stopped) {
                    QCOMPARE(t.label->text(), Msg("Waiting").arg(at / 1000));
                    StopTransferTimers();
                    break;
                }
                sim->setSilent(false);
            }
            if (againMs > 0 && silentAgainAt < 0 && sim->interfaceMode()) {
                sim->setSilent(true);
                silentAgainAt = clock->now();
            }
            // Back right after an 'E' it missed: the read then asks for the
            // table again (a missed "T250" reply would end it with 'E').
            if (silentAgainAt >= 0 && clock->now() - silentAgainAt >= againMs && sim->requests().last() == "E")
                sim->setSilent(false);
            clock->advance(t.tickMs);
            t.tick();
            if (link().bytesReceived != received) {
                heard = clock->now();
                if (answeredAt < 0 && longestTold > 0)
                    answeredAt = heard;
            }
            if (!t.timer->isActive())
                break;
            const qint64 silent = clock->now() - heard;
            const QString want = silent >= 3000 ? Msg("Waiting").arg(silent / 1000) : m_design;
            QVERIFY2(t.label->text() == want, qPrintable(QStringLiteral("at %1 ms, %2 ms silent: \"%3\", not \"%4\"")
                                                              .arg(clock->now() - start)
                                                              .arg(silent)
                                                              .arg(t.label->text(), want)));
            if (silent >= 3000)
                longestTold = std::max(longestTold, int(silent / 1000));
            if (end == Retries && answeredAt >= 0 && clock->now() - answeredAt > 5000)
                StopTransferTimers();
        }
        QVERIFY(!t.timer->isActive());
        QVERIFY2(longestTold >= 4, "the seconds counted up from 3 s");
        // Over: the page's own text, and no wait told any more.
        QCOMPARE(t.label->text(), m_design);
        for (int n = 0; n < 3; ++n) {
            clock->advance(1000);
            t.tick();
        }
        QCOMPARE(t.label->text(), m_design);
        QCOMPARE(prompt->asked.size(), answers.size());
        if (end == Stopped) {
            QCOMPARE(m_design, t.slowPort || name == "view" ? QString("before") : QString());
            return;
        }
        QVERIFY(answeredAt >= 0);
        if (end == Retries) {
            QVERIFY(!behindWant.isEmpty());
            QCOMPARE(behindBox, behindWant);
            return;
        }
        if (name == "upload")
            QTRY_VERIFY(!windows().MEMOForm->handingOff());
        // The transfer went on to its end as with a device that answers at once.
        settled(*sim);
        QVERIFY(!sim->interfaceMode());
    }
};

int main(int argc, char **argv)
{
    rq7test::installStrictMessages();
    rq7::Rq7Application app(argc, argv);
    TstWaiting t;
    return rq7test::execStrict(&t, argc, argv);
}
#include "tst_waiting.moc"
