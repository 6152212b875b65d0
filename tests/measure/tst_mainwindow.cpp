// The main window with the whole window set, polling the simulated device
// over a pseudo-terminal.
#include "app/application.h"
#include "app/startwindow.h"
#include "app/windowset.h"
#include "app/workdir.h"
#include "langtool/languagetoolwindow.h"
#include "link/comlink.h"
#include "link/comwindow.h"
#include "logger/loggerworker.h"
#include "measure/mainwindow.h"
#include "menusetup/menuworker.h"
#include "sim/simulator.h"
#include "measure/measurementpoll.h"
#include "support/devicefixture.h"
#include "support/strictmessages.h"
#include "support/testfiles.h"

#include <QCheckBox>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QListWidget>
#include <QSignalSpy>
#include <QSlider>
#include <QTabBar>
#include <QTableWidget>
#include <QTimer>
#include <QSerialPort>
#include <QtTest>
#include <memory>

using namespace rq7;
using rq7sim::Simulator;
using rq7test::fileBytes;

namespace {

// The one port the suite maps its simulator to. Tests that move the link elsewhere set the
// selection back to it, and the automatic searches are expected to end on it.
const int kDevicePort = 5;

// Counts the transcript entries that equal the request exactly, so a request with more bytes after
// it is not counted: "D" matches only a bare D.
int countRequests(const Simulator &sim, const QByteArray &request)
{
    int n = 0;
    for (const QByteArray &r : sim.requests())
        n += r == request;
    return n;
}

} // namespace

// The fixture supplies sim, clock, prompt, dir and the window set. The main window and the COM
// window are fetched once in initTestCase and shared by every test, so each test leaves them as
// init expects.
class TstMainWindow : public QObject, rq7test::DeviceFixture {
    Q_OBJECT
    TForm1 *f1 = nullptr;
    TRSForm *rs = nullptr;
    // The codes passed to the endProcess hook in place of a real exit. Each exit test checks the
    // list and clears it, so the next one starts empty.
    QList<int> exits;

    // One poll tick, a timer interval after the last: the device has
    // answered what it was sent by then.
    void tick()
    {
        // Settling comes before the clock moves, and the clock moves by the timer's own interval,
        // so each call looks to the poll like one real timer period.
        rq7test::settleLink(*sim);
        clock->advance(f1->Timer1->interval());
        f1->Timer1Timer();
    }

    // Sends 'D' and reads the reply to reply, as two poll ticks do.
    void pollOnce(const QByteArray &reply)
    {
        // The override answers only "D", and only for this poll. It is reset at the end so later
        // ticks get the simulator's own replies.
        sim->setReplyOverride(rq7test::replyTo("D", reply));
        // Phase 0 makes the first tick send. The check after it shows the request went out and the
        // poll is waiting, and the second tick reads the reply.
        f1->poll->setPollPhase(0);
        tick();
        QCOMPARE(f1->poll->PollPhase(), 1);
        tick();
        sim->setReplyOverride(nullptr);
    }

    // Maps the simulator, selects its port and opens it. ShowEcho then marks the device as
    // answering, which the Measurement tab needs to start the poll.
    void connectDevice()
    {
        rq7test::mapPorts(kDevicePort, sim.get());
        link().selection = kDevicePort;
        ComOpen();
        QVERIFY(ComHandle());
        ShowEcho();
    }

private slots:
    void initTestCase()
    {
        // Keeps the test process alive through Exit1Click and close, so what they do before
        // exiting can be checked.
        TForm1::endProcess = [this](int code) { exits << code; };
        // Built once for the whole run, on the suite's port.
        QVERIFY(setUpWindowSet(kDevicePort));
        f1 = windows().Form1;
        rs = windows().RSForm;
    }
    void init()
    {
        // Both timers are stopped so nothing ticks except the tests' own calls. The port is then
        // reopened and the device reset, because earlier tests close ports or remap them.
        f1->Timer1->stop();
        windows().Form0->Timer2->stop();
        connectDevice();
        resetDevice();
    }
    void cleanupTestCase()
    {
        // Counts question boxes that came up with no answer prepared. The whole run must end with
        // none.
        QCOMPARE(prompt->unexpected, 0);
    }

