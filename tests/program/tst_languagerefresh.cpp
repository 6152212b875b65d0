// Language Change with values on the screen: the shipped language file
// applied to the whole window set while tables, charts, the Datalogger page,
// the displays and the Menu setup page show what the program put there.
// Real windows (offscreen), the simulated device on a pseudo-terminal for
// the view, the upload, the frames and the clock write, files in a
// temporary working directory.
#include "app/languagefile.h"
#include "app/messages.h"
#include "app/workdir.h"
#include "charts/currentchartwindow.h"
#include "charts/transientchartwindow.h"
#include "langtool/languagetoolwindow.h"
#include "link/comlink.h"
#include "link/comwindow.h"
#include "logger/uploadfixture.h"
#include "measure/measurementpoll.h"
#include "menusetup/menupage.h"
#include "menusetup/menuworker.h"
#include "program/applylanguage.h"
#include "support/testfiles.h"
#include "tables/currenttablewindow.h"
#include "tables/tablemodel.h"
#include "tables/transienttablewindow.h"

#include <QChartView>
#include <QCheckBox>
#include <QLabel>
#include <QListWidget>
#include <QTableWidget>
#include <QtTest>
#include <functional>

using namespace rq7;
using namespace rq7test;

namespace {

// A current data table of rows samples, two seconds apart from 08:00:00.
QByteArray currentTable(int rows)
{
    QByteArray out = "#####Pump 7\r\nDate\tTime\tP1(bar)\tP2(bar)\tT(C)\tQ/N(l/min)\tPOW(kW)\t\t\r\n";
    for (int i = 0; i < rows; ++i) {
        const int s = 8 * 3600 + 2 * i;
        out += "17.03.2021\t" + QString::asprintf("%02d:%02d:%02d", s / 3600, s / 60 % 60, s % 60).toLatin1() + '\t'
            + QByteArray::number(100 + i % 50) + "\t20\t45\t" + QByteArray::number(30 + i % 7) + "\t5\t\t\r\n";
    }
    return out;
}

// A peak pressure table of two data rows.
const QByteArray kTransient = "#####Pump 3\r\nTr.(bar)\t\r\n01.02.2003\t\r\n04:05:06\t\r\n2000\t\r\n"
                              "1.5\t2\t3\t4\t5\t6\t7\t8\t9\t10\t\r\n11\t12\t\r\n";

} // namespace

class TstLanguageRefresh : public QObject, UploadFixture {
    Q_OBJECT
    QByteArray shipped;

    QString path(const QString &name) const { return dir.path() + "/" + name; }
    // Language, Change; german: the language it must end in.
    void change(bool german)
    {
        f1->ChangeClick();
        QCOMPARE(Msg("Msg0"), german ? QString("Deutsch") : QString("English"));
    }
    // What the shipped file gives a target (section and entry from 1).
    QString fileText(int section, int entry, bool german) const
    {
        return readLanguageTexts(shipped, german).sections.value(section - 1).value(entry - 1);
    }
    // Open Txt of a table window, the file chosen in its dialog.
    template <class Window> void openTable(Window *w, void (Window::*open)(), const QString &file, const QByteArray &bytes)
    {
        putFile(path(file), bytes);
        prompt->files = {path(file)};
        (w->*open)();
        QCoreApplication::processEvents();
        QTRY_VERIFY(!windows().GForm2->refillPending());
    }
    // A poll request and its reply, as two poll ticks make them.
    void pollOnce(const QByteArray &reply)
    {
        sim->setReplyOverride(replyTo("D", reply));
        f1->poll->setPollPhase(0);
        for (int i = 0; i < 2; ++i) {
            settleLink(*sim);
            clock->advance(f1->Timer1->interval());
            f1->Timer1Timer();
        }
        sim->setReplyOverride(nullptr);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(setUpUpload());
        setWorkDir(dir.path());
        shipped = fileBytes(QStringLiteral(RQ7_SOURCE_DIR "/data/Own2-rq7cfg.txt"));
        putFile(path("Own2-rq7cfg.txt"), shipped);
        QDir().mkpath(path("ini"));
        putFile(path("ini/language.ini"), "0");
        ApplyLanguage(1);
        QCOMPARE(Msg("Msg0"), QString("English"));
    }
    void init() { QVERIFY(freshUpload()); }
    void cleanup()
    {
        QCOMPARE(prompt->unexpected, 0);
        if (Msg("Msg0") != QLatin1String("English"))
            f1->ChangeClick();
    }

