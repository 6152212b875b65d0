// The language tool window and its download, against the simulated device
// on a pseudo-terminal with the slow time-outs the open window asks for;
// dialogs through the scripted prompt, files in a temporary directory.
#include "app/application.h"
#include "app/startwindow.h"
#include "app/windowset.h"
#include "app/workdir.h"
#include "langtool/languagedownload.h"
#include "langtool/languagetable.h"
#include "langtool/languagetoolwindow.h"
#include "link/comlink.h"
#include "measure/mainwindow.h"
#include "measure/measurementpoll.h"
#include "sim/simulator.h"
#include "support/devicefixture.h"
#include "support/strictmessages.h"
#include "support/testfiles.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QTableWidget>
#include <QTimer>
#include <QtTest>
#include <memory>

using namespace rq7;
using namespace rq7test;

class TstLanguageTool : public QObject, DeviceFixture {
    Q_OBJECT
    TForm2 *w = nullptr;

    // Rows of (maximum, English, translation); RowCount = rows + 1.
    void setTable(const QList<QStringList> &rows)
    {
        w->TBS->setRowCount(int(rows.size()) + 1);
        for (int r = 0; r < rows.size(); ++r)
            for (int c = 0; c < 3; ++c)
                w->TBS->setItem(r + 1, c + 1, new QTableWidgetItem(rows[r][c]));
        for (int r = 1; r <= rows.size(); ++r)
            w->TBS->setItem(r, 4, new QTableWidgetItem);
    }
    QString cell(int c, int r) const
    {
        const QTableWidgetItem *i = w->TBS->item(r, c);
        return i ? i->text() : QString();
    }
    // One timer tick after the device answered what was sent, with the clock
    // moved on by `ms`.
    void tick(int ms = 20)
    {
        settleLink(*sim);
        clock->advance(ms);
        w->Timer1Timer();
    }
    // Ticks until the download ends (or the limit).
    int runDownload(int limit = 2000)
    {
        int n = 0;
        while (w->Timer1->isActive() && n++ < limit)
            tick(kSlowByteWaitMs);
        settled(*sim); // the device has what the last tick sent
        return n;
    }
    QList<QByteArray> sent() const { return sim->requests(); }
    // The main window's Exit, answered Yes, without ending the test.
    void exitProgram()
    {
        const auto endProcess = TForm1::endProcess;
        int ended = -1;
        TForm1::endProcess = [&ended](int code) { ended = code; };
        prompt->answers = {Answer::Yes};
        windows().Form1->Exit1Click();
        TForm1::endProcess = endProcess;
        QCOMPARE(ended, 0);
    }
    // A silent device until the download gave up; then it answers again.
    void giveUpThenComeBack()
    {
        setTable({{"05", "Hello", "Hallo"}});
        sim->setSilent(true);
        prompt->answers = {Answer::Ok}; // "Echo Time Out"
        w->Download1Click();
        for (int n = 0; n < 100 && !w->download->givenUp(); ++n)
            tick(kSlowByteWaitMs);
        QVERIFY(w->download->givenUp());
        sim->setSilent(false);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(setUpWindowSet(4));
        setWorkDir(dir.path());
        QDir(dir.path()).mkdir("ini");
        w = windows().Form2;
        // Start-up: the window was never shown, and without stored widths the
        // columns share the grid's full width, not that of a grid never laid out.
        w->loadColumnWidths();
        QCOMPARE(w->TBS->width(), 540 + w->width() - 800);
        for (int c = 0; c < 5; ++c)
            QCOMPARE(w->TBS->columnWidth(c), (w->TBS->width() / 5) * 95 / 100);
        w->show(); // visible: the port opens with the slow time-outs
        link().selection = 4;
    }
    void init()
    {
        w->show(); // a test that closed it may have failed before showing it again
        w->download->stop(); // a test that failed half-way leaves nothing running
        ComClose();
        ComOpen();
        QVERIFY(ComHandle());
        QVERIFY(link().slowSet);
        resetDevice();
        prompt->asked.clear();
        prompt->answers.clear();
        prompt->files.clear();
    }
    void cleanup() { QCOMPARE(prompt->unexpected, 0); }