    void automaticSearchFindsTheDeviceFirstTime()
    {
        // Selection 0 followed by ComOpen leaves no port open, so the search must find the device
        // by itself.
        link().selection = 0;
        ComOpen();
        // Blocked so that unchecking does not run the Process handler. The search must be what
        // checks it again.
        f1->Process->blockSignals(true);
        f1->Process->setChecked(false);
        f1->Process->blockSignals(false);
        TForm0 *f0 = windows().Form0;
        f0->SearchCount = 0;
        f0->Timer2Timer();
        QCOMPARE(f0->SearchCount, 1);
        QVERIFY(!f0->Timer2->isActive());
        QVERIFY(!rs->isVisible());
        QCOMPARE(link().selection, kDevicePort);
        QVERIFY(f1->Process->isChecked());
        QVERIFY(f1->Timer1->isActive());
        QVERIFY(!f1->Shape6->isHidden());
        // Exactly one '\x02' in the transcript: the device was found on the first port tried.
        QCOMPARE(countRequests(*sim, QByteArray(1, '\x02')), 1);
        // The search left the poll running; it is stopped so later tests drive it only by hand.
        f1->Timer1->stop();
    }

    void automaticSearchWithoutDevice()
    {
        // Mapping nothing to the port means every search attempt fails.
        rq7test::mapPorts(kDevicePort, nullptr);
        TForm0 *f0 = windows().Form0;
        f0->SearchCount = 0;
        rs->hide();
        f0->Timer2Timer(); // first failure: silent
        QVERIFY(!rs->isVisible());
        QVERIFY(f0->Timer2->isActive());
        f0->Timer2Timer(); // second: the port choice comes up
        QVERIFY(rs->isVisible());
        QVERIFY(f0->Timer2->isActive());
        // With 200 failures already counted, the next call is the 201st.
        f0->SearchCount = 200;
        f0->Timer2Timer(); // the 201st failure is the last
        QVERIFY(!f0->Timer2->isActive());
        f0->SearchCount = 0;
        rs->Stop->setChecked(true);
        f0->Timer2->start();
        f0->Timer2Timer(); // Stop ends the searches for good
        QVERIFY(!f0->Timer2->isActive());
        // Stop ends the search before it counts another attempt.
        QCOMPARE(f0->SearchCount, 0);
        rs->Stop->setChecked(false);
        rs->hide();
    }

