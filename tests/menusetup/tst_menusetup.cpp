// The Menu setup page, .set files, and the menu transfers against the
// simulated device on a pseudo-terminal.
#include "app/application.h"
#include "app/startwindow.h"
#include "app/windowset.h"
#include "langtool/languagetoolwindow.h"
#include "link/comlink.h"
#include "link/interfacemode.h"
#include "measure/mainwindow.h"
#include "menusetup/menupage.h"
#include "menusetup/menuparams.h"
#include "menusetup/menutransfers.h"
#include "menusetup/menuworker.h"
#include "sim/simulator.h"
#include "support/devicefixture.h"
#include "support/strictmessages.h"
#include "support/testfiles.h"

#include <QComboBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QThread>
#include <QTimer>
#include <QtTest>
#include <memory>

using namespace rq7;
using namespace rq7test;

// Tests the menu setup page, .set files and menu transfers against a simulated device. Page fields
// and choice boxes convert to and from the shared MenuParams array through ControlsToParams and
// ParamsToControls. Form1's buttons read and write .set files and start transfers. The read, write
// and clock transfers run as timer-driven state machines on TMENUForm, which the test ticks by
// hand through HandTicks. DeviceFixture supplies the simulator, clock, prompt recorder and
// temporary directory; init opens a fresh device and clears the scripted prompts before every
// test, and cleanup fails any test that raised a prompt it did not script.
class TstMenuSetup : public QObject, DeviceFixture {
    Q_OBJECT
    TMENUForm *menu = nullptr;
    // menu and page are set once in initTestCase and shared by every test.
    MenuPage *page = nullptr;

    // Binds one TMENUForm timer slot to HandTicks over the fixture's simulator and clock; the
    // lambda holds its own copy of the menu pointer.
    HandTicks ticks(void (TMENUForm::*t)()) { return HandTicks(*sim, *clock, [m = menu, t] { std::invoke(t, m); }); }
    void tick(void (TMENUForm::*t)()) { ticks(t).tick(); }
    void step(Exchange *e, void (TMENUForm::*t)()) { ticks(t).step(e); }
    // Runs a transfer timer's ticks by hand until the machine stops it.
    int run(QTimer *timer, void (TMENUForm::*t)(), int limit = 1000) { return ticks(t).run(timer, limit); }

    // A snapshot of every text field and of each choice box's index, so a test can check that a
    // failed transfer left the page untouched.
    QStringList pageTexts() const
    {
        QStringList out;
        for (QLineEdit *e : page->Field)
            out << e->text();
        // P27a and P27b are both included, because which one is visible depends on the unit
        // system.
        for (ChoiceBox *c : {page->P13, page->P21, page->P23, page->P26, page->P27a, page->P27b, page->P28, page->P1})
            out << QString::number(c->itemIndex());
        return out;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(setUpWindowSet(4));
        menu = windows().MENUForm;
        page = windows().Form1->menuPage;
        // Replaced with a lambda that does nothing.
        transferBeep = [] {};
    }
    void init()
    {
        // Each test starts on a freshly opened device with empty prompt scripting.
        QVERIFY(openFreshDevice());
        prompt->asked.clear();
        prompt->answers.clear();
        prompt->files.clear();
        prompt->unexpected = 0;
    }
    // Any prompt the test did not script is counted in unexpected and fails the test here.
    void cleanup() { QCOMPARE(prompt->unexpected, 0); }

    // ---- page -------------------------------------------------------------