    // First, with nothing loaded: the windows keep the file's texts. Then
    // a table of 1097 rows and a peak pressure table keep their counts, and
    // the charts their dates and times, in both languages.
    void tablesAndChartsKeepTheirValues()
    {
        TTABLE1Form *t1 = windows().TABLE1Form;
        TTABLE2Form *t2 = windows().TABLE2Form;
        TGForm1 *g1 = windows().GForm1;
        TGForm2 *g2 = windows().GForm2;
        change(true);
        QCOMPARE(t2->Lines->text(), fileText(8, 14, true));
        QCOMPARE(g2->Label1->text(), fileText(9, 2, true));
        QCOMPARE(g2->Label2->text(), fileText(9, 3, true));
        QCOMPARE(g1->Label1->text(), fileText(7, 2, true));
        change(false);

        const QString englishLines = Msg("Msg14");
        openTable(t2, &TTABLE2Form::OpenTXTClick2, "big.tx2", currentTable(1097));
        openTable(t1, &TTABLE1Form::OpenTXTClick1, "peak.tx1", kTransient);
        QCOMPARE(t2->Lines->text(), "1097 " + englishLines);
        const QImage englishPicture = g2->picture().copy();

        for (const bool german : {true, false}) {
            change(german);
            QCOMPARE(Msg("Msg14") == englishLines, !german);
            QCOMPARE(t2->Lines->text(), "1097 " + Msg("Msg14"));
            QCOMPARE(t1->Lines->text(), "2 " + Msg("Msg14"));
            QCOMPARE(g2->Label1->text(), QString("17.03.2021"));
            QCOMPARE(g2->Label2->text(), QString("08:00:00"));
            QCOMPARE(g1->Label1->text(), QString("01.02.2003"));
            QCOMPARE(g1->Label2->text(), QString("04:05:06"));
            // The peak pressure table's row captions, as the data table's titles.
            for (int r = 1; r <= 3; ++r)
                QCOMPARE(t1->model()->index(r, 0).data().toString(), Msg(r == 1 ? "Msg15" : r == 2 ? "Msg16" : "Msg23"));
            QCOMPARE(t2->model()->index(0, 1).data().toString(), Msg("Msg15"));
            // The chart's picture drawn again with the new title and time caption.
            QTRY_VERIFY(!g2->refillPending());
            QCOMPARE(g2->picture() == englishPicture, !german);
        }
    }

