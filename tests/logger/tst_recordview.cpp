// The record view against the simulated device on a pseudo-terminal: the
// directory rows, the wire of one entry, how a view ends.
#include "app/application.h"
#include "app/helpers.h"
#include "app/startwindow.h"
#include "app/windowset.h"
#include "link/comlink.h"
#include "link/interfacemode.h"
#include "logger/loggerworker.h"
#include "logger/recordview.h"
#include "measure/mainwindow.h"
#include "menusetup/menuworker.h"
#include "sim/simulator.h"
#include "support/devicefixture.h"
#include "support/strictmessages.h"

#include <QCheckBox>
#include <QDate>
#include <QLabel>
#include <QListWidget>
#include <QTableWidget>
#include <QTimer>
#include <QtTest>
#include <memory>

using namespace rq7;
using namespace rq7test;

namespace {

// A cell with no item reads as an empty string, so checks on rows a view never filled fail as
// mismatches instead of reaching a null item.
QString cell(QTableWidget *t, int row, int column)
{
    const QTableWidgetItem *i = t->item(row, column);
    return i ? i->text() : QString();
}

// Day 1 is the first day of 2000, the numbering the directory rows use.
QString dateOf(qint64 day) { return QDate(2000, 1, 1).addDays(day - 1).toString("dd.MM.yyyy"); }

// No wrap at a day: 86400 gives 24:00:00, as the row code prints it.
QString timeOf(qint64 s)
{
    return QString::asprintf("%02lld:%02lld:%02lld", s / 3600, (s % 3600) / 60, s % 60);
}

} // namespace

class TstRecordView : public QObject, DeviceFixture {
    Q_OBJECT
    TMEMOForm *memo = nullptr;
    TForm1 *f1 = nullptr;

    // Each helper builds a fresh HandTicks on the simulator and clock, whose callback is the
    // view's Timer3 handler. run is handed Timer3 and a tick limit.
    HandTicks ticks() { return HandTicks(*sim, *clock, [this] { memo->Timer3Timer(); }); }
    void tick() { ticks().tick(); }
    void step() { ticks().step(memo->view()); }
    int run(int limit = 20000) { return ticks().run(memo->Timer3, limit); }
    // Counts requests equal to r as a whole, so "P" does not match the T or U requests.
    int requestCount(const QByteArray &r) const { return int(sim->requests().count(r)); }
    void fillOld(int rows)
    {
        // Row 0 holds the headings, so rows 1..rows need rows + 1. The grid is only ever grown
        // here.
        f1->TBE->setRowCount(std::max(f1->TBE->rowCount(), rows + 1));
        // Marks the rows with old so a test can tell which rows a view rewrote.
        for (int r = 1; r <= rows; ++r)
            for (int c = 0; c < 6; ++c)
                f1->TBE->setItem(r, c, new QTableWidgetItem("old"));
    }
    // The row the default device's entry i should give.
    QStringList expectedRow(int i) const
    {
        const rq7sim::DeviceModel m = sim->model();
        // Indices 0 and 1 are the transients, and index i >= 2 is records[i - 2].
        const rq7sim::Recording &rec = i < 2 ? m.transients[i] : m.records[i - 2];
        const QString name = f1->Record->item(i)->text();
        const qint64 n = rec.entries.size();
        // Transient types 30..32: date from entries[0], time from entries[1], bytes (n + 2) x 2,
        // and a fixed 50.0.
        if (i < 2 && rec.typeCode >= 30 && rec.typeCode <= 32)
            return {name, QString::number(n), dateOf(rec.entries[0].toLongLong()),
                    timeOf(rec.entries[1].toLongLong()), QString::number((n + 2) * 2), "50.0"};
        // Record types 20..22: date and time from entries[1] and entries[2], bytes n x 4, and the
        // percentage of 2091007 bytes.
        if (i >= 2 && rec.typeCode >= 20 && rec.typeCode <= 22)
            return {name, QString::number(n), dateOf(rec.entries[1].toLongLong()),
                    timeOf(rec.entries[2].toLongLong()), QString::number(n * 4), formatLimit(n * 4 / 2091007.0 * 100)};
        // Any other type counts as an empty slot. Its counts are 0, and fullViewOfTheDefaultDevice
        // skips the empty date and time.
        return {name, "0", "", "", "0", "0"};
    }

private slots:
    void initTestCase()
    {
        QVERIFY(setUpWindowSet(4));
        memo = windows().MEMOForm;
        f1 = windows().Form1;
        // Replaces the transfer beep with a no-op for every test.
        transferBeep = [] {};
    }
    void init()
    {
        // Each test starts on a newly opened simulated device with no recorded prompts.
        QVERIFY(openFreshDevice());
        prompt->asked.clear();
    }
    void cleanup()
    {
        // A prompt that no test expected fails the test.
        QCOMPARE(prompt->unexpected, 0);
        QVERIFY(!sim->interfaceMode()); // every view leaves the device measuring
    }