    void numberFields_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<float>("value");
        QTest::addColumn<QString>("shown");
        // A comma is taken as the decimal separator.
        QTest::newRow("comma") << "1,5" << 1.5f << "1.500";
        QTest::newRow("exponent") << "2.5e1" << 25.0f << "25.000";
        // Text that does not parse becomes 0.
        QTest::newRow("letters") << "abc" << 0.0f << "0.000";
        QTest::newRow("empty") << "" << 0.0f << "0.000";
        // Leading blanks and the trailing unit are ignored, and the value is shown rounded to
        // three decimals: -12.3456 becomes -12.346.
        QTest::newRow("negative, blanks") << "  -12.3456 bar" << -12.3456f << "-12.346";
    }
    void numberFields()
    {
        QFETCH(QString, typed);
        QFETCH(float, value);
        QFETCH(QString, shown);
        // Field P3 is stored at index 1 of the parameter array.
        page->field("P3")->setText(typed);
        ControlsToParams(page);
        QCOMPARE(MenuParams()[1], value);
        // Writing the value back to the page formats it with three decimals.
        ParamsToControls(page);
        QCOMPARE(page->field("P3")->text(), shown);
    }

    void choices_data()
    {
        QTest::addColumn<float>("entry14");
        QTest::addColumn<int>("index");
        QTest::addColumn<float>("back");
        // Entry 14 drives P23; 7.9 is cut down to item 7.
        QTest::newRow("7.9 selects item 7") << 7.9f << 7 << 7.0f;
        // 25 lies past the last item and selects item 13, whose text has a leading blank.
        QTest::newRow("25 selects the last") << 25.0f << 13 << 13.0f;
        // A negative entry clears the selection to -1, which reads back as 0.
        QTest::newRow("-3 clears, taken back as 0") << -3.0f << -1 << 0.0f;
        // -0.5 truncates toward zero to item 0 and does not clear the selection.
        QTest::newRow("-0.5 truncates to 0") << -0.5f << 0 << 0.0f;
    }
    void choices()
    {
        QFETCH(float, entry14);
        QFETCH(int, index);
        QFETCH(float, back);
        MenuParams()[14] = entry14;
        ParamsToControls(page);
        QCOMPARE(page->P23->itemIndex(), index);
        if (index == 13)
            QCOMPARE(page->P23->combo()->currentText(), QString(" 7200 s"));
        ControlsToParams(page);
        QCOMPARE(MenuParams()[14], back);
    }

    void flowTypeFollowsUnits()
    {
        // Entry 12 selects the unit system and entry 16 the flow type.
        MenuParams()[12] = 1; // US
        MenuParams()[16] = 3;
        ParamsToControls(page);
        // With US units P27a, the GPM list, is shown and P27b is hidden.
        QVERIFY(!page->P27a->isHidden());
        QVERIFY(page->P27b->isHidden());
        QCOMPARE(page->P27a->combo()->currentText(), QString("40 GPM"));
        MenuParams()[12] = 0; // EU
        ParamsToControls(page);
        QVERIFY(page->P27a->isHidden());
        // The same index 3 selects the matching entry in the litre list.
        QCOMPARE(page->P27b->combo()->currentText(), QString("150 LPM"));
        // Units changed by hand: the visible choice still gives entry 16.
        page->P13->setItemIndex(1);
        page->P27b->setItemIndex(5);
        ControlsToParams(page);
        QCOMPARE(MenuParams()[12], 1.0f);
        QCOMPARE(MenuParams()[16], 5.0f);
    }

    void newDeviceAndSave()
    {
        // Entries 20 and 21 are set before Clear to show that Clear keeps them.
        MenuParams()[20] = 210;
        MenuParams()[21] = 224;
        windows().Form1->ClearallxClick();
        QCOMPARE(page->Namedevice->text(), QString("Noname"));
        QCOMPARE(page->field("P2")->text(), QString("0.000"));
        QCOMPARE(page->field("P11")->text(), QString("1.000"));
        QCOMPARE(page->P21->itemIndex(), 0);
        QVERIFY(!page->P27b->isHidden());
        QCOMPARE(MenuParams()[20], 210.0f);
        QCOMPARE(MenuParams()[21], 224.0f);

        const QString path = dir.path() + "/new.set";
        // prompt->files scripts the path that the save dialog returns.
        prompt->files = {path};
        windows().Form1->WritefilexClick();
        QCOMPARE(prompt->fileRequests.last().title, QString("Save menu setup to file"));
        QCOMPARE(prompt->fileRequests.last().defaultSuffix, QString("set"));
        QVERIFY(prompt->fileRequests.last().save);
        // Twenty values in "%.3f " form, six bytes each: P2 at 0, eleven values at 1, eight at 0,
        // 120 bytes with no line end; entries 20 and above are not saved.
        const QByteArray expected = "0.000 " + QByteArray("1.000 ").repeated(11) + QByteArray("0.000 ").repeated(8);
        QCOMPARE(expected.size(), 120);
        QCOMPARE(fileBytes(path), expected);
        // After saving, the name label shows the file path with native separators.
        QCOMPARE(page->Namedevice->text(), QDir::toNativeSeparators(path));

        // Saving over it: No leaves the file byte for byte, Yes replaces it.
        page->field("P2")->setText("9");
        prompt->files = {path};
        prompt->answers = {Answer::No};
        windows().Form1->WritefilexClick();
        QCOMPARE(prompt->asked.last().text, QDir::toNativeSeparators(path));
        QCOMPARE(prompt->asked.last().caption, QString("Data overwrite ?"));
        QCOMPARE(fileBytes(path), expected);
        prompt->files = {path};
        prompt->answers = {Answer::Yes};
        windows().Form1->WritefilexClick();
        // Yes rewrites the file, starting with the new 9.000.
        QVERIFY(fileBytes(path).startsWith("9.000 1.000 "));

        // Cancel, and a folder that does not exist: nothing changes.
        const QString shown = page->Namedevice->text();
        // An empty path stands for a cancelled dialog.
        prompt->files = {QString()};
        windows().Form1->WritefilexClick();
        // A path inside a folder that does not exist cannot be written.
        prompt->files = {dir.path() + "/missing/dir/x.set"};
        windows().Form1->WritefilexClick();
        QCOMPARE(page->Namedevice->text(), shown);
    }

    void readSetFiles_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QList<float>>("first");
        // Tokens fill the entries in order; the rest of the first 20 become 0.
        QTest::newRow("three tokens") << QByteArray("1 2 3") << QList<float>{1, 2, 3, 0, 0};
        QTest::newRow("lines and tabs") << QByteArray("1.5\r\n\t-2\n3e1") << QList<float>{1.5f, -2, 30, 0};
        QTest::newRow("commas") << QByteArray("1,25 2,5") << QList<float>{1.25f, 2.5f, 0};
        // Words that do not parse become 0 but still take their position.
        QTest::newRow("words") << QByteArray("one 2 three 4") << QList<float>{0, 2, 0, 4};
        QTest::newRow("empty") << QByteArray() << QList<float>{0, 0, 0};
        // The first token, made of unreadable bytes, reads as 0; the 7 after it is still read.
        QTest::newRow("binary") << QByteArray("\x00\xff\x80 7", 5) << QList<float>{0, 7};
        // An overlong token is cut into pieces, so its tail is read as a separate value, 12, and
        // the 5 moves one place later.
        QTest::newRow("long word splits") << "0." + QByteArray(47, '0') + "12 5" << QList<float>{0, 12, 5};
        QByteArray many;
        for (int i = 1; i <= 25; ++i)
            many += QByteArray::number(i) + ' ';
        // Only the first 20 tokens are read: entry 19 gets 20, and 21 to 25 are dropped.
        QTest::newRow("more than 20") << many << QList<float>{1, 2, 3};
    }
    void readSetFiles()
    {
        QFETCH(QByteArray, content);
        QFETCH(QList<float>, first);
        const QString path = dir.path() + "/in.set";
        putFile(path, content);
        // Filling with 5 makes every entry the file does not set stand out.
        MenuParams().fill(5.0f);
        prompt->files = {path};
        windows().Form1->ReadfilexClick();
        QCOMPARE(prompt->fileRequests.last().title, QString("Open file to set menu"));
        for (int i = 0; i < first.size(); ++i)
            QCOMPARE(MenuParams()[std::size_t(i)], first[i]);
        // Every other row has fewer than 20 tokens, so entry 19 is reset to 0.
        if (QTest::currentDataTag() == QByteArray("more than 20"))
            QCOMPARE(MenuParams()[19], 20.0f);
        else
            QCOMPARE(MenuParams()[19], 0.0f);
        // Entries 20 and above never come from a .set file.
        QCOMPARE(MenuParams()[20], 5.0f); // device values stay
        QCOMPARE(MenuParams()[27], 5.0f);
        QCOMPARE(page->Namedevice->text(), QDir::toNativeSeparators(path));
        if (QTest::currentDataTag() == QByteArray("three tokens")) {
            QCOMPARE(page->field("P2")->text(), QString("1.000"));
            QCOMPARE(page->field("P4")->text(), QString("3.000"));
            QCOMPARE(page->field("P5")->text(), QString("0.000"));
            // P27a is left out because entry 12 is 0, so P27b is the flow box in use.
            for (ChoiceBox *c : {page->P13, page->P21, page->P23, page->P26, page->P27b, page->P28, page->P1})
                QCOMPARE(c->itemIndex(), 0);
        }
    }

    void readSetFileThatDoesNotOpen()
    {
        // A file that cannot be opened leaves both the parameters and the label as they were.
        MenuParams().fill(3.0f);
        page->Namedevice->setText("before");
        prompt->files = {dir.path() + "/nothing-here.set"};
        windows().Form1->ReadfilexClick();
        QCOMPARE(MenuParams()[0], 3.0f);
        QCOMPARE(page->Namedevice->text(), QString("before"));
    }

    // ---- transfers ----------------------------------------------------------

    void menuReadFillsThePage()
    {
        // Filling with -1 means every entry must be overwritten by the read to match.
        MenuParams().fill(-1.0f);
        windows().Form1->AllReadxClick();
        // The label shows the device's name at the click, before any tick.
        QCOMPARE(page->Namedevice->text(), QString("RQ7100"));
        // The button stays disabled while the transfer runs and comes back when the timer stops.
        QVERIFY(!page->AllRead->isEnabled());
        run(menu->Timer1, &TMENUForm::Timer1Timer);
        QVERIFY(page->AllRead->isEnabled());
        QCOMPARE(transfer().TransferState, kIdle);
        // UploadType keeps the menu type from the T250 request.
        QCOMPARE(transfer().UploadType, 250);
        const QList<QByteArray> values = sim->model().menu;
        QCOMPARE(values.size(), 28);
        for (int i = 0; i < 28; ++i)
            QCOMPARE(MenuParams()[std::size_t(i)], values[i].toFloat());
        for (int i = 0; i < 12; ++i)
            QCOMPARE(page->Field[i]->text(), QString::asprintf("%1.3f", double(values[i].toFloat())));
        // Entry 12 sets P13 and entry 18 sets P1.
        QCOMPARE(page->P13->itemIndex(), int(values[12].toFloat()));
        QCOMPARE(page->P1->itemIndex(), int(values[18].toFloat()));
        QVERIFY(!sim->interfaceMode());
        QVERIFY(prompt->asked.isEmpty()); // no message on success
        QCOMPARE(sim->requests().mid(0, 4),
                 (QList<QByteArray>{"P", "T250\r\n", "U0  2\r\n", "U2 28\r\n\r\n"}));
    }

    void menuWriteOnTheWire()
    {
        windows().Form1->ClearallxClick();
        MenuParams()[20] = 210;
        MenuParams()[21] = 224.5f;
        // The overwrite question is answered Yes before the write starts.
        prompt->answers = {Answer::Yes};
        windows().Form1->AllWritexClick();
        QCOMPARE(prompt->asked.last().text, QString("Data overwrite ?"));
        QCOMPARE(prompt->asked.last().caption, QString("Menu"));
        QVERIFY(!page->AllWrite->isEnabled());
        // One step at a time: what the device received in each.
        QList<QByteArray> perTick;
        // settled returns everything the simulator has received so far; the growth after each step
        // gives the bytes sent in that step.
        QByteArray before = settled(*sim);
        int ticks = 0;
        // The loop gives up after 200 steps if the timer never stops.
        while (menu->Timer2->isActive() && ticks < 200) {
            step(menu->write(), &TMENUForm::Timer2Timer);
            const QByteArray now = settled(*sim);
            perTick << now.mid(before.size());
            before = now;
            ++ticks;
        }
        // One item per tick, empty where nothing was sent that tick.
        QList<QByteArray> expected = {"P", "T250\r\n", "W", "", "", "", "", "0 ", "", "", "", ""};
        QList<QByteArray> values = {"0.0000"};
        for (int i = 1; i <= 11; ++i)
            values << "1.0000";
        for (int i = 12; i <= 19; ++i)
            values << "0.0000";
        values << "210.0000" << "224.5000";
        // 22 values with four decimals, separated by two spaces, the last ending in CR LF: 224.5
        // goes out as "224.5000".
        for (int i = 0; i < 22; ++i)
            expected << values[i] + (i < 21 ? "  " : "\r\n");
        for (int i = 0; i < 10; ++i)
            expected << "";
        expected << "E" << ""; // reply read, then the finishing tick
        QCOMPARE(perTick, expected);
        QCOMPARE(prompt->asked.last().text, QString("Transfer O.K."));
        QCOMPARE(prompt->asked.last().caption, QString("Menu"));
        QVERIFY(page->AllWrite->isEnabled());
        // The simulator stored the 22 values exactly as sent.
        QCOMPARE(sim->menuValues().mid(0, 22), values);
        QVERIFY(!sim->interfaceMode());
    }

    void ticksDoNotRunInsideAMessageBox()
    {
        windows().Form1->ClearallxClick();
        prompt->answers = {Answer::Yes};
        windows().Form1->AllWritexClick();
        // A real box runs an event loop that keeps firing the 1 ms timer.
        prompt->whileOpen = [this] {
            for (int i = 0; i < 5; ++i)
                menu->Timer2Timer();
        };
        run(menu->Timer2, &TMENUForm::Timer2Timer);
        prompt->whileOpen = nullptr;
        int okBoxes = 0;
        for (const auto &a : prompt->asked)
            okBoxes += a.text == "Transfer O.K.";
        QCOMPARE(okBoxes, 1);
        QCOMPARE(sim->requests().count("E"), 1); // left interface mode once, after the box
        QVERIFY(!sim->interfaceMode());
        QVERIFY(page->AllWrite->isEnabled());
    }

    void menuWriteWithoutWackAtTheStart()
    {
        windows().Form1->ClearallxClick();
        // The reply to W does not begin with WACK, so the write ends without a result box.
        sim->setReplyOverride(replyTo("W", " WACK\r\n"));
        prompt->answers = {Answer::Yes};
        windows().Form1->AllWritexClick();
        run(menu->Timer2, &TMENUForm::Timer2Timer);
        QCOMPARE(prompt->asked.size(), 1); // only the question
        QVERIFY(!sim->interfaceMode());
    }

    void clockWrite()
    {
        // The clock is fixed, so the line sent is known in advance.
        TMENUForm::clock = [] { return QDateTime(QDate(2013, 5, 24), QTime(9, 5, 7)); };
        windows().Form1->ButtonTimerWritexClick();
        QVERIFY(!page->ButtonTimerWrite->isEnabled());
        QCOMPARE(page->Namedevice->text(), QString("RQ7100"));
        run(menu->Timer3, &TMENUForm::Timer3Timer);
        QVERIFY(page->ButtonTimerWrite->isEnabled());
        // The line holds G, the time, two asterisks, two blanks and the date with a two-digit
        // year.
        QCOMPARE(sim->clockLine(), QByteArray("G09:05:07**  24.05.13"));
        QVERIFY(sim->requests().contains("G09:05:07**  24.05.13\r\n\r\n"));
        QVERIFY(!sim->interfaceMode());
        QVERIFY(prompt->asked.isEmpty());
        QCOMPARE(page->Namedevice->text(), QString("RQ7100 clock set to 09:05:07 24.05.2013"));
        QCOMPARE(clockLine(QDateTime(QDate(1999, 12, 31), QTime(23, 59, 59))), QByteArray("G23:59:59**  31.12.99"));
        // Refused while another menu transfer runs.
        menu->Timer1->start();
        sim->clearTranscript();
        windows().Form1->ButtonTimerWritexClick();
        QVERIFY(!menu->Timer3->isActive());
        // Timer1 is stopped so later tests start with no transfer running.
        menu->Timer1->stop();
    }

    // The time named is the one that went out, even when the clock moves
    // on while the line waits for its reply; a device that does not confirm
    // it gets no such claim.
    void clockWriteNamesTheTimeSent()
    {
        // A NO reply means the device did not confirm, so the label keeps only the device's name.
        sim->setReplyOverride(replyTo("G", "NO\r\n"));
        windows().Form1->ButtonTimerWritexClick();
        run(menu->Timer3, &TMENUForm::Timer3Timer);
        sim->setReplyOverride(nullptr);
        QVERIFY(page->ButtonTimerWrite->isEnabled());
        QCOMPARE(page->Namedevice->text(), QString("RQ7100"));
        QVERIFY(!sim->interfaceMode());

        int calls = 0;
        // Each call moves the clock one second on; line and label both show the first reading, so
        // the time is taken once for the line sent.
        TMENUForm::clock = [&calls] { return QDateTime(QDate(2026, 12, 13), QTime(14, 3, 27)).addSecs(calls++); };
        windows().Form1->ButtonTimerWritexClick();
        run(menu->Timer3, &TMENUForm::Timer3Timer);
        // The fixed clock is restored for the tests after this one.
        TMENUForm::clock = [] { return QDateTime(QDate(2013, 5, 24), QTime(9, 5, 7)); };
        QCOMPARE(sim->clockLine(), QByteArray("G14:03:27**  13.12.26"));
        QCOMPARE(page->Namedevice->text(), QString("RQ7100 clock set to 14:03:27 13.12.2026"));
    }

    // The device holds its answer to the first time line (the line cut
    // after "IFACE#12"), the program sends the line again with a later
    // time, and the device, let go, sends the held TIMRD for the first: the
    // page names the time the device took, never a later one it did not.
    void aHeldAnswerNamesTheTimeTheDeviceTook()
    {
        int calls = 0;
        // Each call moves the clock five seconds on, so the resent line carries a different time
        // from the first.
        TMENUForm::clock = [&calls] { return QDateTime(QDate(2026, 12, 13), QTime(14, 3, 27)).addSecs(5 * calls++); };
        rq7sim::Cut cut;
        cut.from = "P";
        // The cut holds back the device's output after the handshake reply.
        cut.afterBytes = QByteArray("IFACE#12\r\n").size();
        cut.resume = true;
        sim->armCut(cut);
        // lines counts the time lines the device has received.
        const auto lines = [this] {
            int n = 0;
            for (const QByteArray &r : sim->requests())
                n += r.startsWith('G');
            return n;
        };
        windows().Form1->ButtonTimerWritexClick();
        // Ticks run in bursts of 10 until the second time line goes out or the timer stops, for at
        // most 500 bursts.
        for (int n = 0; n < 500 && lines() < 2 && menu->Timer3->isActive(); ++n)
            run(menu->Timer3, &TMENUForm::Timer3Timer, 10);
        QCOMPARE(lines(), 2);
        // Ending the cut lets the held answer to the first line through.
        sim->endCut();
        run(menu->Timer3, &TMENUForm::Timer3Timer, 5000);
        TMENUForm::clock = [] { return QDateTime(QDate(2013, 5, 24), QTime(9, 5, 7)); };
        QVERIFY(!menu->Timer3->isActive());
        const QByteArray took = sim->clockLine(); // "G14:03:27**  13.12.26"
        // The expected label is built from the line the device took: characters 1 to 8 give the
        // time, 13 to 17 the day and month, and 19 to 20 the year after "20".
        QCOMPARE(page->Namedevice->text(), QString("RQ7100 clock set to %1 %2.20%3")
                                                .arg(QString::fromLatin1(took.mid(1, 8)), QString::fromLatin1(took.mid(13, 5)),
                                                     QString::fromLatin1(took.mid(19, 2))));
        QVERIFY(prompt->asked.isEmpty());
    }

    void handshakes()
    {
        // Two stray bytes before the marker: accepted.
        sim->setReplyOverride(replyTo("P", "xyIFACE#12\r\n"));
        windows().Form1->AllReadxClick();
        step(menu->read(), &TMENUForm::Timer1Timer);
        // State 1 shows the handshake reply was accepted.
        QCOMPARE(transfer().TransferState, 1u);
        // The read is given up by hand: the timers stop and the state returns to idle.
        StopTransferTimers();
        transfer().TransferState = kIdle;
        sim->setReplyOverride(nullptr);
        // Make sure the device is back in measurement mode.
        ComWriteByte('E');
        settled(*sim);
        char drain[200];
        // The device's answer to E is read and thrown away.
        ComReadLine(drain, sizeof drain);

        // Another device's answer: a warning, then the finish reports it.
        page->field("P2")->setText("77.000");
        sim->setReplyOverride(replyTo("P", "IFACE#11 other\r\n"));
        windows().Form1->AllReadxClick();
        run(menu->Timer1, &TMENUForm::Timer1Timer);
        // Two prompts: the warning about the hardware, then the abort report.
        QCOMPARE(prompt->asked.size(), 2);
        QCOMPARE(prompt->asked[0].text, QString("Incorrect hardware version"));
        QCOMPARE(prompt->asked[0].caption, QString("Error"));
        QCOMPARE(prompt->asked[0].icon, Icon::Warning);
        QCOMPARE(prompt->asked[1].text, QString("Bad data format"));
        QCOMPARE(prompt->asked[1].caption, QString("Transfer aborted"));
        QCOMPARE(page->field("P2")->text(), QString("77.000"));
    }

    // A read that ends early never takes values, even with the menu type
    // left over from an earlier read.
    void readsThatEndEarly_data()
    {
        QTest::addColumn<QByteArray>("request");
        QTest::addColumn<QByteArray>("reply");
        // Each row replaces the device's reply to one request with a bad one.
        QTest::newRow("TBLB at position 8") << QByteArray("T250") << QByteArray("12345678TBLB\r\n");
        QTest::newRow("no TBLB") << QByteArray("T250") << QByteArray("NOPE\r\n");
        QTest::newRow("header without UPLD") << QByteArray("U0  2") << QByteArray("garbage here\r\n");
        QTest::newRow("wrong type") << QByteArray("U0  2") << QByteArray("UPLD 00000 00002 00020 00030\r\n");
        QTest::newRow("block refused") << QByteArray("U2 ") << QByteArray("NOT A BLOCK\r\n");
        // An empty reply means the device says nothing to the block request.
        QTest::newRow("stops mid-upload") << QByteArray("U2 ") << QByteArray();
    }
    void readsThatEndEarly()
    {
        QFETCH(QByteArray, request);
        QFETCH(QByteArray, reply);
        // A good read first, so the menu type 250 is left behind.
        windows().Form1->AllReadxClick();
        run(menu->Timer1, &TMENUForm::Timer1Timer);
        QCOMPARE(transfer().UploadType, 250);
        // good is the read's result; P2 then changes, so before differs from good.
        const MenuArray good = MenuParams();
        page->field("P2")->setText("123.000");
        ControlsToParams(page);
        const QStringList shown = pageTexts();
        const MenuArray before = MenuParams();

        sim->setReplyOverride(replyTo(request, reply));
        windows().Form1->AllReadxClick();
        run(menu->Timer1, &TMENUForm::Timer1Timer);
        QVERIFY(page->AllRead->isEnabled());
        QCOMPARE(prompt->asked.size(), 1);
        QCOMPARE(prompt->asked[0].text, QString("Bad data format"));
        QCOMPARE(prompt->asked[0].caption, QString("Transfer aborted"));
        QCOMPARE(pageTexts(), shown);
        QVERIFY(MenuParams() == before);
        // Confirms that before differs from the earlier read, so the equality above shows no stale
        // values were taken.
        QVERIFY(!(MenuParams() == good));
        QVERIFY(!sim->interfaceMode());
    }

    void blockPlans_data()
    {
        QTest::addColumn<int>("length");
        QTest::addColumn<QList<QByteArray>>("blocks");
        // Length 30 gives one block of 28 starting at offset 2.
        QTest::newRow("30") << 30 << QList<QByteArray>{"U2 28\r\n\r\n"};
        // 450 gives blocks of 200 at 2 and at 202, then 48 at 402: 2 + 200 + 200 + 48 = 450.
        QTest::newRow("450") << 450 << QList<QByteArray>{"U2 200\r\n\r\n", "U202 200\r\n\r\n", "U402 48\r\n\r\n"};
        // Length 2 covers only the header, so no block is asked for.
        QTest::newRow("2: no block") << 2 << QList<QByteArray>{};
    }
    void blockPlans()
    {
        QFETCH(int, length);
        QFETCH(QList<QByteArray>, blocks);
        // The header reply announces the given length as five digits.
        sim->setReplyOverride(replyTo("U0  2", QString::asprintf("UPLD 00000 00002 00250 %05d\r\n", length).toLatin1()));
        windows().Form1->AllReadxClick();
        run(menu->Timer1, &TMENUForm::Timer1Timer);
        QList<QByteArray> asked;
        // Block requests are every U request except the header's.
        for (const QByteArray &r : sim->requests())
            if (r.startsWith("U") && !r.startsWith("U0 "))
                asked << r;
        QCOMPARE(asked, blocks);
        QCOMPARE(transfer().UploadLength, length);
        if (length == 30)
            QCOMPARE(transfer().UploadBlock, 28);
        prompt->asked.clear();
    }

    void headerAnnouncingMoreThanTheBufferTakes()
    {
        // The header announces an eight-digit length.
        sim->setReplyOverride(replyTo("U0  2", "UPLD 00000 00002 00250 99999999\r\n"));
        windows().Form1->AllReadxClick();
        // Ticks run until the machine reaches state 5 or its timer stops.
        while (transfer().TransferState != 5 && menu->Timer1->isActive())
            tick(&TMENUForm::Timer1Timer);
        QCOMPARE(transfer().UploadLength, 99999999);
        // As if most of the buffer had been filled by earlier blocks.
        transfer().RxLength = kRxBufferSize - 12;
        run(menu->Timer1, &TMENUForm::Timer1Timer);
        // The received length never runs past the buffer's last byte.
        QVERIFY(transfer().RxLength <= kRxBufferSize - 1);
        QCOMPARE(prompt->asked.size(), 1);
        QCOMPARE(prompt->asked[0].text, QString("Bad data format"));
        QVERIFY(!sim->interfaceMode());
    }

    // A read cut off by another start is stopped, and its button is left as
    // its finish leaves it.
    void readCutOff_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("write answered No") << "write";
        QTest::newRow("language tool") << "tavex";
    }
    void readCutOff()
    {
        QFETCH(QString, how);
        windows().Form1->AllReadxClick();
        // One step performs the handshake, leaving the read in state 1.
        step(menu->read(), &TMENUForm::Timer1Timer);
        QCOMPARE(transfer().TransferState, 1u);
        QVERIFY(menu->Timer1->isActive());
        QVERIFY(!page->AllRead->isEnabled());
        if (how == "write") {
            prompt->answers = {Answer::No};
            // Answering No to the overwrite question still stops the running read.
            windows().Form1->AllWritexClick();
        } else {
            windows().Form1->TavexClick();
            // The language tool window opened by the click is hidden again.
            windows().Form2->hide();
        }
        QVERIFY(!menu->Timer1->isActive());
        QVERIFY(!menu->Timer2->isActive());
        QVERIFY(page->AllRead->isEnabled());
        QVERIFY(page->AllWrite->isEnabled());
        if (how == "tavex") {
            // Opening the tool leaves the read as leaving its page does.
            settled(*sim);
            // Opening the tool takes the device out of interface mode.
            QVERIFY(!Exchange::deviceInInterfaceMode());
            QVERIFY(!sim->interfaceMode());
            QCOMPARE(transfer().TransferState, kIdle);
            return;
        }
        // The device was left in interface mode by the cut-off read.
        QVERIFY(Exchange::deviceInInterfaceMode());
        QVERIFY(sim->interfaceMode());
        // E takes the device back to measurement mode; its answer is drained and the state reset
        // for the next test.
        ComWriteByte('E');
        settled(*sim);
        char drain[200];
        ComReadLine(drain, sizeof drain);
        transfer().TransferState = kIdle;
    }

    // A port that never pauses: the handshake takes what has arrived each
    // tick and goes on at the next, instead of draining until a pause.
    void handshakeOnAPortThatNeverPauses()
    {
        // With the wire rate on, bytes arrive at serial speed instead of all at once.
        sim->setWireRate(true);
        const int stream = 20000; // about 0.9 s on the wire
        const qint64 before = link().bytesReceived;
        // The stream is queued before the click, so the handshake meets a port that keeps
        // receiving.
        sim->writeRaw(QByteArray(stream, 'x'));
        windows().Form1->AllReadxClick();
        menu->Timer1Timer();
        menu->Timer1Timer();
        QVERIFY(link().bytesReceived - before < stream); // the ticks did not wait for the end
        QCOMPARE(transfer().TransferState, 0u);
        // No P goes out while the handshake is still taking in bytes.
        QVERIFY(!sim->requests().contains("P")); // nothing sent while bytes come in
        StopTransferTimers();
        char rest[kLineMax];
        // Everything still arriving is drained so the next test starts clean.
        while (ComReadLine(rest, sizeof rest) > 0) {
        }
        sim->setWireRate(false);
    }

    void silentDeviceAndLeavingThePage()
    {
        sim->setSilent(true);
        // Tab 1 is the menu page.
        windows().Form1->Tabs->setCurrentIndex(1);
        windows().Form1->AllReadxClick();
        for (int i = 0; i < 3; ++i)
            step(menu->read(), &TMENUForm::Timer1Timer); // the handshake repeats
        QCOMPARE(transfer().TransferState, 0u);
        QVERIFY(menu->Timer1->isActive());
        windows().Form1->Tabs->setCurrentIndex(2); // leaving the page ends it
        QVERIFY(!menu->Timer1->isActive());
        QVERIFY(page->AllRead->isEnabled());
        QCOMPARE(transfer().TransferState, kIdle);
        sim->setSilent(false);
        // Back to tab 1 for the tests after this one.
        windows().Form1->Tabs->setCurrentIndex(1);
    }

    void portCheck()
    {
        // Selection 0 means no port is chosen.
        link().selection = 0;
        ComOpen();
        windows().Form1->AllReadxClick();
        QCOMPARE(prompt->asked.size(), 1);
        QCOMPARE(prompt->asked[0].text, QString("None COM selection"));
        QCOMPARE(prompt->asked[0].caption, QString("COM error "));
        // No transfer starts without a port.
        QVERIFY(!menu->Timer1->isActive());
    }
};

int main(int argc, char **argv)
{
    rq7test::installStrictMessages();
    // The tests run under the program's own application object.
    rq7::Rq7Application app(argc, argv);
    TstMenuSetup t;
    return rq7test::execStrict(&t, argc, argv);
}
#include "tst_menusetup.moc"