    void design()
    {
        QCOMPARE(w->windowTitle(), QString("Language download"));
        QCOMPARE(w->TBS->columnCount(), 5);
        QCOMPARE(cell(2, 0), QString("English"));
        QCOMPARE(cell(4, 0), QString("Chk"));
        QVERIFY(w->Check->isChecked());
        QCOMPARE(w->Timer1->interval(), 20);
        QVERIFY(w->findChild<QAction *>("Download1"));
    }

    void checkMarks_data()
    {
        QTest::addColumn<QString>("max");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("mark");
        QTest::newRow("exactly fit") << "05" << "Hallo" << "+";
        QTest::newRow("one too long") << "04" << "Hallo" << "X";
        QTest::newRow("empty translation") << "05" << "" << "X";
        QTest::newRow("empty maximum: 1") << "" << "a" << "+";
        QTest::newRow("empty maximum, two") << "" << "ab" << "X";
    }
    void checkMarks()
    {
        QFETCH(QString, max);
        QFETCH(QString, text);
        QFETCH(QString, mark);
        setTable({{"05", "First", "Erste"}, {max, "Second", text}});
        QVERIFY(w->checkTable());
        QCOMPARE(cell(4, 1), QString("+"));
        QCOMPARE(cell(4, 2), mark);
        QCOMPARE(w->TableOk, mark == "+");
    }

    void anEmptyFirstMaximumDisablesTheDownload()
    {
        setTable({{"", "First", "Erste"}, {"05", "Second", "Zweite!!"}});
        QVERIFY(w->checkTable());
        QVERIFY(!w->TableOk);
        QCOMPARE(cell(4, 2), QString()); // no row is marked
        w->Download1Click();
        QVERIFY(!w->Timer1->isActive());
        QVERIFY(prompt->asked.isEmpty());
    }

    void aMaximumThatIsNoNumber_data()
    {
        QTest::addColumn<QString>("max");
        QTest::newRow("letters") << "ab";
        QTest::newRow("too big") << "99999999999";
    }
    void aMaximumThatIsNoNumber()
    {
        QFETCH(QString, max);
        setTable({{"05", "First", "Erste"}, {max, "Second", "Zweite"}});
        prompt->answers = {Answer::Ok, Answer::Ok};
        QVERIFY(!w->checkTable());
        QCOMPARE(prompt->asked.size(), 1);
        QVERIFY(prompt->asked[0].text.contains(max));
        w->Download1Click(); // the action ends with the same box
        QCOMPARE(prompt->asked.size(), 2);
        QVERIFY(!w->Timer1->isActive());
    }

    void saveThenRead()
    {
        setTable({{"05", "Hello", "Hallo"}, {" 8", "Pressure", "Druck"}, {"8", "Hello", "Hi"}});
        const QString path = dir.filePath("table.txt");
        prompt->files = {path};
        w->Save1Click();
        const QByteArray saved = fileBytes(path);
        QCOMPARE(saved.count("\r\n"), 4); // 3 rows and the closing "/" line
        QVERIFY(saved.endsWith("/\t\t\t\r\n"));
        w->New1Click();
        QCOMPARE(w->TBS->rowCount(), 3);
        prompt->files = {path};
        w->Read1Click();
        QCOMPARE(w->TBS->rowCount(), 4);
        QCOMPARE(cell(1, 2), QString(" 8"));
        QCOMPARE(cell(3, 2), QString("Druck"));
        // A maximum of one character takes the English text's first one.
        QCOMPARE(cell(1, 3), QString("8H"));
        QCOMPARE(cell(2, 3), QString("ello"));
        QVERIFY(w->Label3->text().startsWith("Target EEprom:"));
        // The same table with the line ends of a Linux editor.
        QByteArray lf = saved;
        lf.replace("\r\n", "\n");
        putFile(dir.filePath("lf.txt"), lf);
        w->New1Click();
        prompt->files = {dir.filePath("lf.txt")};
        w->Read1Click();
        QCOMPARE(w->TBS->rowCount(), 4);
        QCOMPARE(cell(3, 2), QString("Druck"));
        // An existing file: asked first, No keeps it.
        prompt->files = {path};
        prompt->answers = {Answer::No};
        w->Save1Click();
        QCOMPARE(prompt->asked.last().caption, QString("Data overwrite ?"));
        QCOMPARE(fileBytes(path), saved);
    }