    void labelShowsTheWorkingDirectory()
    {
        QCOMPARE(f1->Label1->text(), QDir::toNativeSeparators(QDir::currentPath()));
    }

    void fullViewOfTheDefaultDevice()
    {
        const rq7sim::DeviceModel m = sim->model();
        // Records start at list index 2. firstEmpty becomes the list index of the first type-29
        // record.
        int firstEmpty = 2;
        while (m.records[firstEmpty - 2].typeCode != 29)
            ++firstEmpty;
        // Stale rows up to 20 show which rows were rewritten and which were hidden.
        fillOld(20);
        f1->ViewxClick();
        QVERIFY(memo->Timer3->isActive());
        run();
        QVERIFY(!memo->Timer3->isActive());
        QCOMPARE(m.transients[1].typeCode, 39); // an empty transient does not end the view
        for (int i = 0; i <= firstEmpty; ++i) {
            const QStringList want = expectedRow(i);
            for (int c = 0; c < 6; ++c) {
                if (want[c].isEmpty())
                    continue; // not written for an empty slot
                QCOMPARE(cell(f1->TBE, i + 1, c), want[c]);
            }
        }
        // The first empty record ends the view; the grid ends with its row.
        for (int r = 0; r < f1->TBE->rowCount(); ++r)
            QCOMPARE(f1->TBE->isRowHidden(r), r >= firstEmpty + 2);
        // The list ends on the empty record, with Stoped set.
        QCOMPARE(f1->Record->currentRow(), firstEmpty);
        QVERIFY(f1->Stoped->isChecked());
        // One P for each entry read, the empty one included: indices 0..firstEmpty.
        QCOMPARE(requestCount("P"), firstEmpty + 1);
        QCOMPARE(requestCount("E"), 1); // left interface mode once, at the end
        QVERIFY(!Exchange::deviceInInterfaceMode());
        // The heading row keeps its titles.
        QCOMPARE(cell(f1->TBE, 0, 4), QString("Bytes"));
    }

    void wireOfOneEntry()
    {
        f1->ViewxClick();
        QList<QByteArray> steps;
        // settled returns all the bytes the simulator has taken in; each step keeps only the new
        // part.
        QByteArray before = settled(*sim);
        for (int n = 0; n < 27; ++n) {
            step();
            const QByteArray now = settled(*sim);
            steps << now.mid(before.size());
            before = now;
        }
        // The first three steps send P, the table request for Transient 1 and the block request.
        // Then 23 quiet steps pass while the reply comes in, and the 27th reads the header.
        QList<QByteArray> expected = {"P", "T1\r\n\r\n", "U0 12\r\n"};
        for (int i = 0; i < 23; ++i)
            expected << "";
        expected << ""; // the header reply is read
        QCOMPARE(steps, expected);
        // The view is about to write the first row, and Label1 already shows the entry count.
        QCOMPARE(memo->view()->state(), ViewState::ShowRow);
        const qint64 n = sim->model().transients[0].entries.size();
        QCOMPARE(f1->Label1->text(), QString("%1 Records").arg(n));
        // Finishing the view lets cleanup find the device measuring again.
        run();
    }

    void stopIsLookedAtAfterTheHeader()
    {
        fillOld(3);
        f1->ViewxClick();
        // Stoped is set before the first tick. The first header is still read, which is why
        // UploadType matches the first transient, but the view ends before writing its row.
        f1->Stoped->setChecked(true);
        run();
        QVERIFY(!memo->Timer3->isActive());
        QCOMPARE(f1->Record->currentRow(), 0);
        QCOMPARE(cell(f1->TBE, 1, 1), QString("old")); // stopped before its row
        QCOMPARE(transfer().UploadType, sim->model().transients[0].typeCode);
        QCOMPARE(requestCount("E"), 1);
    }