    // Every label is set to "keep" before the poll, so "keep" expects a label the frame left
    // untouched. An empty display string expects an empty display.
    void framesOnThePanels_data()
    {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<bool>("four");
        QTest::addColumn<QStringList>("displays"); // Display1..4 or Display10
        QTest::addColumn<QStringList>("labels");
        // Built from its code point so the expected labels do not depend on how this source file
        // is encoded.
        const QString deg = QString(QChar(0xB0));
        QTest::newRow("metric four") << QByteArray("UEYNO 123.4YNP 56.7YNT 45.1YNQ 88.0\r\n") << true
                                     << QStringList{"  123.4", "  56.7", "  45.1", "  88.0"}
                                     << QStringList{"P1           bar", "P2           bar", "T            " + deg + "C ",
                                                    "Q/N          l/min"};
        QTest::newRow("US four") << QByteArray("VEYNO 1785YNP 822YNT 113.2YNQ 23.77\r\n") << true
                                 << QStringList{"  1785", "  822", "  113.2", "  23.77"}
                                 << QStringList{"P1           psi", "P2           psi", "T            " + deg + "F ",
                                                "Q/N       US GPM"};
        // The first channel is flagged NN: its display shows dashes and its label reads "None
        // sensor", while the second channel is shown as usual.
        QTest::newRow("two channels, no sensor") << QByteArray("UFNNO 1.0YNP 2.0\r\n") << true
                                                 << QStringList{"  -- -- -- ", "  2.0", "", ""}
                                                 << QStringList{"None sensor", "P2           bar", "keep", "keep"};
        QTest::newRow("decimal comma") << QByteArray("UGYNO 12,5YNP 0,75\r\n") << true
                                       << QStringList{"  12.5", "  0.75", "", ""}
                                       << QStringList{"P1           bar", "P2           bar", "keep", "keep"};
        // The frame has two channels, but with a single panel only the first one is shown.
        QTest::newRow("one panel") << QByteArray("UAYNT 55.5YNP 2\r\n") << false << QStringList{"  55.5"}
                                   << QStringList{"T            " + deg + "C "};
        QTest::newRow("unit X") << QByteArray("XAYNO 3\r\n") << false << QStringList{"  3"} << QStringList{"None units"};
        QTest::newRow("V and quantity X") << QByteArray("VAYNX 4\r\n") << false << QStringList{"  4"}
                                          << QStringList{"No Sensor"};
        QTest::newRow("U and quantity X") << QByteArray("UAYNX 4\r\n") << false << QStringList{"  4"}
                                          << QStringList{"None sensor"};
    }
    void framesOnThePanels()
    {
        QFETCH(QByteArray, reply);
        QFETCH(bool, four);
        QFETCH(QStringList, displays);
        QFETCH(QStringList, labels);
        for (QLabel *l : f1->Nameprocess)
            l->setText("keep");
        pollOnce(reply);
        // Back to phase 0: the frame was taken whole.
        QCOMPARE(f1->poll->PollPhase(), 0);
        for (int i = 0; i < 4; ++i)
            QCOMPARE(f1->Panel[i]->isHidden(), !four);
        QCOMPARE(f1->Panel[4]->isHidden(), four);
        for (int k = 0; k < displays.size(); ++k) {
            // In the one-panel layout every expected value refers to index 4, the single large
            // display.
            const int i = four ? k : 4;
            QCOMPARE(f1->Display[i]->text(), displays[k]);
            QCOMPARE(f1->Nameprocess[i]->text(), labels[k]);
            // A display is 20 px narrower than its shape on the four panels and 40 px narrower on
            // the single panel.
            QCOMPARE(f1->Display[i]->width(), f1->Shape[i]->width() - (four ? 20 : 40));
        }
        if (four) {
            // Channel 1 top left, 2 bottom left, 3 top right, 4 bottom right.
            QCOMPARE(f1->Panel[0]->pos(), QPoint(5, 10));
            QCOMPARE(f1->Panel[1]->pos(), QPoint(5, 175));
            QCOMPARE(f1->Panel[2]->pos(), QPoint(395, 10));
            QCOMPARE(f1->Panel[3]->pos(), QPoint(395, 175));
        }
    }

    // Each reply must leave the previous reading on the displays: an unknown layout letter, CR
    // without LF, a bare CR LF, and 102 bytes of noise.
    void framesThatChangeNothing_data()
    {
        QTest::addColumn<QByteArray>("reply");
        QTest::newRow("layout Z") << QByteArray("UZYNO 9\r\n");
        QTest::newRow("no CR LF") << QByteArray("UEYNO 9\r");
        QTest::newRow("two bytes") << QByteArray("\r\n");
        QTest::newRow("garbage") << QByteArray(102, '\x01');
    }
    void framesThatChangeNothing()
    {
        QFETCH(QByteArray, reply);
        // A known reading first, so any change caused by the bad frame would show.
        pollOnce("UEYNO 1YNP 2YNT 3YNQ 4\r\n");
        pollOnce(reply);
        QCOMPARE(f1->Display[0]->text(), QString("  1"));
        QCOMPARE(f1->Display[3]->text(), QString("  4"));
        QCOMPARE(f1->poll->PollPhase(), 0); // a reply came: the next tick asks anew
    }

    void requestCadence()
    {
        // Phase and transcript are reset so counting starts at a send. With replies coming, ticks
        // 1, 3, 5, 7 and 9 send.
        f1->poll->setPollPhase(0);
        sim->clearTranscript();
        for (int t = 0; t < 10; ++t)
            tick();
        QCOMPARE(countRequests(*sim, "D"), 5); // every second tick

        // With no reply, each wait lasts one tick longer before the next request.
        sim->setSilent(true);
        sim->clearTranscript();
        f1->poll->setPollPhase(0);
        for (int t = 0; t < 9; ++t)
            tick();
        QCOMPARE(countRequests(*sim, "D"), 3); // every third tick
        sim->setSilent(false);
    }