    void copyThenPaste()
    {
        setTable({{"05", "Hello", "Hallo"}, {"10", "Pressure", "Druck"}});
        w->Copy1Click();
        const QString copied = QApplication::clipboard()->text();
        QVERIFY(copied.startsWith("/05Hello\tHallo\t"));
        w->New1Click();
        w->Paste1Click();
        QCOMPARE(w->TBS->rowCount(), 3);
        QCOMPARE(cell(3, 2), QString("Druck"));
        QApplication::clipboard()->clear();
        w->Paste1Click(); // nothing on the clipboard: the grid stays
        QCOMPARE(cell(3, 2), QString("Druck"));
    }

    void aSourceImport()
    {
        const QString path = dir.filePath("texts.c");
        putFile(path, "char *t[] = {\n \"##xxx 05Hello\",\n \"##xxx 08Pressure\",\n \"##xxx 12Temperature\" };\n");
        prompt->files = {path};
        prompt->answers = {Answer::Ok};
        w->Read1Click();
        QCOMPARE(w->TBS->rowCount(), 4);
        QCOMPARE(w->Label3->text(), QString("003"));
        QCOMPARE(cell(1, 3), QString("12"));
        QCOMPARE(cell(2, 3), QString("Temperature"));
        const QByteArray written = fileBytes(path);
        QVERIFY(written.contains("##000 05Hello"));
        QVERIFY(written.contains("##002 12Temperature"));
        QCOMPARE(prompt->asked.last().caption, QString("Source modify"));
        QCOMPARE(prompt->asked.last().text, QDir::toNativeSeparators(path));
    }

    void closingWritesTheWidthsWhateverTheAnswer()
    {
        QFile::remove(dir.filePath("ini/dim_tbl2.ini"));
        w->TBS->setColumnWidth(2, 111);
        prompt->answers = {Answer::No};
        QVERIFY(!w->Exit1Click());
        QVERIFY(w->isVisible());
        const QByteArray widths = fileBytes(dir.filePath("ini/dim_tbl2.ini"));
        QCOMPARE(widths.split(' ').size(), 6); // "%d " five times
        QCOMPARE(widths.split(' ')[2], QByteArray("111"));
        w->TBS->setColumnWidth(2, 50);
        w->loadColumnWidths();
        QCOMPARE(w->TBS->columnWidth(2), 111);
    }

    void resizingEqualisesTheColumns()
    {
        w->TBS->setColumnWidth(1, 300);
        w->resize(w->width() + 40, w->height());
        QCoreApplication::sendPostedEvents(w, QEvent::Resize);
        const int each = (w->TBS->width() / 5) * 95 / 100;
        for (int c = 0; c < 5; ++c)
            QCOMPARE(w->TBS->columnWidth(c), each);
        w->resize(w->width() - 40, w->height());
    }

    // The wire of a one-row table: "A", its line, "C", "E".
    void aOneRowDownload()
    {
        setTable({{"05", "Hello", "Hallo"}});
        w->Download1Click();
        QVERIFY(w->Timer1->isActive());
        runDownload();
        QCOMPARE(sent(), (QList<QByteArray>{"P", "A\r\n\r\n", "AHallo\r\n\r\n", "C", "E"}));
        QCOMPARE(w->Label3->text(), QString("O.K."));
        QCOMPARE(w->Label4->text(), QString("8"));
        QVERIFY(w->ME->isVisible());
        QVERIFY(w->ME->toPlainText().startsWith("Hallo"));
        QCOMPARE(sim->languageTable(), QList<QByteArray>{"Hallo"});
        QVERIFY(!sim->interfaceMode());
    }

    void rowsOf5And7()
    {
        setTable({{"05", "Hello", "Hallo"}, {"07", "Goodbye", "Auf Wie"}});
        w->Download1Click();
        int lastTotal = 0;
        connect(w->download, &LanguageDownload::status, this, [&lastTotal](const QString &s) {
            bool ok = false;
            const int v = s.toInt(&ok);
            if (ok)
                lastTotal = v;
        });
        runDownload();
        QCOMPARE(lastTotal, 18);
        QCOMPARE(w->Bar->minimum(), 1);
        QCOMPARE(w->Bar->maximum(), 3);
        QCOMPARE(w->Bar->value(), 2);
        QCOMPARE(sim->languageTable(), (QList<QByteArray>{"Hallo", "Auf Wie"}));
        QCOMPARE(w->Label3->text(), QString("O.K."));
        disconnect(w->download, &LanguageDownload::status, this, nullptr);
    }

