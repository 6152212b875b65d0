// Every device exchange, as the user starts it in the program's windows,
// against the simulated device whose line is cut at offsets that cover each
// phase of the exchange's replies: before the first byte, inside the first
// reply, between replies, inside a block, at a block's last byte, inside the
// last block and inside the end. The device falls silent or is unplugged and
// comes back. The offsets come from a clean run's replies, so the sweep
// keeps its coverage when a reply changes. After each cut: the event loop
// keeps turning, a wait without end is shown as one, no box or label claims
// what did not happen, the counts told match the files and tables, every
// file is the old one or whole, and the device, back, measures again with
// live readings on the Measurement tab. The link's clock is moved by hand.
#include "app/application.h"
#include "app/messages.h"
#include "app/startwindow.h"
#include "app/windowset.h"
#include "app/workdir.h"
#include "langtool/languagedownload.h"
#include "langtool/languagetoolwindow.h"
#include "link/comlink.h"
#include "link/comwindow.h"
#include "link/interfacemode.h"
#include "logger/loggerworker.h"
#include "measure/mainwindow.h"
#include "menusetup/menupage.h"
#include "menusetup/menuworker.h"
#include "sim/generate.h"
#include "sim/simulator.h"
#include "support/cutphases.h"
#include "support/devicefixture.h"
#include "support/strictmessages.h"
#include "support/testfiles.h"
#include "tables/currenttablewindow.h"
#include "tables/tablemodel.h"
#include "tables/transienttablewindow.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTableWidget>
#include <QTimer>
#include <QtTest>
#include <functional>

using namespace rq7;
using namespace rq7test;
using rq7sim::CutState;

namespace {

constexpr int kPort = 4;
constexpr qint64 kCutWatchMs = 8000;   // link time watched after the cut
constexpr qint64 kBackLimitMs = 60000; // link time an exchange may take once the device is back
constexpr qint64 kReadingsMs = 5000;   // live readings within this, on the Measurement tab

// Record 1: 500 lines of P1 and P2 (2500 entries, three blocks); transient
// 1 short (two blocks).
rq7sim::DeviceModel sweepDevice()
{
    rq7sim::DeviceModel m = rq7sim::DeviceModel::defaults(7);
    rq7sim::RecordRecipe r;
    r.samples = 500;
    r.mask = 3;
    r.interval = 2;
    r.seed = 11;
    m.records[0] = rq7sim::makeRecord(r);
    rq7sim::TransientRecipe t;
    t.samples = 2600;
    m.transients[0] = rq7sim::makeTransient(t);
    for (int i = 1; i < 8; ++i)
        m.records[i] = rq7sim::Recording{};
    return m;
}

// The exchange as the user starts it, and what ticks it.
struct Xch {
    int tab = 1;                  // the main window's page it belongs to
    QByteArray from;              // its first request, where the cut counts from
    std::function<void()> start;
    std::function<void()> tick;   // none: it runs inside start
    QTimer *timer = nullptr;
    QLabel *status = nullptr;     // the page's status line
    qint64 tickMs = kNormalByteWaitMs;
};

const QStringList kExchanges = {"menu read",       "menu write",        "clock write", "view",
                                "record upload",   "transient upload",  "language download", "port search"};
} // namespace

class TstFaultSweep : public QObject, DeviceFixture {
    Q_OBJECT
    QTemporaryDir m_linkDir;
    QString m_link;
    QTimer m_beat;
    int m_beats = 0;
    bool m_unplug = false;
    QMap<QString, QList<QByteArray>> m_clean; // each exchange's replies without a cut
    QMap<QString, QStringList> m_cleanEnd;    // what the page showed after it