    void aSecondViewOverwritesRowByRow()
    {
        fillOld(6);
        f1->ViewxClick();
        while (loggerState().DirRow < 3 && memo->Timer3->isActive())
            tick();
        for (int i = 0; i < 3; ++i)
            QCOMPARE(cell(f1->TBE, i + 1, 0), f1->Record->item(i)->text());
        for (int r = 4; r <= 6; ++r)
            QCOMPARE(cell(f1->TBE, r, 1), QString("old")); // kept, hidden while the count is lower
        QVERIFY(f1->TBE->isRowHidden(4));
        // Row 3 is shown and row 4 is hidden, though row 4 still holds its old text.
        QVERIFY(!f1->TBE->isRowHidden(3));
        run();
    }

    void rowsStayAlignedWhenATransientEndsEarly_data()
    {
        QTest::addColumn<QByteArray>("request");
        QTest::addColumn<QByteArray>("reply");
        QTest::newRow("no TBLB") << QByteArray("T2\r\n") << QByteArray("NOPE\r\n");
        QTest::newRow("no UPLD") << QByteArray("U0 12") << QByteArray("garbage\r\n");
        QTest::newRow("type 0") << QByteArray("U0 12") << QByteArray("UPLD 00000 00012 00000 00012 1 1 1\r\n");
        QTest::newRow("N in a word") << QByteArray("U0 12") << QByteArray("UPLD 00000 0N012 00030 00012 1 1 1\r\n");
    }
    void rowsStayAlignedWhenATransientEndsEarly()
    {
        QFETCH(QByteArray, request);
        QFETCH(QByteArray, reply);
        fillOld(4);
        // Only for the second transient's table.
        bool second = false;
        // second follows each table request, so only replies for the second transient's table are
        // replaced. The prefix T2\r does not match T21 and up.
        sim->setReplyOverride([&second, request, reply](const QByteArray &r) -> std::optional<QByteArray> {
            if (r.startsWith("T"))
                second = r.startsWith("T2\r");
            if (second && r.startsWith(request))
                return reply;
            return std::nullopt;
        });
        f1->ViewxClick();
        run();
        // Cleared before returning, because the lambda holds a reference to the local second.
        sim->setReplyOverride(nullptr);
        // The failed transient still gets its row, with count and percent 0.
        QCOMPARE(cell(f1->TBE, 2, 0), QString("Transient 2"));
        QCOMPARE(cell(f1->TBE, 2, 1), QString("0"));
        QCOMPARE(cell(f1->TBE, 2, 5), QString("0"));
        // The next row, Record 1, must come out exactly as without the override, so no later row
        // is shifted.
        const QStringList record1 = expectedRow(2);
        for (int c = 0; c < 6; ++c)
            QCOMPARE(cell(f1->TBE, 3, c), record1[c]);
    }

    void aRecordThatEndsEarlyLeavesInterfaceModeOnce_data()
    {
        QTest::addColumn<QByteArray>("request");
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QString>("status");
        QTest::newRow("no TBLB: E at the entry's end") << QByteArray("T21\r") << QByteArray("NOPE\r\n") << "IFACE Start";
        QTest::newRow("type 99: No Record") << QByteArray("U0 12") << QByteArray("UPLD 00000 00012 00099 00012 1 1 1\r\n")
                                            << "No Record";
    }
    void aRecordThatEndsEarlyLeavesInterfaceModeOnce()
    {
        QFETCH(QByteArray, request);
        QFETCH(QByteArray, reply);
        QFETCH(QString, status);
        bool record = false;
        // T21\r matches only Record 1's table, not T210 and up.
        sim->setReplyOverride([&record, request, reply](const QByteArray &r) -> std::optional<QByteArray> {
            if (r.startsWith("T"))
                record = r.startsWith("T21\r");
            if (record && r.startsWith(request))
                return reply;
            return std::nullopt;
        });
        f1->ViewxClick();
        run();
        sim->setReplyOverride(nullptr);
        // The view ends on Record 1 (list row 2), shows the status the case names, and sends a
        // single E.
        QCOMPARE(f1->Record->currentRow(), 2);
        QVERIFY(f1->Stoped->isChecked());
        QCOMPARE(f1->Label1->text(), status);
        QCOMPARE(requestCount("E"), 1);
        QCOMPARE(cell(f1->TBE, 3, 0), QString("Record 1"));
        QCOMPARE(cell(f1->TBE, 3, 1), QString("0"));
    }