    // A table read back longer than the reply buffer: the buffer's worth
    // shown, the rest read too, and the end answered properly.
    void aLongReadBack()
    {
        QList<QStringList> rows;
        for (int r = 0; r < 260; ++r)
            rows << QStringList{"20", "Text", QString("Uebersetzung %1").arg(r, 6, 10, QChar('0'))};
        setTable(rows);
        w->Download1Click();
        runDownload(20000);
        QCOMPARE(w->Label3->text(), QString("O.K."));
        QCOMPARE(w->Label4->text(), QString::number(260 * 22));
        QByteArray back;
        for (const QStringList &row : rows)
            back += row[2].toLatin1() + "\r\n";
        QCOMPARE(w->ME->toPlainText(), QString::fromLatin1(back.left(int(kDownloadReplyMax))).replace("\r\n", "\n"));
        QCOMPARE(sim->languageTable().size(), 260);
    }

    void aDeviceWithoutIface()
    {
        setTable({{"05", "Hello", "Hallo"}});
        w->Label3->setText("before");
        sim->setReplyOverride(replyTo("P", "HELLO\r\n"));
        w->Download1Click();
        runDownload();
        QVERIFY(!w->Timer1->isActive());
        QCOMPARE(w->Label3->text(), QString("before")); // a silent end
        QCOMPARE(sent(), QList<QByteArray>{"P"});
    }

    void aRowRejected()
    {
        setTable({{"05", "Hello", "Hallo"}, {"05", "World", "Welt"}});
        sim->setReplyOverride(replyTo("AHallo", "FULL\r\n"));
        w->Download1Click();
        runDownload();
        QCOMPARE(w->Label3->text(), QString("IFACE Closed"));
        QCOMPARE(sent().last(), QByteArray("E"));
        QVERIFY(!sent().contains("AWelt\r\n\r\n"));
    }

    // A silent device: the box at the 20th tick; past 21 every tick starts
    // over; closing the window stops that, and nothing more is sent.
    void aSilentDeviceAndTheClosedWindow()
    {
        setTable({{"05", "Hello", "Hallo"}});
        sim->setSilent(true);
        prompt->answers = {Answer::Ok};
        w->Download1Click();
        int ticks = 0;
        while (prompt->asked.isEmpty() && ticks++ < 200)
            tick(kSlowByteWaitMs);
        QCOMPARE(prompt->asked.size(), 1);
        QCOMPARE(prompt->asked[0].text, QString("Echo Time Out"));
        QCOMPARE(prompt->asked[0].caption, QString("Transfer Error"));
        QCOMPARE(w->download->noReplyTicks(), 20);
        for (int n = 0; n < 20; ++n)
            tick(kSlowByteWaitMs);
        QCOMPARE(w->download->noReplyTicks(), 21);
        QVERIFY(w->download->givenUp());
        QVERIFY(w->Timer1->isActive()); // keeps trying while the window is open
        prompt->answers = {Answer::Yes};
        QVERIFY(w->Exit1Click());
        QVERIFY(!w->Timer1->isActive());
        const int before = int(sent().count("P"));
        for (int n = 0; n < 10; ++n)
            tick(kSlowByteWaitMs);
        QCOMPARE(int(sent().count("P")), before);
        sim->setSilent(false);
        w->show();
        ComClose();
        ComOpen();
    }

    // A device that comes back while the given-up download retries takes a
    // 'P' and stays in interface mode: every way of stopping it sends 'E'.
    void aGivenUpDownloadStopped_data()
    {
        QTest::addColumn<int>("how");
        QTest::newRow("the tool's Exit") << 0;
        QTest::newRow("the program's end") << 1;
        QTest::newRow("another transfer") << 2;
    }
    void aGivenUpDownloadStopped()
    {
        QFETCH(int, how);
        giveUpThenComeBack();
        for (int n = 0; n < 6 && !sim->interfaceMode(); ++n)
            tick(kSlowByteWaitMs);
        QVERIFY(sim->interfaceMode());
        QVERIFY(w->download->givenUp());
        if (how == 0) {
            prompt->answers = {Answer::Yes};
            QVERIFY(w->Exit1Click());
        } else if (how == 1) {
            exitProgram();
        } else {
            StopTransferTimers();
        }
        QVERIFY(!w->Timer1->isActive());
        settled(*sim);
        QVERIFY(!sim->interfaceMode());
        QCOMPARE(sent().last(), QByteArray("E"));
        w->show();
        ComClose();
        ComOpen();
    }