    Xch exchange(const QString &name)
    {
        const Windows &w = windows();
        TMENUForm *menu = w.MENUForm;
        TMEMOForm *memo = w.MEMOForm;
        TForm2 *tool = w.Form2;
        TForm1 *f1 = w.Form1;
        QLabel *menuStatus = f1->menuPage->findChild<QLabel *>("Status");
        if (name == "menu read")
            return {1, "P", [menu] { menu->AllReadClick(); }, [menu] { menu->Timer1Timer(); }, menu->Timer1, menuStatus};
        if (name == "menu write")
            return {1, "P", [menu] { menu->AllWriteClick(); }, [menu] { menu->Timer2Timer(); }, menu->Timer2,
                    menuStatus};
        if (name == "clock write")
            return {1, "P", [menu] { menu->TimerWriteClick(); }, [menu] { menu->Timer3Timer(); }, menu->Timer3,
                    menuStatus};
        if (name == "view")
            return {2, "P", [memo] { memo->ViewClick(); }, [memo] { memo->Timer3Timer(); }, memo->Timer3, f1->Label1};
        if (name == "record upload" || name == "transient upload")
            return {2, "P",
                    [f1, row = name == "record upload" ? 2 : 0] {
                        f1->Record->setCurrentRow(row);
                        f1->UploadxClick();
                    },
                    [memo] { memo->Timer1Timer(); }, memo->Timer1, f1->Label1};
        if (name == "language download")
            return {1, "P", [tool] { tool->Download1Click(); }, [tool] { tool->Timer1Timer(); }, tool->Timer1,
                    tool->Label3, kSlowByteWaitMs};
        // The automatic search, as after the intro.
        return {1, "\x02", [f0 = w.Form0] {
                    f0->Timer2Timer();
                    f0->Timer2->stop(); // its next round comes by hand
                },
                nullptr, nullptr, nullptr};
    }

    // The device has answered what it was sent (a cut one: as far as it
    // does), the link has taken it in; the clock moves on, the exchange
    // ticks, and the event loop turns.
    void turn(const Xch &x)
    {
        settleDevice();
        link().pump();
        clock->advance(x.tickMs);
        if (x.tick)
            x.tick();
        const int beats = m_beats;
        QTRY_VERIFY_WITH_TIMEOUT(m_beats > beats, 5000);
    }
    void settleDevice()
    {
        if (sim->cutState() == CutState::Cut && m_unplug)
            return; // gone: nothing reaches it
        const qint64 owed = link().bytesWritten - linkBases()[sim.get()];
        const bool idle = sim->waitIdle(owed, 5000);
        // An unplug waits for the program to read what came before it.
        QTRY_VERIFY_WITH_TIMEOUT((link().pump(), sim->cutState() != CutState::Unplugging), 5000);
        if (!idle && !(m_unplug && sim->cutState() == CutState::Cut))
            QFAIL("the device did not take in what the link wrote");
    }

    // The menu page as the user sees it.
    QStringList menuSnapshot() const
    {
        QStringList s;
        for (QLineEdit *e : windows().Form1->menuPage->findChildren<QLineEdit *>())
            s << e->objectName() + '=' + e->text();
        for (QComboBox *c : windows().Form1->menuPage->findChildren<QComboBox *>())
            s << c->objectName() + '#' + QString::number(c->currentIndex());
        return s;
    }
    QComboBox *saveInterval() const { return windows().Form1->menuPage->P23->combo(); }
    void setLanguageTable()
    {
        QTableWidget *g = windows().Form2->TBS;
        g->setRowCount(3);
        const char *rows[2][3] = {{"05", "Hello", "Hallo"}, {"08", "Pressure", "Druck"}};
        for (int r = 0; r < 2; ++r) {
            for (int c = 0; c < 3; ++c)
                g->setItem(r + 1, c + 1, new QTableWidgetItem(QString::fromLatin1(rows[r][c])));
            g->setItem(r + 1, 4, new QTableWidgetItem);
        }
    }
    // What a failing row saw (SWEEP_DEBUG=1).
    void dump() const
    {
        for (const Asked &a : prompt->asked)
            qDebug() << "asked" << a.text;
        qDebug() << "files" << QDir(dir.path()).entryList(QDir::Files) << "table rows" << windows().TABLE2Form->model()->rowCount()
                 << windows().TABLE2Form->isVisible() << windows().TABLE1Form->isVisible();
        qDebug() << "process" << windows().Form1->Process->isChecked() << "handle" << ComHandle() << "iface"
                 << sim->interfaceMode() << "label1" << windows().Form1->Label1->text();
        for (const QByteArray &r : sim->requests())
            qDebug() << "req" << r;
        for (const auto &r : sim->sent())
            qDebug() << "sent" << r.bytes.left(100) << r.bytes.size();
    }
    QString file(const char *name) const { return dir.filePath(QString::fromLatin1(name)); }