    // A view's status and names, the selection kept; then an upload's
    // progress and its table's count.
    void dataloggerPageKeepsItsTexts()
    {
        HandTicks view(*sim, *clock, [this] { memo->Timer3Timer(); });
        f1->ViewxClick();
        view.run(memo->Timer3, 20000);
        const int named = f1->TBE->rowCount();
        QVERIFY(named > 4);
        // Stop ends a view after the first header, its count on the page.
        f1->ViewxClick();
        f1->Stoped->setChecked(true);
        view.run(memo->Timer3, 20000);
        QVERIFY(!memo->Timer3->isActive());
        const qint64 viewed = sim->model().transients[0].entries.size();
        QCOMPARE(f1->Label1->text(), QString::number(viewed) + ' ' + Msg("Msg25"));
        f1->Record->setCurrentRow(3);
        f1->TBE->setCurrentCell(4, 0);
        const QString english[2] = {f1->Record->item(0)->text(), f1->Record->item(3)->text()};

        for (const bool german : {true, false}) {
            change(german);
            QCOMPARE(f1->Label1->text(), QString::number(viewed) + ' ' + Msg("Msg25"));
            QCOMPARE(f1->findChild<QLabel *>("RecordCaption")->text(), Msg("Msg19"));
            QCOMPARE(f1->Record->item(0)->text(), Msg("TransientItem").arg(1));
            QCOMPARE(f1->Record->item(3)->text(), Msg("RecordItem").arg(2));
            QCOMPARE(f1->Record->item(3)->text() == english[1], !german);
            for (int r = 1; r < named; ++r)
                QCOMPARE(f1->TBE->item(r, 0)->text(), f1->Record->item(r - 1)->text());
            QCOMPARE(f1->Record->currentRow(), 3);
            QCOMPARE(f1->TBE->currentRow(), 4);
            QCOMPARE(f1->TBE->selectionModel()->selectedRows().value(0).row(), 4);
        }

        upload(2); // Record 1: 2500 entries
        run();
        const qint64 entries = sim->model().records[0].entries.size();
        const std::size_t received = transfer().RxLength;
        const int rows = windows().TABLE2Form->model()->rowCount() - 1;
        QVERIFY(rows > 0);
        for (const bool german : {true, false}) {
            change(german);
            QCOMPARE(f1->Label2->text(), uploadProgressText(received, entries + 2, Msg("Msg26"), Msg("Msg25")));
            QVERIFY(!f1->Label2->isHidden());
            QCOMPARE(f1->Label1->text(), QString("IFACE Closed"));
            QCOMPARE(windows().TABLE2Form->Lines->text(), QString::number(rows) + ' ' + Msg("Msg14"));
        }
    }

    // The displays' sensor names stay with the readings they name, and the
    // Menu setup page keeps the clock it set.
    void sensorNamesAndTheClockKeepTheirValues()
    {
        pollOnce("UFNNO 1.0YNP 2.0\r\n"); // four panels: no sensor on the first
        pollOnce("XAYNO 3\r\n");          // the one panel: no units
        const QString p2 = f1->Nameprocess[1]->text();
        QVERIFY(p2.startsWith("P2"));

        MenuPage *page = f1->menuPage;
        TMENUForm::clock = [] { return QDateTime(QDate(2013, 5, 24), QTime(9, 5, 7)); };
        f1->ButtonTimerWritexClick();
        HandTicks(*sim, *clock, [m = windows().MENUForm] { m->Timer3Timer(); }).run(windows().MENUForm->Timer3, 20000);
        QCOMPARE(page->Namedevice->text(), Msg("ClockSet").arg("09:05:07", "24.05.2013"));

        for (const bool german : {true, false}) {
            change(german);
            QCOMPARE(f1->Nameprocess[0]->text(), Msg("Msg21"));
            QCOMPARE(f1->Nameprocess[1]->text(), p2);
            QCOMPARE(f1->Nameprocess[4]->text(), Msg("Msg22"));
            QCOMPARE(page->Namedevice->text(), Msg("ClockSet").arg("09:05:07", "24.05.2013"));
        }
        QVERIFY(!f1->Process->isChecked()); // not on the Measurement tab
    }