    // A download ended while it still waits for a silent device, short of
    // its box: wherever the device fell silent and however the download is
    // ended, it stops at once (no 'P', no box from a closed tool), and the
    // device, once it answers again, is left measuring.
    void aWaitingDownloadEnded_data()
    {
        QTest::addColumn<QByteArray>("silentAfter"); // the request the device answers last ("": none)
        QTest::addColumn<QString>("how");
        const QList<std::pair<const char *, QByteArray>> points = {
            {"before the first byte", QByteArray()},
            {"inside the table", QByteArray("AHallo\r\n\r\n")},
            {"in the end sequence", QByteArray("C")},
        };
        for (const auto &[point, after] : points)
            for (const char *how : {"the tool's Exit", "the close button", "the program's end", "another transfer",
                                    "a new download"})
                QTest::addRow("%s, %s", point, how) << after << QString::fromLatin1(how);
    }
    void aWaitingDownloadEnded()
    {
        QFETCH(QByteArray, silentAfter);
        QFETCH(QString, how);
        setTable({{"05", "Hello", "Hallo"}, {"05", "World", "Welt"}, {"05", "Night", "Nacht"}});
        sim->setSilent(silentAfter.isEmpty());
        w->Download1Click();
        int silentTicks = 0;
        for (int n = 0; n < 200 && silentTicks < 6; ++n) {
            settleLink(*sim);
            if (!silentAfter.isEmpty() && sent().contains(silentAfter))
                sim->setSilent(true);
            clock->advance(kSlowByteWaitMs);
            w->Timer1Timer();
            if (sent().contains(silentAfter) || silentAfter.isEmpty())
                ++silentTicks;
        }
        QVERIFY(w->Timer1->isActive()); // still waiting,
        QVERIFY(w->download->noReplyTicks() < kEchoTimeOutTicks); // short of the box
        QVERIFY(prompt->asked.isEmpty());

        if (how == "a new download") {
            w->Download1Click();
            sim->setSilent(false);
            runDownload();
            QCOMPARE(w->Label3->text(), QString("O.K."));
            QCOMPARE(sim->languageTable(), (QList<QByteArray>{"Hallo", "Welt", "Nacht"}));
            QVERIFY(!sim->interfaceMode());
            return;
        }
        if (how == "the tool's Exit") {
            prompt->answers = {Answer::Yes};
            QVERIFY(w->Exit1Click());
        } else if (how == "the close button") {
            prompt->answers = {Answer::Yes};
            w->close();
        } else if (how == "the program's end") {
            exitProgram();
        } else {
            StopTransferTimers();
        }
        QVERIFY(!w->Timer1->isActive());
        QVERIFY(!w->download->running());
        settled(*sim);
        QCOMPARE(sent().last(), QByteArray("E")); // to a device that may have taken the 'P'
        const qsizetype before = sent().size();
        for (int n = 0; n < 3 * kGiveUpTicks; ++n)
            tick(kSlowByteWaitMs);
        QCOMPARE(sent().size(), before);
        QCOMPARE(prompt->asked.size(), how == "another transfer" ? 0 : 1); // the close question alone
        if (!prompt->asked.isEmpty())
            QVERIFY(prompt->asked[0].text != QString("Echo Time Out"));

        // The device answers again: the Measurement tab's poll brings readings.
        sim->setSilent(false);
        w->hide();
        ComClose();
        ComOpen();
        TForm1 *f1 = windows().Form1;
        int frames = 0;
        connect(f1->poll, &MeasurementPoll::frameReceived, this, [&frames] { ++frames; });
        f1->ShowTab(0);
        QVERIFY(f1->Process->isChecked());
        HandTicks poll(*sim, *clock, [f1] { f1->Timer1Timer(); });
        for (int n = 0; n < 100 && frames < 3; ++n)
            poll.tick();
        disconnect(f1->poll, &MeasurementPoll::frameReceived, this, nullptr);
        StopTransferTimers();
        settled(*sim);
        QVERIFY(!sim->interfaceMode());
        QCOMPARE(frames, 3);
    }