    // A device that measures, not cut, the port open on it, nothing running.
    void freshRow(const QString &name)
    {
        StopTransferTimers();
        sim->disarmCut();
        if (sim->cutState() == CutState::Cut) {
            sim->endCut();
            QTRY_COMPARE(sim->cutState(), CutState::Back);
        }
        const Windows &w = windows();
        w.Form2->setVisible(name == "language download");
        w.Form1->Tabs->setCurrentIndex(exchange(name).tab);
        ComClose();
        link().selection = kPort;
        ComOpen();
        QVERIFY(ComHandle());
        attachLink(*sim);
        if (sim->interfaceMode()) {
            ComWriteByte('E');
            settled(*sim);
        }
        link().pump();
        ComPurge(PurgeTxAbort | PurgeRxAbort | PurgeTxClear | PurgeRxClear);
        sim->clearTranscript();
        prompt->asked.clear();
        prompt->answers.clear();
        prompt->unexpected = 0;
        if (name == "menu write")
            prompt->answers = {Answer::Yes};
        if (name == "language download")
            setLanguageTable();
        if (name == "port search") {
            ComClose();
            w.Form0->SearchCount = 0;
            w.RSForm->Stop->setChecked(false);
        }
    }

    // Runs the exchange to its end without a cut.
    void cleanRun(const QString &name, QList<QByteArray> *replies)
    {
        freshRow(name);
        const Xch x = exchange(name);
        x.start();
        for (int n = 0; x.timer && x.timer->isActive() && n < 20000; ++n)
            turn(x);
        QTRY_VERIFY(!windows().MEMOForm->handingOff());
        settled(*sim);
        for (const rq7sim::Received &r : sim->sent())
            *replies << r.bytes;
        if (name == "language download")
            windows().Form2->download->end();
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_linkDir.isValid());
        m_link = m_linkDir.filePath("rq7-adapter");
        QVERIFY(setUpWindowSet(kPort, sweepDevice()));
        QVERIFY(sim->placeSymlink(m_link));
        mapPort(kPort, m_link); // a stable name, as a USB adapter's
        setWorkDir(dir.path());
        QDir(dir.path()).mkdir("ini");
        transferBeep = [] {};
        connect(&m_beat, &QTimer::timeout, this, [this] { ++m_beats; });
        m_beat.start(0);
        for (const QString &name : kExchanges) {
            cleanRun(name, &m_clean[name]);
            QVERIFY2(!m_clean[name].isEmpty(), qPrintable(name));
            QCOMPARE(prompt->unexpected, 0);
        }
        m_cleanEnd["menu read"] = menuSnapshot();
        m_cleanEnd["language"] = QStringList();
        for (const QByteArray &l : sim->languageTable())
            m_cleanEnd["language"] << QString::fromLatin1(l);
    }
    void cleanup()
    {
        StopTransferTimers();
        windows().Form2->download->end();
    }

    void sweep_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("unplug");
        QTest::addColumn<qint64>("offset");
        for (const QString &name : kExchanges)
            for (const QString &phase : kPhases)
                for (bool unplug : {false, true}) {
                    const QString row = QStringLiteral("%1, %2, %3").arg(name, phase, unplug ? "unplugged" : "silent");
                    QRandomGenerator rng(qHash(row));
                    const Range r = phaseRange(m_clean.value(name), phase, rng);
                    if (r.lo < 0 || r.hi < r.lo)
                        continue;
                    const qint64 offset = r.lo + qint64(rng.bounded(quint64(r.hi - r.lo + 1)));
                    QTest::newRow(qPrintable(row)) << name << unplug << offset;
                }
    }
    void sweep()
    {
        QFETCH(QString, name);
        QFETCH(bool, unplug);
        QFETCH(qint64, offset);
        m_unplug = unplug;
        freshRow(name);
        const Xch x = exchange(name);
        TForm1 *f1 = windows().Form1;
        TMEMOForm *memo = windows().MEMOForm;

        // What a claim of success is checked against: the old files and
        // page, made to differ from what the exchange brings.
        const QByteArray oldTable = "old table\r\n";
        for (const char *f : {"rq7cfg.tx1", "rq7cfg.tx2", "rq7cfg.tmp"})
            putFile(file(f), oldTable);
        saveInterval()->setCurrentIndex(saveInterval()->currentIndex() == 1 ? 2 : 1);
        const QStringList pageBefore = menuSnapshot();
        f1->menuPage->Namedevice->setText("-");

        rq7sim::Cut cut;
        cut.mode = unplug ? rq7sim::Cut::Mode::Unplug : rq7sim::Cut::Mode::Silent;
        cut.afterBytes = offset;
        cut.from = x.from;
        cut.resume = true; // a held device flushes the rest of its reply when released
        sim->armCut(cut);

        x.start();
        qint64 cutAt = -1;
        for (int n = 0; x.timer && x.timer->isActive() && n < 5000; ++n) {
            turn(x);
            if (QTest::currentTestFailed())
                return;
            if (cutAt < 0 && sim->cutState() == CutState::Cut)
                cutAt = clock->now();
            if (cutAt >= 0 && clock->now() - cutAt >= kCutWatchMs)
                break;
        }
        settleDevice();
        QCOMPARE(sim->cutState(), CutState::Cut);
        // Still running after seconds of silence: shown as a wait.
        if (x.timer && x.timer->isActive() && x.status) {
            const QString told = x.status->text();
            const QStringList around = Msg("Waiting").split(QStringLiteral("%1"));
            QStringList parts;
            for (const QString &p : around)
                parts << QRegularExpression::escape(p);
            const QRegularExpression waiting('^' + parts.join(QStringLiteral("\\d+")) + '$');
            QVERIFY2(waiting.match(told).hasMatch(), qPrintable("still running, the status says \"" + told + '"'));
        }

        // The device comes back.
        sim->endCut();
        QTRY_COMPARE(sim->cutState(), CutState::Back);
        if (unplug)
            attachLink(*sim);
        if (name == "port search")
            windows().Form0->Timer2Timer(); // the search's next round
        const qint64 back = clock->now();
        while (x.timer && x.timer->isActive() && clock->now() - back < kBackLimitMs) {
            turn(x);
            if (QTest::currentTestFailed())
                return;
        }
        if (name == "language download" && x.timer->isActive()) {
            // A download that gave up goes on until the user closes the tool.
            prompt->answers << Answer::Yes;
            windows().Form2->close();
        }
        QVERIFY2(!x.timer || !x.timer->isActive(), "still running long after the device came back");
        QTRY_VERIFY_WITH_TIMEOUT(!memo->handingOff(), 10000);
        settleDevice();
        QCOMPARE(prompt->unexpected, 0);
        if (qEnvironmentVariableIsSet("SWEEP_DEBUG"))
            dump();

        const auto boxes = [this](const QString &text) {
            int n = 0;
            for (const Asked &a : prompt->asked)
                n += a.text.startsWith(text);
            return n;
        };
        // What the program claims, against what happened.
        if (name == "menu read") {
            const QStringList page = menuSnapshot();
            if (boxes(Msg("Msg6")) == 0)
                QCOMPARE(page, m_cleanEnd["menu read"]);
            else
                QVERIFY(page == pageBefore || page == m_cleanEnd["menu read"]);
        } else if (name == "menu write") {
            // Transfer O.K. only for values the device took.
            QByteArray written;
            for (const QByteArray &r : sim->requests())
                if (r.startsWith('W'))
                    written = r;
            if (boxes(Msg("Msg4")) > 0) {
                const QList<QByteArray> sent = written.mid(1).replace(',', '.').simplified().split(' ');
                QCOMPARE(sent.size(), 23);
                const QList<QByteArray> kept = sim->menuValues();
                for (int i = 0; i < 22; ++i)
                    QCOMPARE(kept.value(i).toDouble(), sent[i + 1].toDouble());
            }
        } else if (name == "clock write") {
            const QString told = f1->menuPage->Namedevice->text();
            if (told.startsWith(Msg("ClockSet").section(QStringLiteral("%1"), 0, 0))) {
                QByteArray g;
                for (const QByteArray &r : sim->requests())
                    if (r.startsWith('G'))
                        g = r.trimmed();
                QVERIFY2(sim->clockLine() == g, qPrintable("the page says \"" + told + "\""));
            }
        } else if (name == "record upload" || name == "transient upload") {
            const bool record = name == "record upload";
            const QString text = record ? "rq7cfg.tx2" : "rq7cfg.tx1";
            const QByteArray tmp = fileBytes(file("rq7cfg.tmp"));
            const QByteArray tx = fileBytes(file(qPrintable(text)));
            const qint64 entries = tmp == oldTable || !QFile::exists(file("rq7cfg.tmp")) ? 0 : wholeEntries(tmp);
            QVERIFY2(entries != -1, qPrintable("a block not whole among the received ones: " + tmp.left(300)));
            QRegularExpression told(QStringLiteral("after (\\d+) of (\\d+)"));
            QRegularExpressionMatch m;
            for (const Asked &a : prompt->asked)
                if (a.text.contains(told, &m))
                    break;
            if (m.hasMatch()) {
                // The count told is what the files hold, and the line and bar say so too.
                const qint64 said = m.captured(1).toLongLong();
                QCOMPARE(said, entries);
                const QRegularExpression progress(QStringLiteral("\\((\\d+) "));
                if (f1->Label2->isVisible())
                    QCOMPARE(progress.match(f1->Label2->text()).captured(1).toLongLong(), said);
                if (f1->Progress->isVisible())
                    QCOMPARE(qint64(f1->Progress->value()), said);
                if (record && said > 0)
                    QCOMPARE(qint64(windows().TABLE2Form->model()->rowCount() - 1) * 5, said);
            } else if (!prompt->asked.isEmpty()) {
                // Ended with another box: nothing new, the old files stay.
                QCOMPARE(tx, oldTable);
            } else {
                // No box: the whole table came.
                QVERIFY2(entries > 0, qPrintable("no box, nothing came; the page says " + f1->Label1->text()));
                QCOMPARE(entries, qint64(record ? 2500 : sim->model().transients[0].entries.size()));
            }
            QVERIFY2(tx == oldTable || (QFile::exists(file(qPrintable(text))) && !tx.contains("old table")),
                     qPrintable(text + " is neither the old file nor a new one: " + tx.left(60)));
            QVERIFY(!f1->Label1->text().contains(Msg("Msg4")));
        } else if (name == "language download") {
            if (windows().Form2->Label3->text() == Msg("TableEcho")) {
                QStringList table;
                for (const QByteArray &l : sim->languageTable())
                    table << QString::fromLatin1(l);
                QCOMPARE(table, m_cleanEnd["language"]);
            }
        }
        if (name != "menu write")
            QCOMPARE(boxes(Msg("Msg4")), 0);
        // The device is the right one, however its answers were cut.
        QCOMPARE(boxes(Msg("Msg31")), 0);

        // Back on the Measurement tab, the device measures and readings come.
        windows().Form2->hide();
        for (QLabel *d : f1->Display)
            d->clear();
        f1->Tabs->setCurrentIndex(0);
        if (!f1->Process->isChecked())
            f1->Process->setChecked(true); // the red circles ask for it
        const Xch poll{0, {}, nullptr, [f1] { f1->Timer1Timer(); }, nullptr, nullptr, 300};
        const qint64 measuring = clock->now();
        while (f1->Display[0]->text().isEmpty() && clock->now() - measuring < kReadingsMs) {
            turn(poll);
            if (QTest::currentTestFailed())
                return;
        }
        if (qEnvironmentVariableIsSet("SWEEP_DEBUG"))
            dump();
        QVERIFY2(!f1->Display[0]->text().isEmpty(), "no live readings within seconds of the device's return");
        settleDevice();
        QVERIFY(!sim->interfaceMode());
        f1->Tabs->setCurrentIndex(1); // the poll stops for the next row
    }
};

int main(int argc, char **argv)
{
    rq7test::installStrictMessages();
    rq7::Rq7Application app(argc, argv);
    TstFaultSweep t;
    return rq7test::execStrict(&t, argc, argv);
}
#include "tst_faultsweep.moc"