    void pollRecoversWhenThePortComesBack()
    {
        // The device on a stable path, as a USB adapter's name would be.
        const QString path = dir.path() + "/rq7-device";
        // A second simulator, reached only through a symlink, so it can be stopped and replaced
        // under the same path.
        auto device = std::make_unique<Simulator>();
        QVERIFY(device->start());
        QVERIFY(device->placeSymlink(path));
        rq7test::attachLink(*device);
        // With RQ7CFG_COM6 set to the link and port 6 selected, ComOpen opens the device by that
        // path. The ComHandle check shows it did.
        qputenv("RQ7CFG_COM6", path.toLocal8Bit());
        link().selection = 6;
        ComOpen();
        QVERIFY(ComHandle());
        // Counts portLost from here on; it must stay at one across the pull and the return.
        QSignalSpy lost(&link(), &ComLink::portLost);
        // tick and pollOnce use sim, so the swap points them at this device. The suite's own
        // simulator waits in device.
        std::swap(sim, device);
        pollOnce("UEYNO 1YNP 2YNT 3YNQ 4\r\n");
        QCOMPARE(f1->Display[0]->text(), QString("  1"));

        // Pulled mid-poll: the port is closed and reported once.
        sim->stop();
        // Six ticks, yet the loss must be reported only once.
        for (int t = 0; t < 6; ++t)
            tick();
        QCOMPARE(lost.size(), 1);
        QVERIFY(!ComHandle());

        // Back on the same path: the poll's next open finds it again.
        auto again = std::make_unique<Simulator>();
        QVERIFY(again->start());
        QVERIFY(again->placeSymlink(path));
        rq7test::attachLink(*again);
        // again now holds the stopped simulator and is destroyed at the end of the test.
        std::swap(sim, again);
        pollOnce("UEYNO 5YNP 6YNT 7YNQ 8\r\n");
        QVERIFY(ComHandle());
        QCOMPARE(f1->Display[0]->text(), QString("  5"));
        QCOMPARE(lost.size(), 1);
        // device has held the suite's simulator since the first swap.
        std::swap(sim, device); // the suite's own device again
        rq7test::attachLink(*sim);
        link().selection = kDevicePort;
        ComOpen();
    }

    void processClearsTheDisplays()
    {
        pollOnce("UEYNO 1YNP 2YNT 3YNQ 4\r\n");
        f1->Process->setChecked(false);
        QVERIFY(!f1->Timer1->isActive());
        // Also writes to the single-panel display, to show that checking Process clears all five
        // displays, not only the four panels.
        f1->Display[4]->setText("old");
        f1->Process->setChecked(true);
        QVERIFY(f1->Timer1->isActive());
        QCOMPARE(f1->poll->PollPhase(), 0);
        for (QLabel *d : f1->Display)
            QCOMPARE(d->text(), QString());
        f1->Process->setChecked(false);
    }

    void processWithoutPortShowsTheComWindow()
    {
        // Process is unchecked first, so checking it below runs its handler with no port open.
        f1->Process->setChecked(false);
        link().selection = 0;
        ComOpen();
        rs->hide();
        f1->Process->setChecked(true);
        // The check is taken back, the poll stays stopped and the COM window comes up.
        QVERIFY(!f1->Process->isChecked());
        QVERIFY(!f1->Timer1->isActive());
        QVERIFY(rs->isVisible());
        rs->hide();
    }

    void tabsStopAndStartThePoll()
    {
        // Tab 0 is Measurement, 1 Menu setup and 2 the one Memob selects. The window is 710 px
        // high on Menu setup and 510 px on Measurement.
        f1->Tabs->setCurrentIndex(0);
        f1->Process->setChecked(true);
        QVERIFY(f1->Timer1->isActive());
        f1->Tabs->setCurrentIndex(1); // Menu setup
        QVERIFY(!f1->Process->isChecked());
        QVERIFY(!f1->Timer1->isActive());
        QVERIFY(f1->XPanel2->isVisibleTo(f1) && !f1->XPanel1->isVisibleTo(f1));
        QCOMPARE(f1->size(), QSize(955, 710));
        f1->Tabs->setCurrentIndex(0); // Measurement: the device answers
        QVERIFY(f1->Process->isChecked());
        QVERIFY(f1->Timer1->isActive());
        QCOMPARE(f1->size(), QSize(955, 510));
        f1->action("Memob")->trigger();
        QCOMPARE(f1->selectedTab(), 2);
        QVERIFY(!f1->Timer1->isActive());
        ShowNoEcho(); // found silent: the Measurement tab leaves the poll stopped
        f1->action("Meas")->trigger();
        QCOMPARE(f1->selectedTab(), 0);
        QVERIFY(!f1->Process->isChecked());
        QVERIFY(!f1->Timer1->isActive());
        ShowEcho();
    }