    // A record's own 'E' that gets no "MEAS" back is not sent again at the
    // view's end: one is enough.
    void aRecordsEndIsSentOnce()
    {
        // Record 1's table fails, and the E that ends it gets BUSY rather than MEAS.
        sim->setReplyOverride([](const QByteArray &r) -> std::optional<QByteArray> {
            if (r.startsWith("T21\r"))
                return QByteArray("NOPE\r\n");
            if (r == "E")
                return QByteArray("BUSY\r\n");
            return std::nullopt;
        });
        f1->ViewxClick();
        run();
        QVERIFY(!memo->Timer3->isActive());
        QCOMPARE(f1->Record->currentRow(), 2);
        // Lets the simulator take in the last bytes while the override still answers.
        settled(*sim);
        sim->setReplyOverride(nullptr);
        const QList<QByteArray> r = sim->requests();
        // After the last P, only the table request and one E were sent.
        QCOMPARE(r.mid(r.lastIndexOf("P")), (QList<QByteArray>{"P", "T21\r\n\r\n", "E"}));
    }

    void theLastEntryIsNotRead()
    {
        // Every record full: the view walks the list and stops before "Record 224".
        sim->setReplyOverride(replyTo("U0 12", "UPLD 00000 00012 00020 00012 31 1 0 1 2 3 4 5\r\n"));
        f1->ViewxClick();
        // 224 entries need far more ticks than the default limit.
        run(200000);
        sim->setReplyOverride(nullptr);
        QVERIFY(!memo->Timer3->isActive());
        QVERIFY(f1->Stoped->isChecked());
        // The list rests one past the last viewed entry: Record 224 is selected, but its table 244
        // is never requested.
        QCOMPARE(f1->Record->currentRow(), kLastViewedEntry + 1);
        QVERIFY(sim->requests().contains("T243\r\n\r\n"));
        QVERIFY(!sim->requests().contains("T244\r\n\r\n"));
        QCOMPARE(cell(f1->TBE, kLastViewedEntry + 1, 0), QString("Record 223"));
        QCOMPARE(cell(f1->TBE, kLastViewedEntry + 1, 1), QString("10"));
        QCOMPARE(requestCount("E"), 1);
    }

    void aDeviceThatFallsSilent()
    {
        f1->ViewxClick();
        while (loggerState().DirRow < 2 && memo->Timer3->isActive())
            tick();
        // From here the simulator answers nothing.
        sim->setSilent(true);
        const int rows = loggerState().DirRow;
        for (int n = 0; n < 200; ++n)
            tick();
        // The handshake repeats; nothing else moves or grows.
        QVERIFY(memo->Timer3->isActive());
        QCOMPARE(memo->view()->state(), ViewState::Handshake);
        QCOMPARE(loggerState().DirRow, rows);
        // The received length stays at kViewHeaderCopy, so nothing is appended while the device is
        // silent.
        QCOMPARE(transfer().RxLength, kViewHeaderCopy);
        const int ends = requestCount("E");
        sim->setSilent(false);
        // Switching pages ends a running view.
        f1->Tabs->setCurrentIndex(1); // leaving the page ends the view
        QVERIFY(!memo->Timer3->isActive());
        QCOMPARE(requestCount("E"), ends + 1); // and leaves interface mode
        f1->Tabs->setCurrentIndex(2);
        // Another transfer's start stops a view too.
        f1->ViewxClick();
        tick();
        QVERIFY(memo->Timer3->isActive());
        // Starting a read-all from the menu form also stops the view.
        windows().MENUForm->AllReadClick();
        QVERIFY(!memo->Timer3->isActive());
        // Stops any transfer timers. If the device is still in interface mode, E is sent and its
        // reply line read, so cleanup finds the device measuring and no reply is left on the link.
        StopTransferTimers();
        if (Exchange::deviceInInterfaceMode()) {
            ComWriteByte('E');
            settled(*sim);
            char rest[kLineMax];
            ComReadLine(rest, sizeof rest);
        }
    }
};

int main(int argc, char **argv)
{
    rq7test::installStrictMessages();
    // A full application object rather than QCoreApplication, because these tests drive widgets.
    rq7::Rq7Application app(argc, argv);
    TstRecordView t;
    return rq7test::execStrict(&t, argc, argv);
}
#include "tst_recordview.moc"