    // The program's end hides the tool before it closes it.
    void theProgramsEndWritesTheWidths()
    {
        QFile::remove(dir.filePath("ini/dim_tbl2.ini"));
        w->TBS->setColumnWidth(2, 123);
        exitProgram();
        QVERIFY(!w->isVisible());
        QCOMPARE(fileBytes(dir.filePath("ini/dim_tbl2.ini")).split(' ').value(2), QByteArray("123"));
        w->show();
    }

    // An English text with an LF inside (a "##" entry without its closing
    // quote runs on into the next line) keeps its row and the rows after it.
    void anLfInsideAField_data()
    {
        QTest::addColumn<bool>("clipboard");
        QTest::newRow("Save, Read") << false;
        QTest::newRow("Copy, Paste") << true;
    }
    void anLfInsideAField()
    {
        QFETCH(bool, clipboard);
        setTable({{"12", "Hello world\n", "Hallo Welt"}, {"05", "Exit", "Ende"}, {"05", "Menu", "Menue"}});
        const QString path = dir.filePath("lf-in-field.txt");
        QFile::remove(path);
        if (clipboard) {
            w->Copy1Click();
        } else {
            prompt->files = {path};
            w->Save1Click();
        }
        w->New1Click();
        if (clipboard) {
            w->Paste1Click();
        } else {
            prompt->files = {path};
            w->Read1Click();
        }
        QCOMPARE(w->TBS->rowCount(), 4);
        QCOMPARE(cell(2, 1), QString("Hello world")); // a field's text ends at the LF
        QCOMPARE(cell(3, 1), QString("Hallo Welt"));
        QCOMPARE(cell(3, 2), QString("Ende"));
        QCOMPARE(cell(3, 3), QString("Menue"));
    }

    // A maximum length that is no number ends the import with the check's
    // box: the source is not written back and not said to be.
    void aSourceWithABadMaximum()
    {
        const QString path = dir.filePath("bad.c");
        const QByteArray source = "char *t[] = {\n \"##xxx 05Hello\",\n \"##xxx x5Pressure\" };\n";
        putFile(path, source);
        prompt->files = {path};
        prompt->answers = {Answer::Ok};
        w->Read1Click();
        QCOMPARE(prompt->asked.size(), 1);
        QVERIFY(prompt->asked[0].text.contains("x5"));
        QCOMPARE(fileBytes(path), source);
        QCOMPARE(cell(2, 2), QString("Pressure")); // the grid has the entries
    }

    void aSourceWithoutEntries()
    {
        const QString path = dir.filePath("none.c");
        putFile(path, "int x = 1;\n");
        w->New1Click();
        w->Label3->setText("before");
        prompt->files = {path};
        prompt->answers = {Answer::Ok};
        w->Read1Click();
        QCOMPARE(w->Label3->text(), QString("before"));
        QCOMPARE(prompt->asked.last().caption, QString("Source modify"));
    }

    // Reading stops after the 301st row, which is read but not numbered.
    void theLastRowOfALongRead()
    {
        QByteArray text;
        for (int r = 1; r <= 302; ++r)
            text += "/05Row" + QByteArray::number(r) + "\tT\t\t\r\n";
        const QString path = dir.filePath("long.txt");
        putFile(path, text);
        w->New1Click();
        prompt->files = {path};
        w->Read1Click();
        QCOMPARE(w->TBS->rowCount(), 302);
        QCOMPARE(cell(0, 300), QString("300"));
        QCOMPARE(cell(2, 301), QString("Row301"));
        QCOMPARE(cell(0, 301), QString());
    }

    void badComSelection()
    {
        setTable({{"05", "Hello", "Hallo"}});
        ComClose();
        link().selection = 7; // no device there
        prompt->answers = {Answer::Ok};
        w->Download1Click();
        QCOMPARE(prompt->asked.size(), 1);
        QCOMPARE(prompt->asked[0].text, QString("Bad COM selection"));
        QVERIFY(!w->Timer1->isActive());
        link().selection = 4;
    }
};

int main(int argc, char **argv)
{
    rq7test::installStrictMessages();
    rq7::Rq7Application app(argc, argv);
    TstLanguageTool t;
    return rq7test::execStrict(&t, argc, argv);
}
#include "tst_languagetool.moc"