    // Both ends of the slider, and both sides of the step between 204 and 205.
    void contrast_data()
    {
        QTest::addColumn<int>("position");
        QTest::addColumn<QColor>("text");
        QTest::addColumn<QColor>("background");
        QTest::newRow("0") << 0 << QColor(51, 51, 51) << QColor(153, 255, 102);
        QTest::newRow("204") << 204 << QColor(51, 255, 51) << QColor(153, 51, 102);
        QTest::newRow("205") << 205 << QColor(51, 0, 52) << QColor(153, 50, 102);
        QTest::newRow("255") << 255 << QColor(51, 50, 52) << QColor(153, 0, 102);
    }
    void contrast()
    {
        QFETCH(int, position);
        QFETCH(QColor, text);
        QFETCH(QColor, background);
        pollOnce("UEYNO 1YNP 2YNT 3YNQ 4\r\n"); // a current reading: the live colours
        // A different value is set first, so setting position is always a change and its handler
        // runs.
        f1->Kontrast->setValue(position == 0 ? 1 : 0);
        f1->Kontrast->setValue(position);
        const DisplayColours c = contrastColours(position);
        QCOMPARE(c.text, text);
        QCOMPARE(c.background, background);
        for (QLabel *d : f1->Display) {
            d->ensurePolished();
            QCOMPARE(d->palette().color(QPalette::WindowText), text);
            QCOMPARE(d->palette().color(QPalette::Window), background);
        }
        // Kontrast.ini holds the position followed by one space.
        QCOMPARE(fileBytes(dir.path() + "/ini/Kontrast.ini"), QByteArray::number(position) + ' ');
    }

    void directoryClicks()
    {
        // Column 1 holds the record number. Row 3 holds "1", which is list row 2, "Record 1"; the
        // "0" in row 2 selects nothing.
        QTableWidget *tbe = f1->TBE;
        tbe->setRowCount(4);
        tbe->setItem(1, 1, new QTableWidgetItem("1"));
        tbe->setItem(2, 1, new QTableWidgetItem("0"));
        tbe->setItem(3, 1, new QTableWidgetItem("1"));
        // Clicks the centre of the cell, as a user would.
        auto click = [tbe](int row, int column) {
            QTest::mouseClick(tbe->viewport(), Qt::LeftButton, {},
                              tbe->visualRect(tbe->model()->index(row, column)).center());
        };
        f1->Record->setCurrentRow(10);
        click(2, 0); // record number "0": no change
        QCOMPARE(f1->Record->currentRow(), 10);
        click(3, 0); // row 3 is "Record 1"
        QCOMPARE(f1->Record->currentRow(), 2);
        QCOMPARE(f1->Record->currentItem()->text(), QString("Record 1"));
        click(0, 0); // the title row
        QCOMPARE(f1->Record->currentRow(), 2);
        // The record list itself keeps all 226 entries.
        QCOMPARE(f1->Record->count(), 226);

        // A click on the row that is current already selects its record again.
        click(3, 2);
        f1->Record->setCurrentRow(10);
        click(3, 2);
        QCOMPARE(f1->Record->currentRow(), 2);

        // Moving the current row by program or keyboard is no click.
        f1->Record->setCurrentRow(10);
        tbe->setCurrentCell(1, 0);
        QCOMPARE(f1->Record->currentRow(), 10);
        QTest::keyClick(tbe, Qt::Key_Down);
        QTest::keyClick(tbe, Qt::Key_Down);
        QCOMPARE(tbe->currentRow(), 3);
        QCOMPARE(f1->Record->currentRow(), 10);
        // Back to the three rows the window had before.
        tbe->setRowCount(3);
    }