    // Language Change while a page's status line tells a wait: the wait is
    // told in the new words, and once it is over the line shows the page's
    // value again in the language active then, not the words it had before.
    void aWaitGivesBackTheValueInTheNewLanguage_data()
    {
        QTest::addColumn<bool>("tool");
        QTest::newRow("the Datalogger page's view") << false;
        QTest::newRow("the language tool's download") << true;
    }
    void aWaitGivesBackTheValueInTheNewLanguage()
    {
        QFETCH(bool, tool);
        TForm2 *w = windows().Form2;
        QLabel *label = tool ? w->Label3 : f1->Label1;
        std::function<void()> tick;
        std::function<QString()> value;
        qint64 tickMs = kNormalByteWaitMs;
        if (tool) {
            w->show(); // the slow time-outs
            ComClose();
            ComOpen();
            w->TBS->setRowCount(2);
            const char *row[3] = {"05", "Hello", "Hallo"};
            for (int c = 0; c < 3; ++c)
                w->TBS->setItem(1, c + 1, new QTableWidgetItem(QString::fromLatin1(row[c])));
            // The device takes the table's opening line without a word.
            sim->setReplyOverride(replyTo("A\r\n", QByteArray()));
            w->Download1Click();
            tick = [w] { w->Timer1Timer(); };
            value = [] { return Msg("TableSend"); };
            tickMs = kSlowByteWaitMs;
        } else {
            // A view stopped after its first header: its count on the page.
            HandTicks view(*sim, *clock, [this] { memo->Timer3Timer(); });
            f1->ViewxClick();
            f1->Stoped->setChecked(true);
            view.run(memo->Timer3, 20000);
            f1->Stoped->setChecked(false);
            const qint64 viewed = sim->model().transients[0].entries.size();
            value = [viewed] { return QString::number(viewed) + ' ' + Msg("Msg25"); };
            QCOMPARE(label->text(), value());
            sim->setSilent(true);
            f1->ViewxClick();
            tick = [this] { memo->Timer3Timer(); };
        }
        HandTicks ticks(*sim, *clock, [&] {
            clock->advance(tickMs - kNormalByteWaitMs);
            tick();
        });
        QString before; // the page's text the wait came over
        for (int n = 0; n < 100 && !label->text().startsWith("Waiting for the RQ7100"); ++n) {
            before = label->text();
            ticks.tick();
        }
        QVERIFY(label->text().startsWith("Waiting for the RQ7100 ... "));
        QCOMPARE(before, value());

        change(true);
        QVERIFY(label->text().startsWith("Warte auf das RQ7100 ... "));
        ticks.tick();
        ticks.tick();
        QVERIFY(label->text().startsWith("Warte auf das RQ7100 ... "));
        StopTransferTimers(); // the wait ends with no new text of the page
        QCOMPARE(label->text(), value());
        QVERIFY(label->text().endsWith(tool ? QString("Tabellen\u00fcbertragung >") : QString(" Messungen")));
        change(false);
        QCOMPARE(label->text(), value());
        QVERIFY(label->text().endsWith(tool ? QString("Table transfer >") : QString(" Records")));

        sim->setSilent(false);
        sim->setReplyOverride(nullptr);
        settled(*sim);
        QVERIFY(!sim->interfaceMode());
        w->hide();
        ComClose();
        ComOpen();
    }

    // Texts the program added on the screen when the language changes: the
    // displays' age, the COM window's lost port, the peak chart's zoom hint.
    // Last, as it takes the device away.
    void addedTextsFollowTheLanguage()
    {
        pollOnce("UFNNO 1.0YNP 2.0\r\n");
        TRSForm *rs = windows().RSForm;
        TGForm1 *chart = windows().GForm1;
        chart->show();
        sim->stop();
        ComIdentify(); // the next exchange finds the port gone
        QTRY_VERIFY(!ComHandle());
        const QString at = f1->Display[1]->toolTip().section(' ', -1);
        QCOMPARE(f1->Display[1]->toolTip(), "Last reading " + at);
        QVERIFY(rs->PortHint->text().endsWith("was lost: check the cable, then Find COM."));
        const QString zoom = chart->StatusLine->text();
        QVERIFY(zoom.startsWith("Drag"));
        for (const bool german : {true, false}) {
            change(german);
            QCOMPARE(f1->Display[1]->toolTip(), Msg("LastReading").arg(at));
            QCOMPARE(f1->Display[1]->toolTip().startsWith("Letzter Messwert"), german);
            QCOMPARE(rs->PortHint->text().endsWith("ging verloren: Kabel pr\u00fcfen, dann COM suchen."), german);
            QCOMPARE(chart->StatusLine->text() == zoom, !german);
            QCOMPARE(chart->Chart1->toolTip(), Msg("ChartZoomHint"));
        }
    }
};

QTEST_MAIN(TstLanguageRefresh)
#include "tst_languagerefresh.moc"