    void exitAnsweredNoThenYes()
    {
        QWidget *tool = windows().Form2;
        tool->show();
        prompt->asked.clear();
        prompt->answers = {Answer::No};
        f1->Exit1Click();
        QCOMPARE(prompt->asked.size(), 1);
        QCOMPARE(prompt->asked[0].text, QString("Close rq7cfg RQ7100 ? "));
        QCOMPARE(prompt->asked[0].caption, f1->windowTitle());
        QCOMPARE(prompt->asked[0].icon, Icon::Question);
        QCOMPARE(prompt->asked[0].buttons, Buttons::YesNo);
        QVERIFY(!tool->isVisible()); // hidden even on No
        QVERIFY(exits.isEmpty());

        QStringList order;
        // Every exit writes the position files in this order.
        for (const auto &p : f1->exitPositionFiles(true))
            order << p.file;
        QCOMPARE(order, (QStringList{"rq7cfg1.pos", "rq7cfg2.pos", "rq7cfg9.pos", "rq7cfg5.pos", "rq7cfg7.pos",
                                     "rq7cfg12.pos"}));
        // The ini directory is emptied, so every position file checked below was written by this
        // exit.
        QDir(dir.path() + "/ini").removeRecursively();
        QDir().mkpath(dir.path() + "/ini");
        f1->move(0, 0);
        // Each window up once in the run, so each has a position to keep.
        for (const auto &p : f1->exitPositionFiles(true)) {
            p.window->show();
            p.window->hide();
        }
        f1->show();
        prompt->answers = {Answer::Yes};
        f1->Exit1Click();
        QCOMPARE(exits, QList<int>{0});
        for (const auto &p : f1->exitPositionFiles(true)) {
            const QWidget *w = p.window;
            // Each position file reads "y x height width", separated by single spaces.
            QCOMPARE(fileBytes(dir.path() + "/ini/" + p.file),
                     QString("%1 %2 %3 %4").arg(w->y()).arg(w->x()).arg(w->height()).arg(w->width()).toLatin1());
        }
        exits.clear();
    }

    // A search that failed on a held port lengthened the COM window for its
    // hint; the end of the program keeps the window's own height.
    void exitKeepsTheComWindowWithoutItsHint()
    {
        // A second simulator on port 40, kept open by holder, with nothing on the suite's port.
        // The search therefore meets only a port it cannot open.
        Simulator other;
        QVERIFY(other.start());
        rq7test::mapPorts(kDevicePort, nullptr);
        rq7test::mapPort(40, other.slavePath());
        QSerialPort holder(other.slavePath());
        QVERIFY(holder.open(QIODevice::ReadWrite));
        // Closed so the search starts with no port open.
        ComClose();
        const int height = rs->height();
        QVERIFY(!rs->ComFind());
        QVERIFY(rs->height() > height); // the hint took room
        QDir(dir.path() + "/ini").removeRecursively();
        QDir().mkpath(dir.path() + "/ini");
        prompt->answers = {Answer::Yes};
        f1->Exit1Click();
        QCOMPARE(exits, QList<int>{0});
        exits.clear();
        QCOMPARE(rs->height(), height);
        // The third field is the height.
        QCOMPARE(fileBytes(dir.path() + "/ini/rq7cfg2.pos").split(' ').value(2), QByteArray::number(height));
        rs->hide();
    }

    void closeButton()
    {
        QWidget *tool = windows().Form2;
        f1->show();
        tool->show();
        prompt->answers = {Answer::No};
        // close() returns false on No, and the main window stays.
        QVERIFY(!f1->close());
        QVERIFY(f1->isVisible());
        QVERIFY(!tool->isVisible()); // hidden before the question, as by Exit
        QVERIFY(exits.isEmpty());
        // Removed so that its absence after the exit shows this exit does not write it.
        QFile::remove(dir.path() + "/ini/rq7cfg12.pos");
        prompt->answers = {Answer::Yes};
        f1->close();
        QCOMPARE(exits, QList<int>{0});
        QVERIFY(QFile::exists(dir.path() + "/ini/rq7cfg1.pos"));
        QVERIFY(!QFile::exists(dir.path() + "/ini/rq7cfg12.pos")); // the tool writes its own
        exits.clear();
    }

    void circlesSearch()
    {
        f1->Process->setChecked(false);
        link().selection = 0;
        ComOpen();
        rs->Stop->setChecked(true);
        // A click on the shape clears Stop and searches at once, finding the device, starting the
        // poll and leaving NoEchoCount at 0.
        f1->ShapeMouseDown();
        QVERIFY(!rs->Stop->isChecked());
        QCOMPARE(link().selection, kDevicePort);
        QVERIFY(f1->Process->isChecked());
        QVERIFY(f1->Timer1->isActive());
        QCOMPARE(link().NoEchoCount, 0);
        QVERIFY(!f1->Shape6->isHidden());
        f1->Process->setChecked(false);
    }

    void languageToolEntryStopsTheTransfers()
    {
        const Windows &w = windows();
        const QList<QTimer *> timers = {w.MENUForm->Timer1, w.MENUForm->Timer2, w.MENUForm->Timer3,
                                        w.MEMOForm->Timer1, w.MEMOForm->Timer2, w.MEMOForm->Timer3,
                                        w.Form0->Timer1,    w.Form0->Timer2,    f1->Timer1};
        f1->Process->setChecked(true);
        for (QTimer *t : timers)
            t->start(); // no event runs before the entry, so none of them ticks
        f1->action("Tavex")->trigger();
        for (QTimer *t : timers)
            QVERIFY2(!t->isActive(), qPrintable(t->parent()->objectName() + "." + t->objectName()));
        QVERIFY(!f1->Process->isChecked());
        QVERIFY(w.Form2->isVisible());
        w.Form2->hide();
    }

    void menuBarSpacers()
    {
        QMenuBar *bar = f1->menuBar();
        f1->show();
        QStringList names;
        for (QAction *a : bar->actions()) {
            names << a->objectName();
            // A spacer is an action whose text is only blanks. It must be disabled and have no
            // menu.
            const bool spacer = a->text().trimmed().isEmpty();
            QCOMPARE(a->isEnabled(), !spacer);
            QVERIFY(!spacer || !a->menu());
            const QRect r = bar->actionGeometry(a);
            QVERIFY2(!r.isEmpty() && bar->rect().contains(r), qPrintable(a->objectName())); // shown whole
        }
        // The empty name is the unnamed spacer at index 1; N1 is the other spacer.
        QCOMPARE(names, (QStringList{"Exit1", "", "File", "COM1", "Device1", "Info", "N1", "Language"}));

        // A click on a spacer opens nothing and runs nothing; on a menu it opens it.
        QSignalSpy triggered(bar, &QMenuBar::triggered);
        for (QAction *spacer : {bar->actions()[1], f1->action("N1")}) {
            QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(spacer).center());
            QVERIFY(!QApplication::activePopupWidget());
        }
        QCOMPARE(triggered.count(), 0);
        // A click on a real menu opens it as the active popup. It is closed again so no popup
        // stays open into the next test.
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(f1->menu("Info")->menuAction()).center());
        QCOMPARE(QApplication::activePopupWidget(), f1->menu("Info"));
        f1->menu("Info")->close();
    }

    void menuEntries()
    {
        for (const char *name : {"Exit1", "Open2", "Save2", "Open1", "Save1", "Open3", "Save3", "Exit2", "COM2", "Meas",
                                 "Menub", "Memob", "Tableb", "Tablef", "About", "Change", "Installnew", "Tavex"})
            QVERIFY2(f1->action(name), name);
        QVERIFY(!f1->action("Tavex")->isVisible()); // no DEUTSCH.TXT here
        // COM2 opens the COM window and unchecks Process.
        f1->action("COM2")->trigger();
        QVERIFY(rs->isVisible());
        QVERIFY(!f1->Process->isChecked());
        rs->hide();
    }
};

int main(int argc, char **argv)
{
    // Set up before the application object exists, so it is already in place while the application
    // is being built.
    rq7test::installStrictMessages();
    rq7::Rq7Application app(argc, argv);
    TstMainWindow t;
    return rq7test::execStrict(&t, argc, argv);
}
#include "tst_mainwindow.moc"
